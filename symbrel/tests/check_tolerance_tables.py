#!/usr/bin/env python3
"""Reads the four geometric tolerance tables from their format alone and compares them with their sources:
"n," then n + 1 bounds each followed by a comma, then n rows of 12 cells of 7 bytes holding the tolerance
in micrometres; at most 16 ranges, bounds ascending, every cell a number.

usage: check_tolerance_tables.py <source folder> <lib folder>
"""
import os
import re
import sys

TABLES = ["ov00f", "ov010", "ov011", "ov012"]


def fail(message):
    print("check_tolerance_tables: " + message)
    sys.exit(1)


def read_table(path):
    data = open(path, "rb").read()
    m = re.match(rb"(\d+),", data)
    if not m:
        fail(f"{path}: no range count")
    n = int(m.group(1))
    if not 1 <= n <= 16:
        fail(f"{path}: {n} ranges")
    pos = m.end()
    bounds = []
    for _ in range(n + 1):
        b = re.match(rb"(\d+),", data[pos:])
        if not b:
            fail(f"{path}: bound {len(bounds)} does not read")
        bounds.append(int(b.group(1)))
        pos += b.end()
    rows = data[pos:]
    if len(rows) != n * 84:
        fail(f"{path}: {len(rows)} bytes of rows for {n} ranges")
    cells = [[float(rows[r * 84 + g * 7: r * 84 + g * 7 + 7]) for g in range(12)] for r in range(n)]
    return bounds, cells


def read_source(path):
    bounds, rows = None, []
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("ranges "):
            bounds = [int(v) for v in line[7:].split(",")]
        else:
            rows.append([float(v) for v in line.split()])
    return bounds, rows


def main():
    src, lib = sys.argv[1], sys.argv[2]
    for name in TABLES:
        bounds, cells = read_table(os.path.join(lib, name + ".lib"))
        want_bounds, want_rows = read_source(os.path.join(src, name + ".txt"))
        if bounds != want_bounds or bounds != sorted(bounds):
            fail(f"{name}: bounds {bounds} differ from the source {want_bounds}")
        for r, (got, want) in enumerate(zip(cells, want_rows)):
            if got != want:
                fail(f"{name}: row {r} {got} differs from the source {want}")
            if any(b < a for a, b in zip(got, got[1:])):
                fail(f"{name}: row {r} falls with the grade")
        print(f"check_tolerance_tables: {name}: {len(cells)} ranges agree with the source")


if __name__ == "__main__":
    main()
