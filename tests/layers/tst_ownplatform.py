#!/usr/bin/env python3
"""The Linux installer carries only its own platform's manager: no class of the Windows or macOS room."""

import subprocess
import sys

OTHER_PLATFORMS = ("CWinSetupManager", "CWinRegistry", "CWinStage", "CMacSetupManager", "MacScripts")


def main():
    installer = sys.argv[1]
    # Defined symbols only, demangled: what the program itself holds.
    symbols = subprocess.run(["nm", "-C", "--defined-only", installer], capture_output=True, text=True,
                             check=True).stdout
    if "CLinuxSetupManager" not in symbols:
        print("the symbols of", installer, "do not show its own manager; nothing to compare")
        return 1
    found = [name for name in OTHER_PLATFORMS if name in symbols]
    if found:
        print("another platform's classes in", installer + ":", ", ".join(found))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
