#!/usr/bin/env python3
"""Independent checks of the records symbrel-render writes.

1. Tolerance characteristics: the 18 symbols are recomputed from the published tables of proportions
   (frames and stand-alone symbols), placed with the quarter-turn placement table, and compared with
   the line and circle records of templates 301 (a frame) and 601 (a symbol alone) at 0, 90 and 270
   degrees.
2. Every template of the template source has a sample, and every sample renders to a PNG whose header
   is sound and to records that hold something.
3. Bad requests end with an error and write nothing.
"""
import argparse
import json
import os
import re
import struct
import subprocess
import sys

BOX_NAME = "形位公差符号"
FULL_CIRCLE, UPPER_HALF = 0x20400, 0x2008C


def characteristic(k, alone, bx, by, ex, ey):
    """Lines, circles and upper half circles of symbol k in box (bx, by, ex, ey), y downwards."""
    w = ex - bx
    cx, cy = (bx + ex) / 2, (by + ey) / 2
    lines, circles = [], []

    def L(x1, y1, x2, y2):
        lines.append((x1, y1, x2, y2))

    def C(x, y, r, half=False):
        circles.append((x, y, r, half))

    if k <= 13 and not alone:
        if k == 1: L(bx + .15 * w, cy, ex - .15 * w, cy)
        if k == 2:
            L(bx + .35 * w, by + .25 * w, ex - .15 * w, by + .25 * w)
            L(ex - .15 * w, by + .25 * w, ex - .35 * w, ey - .25 * w)
            L(ex - .35 * w, ey - .25 * w, bx + .15 * w, ey - .25 * w)
            L(bx + .15 * w, ey - .25 * w, bx + .35 * w, by + .25 * w)
        if k == 3: C(cx, cy, .35 * w)
        if k == 4:
            C(cx, cy, .18 * w)
            L(bx + .4 * w, by + .15 * w, bx + .15 * w, ey - .15 * w)
            L(ex - .15 * w, by + .15 * w, ex - .4 * w, ey - .15 * w)
        if k == 5: C(cx, ey - .35 * w, .35 * w, True)
        if k == 6:
            C(cx, ey - .35 * w, .35 * w, True)
            L(cx - .35 * w, ey - .35 * w, cx + .35 * w, ey - .35 * w)
        if k == 7:
            L(bx + .45 * w, by + .15 * w, bx + .2 * w, ey - .15 * w)
            L(ex - .2 * w, by + .15 * w, ex - .45 * w, ey - .15 * w)
        if k == 8:
            L(bx + .5 * w, by + .15 * w, bx + .5 * w, ey - .15 * w)
            L(bx + .15 * w, ey - .15 * w, ex - .15 * w, ey - .15 * w)
        if k == 9:
            L(bx + .15 * w, ey - .15 * w, ex - .15 * w, ey - .15 * w)
            L(bx + .15 * w, ey - .15 * w, ex - .15 * w, by + .15 * w)
        if k == 10:
            C(cx, cy, .2 * w)
            C(cx, cy, .35 * w)
        if k == 11:
            L(bx + .15 * w, by + .5 * w, ex - .15 * w, by + .5 * w)
            L(bx + .3 * w, by + .3 * w, ex - .3 * w, by + .3 * w)
            L(bx + .3 * w, ey - .3 * w, ex - .3 * w, ey - .3 * w)
        if k == 12:
            C(cx, cy, .2 * w)
            L(bx + .5 * w, by + .15 * w, bx + .5 * w, ey - .15 * w)
            L(bx + .15 * w, by + .5 * w, ex - .15 * w, by + .5 * w)
        if k == 13:
            L(bx + .4 * w, ey - .15 * w, bx + .65 * w, by + .15 * w)
            L(bx + .45 * w, by + .4 * w, bx + .65 * w, by + .15 * w)
            L(ex - .35 * w, by + .46 * w, bx + .65 * w, by + .15 * w)
    elif k <= 13:
        if k == 1: L(bx + .1 * w, cy, ex - .1 * w, cy)
        if k == 2:
            L(bx + .329 * w, by + .214 * w, ex - .1 * w, by + .214 * w)
            L(ex - .1 * w, by + .214 * w, ex - .329 * w, ey - .214 * w)
            L(ex - .329 * w, ey - .214 * w, bx + .1 * w, ey - .214 * w)
            L(bx + .1 * w, ey - .214 * w, bx + .329 * w, by + .214 * w)
        if k == 3: C(cx, cy, .4 * w)
        if k == 4:
            C(cx, cy, .24 * w)
            L(bx + .385 * w, by + .1 * w, bx + .1 * w, ey - .1 * w)
            L(ex - .1 * w, by + .1 * w, ex - .385 * w, ey - .1 * w)
        if k == 5: C(cx, ey - .25 * w, .4 * w, True)
        if k == 6:
            C(cx, ey - .25 * w, .4 * w, True)
            L(cx - .4 * w, ey - .25 * w, cx + .4 * w, ey - .25 * w)
        if k == 7:
            L(bx + .429 * w, by, bx + .0714 * w, ey)
            L(ex - .0714 * w, by, ex - .429 * w, ey)
        if k == 8:
            L(bx + .5 * w, by + .1 * w, bx + .5 * w, ey - .1 * w)
            L(bx + .1 * w, ey - .1 * w, ex - .1 * w, ey - .1 * w)
        if k == 9:
            L(bx + .1 * w, ey - .1 * w, ex - .1 * w, ey - .1 * w)
            L(bx + .1 * w, ey - .1 * w, ex - .1 * w, by + .1 * w)
        if k == 10:
            C(cx, cy, .23 * w)
            C(cx, cy, .4 * w)
        if k == 11:
            L(bx + .1 * w, by + .5 * w, ex - .1 * w, by + .5 * w)
            L(bx + .27 * w, by + .27 * w, ex - .27 * w, by + .27 * w)
            L(bx + .27 * w, ey - .27 * w, ex - .27 * w, ey - .27 * w)
        if k == 12:
            C(cx, cy, .228 * w)
            L(bx + .5 * w, by + .1 * w, bx + .5 * w, ey - .1 * w)
            L(bx + .1 * w, by + .5 * w, ex - .1 * w, by + .5 * w)
        if k == 13:
            L(bx + .385 * w, ey - .1 * w, bx + .67 * w, by + .1 * w)
            L(bx + .442 * w, by + .385 * w, bx + .67 * w, by + .1 * w)
            L(ex - .328 * w, by + .454 * w, bx + .67 * w, by + .1 * w)
    if k == 14:
        L(bx + .2 * w, ey - .15 * w, bx + .45 * w, by + .15 * w)
        L(bx + .25 * w, by + .4 * w, bx + .45 * w, by + .15 * w)
        L(ex - .55 * w, by + .46 * w, bx + .45 * w, by + .15 * w)
        L(bx + .6 * w, ey - .15 * w, bx + .85 * w, by + .15 * w)
        L(bx + .65 * w, by + .4 * w, bx + .85 * w, by + .15 * w)
        L(ex - .15 * w, by + .46 * w, bx + .85 * w, by + .15 * w)
        L(bx + .2 * w, ey - .15 * w, bx + .6 * w, ey - .15 * w)
    if k == 15:
        C(cx, cy, .35 * w)
        L(cx - .35 * w, cy, cx + .35 * w, cy)
    if k == 16:
        C(cx, cy, .23 * w)
        L(bx + .35 * w, by + .15 * w, bx + .1 * w, ey - .15 * w)
        L(ex - .1 * w, by + .15 * w, ex - .35 * w, ey - .15 * w)
        L(cx - .23 * w, cy, cx + .23 * w, cy)
    if k == 17:
        L(bx + .15 * w, by + .15 * w, bx + .5 * w, ey - .15 * w)
        L(ex - .15 * w, by + .15 * w, bx + .5 * w, ey - .15 * w)
        L(bx + .15 * w, ey - .15 * w, ex - .15 * w, ey - .15 * w)
    if k == 18:
        L(bx + .1 * w, by + .5 * w, ex - .1 * w, by + .5 * w)
        L(bx + .2 * w, by + .33 * w, bx + .2 * w, ey - .33 * w)
        L(bx + .2 * w, by + .33 * w, ex - .2 * w, by + .33 * w)
        L(ex - .2 * w, by + .33 * w, ex - .2 * w, ey - .33 * w)
        L(bx + .2 * w, ey - .33 * w, ex - .2 * w, ey - .33 * w)
    return lines, circles


