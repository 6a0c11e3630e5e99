#!/usr/bin/env python3
"""Draws the launcher's icon: a floppy disk handing on a yellow arrow.

Writes launcher/launcher.ico with two pictures, 32 by 32 and 16 by 16 pixels,
16 colours each (4 bits per pixel, the standard Windows palette), with an AND
mask for the transparent parts. Run from anywhere; the output is the same
bytes every time.
"""
import os
import struct
import sys

# The 16-colour palette of Windows, in its usual order.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, NAVY, SILVER, GREY, BLUE, YELLOW, OLIVE, WHITE = 0, 4, 7, 8, 12, 11, 3, 15
CLEAR = None


class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [[CLEAR] * size for _ in range(size)]

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the pixels x0..x1, y0..y1 (inclusive)."""
        for y in range(max(y0, 0), min(y1, self.size - 1) + 1):
            for x in range(max(x0, 0), min(x1, self.size - 1) + 1):
                self.pixels[y][x] = colour

    def frame(self, x0, y0, x1, y1, colour):
        self.rect(x0, y0, x1, y0, colour)
        self.rect(x0, y1, x1, y1, colour)
        self.rect(x0, y0, x0, y1, colour)
        self.rect(x1, y0, x1, y1, colour)

    def polygon(self, points, colour, rim=None):
        """Fills the pixels whose centre lies inside the polygon; with rim,
        the pixels that touch them from outside get that colour."""
        shape = {(x, y) for y in range(self.size) for x in range(self.size)
                 if inside(points, x + 0.5, y + 0.5)}
        if rim is not None:
            for x, y in shape:
                for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                    if (nx, ny) not in shape and 0 <= nx < self.size and 0 <= ny < self.size:
                        self.pixels[ny][nx] = rim
        for x, y in shape:
            self.pixels[y][x] = colour


def inside(points, px, py):
    result = False
    for i, (x0, y0) in enumerate(points):
        x1, y1 = points[i - 1]
        if (y0 > py) != (y1 > py) and px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
            result = not result
    return result


def arrow(canvas, left, top, shaft, tip, half_shaft, middle, colour, rim):
    """A right-pointing arrow: its shaft from left to shaft, its head to tip."""
    canvas.polygon([(left, middle - half_shaft), (shaft, middle - half_shaft), (shaft, top),
                    (tip, middle), (shaft, 2 * middle - top), (shaft, middle + half_shaft),
                    (left, middle + half_shaft)], colour, rim)


def draw32():
    c = Canvas(32)
    # The disk: a navy body with a black rim and a cut corner.
    c.rect(3, 7, 24, 28, NAVY)
    c.frame(3, 7, 24, 28, BLACK)
    c.rect(23, 7, 24, 8, CLEAR)
    c.rect(22, 7, 22, 7, BLACK)
    c.rect(23, 8, 23, 8, BLACK)
    c.rect(24, 9, 24, 9, BLACK)
    # The metal shutter with its window.
    c.rect(8, 8, 19, 14, SILVER)
    c.frame(8, 7, 19, 14, BLACK)
    c.rect(15, 9, 17, 12, NAVY)
    # The label with two lines of writing.
    c.rect(6, 18, 21, 28, WHITE)
    c.frame(6, 18, 21, 28, BLACK)
    c.rect(8, 21, 19, 21, GREY)
    c.rect(8, 24, 16, 24, GREY)
    # Highlight on the body.
    c.rect(4, 8, 4, 27, BLUE)
    # The arrow leaving the disk, outlined in black.
    arrow(c, 14.0, 3.0, 22.0, 31.0, 2.5, 11.5, YELLOW, BLACK)
    c.rect(14, 13, 22, 13, OLIVE)
    return c


def draw16():
    c = Canvas(16)
    c.rect(1, 3, 12, 14, NAVY)
    c.frame(1, 3, 12, 14, BLACK)
    c.rect(12, 3, 12, 3, CLEAR)
    c.rect(11, 3, 11, 3, BLACK)
    c.rect(12, 4, 12, 4, BLACK)
    c.rect(4, 4, 9, 6, SILVER)
    c.frame(3, 3, 10, 7, BLACK)
    c.rect(8, 4, 8, 5, NAVY)
    c.rect(3, 9, 10, 14, WHITE)
    c.frame(3, 9, 10, 14, BLACK)
    c.rect(4, 11, 9, 11, GREY)
    arrow(c, 7.0, 1.0, 10.0, 15.0, 1.0, 5.5, YELLOW, BLACK)
    return c


def image_bytes(canvas):
    """One picture as the icon format keeps it: a bitmap header of twice the
    height, the palette, the colour rows and the mask rows, bottom row first."""
    size = canvas.size
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    colour_rows = []
    mask_rows = []
    for y in reversed(range(size)):
        row = canvas.pixels[y]
        nibbles = [0 if p is CLEAR else p for p in row]
        packed = bytes((nibbles[x] << 4) | nibbles[x + 1] for x in range(0, size, 2))
        colour_rows.append(packed + b"\0" * (-len(packed) % 4))
        bits = 0
        for x in range(size):
            bits = (bits << 1) | (1 if row[x] is CLEAR else 0)
        mask = bits.to_bytes(size // 8, "big")
        mask_rows.append(mask + b"\0" * (-len(mask) % 4))
    return header + palette + b"".join(colour_rows) + b"".join(mask_rows)


def icon_file(canvases):
    images = [image_bytes(c) for c in canvases]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for canvas, image in zip(canvases, images):
        out += struct.pack("<BBBBHHII", canvas.size, canvas.size, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "launcher", "launcher.ico")
    with open(target, "wb") as f:
        f.write(icon_file([draw32(), draw16()]))


if __name__ == "__main__":
    main()
