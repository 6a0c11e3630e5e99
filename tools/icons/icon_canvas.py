"""Drawing and writing the programs' icons: a small pixel canvas in the
16-colour Windows palette, the floppy disk both icons show, and the .ico file
format (an icon directory, then per picture a bitmap header of twice the
height, the palette, the 4-bit colour rows and the 1-bit transparency mask,
both bottom-up, rows padded to 4 bytes). The output is the same bytes every
time.
"""
import struct

# The 16 colours of the standard palette (R, G, B), in their usual order.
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
    """A disk seen from the front: navy body with a clipped corner and a light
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


def image_bytes(canvas):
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


def write_icon(target, canvases):
    with open(target, "wb") as f:
        f.write(icon_file(canvases))
