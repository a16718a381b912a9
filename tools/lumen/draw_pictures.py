#!/usr/bin/env python3
"""Draws the preview library's pictures into a folder: the bar and menu
bitmaps (plain 20 x 20 ones and 16 x 16 ones named with a "2"), the icon
"Print" and the magnifier cursor "Lupa".

    draw_pictures.py FOLDER
"""
import struct
import sys
from pathlib import Path

GREY = (0xC0, 0xC0, 0xC0)
MAGENTA = (0xFF, 0x00, 0xFF)
BLACK = (0, 0, 0)
WHITE = (0xFF, 0xFF, 0xFF)
BLUE = (0x00, 0x40, 0xC0)
RED = (0xC0, 0x00, 0x00)
DARK = (0x40, 0x40, 0x40)


class Canvas:
    def __init__(self, size, back):
        self.size = size
        self.px = [[back] * size for _ in range(size)]

    def dot(self, x, y, colour):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = colour

    def box(self, left, top, right, bottom, colour):
        """Fills [left, right] x [top, bottom] in units of a 16-grid."""
        s = self.size / 16
        for y in range(int(top * s), int((bottom + 1) * s)):
            for x in range(int(left * s), int((right + 1) * s)):
                self.dot(x, y, colour)

    def frame(self, left, top, right, bottom, colour, fill=None):
        if fill:
            self.box(left, top, right, bottom, fill)
        self.box(left, top, right, top, colour)
        self.box(left, bottom, right, bottom, colour)
        self.box(left, top, left, bottom, colour)
        self.box(right, top, right, bottom, colour)

    def triangle(self, cx, cy, half, direction, colour):
        """A solid arrow head pointing "up", "down", "left" or "right"."""
        for i in range(half + 1):
            if direction == "up":
                self.box(cx - i, cy - half + i, cx + i, cy - half + i, colour)
            elif direction == "down":
                self.box(cx - i, cy + half - i, cx + i, cy + half - i, colour)
            elif direction == "left":
                self.box(cx - half + i, cy - i, cx - half + i, cy + i, colour)
            else:
                self.box(cx + half - i, cy - i, cx + half - i, cy + i, colour)

    def ring(self, cx, cy, radius, width, colour):
        s = self.size / 16
        for y in range(self.size):
            for x in range(self.size):
                d = ((x / s - cx) ** 2 + (y / s - cy) ** 2) ** 0.5
                if radius - width <= d <= radius:
                    self.dot(x, y, colour)

    def bmp(self):
        """A bottom-up 24-bit BMP file."""
        row = self.size * 3
        pad = (4 - row % 4) % 4
        bits = bytearray()
        for y in reversed(range(self.size)):
            for r, g, b in self.px[y]:
                bits += bytes((b, g, r))
            bits += b"\0" * pad
        info = struct.pack("<IiiHHIIiiII", 40, self.size, self.size, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
        head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(bits), 0, 0, 14 + len(info))
        return head + info + bits


def magnifier(c, sign):
    c.ring(6, 6, 5, 1.5, BLUE)
    c.box(10, 10, 11, 11, DARK)
    c.box(11, 11, 14, 14, DARK)
    c.box(4, 6, 8, 6, BLACK)
    if sign == "+":
        c.box(6, 4, 6, 8, BLACK)


def page(c, left, top, right, bottom):
    c.frame(left, top, right, bottom, BLACK, WHITE)
    for y in range(top + 2, bottom - 1, 2):
        c.box(left + 2, y, right - 2, y, DARK)


def draw(name, c):
    if name == "top":
        c.box(3, 2, 12, 3, BLUE)
        c.triangle(7, 9, 5, "up", BLUE)
        c.box(6, 9, 8, 13, BLUE)
    elif name == "bottom":
        c.box(3, 12, 12, 13, BLUE)
        c.triangle(7, 6, 5, "down", BLUE)
        c.box(6, 2, 8, 6, BLUE)
    elif name == "previous":
        c.triangle(7, 7, 6, "left", BLUE)
    elif name == "next":
        c.triangle(8, 7, 6, "right", BLUE)
    elif name == "zoom":
        magnifier(c, "+")
    elif name == "unzoom":
        magnifier(c, "-")
    elif name == "two_pages":
        page(c, 0, 2, 7, 14)
        page(c, 8, 2, 15, 14)
    elif name == "one_page":
        page(c, 3, 1, 12, 14)
    elif name == "printer":
        c.frame(4, 1, 11, 6, BLACK, WHITE)
        c.frame(1, 6, 14, 11, BLACK, GREY)
        c.box(11, 8, 12, 8, RED)
        c.frame(4, 10, 11, 14, BLACK, WHITE)
    elif name == "exit":
        c.frame(3, 1, 10, 14, BLACK, (0x80, 0x50, 0x20))
        c.box(8, 7, 8, 8, WHITE)
        c.triangle(13, 7, 3, "right", RED)


NAMES = ["top", "previous", "next", "bottom", "zoom", "unzoom", "two_pages", "one_page", "printer", "exit"]


def icon():
    """The icon "Print": 32 x 32, 32 bits, with its AND mask."""
    c = Canvas(32, GREY)
    draw("printer", c)
    xor = bytearray()
    for y in reversed(range(32)):
        for r, g, b in c.px[y]:
            xor += bytes((b, g, r, 0xFF))
    mask = b"\0" * (4 * 32)
    info = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 32, 32, 0, 0, 1, 32, len(image), 22) + image


def cursor():
    """The magnifier cursor "Lupa": 32 x 32 monochrome, hot spot in the lens."""
    size = 32
    ink = [[False] * size for _ in range(size)]
    shape = [[False] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            d = ((x - 11) ** 2 + (y - 11) ** 2) ** 0.5
            if d <= 10:
                shape[y][x] = True
                ink[y][x] = 7 <= d
    for i in range(17, 29):
        for w in range(-2, 3):
            if 0 <= i + w < size:
                shape[i][i + w] = True
                ink[i][i + w] = True
    # XOR mask: white inside the lens (1 where the AND mask is 0), black
    # ink; AND mask: 0 over the shape.
    def rows(bit):
        out = bytearray()
        for y in reversed(range(size)):
            for byte in range(size // 8):
                v = 0
                for b in range(8):
                    if bit(byte * 8 + b, y):
                        v |= 0x80 >> b
                out.append(v)
        return out
    xor = rows(lambda x, y: shape[y][x] and not ink[y][x])
    andmask = rows(lambda x, y: not shape[y][x])
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, len(xor) + len(andmask), 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0))
    image = info + palette + xor + andmask
    return struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 11, 11, len(image), 22) + image


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name in NAMES:
        plain = Canvas(20, GREY)
        draw(name, plain)
        (folder / f"{name}.bmp").write_bytes(plain.bmp())
        small = Canvas(16, MAGENTA if name == "printer" else GREY)
        draw(name, small)
        (folder / f"{name}2.bmp").write_bytes(small.bmp())
    (folder / "print.ico").write_bytes(icon())
    (folder / "lupa.cur").write_bytes(cursor())


if __name__ == "__main__":
    main()
