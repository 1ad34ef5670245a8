#!/usr/bin/env python3
"""Draws pilotedit's own art: the window banner and the program icon.

Writes resources/banner.bmp (279 x 66, 24-bit, uncompressed, black border
and ten black rows at the bottom so it blends into the black window), the
same drawing at twice the size for screens of two device pixels per pixel,
resources/banner@2x.bmp (558 x 132), and the icon: for the desktop's icon
theme data/icons/pilotedit-N.png, the 32 px pixel drawing exactly and
renditions of it at 64, 128 and 256 px (the Linux window also takes the
64 px one at twice the size); for the Windows program
resources/pilotedit-windows.ico, with 16, 32, 48 and 256 px images, so
Explorer, Alt+Tab's title and the task manager each get one drawn for its
size rather than one scaled. Standard library only; the output is
committed, run this again after changing a drawing.
"""

import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_file import png_bytes  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "resources")
ICON_OUT = os.path.join(ROOT, "data", "icons")
ICON_RENDITIONS = (64, 128, 256)

# A 5 x 7 pixel font for the few letters the banner needs.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    " ": ["00000"] * 7,
}


class Rng:
    """A small linear congruential generator, so the art is the same on every run."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state

    def below(self, n):
        return self.next() % n


def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(clamp(a[i] + (b[i] - a[i]) * t) for i in range(3))


def text_width(text, scale):
    return len(text) * 6 * scale - scale


def draw_text(pixels, text, x0, y0, scale, colour_at):
    for index, ch in enumerate(text):
        glyph = FONT[ch]
        for gy, row in enumerate(glyph):
            for gx, bit in enumerate(row):
                if bit != "1":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        x = x0 + (index * 6 + gx) * scale + dx
                        y = y0 + gy * scale + dy
                        if 0 <= x < len(pixels[0]) and 0 <= y < len(pixels):
                            pixels[y][x] = colour_at(x, y, gy * scale + dy, 7 * scale)


def banner(f=1):
    """The banner drawn f times as large: the same drawing, with each
    1x pixel covering f x f pixels and the planet's round edge, the sky
    and the streak worked out at every pixel."""
    width, height = 279, 66
    art_bottom = height - 10  # the lowest ten rows stay black

    def at(p):
        """Where pixel p's centre lies, in 1x pixels."""
        return (p + 0.5) / f - 0.5

    top, bottom = (10, 14, 52), (0, 0, 0)
    pixels = []
    for y in range(height * f):
        t = min(1.0, max(0.0, at(y)) / (art_bottom - 1)) ** 0.8
        pixels.append([mix(top, bottom, t) for _ in range(width * f)])

    def block(x, y, colour):
        for dy in range(f):
            for dx in range(f):
                pixels[y * f + dy][x * f + dx] = colour

    rng = Rng(1999)
    for _ in range(140):
        x, y = rng.below(width), rng.below(art_bottom)
        level = 90 + rng.below(166)
        tint = rng.below(3)
        star = (level, level, min(255, level + 30)) if tint == 0 else (level, level, level)
        block(x, y, star)

    # A planet rising at the right, lit from the upper left.
    cx, cy, r = 248, 64, 40
    for py in range(art_bottom * f):
        y = at(py)
        for px in range(width * f):
            x = at(px)
            d = math.hypot(x - cx, y - cy)
            if d <= r:
                shade = max(0.0, 1.0 - ((x - (cx - 20)) ** 2 + (y - (cy - 30)) ** 2) ** 0.5 / (r * 1.6))
                pixels[py][px] = mix((6, 10, 30), (70, 110, 190), shade)
            elif d <= r + 2:
                pixels[py][px] = mix(pixels[py][px], (90, 150, 255), 0.55 if d <= r + 1 else 0.25)

    title = "PILOT EDITOR"
    scale = 3
    tx = 14
    ty = 8

    def gold(_x, _y, row, rows):
        return mix((255, 236, 140), (232, 120, 24), row / (rows - 1))

    def shadow(_x, _y, _row, _rows):
        return (0, 0, 0)

    draw_text(pixels, title, (tx + 2) * f, (ty + 2) * f, scale * f, shadow)
    draw_text(pixels, title, tx * f, ty * f, scale * f, gold)

    subtitle = "FOR STARLANCER SAVES"
    draw_text(pixels, subtitle, (tx + 1) * f, (ty + 7 * scale + 8) * f, f, lambda *_: (150, 190, 255))

    # A thin streak under the title, fading out to the right.
    streak = text_width(title, scale)
    for px in range(tx * f, (tx + streak) * f):
        fade = 1.0 - (at(px) - tx) / streak
        for py in range((ty + 7 * scale + 4) * f, (ty + 7 * scale + 5) * f):
            pixels[py][px] = mix(pixels[py][px], (232, 120, 24), 0.8 * fade)

    for y in range(height * f):
        for x in range(width * f):
            if (y >= art_bottom * f or x < f or x >= (width - 1) * f
                    or y < f or y >= (height - 1) * f):
                pixels[y][x] = (0, 0, 0)
    return width * f, height * f, pixels


def write_bmp(path, width, height, pixels, dots_per_metre=3780):
    row_size = (width * 3 + 3) // 4 * 4
    image_size = row_size * height
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + image_size, 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, image_size,
                       dots_per_metre, dots_per_metre, 0, 0)
    rows = []
    for y in range(height - 1, -1, -1):
        row = b"".join(struct.pack("BBB", b, g, r) for (r, g, b) in pixels[y])
        rows.append(row + b"\0" * (row_size - len(row)))
    with open(path, "wb") as out:
        out.write(header + info + b"".join(rows))


