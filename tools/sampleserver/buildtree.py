#!/usr/bin/env python3
"""Builds the sample download server tree "Setup_install/" from the readable sources beside this file.

usage: buildtree.py --out FOLDER --brandcfg BRANDCFG --installer INSTALLTOOL --key KEY [--cc CC] [--older]

FOLDER receives Setup_install/ (replaced whole, so a failed run leaves the previous tree in place).
BRANDCFG is the project's brand tool, which writes each brand's .cfg file; INSTALLTOOL is the
installer built by this project, shipped as "Lin/Setup.zip". The Linux sample applications,
their run-time and the driver libraries are compiled with CC; macOS and Windows programs cannot
be built here and are small stand-in files under the names the installers expect. The finished
tree is signed with the private key KEY (tools/signtree).
With --older the tree is the release before: Cuebox at an earlier version, every other file the
same, so that an update from it to the current tree changes one application's package.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile
from pathlib import Path

sys.dont_write_bytecode = True  # the sources sit in the repository; keep it free of caches
import images  # noqa: E402 (after the switch above)

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "signtree"))
import signtree  # noqa: E402 (found through the path above)

HERE = Path(__file__).resolve().parent
CONTENT = HERE / "content"
PROGRAMS = HERE / "programs"
# Fixed entry dates make the archives the same on every build.
ENTRY_DATE = (2020, 1, 1, 0, 0, 0)
QT_LIB = "Qt/5.14.2/gcc_64/lib"
RUNTIME_SONAME = "libsampleruntime.so.5"
RIGKIT_VERSION = "1.0"
# What the release before differs in.
OLDER_VERSIONS = {"Cuebox": "2.4.0"}


class App:
    """One application: its catalogue key and the names each platform's lists and scripts use."""

    def __init__(self, title, key, package, linux, windows, bundle, icon, mark):
        self.title = title          # who the sample program says it is
        self.key = key              # key in "Versions.ini" and the brand file; None for Rigkit
        self.package = package      # package name in Win/, Lin/ and Mac/
        self.linux = linux          # executable unpacked on Linux; None when not installed there
        self.windows = windows      # executable unpacked on Windows
        self.bundle = bundle        # bundle unpacked on macOS
        self.icon = icon            # icon file stem below OEM/<brand>/; None when none is fetched
        self.mark = mark            # letters drawn on the icon


APPS = [
    App("Cuebox", "Cuebox", "Cuebox.zip", "Cuebox", "Cuebox.exe", "Cuebox.app", "Cuebox", "CB"),
    App("Stagel", "Stagel", "Stagel.zip", "Stagel", "Stagel.exe", "Stagel.app", "Stagel", "ST"),
    App("Stagel2", "Stagel2", "Stagel2.zip", "Stagel2", "Stagel2.exe", "Stagel2.app", "Stagel2", "S2"),
    App("Gridmo", "Gridmo", "GRIDMO.zip", "GRIDMO", "GRIDMO.exe", "GRIDMO.app", "Gridmo", "GM"),
    App("SkyVo", "Skyvo", "SkyVo.zip", "SkyVo", "Sky-Vo 2.exe", "SkyVo.app", "SkyVo", "SV"),
    App("Vizo", "Vizo", "Vizo.zip", "Vizo", "Vizo.exe", "Vizo.app", None, "VZ"),
    App("Rig Kit", None, "Rigkit.zip", None, "Rigkit.exe", "Rigkit.app", None, "RK"),
]

