#!/usr/bin/env python3
"""Builds the sample download server tree, serves it on a free loopback port and checks it against
what the installer asks for: every URL of every platform's package list for each sample brand, the
brand files and catalogue as the catalogue reader reads them, the archives and what they unpack to,
the image files and the sample programs.

usage: tst_sampleserver.py --tools TOOLS_FOLDER --brandcfg BRANDCFG --installer INSTALLTOOL
"""
import argparse
import ctypes
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request
import zipfile
import zlib
from pathlib import Path

ARGS = None
TREE = None          # the built Setup_install folder
BASE_URL = None      # http://127.0.0.1:<port>/Setup_install/
SERVER = None
SCRATCH = None
KEY = None           # the private key the tree is signed with; public.pem beside it
SIGNTREE = Path(__file__).resolve().parents[2] / "tools" / "signtree" / "signtree.py"

# Application keys of the brand file and catalogue, in application order.
APP_KEYS = ["Cuebox", "Stagel", "Stagel2", "Gridmo", "Skyvo", "Vizo"]
OPTION_KEYS = ["Manuals", "Profiles", "Drivers", "Midi"]
COLOUR_KEYS = ["BaseColor", "TextColor", "ButtonColor", "BarColor"]
BRANDS = ["halvexa", "oem", "lumora"]

# Per application key: Windows packages, the Linux package and icon, the macOS package and icon.
WIN_PACKAGES = {"Cuebox": ["Cuebox.zip"], "Stagel": ["Stagel.zip"], "Stagel2": ["Stagel2.zip"],
                "Gridmo": ["GRIDMO.zip"], "Skyvo": ["SkyVo.zip"], "Vizo": ["Vizo.zip", "Vizo_Data.zip"]}
ICON_APPS = {"Cuebox": ("Cuebox.zip", "Cuebox"), "Stagel": ("Stagel.zip", "Stagel"),
             "Stagel2": ("Stagel2.zip", "Stagel2"), "Gridmo": ("GRIDMO.zip", "Gridmo"),
             "Skyvo": ("SkyVo.zip", "SkyVo")}


def read_lines(data):
    text = data.decode("utf-8")
    if text.startswith("\ufeff"):
        text = text[1:]
    return text.replace("\r\n", "\n").split("\n")


def strict_int(text):
    return int(text) if text.isdigit() else None


def read_brand_file(data):
    """The brand file as the catalogue reader sees it, plus the lines it would silently ignore."""
    brand = {"logo": None, "names": {}, "productNames": [], "options": {}, "notice": True,
             "colours": {}, "defaults": set(), "defaultSeen": False, "ignored": []}
    for line in read_lines(data):
        equals = line.find("=")
        if equals > 0:
            key, value = line[:equals], line[equals + 1:]
            if key == "Logo":
                brand["logo"] = value
            elif key in APP_KEYS:
                brand["names"][key] = value
                brand["productNames"].append(value)
            elif key in OPTION_KEYS + ["CopyRight"] and strict_int(value) is not None:
                if key == "CopyRight":
                    brand["notice"] = strict_int(value) == 1
                else:
                    brand["options"][key] = strict_int(value) == 1
            elif key in COLOUR_KEYS and len(value.split(",")) == 3 \
                    and all(strict_int(part) is not None and strict_int(part) < 256
                            for part in value.split(",")):
                brand["colours"][key] = tuple(int(part) for part in value.split(","))
            else:
                brand["ignored"].append(line)
        elif line.startswith("D:"):
            brand["defaultSeen"] = True
            if line[2:] in APP_KEYS:
                brand["defaults"].add(line[2:])
            else:
                brand["ignored"].append(line)
        elif line:
            brand["ignored"].append(line)
    if not brand["defaultSeen"]:
        brand["defaults"] = set(APP_KEYS)
    return brand


def read_catalogue(data):
    versions = {}
    for line in read_lines(data):
        line = line.replace(" ", "")
        equals = line.find("=")
        if equals > 0 and line[:equals] in APP_KEYS:
            versions[line[:equals]] = line[equals + 1:]
    return versions