def placement(x, y, k, angle):
    """The quarter-turn placement table: template (X, Y) to device (m0 X + m1 Y + m2, m3 X + m4 Y + m5)."""
    m0, m1, m3, m4 = {0: (k, 0, 0, k), 90: (0, -k, k, 0), 180: (-k, 0, 0, -k), 270: (0, k, -k, 0)}[angle]
    return lambda X, Y: (m0 * X + m1 * Y + x, m3 * X + m4 * Y + y)


def close(a, b, scale):
    return abs(a - b) <= 1e-4 * max(1.0, scale) * 10


def check_symbol(record, k, alone, failures):
    where = "template %d, symbol %d, angle %d" % (record["id"], k, record["placement"]["angle"])
    p = record["placement"]
    minX, minY, maxX, maxY = record["extents"]
    scale = p["height"] / (maxY - minY)
    to_device = placement(p["x"], p["y"], scale, p["angle"])
    boxes = [b for b in record["symbolBoxes"] if b["name"] == BOX_NAME]
    if len(boxes) != 1:
        failures.append("%s: %d symbol boxes" % (where, len(boxes)))
        return
    lines, circles = characteristic(k, alone, *boxes[0]["box"])
    got_lines = record["lines"][len(record["lines"]) - len(lines):] if lines else []
    got_circles = record["circles"][len(record["circles"]) - len(circles):] if circles else []
    if len(got_lines) != len(lines) or len(got_circles) != len(circles):
        failures.append("%s: %d lines and %d circles recorded, %d and %d expected"
                        % (where, len(record["lines"]), len(record["circles"]), len(lines), len(circles)))
        return
    for (x1, y1, x2, y2), got in zip(lines, got_lines):
        want = to_device(x1, y1) + to_device(x2, y2)
        have = tuple(got["from"]) + tuple(got["to"])
        if not all(close(a, b, scale) for a, b in zip(want, have)) or got["width"] != 0.25 or got["style"] != 0:
            failures.append("%s: line %s, expected %s" % (where, have, want))
    for (x, y, r, half), got in zip(circles, got_circles):
        want = to_device(x, y) + (r * scale, 0.0, 180.0 if half else 0.0, UPPER_HALF if half else FULL_CIRCLE)
        have = tuple(got["centre"]) + (got["radius"], got["start"], got["end"], got["flags"])
        if not all(close(a, b, scale) for a, b in zip(want, have)):
            failures.append("%s: circle %s, expected %s" % (where, have, want))


