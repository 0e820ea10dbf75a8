#!/usr/bin/python3
"""Writes colours.dxf into the folder given: an A4 frame at 1:1 with lines of index colours, of line weight 2 mm
unless said: red (1) at y 200, green (3) at 180, blue by layer (layer LINES is 5) at 160, red by block (a block whose
line is by block, placed with colour 1) at 140, yellow (2) at 120 and a red hairline at 100, each from x 40 to
170; a true-colour orange line at 80; a yellow (2) solid hatch from (180, 115) to (200, 125). Plot style names for named tables: layer LINES has "Blue", the red line
at y 200 its own "Thick"."""
import os
import sys

import ezdxf


def main(folder):
    os.makedirs(folder, exist_ok=True)
    doc = ezdxf.new("R2010")  # true colours need R2004 or later
    names = doc.rootdict["ACAD_PLOTSTYLENAME"]

    def plot_style(name):
        placeholder = doc.objects.add_placeholder(owner=names.dxf.handle)
        names[name] = placeholder
        return placeholder.dxf.handle

    doc.layers.add("LINES", color=5).dxf.plotstyle_handle = plot_style("Blue")
    thick = plot_style("Thick")
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (210, 0), (210, 297), (0, 297)], close=True)
    msp.add_lwpolyline([(25, 5), (205, 5), (205, 292), (25, 292)], close=True)

    def line(y, colour, width=2.0, where=msp, x=40):
        where.add_lwpolyline([(x, y), (x + 130, y)],
                             dxfattribs={"layer": "LINES", "color": colour, "lineweight": int(width * 100)})

    line(200, 1)
    msp[-1].dxf.plotstyle_handle = thick
    line(180, 3)
    line(160, 256)
    block = doc.blocks.new("BYBLOCK-LINE")
    line(0, 0, where=block, x=0)
    msp.add_blockref("BYBLOCK-LINE", (40, 140), dxfattribs={"layer": "LINES", "color": 1})
    line(120, 2)
    line(100, 1, width=0)
    orange = msp.add_lwpolyline([(40, 80), (170, 80)], dxfattribs={"layer": "LINES", "lineweight": 200})
    orange.rgb = (255, 128, 0)
    fill = msp.add_hatch(color=2, dxfattribs={"layer": "LINES"})
    fill.paths.add_polyline_path([(180, 115), (200, 115), (200, 125), (180, 125)], is_closed=True)
    doc.saveas(os.path.join(folder, "colours.dxf"))


if __name__ == "__main__":
    main(sys.argv[1])
