#!/usr/bin/env python3
"""The whole installer, start-up sequence included, against the loopback sample server, driven
through its wizard like a user: no connection, standard installation, custom installation and
removal, one after another on the same throw-away system; then a standard installation again with
the signed tree served by Debian's nginx over https, its certificate trusted by the throw-away system.

usage: tst_installrun.py --enter ENTER_SH --serve SERVE_PY --tree SAMPLE_ROOT --probe STARTUP_PROBE

It runs itself again inside the sandbox of ENTER_SH (private mounts and network, a user with sudo
rights); each run of the installer is the start-up probe under the brand's installer name, started
as that user, which types the password into the password dialog. Exits with 77 (skipped) when the
sandbox cannot be made.
"""
import argparse
import os
import shutil
import socket
import subprocess
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from sampleserver import (BRAND, INSTALL_DIR, INSTALL_LOG, SandboxTest, forget_placed_packages,  # noqa: E402
                          read_catalogue, run_tests, snapshot)

USER = "wizardtest"
# Blanks, quotes and a dollar sign: the password must reach sudo as typed.
PASSWORD = "it's a \"$ecret\" pw"
NO_CONNECTION_BOX = "box ERROR|Requires an internet connection to continue the installation..."
APPS = [  # catalogue key, caption in the sample brand file, launcher, desktop entry
    ("Cuebox", "Cuebox", "Cuebox.sh", "cuebox.desktop"),
    ("Stagel", "Stagel", "Stagel.sh", "stagel.desktop"),
    ("Stagel2", "Stagel 2", "Stagel2.sh", "stagel2.desktop"),
    ("Gridmo", "Gridmo", "Gridmo.sh", "gridmo.desktop"),
    ("Skyvo", "Sky-Vo", "SkyVo.sh", "skyvo.desktop"),
    ("Vizo", "Vizo", None, None),
]
# What an installation consists of: its tree, its system files and root's log.
WATCHED = [INSTALL_DIR, Path("/usr/share/applications"), Path("/usr/bin"), Path("/usr/local/lib"), INSTALL_LOG]
ARGS = None
NGINX_TEMPLATE = Path(__file__).resolve().parents[1] / "support" / "nginx.conf.in"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Installer:
    """The probe under the brand's installer name in a folder the test user can read, with a
    temporary folder of that user's own, so that what is left in it was left by the installer."""

    def __init__(self, work, brand):
        self.folder = work / brand
        self.folder.mkdir()
        self.program = self.folder / ("setup_win_" + brand)
        shutil.copy(ARGS.probe, self.program)
        self.temp = self.folder / "tmp"
        self.runtime = self.folder / "runtime"
        for folder in (self.temp, self.runtime):
            folder.mkdir(mode=0o700)
            shutil.chown(folder, USER)
        self.folder.chmod(0o755)

    def run(self, server, drive, extra=()):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": "/home/" + USER,
            "QT_QPA_PLATFORM": "offscreen",
            "TMPDIR": str(self.temp),
            "XDG_RUNTIME_DIR": str(self.runtime),
            "LC_ALL": "C.UTF-8",
            "INSTALLTOOL_PROBE_PASSWORD": PASSWORD,
        }
        # A sanitizer build reports through these settings, so they pass the cleaned environment.
        env.update((k, v) for k, v in os.environ.items() if k in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"))
        command = ["runuser", "-u", USER, "--", "env", "-i"] + [k + "=" + v for k, v in env.items()]
        # timeout ends the installer itself; runuser alone would leave it running.
        command += ["timeout", "-k", "10", "240", str(self.program), "--server", server, "--drive", drive,
                    "--signed", *extra]
        result = subprocess.run(command, cwd=self.folder, capture_output=True, text=True, timeout=300)
        return result.returncode, result.stdout.splitlines(), result.stderr

    def leftovers(self):
        return sorted(p.name for p in self.temp.iterdir())


class Nginx:
    """nginx serving root over https on 127.0.0.1, with a certificate made here and trusted by the
    system (the throw-away one), as a distributor's web server would be."""

    def __init__(self, work, root):
        work.mkdir()
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", str(work / "key.pem"), "-out", str(work / "cert.pem")],
                       check=True, capture_output=True)
        shutil.copy(work / "cert.pem", "/usr/local/share/ca-certificates/installrun-nginx.crt")
        subprocess.run(["update-ca-certificates"], check=True, capture_output=True)
        self.port = free_port()
        config = NGINX_TEMPLATE.read_text(encoding="utf-8")
        for name, value in (("@WORK@", str(work)), ("@PORT@", str(self.port)), ("@ROOT@", str(root))):
            config = config.replace(name, value)
        (work / "nginx.conf").write_text(config, encoding="utf-8")
        self.access_log = work / "access.log"
        self.process = subprocess.Popen(["nginx", "-p", str(work), "-e", str(work / "error.log"),
                                         "-c", str(work / "nginx.conf")])
        deadline = time.monotonic() + 30
        while True:
            with socket.socket() as probe:
                if probe.connect_ex(("127.0.0.1", self.port)) == 0:
                    break
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.stop()
                raise RuntimeError("nginx did not start: " + (work / "error.log").read_text())
            time.sleep(0.05)
        self.url = "https://127.0.0.1:%d/Setup_install/" % self.port

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=30)