def run_batch(tool, samples, out, *options):
    subprocess.run([tool, *options, "--batch", samples, out], check=True, stdout=subprocess.DEVNULL)


def check_characteristics(tool, work, failures):
    samples = os.path.join(work, "characteristics.txt")
    with open(samples, "w", encoding="utf-8") as f:
        for k in range(1, 19):
            f.write("601\t%d\n301\t%d\t0.02\n" % (k, k))
    for angle in (0, 90, 270):
        out = os.path.join(work, "angle%d" % angle)
        run_batch(tool, samples, out, "--angle", str(angle))
        for k in range(1, 19):
            suffix = "" if k == 1 else "-%d" % k
            for template, alone in ((601, True), (301, False)):
                with open(os.path.join(out, "%d%s.json" % (template, suffix)), encoding="utf-8") as f:
                    check_symbol(json.load(f), k, alone, failures)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def check_samples(tool, samples, templates, work, failures):
    with open(templates, encoding="utf-8") as f:
        ids = {int(m) for m in re.findall(r"^id:(\d+)$", f.read(), re.M)}
    with open(samples, encoding="utf-8") as f:
        sample_ids = [int(line.split("\t")[0]) for line in f if line.strip() and not line.startswith("#")]
    for missing in sorted(ids - set(sample_ids)):
        failures.append("template %d has no sample" % missing)
    out = os.path.join(work, "samples")
    run_batch(tool, samples, out)
    seen = {}
    for id_ in sample_ids:
        seen[id_] = seen.get(id_, 0) + 1
        name = os.path.join(out, str(id_) if seen[id_] == 1 else "%d-%d" % (id_, seen[id_]))
        size = png_size(name + ".png")
        if not size or min(size) < 16:
            failures.append("%s.png is not a sound picture" % name)
        with open(name + ".json", encoding="utf-8") as f:
            record = json.load(f)
        if not (record["lines"] or record["circles"] or record["words"] or record["fillRegions"]):
            failures.append("%s.json holds no records" % name)


def check_refusals(tool, work, failures):
    png = os.path.join(work, "refused.png")
    for args, code in ((["99"], 1), (["9999"], 1), (["--height", "0", "301"], 2), (["--colour", "red", "301"], 2),
                       (["abc"], 2)):
        result = subprocess.run([tool, "--png", png, *args], capture_output=True, text=True)
        if result.returncode != code or "symbrel-render:" not in result.stderr or os.path.exists(png):
            failures.append("%s: exit %d, %r" % (" ".join(args), result.returncode, result.stderr.strip()))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--samples", required=True)
    parser.add_argument("--templates", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    failures = []
    check_characteristics(args.tool, args.work, failures)
    check_samples(args.tool, args.samples, args.templates, args.work, failures)
    check_refusals(args.tool, args.work, failures)
    for f in failures:
        print(f)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
