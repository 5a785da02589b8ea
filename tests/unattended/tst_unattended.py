#!/usr/bin/env python3
"""The installer without a window, as a deployment tool runs it, in a throw-away system: refused runs
(a wrong command line, not root, an unsafe folder, an older release, another run in progress, no
connection), dry runs that change nothing, a standard installation, a stopped one, a custom one, one
with a package missing on the server and a removal, each with its exit status and JSON summary; then
the Ansible playbook of docs/ against this machine.

usage: tst_unattended.py --enter ENTER_SH --serve SERVE_PY --tree SAMPLE_ROOT --installer INSTALLTOOL
                         --server-url URL --playbook PLAYBOOK

The installer is the shipped program under the brand's installer name; the sample server answers at
the address it was built for, which must be on 127.0.0.1 (the sandbox has its own loopback), with the
sample tree of SAMPLE_ROOT or the release before of SAMPLE_ROOT-older. Exits with 77 (skipped) when
the sandbox cannot be made or the build is for another server.
"""
import argparse
import contextlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from sampleserver import (BRAND, INSTALL_DIR, INSTALL_LOG, SandboxTest, forget_placed_packages,  # noqa: E402
                          read_catalogue, run_tests, snapshot)

USER = "plainuser"
RECORD = INSTALL_DIR / "Versions.ini"
# What an installation places, for the snapshots that prove a run changed nothing.
WATCHED = [INSTALL_DIR, INSTALL_LOG, Path("/usr/local/lib"), Path("/usr/share/applications"), Path("/usr/bin"),
           Path("/etc/udev/rules.d")]
ANOTHER_RUN = "Another installation is in progress. Please wait until it has ended and start the installer again."
ARGS = None