def fetch_url(url):
    """The HTTP status and body of a GET request; an error status is an answer, not an exception."""
    try:
        with urllib.request.urlopen(url, timeout=30) as reply:
            return reply.status, reply.read()
    except urllib.error.HTTPError as error:
        return error.code, b""


def fetch(path):
    return fetch_url(BASE_URL + path)


def brand_file(brand):
    return read_brand_file(fetch(f"OEM/{brand}/{brand}.ini")[1])


def catalogue_urls(brand, info):
    return [f"OEM/{brand}/{brand}.ini", "Versions.ini", f"OEM/{brand}/{info['logo']}"]


def common_urls(brand):
    """Applications, manuals and profiles chosen. Manuals stay chosen when a brand does not offer
    them: the choice keeps its built-in default."""
    return ["Common.zip", "Firmwares.zip", "Firmwares.ini", f"OEM/{brand}/{brand}.cfg",
            "Manuals.zip", "Profiles.zip"]


def windows_urls(offered):
    urls = ["Win/Qt.zip", "Win/Misc.zip"]
    for key in APP_KEYS:
        if key in offered:
            urls += ["Win/" + package for package in WIN_PACKAGES[key]]
    return urls + ["Win/Rigkit.zip", "Win/Setup.zip", "Win/Drivers.zip", "Win/loopMIDISetup.zip"]


def linux_urls(brand, offered):
    urls = ["Lin/Qt.zip"]
    for key, (package, icon) in ICON_APPS.items():
        if key in offered:
            urls += ["Lin/" + package, f"OEM/{brand}/{icon}.ico"]
    if "Vizo" in offered:
        urls += ["Lin/Vizo.zip", "Lin/Vizo_Data.zip"]
    return urls + ["Lin/Setup.zip", "Lin/Drivers.zip"]


def mac_urls(brand, offered):
    urls = ["Mac/ffmpeg.zip", "Mac/fmod.zip", "Mac/Tools.zip", "Mac/Misc.zip"]
    for key, (package, icon) in ICON_APPS.items():
        if key in offered:
            urls += ["Mac/" + package, f"OEM/{brand}/{icon}.icns"]
    if "Vizo" in offered:
        urls.append("Mac/Vizo.zip")
    return urls + ["Mac/Rigkit.zip", "Mac/Setup.zip", "Mac/Drivers.zip"]


