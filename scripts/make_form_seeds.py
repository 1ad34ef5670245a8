#!/usr/bin/env python3
"""Writes the seeds of the kills grammar, form gesture and command line
fuzz targets into seeds-<target>/ folders under the folder given."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_seed_corpus import save  # noqa: E402


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(bytes(data))


def main(out):
    # Kills grammar: the locale's index, then the text.
    grammar = os.path.join(out, "seeds-kills_grammar")
    for i, (locale, text) in enumerate([
            (0, "1234"), (0, "1,234.5"), (1, "1.234,5"), (0, "-1e3"), (0, "  +12.5e-1 "),
            (2, "12\u202f345"), (3, "\u221212\u00a0345,5"), (3, "1\u00d710^3"),
            (5, "\u0661\u066c\u0662"), (6, "1\u2019234.5"), (0, "99999999999999999999"),
            (0, "25000"), (0, ""), (0, "abc")]):
        write(grammar, "seed%02d" % i, bytes([locale]) + text.encode("utf-8"))

    # Gestures: locale and start, the file's length, the file, then gestures.
    gestures = os.path.join(out, "seeds-form_gestures")
    valid = save(600)
    length = len(valid).to_bytes(2, "little")
    steps = [
        [0x10, 4, 6],                    # choose a rank, save
        [0x01, 0x85, 0x00, 0x02, 6],     # type a row's text into the mission list, finish, save
        [3, 5, ord("3"), ord("0"), ord("0"), ord("0"), ord("0"), 6],   # kills 30000, save
        [5, 6, 4, 7],                    # female, save, male, save
        [9, 5, 0x20, 1, 6],              # a disk failure while saving
        [8, 1, 6, 8, 0, 6],              # cancel an open, save, open again, save
    ]
    for i, gesture in enumerate(steps):
        write(gestures, "seed%02d" % i, bytes([0]) + length + valid + bytes(gesture))
    write(gestures, "no-marker", bytes([0]) + length + save(600, marker=None) + bytes([6]))
    write(gestures, "unopened", bytes([0x80]) + length + valid + bytes([0x10, 2, 6]))

    # Command lines: the arguments separated by NUL.
    lines = os.path.join(out, "seeds-command_line")
    for i, words in enumerate([
            ["--show", "pilot.iff"], ["--show", "--json", "pilot.iff"],
            ["--set", "rank=Captain", "--set", "kills=25000", "pilot.iff"],
            ["--set=mission=12", "pilot.iff"], ["--restore", "pilot.iff"],
            ["--restore", "notes.iff"], ["--show", "notes.iff"], ["--help"], ["--version"],
            ["--bogus"], ["a.iff", "b.iff"], ["-platform", "offscreen", "pilot.iff"],
            ["--set", "kills=25001", "pilot.iff"], ["--", "--show"]]):
        write(lines, "seed%02d" % i, "\0".join(words).encode("utf-8"))


if __name__ == "__main__":
    main(sys.argv[1])