class Unattended(SandboxTest):
    """The tests build on each other in name order: refusals, install, change, remove."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        folder = cls.work / "installer"
        folder.mkdir(mode=0o755)
        # Its name is its brand.
        cls.program = folder / ("setup_win_" + BRAND)
        shutil.copy(ARGS.installer, cls.program)
        cls.program.chmod(0o755)
        cls.temp = cls.work / "tmp"
        cls.temp.mkdir(mode=0o1777)
        cls.temp.chmod(0o1777)

    def environment(self, home="/root"):
        # No locale, as on a bare machine or under a deployment tool.
        return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "TMPDIR": str(self.temp)}

    def start(self, *arguments):
        return subprocess.Popen([str(self.program)] + list(arguments), env=self.environment(), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)

    def run_installer(self, *arguments, user=None):
        command = [str(self.program)] + list(arguments)
        env = self.environment()
        if user:
            env = self.environment("/home/" + user)
            command = ["runuser", "-u", user, "--", "env", "-i"] + ["%s=%s" % item for item in env.items()] + command
        result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=300)
        # The temporary folder and the lock go with the run, whatever its end.
        self.assertEqual(sorted(p.name for p in self.temp.iterdir()), [], result.stderr)
        return result

    def summary(self, name):
        path = self.work / name
        with open(path, encoding="utf-8") as file:
            summary = json.load(file)
        path.unlink()
        return summary

    @contextlib.contextmanager
    def serving(self, root):
        """The sample server on root (none: no server) for the time of the block, then on the sample
        tree again."""
        self.server.stop()
        try:
            if root:
                self.server.start(root)
            yield
        finally:
            self.server.stop()
            self.server.start(ARGS.tree)

    def assert_unchanged_by(self, *arguments):
        before = snapshot(WATCHED)
        result = self.run_installer(*arguments)
        self.assertEqual(snapshot(WATCHED), before)
        return result

    def test_0_command_line(self):
        help_text = self.run_installer("--help")
        self.assertEqual(help_text.returncode, 0, help_text.stderr)
        self.assertTrue(help_text.stdout.startswith("Usage: setup_win_%s " % BRAND), help_text.stdout)
        wrong = self.run_installer("--standard", "--bogus")
        self.assertEqual((wrong.returncode, wrong.stdout, wrong.stderr), (3, "", "unknown option --bogus\nSee --help.\n"))

    def test_1_refused_for_other_users(self):
        result = self.run_installer("--standard", "--summary", str(self.work / "user.json"), user=USER)
        self.assertEqual(result.returncode, 3, result.stderr)
        self.assertIn("must be started as root", result.stderr)
        self.assertEqual(result.stdout, "")
        self.assertFalse(INSTALL_DIR.exists())

    def test_2_refused_folder(self):
        # A folder above the installation that every user may change.
        open_parent = Path("/srv/open")
        open_parent.mkdir(parents=True)
        open_parent.chmod(0o777)
        summary = str(self.work / "folder.json")
        result = self.assert_unchanged_by("--standard", "--folder", str(open_parent / "Halvexa"), "--summary", summary)
        self.assertEqual(result.returncode, 3, result.stderr)
        self.assertIn("Please choose a folder that only the administrator can change.", result.stderr)
        self.assertEqual(list(open_parent.iterdir()), [])
        summary = self.summary("folder.json")
        self.assertEqual((summary["result"], summary["exitCode"], summary["missing"]), ("refused", 3, []))
        self.assertEqual(summary["folder"], str(open_parent / "Halvexa"))

    def test_3_dry_run_before_any_installation(self):
        result = self.assert_unchanged_by("--standard", "--dry-run")
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        self.assertEqual(lines[0], "Standard installation into %s" % INSTALL_DIR)
        self.assertIn("  Cuebox    - / %s  chosen" % self.catalogue["Cuebox"], lines)
        self.assertIn("Replaced: nothing", lines)
        self.assertEqual(lines[-1], "Dry run: nothing was changed.")
        # Every package with its size from the signed listing, and their sum.
        packages = [line for line in lines if line.startswith("  ") and line.endswith(" bytes")]
        total = re.search(r"^Packages to download \((\d+), (\d+) bytes\):$", result.stdout, re.M)
        self.assertIsNotNone(total, result.stdout)
        self.assertEqual(int(total.group(1)), len(packages))
        self.assertEqual(int(total.group(2)), sum(int(line.split()[-2]) for line in packages))
        self.assertIn("  Lin/Qt.zip  %d bytes" % (Path(ARGS.tree) / "Setup_install/Lin/Qt.zip").stat().st_size, lines)
        # Anyone may ask what would happen.
        self.assertEqual(self.run_installer("--remove", "--dry-run", user=USER).returncode, 0)

    def test_4_standard_installation(self):
        result = self.run_installer("--standard", "--summary", str(self.work / "standard.json"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "Successfull ( %s ).\n" % INSTALL_DIR)
        # Standard output is no terminal here: the steps alone, no percentages.
        steps = result.stderr.splitlines()
        self.assertIn("Downloading Common", steps)
        self.assertIn("Finalize installation", steps)
        self.assertFalse([line for line in steps if line.endswith("%")], steps)
        self.assertEqual(read_catalogue(RECORD), self.catalogue)
        self.assertTrue(Path("/usr/bin/Cuebox.sh").is_symlink())
        summary = self.summary("standard.json")
        self.assertEqual((summary["result"], summary["exitCode"], summary["run"], summary["brand"]),
                         ("installed", 0, "standard", BRAND))
        self.assertEqual(summary["folder"], str(INSTALL_DIR))
        self.assertEqual(summary["missing"], [])
        self.assertEqual(summary["report"], "Successfull ( %s )." % INSTALL_DIR)
        installed = {entry["key"]: entry["version"] for entry in summary["installed"]}
        self.assertEqual(installed, dict(self.catalogue, Rigkit=""))
        # The sample brand offers every option.
        self.assertEqual(summary["options"], ["manuals", "profiles", "drivers", "midi"])

    def test_4a_older_release_refused(self):
        # The release before, validly signed, but with a lower serial than the one just installed from.
        with self.serving(ARGS.tree + "-older"):
            result = self.assert_unchanged_by("--standard", "--summary", str(self.work / "older.json"))
        self.assertEqual(result.returncode, 3, result.stderr)
        # The log's own line about the serials comes first.
        self.assertTrue(result.stderr.endswith(
            "\nRequires an internet connection to continue the installation...\nThe server offers an older "
            "release than the one installed from it before. Nothing was changed.\n"), result.stderr)
        self.assertEqual(self.summary("older.json")["result"], "refused")

    def test_5_dry_run_over_an_installation(self):
        result = self.assert_unchanged_by("--custom", "Cuebox,Vizo", "--dry-run", "--language", "de")
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        self.assertEqual(lines[0], "Custom installation into %s" % INSTALL_DIR)
        version = self.catalogue["Cuebox"]
        self.assertIn("  Cuebox    %s / %s  chosen" % (version, version), lines)
        self.assertIn("  Stagel    %s / %s" % (self.catalogue["Stagel"], self.catalogue["Stagel"]), lines)
        self.assertIn("Replaced: Cuebox %s, Vizo %s" % (version, self.catalogue["Vizo"]), lines)
        self.assertIn("Options: none", lines)
        # The standard run placed every package as the server lists it: the real run would fetch none.
        self.assertIn("Packages to download: none", lines)
        result = self.assert_unchanged_by("--remove", "--dry-run")
        self.assertIn("Removal of the installation in %s" % INSTALL_DIR, result.stdout)
        self.assertIn("Packages to download: none", result.stdout)

    def test_6_second_run_refused_while_one_runs(self):
        forget_placed_packages()
        first = self.start("--custom", "Cuebox,Rigkit")
        self.addCleanup(first.kill)
        line = first.stderr.readline()
        self.assertTrue(line.startswith("Downloading"), line)
        # Held where it is, the first run keeps its lock.
        first.send_signal(signal.SIGSTOP)
        try:
            second = subprocess.run([str(self.program), "--standard", "--summary", str(self.work / "second.json")],
                                    env=self.environment(), capture_output=True, text=True, timeout=300)
        finally:
            first.send_signal(signal.SIGCONT)
        self.assertEqual(second.returncode, 3, second.stderr)
        self.assertEqual(second.stderr, ANOTHER_RUN + "\n")
        self.assertEqual(self.summary("second.json")["result"], "refused")
        out, errors = first.communicate(timeout=300)
        self.assertEqual(first.returncode, 0, errors)
        self.assertEqual(out, "Successfull ( %s ).\n" % INSTALL_DIR)

    def test_7_stopped_run_changes_nothing(self):
        forget_placed_packages()
        before = snapshot(WATCHED)
        run = self.start("--standard", "--summary", str(self.work / "stopped.json"))
        self.addCleanup(run.kill)
        line = run.stderr.readline()
        self.assertTrue(line.startswith("Downloading"), line)
        # Stopped between two of its steps, as a deployment tool's time-out would stop it.
        run.send_signal(signal.SIGSTOP)
        run.send_signal(signal.SIGTERM)
        run.send_signal(signal.SIGCONT)
        out, errors = run.communicate(timeout=300)
        self.assertEqual(run.returncode, 1, errors)
        self.assertEqual(out, "Failed\n\nThe installation was stopped. The earlier installation is unchanged.\n")
        self.assertEqual(self.summary("stopped.json")["result"], "failed")
        self.assertEqual(snapshot(WATCHED), before)

    def test_8_custom_installation(self):
        # An older Cuebox is installed; the custom run takes it, Rig Kit and the manuals only.
        forget_placed_packages()
        RECORD.write_text(RECORD.read_text(encoding="utf-8").replace(
            "Cuebox=" + self.catalogue["Cuebox"], "Cuebox=0.9"), encoding="utf-8")
        result = self.run_installer("--custom", "Cuebox,Rigkit,manuals", "--summary", str(self.work / "custom.json"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(read_catalogue(RECORD), self.catalogue)
        steps = result.stderr.splitlines()
        self.assertIn("Downloading Cuebox", steps)
        self.assertNotIn("Downloading Stagel", steps)
        self.assertNotIn("Downloading Profiles", steps)
        summary = self.summary("custom.json")
        self.assertEqual((summary["result"], summary["run"]), ("installed", "custom"))
        self.assertEqual(summary["installed"], [{"key": "Cuebox", "name": "Cuebox", "version": self.catalogue["Cuebox"]},
                                                {"key": "Rigkit", "name": "Rig Kit", "version": ""}])
        self.assertEqual(summary["options"], ["manuals"])

    def test_9_package_missing_on_the_server(self):
        forget_placed_packages()
        broken = self.work / "broken"
        shutil.copytree(Path(ARGS.tree) / "Setup_install", broken / "Setup_install")
        (broken / "Setup_install/Lin/Stagel.zip").unlink()
        with self.serving(broken):
            result = self.run_installer("--standard", "--summary", str(self.work / "missing.json"))
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertEqual(result.stdout, "Successfull ( %s ).\n\nWARNING - Missing files :\n\nStagel.zip\nStagel.ico\n"
                         % INSTALL_DIR)
        summary = self.summary("missing.json")
        self.assertEqual((summary["result"], summary["exitCode"]), ("installed-with-missing", 2))
        # Its icon came, but is of no use without the application.
        self.assertEqual([(m["file"], m["reason"]) for m in summary["missing"]],
                         [("Stagel.zip", "download"), ("Stagel.ico", "incomplete")])
        self.assertEqual(summary["missing"][0]["detail"], "The server answered 404.")
        self.assertNotIn("Stagel", [entry["key"] for entry in summary["installed"]])
        self.assertIn("Cuebox", [entry["key"] for entry in summary["installed"]])

    def test_a_removal(self):
        result = self.run_installer("--remove", "--summary", str(self.work / "remove.json"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "Successfull\n")
        for launcher in ("Cuebox.sh", "Stagel2.sh", "SkyVo.sh"):
            self.assertFalse(Path("/usr/bin", launcher).exists(), launcher)
            self.assertFalse((INSTALL_DIR / launcher).exists(), launcher)
        summary = self.summary("remove.json")
        self.assertEqual((summary["result"], summary["exitCode"], summary["run"]), ("removed", 0, "remove"))
        self.assertNotIn("installed", summary)

    def test_b_no_connection(self):
        with self.serving(None):
            result = self.assert_unchanged_by("--standard", "--summary", str(self.work / "offline.json"))
        self.assertEqual(result.returncode, 3, result.stderr)
        self.assertIn("\nRequires an internet connection to continue the installation...\n", result.stderr)
        self.assertEqual(self.summary("offline.json")["result"], "refused")

    def test_c_playbook_against_this_machine(self):
        if not shutil.which("ansible-playbook"):
            self.skipTest("ansible-playbook is not installed (Debian package ansible-core)")
        summary = Path("/var/log/install-tool-summary.json")
        command = ["ansible-playbook", "-i", "localhost,", "-c", "local", ARGS.playbook, "-e", "target=localhost",
                   "-e", "installer=%s" % self.program, "-e", "run='--custom Cuebox,Rigkit,profiles'"]
        # Ansible itself needs a UTF-8 locale; the installer it starts does not.
        env = dict(self.environment(), LC_ALL="C.UTF-8", ANSIBLE_NOCOLOR="1")
        result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=600)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertTrue(Path("/opt/install-tool/setup_win_" + BRAND).is_file())
        self.assertEqual(read_catalogue(RECORD)["Cuebox"], self.catalogue["Cuebox"])
        self.assertTrue(Path("/usr/bin/Cuebox.sh").is_symlink())
        self.assertFalse(Path("/usr/bin/Stagel.sh").exists())
        with open(summary, encoding="utf-8") as file:
            data = json.load(file)
        self.assertEqual((data["result"], data["options"]), ("installed", ["profiles"]))
        # A second run of the playbook runs the installer again; a failed run fails the host.
        result = subprocess.run(command[:-2] + ["-e", "run=--bogus"], env=env, capture_output=True, text=True,
                                timeout=600)
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
        self.assertIn("unknown option --bogus", result.stdout)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("--enter", "--serve", "--tree", "--installer", "--server-url", "--playbook"):
        parser.add_argument(option, required=True)
    parser.add_argument("--inside", action="store_true")
    ARGS, rest = parser.parse_known_args()
    match = re.fullmatch(r"http://127\.0\.0\.1:(\d+)/Setup_install/", ARGS.server_url)
    if not match:
        print("SKIPPED: the installer is built for %s, not for a server on 127.0.0.1" % ARGS.server_url)
        sys.exit(77)
    ARGS.port = int(match.group(1))
    run_tests(ARGS, rest, USER)


if __name__ == "__main__":
    main()
