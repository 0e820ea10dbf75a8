#!/usr/bin/python3
"""Writes the road's sample drawings with ezdxf: an A3 and an A4 frame at 1:1 and an A2 frame at 1:2 in one
file, and a single A4 frame in a sub-folder. Run from this folder."""
import os

import ezdxf


def frame(msp, x, y, w, h, scale, title):
    """Outer border and inner frame (25 mm binding edge), and a title block text, in drawing units."""
    msp.add_lwpolyline([(x, y), (x + w * scale, y), (x + w * scale, y + h * scale), (x, y + h * scale)], close=True)
    c = (5 if min(w, h) < 420 else 10) * scale
    msp.add_lwpolyline([(x + 25 * scale, y + c), (x + (w - c / scale) * scale, y + c),
                        (x + (w - c / scale) * scale, y + h * scale - c), (x + 25 * scale, y + h * scale - c)],
                       close=True)
    msp.add_text(title, dxfattribs={"height": 5 * scale}).set_placement((x + (w - 120) * scale, y + 15 * scale))


def assembly():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    frame(msp, 0, 0, 420, 297, 1, "ASM-100")
    frame(msp, 500, 0, 210, 297, 1, "PART-101")
    frame(msp, 800, 0, 594, 420, 2, "BASE-102")
    doc.saveas("assembly.dxf")


def bracket():
    os.makedirs("parts", exist_ok=True)
    doc = ezdxf.new("R2000")
    frame(doc.modelspace(), 0, 0, 297, 210, 1, "BRACKET-200")
    doc.saveas("parts/bracket.dxf")


if __name__ == "__main__":
    assembly()
    bracket()
