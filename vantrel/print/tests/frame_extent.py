#!/usr/bin/python3
"""Prints where the frame of a rendered page lies: for the middle row and column, the first and last dark
pixel and the page size in pixels, as "width height left right top bottom" (right and bottom counted from
the far edges)."""
import sys


def read_pgm(path):
    data = open(path, "rb").read()
    fields, i = [], 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    return int(fields[1]), int(fields[2]), data[i + 1:]


def main(path):
    w, h, px = read_pgm(path)
    row = [x for x in range(w) if px[(h // 2) * w + x] < 128]
    col = [y for y in range(h) if px[y * w + w // 2] < 128]
    print(w, h, row[0], w - 1 - row[-1], col[0], h - 1 - col[-1])


if __name__ == "__main__":
    main(sys.argv[1])
