#!/usr/bin/env python3
"""Draws the engine's icon: a floppy disk with a green arrow coming down onto
it (files brought from the disk into place), as a Windows .ico file with a
32x32 and a 16x16 image in the 16-colour palette.

    python3 tools/icons/make_engine_icon.py engine/resources/engine.ico

The ICO bytes are written here directly: an icon directory, then per image a
BITMAPINFOHEADER (height doubled for the mask), the palette, the 4-bit colour
rows and the 1-bit transparency mask, both bottom-up, rows padded to 4 bytes.
"""
import struct
import sys

# The 16 colours of the standard palette (R, G, B).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, GREEN, NAVY, SILVER, GREY, LIME, BLUE, WHITE = 0, 2, 4, 7, 8, 10, 12, 15
CLEAR = None  # transparent


class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [[CLEAR] * size for _ in range(size)]

    def put(self, x, y, colour):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the rectangle with corners (x0, y0) and (x1, y1), inclusive."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        self.rect(x0, y0, x1, y0, colour)
        self.rect(x0, y1, x1, y1, colour)
        self.rect(x0, y0, x0, y1, colour)
        self.rect(x1, y0, x1, y1, colour)


def floppy(c, x0, y0, x1, y1, shutter, label, slot):
    """A disk seen from the front: navy body, silver shutter, white label."""
    c.rect(x0, y0, x1, y1, NAVY)
    c.frame(x0, y0, x1, y1, BLACK)
    c.put(x1, y0, CLEAR)           # the clipped corner
    c.put(x1 - 1, y0 + 1, BLACK)
    c.rect(x0 + 1, y0 + 1, x0 + 1, y1 - 1, BLUE)  # a light edge
    sx0, sy0, sx1, sy1 = shutter
    c.rect(sx0, sy0, sx1, sy1, SILVER)
    c.frame(sx0, sy0, sx1, sy1, GREY)
    kx0, ky0, kx1, ky1 = slot
    c.rect(kx0, ky0, kx1, ky1, NAVY)
    lx0, ly0, lx1, ly1 = label
    c.rect(lx0, ly0, lx1, ly1, WHITE)
    c.frame(lx0, ly0, lx1, ly1, GREY)


def arrow(c, cx, top, shaft_half, shaft_bottom, head_half, tip):
    """A green arrow pointing down, centred on column cx, outlined in dark green."""
    for y in range(top, shaft_bottom + 1):
        for x in range(cx - shaft_half, cx + shaft_half + 1):
            edge = y == top or x in (cx - shaft_half, cx + shaft_half)
            c.put(x, y, GREEN if edge else LIME)
    rows = tip - shaft_bottom
    for i in range(rows + 1):
        y = shaft_bottom + i
        half = head_half - (head_half * i) // rows
        for x in range(cx - half, cx + half + 1):
            edge = x in (cx - half, cx + half) or i == 0 and abs(x - cx) > shaft_half - 1 or i == rows
            c.put(x, y, GREEN if edge else LIME)


def draw32():
    c = Canvas(32)
    floppy(c, 1, 7, 25, 31, shutter=(7, 8, 19, 16), label=(5, 21, 21, 30), slot=(15, 10, 17, 14))
    for y in (24, 27):
        c.rect(8, y, 18, y, NAVY)  # writing on the label
    arrow(c, 25, 0, 3, 10, 6, 17)
    return c


def draw16():
    c = Canvas(16)
    floppy(c, 0, 4, 12, 15, shutter=(3, 5, 9, 8), label=(2, 11, 10, 15), slot=(7, 6, 8, 7))
    c.rect(4, 13, 8, 13, NAVY)
    arrow(c, 12, 0, 1, 4, 3, 8)
    return c


def image_bytes(c):
    size = c.size
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    colour_row = ((size * 4 + 31) // 32) * 4
    mask_row = ((size + 31) // 32) * 4
    colours = bytearray()
    mask = bytearray()
    for y in reversed(range(size)):  # bottom-up
        row = bytearray(colour_row)
        bits = bytearray(mask_row)
        for x in range(size):
            p = c.pixels[y][x]
            index = 0 if p is CLEAR else p
            row[x // 2] |= index << (4 if x % 2 == 0 else 0)
            if p is CLEAR:
                bits[x // 8] |= 0x80 >> (x % 8)
        colours += row
        mask += bits
    return header + palette + bytes(colours) + bytes(mask)


def ico(canvases):
    images = [image_bytes(c) for c in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, data in zip(canvases, images):
        out += struct.pack("<BBBBHHII", c.size, c.size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else "engine.ico"
    with open(target, "wb") as f:
        f.write(ico([draw32(), draw16()]))
    if "--show" in sys.argv:  # a rough look in the terminal
        for c in (draw32(), draw16()):
            for row in c.pixels:
                print("".join("." if p is CLEAR else "0123456789ABCDEF"[p] for p in row))
            print()


if __name__ == "__main__":
    main()
