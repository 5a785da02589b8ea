#!/usr/bin/env python3
"""The Windows installer under Wine on a virtual display, against the loopback sample server: the
installer itself starts and shows its wizard; then the same program with the wizard driven for it
(the start-up probe under the brand's installer name) makes a standard installation, a custom one
and a removal, one after another in one private Wine prefix. What the Windows manager leaves is
checked from outside Wine: the prefix's registry files, the shortcut files and the files in place.
A picture of each wizard page is kept in the artefacts folder.

usage: tst_wineinstall.py --installer SETUP_EXE --installer-url URL --probe PROBE_EXE --serve SERVE_PY
                          --tree SAMPLE_ROOT --artefacts FOLDER

URL is the server address the installer was built for.

Exits with 77 (skipped) when Wine or Xvfb is missing.
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse
from pathlib import Path

sys.dont_write_bytecode = True
HERE = Path(__file__).resolve().parent
sys.path[:0] = [str(HERE), str(HERE.parents[1] / "startup")]
import winefiles  # noqa: E402 (found through the path above)
from tst_installrun import read_catalogue  # noqa: E402 (the same)

BRAND = "halvexa"
SETUP_NAME = "setup_win_" + BRAND
TITLE = "Halvexa"
INSTALL_DIR = "C:/" + TITLE
WINDOWS_DIR = "C:\\" + TITLE
WIZARD_LINE = "wizard #c05100 #ffffff #4b4b4b"
# Catalogue key, caption in the sample brand file, executable, document type (extension, ProgId,
# description), shortcut icon index for brand slot 1.
APPS = [
    ("Cuebox", "Cuebox", "Cuebox.exe", (".hx2", "cuebox.hx2", "Cuebox files"), 11),
    ("Stagel", "Stagel", "Stagel.exe", (".hx3", "stagel.hx3", "Stagel files"), 11),
    ("Stagel2", "Stagel 2", "Stagel2.exe", (".hx5", "stagel2.hx5", "Stagel 2 files"), 11),
    ("Gridmo", "Gridmo", "GRIDMO.exe", (".hx4", "gridmo.hx4", "Gridmo files"), 11),
    ("Skyvo", "Sky-Vo", "Sky-Vo 2.exe", None, 0),
    ("Vizo", "Vizo", "Vizo.exe", None, None),
]
BRAND_ICON = 11
# The installer keeps to the 32-bit view of the machine-wide keys, as a 32-bit program would. Wine
# keeps that view of the classes below Software\Classes\Wow6432Node; Windows shares them between the views.
CLASSES = "software\\classes\\wow6432node\\"
UNINSTALL = "software\\wow6432node\\microsoft\\windows\\currentversion\\uninstall\\" + TITLE.lower()
GPU_KEY = "software\\microsoft\\directx\\usergpupreferences"
ARGS = None


def serve(work, port):
    """The sample server on 127.0.0.1 (port 0: any free port): its process and port, or None and 0
    when it cannot listen there."""
    work.mkdir()
    port_file = work / "server.port"
    server = subprocess.Popen([sys.executable, ARGS.serve, "--root", ARGS.tree, "--port", str(port),
                               "--port-file", str(port_file), "--log", str(work / "server.log")],
                              stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 30
    while not (port_file.exists() and port_file.read_text().strip()):
        if time.monotonic() > deadline or server.poll() is not None:
            stop(server)
            return None, 0
        time.sleep(0.05)
    return server, int(port_file.read_text())


def stop(server):
    if server.poll() is None:
        server.send_signal(signal.SIGTERM)
    server.wait(timeout=30)


class VirtualDisplay:
    """Xvfb on a display number of its own choosing."""

    def __init__(self, log):
        read, write = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                         "-nolisten", "tcp"], pass_fds=(write,), stderr=log)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)


class WinePrefix:
    """A private prefix and home, Wine's add-on prompts and menu entries turned off."""

    def __init__(self, work, display):
        self.root = work / "prefix"
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": str(work / "home"),
            "WINEPREFIX": str(self.root),
            "WINEDEBUG": "-all,err+all",
            "WINEDLLOVERRIDES": "mscoree,mshtml,winemenubuilder.exe=",
            "DISPLAY": display,
            "LC_ALL": "C.UTF-8",
        }
        (work / "home").mkdir()
        self.log = open(work / "wine.log", "w")
        self.wine(["wineboot", "--init"], timeout=600)
        self.wait()
        users = self.root / "drive_c" / "users"
        self.profile = next(p for p in users.iterdir() if p.name not in ("Public", "public"))

    def wine(self, command, timeout):
        return subprocess.run(command, env=self.env, stdout=subprocess.PIPE, stderr=self.log, text=True,
                              timeout=timeout)

    def wait(self):
        """Until the server has ended, which writes the registry files."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)

    def kill(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL, timeout=60)

    def unix_path(self, windows_path):
        drive, _, rest = windows_path.replace("\\", "/").partition(":/")
        assert drive.upper() == "C", windows_path
        return self.root / "drive_c" / rest

    def registry(self, name):
        return winefiles.read_registry(self.root / name)

    def desktop(self):
        return self.profile / "Desktop"


class WineInstall(unittest.TestCase):
    """The tests build on each other in name order: start, install, change, remove."""

    @classmethod
    def setUpClass(cls):
        cls.work = Path(tempfile.mkdtemp(prefix="wineinstall."))
        cls.artefacts = Path(ARGS.artefacts)
        shutil.rmtree(cls.artefacts, ignore_errors=True)
        cls.artefacts.mkdir(parents=True)
        cls.catalogue = read_catalogue(Path(ARGS.tree) / "Setup_install" / "Versions.ini")
        cls.display = VirtualDisplay(open(cls.work / "xvfb.log", "w"))
        cls.server, port = serve(cls.work / "server", 0)
        if not cls.server:
            raise RuntimeError("the sample server did not start")
        cls.url = "http://127.0.0.1:%d/Setup_install/" % port
        cls.prefix = WinePrefix(cls.work, cls.display.name)
        # The driven program under the installer's name, where a user would have downloaded it.
        cls.downloads = cls.prefix.profile / "Downloads"
        cls.downloads.mkdir(exist_ok=True)
        shutil.copy(ARGS.probe, cls.downloads / (SETUP_NAME + ".exe"))

    @classmethod
    def tearDownClass(cls):
        cls.prefix.kill()
        stop(cls.server)
        cls.display.stop()
        for log in ("wine.log", "server/server.log", "xvfb.log"):
            if (cls.work / log).exists():
                shutil.copy(cls.work / log, cls.artefacts / Path(log).name)
        shutil.rmtree(cls.work, ignore_errors=True)

    def drive(self, run, shots):
        """Runs the driven installer and returns its lines; the pages' pictures go to shots."""
        folder = self.artefacts / shots
        folder.mkdir()
        program = "C:\\users\\%s\\Downloads\\%s.exe" % (self.prefix.profile.name, SETUP_NAME)
        result = self.prefix.wine(["wine", program, "--server", self.url, "--drive", run, "--signed",
                                   "--screenshots", "Z:" + str(folder)], timeout=600)
        self.prefix.wait()
        self.assertEqual(result.returncode, 0)
        temp = self.prefix.profile / "AppData" / "Local" / "Temp" / "HxSetupTemp"
        self.assertFalse(temp.exists(), "the temporary folder is removed")
        return [line.rstrip("\r") for line in result.stdout.splitlines()]

    def install_path(self, *parts):
        return self.prefix.unix_path(INSTALL_DIR).joinpath(*parts)

    def installed_versions(self):
        return read_catalogue(self.install_path("Versions.ini"))

    def test_0_executable(self):
        """A GUI program asking for administrator rights, importing only DLLs that Windows itself
        carries: those a fresh prefix has in its system folder."""
        objdump = shutil.which("x86_64-w64-mingw32-objdump")
        if not objdump:
            self.skipTest("x86_64-w64-mingw32-objdump is missing (Debian package binutils-mingw-w64-x86-64)")
        headers = subprocess.run([objdump, "-p", ARGS.installer], capture_output=True, text=True,
                                 check=True).stdout
        self.assertRegex(headers, r"Subsystem\s+00000002\s+\(Windows GUI\)")
        imports = re.findall(r"DLL Name: (\S+)", headers)
        self.assertIn("KERNEL32.dll", imports)
        system = {path.name.lower() for path in (self.prefix.root / "drive_c" / "windows" / "system32").iterdir()}
        self.assertEqual([name for name in imports if name.lower() not in system], [])
        self.assertIn(b'<requestedExecutionLevel level="requireAdministrator"', Path(ARGS.installer).read_bytes())

    def test_1_installer_starts(self):
        """The installer itself shows its wizard."""
        # It reads the server the build names; the sample tree is served there when that is a free
        # port of this machine, and then the wizard must show, else the no-connection box will do.
        expected = ("Install Tool", "ERROR")
        address = urllib.parse.urlsplit(ARGS.installer_url)
        if address.scheme == "http" and address.hostname == "127.0.0.1" and address.port:
            server, _ = serve(self.work / "server-built-in", address.port)
            if server:
                self.addCleanup(stop, server)
                expected = ("Install Tool",)
        program = self.downloads / "installer" / (SETUP_NAME + ".exe")
        program.parent.mkdir()
        shutil.copy(ARGS.installer, program)
        process = subprocess.Popen(["wine", str(program)], env=self.prefix.env, stdout=subprocess.DEVNULL,
                                   stderr=self.prefix.log)
        try:
            window = self.wait_for_window(expected, 180)
        finally:
            self.prefix.kill()
            process.wait(timeout=60)
        self.assertIn(window, expected, "no window of the installer appeared")

    def wait_for_window(self, names, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for name in names:
                found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                                       env=self.prefix.env, capture_output=True, text=True)
                if found.stdout.strip():
                    self.snapshot("installer.png")
                    return name
            time.sleep(0.5)
        return None

    def snapshot(self, name):
        """The whole virtual screen, as seen from outside the program."""
        dump = self.work / "screen.xwd"
        subprocess.run(["xwd", "-root", "-silent", "-out", str(dump)], env=self.prefix.env, check=True, timeout=60)
        winefiles.xwd_to_png(dump, self.artefacts / name)

    def test_2_standard_installation(self):
        lines = self.drive("standard", "standard")
        self.assertEqual(lines, [WIZARD_LINE, "status Successfull ( %s )." % INSTALL_DIR, "brand " + SETUP_NAME])
        self.assertEqual(self.installed_versions(), self.catalogue)
        for _, caption, executable, _, icon in APPS:
            self.assertTrue(self.install_path(executable).is_file(), executable)
        self.assertTrue(self.install_path(SETUP_NAME + ".exe").is_file())
        self.assertFalse(self.install_path("Setup.exe").exists())
        self.assertTrue(self.install_path("Vizo_Data").is_dir())
        self.assertEqual(sorted(p.name for p in self.install_path().glob("*.lnk")), [],
                         "no link is left in the installation folder")
        self.check_registration([app for app in APPS])
        self.check_shortcuts([app for app in APPS])

    def check_registration(self, apps):
        machine = self.prefix.registry("system.reg")
        user = self.prefix.registry("user.reg")
        folder = WINDOWS_DIR + "\\"
        self.assertEqual(machine[CLASSES + TITLE.lower()][""], INSTALL_DIR)
        for _, _, executable, types, _ in APPS:
            if not types:
                continue
            extension, prog_id, description = types
            registered = any(app[2] == executable for app in apps)
            key = CLASSES + prog_id
            if not registered:
                self.assertNotIn(key, machine)
                continue
            self.assertIn(prog_id, machine[CLASSES + extension + "\\openwithprogids"])
            self.assertEqual(machine[key][""], description)
            self.assertEqual(machine[key + "\\defaulticon"][""], "%s%s,%d" % (folder, executable, BRAND_ICON))
            self.assertEqual(machine[key + "\\shell\\open\\command"][""], '"%s%s" "%%1"' % (folder, executable))
            supported = machine[CLASSES + "applications\\" + executable.lower() + "\\supportedtypes"]
            self.assertIn(extension, supported)
        self.assertEqual(user[GPU_KEY][(folder + "GRIDMO.exe").lower()], "GpuPreference=2;")
        entry = machine[UNINSTALL]
        self.assertEqual(entry["displayicon"], folder + SETUP_NAME + ".exe,0")
        self.assertEqual(entry["displayname"], TITLE)
        self.assertEqual(entry["displayversion"], "v1.1.1")
        self.assertEqual(entry["installdir"], WINDOWS_DIR)
        self.assertEqual(entry["publisher"], TITLE)
        self.assertEqual(entry["uninstalldirectory"], WINDOWS_DIR)
        self.assertEqual(entry["uninstallstring"], folder + SETUP_NAME + ".exe")
        # The program the entry starts is there.
        self.assertTrue(self.prefix.unix_path(entry["uninstallstring"]).is_file())

    def check_shortcuts(self, apps):
        for _, caption, executable, _, icon in apps:
            link = self.prefix.desktop() / (caption + ".lnk")
            if icon is None:
                self.assertFalse(link.exists(), link.name)
                continue
            self.assertTrue(link.is_file(), link.name)
            target, icon_location, _ = winefiles.read_link(link)
            expected = WINDOWS_DIR + "\\" + executable
            self.assertEqual(target, expected, link.name)
            self.assertEqual(icon_location, (expected, icon), link.name)

    def test_3_custom_installation(self):
        # An older Stagel is installed and its files are gone: only it is offered as an update, and
        # only it comes back; the others stay as they are.
        record = self.install_path("Versions.ini")
        record.write_text(record.read_text(encoding="utf-8").replace(
            "Stagel=" + self.catalogue["Stagel"], "Stagel=0.9"), encoding="utf-8")
        self.install_path("Stagel.exe").unlink()
        (self.prefix.desktop() / "Stagel.lnk").unlink()
        # Windows keeps file times in steps of 100 ns: the new tree's copy of an unchanged file
        # keeps its time to that step.
        cuebox_time = self.install_path("Cuebox.exe").stat().st_mtime_ns // 100
        lines = self.drive("custom:Stagel,", "custom")
        expected_boxes = "|".join("%s (%s)=%d" % (caption, self.catalogue[key], key == "Stagel")
                                  for key, caption, _, _, _ in APPS)
        self.assertEqual(lines, [WIZARD_LINE, "components " + expected_boxes + "|Rig Kit=1",
                                 "status Successfull ( %s )." % INSTALL_DIR, "brand " + SETUP_NAME])
        self.assertEqual(self.installed_versions(), self.catalogue)
        self.assertTrue(self.install_path("Stagel.exe").is_file())
        self.assertEqual(self.install_path("Cuebox.exe").stat().st_mtime_ns // 100, cuebox_time)
        self.check_shortcuts([app for app in APPS if app[0] == "Stagel"])

    def test_4_removal(self):
        lines = self.drive("uninstall", "removal")
        self.assertEqual(lines, [WIZARD_LINE, "status Successfull", "brand " + SETUP_NAME])
        machine = self.prefix.registry("system.reg")
        for _, caption, executable, types, _ in APPS:
            self.assertFalse(self.install_path(executable).exists(), executable)
            self.assertFalse((self.prefix.desktop() / (caption + ".lnk")).exists(), caption)
            if types:
                self.assertNotIn(CLASSES + types[1], machine)
        self.assertNotIn(UNINSTALL, machine)
        # The folder itself stays.
        self.assertTrue(self.install_path().is_dir())


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("--installer", "--installer-url", "--probe", "--serve", "--tree", "--artefacts"):
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    for tool in ("wine", "wineserver", "Xvfb", "xdotool", "xwd"):
        if not shutil.which(tool):
            print("skipped: %s is missing (Debian packages wine, wine64, xvfb, xdotool, x11-apps)" % tool)
            sys.exit(77)
    unittest.main(argv=[sys.argv[0], "-v"] + rest)


if __name__ == "__main__":
    main()
