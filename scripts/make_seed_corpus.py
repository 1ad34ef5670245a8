#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz target into the folder given.

Each seed is the fuzz input: byte 0 holds the number of edits (low three
bits), then three bytes per edit (field 0..5, value low, value high), then
the save file. The saves are synthetic: a filler without any "|" byte, one
record marker and the pilot's fields at their distances from it.
"""

import os
import sys

MARKER = 0x7C
MISSION, RANK, ACCESS, KILLS_LOW, KILLS_HIGH, DIFFICULTY, MODEL = 1, 37, 41, 45, 46, 333, 335


def filler(size):
    data = bytearray(((i * 37 + 11) & 0xFF) for i in range(size))
    return bytearray(123 if b == MARKER else b for b in data)


def save(size, marker=100, mission=5, rank=3, access=1, kills=1234, difficulty=1, model=0):
    """A save of `size` bytes with its marker at file offset `marker`
    (none when None); fields past the end are left out."""
    data = filler(size)
    if marker is None:
        return data
    fields = {0: MARKER, MISSION: mission, RANK: rank, ACCESS: access,
              KILLS_LOW: kills & 0xFF, KILLS_HIGH: kills >> 8,
              DIFFICULTY: difficulty, MODEL: model}
    for distance, value in fields.items():
        if marker + distance < size:
            data[marker + distance] = value
    return data


def fuzz_input(file_bytes, edits=()):
    head = bytearray([len(edits)])
    for field, value in edits:
        head += bytes([field, value & 0xFF, (value >> 8) & 0xFF])
    return bytes(head + file_bytes)


# One edit of every field; kills above the box's limit and a negative one.
ALL_EDITS = [(0, 11), (1, 8), (2, 3), (3, 25000), (4, 2), (5, 1)]
KILLS_EDITS = [(3, 0), (3, 255), (3, 256), (3, 30000), (3, 0xFFFF)]

SEEDS = {
    # Accepted saves.
    "valid-typical": fuzz_input(save(1200), ALL_EDITS),
    "valid-marker-first": fuzz_input(save(336, marker=0), [(5, 1), (0, 23)]),
    "valid-record-ends-file": fuzz_input(save(436, marker=100), KILLS_EDITS),
    "valid-1999-bytes": fuzz_input(save(1999, marker=1200), ALL_EDITS[:3]),
    "valid-marker-1664": fuzz_input(save(1999, marker=1664), ALL_EDITS),
    "valid-kills-32767": fuzz_input(save(900, kills=32767), [(3, 1)]),
    "valid-unlisted-codes": fuzz_input(save(800, mission=12, rank=9, access=4, difficulty=3,
                                            model=2), ALL_EDITS[::-1]),
    "valid-second-marker-in-field": fuzz_input(save(700, mission=MARKER, kills=MARKER)),
    # Refusals.
    "refused-empty": fuzz_input(b""),
    "refused-no-marker": fuzz_input(save(1000, marker=None), ALL_EDITS),
    "refused-marker-last-byte": fuzz_input(save(500, marker=499)),
    "refused-record-cut-by-one": fuzz_input(save(435, marker=100)),
    "refused-kills-high-128": fuzz_input(save(1000, kills=128 * 256), [(3, 7)]),
    "refused-kills-high-255": fuzz_input(save(1000, kills=0xFFFF)),
    "refused-marker-1665": fuzz_input(save(1999, marker=1665)),
    "refused-marker-1700": fuzz_input(save(1999, marker=1700)),
    "refused-2000-bytes": fuzz_input(save(2000), ALL_EDITS),
    "refused-4096-bytes": fuzz_input(save(4096, marker=3000)),
}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_seed_corpus.py OUTPUT_DIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        os.remove(os.path.join(out, name))
    for name, data in SEEDS.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