def png_size(data):
    """Width and height of a PNG after checking its chunks, CRCs and pixel data."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    offset, chunks, pixels = 8, [], b""
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        (crc,) = struct.unpack(">I", data[offset + 8 + length:offset + 12 + length])
        if len(body) != length or zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise ValueError(f"broken {kind!r} chunk")
        chunks.append(kind)
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            pixels += body
        offset += 12 + length
    if chunks[0] != b"IHDR" or chunks[-1] != b"IEND" or depth != 8:
        raise ValueError(f"unexpected chunk order or depth: {chunks}")
    channels = {2: 3, 6: 4}[colour_type]
    if len(zlib.decompress(pixels)) != height * (1 + width * channels):
        raise ValueError("pixel data does not fill the image")
    return width, height


ICNS_PNG_TYPES = {b"icp4": 16, b"icp5": 32, b"icp6": 64, b"ic07": 128, b"ic08": 256,
                  b"ic09": 512, b"ic10": 1024, b"ic11": 32, b"ic12": 64, b"ic13": 256, b"ic14": 512}


def ico_sizes(data):
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    if reserved != 0 or kind != 1 or count == 0:
        raise ValueError("not an icon file")
    sizes = []
    for index in range(count):
        width, height, _, _, _, _, size, offset = struct.unpack(
            "<BBBBHHII", data[6 + 16 * index:22 + 16 * index])
        expected = (width or 256, height or 256)
        if png_size(data[offset:offset + size]) != expected or offset + size > len(data):
            raise ValueError(f"image {index} does not match its directory entry")
        sizes.append(expected[0])
    return sizes


def icns_sizes(data):
    magic, total = struct.unpack(">4sI", data[:8])
    if magic != b"icns" or total != len(data):
        raise ValueError("not an icns file, or its length is wrong")
    offset, sizes = 8, []
    while offset < total:
        kind, length = struct.unpack(">4sI", data[offset:offset + 8])
        if kind not in ICNS_PNG_TYPES or length < 8 or offset + length > total:
            raise ValueError(f"unexpected element {kind!r}")
        edge = ICNS_PNG_TYPES[kind]
        if png_size(data[offset + 8:offset + length]) != (edge, edge):
            raise ValueError(f"element {kind!r} is not {edge} pixels")
        sizes.append(edge)
        offset += length
    return sizes


def entries(package):
    with zipfile.ZipFile(TREE / package) as archive:
        return {info.filename: info for info in archive.infolist()}


def is_executable(info):
    return info.create_system == 3 and (info.external_attr >> 16) & 0o111 == 0o111


class CatalogueFiles(unittest.TestCase):
    def test_catalogue_lists_every_application_with_a_version(self):
        status, data = fetch("Versions.ini")
        self.assertEqual(status, 200)
        versions = read_catalogue(data)
        self.assertEqual(sorted(versions), sorted(APP_KEYS))
        for key, version in versions.items():
            self.assertRegex(version, r"^\d+(\.\d+)+$", key)

    def test_brand_files_are_read_whole(self):
        for brand in BRANDS:
            with self.subTest(brand=brand):
                info = brand_file(brand)
                self.assertEqual(info["ignored"], [], "lines the catalogue reader would skip")
                self.assertTrue(info["logo"])
                self.assertEqual(sorted(info["colours"]), sorted(COLOUR_KEYS))
                self.assertEqual(sorted(info["options"]), sorted(OPTION_KEYS))
                names = [info["names"][key] for key in APP_KEYS if key in info["names"]]
                self.assertEqual(len(set(names)), len(names), "display names must differ")
                self.assertTrue(all(names))

    def test_sample_brands_show_what_a_brand_can_set(self):
        maker, generic, partner = (brand_file(brand) for brand in BRANDS)
        self.assertEqual(sorted(maker["names"]), sorted(APP_KEYS))
        self.assertTrue(all(maker["options"].values()) and maker["notice"])
        self.assertEqual(maker["defaults"], set(APP_KEYS))

        self.assertEqual(sorted(generic["names"]), sorted(APP_KEYS))
        self.assertNotEqual(generic["colours"], maker["colours"])
        self.assertFalse(set(generic["productNames"]) & set(maker["productNames"]))

        self.assertLess(len(partner["names"]), len(APP_KEYS))
        self.assertFalse(partner["options"]["Manuals"])
        self.assertFalse(partner["notice"])
        self.assertTrue(partner["defaultSeen"])
        self.assertTrue(partner["defaults"] < set(partner["names"]))


class PackageLists(unittest.TestCase):
    def test_every_requested_url_is_served(self):
        for brand in BRANDS:
            info = brand_file(brand)
            offered = set(info["names"])
            lists = {"catalogue": catalogue_urls(brand, info),
                     "Windows": common_urls(brand) + windows_urls(offered),
                     "Linux": common_urls(brand) + linux_urls(brand, offered),
                     "macOS": common_urls(brand) + mac_urls(brand, offered)}
            for platform, urls in lists.items():
                for url in urls:
                    with self.subTest(brand=brand, platform=platform, url=url):
                        status, data = fetch(url)
                        self.assertEqual(status, 200)
                        self.assertTrue(data)

    def test_tree_is_signed_and_lists_every_requested_url(self):
        result = subprocess.run([sys.executable, str(SIGNTREE), "verify", "--public",
                                 str(KEY.with_name("public.pem")), str(TREE)], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        listed = {line.split(" ", 3)[3] for line in (TREE / "Manifest.txt").read_text().splitlines()[1:]
                  if len(line.split(" ", 3)) == 4}
        for brand in BRANDS:
            info = brand_file(brand)
            offered = set(info["names"])
            urls = (catalogue_urls(brand, info) + common_urls(brand) + windows_urls(offered)
                    + linux_urls(brand, offered) + mac_urls(brand, offered))
            for url in urls:
                with self.subTest(brand=brand, url=url):
                    self.assertIn(url, listed)

    def test_server_publishes_files_only(self):
        beside = TREE.parent / "beside.txt"
        beside.write_text("not published\n")
        self.addCleanup(beside.unlink)
        root = BASE_URL[:-len("Setup_install/")]
        cases = {"folder": BASE_URL + "OEM/halvexa/",
                 "missing file": BASE_URL + "OEM/halvexa/missing.ini",
                 "file beside the tree": root + "beside.txt",
                 "climbing out of the tree": BASE_URL + "../beside.txt",
                 "escaped climb": BASE_URL + "%2e%2e/beside.txt"}
        for name, url in cases.items():
            with self.subTest(name):
                self.assertEqual(fetch_url(url)[0], 404)


class Archives(unittest.TestCase):
    def test_every_archive_passes_unzip_test(self):
        for package in sorted(TREE.rglob("*.zip")):
            with self.subTest(package=str(package.relative_to(TREE))):
                result = subprocess.run(["unzip", "-t", "-q", str(package)],
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                for name in entries(package.relative_to(TREE)):
                    self.assertFalse(name.startswith("/") or ".." in name.split("/"), name)

    def test_packages_unpack_to_the_names_the_installers_use(self):
        table = {
            "Manuals.zip": ["Manuals/"],
            "Common.zip": ["System/"],
            "Lin/Qt.zip": ["Qt/5.14.2/gcc_64/lib/"],
            "Lin/Drivers.zip": ["libftd2xx.so.1.3.6", "libusb-0.1.so.4.4.4"],
            "Lin/Vizo_Data.zip": ["Vizo_Data/"],
            "Win/Qt.zip": ["Qt/"],
            "Win/Cuebox.zip": ["Cuebox.exe"], "Win/Stagel.zip": ["Stagel.exe"],
            "Win/Stagel2.zip": ["Stagel2.exe"], "Win/GRIDMO.zip": ["GRIDMO.exe"],
            "Win/SkyVo.zip": ["Sky-Vo 2.exe"], "Win/Vizo.zip": ["Vizo.exe"],
            "Win/Vizo_Data.zip": ["Vizo_Data/"], "Win/Rigkit.zip": ["Rigkit.exe"],
            "Win/Setup.zip": ["Setup.exe"], "Win/Drivers.zip": ["Drivers/usb dmx drivers.exe"],
            "Win/loopMIDISetup.zip": ["loopMIDISetup.exe"],
            "Mac/fmod.zip": ["fmod/libfmod.dylib"],
            "Mac/Tools.zip": ["Tools/"],
            "Mac/ffmpeg.zip": ["ffmpeg/Cellar/openssl/engines/"] + [
                "ffmpeg/Cellar/" + name for name in (
                    "faac/libfaac.0.0.0.dylib", "ffmpeg/libavcodec.55.39.101.dylib",
                    "ffmpeg/libavdevice.55.5.100.dylib", "ffmpeg/libavfilter.3.90.100.dylib",
                    "ffmpeg/libavformat.55.19.104.dylib", "ffmpeg/libavresample.1.1.0.dylib",
                    "ffmpeg/libavutil.52.48.101.dylib", "ffmpeg/libpostproc.52.3.100.dylib",
                    "ffmpeg/libswresample.0.17.104.dylib", "ffmpeg/libswscale.2.5.101.dylib",
                    "lame/libmp3lame.0.dylib", "openssl/libcrypto.1.0.0.dylib",
                    "openssl/libssl.1.0.0.dylib", "x264/libx264.125.dylib",
                    "xvid/libxvidcore.4.dylib")],
            "Mac/Drivers.zip": ["libftd2xx.1.2.2.dylib", "libusb-0.1.4.dylib", "libusb-1.0.0.dylib"],
        }
        for package, names in table.items():
            listed = entries(package)
            for name in names:
                with self.subTest(package=package, entry=name):
                    if name.endswith("/"):
                        self.assertTrue(any(path.startswith(name) and not path.endswith("/")
                                            for path in listed), "no file below it")
                    else:
                        self.assertIn(name, listed)
        self.assertTrue(all(path.startswith("Manuals/") for path in entries("Manuals.zip")))

    def test_programs_are_executable_where_the_scripts_expect_them(self):
        programs = {"Lin/Cuebox.zip": "Cuebox", "Lin/Stagel.zip": "Stagel",
                    "Lin/Stagel2.zip": "Stagel2", "Lin/GRIDMO.zip": "GRIDMO",
                    "Lin/SkyVo.zip": "SkyVo", "Lin/Vizo.zip": "Vizo", "Lin/Setup.zip": "Setup"}
        for bundle, executable in (("Cuebox", "Cuebox"), ("Stagel", "Stagel"),
                                   ("Stagel2", "Stagel2"), ("GRIDMO", "GRIDMO"),
                                   ("SkyVo", "SkyVo"), ("Vizo", "Vizo"), ("Rigkit", "Rigkit"),
                                   ("Setup", "Setup")):
            programs[f"Mac/{bundle}.zip"] = f"{bundle}.app/Contents/MacOS/{executable}"
        for package, path in programs.items():
            with self.subTest(package=package):
                listed = entries(package)
                self.assertIn(path, listed)
                self.assertTrue(is_executable(listed[path]))
                if package.startswith("Mac/"):
                    # The installer copies the icon and property list into these folders.
                    bundle = path.split("/")[0]
                    self.assertIn(f"{bundle}/Contents/Resources/", listed)

    def test_bundles_the_installer_does_not_complete_carry_a_property_list(self):
        for bundle in ("Vizo", "Rigkit", "Setup"):
            with self.subTest(bundle=bundle):
                self.assertIn(f"{bundle}.app/Contents/Info.plist", entries(f"Mac/{bundle}.zip"))

    def test_linux_setup_package_holds_this_installer(self):
        with zipfile.ZipFile(TREE / "Lin/Setup.zip") as archive:
            self.assertEqual(archive.read("Setup"), Path(ARGS.installer).read_bytes())


class Images(unittest.TestCase):
    def test_logos_and_icons_are_valid_images(self):
        for brand in BRANDS:
            info = brand_file(brand)
            with self.subTest(brand=brand, file=info["logo"]):
                width, height = png_size(fetch(f"OEM/{brand}/{info['logo']}")[1])
                self.assertTrue(width > 0 and height > 0)
            for key, (_, icon) in ICON_APPS.items():
                if key not in info["names"]:
                    continue
                with self.subTest(brand=brand, file=icon + ".ico"):
                    self.assertIn(32, ico_sizes(fetch(f"OEM/{brand}/{icon}.ico")[1]))
                with self.subTest(brand=brand, file=icon + ".icns"):
                    self.assertIn(128, icns_sizes(fetch(f"OEM/{brand}/{icon}.icns")[1]))

    def test_image_checks_reject_broken_files(self):
        logo = fetch("OEM/halvexa/halvexa_logo.png")[1]
        icon = fetch("OEM/halvexa/Cuebox.ico")[1]
        icns = fetch("OEM/halvexa/Cuebox.icns")[1]
        broken = {
            "png with a flipped pixel byte": (png_size, logo[:60] + bytes([logo[60] ^ 1]) + logo[61:]),
            "png cut short": (png_size, logo[:len(logo) // 2]),
            "ico whose entry claims another size": (ico_sizes, icon[:6] + b"\x11" + icon[7:]),
            "icns with a wrong total length": (icns_sizes, icns[:7] + bytes([icns[7] ^ 4]) + icns[8:]),
        }
        for name, (check, data) in broken.items():
            with self.subTest(name):
                with self.assertRaises((ValueError, struct.error, zlib.error, KeyError)):
                    check(data)


class SamplePrograms(unittest.TestCase):
    def test_linux_applications_start_through_the_private_run_time(self):
        versions = read_catalogue(fetch("Versions.ini")[1])
        table = {"Cuebox.zip": ("Cuebox", "Cuebox"), "Stagel.zip": ("Stagel", "Stagel"),
                 "Stagel2.zip": ("Stagel2", "Stagel2"), "GRIDMO.zip": ("GRIDMO", "Gridmo"),
                 "SkyVo.zip": ("SkyVo", "Skyvo"), "Vizo.zip": ("Vizo", "Vizo")}
        with tempfile.TemporaryDirectory() as folder:
            for package in ["Qt.zip"] + list(table):
                subprocess.run(["unzip", "-q", "-o", str(TREE / "Lin" / package), "-d", folder],
                               check=True)
            (Path(folder) / "halvexa.cfg").write_bytes(fetch("OEM/halvexa/halvexa.cfg")[1])
            environment = dict(os.environ, LD_LIBRARY_PATH=f"{folder}/Qt/5.14.2/gcc_64/lib")
            for package, (executable, key) in table.items():
                with self.subTest(package=package):
                    result = subprocess.run([f"{folder}/{executable}"], env=environment,
                                            capture_output=True, text=True, timeout=30)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    first = result.stdout.splitlines()[0]
                    self.assertTrue(first.endswith(" " + versions[key]), first)
                    self.assertIn("brand file: halvexa.cfg", result.stdout)

    def test_linux_driver_libraries_load(self):
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run(["unzip", "-q", str(TREE / "Lin/Drivers.zip"), "-d", folder], check=True)
            for name in ("libftd2xx.so.1.3.6", "libusb-0.1.so.4.4.4"):
                with self.subTest(library=name):
                    ctypes.CDLL(str(Path(folder) / name))


class TreeBuilder(unittest.TestCase):
    def test_failed_build_keeps_the_published_tree(self):
        before = sorted(path.relative_to(TREE) for path in TREE.rglob("*"))
        result = subprocess.run(
            [sys.executable, str(Path(ARGS.tools) / "buildtree.py"), "--out", str(TREE.parent),
             "--brandcfg", str(Path(SCRATCH) / "no-such-tool"), "--installer", ARGS.installer,
             "--key", str(KEY)],
            capture_output=True, text=True)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("no-such-tool", result.stderr)
        self.assertEqual(sorted(path.relative_to(TREE) for path in TREE.rglob("*")), before)
        self.assertEqual(sorted(path.name for path in TREE.parent.iterdir()), ["Setup_install"])


def start_server(root, scratch):
    port_file, pid_file = scratch / "server.port", scratch / "server.pid"
    server = subprocess.Popen([sys.executable, str(Path(ARGS.tools) / "serve.py"), "--root", str(root),
                               "--port-file", str(port_file), "--pid-file", str(pid_file),
                               "--log", str(scratch / "server.log")])
    deadline = time.monotonic() + 30
    while not port_file.exists():
        if server.poll() is not None or time.monotonic() > deadline:
            server.kill()
            sys.exit("the sample server did not start")
        time.sleep(0.05)
    return server, int(port_file.read_text()), pid_file


def main():
    global ARGS, TREE, BASE_URL, SERVER, SCRATCH, KEY
    parser = argparse.ArgumentParser()
    parser.add_argument("--tools", required=True)
    parser.add_argument("--brandcfg", required=True)
    parser.add_argument("--installer", required=True)
    ARGS, rest = parser.parse_known_args()

    with tempfile.TemporaryDirectory() as scratch:
        SCRATCH = scratch
        root = Path(scratch) / "server"
        KEY = Path(scratch) / "keys" / "private.pem"
        subprocess.run([sys.executable, str(SIGNTREE), "keygen", "--private", str(KEY),
                        "--public", str(KEY.with_name("public.pem"))], check=True)
        subprocess.run([sys.executable, str(Path(ARGS.tools) / "buildtree.py"), "--out", str(root),
                        "--brandcfg", ARGS.brandcfg, "--installer", ARGS.installer, "--key", str(KEY)],
                       check=True, stdout=subprocess.DEVNULL)
        TREE = root / "Setup_install"
        SERVER, port, pid_file = start_server(root, Path(scratch))
        BASE_URL = f"http://127.0.0.1:{port}/Setup_install/"
        try:
            program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
        finally:
            SERVER.send_signal(signal.SIGTERM)
            stopped = SERVER.wait(timeout=30)
        clean = stopped == 0 and not pid_file.exists()
        if not clean:
            print(f"the sample server did not stop cleanly (status {stopped})", file=sys.stderr)
        sys.exit(0 if program.result.wasSuccessful() and clean else 1)


if __name__ == "__main__":
    main()
