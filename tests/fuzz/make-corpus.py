#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: real inputs from the sample server tree and the
text table, and hand-made edge cases, one folder per target below OUT (replaced whole).

usage: make-corpus.py --tree SETUP_INSTALL --texttable TRANSLATION_CSV --brandcfg BRANDCFG [--out OUT]

SETUP_INSTALL is a built sample tree (target sample_tree: <build>/sample-server/Setup_install),
TRANSLATION_CSV the generated text table (<build>/resources/Setup/Resources/translation.csv),
BRANDCFG the brand tool. OUT defaults to the corpus folder beside this script.
"""
import argparse
import shutil
import struct
import subprocess
import sys
import tempfile
import warnings
import zipfile
from pathlib import Path

sys.dont_write_bytecode = True

# Repeated entry names are one of the cases.
warnings.filterwarnings("ignore", "Duplicate name", UserWarning)
HERE = Path(__file__).resolve().parent
# Seeds stay few and small, so that the fuzzer's input length stays short and its runs fast: one
# package of each kind (flat, folders, executables with permissions, deep paths).
SAMPLE_PACKAGES = ["Common.zip", "Manuals.zip", "Lin/Qt.zip", "Lin/Cuebox.zip", "Mac/Tools.zip", "Win/Misc.zip"]
TEXT_TABLE_LINES = 40
ENTRY_DATE = (2020, 1, 1, 0, 0, 0)


def zip_bytes(entries, compression=zipfile.ZIP_DEFLATED):
    """entries: (name, data, unix mode or None); a name given as bytes is stored as those bytes."""
    raw_names = {}
    with tempfile.TemporaryFile() as handle:
        with zipfile.ZipFile(handle, "w", compression) as archive:
            for name, data, mode in entries:
                if isinstance(name, bytes):
                    # zipfile would store it as UTF-8: a stand-in of the same length is swapped after.
                    stand_in = f"raw{len(raw_names):02d}".ljust(len(name), "_")
                    raw_names[stand_in.encode()] = name
                    name = stand_in
                info = zipfile.ZipInfo(name, ENTRY_DATE)
                info.compress_type = compression
                if mode is not None:
                    info.create_system = 3
                    info.external_attr = mode << 16
                archive.writestr(info, data)
        handle.seek(0)
        archive = handle.read()
    for stand_in, name in raw_names.items():
        archive = archive.replace(stand_in, name)
    return archive


def bad_crc(archive):
    """The archive with the CRC of its second entry wrong in both headers."""
    with tempfile.TemporaryFile() as handle:
        handle.write(archive)
        handle.seek(0)
        crc = zipfile.ZipFile(handle).infolist()[1].CRC
    packed = struct.pack("<I", crc)
    return archive.replace(packed, struct.pack("<I", crc ^ 0xFFFFFFFF))


def zip_cases():
    cyrillic = "Папка/файл.txt".encode("cp866")
    return {
        "climb.zip": zip_bytes([("ok.txt", b"ok\n", None), ("../evil.txt", b"evil\n", None)]),
        "deep-climb.zip": zip_bytes([("a/../../../../../evil.txt", b"evil\n", None)]),
        "absolute.zip": zip_bytes([("/tmp/installtool-fuzz-evil.txt", b"evil\n", None)]),
        "backslash-climb.zip": zip_bytes([("..\\evil.txt", b"evil\n", None)]),
        "drive.zip": zip_bytes([("C:/evil.txt", b"evil\n", None)]),
        "symlink.zip": zip_bytes([("link", b"../../outside", 0o120777)]),
        "duplicate.zip": zip_bytes([("same.txt", b"first\n", None), ("same.txt", b"second\n", None)]),
        "file-then-folder.zip": zip_bytes([("x", b"file\n", None), ("x/", b"", 0o40755)]),
        "folder-then-file.zip": zip_bytes([("y/", b"", 0o40755), ("y", b"file\n", None)]),
        "cp866-name.zip": zip_bytes([(cyrillic, b"\xd0\x9f\n", None)]),
        "implicit-folders.zip": zip_bytes([("Sub/Deeper/b.bin", bytes(range(256)), None)]),
        "dot-names.zip": zip_bytes([("./x.txt", b"x", None), ("a/", b"", 0o40755), ("a/../b.txt", b"b", None),
                                    ("", b"", None)]),
        "stored.zip": zip_bytes([("Data/", b"", 0o40755), ("Data/a.txt", b"line 1\nline 2", None)],
                                zipfile.ZIP_STORED),
        "empty-file.zip": zip_bytes([("empty", b"", None)]),
        "empty-archive.zip": zip_bytes([]),
        "bad-crc.zip": bad_crc(zip_bytes([("first.txt", b"first\n", None), ("second.txt", b"second\n" * 8, None)])),
        "archive-name.zip": zip_bytes([("archive.zip", b"replaces the archive\n", None)]),
    }


def brand_slots(brandcfg):
    """File name of each slot's configuration file -> slot, as the brand tool writes them."""
    slots = {}
    with tempfile.TemporaryDirectory() as folder:
        for slot in range(26):
            written = subprocess.run([brandcfg, str(slot), folder], check=True, capture_output=True,
                                     text=True).stdout.strip()
            slots[Path(written).name] = slot
    return slots


