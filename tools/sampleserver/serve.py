#!/usr/bin/env python3
"""Serves a sample server tree over HTTP on the loopback interface only.

usage: serve.py --root FOLDER [--port N] [--port-file FILE] [--pid-file FILE] [--log FILE]

The folder holding "Setup_install/" is the document root, so the base URL is
http://127.0.0.1:<port>/Setup_install/. Port 0 (the default) takes any free port; the port in use
is written to --port-file once the server accepts connections, and the process id to --pid-file.
SIGTERM or SIGINT stops the server and removes both files. Only files below /Setup_install/ are
published: folders are not listed and answer 404, as on a download server that publishes files.
"""
import argparse
import functools
import http.server
import os
import posixpath
import signal
import sys
import threading
import urllib.parse
from pathlib import Path


class FileOnlyHandler(http.server.SimpleHTTPRequestHandler):
    log_file = sys.stderr

    def send_head(self):
        # The root also holds the builder's scratch folders, which are nobody's business.
        path = posixpath.normpath(urllib.parse.unquote(self.path.split("?", 1)[0].split("#", 1)[0]))
        if not path.startswith("/Setup_install/"):
            self.send_error(404, "Not Found")
            return None
        return super().send_head()

    def list_directory(self, path):
        self.send_error(404, "Not Found")
        return None

    def log_message(self, format, *args):  # noqa: A002 (name fixed by the base class)
        self.log_file.write("%s - %s\n" % (self.address_string(), format % args))
        self.log_file.flush()


def write_whole(path, text):
    """Writes a small file so that a reader never sees it half written."""
    partial = path.with_name(path.name + ".part")
    partial.write_text(text, encoding="utf-8")
    os.replace(partial, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, type=Path)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file", type=Path)
    parser.add_argument("--pid-file", type=Path)
    parser.add_argument("--log", type=Path)
    args = parser.parse_args()

    if not (args.root / "Setup_install").is_dir():
        sys.exit(f"serve: {args.root} holds no Setup_install folder")
    if args.log:
        FileOnlyHandler.log_file = open(args.log, "a", encoding="utf-8")
    handler = functools.partial(FileOnlyHandler, directory=str(args.root))
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    except OSError as error:
        sys.exit(f"serve: cannot listen on 127.0.0.1:{args.port}: {error.strerror}")

    # shutdown() waits for serve_forever() to return, so it must come from another thread.
    def stop(signum, frame):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    written = [path for path in (args.pid_file, args.port_file) if path]
    try:
        if args.pid_file:
            write_whole(args.pid_file, f"{os.getpid()}\n")
        if args.port_file:
            write_whole(args.port_file, f"{server.server_address[1]}\n")
        server.serve_forever()
    finally:
        server.server_close()
        for path in written:
            path.unlink(missing_ok=True)


if __name__ == "__main__":
    main()
