#!/usr/bin/env python3
"""Checks a screenshot of the Windows program's window against the layout
table at a given dpi: the window's size, the frame's rings, the black
background, each control's edges in its box, the colours of the button
faces, fields and captions, the banner's art and the notice drawn over it.
The window shows a save with 25000 kills (so "(Max. is 25000)" is up) and
the female pilot model.

    check_screen.py SHOT.ppm X Y WIDTH HEIGHT DPI LAYOUT.txt BANNER.bmp OUT.png [TRACE]

SHOT is the whole screen (ImageMagick's import, binary PPM), X Y WIDTH
HEIGHT the window's place on it, LAYOUT the table as layout_dump prints
it. Writes the window alone to OUT.png, prints every fault and exits 1
when there is one. TRACE, Wine's "+win" trace of the program, gives the
labels' windows as the program made them (in a face other than the one
the table was laid out for, a label may grow to show its caption whole):
the captions are checked against those.
"""

import os
import re
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "art"))
from png_file import write_png  # noqa: E402

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
LIGHT_GREY = (192, 192, 192)
DARK_GREY = (128, 128, 128)
PALE_YELLOW = (255, 255, 192)


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    at += 1
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit("%s: not an 8-bit binary PPM" % path)
    return int(fields[1]), int(fields[2]), data[at:]


def read_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack("<I", data[10:14])[0]
    width, height = struct.unpack("<ii", data[18:26])
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height):
        at = offset + (height - 1 - y) * stride
        rows.append([tuple(reversed(data[at + 3 * x:at + 3 * x + 3])) for x in range(width)])
    return width, height, rows


def px(twips, dpi):
    """Twips to pixels, rounded to nearest, halves up (as the table says)."""
    return (twips * dpi + 720) // 1440


class Box:
    def __init__(self, left, top, width, height):
        self.left, self.top, self.width, self.height = left, top, width, height
        self.right, self.bottom = left + width, top + height

    def overlaps(self, other):
        return (self.left < other.right and other.left < self.right
                and self.top < other.bottom and other.top < self.bottom)


# A child window as Wine's "+win" channel traces its making: its place in
# the parent's client area and its control id.
CREATED = re.compile(r"WIN_CreateWindowEx .* (-?\d+),(-?\d+) (\d+)x(\d+) parent=\S+ menu=([0-9A-Fa-f]+)")
FIRST_CONTROL_ID = 1000  # the window's id of the table's first control


def made_boxes(trace):
    """Control index -> Box of each control window the trace shows made."""
    boxes = {}
    with open(trace, errors="replace") as f:
        for line in f:
            m = CREATED.search(line)
            if m:
                left, top, w, h, menu = m.groups()
                boxes[int(menu, 16) - FIRST_CONTROL_ID] = Box(int(left), int(top), int(w), int(h))
    return boxes