# The macOS shared libraries as the post-install script copies them from
# {temp}/ffmpeg/Cellar/<library>/ (no version folder in the package).
MAC_LIBRARIES = {
    "faac": ["libfaac.0.0.0.dylib"],
    "ffmpeg": ["libavcodec.55.39.101.dylib", "libavdevice.55.5.100.dylib",
               "libavfilter.3.90.100.dylib", "libavformat.55.19.104.dylib",
               "libavresample.1.1.0.dylib", "libavutil.52.48.101.dylib",
               "libpostproc.52.3.100.dylib", "libswresample.0.17.104.dylib",
               "libswscale.2.5.101.dylib"],
    "lame": ["libmp3lame.0.dylib"],
    "openssl": ["libcrypto.1.0.0.dylib", "libssl.1.0.0.dylib"],
    "x264": ["libx264.125.dylib"],
    "xvid": ["libxvidcore.4.dylib"],
}
MAC_DRIVERS = ["libftd2xx.1.2.2.dylib", "libusb-0.1.4.dylib", "libusb-1.0.0.dylib"]
# Linux driver libraries: file name the driver script copies, and its shared-object name.
LINUX_DRIVERS = {"libftd2xx.so.1.3.6": "libftd2xx.so.1", "libusb-0.1.so.4.4.4": "libusb-0.1.so.4"}


class Archive:
    """A zip package: entries by path, written with Unix permissions so that unzip restores them."""

    def __init__(self):
        self.files = {}

    def add(self, path, data, executable=False):
        if isinstance(data, str):
            data = data.encode("utf-8")
        self.files[path] = (data, 0o755 if executable else 0o644)

    def add_tree(self, folder):
        """Adds every file below folder under its path relative to folder."""
        for source in sorted(folder.rglob("*")):
            if source.is_file():
                self.add(source.relative_to(folder).as_posix(), source.read_bytes(),
                         os.access(source, os.X_OK))

    def add_folder(self, path):
        self.files.setdefault(path.rstrip("/") + "/", None)

    def write(self, target):
        folders = {path for path, entry in self.files.items() if entry is None}
        for path in self.files:
            parts = path.rstrip("/").split("/")[:-1]
            folders.update("/".join(parts[:i]) + "/" for i in range(1, len(parts) + 1))
        with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
            for folder in sorted(folders):
                info = zipfile.ZipInfo(folder, ENTRY_DATE)
                info.create_system = 3
                info.external_attr = (0o40755 << 16) | 0x10
                archive.writestr(info, b"")
            for path, entry in sorted(self.files.items()):
                if entry is None:
                    continue
                data, mode = entry
                info = zipfile.ZipInfo(path, ENTRY_DATE)
                info.create_system = 3
                info.external_attr = (0o100000 | mode) << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                archive.writestr(info, data)


def read_pairs(path):
    """key=value lines of one of the sample's own ini files."""
    pairs = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        if "=" in line:
            key, value = line.split("=", 1)
            pairs[key] = value
    return pairs


def colour(text):
    return tuple(int(part) for part in text.split(","))


def stand_in(what):
    return (f"Stand-in for {what} on the sample download server.\n"
            "Programs for this system are not built here; the file only takes its place.\n")


def mac_program(title, version):
    """A macOS application's executable: a shell script, which a bundle may run as well."""
    return ("#!/bin/sh\n"
            f"# Sample application {title}: prints who it is and the brand file beside it.\n"
            f"echo \"{title} {version}\"\n"
            "for file in \"$(dirname \"$0\")\"/*.cfg; do\n"
            "    [ -e \"$file\" ] && echo \"brand file: ${file##*/}\"\n"
            "done\n"
            "exit 0\n")


def info_plist(name, executable, identifier):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<plist version="1.0">\n<dict>\n'
            f"    <key>CFBundleName</key>\n    <string>{name}</string>\n"
            "    <key>CFBundlePackageType</key>\n    <string>APPL</string>\n"
            f"    <key>CFBundleExecutable</key>\n    <string>{executable}</string>\n"
            f"    <key>CFBundleIdentifier</key>\n    <string>{identifier}</string>\n"
            "</dict>\n</plist>\n")


