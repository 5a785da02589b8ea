"""What the Python end-to-end tests share: the sample server's catalogue and the server itself, and
the frame of a test that runs in the throw-away system: its work folder, what it snapshots and how it
enters that system."""
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

# The sample brand the tests install, with where its installation goes.
BRAND = "halvexa"
INSTALL_DIR = Path("/usr/local/bin/Halvexa")
INSTALL_LOG = Path("/usr/local/Halvexa.log")
PLACED_PACKAGES = Path("/usr/local/Halvexa.packages")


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


class SampleServer:
    """serve.py on a tree of the caller's choice, with its port file and log in work; url is where it
    answers while it runs. Port 0 takes any free port."""

    def __init__(self, serve, work, port=0):
        self.serve = serve
        self.work = Path(work)
        self.port = port
        self.process = None
        self.url = None

    def start(self, root):
        port_file = self.work / "server.port"
        self.process = start_server(self.serve, root, port_file, self.work / "server.log", self.port)
        self.url = "http://127.0.0.1:%s/Setup_install/" % port_file.read_text().strip()

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            self.process.wait(timeout=30)
        self.process = None


class SandboxTest(unittest.TestCase):
    """Tests that build on each other in name order in one throw-away system: a work folder every
    user can enter, the sample tree's catalogue and the sample server on it. args holds the script's
    --serve and --tree, and its --port when the installer was built for one (else any)."""

    args = None

    @classmethod
    def setUpClass(cls):
        cls.work = Path(tempfile.mkdtemp(prefix=cls.__name__.lower() + "."))
        cls.work.chmod(0o755)
        cls.catalogue = read_catalogue(Path(cls.args.tree) / "Setup_install" / "Versions.ini")
        cls.server = SampleServer(cls.args.serve, cls.work, getattr(cls.args, "port", 0))
        cls.server.start(cls.args.tree)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        shutil.rmtree(cls.work, ignore_errors=True)


def forget_placed_packages():
    """Removes root's record of the placed packages, so that a run fetches and places every package
    again, as on a computer that never installed from this server."""
    PLACED_PACKAGES.unlink(missing_ok=True)


def snapshot(tops, times=False):
    """Every file, folder and link at and below tops: its kind, mode and content (a file's hash, a
    link's target); with times, also the modification time of everything below the tops."""
    seen = {}
    for top in tops:
        if not top.exists() and not top.is_symlink():
            continue
        paths = [top] if not top.is_dir() or top.is_symlink() else [top] + sorted(top.rglob("*"))
        for path in paths:
            info = path.lstat()
            if path.is_symlink():
                state = ("link", os.readlink(path))
            elif path.is_file():
                state = ("file", info.st_mode, hashlib.sha256(path.read_bytes()).hexdigest())
            else:
                state = ("dir", info.st_mode)
            seen[str(path)] = state + ((info.st_mtime_ns,) if times and path != top else ())
    return seen


def run_tests(args, rest, user, enter_options=()):
    """Outside the throw-away system: runs the calling script again inside one (with the network,
    and user made there, with enter_options) and exits with its status. Inside: runs its tests,
    handing args to them."""
    if not args.inside:
        command = [args.enter, "--net", "--user", user, *enter_options, "--",
                   sys.executable, os.path.abspath(sys.argv[0]), "--inside"] + sys.argv[1:]
        sys.exit(subprocess.call(command))
    SandboxTest.args = args
    unittest.main(argv=[sys.argv[0], "-v"] + rest)
