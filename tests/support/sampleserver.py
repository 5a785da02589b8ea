"""What the Python end-to-end tests share: the sample server's catalogue and the server itself."""
import subprocess
import sys
import time
from pathlib import Path


def read_catalogue(path):
    """The versions of a "Versions.ini", catalogue or installed record, by key."""
    versions = {}
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        key, sep, value = line.replace(" ", "").partition("=")
        if sep and key:
            versions[key] = value
    return versions


def start_server(serve, root, port_file, log, port=0):
    """serve.py on root, once it accepts connections; port 0 takes any free one (see port_file)."""
    port_file = Path(port_file)
    port_file.unlink(missing_ok=True)
    process = subprocess.Popen([sys.executable, serve, "--root", str(root), "--port", str(port),
                                "--port-file", str(port_file), "--log", str(log)], stdout=subprocess.DEVNULL)
    deadline = time.monotonic() + 30
    while not (port_file.exists() and port_file.read_text().strip()):
        if time.monotonic() > deadline or process.poll() is not None:
            process.kill()
            raise RuntimeError("the sample server did not start")
        time.sleep(0.05)
    return process
