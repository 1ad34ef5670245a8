"""A PNG writer for the scripts and tests that make or keep pictures
(standard library only): 8 bits a channel, RGB or RGBA after the pixels'
tuples, no time stamp, so that a rerun writes the same bytes."""

import struct
import zlib


def png_bytes(rows):
    """Rows of (r, g, b) or (r, g, b, a) tuples as a PNG file's bytes."""
    height, width = len(rows), len(rows[0])
    channels = len(rows[0][0])
    colour_type = {3: 2, 4: 6}[channels]
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_png(path, rows):
    """Writes rows of (r, g, b) or (r, g, b, a) tuples to path."""
    with open(path, "wb") as out:
        out.write(png_bytes(rows))
