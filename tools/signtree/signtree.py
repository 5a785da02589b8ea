#!/usr/bin/env python3
"""Signs a download server tree so that the installer can check everything it fetches from it.

usage: signtree.py keygen --private KEY --public PUB
       signtree.py sign --key KEY TREE
       signtree.py verify --public PUB TREE

keygen makes an Ed25519 key pair (PEM files; the private one readable by its owner only).
sign writes TREE/Manifest.txt, one line per file below TREE: its SHA-256, its size, its size once
unpacked (the sum of the entries of a zip package, the size itself for other files) and its path
below TREE, and the detached signature TREE/Manifest.sig of that manifest.
verify checks the signature and that every listed file has its size and SHA-256, and that no file
is left out; it exits with 1 and names the first fault otherwise.
The signing itself is done by the openssl command line program.
"""
import argparse
import hashlib
import os
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

MANIFEST = "Manifest.txt"
SIGNATURE = "Manifest.sig"
HEADER = "manifest 1"


def openssl(*arguments):
    result = subprocess.run(["openssl", *arguments], capture_output=True, text=True)
    if result.returncode != 0:
        raise ValueError(f"openssl {arguments[0]}: {result.stderr.strip() or 'failed'}")


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as stream:
        for block in iter(lambda: stream.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def unpacked_size(path):
    if path.suffix != ".zip":
        return path.stat().st_size
    with zipfile.ZipFile(path) as archive:
        return sum(entry.file_size for entry in archive.infolist())


def listed_files(tree):
    for path in sorted(tree.rglob("*")):
        relative = path.relative_to(tree).as_posix()
        if path.is_file() and relative not in (MANIFEST, SIGNATURE):
            if "\n" in relative or "\r" in relative:
                raise ValueError(f"a line break in a file name cannot be listed: {relative!r}")
            yield relative, path


def manifest_text(tree):
    lines = [HEADER]
    for relative, path in listed_files(tree):
        lines.append(f"{sha256(path)} {path.stat().st_size} {unpacked_size(path)} {relative}")
    return "\n".join(lines) + "\n"


def keygen(private, public):
    private.parent.mkdir(parents=True, exist_ok=True)
    public.parent.mkdir(parents=True, exist_ok=True)
    # Created empty with owner-only rights first, so that the key is never readable by others.
    descriptor = os.open(private, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    os.close(descriptor)
    openssl("genpkey", "-algorithm", "ed25519", "-out", str(private))
    openssl("pkey", "-in", str(private), "-pubout", "-out", str(public))


def sign(key, tree):
    text = manifest_text(tree)
    manifest = tree / MANIFEST
    with tempfile.TemporaryDirectory(dir=tree.parent) as scratch:
        partial = Path(scratch) / MANIFEST
        partial.write_text(text, encoding="utf-8", newline="\n")
        signature = Path(scratch) / SIGNATURE
        openssl("pkeyutl", "-sign", "-rawin", "-inkey", str(key), "-in", str(partial), "-out", str(signature))
        os.replace(partial, manifest)
        os.replace(signature, tree / SIGNATURE)


def verify(public, tree):
    manifest = tree / MANIFEST
    openssl("pkeyutl", "-verify", "-rawin", "-pubin", "-inkey", str(public), "-in", str(manifest),
            "-sigfile", str(tree / SIGNATURE))
    lines = manifest.read_text(encoding="utf-8").split("\n")
    if not lines or lines[0] != HEADER or lines[-1] != "":
        raise ValueError(f"{MANIFEST}: not a manifest")
    listed = set()
    for line in lines[1:-1]:
        digest, size, _, relative = line.split(" ", 3)
        path = tree / relative
        if not path.is_file() or path.stat().st_size != int(size) or sha256(path) != digest:
            raise ValueError(f"{relative}: not as listed")
        listed.add(relative)
    for relative, _ in listed_files(tree):
        if relative not in listed:
            raise ValueError(f"{relative}: not listed")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    commands = parser.add_subparsers(dest="command", required=True)
    command = commands.add_parser("keygen")
    command.add_argument("--private", required=True, type=Path)
    command.add_argument("--public", required=True, type=Path)
    command = commands.add_parser("sign")
    command.add_argument("--key", required=True, type=Path)
    command.add_argument("tree", type=Path)
    command = commands.add_parser("verify")
    command.add_argument("--public", required=True, type=Path)
    command.add_argument("tree", type=Path)
    args = parser.parse_args()
    try:
        if args.command == "keygen":
            keygen(args.private, args.public)
        elif args.command == "sign":
            sign(args.key, args.tree)
        else:
            verify(args.public, args.tree)
    except (OSError, ValueError, zipfile.BadZipFile) as error:
        sys.exit(f"signtree: {error}")


if __name__ == "__main__":
    main()
