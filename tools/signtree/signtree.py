#!/usr/bin/env python3
"""Signs a download server tree so that the installer can check everything it fetches from it.

usage: signtree.py keygen --private KEY --public PUB
       signtree.py sign --key KEY [--serial N] [--valid-days DAYS] [--next-key PUB] TREE
       signtree.py verify --public PUB TREE

keygen makes an Ed25519 key pair (PEM files; the private one readable by its owner only).
sign writes TREE/Manifest.txt and its detached signature TREE/Manifest.sig. The manifest starts
with its serial number (by default the current time in seconds since 1970, so that every signing
counts higher than the one before), the moment until which it is valid (UTC, DAYS days from now,
30 by default) and, with --next-key, the public key that will sign the next manifests; then one
line per file below TREE: its SHA-256, its size, its size once unpacked (the sum of the entries of
a zip package, the size itself for other files) and its path below TREE.
verify checks the signature and that every listed file has its size and SHA-256, and that no file
is left out; it exits with 1 and names the first fault otherwise.
The signing itself is done by the openssl command line program.

The installer refuses a manifest with a lower serial than the highest it installed from, and one
past its end of validity: sign the tree again before that moment, even when nothing changed.

Moving to a new key, with installers in use that know only the current one:
1. keygen the new pair; keep its private key as safe as the current one.
2. sign with the current key and --next-key NEW.pub, and leave that tree up for as long as the
   installers in use should learn the new key: an installation from it keeps the next key beside
   the serial, and from then on that computer's installer takes manifests signed by either key.
3. build the installer with the new public key (INSTALLTOOL_PUBLIC_KEY) and publish it.
4. sign with the new key from then on. Installers that never installed from the tree of step 2
   know only the old key and refuse the new manifests: their users need the new installer.
"""
import argparse
import base64
import datetime
import hashlib
import os
import subprocess
import sys
import tempfile
import time
import zipfile
from pathlib import Path

MANIFEST = "Manifest.txt"
SIGNATURE = "Manifest.sig"
HEADER = "manifest 1"
# The fixed DER prefix of an Ed25519 public key (SubjectPublicKeyInfo), before its 32 key bytes.
ED25519_PREFIX = bytes.fromhex("302a300506032b6570032100")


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


def public_key_der(path):
    """The DER form of an Ed25519 public key in a PEM file, as the installer keeps its key."""
    lines = [line.strip() for line in path.read_text(encoding="ascii").splitlines()]
    der = base64.b64decode("".join(line for line in lines if line and not line.startswith("-----")), validate=True)
    if len(der) != len(ED25519_PREFIX) + 32 or not der.startswith(ED25519_PREFIX):
        raise ValueError(f"{path}: not an Ed25519 public key in PEM form")
    return der


def manifest_text(tree, serial, valid_until, next_key=None):
    if serial <= 0:
        raise ValueError("the serial must be a positive number")
    lines = [HEADER, f"serial {serial}", "valid-until " + valid_until.strftime("%Y-%m-%dT%H:%M:%SZ")]
    if next_key is not None:
        lines.append("next-key " + base64.b64encode(public_key_der(next_key)).decode("ascii"))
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


def sign(key, tree, serial=None, valid_days=30, next_key=None):
    now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
    valid_until = now + datetime.timedelta(days=valid_days)
    text = manifest_text(tree, int(time.time()) if serial is None else serial, valid_until, next_key)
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
    fields = {}
    entries = lines[1:-1]
    while entries and entries[0].split(" ", 1)[0] in ("serial", "valid-until", "next-key"):
        name, _, value = entries.pop(0).partition(" ")
        fields[name] = value
    if "serial" not in fields or "valid-until" not in fields:
        raise ValueError(f"{MANIFEST}: no serial or no end of validity")
    listed = set()
    for line in entries:
        digest, size, _, relative = line.split(" ", 3)
        path = tree / relative
        if not path.is_file() or path.stat().st_size != int(size) or sha256(path) != digest:
            raise ValueError(f"{relative}: not as listed")
        listed.add(relative)
    for relative, _ in listed_files(tree):
        if relative not in listed:
            raise ValueError(f"{relative}: not listed")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    command = commands.add_parser("keygen")
    command.add_argument("--private", required=True, type=Path)
    command.add_argument("--public", required=True, type=Path)
    command = commands.add_parser("sign")
    command.add_argument("--key", required=True, type=Path)
    command.add_argument("--serial", type=int)
    command.add_argument("--valid-days", type=int, default=30)
    command.add_argument("--next-key", type=Path)
    command.add_argument("tree", type=Path)
    command = commands.add_parser("verify")
    command.add_argument("--public", required=True, type=Path)
    command.add_argument("tree", type=Path)
    args = parser.parse_args()
    try:
        if args.command == "keygen":
            keygen(args.private, args.public)
        elif args.command == "sign":
            sign(args.key, args.tree, args.serial, args.valid_days, args.next_key)
        else:
            verify(args.public, args.tree)
    except (OSError, ValueError, zipfile.BadZipFile) as error:
        sys.exit(f"signtree: {error}")


if __name__ == "__main__":
    main()
