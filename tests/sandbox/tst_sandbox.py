#!/usr/bin/env python3
"""Checks that the sandbox script gives a writable system that leaves the host untouched.

usage: tst_sandbox.py ENTER_SCRIPT
Exits with 77 (skipped) where the sandbox cannot be made, as its script does.
"""
import os
import subprocess
import sys
import unittest
import uuid
from pathlib import Path

ENTER = None
SKIPPED = 77


def sandbox(*arguments, script):
    return subprocess.run([ENTER, *arguments, "--", "sh", "-c", script],
                          capture_output=True, text=True, timeout=60)


class Sandbox(unittest.TestCase):
    def test_system_changes_stay_inside(self):
        probe = f"sandbox-probe-{uuid.uuid4().hex}"
        user = "sbx" + uuid.uuid4().hex[:8]
        result = sandbox("--user", user, script=(
            f"touch /usr/local/lib/{probe} /etc/{probe} /var/{probe} /run/{probe}"
            f" && mkdir -p /usr/share/doc/{probe}"
            " && service udev restart && cat /run/sandbox/service.log"
            f" && id -u {user} && echo $SANDBOX"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.splitlines()[0], "service udev restart")
        self.assertEqual(result.stdout.splitlines()[-1], "1")
        for path in (f"/usr/local/lib/{probe}", f"/etc/{probe}", f"/var/{probe}", f"/run/{probe}",
                     f"/usr/share/doc/{probe}", f"/etc/sudoers.d/{user}", f"/home/{user}"):
            self.assertFalse(Path(path).exists(), path)
        self.assertNotIn(user + ":", Path("/etc/passwd").read_text())

    def test_user_gets_sudo_with_its_password_only(self):
        cases = {"right password": ("S3cret pw$`\"", 0), "wrong password": ("wrong", 1)}
        for name, (typed, status) in cases.items():
            with self.subTest(name):
                result = subprocess.run(
                    [ENTER, "--user", "installtest", "--password", 'S3cret pw$`"', "--as-user", "--",
                     "sh", "-c", 'id -un; printf "%s\\n" "$1" | sudo -S -p "" id -u', "sh", typed],
                    capture_output=True, text=True, timeout=60)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(result.stdout.splitlines()[0], "installtest")
                if status == 0:
                    self.assertEqual(result.stdout.splitlines()[1], "0")

    def test_private_network_has_loopback_only(self):
        result = sandbox("--net", script="ip -o link show up")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual([line.split(":")[1].strip() for line in result.stdout.splitlines()], ["lo"])

    def test_command_status_is_passed_on(self):
        self.assertEqual(sandbox(script="exit 5").returncode, 5)


def main():
    global ENTER
    ENTER = sys.argv[1]
    probe = subprocess.run([ENTER, "true"], capture_output=True, text=True)
    if probe.returncode == SKIPPED:
        print(f"skipped: {probe.stderr.strip()}")
        sys.exit(SKIPPED)
    if os.geteuid() != 0:
        sys.exit(SKIPPED)
    program = unittest.main(argv=[sys.argv[0]], exit=False, verbosity=2)
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
