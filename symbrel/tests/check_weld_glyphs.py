#!/usr/bin/env python3
"""Reads the welding glyph library from its format alone and checks it: 40 hexadecimal offsets each
followed by a comma, every glyph's offset + 129 inside the file, a count line "number,count" 153 bytes
after the offset, exactly count records of the forms l,x1,y1,x2,y2 / c,cx,cy,r / a,cx,cy,r,x1,y1,x2,y2 with
coordinates within the symbol's reach, radii positive, arc ends on their circle.

usage: check_weld_glyphs.py ov013s.lib
"""
import math
import re
import sys

FIELDS = {"l": 4, "c": 3, "a": 7}
REACH = 120


def fail(message):
    print("check_weld_glyphs: " + message)
    sys.exit(1)


def main():
    data = open(sys.argv[1], "rb").read()
    header = re.match(rb"((?:\s*[0-9a-fA-F]+,){40})\r?\n", data)
    if not header:
        fail("the file does not start with 40 hexadecimal offsets")
    offsets = [int(v, 16) for v in re.findall(rb"([0-9a-fA-F]+),", header.group(1))]
    drawn = 0
    for k, off in enumerate(offsets, start=1):
        if off + 129 >= len(data):
            fail(f"glyph {k}: offset {off:#x} lies beyond the file")
        if off < header.end():
            fail(f"glyph {k}: offset {off:#x} lies in the header")
        lines = data[off + 153:].split(b"\n")
        m = re.fullmatch(rb"\s*(-?\d+),(\d+)\s*", lines[0])
        if not m:
            fail(f"glyph {k}: no count line 153 bytes after its offset")
        count = int(m.group(2))
        for line in lines[1:count + 1]:
            parts = line.decode("ascii").strip().split(",")
            kind, values = parts[0], [int(v) for v in parts[1:]]
            if kind not in FIELDS or len(values) != FIELDS[kind]:
                fail(f"glyph {k}: bad record {line!r}")
            if any(abs(v) > REACH for v in values):
                fail(f"glyph {k}: record {line!r} reaches beyond {REACH}")
            if kind in "ca" and values[2] <= 0:
                fail(f"glyph {k}: radius not positive in {line!r}")
            if kind == "a":
                cx, cy, r = values[:3]
                for px, py in (values[3:5], values[5:7]):
                    if abs(math.hypot(px - cx, py - cy) - r) > 1.5:
                        fail(f"glyph {k}: arc end ({px},{py}) off its circle in {line!r}")
        drawn += count > 0
    if drawn < 39:
        fail(f"only {drawn} glyphs have strokes")
    print(f"check_weld_glyphs: 40 glyphs, {drawn} with strokes")


if __name__ == "__main__":
    main()