class InstallRun(SandboxTest):
    """The tests build on each other in name order: install, then change, then remove."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        manifest = (Path(ARGS.tree) / "Setup_install" / "Manifest.txt").read_text(encoding="utf-8")
        cls.serial = int(manifest.split("\nserial ", 1)[1].split("\n", 1)[0])
        cls.halvexa = Installer(cls.work, BRAND)

    def run_installer(self, drive, installer=None, server=None, extra=()):
        installer = installer or self.halvexa
        code, lines, errors = installer.run(server or self.server.url, drive, extra)
        self.assertEqual(code, 0, errors)
        self.assertEqual(installer.leftovers(), [], "the temporary folder is removed")
        return lines

    def installed_versions(self):
        return read_catalogue(INSTALL_DIR / "Versions.ini")

    def test_1_no_connection(self):
        lines = self.run_installer("standard", server="http://127.0.0.1:%d/Setup_install/" % free_port())
        self.assertEqual(lines, [NO_CONNECTION_BOX, "brand setup_win_" + BRAND])
        self.assertFalse(INSTALL_DIR.exists())

    def test_2_brand_look(self):
        # Another brand's colours reach the palette and the buttons' style sheet.
        lines = self.run_installer("close", installer=Installer(self.work, "lumora"))
        self.assertEqual(lines, ["wizard #783caa #281e3c #f5f2eb", "brand setup_win_lumora"])

    def test_3_standard_installation(self):
        lines = self.run_installer("standard")
        self.assertEqual(lines, ["wizard #c05100 #ffffff #4b4b4b", "password",
                                 "status Successfull ( %s )." % INSTALL_DIR, "brand setup_win_" + BRAND])
        # Every application is a default one of this brand.
        self.assertEqual(self.installed_versions(), self.catalogue)
        for key, caption, launcher, desktop in APPS:
            if launcher:
                self.assertTrue((INSTALL_DIR / launcher).is_file(), launcher)
                self.assertTrue(Path("/usr/bin", launcher).is_symlink(), launcher)
                entry = Path("/usr/share/applications", desktop).read_text(encoding="utf-8")
                self.assertIn("Name=%s\n" % caption, entry)
        self.assertTrue((INSTALL_DIR / "Manuals").is_dir())
        # Root's log keeps the serial of the manifest installed from: no later run goes below it.
        self.assertEqual(INSTALL_LOG.read_text(encoding="utf-8"),
                         "Path=%s\nSerial=%d" % (INSTALL_DIR, self.serial))

    def test_4_custom_installation(self):
        # An older Cuebox is installed: only it is offered as an update.
        record = INSTALL_DIR / "Versions.ini"
        old = record.read_text(encoding="utf-8").replace("Cuebox=" + self.catalogue["Cuebox"], "Cuebox=0.9")
        record.write_text(old, encoding="utf-8")
        lines = self.run_installer("custom:Cuebox,Rig Kit")
        expected_boxes = "|".join(
            "%s (%s)=%d" % (caption, self.catalogue[key], key == "Cuebox") for key, caption, _, _ in APPS)
        self.assertEqual(lines, ["wizard #c05100 #ffffff #4b4b4b", "components " + expected_boxes + "|Rig Kit=1",
                                 "password", "status Successfull ( %s )." % INSTALL_DIR, "brand setup_win_" + BRAND])
        self.assertEqual(self.installed_versions(), self.catalogue)
        self.assertTrue((INSTALL_DIR / "Cuebox.sh").is_file())

    def test_5_removal(self):
        lines = self.run_installer("uninstall")
        self.assertEqual(lines, ["wizard #c05100 #ffffff #4b4b4b", "password", "status Successfull",
                                 "brand setup_win_" + BRAND])
        for _, _, launcher, desktop in APPS:
            if launcher:
                self.assertFalse(Path("/usr/bin", launcher).exists(), launcher)
                self.assertFalse(Path("/usr/share/applications", desktop).exists(), desktop)
                self.assertFalse((INSTALL_DIR / launcher).exists(), launcher)


    def test_6_signed_tree_from_nginx_over_https(self):
        if not shutil.which("nginx"):
            self.skipTest("nginx is not installed (Debian package nginx-light)")
        nginx = Nginx(self.work / "nginx", ARGS.tree)
        self.addCleanup(nginx.stop)
        lines = self.run_installer("standard", server=nginx.url)
        self.assertEqual(lines, ["wizard #c05100 #ffffff #4b4b4b", "password",
                                 "status Successfull ( %s )." % INSTALL_DIR, "brand setup_win_" + BRAND])
        self.assertEqual(self.installed_versions(), self.catalogue)
        self.assertTrue((INSTALL_DIR / "Cuebox.sh").is_file())
        requests = nginx.access_log.read_text(encoding="utf-8")
        for path in ("Manifest.txt", "Manifest.sig", "Lin/Qt.zip", "Lin/Setup.zip"):
            self.assertIn('"GET /Setup_install/%s ' % path, requests)

    def test_7_offline_bundle(self):
        parent = self.work / "bundles"
        parent.mkdir()
        shutil.chown(parent, USER)
        bundle = parent / "stage bundle"
        lines = self.run_installer("close", extra=["--make-bundle", str(bundle)])
        self.assertEqual(lines, ["box Halvexa|The offline bundle is complete: %s" % bundle, "brand setup_win_" + BRAND])
        self.assertTrue((bundle / "Lin" / "Qt.zip").is_file())
        self.assertFalse((bundle / "Win").exists())

        # With no server to reach, the bundle is the server.
        nowhere = "http://127.0.0.1:%d/Setup_install/" % free_port()
        lines = self.run_installer("standard", server=nowhere, extra=["--bundle", str(bundle)])
        self.assertEqual(lines, ["wizard #c05100 #ffffff #4b4b4b", "password",
                                 "status Successfull ( %s )." % INSTALL_DIR, "brand setup_win_" + BRAND])
        self.assertEqual(self.installed_versions(), self.catalogue)

        # One byte changed in the bundle: refused as a download would be, and nothing changes.
        package = bundle / "Lin" / "Qt.zip"
        data = bytearray(package.read_bytes())
        data[len(data) // 2] ^= 0x01
        package.write_bytes(bytes(data))
        # Every package is taken from the bundle again, as on a computer that never installed from it.
        forget_placed_packages()
        before = snapshot(WATCHED, times=True)
        lines = self.run_installer("standard", server=nowhere, extra=["--bundle", str(bundle)])
        self.assertEqual(len(lines), 4, lines)
        self.assertTrue(lines[2].startswith("status Failed"), lines)
        self.assertIn("Not matching the signed listing:\\nQt.zip", lines[2])
        self.assertEqual(snapshot(WATCHED, times=True), before)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--enter", required=True)
    parser.add_argument("--serve", required=True)
    parser.add_argument("--tree", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--inside", action="store_true")
    ARGS, rest = parser.parse_known_args()
    run_tests(ARGS, rest, USER, ["--password", PASSWORD])


if __name__ == "__main__":
    main()
