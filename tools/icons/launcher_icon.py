#!/usr/bin/env python3
"""Draws the launcher's icon: the engine icon's floppy disk with a green
arrow leaving it to the right (the engine is handed on to the temp folder).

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
BLACK, GREEN, NAVY, SILVER, GREY, LIME, BLUE, WHITE = 0, 2, 4, 7, 8, 10, 12, 15
CLEAR = None


class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [[CLEAR] * size for _ in range(size)]

    def put(self, x, y, colour):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the pixels x0..x1, y0..y1 (inclusive)."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        self.rect(x0, y0, x1, y0, colour)
        self.rect(x0, y1, x1, y1, colour)
        self.rect(x0, y0, x0, y1, colour)
        self.rect(x1, y0, x1, y1, colour)


def floppy(c, body, shutter, slot, label):
    """The engine icon's disk: navy body with a clipped corner and a light
    edge, a silver shutter with its slot, a white label; frames in grey."""
    x0, y0, x1, y1 = body
    c.rect(x0, y0, x1, y1, NAVY)
    c.frame(x0, y0, x1, y1, BLACK)
    c.put(x1, y0, CLEAR)
    c.put(x1 - 1, y0 + 1, BLACK)
    c.rect(x0 + 1, y0 + 1, x0 + 1, y1 - 1, BLUE)
    c.rect(*shutter, SILVER)
    c.frame(*shutter, GREY)
    c.rect(*slot, NAVY)
    c.rect(*label, WHITE)
    c.frame(*label, GREY)


def arrow_right(c, middle, left, shaft_half, shaft_end, head_half, tip):
    """A green arrow pointing right (the engine leaves the disk), outlined in
    dark green like the engine's arrow."""
    for x in range(left, shaft_end + 1):
        for y in range(middle - shaft_half, middle + shaft_half + 1):
            edge = x == left or y in (middle - shaft_half, middle + shaft_half)
            c.put(x, y, GREEN if edge else LIME)
    columns = tip - shaft_end
    for i in range(columns + 1):
        x = shaft_end + i
        half = head_half - (head_half * i) // columns
        for y in range(middle - half, middle + half + 1):
            edge = y in (middle - half, middle + half) or (i == 0 and abs(y - middle) > shaft_half - 1) \
                or i == columns
            c.put(x, y, GREEN if edge else LIME)


def draw32():
    c = Canvas(32)
    floppy(c, body=(0, 7, 24, 31), shutter=(6, 8, 18, 16), slot=(14, 10, 16, 14), label=(4, 21, 20, 30))
    for y in (24, 27):
        c.rect(7, y, 17, y, NAVY)  # writing on the label
    arrow_right(c, middle=6, left=14, shaft_half=3, shaft_end=23, head_half=6, tip=31)
    return c


def draw16():
    c = Canvas(16)
    floppy(c, body=(0, 4, 12, 15), shutter=(3, 5, 9, 8), slot=(7, 6, 8, 7), label=(2, 11, 10, 15))
    c.rect(4, 13, 8, 13, NAVY)
    arrow_right(c, middle=3, left=8, shaft_half=1, shaft_end=11, head_half=3, tip=15)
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
