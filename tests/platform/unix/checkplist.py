#!/usr/bin/env python3
"""Checks a property list the way the system's own readers would take it.

usage: checkplist.py PLIST CATALOG

Parses it with plistlib, validates it against the document type that CATALOG resolves (no
network), and converts it to the binary form and back with plistutil, which must give the same
values. Prints one line per finding and nothing when all is well; the values as JSON go last,
on a line starting with "values: ".
"""
import json
import os
import plistlib
import subprocess
import sys
import tempfile


def main():
    path, catalog = sys.argv[1], sys.argv[2]
    findings = []
    with open(path, "rb") as stream:
        try:
            values = plistlib.load(stream)
        except Exception as error:  # any parser complaint is the finding
            print(f"plistlib: {error}")
            return 1
    environment = dict(os.environ, XML_CATALOG_FILES=catalog)
    lint = subprocess.run(["xmllint", "--valid", "--nonet", "--noout", path],
                          capture_output=True, text=True, env=environment)
    if lint.returncode != 0 or lint.stderr:
        findings.append("xmllint: " + (lint.stderr.strip() or f"status {lint.returncode}"))
    with tempfile.TemporaryDirectory() as work:
        binary = os.path.join(work, "binary.plist")
        back = os.path.join(work, "back.plist")
        for source, target, form in ((path, binary, "bin"), (binary, back, "xml")):
            run = subprocess.run(["plistutil", "-i", source, "-o", target, "-f", form],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                findings.append(f"plistutil to {form}: {run.stderr.strip() or run.returncode}")
                break
        else:
            with open(back, "rb") as stream:
                if plistlib.load(stream) != values:
                    findings.append("plistutil: the round trip changed the values")
    for finding in findings:
        print(finding)
    print("values: " + json.dumps(values, ensure_ascii=False, sort_keys=True))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
