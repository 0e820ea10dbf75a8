#!/usr/bin/env python3
"""Drawings with a line of known length, made by tools apart from the suite, one of each format the plot-file
and PDF readers take: in every one an A3 landscape frame (or the page, for PDF), a line 100 mm long from
(100, 100) to (200, 100) mm of the frame, and a filled triangle. PDFs by matplotlib: A3, A0, two pages, and a
portrait page shown turned by its /Rotate entry; HP-GL/2 and EMF records written here.

usage: make_reader_drawings.py FOLDER
"""
import os
import re
import struct
import sys

import matplotlib

matplotlib.use("pdf")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.backends.backend_pdf import PdfPages  # noqa: E402

MM = 1 / 25.4


def page(width, height, line, triangle):
    """A figure of width x height mm whose axes are millimetres from its lower-left corner."""
    fig = plt.figure(figsize=(width * MM, height * MM))
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_xlim(0, width)
    ax.set_ylim(0, height)
    ax.axis("off")
    ax.plot([0, width, width, 0, 0], [0, 0, height, height, 0], "k-", lw=1)
    ax.plot(*zip(*line), "k-", lw=1, solid_capstyle="butt")
    ax.fill(*zip(*triangle), "k")
    return fig


LINE = [(100, 100), (200, 100)]
TRIANGLE = [(250, 50), (330, 50), (290, 120)]  # no row or column of it as long as the line


def pdfs(folder):
    for name, (w, h) in {"a3": (420, 297), "a0": (1189, 841)}.items():
        page(w, h, LINE, TRIANGLE).savefig(os.path.join(folder, name + ".pdf"))
    with PdfPages(os.path.join(folder, "two.pdf")) as two:
        for _ in range(2):
            two.savefig(page(420, 297, LINE, TRIANGLE))
    # A portrait page turned a quarter clockwise when shown: what it shows at (x, y) it holds at (297 - y, x).
    turned = os.path.join(folder, "turned.pdf")
    page(297, 420, [(197, 100), (197, 200)], [(247, 250), (247, 330), (177, 290)]).savefig(turned)
    data = open(turned, "rb").read()
    box = re.search(rb"/MediaBox \[ 0 0 ([\d.]+) ([\d.]+) \]", data)
    rotated = b"/Rotate 90 /MediaBox [0 0 %.3f %.3f]" % (float(box.group(1)), float(box.group(2)))
    assert len(rotated) <= len(box.group(0))
    data = data.replace(box.group(0), rotated.ljust(len(box.group(0))))  # the same length: offsets hold
    open(turned, "wb").write(data)


def plot(folder):
    u = 40  # plotter units per millimetre
    commands = [
        "IN;SP1;PU0,0;EA%d,%d;" % (420 * u, 297 * u),
        "PU%d,%d;PD%d,%d;PU;" % (100 * u, 100 * u, 200 * u, 100 * u),
        "PA%d,%d;PM0;PD%d,%d,%d,%d;PM2;FP;" % (250 * u, 50 * u, 330 * u, 50 * u, 290 * u, 120 * u),
    ]
    open(os.path.join(folder, "a3.plt"), "w").write("".join(commands))


def emf(folder):
    """0.1 mm pixels on an A3 landscape device, y downwards; the frame drawn with no brush."""
    px = lambda mm: int(round(mm * 10))  # noqa: E731
    h = 2970
    records = []

    def record(kind, body):
        records.append(struct.pack("<II", kind, 8 + len(body)) + body)

    def points(kind, pts):
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        body = struct.pack("<iiii", min(xs), min(ys), max(xs), max(ys)) + struct.pack("<I", len(pts))
        body += b"".join(struct.pack("<hh", x, y) for x, y in pts)
        record(kind, body + b"\0" * (-len(body) % 4))

    record(37, struct.pack("<I", 0x80000005))  # SELECTOBJECT: the null brush
    points(86, [(0, 0), (4200, 0), (4200, h), (0, h)])  # POLYGON16
    points(87, [(px(x), h - px(y)) for x, y in LINE])  # POLYLINE16
    record(37, struct.pack("<I", 0x80000004))  # SELECTOBJECT: the black brush
    points(86, [(px(x), h - px(y)) for x, y in TRIANGLE])
    record(14, struct.pack("<III", 0, 16, 20))  # EOF
    size = 88 + sum(len(r) for r in records)
    header = struct.pack("<II", 1, 88) + struct.pack("<iiii", 0, 0, 4200, h) + struct.pack("<iiii", 0, 0, 42000, 29700)
    header += struct.pack("<IIIIHHIIIiiii", 0x464D4520, 0x10000, size, len(records) + 1, 1, 0, 0, 0, 0, 4200, h, 420, 297)
    open(os.path.join(folder, "a3.emf"), "wb").write(header + b"".join(records))


if __name__ == "__main__":
    os.makedirs(sys.argv[1], exist_ok=True)
    pdfs(sys.argv[1])
    plot(sys.argv[1])
    emf(sys.argv[1])
