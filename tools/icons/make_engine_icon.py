#!/usr/bin/env python3
"""Draws the engine's icon: a floppy disk with a green arrow coming down onto
it (files brought from the disk into place), as a Windows .ico file with a
32x32 and a 16x16 image in the 16-colour palette.

    python3 tools/icons/make_engine_icon.py engine/resources/engine.ico

The canvas, the disk and the .ico format are shared with the launcher's icon
(icon_canvas.py).
"""
import sys

from icon_canvas import CLEAR, GREEN, LIME, NAVY, Canvas, floppy, write_icon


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
    floppy(c, body=(1, 7, 25, 31), shutter=(7, 8, 19, 16), slot=(15, 10, 17, 14), label=(5, 21, 21, 30))
    for y in (24, 27):
        c.rect(8, y, 18, y, NAVY)  # writing on the label
    arrow(c, 25, 0, 3, 10, 6, 17)
    return c


def draw16():
    c = Canvas(16)
    floppy(c, body=(0, 4, 12, 15), shutter=(3, 5, 9, 8), slot=(7, 6, 8, 7), label=(2, 11, 10, 15))
    c.rect(4, 13, 8, 13, NAVY)
    arrow(c, 12, 0, 1, 4, 3, 8)
    return c


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else "engine.ico"
    write_icon(target, [draw32(), draw16()])
    if "--show" in sys.argv:  # a rough look in the terminal
        for c in (draw32(), draw16()):
            for row in c.pixels:
                print("".join("." if p is CLEAR else "0123456789ABCDEF"[p] for p in row))
            print()


if __name__ == "__main__":
    main()
