#!/usr/bin/env python3
"""An independent model of the welding symbol layout: for each case (nine code bytes, the texts of
entries 1..11, size factor s, text-size factor f) it computes the running length W of the reference line
and every stroke glyph placed: its number, place and orientation, in the order the layout reads them.

Input on stdin, JSON: [{"code": [b0, ..., b8], "texts": {"2": "ab", ...}, "s": 1, "f": 0.85}, ...]
Output on stdout, JSON: [{"W": w, "glyphs": [[number, x, y, orientation], ...]}, ...]
Glyphs are listed whether or not the library has them; texts are counted in bytes (ASCII in the cases).
"""
import json
import sys


def layout(case):
    code = case["code"]
    texts = {int(k): v for k, v in case.get("texts", {}).items() if v}
    s = case.get("s", 1.0)
    f = case.get("f", 0.85)
    u = 1.2 * s * f
    both = bool(code[0] & 3)
    glyphs = []

    def n(entry):
        return len(texts.get(entry, ""))

    def place(k, x, y, o=0):
        glyphs.append([k, x, y, o])

    def side_x(k, x):
        y = 10 if both else 10 + 2 * s
        if k == 35:  # the letters MR (lines from y 2 to 54) stand upright where the mirror would put them
            place(k, x, y + (2 + 54) * s / 10, 0)
        else:
            place(k, x, y, 1)

    def weld(b):
        return (b & 0xF) or 16

    def supp(v):
        return v + 18 if v < 4 else v + 31

    def contour(c, w):
        c &= 0xF
        if c == 4:
            return 34
        return c + 28 if (w & 0xF) == 10 else c + 16

    W = 0.0
    if code[0] & 4:
        W = 8 * u
        nib = code[1] & 0xF
        e = nib + 24 if nib < 5 else nib + 33
        if code[0] & 0xF == 4:
            # the extension alone: its glyph once, then the tail
            place(e, 10 + W / 2, 10)
            if code[1] & 0x40:
                place(24, 10 + W, 10)
            return {"W": W, "glyphs": glyphs}
        place(e, 10 + W + 4 * s, 10)
        if code[1] & 0x40:
            place(24, 10 + W, 10)
    else:
        if code[1] & 0x20:
            place(23, 10, 10)
        if code[1] & 0x10:
            place(22, 10, 10)
        W = 9 * u
    if code[0] & 0xF == 4:
        return {"W": W, "glyphs": glyphs}

    a, b = code[6] & 0xF, code[7] & 0xF
    if a not in (0, 2):
        place(supp(a), 10 + W, 10)
    if b:
        side_x(supp(b), 10 + W)
    if a not in (0, 2) or b:
        W += 8 * u
    W += 3 * max(n(2), n(4), n(6), n(7)) * u

    x = 10 + W
    w = code[2] & 0xF
    if w in (12, 13) and code[0] & 1:
        place(w, x, 10 + 3 * s)
    else:
        if code[2] & 0x10:
            place(weld(code[2]), x, 10)
        if code[3] & 0x10:
            side_x(weld(code[3]), x)
        if code[0] & 4:
            W += 8 * s
    x = 10 + W
    if code[2] & 0x20:
        place((code[2] & 0xF) + 24, x, 10)
    if code[3] & 0x40:
        place((code[3] & 0xF) + 18, x, 10 + 7 * s)
    if code[3] & 0x20:
        side_x((code[3] & 0xF) + 24, x)
    if code[4] & 0x20:
        place(contour(code[4], code[2]), x, 10)
    if code[5] & 0x20:
        side_x(contour(code[5], code[3]), x)

    reserve = 3 * max(n(8), n(9)) * u
    if any(code[i] & 0x10 for i in (2, 3, 4, 5)):
        reserve = max(reserve, 9 * u)
    W += reserve
    takes = ((code[2] & 0x10) or (code[3] & 0x10) or (code[2] & 0x20) or (code[3] & 0x40)
             or (code[4] & 0x20) or (code[5] & 0x20) or n(2) or n(3) or n(4)
             or (code[8] != 0xAA and n(5)))
    if takes:
        W += 9 * u
    if n(3) or (n(5) and code[8] == 0):
        W += 3 * max(n(3), n(5)) * u
    if code[8] == 0xAA:
        place(32, 10 + W, 10)
        W += 9 * u
    if code[1] & 0x40:
        place(24, 10 + W, 10)
    return {"W": W, "glyphs": glyphs}


def main():
    cases = json.load(sys.stdin)
    json.dump([layout(c) for c in cases], sys.stdout)


if __name__ == "__main__":
    main()
