"""Brand logos and application icons for the sample server, drawn from code.

Only the standard library is used: images are painted row span by row span into RGBA buffers and
written as PNG; the Windows icon (.ico) and macOS icon (.icns) files are containers around PNG data,
which both formats accept.
"""
import struct
import zlib

# 5 x 7 bitmap font, one string of five "#"/"." cells per row.
GLYPHS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "J": ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}
GLYPH_WIDTH, GLYPH_HEIGHT = 5, 7


class Canvas:
    """An RGBA picture painted with horizontal spans, which keeps pure Python fast enough."""

    def __init__(self, width, height, colour=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.rows = [bytearray(bytes(colour) * width) for _ in range(height)]

    def span(self, y, x0, x1, colour):
        """Fills the pixels x0 <= x < x1 of row y."""
        x0, x1 = max(0, x0), min(self.width, x1)
        if 0 <= y < self.height and x0 < x1:
            self.rows[y][4 * x0:4 * x1] = bytes(colour) * (x1 - x0)

    def rect(self, x, y, w, h, colour):
        for row in range(y, y + h):
            self.span(row, x, x + w, colour)

    def rounded_rect(self, x, y, w, h, radius, colour):
        radius = min(radius, w // 2, h // 2)
        for row in range(h):
            inset = 0
            corner = radius - row - 1 if row < radius else row - (h - radius) if row >= h - radius else -1
            if corner >= 0:
                reach = (radius * radius - (corner + 0.5) ** 2) ** 0.5
                inset = radius - int(reach + 0.5)
            self.span(y + row, x + inset, x + w - inset, colour)

    def disc(self, cx, cy, radius, colour):
        for row in range(int(cy - radius), int(cy + radius) + 1):
            dy = row + 0.5 - cy
            if abs(dy) <= radius:
                reach = (radius * radius - dy * dy) ** 0.5
                self.span(row, int(cx - reach + 0.5), int(cx + reach + 0.5), colour)

    def beam(self, tip_x, tip_y, length, spread, colour):
        """A light cone opening downwards from its tip."""
        for step in range(length):
            half = spread * step / length
            self.span(tip_y + step, int(tip_x - half), int(tip_x + half) + 1, colour)

    def text(self, x, y, text, scale, colour):
        for glyph_text in text.upper():
            glyph = GLYPHS[glyph_text]
            for row, cells in enumerate(glyph):
                for column, cell in enumerate(cells):
                    if cell == "#":
                        self.rect(x + column * scale, y + row * scale, scale, scale, colour)
            x += (GLYPH_WIDTH + 1) * scale

    def png(self):
        raw = b"".join(b"\x00" + bytes(row) for row in self.rows)
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header)
                + _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))


def _chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def text_width(text, scale):
    return len(text) * (GLYPH_WIDTH + 1) * scale - scale


def opaque(rgb):
    return (rgb[0], rgb[1], rgb[2], 255)


def mix(rgb, other, share):
    return tuple(int(a + (b - a) * share) for a, b in zip(rgb, other))


def draw_logo(title, base, text, button):
    """The brand's logo: a spotlight over the brand name, in the brand's colours."""
    width, height = 280, 120
    canvas = Canvas(width, height)
    canvas.rounded_rect(0, 0, width, height, 18, opaque(mix(base, (0, 0, 0), 0.25)))
    canvas.rounded_rect(4, 4, width - 8, height - 8, 14, opaque(base))
    canvas.beam(52, 26, 70, 34, opaque(mix(button, base, 0.55)))
    canvas.disc(52, 26, 14, opaque(button))
    canvas.disc(52, 26, 6, opaque(mix(button, (255, 255, 255), 0.6)))
    scale = 3
    label = title.upper()[:10]
    canvas.text(100 + max(0, (170 - text_width(label, scale)) // 2), 50, label, scale, opaque(text))
    canvas.rect(100, 82, 170, 3, opaque(button))
    return canvas.png()


def draw_icon(size, mark, background, foreground):
    """One application icon: the application's mark on a rounded square."""
    canvas = Canvas(size, size)
    canvas.rounded_rect(0, 0, size, size, max(2, size // 5), opaque(background))
    scale = max(1, (size * 3 // 5) // text_width(mark, 1))
    x = (size - text_width(mark, scale)) // 2
    y = (size - GLYPH_HEIGHT * scale) // 2
    canvas.text(x, y, mark, scale, opaque(foreground))
    return canvas.png()


ICO_SIZES = (16, 32, 48, 256)
# PNG-holding element types of the macOS icon container, by edge length.
ICNS_TYPES = ((16, b"icp4"), (32, b"icp5"), (128, b"ic07"), (256, b"ic08"))


def ico(pngs):
    """A Windows icon file holding one PNG image per size; pngs maps edge length to PNG data."""
    sizes = sorted(pngs)
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size in sizes:
        edge = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", edge, edge, 0, 0, 1, 32, len(pngs[size]), offset)
        offset += len(pngs[size])
    return out + b"".join(pngs[size] for size in sizes)


def icns(pngs):
    """A macOS icon file; pngs maps edge length to PNG data for the sizes of ICNS_TYPES."""
    body = b"".join(kind + struct.pack(">I", 8 + len(pngs[size])) + pngs[size]
                    for size, kind in ICNS_TYPES)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def icon_files(mark, background, foreground):
    """The .ico and .icns data of one application icon."""
    sizes = set(ICO_SIZES) | {size for size, _ in ICNS_TYPES}
    pngs = {size: draw_icon(size, mark, background, foreground) for size in sizes}
    return ico({size: pngs[size] for size in ICO_SIZES}), icns(pngs)