def icon():
    """A delta-wing fighter over a dark blue disc; None marks transparent pixels."""
    size = 32
    pixels = [[None] * size for _ in range(size)]
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c)
            if d <= 15.5:
                t = d / 15.5
                pixels[y][x] = mix((30, 50, 120), (4, 6, 24), t)
                if d > 14.5:
                    pixels[y][x] = (90, 150, 255)
    rng = Rng(7)
    for _ in range(14):
        x, y = rng.below(size), rng.below(size)
        if pixels[y][x] is not None and math.hypot(x - c, y - c) < 13:
            pixels[y][x] = (200, 200, 230)

    # The fighter: nose at the top, wings swept back, two engines.
    nose_y, tail_y = 4, 25
    for y in range(nose_y, tail_y + 1):
        t = (y - nose_y) / (tail_y - nose_y)
        half = 1 + t * 10
        for x in range(size):
            dx = abs(x - c)
            if dx <= half:
                body = mix((250, 250, 255), (140, 150, 175), dx / max(half, 1))
                if dx <= 1.5 and y < nose_y + 9:
                    body = (60, 140, 230)  # the canopy
                pixels[y][x] = body
    for x in (12, 13, 18, 19):
        for y in (26, 27):
            pixels[y][x] = (255, 170, 40) if y == 26 else (255, 90, 20)
    return size, pixels


def icon_colour(u, v, stars):
    """The icon's drawing at a point (u, v) of its 32-pixel grid, where pixel
    (x, y) covers x - 0.5 .. x + 0.5: icon() with its shapes as areas rather
    than pixels. None outside the disc."""
    c = 15.5
    d = math.hypot(u - c, v - c)
    if d > 15.5:
        return None
    colour = mix((30, 50, 120), (4, 6, 24), d / 15.5)
    if d > 14.5:
        colour = (90, 150, 255)
    for x, y in stars:
        if math.hypot(u - x, v - y) <= 0.55:
            colour = (200, 200, 230)

    nose_y, tail_y = 4, 25
    if nose_y - 0.5 <= v <= tail_y + 0.5:
        t = min(1.0, max(0.0, (v - nose_y) / (tail_y - nose_y)))
        half = 1 + t * 10
        dx = abs(u - c)
        if dx <= half + 0.5:
            colour = mix((250, 250, 255), (140, 150, 175), min(1.0, dx / max(half, 1)))
            if dx <= 2.0 and v < nose_y + 8.5:
                colour = (60, 140, 230)  # the canopy
    for x in (12, 13, 18, 19):
        if abs(u - x) <= 0.5 and 25.5 <= v <= 27.5:
            colour = (255, 170, 40) if v < 26.5 else (255, 90, 20)
    return colour


def icon_stars():
    """The star pixels of icon(), from the same random sequence."""
    rng = Rng(7)
    stars = []
    c = 15.5
    for _ in range(14):
        x, y = rng.below(32), rng.below(32)
        if math.hypot(x - c, y - c) < 13:
            stars.append((x, y))
    return stars


def icon_rendition(size, samples=4):
    """The icon drawn at size x size pixels: each pixel averages samples x
    samples points of icon_colour; its alpha is the share inside the art."""
    stars = icon_stars()
    scale = 32 / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total = [0, 0, 0]
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    u = (px + (sx + 0.5) / samples) * scale - 0.5
                    v = (py + (sy + 0.5) / samples) * scale - 0.5
                    colour = icon_colour(u, v, stars)
                    if colour is not None:
                        hits += 1
                        for i in range(3):
                            total[i] += colour[i]
            if hits == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(clamp(t / hits) for t in total)
                           + (clamp(255 * hits / (samples * samples)),))
        rows.append(row)
    return rows


def exact_icon(pixels):
    """icon()'s pixels as RGBA rows, its transparent ones clear."""
    return [[(0, 0, 0, 0) if p is None else p + (255,) for p in row] for row in pixels]


def ico_bitmap(rows):
    """A 32-bit BGRA DIB for an .ico, bottom-up, with the AND mask that
    pre-alpha readers use: transparent where alpha is zero."""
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


def ico_bytes(images):
    """An .ico of (size, image bytes) pairs, all 32 bits a pixel."""
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    bodies = b""
    for size, body in images:
        # A size of 256 is written as 0 in the directory.
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                                 len(body), offset + len(bodies))
        bodies += body
    return directory + bodies


def write_file(path, data):
    with open(path, "wb") as out:
        out.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    width, height, pixels = banner()
    write_bmp(os.path.join(OUT, "banner.bmp"), width, height, pixels)
    width, height, pixels = banner(2)
    write_bmp(os.path.join(OUT, "banner@2x.bmp"), width, height, pixels, dots_per_metre=7560)

    size, icon_pixels = icon()
    pngs = {size: png_bytes(exact_icon(icon_pixels))}
    for rendition in ICON_RENDITIONS:
        pngs[rendition] = png_bytes(icon_rendition(rendition))
    os.makedirs(ICON_OUT, exist_ok=True)
    for rendition, data in pngs.items():
        write_file(os.path.join(ICON_OUT, "pilotedit-%d.png" % rendition), data)

    # Windows expects the 256 px image as a PNG, the smaller ones as bitmaps.
    write_file(os.path.join(OUT, "pilotedit-windows.ico"), ico_bytes([
        (16, ico_bitmap(icon_rendition(16))),
        (size, ico_bitmap(exact_icon(icon_pixels))),
        (48, ico_bitmap(icon_rendition(48))),
        (256, pngs[256]),
    ]))


if __name__ == "__main__":
    main()