def main():
    (shot, x, y, width, height, dpi, layout, banner, out) = sys.argv[1:10]
    trace = sys.argv[10] if len(sys.argv) > 10 else None
    x, y, width, height, dpi = int(x), int(y), int(width), int(height), int(dpi)
    screen_width, _screen_height, pixels = read_ppm(shot)

    def screen(sx, sy):
        at = 3 * (sy * screen_width + sx)
        return tuple(pixels[at:at + 3])

    faults = []

    def expect(what, got, want):
        if got != want:
            faults.append("%s: %s, expected %s" % (what, got, want))

    with open(layout) as f:
        head = f.readline().split()
        client_w, client_h, frame_t = int(head[1]), int(head[2]), int(head[4])
        controls = {}
        made = made_boxes(trace) if trace else {}
        for index, line in enumerate(f):
            name, kind, left, top, w, h, stack, visible = line.split()
            box = Box(px(int(left), dpi), px(int(top), dpi), px(int(w), dpi), px(int(h), dpi))
            if kind == "Label" and trace:
                if index not in made:
                    faults.append("%s: not in the trace" % name)
                    continue
                box = made[index]
            controls[name] = (kind, box, int(stack), visible == "1")
    art_w, art_h, art = read_bmp(banner)
    scale = dpi / 96
    kind, image, stack, visible = controls["Image1"]
    controls["Image1"] = (kind, Box(image.left, image.top, px(art_w * 15, dpi), px(art_h * 15, dpi)),
                          stack, visible)

    frame = px(frame_t, dpi)
    expect("window size", (width, height), (px(client_w, dpi) + 2 * frame, px(client_h, dpi) + 2 * frame))
    if faults:
        print("\n".join(faults))
        return 1

    window = [[screen(x + i, y + j) for i in range(width)] for j in range(height)]
    write_png(out, window)

    def at(cx, cy):  # client coordinates
        return window[frame + cy][frame + cx]

    # The frame: three rings, each one pixel at 96 dpi; the top-left colour
    # at the top and left, the bottom-right one at the bottom and right.
    rings = [(LIGHT_GREY, BLACK), (WHITE, DARK_GREY), (LIGHT_GREY, LIGHT_GREY)]
    edges = [px(15 * k, dpi) for k in range(4)]
    for k, (top_left, bottom_right) in enumerate(rings):
        for d in range(edges[k], edges[k + 1]):
            expect("frame ring %d, left, at x=%d" % (k, d), window[height // 2][d], top_left)
            expect("frame ring %d, top, at y=%d" % (k, d), window[d][width // 2], top_left)
            expect("frame ring %d, right" % k, window[height // 2][width - 1 - d], bottom_right)
            expect("frame ring %d, bottom" % k, window[height - 1 - d][width // 2], bottom_right)

    # The black background: a column left of the captions and one right
    # of the fields, from the top of the client area to its bottom.
    cw, ch = px(client_w, dpi), px(client_h, dpi)
    for cx in (px(60, dpi), cw - px(60, dpi)):
        colours = {at(cx, cy) for cy in range(ch)}
        expect("background column at x=%d" % cx, colours, {BLACK})

    def inside(name):
        return controls[name][1]

    def front_of(name):
        """Boxes of shown controls stacked in front that overlap this one."""
        own = controls[name]
        return [b for other, (k, b, s, v) in controls.items()
                if other != name and v and s < own[2] and b.overlaps(own[1])]

    # Each opaque control fills its box: an edge inside every side of it
    # (a button's own are checked below: its bottom and right are black),
    # the black background just outside (where nothing else is).
    for name, (kind, box, stack, visible) in controls.items():
        if kind not in ("PushButton", "ComboBox", "TextBox"):
            continue
        mx, my = box.left + box.width // 2, box.top + box.height // 2
        for what, inner, outer in (("left", (box.left, my), (box.left - 1, my)),
                                   ("right", (box.right - 1, my), (box.right, my)),
                                   ("top", (mx, box.top), (mx, box.top - 1)),
                                   ("bottom", (mx, box.bottom - 1), (mx, box.bottom))):
            if kind != "PushButton" and at(*inner) == BLACK:
                faults.append("%s: no edge at its %s side %s" % (name, what, inner))
            clear = not any(b.left <= outer[0] < b.right and b.top <= outer[1] < b.bottom
                            for n, (k, b, s, v) in controls.items() if n != name and v)
            if clear:
                expect("%s: just outside its %s side %s" % (name, what, outer), at(*outer), BLACK)

    # Push buttons: the classic raised edge and a light grey face.
    for name in ("cmdOpen", "cmdSave", "cmdOK"):
        box = inside(name)
        outer, inner = px(15, dpi), px(30, dpi)
        expect(name + " top-left edge", at(box.left, box.top), WHITE)
        expect(name + " bottom-right edge", at(box.right - 1, box.bottom - 1), BLACK)
        expect(name + " inner bottom-right edge", at(box.right - 1 - outer, box.bottom - 1 - outer), DARK_GREY)
        expect(name + " face", at(box.left + box.width // 8, box.top + box.height // 2), LIGHT_GREY)
        expect(name + " face inside the edge", at(box.left + inner, box.top + inner), LIGHT_GREY)

    # The lists and the kills box: white fields (their texts are short:
    # the right end of each field is clear of them and of the list button).
    for name in ("cboMission", "cboRank", "cboAccess", "cboDifficulty"):
        box = inside(name)
        expect(name + " field", at(box.right - px(375, dpi), box.top + box.height // 2), WHITE)
    box = inside("txtKills")
    expect("txtKills field", at(box.right - px(150, dpi), box.top + box.height // 2), WHITE)

    def shows(pixel, colour):
        # A face other than the table's is drawn smoothed: on the black its
        # letters are partly in shades, any of which is the caption.
        return pixel == colour if not trace else pixel != BLACK

    def count(box, colour, rows=None):
        top, bottom = rows if rows else (box.top, box.bottom)
        return sum(1 for cy in range(top, bottom) for cx in range(box.left, box.right)
                   if shows(at(cx, cy), colour))

    # Captions in their colours on black.
    labels = ("Label1", "Label2", "Label3", "Label10", "lblFile", "Label4", "Label6", "Label7")
    for name in labels:
        if count(inside(name), WHITE) < 10:
            faults.append(name + ": no white caption in its box")
    if count(inside("lblMax"), PALE_YELLOW) < 10:
        faults.append("lblMax: no pale yellow caption in its box")
    for name in ("opMale", "opFemale"):
        box = inside(name)
        text = Box(box.left + px(240, dpi), box.top, px(300, dpi), box.height)
        if count(text, WHITE) < 10:
            faults.append(name + ": no white caption")

    # Every caption ends well inside its box. The captions are one line, from
    # the left, and in the dialog font each ends 6 pixels or more short of
    # its box's right side, at 96 and at 144 dpi. In a wider font a caption
    # reaches that side, and Wine leaves out the letters that do not fit
    # ("Confirmed Kil"): what is left ends 0 to 3 pixels short of it.
    # Where a control beside it overlaps the box, the caption ends at that
    # control's left side.
    captions = [(n, WHITE) for n in labels + ("Label8", "opMale", "opFemale")]
    margin = px(45, dpi)
    for name, colour in captions + [("lblMax", PALE_YELLOW)]:
        box = inside(name)
        right = box.right
        for other, (k, b, s, v) in controls.items():
            if other != name and v and b.top < box.bottom and box.top < b.bottom and box.left < b.left < right:
                right = b.left
        if count(Box(right - margin, box.top, margin, box.height), colour):
            faults.append(name + ": its caption reaches the right side of its box: cut off?")

    # The form chose the female model: the mark is in her button only.
    # The round button is at the left of the box, centred on its height.
    for name, marked in (("opMale", False), ("opFemale", True)):
        box = inside(name)
        centre = at(box.left + round(6 * scale), box.top + box.height // 2)
        if (centre == BLACK) != marked:
            faults.append("%s: the mark is %s" % (name, "missing" if marked else "shown"))

    # The banner: its art where nothing is in front, then the notice in
    # front of it, over the art's black band.
    image = inside("Image1")
    covered = front_of("Image1")
    if dpi == 96:
        for cy in range(image.height):
            for cx in range(image.width):
                if any(b.left <= image.left + cx < b.right and b.top <= image.top + cy < b.bottom
                       for b in covered):
                    continue
                if at(image.left + cx, image.top + cy) != art[cy][cx]:
                    faults.append("banner differs from its art at (%d, %d)" % (cx, cy))
                    break
            else:
                continue
            break
    else:
        # Drawn from the large art, scaled: the art's own black border is
        # one pixel of 279 wide; the picture reaches the box's right end.
        lit = [cx for cx in range(image.left, image.right + px(150, dpi))
               if at(cx, image.top + image.height // 2) != BLACK]
        if not lit or lit[-1] >= image.right or lit[-1] < image.right - px(75, dpi):
            faults.append("banner: art across %s, box %d..%d" % (lit[:1] + lit[-1:], image.left, image.right))
    notice = inside("Label8")
    band = (notice.top, min(notice.bottom, image.bottom))
    if count(notice, WHITE, band) < 5:
        faults.append("Label8: the notice is not drawn over the banner (rows %d..%d)" % band)

    print("\n".join(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
