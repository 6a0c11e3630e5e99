#!/usr/bin/env python3
"""Draws the launcher's icon: the engine icon's floppy disk with a green
arrow leaving it to the right (the engine is handed on to the temp folder).

Writes launcher/launcher.ico with two pictures, 32 by 32 and 16 by 16 pixels,
16 colours each (4 bits per pixel, the standard Windows palette), with an AND
mask for the transparent parts. Run from anywhere; the output is the same
bytes every time.
"""
import os
import sys

from icon_canvas import GREEN, LIME, NAVY, Canvas, floppy, write_icon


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


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "launcher", "launcher.ico")
    write_icon(target, [draw32(), draw16()])


if __name__ == "__main__":
    main()
