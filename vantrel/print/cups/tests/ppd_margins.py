#!/usr/bin/env python3
"""Margins (mm) of one paper of a PPD by the printer services' rule, read from the PPD's own
*PaperDimension and *ImageableArea lines: prints "left right bottom top".
Usage: ppd_margins.py FILE.ppd PAPER"""
import re
import sys

ppd, paper = sys.argv[1], sys.argv[2]
text = open(ppd, encoding="latin-1").read()


def numbers(keyword):
    m = re.search(r'^\*%s %s(?:/[^:]*)?:\s*"([^"]*)"' % (keyword, re.escape(paper)), text, re.M)
    if not m:
        sys.exit("no %s for %s" % (keyword, paper))
    return [float(v) for v in m.group(1).split()]


width, length = numbers("PaperDimension")
llx, lly, urx, ury = numbers("ImageableArea")
across, down = width - (urx - llx), length - (ury - lly)
ox, oy = llx, length - ury  # offsets of the printable area from the top-left corner
right = across - ox if across - ox > 0 else ox
bottom = down - oy if down - oy > 0 else 1.5 * oy
mm = 25.4 / 72
side = [(ox + across / 8) * mm, (right + across / 8) * mm, (bottom + down / 8) * mm, (oy + down / 8) * mm]
print(" ".join("%.6f" % min(v, 23.0) for v in side))
