#!/usr/bin/env python3
"""Writes a small save for the shell suites and benchmarks:
write_save.py PATH [RANK KILLS MISSION]: 600 bytes, the pilot record behind
its marker at offset 100, no other byte equal to the marker."""
import sys


def save(rank, kills, mission):
    data = bytearray(123 if ((i * 37 + 11) & 0xFF) == 0x7C else (i * 37 + 11) & 0xFF
                     for i in range(600))
    for distance, value in {0: 0x7C, 1: mission, 37: rank, 41: 1, 45: kills & 0xFF,
                            46: kills >> 8, 333: 1, 335: 0}.items():
        data[100 + distance] = value
    return data


rank, kills, mission = (int(word) for word in (sys.argv[2:5] or ["3", "1234", "5"]))
with open(sys.argv[1], "wb") as out:
    out.write(save(rank, kills, mission))