class TreeBuilder:
    def __init__(self, root, work, brandcfg, installer, cc, older=False):
        self.root = root
        self.work = work
        self.brandcfg = brandcfg
        self.installer = installer
        self.cc = cc
        self.versions = read_pairs(CONTENT / "Versions.ini")
        if older:
            self.versions.update(OLDER_VERSIONS)

    def version(self, app):
        return self.versions[app.key] if app.key else RIGKIT_VERSION

    def compile(self, output, sources, *options):
        # Libraries must follow the sources on the command line, so the options come last.
        command = [self.cc, "-O2", "-Wall", "-Wextra", "-I", str(PROGRAMS),
                   *[str(PROGRAMS / source) for source in sources], *options, "-o", str(output)]
        subprocess.run(command, check=True)
        return output.read_bytes()

    def build(self):
        (self.root / "Versions.ini").write_text(
            "\n".join(f"{key}={value}" for key, value in self.versions.items()) + "\n", encoding="utf-8")
        shutil.copyfile(CONTENT / "Firmwares.ini", self.root / "Firmwares.ini")
        for name in ("Common", "Firmwares", "Manuals", "Profiles"):
            archive = Archive()
            archive.add_tree(CONTENT / name)
            archive.write(self.root / f"{name}.zip")
        for brand_file in sorted((CONTENT / "brands").glob("*.ini")):
            self.build_brand(brand_file)
        self.build_linux(self.root / "Lin")
        self.build_windows(self.root / "Win")
        self.build_mac(self.root / "Mac")

    def build_brand(self, brand_file):
        brand = brand_file.stem
        folder = self.root / "OEM" / brand
        folder.mkdir(parents=True)
        shutil.copyfile(brand_file, folder / brand_file.name)
        subprocess.run([str(self.brandcfg), brand, str(folder)], check=True, stdout=subprocess.DEVNULL)

        settings = read_pairs(brand_file)
        base, text, button = (colour(settings[key]) for key in ("BaseColor", "TextColor", "ButtonColor"))
        (folder / settings["Logo"]).write_bytes(images.draw_logo(brand, base, text, button))
        bright = sum(button) > 3 * 150
        foreground = (0, 0, 0) if bright else (255, 255, 255)
        for app in APPS:
            if app.icon and app.key in settings:
                ico, icns = images.icon_files(app.mark, button, foreground)
                (folder / f"{app.icon}.ico").write_bytes(ico)
                (folder / f"{app.icon}.icns").write_bytes(icns)

    def build_linux(self, folder):
        folder.mkdir()
        runtime = self.compile(self.work / RUNTIME_SONAME, ["runtime.c"], "-shared", "-fPIC",
                               f"-Wl,-soname,{RUNTIME_SONAME}",
                               "-DSAMPLE_RUNTIME_VERSION=\"5.14.2 (sample)\"")
        qt = Archive()
        qt.add(f"{QT_LIB}/{RUNTIME_SONAME}", runtime)
        qt.write(folder / "Qt.zip")

        for app in APPS:
            if not app.linux:
                continue
            program = self.compile(self.work / app.linux, ["sample_app.c"],
                                   f"-DAPP_NAME=\"{app.title}\"",
                                   f"-DAPP_VERSION=\"{self.version(app)}\"",
                                   f"-L{self.work}", f"-l:{RUNTIME_SONAME}")
            archive = Archive()
            archive.add(app.linux, program, executable=True)
            archive.write(folder / app.package)
        self.write_tree_package(folder / "Vizo_Data.zip", "Vizo_Data")

        setup = Archive()
        setup.add("Setup", self.installer.read_bytes(), executable=True)
        setup.write(folder / "Setup.zip")

        drivers = Archive()
        for name, soname in LINUX_DRIVERS.items():
            drivers.add(name, self.compile(self.work / name, ["driver.c"], "-shared", "-fPIC",
                                           f"-Wl,-soname,{soname}", f"-DDRIVER_NAME=\"{name}\""))
        drivers.write(folder / "Drivers.zip")

    def build_windows(self, folder):
        folder.mkdir()
        self.write_tree_package(folder / "Qt.zip", "WinQt")
        self.write_tree_package(folder / "Misc.zip", "WinMisc")
        for app in APPS:
            archive = Archive()
            archive.add(app.windows, stand_in(f"{app.title} {self.version(app)} for Windows"))
            archive.write(folder / app.package)
        self.write_tree_package(folder / "Vizo_Data.zip", "Vizo_Data")
        for package, path, what in (("Setup.zip", "Setup.exe", "the installer for Windows"),
                                    ("Drivers.zip", "Drivers/usb dmx drivers.exe",
                                     "the USB-DMX driver installer"),
                                    ("loopMIDISetup.zip", "loopMIDISetup.exe",
                                     "the virtual MIDI driver installer")):
            archive = Archive()
            archive.add(path, stand_in(what))
            archive.write(folder / package)

    def build_mac(self, folder):
        folder.mkdir()
        ffmpeg = Archive()
        for library, files in MAC_LIBRARIES.items():
            for name in files:
                ffmpeg.add(f"ffmpeg/Cellar/{library}/{name}", stand_in(f"the macOS library {name}"))
        ffmpeg.add("ffmpeg/Cellar/openssl/engines/libsample_engine.dylib",
                   stand_in("an OpenSSL engine for macOS"))
        ffmpeg.write(folder / "ffmpeg.zip")

        fmod = Archive()
        fmod.add("fmod/libfmod.dylib", stand_in("the macOS audio library libfmod.dylib"))
        fmod.write(folder / "fmod.zip")
        self.write_tree_package(folder / "Tools.zip", "Tools")
        self.write_tree_package(folder / "Misc.zip", "MacMisc")

        for app in APPS:
            executable = app.bundle[:-len(".app")]
            self.write_bundle(folder / app.package, app.bundle, executable,
                              mac_program(app.title, self.version(app)),
                              plist=app.icon is None, name=app.title)
        self.write_bundle(folder / "Setup.zip", "Setup.app", "Setup",
                          stand_in("the installer for macOS"), plist=True, name="Setup")

        drivers = Archive()
        for name in MAC_DRIVERS:
            drivers.add(name, stand_in(f"the macOS driver library {name}"))
        drivers.write(folder / "Drivers.zip")

    @staticmethod
    def write_bundle(target, bundle, executable, program, plist, name):
        """An application bundle; the installer writes Info.plist itself for bundles with an icon."""
        archive = Archive()
        archive.add(f"{bundle}/Contents/MacOS/{executable}", program, executable=True)
        archive.add_folder(f"{bundle}/Contents/Resources")
        if plist:
            identifier = "com.sample." + name.replace(" ", "").lower()
            archive.add(f"{bundle}/Contents/Info.plist", info_plist(name, executable, identifier))
        archive.write(target)

    @staticmethod
    def write_tree_package(target, content):
        archive = Archive()
        archive.add_tree(CONTENT / content)
        archive.write(target)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--brandcfg", required=True, type=Path)
    parser.add_argument("--installer", required=True, type=Path)
    parser.add_argument("--key", required=True, type=Path)
    parser.add_argument("--cc", default=os.environ.get("CC", "cc"))
    parser.add_argument("--older", action="store_true")
    args = parser.parse_args()

    args.out.mkdir(parents=True, exist_ok=True)
    final = args.out / "Setup_install"
    with tempfile.TemporaryDirectory(dir=args.out, prefix=".tree-") as scratch:
        scratch = Path(scratch)
        root = scratch / "Setup_install"
        work = scratch / "objects"
        root.mkdir()
        work.mkdir()
        try:
            TreeBuilder(root, work, args.brandcfg, args.installer, args.cc, args.older).build()
            # Valid for as long as a build tree is kept; a real server signs again within weeks. The
            # release before carries a serial a year lower, as a server's earlier listing would.
            serial = int(time.time()) - (365 * 86400 if args.older else 0)
            signtree.sign(args.key, root, serial=serial, valid_days=5 * 365)
        except (OSError, subprocess.CalledProcessError, KeyError, ValueError) as error:
            sys.exit(f"buildtree: {error}")
        if final.exists():
            shutil.rmtree(final)
        root.rename(final)
    print(final)


if __name__ == "__main__":
    main()