def brandcfg_cases(tree, brandcfg):
    slots = brand_slots(brandcfg)
    cases = {}
    for cfg in sorted(tree.glob("OEM/*/*.cfg")):
        cases[cfg.name] = bytes([slots[cfg.name]]) + cfg.read_bytes()
    # Variants of one brand's file.
    slot = slots["halvexa.cfg"]
    content = (tree / "OEM/halvexa/halvexa.cfg").read_bytes()
    line = content.rstrip(b"\r\n")
    cases["other-slot.cfg"] = bytes([(slot + 1) % 26]) + content
    cases["upper-hex.cfg"] = bytes([slot]) + line.upper() + b"\n"
    cases["crlf-more.cfg"] = bytes([slot]) + line + b"\r\nsecond line\r\n"
    cases["zero-inside.cfg"] = bytes([slot]) + line[:4] + b"00" + line[4:]
    cases["odd-length.cfg"] = bytes([slot]) + line[:-1]
    cases["not-hex.cfg"] = bytes([slot]) + b"zz" + line
    cases["empty.cfg"] = bytes([1])
    return cases


def catalogue_cases(tree):
    versions = (tree / "Versions.ini").read_bytes()
    cases = {}
    for brand in sorted(tree.glob("OEM/*/*.ini")):
        cases[f"{brand.stem}.ini"] = brand.read_bytes() + b"\0" + versions
    hand_made = {
        "bom-crlf": b"\xef\xbb\xbfStagel=Editor\r\nD:Stagel\r\nLogo=logo.png\r\n\0\xef\xbb\xbfStagel = 1.0 beta\r\n",
        "colours": b"BaseColor=10,20\nTextColor=300,-5,7\nButtonColor=a,20,30\nBarColor=1,2,3,4\n"
                   b"BaseColor=99999999999,0,0\nTextColor=,,\n\0",
        "logo-climbs": b"Logo=../../../outside.png\n\0",
        "logo-absolute": b"Logo=/etc/hostname\n\0",
        "logo-local-file": b"Logo=Versions.ini\n\0Cuebox=1\n",
        "logo-empty": b"Logo=\n\0",
        "logo-query": b"Logo=?x=../y#z\n\0",
        "logo-dot-dot": b"Logo=..\n\0",
        "defaults": b"D:Rigkit\nD:Stagel2\n=Stagel\nD:Vizo=1\nManuals=2\nMidi=1\n\0Gridmo==3\n=2\nRigkit=4\n",
    }
    for name, data in hand_made.items():
        cases[name + ".ini"] = data
    return cases


def texttable_cases(texttable):
    data = texttable.read_bytes()
    text = data.decode("utf-16")
    lines = text.splitlines()
    head = "\n".join(lines[:TEXT_TABLE_LINES]) + "\n"
    return {
        "head-utf16.csv": "\ufeff".encode("utf-16-le") + head.encode("utf-16-le"),
        "head-utf8.csv": head.encode("utf-8"),
        "field-counts.csv": "a~b~c\n\nd\n" .encode("utf-8") + "~".join(str(n) for n in range(20)).encode() + b"\n",
        "empty-cells.csv": b"English~\n~French only\n~~\nlast~x~y",
        "carriage-returns.csv": b"one~un\r\ntwo\rtwo~deux\r\n\r",
        "utf16-big-endian.csv": "\ufeffEnglish~Fran\u00e7ais\nYes~Oui\n".encode("utf-16-be"),
    }


def installlog_cases():
    return {
        "one-line.log": b"Path=/usr/local/bin/Halvexa",
        "other-key-first.log": b"Name=x\nPath=/opt/Halvexa\n",
        "two-paths.log": b"Path=/first\nPath=/second\n",
        "no-key.log": b"=Path\nPath\nPATH=/x\n Path=/y\n",
        "crlf.log": b"Path=/with crlf\r\n",
        "carriage-return-at-end.log": b"Path=/x\r",
        "bom.log": b"\xef\xbb\xbfPath=/bom\n",
        "utf16.log": "\ufeffPath=/utf16\n".encode("utf-16-le"),
        "value-with-equals.log": b"Path=/a=b\n",
        "invalid-utf8.log": b"Path=/\xff\xfe\xc3\n",
        "cut-off-sequence.log": b"Path=/\x88\xe9",
    }


def zipextractor_cases(tree):
    cases = {}
    for package in SAMPLE_PACKAGES:
        cases[package.replace("/", "-")] = (tree / package).read_bytes()
    cases.update(zip_cases())
    return cases


def write(out, target, cases):
    folder = out / target
    folder.mkdir(parents=True)
    for name, data in sorted(cases.items()):
        (folder / name).write_bytes(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tree", required=True, type=Path)
    parser.add_argument("--texttable", required=True, type=Path)
    parser.add_argument("--brandcfg", required=True)
    parser.add_argument("--out", type=Path, default=HERE / "corpus")
    args = parser.parse_args()

    corpora = {
        "brandcfg": brandcfg_cases(args.tree, args.brandcfg),
        "catalogue": catalogue_cases(args.tree),
        "texttable": texttable_cases(args.texttable),
        "installlog": installlog_cases(),
        "zipextractor": zipextractor_cases(args.tree),
    }
    if args.out.exists():
        shutil.rmtree(args.out)
    for target, cases in corpora.items():
        write(args.out, target, cases)


if __name__ == "__main__":
    main()
