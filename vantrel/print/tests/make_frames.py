#!/usr/bin/python3
"""Writes the print run's fixture drawings with ezdxf into the folder given: one frame at 1:1 per file, A0, A1,
A2 and A4 upright and A3 lying, each with a title-block text (the A3's in Chinese)."""
import os
import sys

import ezdxf

FORMS = {"A0": (841, 1189), "A1": (594, 841), "A2": (420, 594), "A3": (420, 297), "A4": (210, 297)}
CHINESE_TITLE = "轴承座装配图"


def frame(msp, w, h, title):
    """Outer border, inner frame with a 25 mm binding edge, and the title text near the lower right corner."""
    msp.add_lwpolyline([(0, 0), (w, 0), (w, h), (0, h)], close=True)
    c = 5 if min(w, h) < 420 else 10
    msp.add_lwpolyline([(25, c), (w - c, c), (w - c, h - c), (25, h - c)], close=True)
    msp.add_text(title, dxfattribs={"height": 5}).set_placement((w - 120, 15))


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for form, (w, h) in FORMS.items():
        doc = ezdxf.new("R2000")
        frame(doc.modelspace(), w, h, CHINESE_TITLE if form == "A3" else form + "-100")
        doc.saveas(os.path.join(folder, form + ".dxf"))


if __name__ == "__main__":
    main(sys.argv[1])
