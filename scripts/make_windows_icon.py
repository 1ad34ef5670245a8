#!/usr/bin/env python3
"""Writes resources/pilotedit-windows.ico, the Windows program's icon, from
the drawing in make_art.py: 16, 32, 48 and 256 px images, so Explorer, the
title of Alt+Tab and the task manager each get one drawn for its size
rather than one scaled. The 32 px image is the exact pixel drawing (as
data/icons/pilotedit-32.png), the others are its renditions; 256 px is
stored as the PNG in data/icons, as Windows expects for that size, the
smaller ones as 32-bit bitmaps with an AND mask, which every Windows
reads. Standard library only; the output is committed, run this again
after changing the drawing.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_art  # noqa: E402

OUT = os.path.join(make_art.ROOT, "resources", "pilotedit-windows.ico")
PNG_256 = os.path.join(make_art.ICON_OUT, "pilotedit-256.png")


def exact_32():
    size, pixels = make_art.icon()
    return [[(0, 0, 0, 0) if p is None else p + (255,) for p in row] for row in pixels]


def bitmap_image(rows):
    """A 32-bit BGRA DIB, bottom-up, with the AND mask that pre-alpha
    readers use: transparent where alpha is zero."""
    size = len(rows)
    mask_stride = (size + 31) // 32 * 4
    colour = b""
    mask = b""
    for row in reversed(rows):
        colour += b"".join(struct.pack("BBBB", b, g, r, a) for (r, g, b, a) in row)
        bits = bytearray(mask_stride)
        for x, (_r, _g, _b, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    return header + colour + mask


def main():
    images = [
        (16, bitmap_image(make_art.icon_rendition(16))),
        (32, bitmap_image(exact_32())),
        (48, bitmap_image(make_art.icon_rendition(48))),
    ]
    with open(PNG_256, "rb") as png:
        images.append((256, png.read()))

    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    bodies = b""
    for size, body in images:
        # A size of 256 is written as 0 in the directory.
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                                 len(body), offset + len(bodies))
        bodies += body
    with open(OUT, "wb") as out:
        out.write(directory + bodies)


if __name__ == "__main__":
    main()
