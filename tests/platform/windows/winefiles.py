"""Reads what a Windows program left in a Wine prefix, from outside Wine: the registry files
(system.reg, user.reg) and shell link (.lnk) files."""
import re
import struct
import zlib
from pathlib import Path

_KEY = re.compile(r'^\[(.*)\] \d+')
_VALUE = re.compile(r'^(@|"(?:[^"\\]|\\.)*")=(.*)$')


def _unescape(text):
    """Wine's escapes in names and string data: \\\\, \\", \\n, \\t, \\r, \\0 and \\x followed by hex digits."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\" or i + 1 == len(text):
            out.append(c)
            i += 1
            continue
        n = text[i + 1]
        if n == "x":
            digits = re.match(r"[0-9a-fA-F]{1,4}", text[i + 2:]).group(0)
            out.append(chr(int(digits, 16)))
            i += 2 + len(digits)
            continue
        out.append({"n": "\n", "t": "\t", "r": "\r", "0": "\0"}.get(n, n))
        i += 2
    return "".join(out)


def read_registry(path):
    """The keys of a Wine registry file: {lower-case key path: {lower-case value name: data}}, with
    "" for a key's default value. String values come as text, others as their raw notation."""
    keys = {}
    values = None
    pending = ""
    for line in Path(path).read_text(encoding="utf-8", errors="replace").splitlines():
        if pending:
            line = pending + line.lstrip()
            pending = ""
        if line.endswith("\\") and values is not None and not line.startswith("["):
            pending = line[:-1]
            continue
        match = _KEY.match(line)
        if match:
            values = keys.setdefault(_unescape(match.group(1)).lower(), {})
            continue
        match = _VALUE.match(line)
        if not match or values is None:
            continue
        name = "" if match.group(1) == "@" else _unescape(match.group(1)[1:-1])
        data = match.group(2)
        if data.startswith('"') and data.endswith('"'):
            data = _unescape(data[1:-1])
        values[name.lower()] = data
    return keys


def read_link(path):
    """The target path and the icon location (path, index) of a shell link file."""
    data = Path(path).read_bytes()
    header_size, = struct.unpack_from("<I", data, 0)
    flags, = struct.unpack_from("<I", data, 0x14)
    icon_index, = struct.unpack_from("<i", data, 0x38)
    at = header_size
    if flags & 0x1:  # an item id list
        size, = struct.unpack_from("<H", data, at)
        at += 2 + size
    target = None
    if flags & 0x2:  # link info: where the target lies
        info = at
        size, header, = struct.unpack_from("<II", data, info)
        base_offset, = struct.unpack_from("<I", data, info + 0x10)
        suffix_offset, = struct.unpack_from("<I", data, info + 0x18)
        if header >= 0x24:
            base_offset, = struct.unpack_from("<I", data, info + 0x1C)
            suffix_offset, = struct.unpack_from("<I", data, info + 0x20)
            target = _wide_string(data, info + base_offset) + _wide_string(data, info + suffix_offset)
        else:
            target = _ansi_string(data, info + base_offset) + _ansi_string(data, info + suffix_offset)
        at += size
    strings = {}
    unicode = bool(flags & 0x80)
    # Name, relative path, working folder, arguments, icon location: each there when its flag is set.
    for flag, name in ((0x4, "name"), (0x8, "relative"), (0x10, "workdir"), (0x20, "arguments"), (0x40, "icon")):
        if flags & flag:
            count, = struct.unpack_from("<H", data, at)
            at += 2
            width = 2 if unicode else 1
            raw = data[at:at + count * width]
            # Wine counts a terminating null in, which Windows leaves out.
            strings[name] = raw.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
            at += count * width
    icon = (strings["icon"], icon_index) if "icon" in strings else None
    return target, icon, strings


def _wide_string(data, at):
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[at:end].decode("utf-16-le")


def _ansi_string(data, at):
    return data[at:data.index(b"\0", at)].decode("latin-1")


def xwd_to_png(xwd, png):
    """Converts a true-colour X window dump (what xwd writes of a 24-bit screen, in 3 or 4 bytes a
    pixel) to a PNG file."""
    data = Path(xwd).read_bytes()
    fields = struct.unpack_from(">25I", data, 0)
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel not in (24, 32):
        raise ValueError("only 24 or 32 bits per pixel: %d" % bits_per_pixel)
    step = bits_per_pixel // 8
    pixels = header_size + ncolors * 12
    # Little-endian pixels come as blue, green, red (and an unused byte); big-endian ones the other
    # way round, the unused byte first.
    order = (2, 1, 0) if byte_order == 0 else tuple(range(step - 3, step))
    rows = bytearray()
    for y in range(height):
        line = data[pixels + y * bytes_per_line:pixels + y * bytes_per_line + width * step]
        rows.append(0)
        rgb = bytearray(width * 3)
        for channel, source in enumerate(order):
            rgb[channel::3] = line[source::step]
        rows += rgb

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    Path(png).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                          + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
