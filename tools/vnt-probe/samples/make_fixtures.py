#!/usr/bin/python3
"""Writes the probe's fixtures: drawings made with ezdxf and a plot file. Run from this folder."""
import ezdxf

A3 = (420, 297)
A4 = (210, 297)


def frame(space, x, y, size, scale=1.0, lines=False):
    """An outer border and an inner frame with a 25 mm binding edge, at (x, y) in drawing units."""
    w, h = size[0] * scale, size[1] * scale
    c = (5 if min(size) < 420 else 10) * scale
    outer = [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
    if lines:
        for a, b in zip(outer, outer[1:] + outer[:1]):
            space.add_line(a, b)
    else:
        space.add_lwpolyline(outer, close=True)
    space.add_lwpolyline([(x + 25 * scale, y + c), (x + w - c, y + c), (x + w - c, y + h - c),
                          (x + 25 * scale, y + h - c)], close=True)
    return x + w - c, y + c  # lower-right corner of the inner frame


def text(space, s, x, y, height=3.5):
    space.add_text(s, dxfattribs={"height": height}).set_pos((x, y), align="LEFT")


def two_frames():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    rx, ry = frame(msp, 0, 0, (420, 297))
    text(msp, "PUMP", rx - 120, ry + 25)
    text(msp, "A3-01", rx - 120, ry + 10)
    rx, ry = frame(msp, 500, 0, A4, lines=True)
    text(msp, "COVER", rx - 120, ry + 25)
    text(msp, "A4-02", rx - 120, ry + 10)
    msp.add_circle((200, 150), 40)
    doc.saveas("two-frames.dxf")


def block_frame():
    doc = ezdxf.new("R2000")
    blk = doc.blocks.new(name="FRAME_A2")
    frame(blk, 0, 0, (594, 420))
    doc.modelspace().add_blockref("FRAME_A2", (100, 100), dxfattribs={"xscale": 2, "yscale": 2})
    doc.modelspace().add_circle((700, 500), 100)
    doc.saveas("block-frame.dxf")


def rotated_a4():
    doc = ezdxf.new("R2000")
    blk = doc.blocks.new(name="FRAME_A4")
    frame(blk, 0, 0, A4, lines=True)
    doc.modelspace().add_blockref("FRAME_A4", (297, 0), dxfattribs={"rotation": 90})
    doc.saveas("rotated-a4.dxf")


def no_frame():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (100, 0), (100, 50), (0, 50)], close=True)
    msp.add_circle((50, 25), 20)
    text(msp, "NO FRAME", 10, 10)
    doc.saveas("no-frame.dxf")


def title_cn():
    doc = ezdxf.new("R2010")
    doc.styles.new("CN", dxfattribs={"font": "simsun.ttf"})
    tb = doc.blocks.new(name="TITLE_ATTRS")
    tb.add_attdef("MATERIAL", insert=(-45, 25), dxfattribs={"height": 3.5})
    tb.add_attdef("DESIGNER", insert=(-175, 10), dxfattribs={"height": 3.5})
    msp = doc.modelspace()
    rx, ry = frame(msp, 0, 0, A3)
    text(msp, "齿轮泵体", rx - 120, ry + 25)
    msp.add_mtext("{\\fSimSun|b0|i0;GB-\\H1.2x;0101}", dxfattribs={
        "insert": (rx - 120, ry + 19), "char_height": 3.0, "attachment_point": 1})
    ref = msp.add_blockref("TITLE_ATTRS", (rx, ry))
    ref.add_auto_attribs({"MATERIAL": "灰铸铁HT200", "DESIGNER": "张三"})
    # Parts list above the title block: header 7 mm, rows of 7 mm, counted upwards.
    for row, (no, name, qty) in enumerate([("1", "泵体", "1"), ("2", "齿轮轴", "2")]):
        y = ry + 56 + 7 + row * 7 + 2
        text(msp, no, rx - 177, y)
        text(msp, name, rx - 165, y)
        text(msp, qty, rx - 125, y)
    doc.saveas("title-cn.dxf")


def layout_frame():
    """The frame and title block in the layout; model space (a part twice paper size) shown at 1:2."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_circle((300, 200), 150)
    msp.add_line((0, 200), (600, 200))
    layout = doc.layout("Layout1")
    rx, ry = frame(layout, 0, 0, A3)
    text(layout, "LAYOUT", rx - 120, ry + 25)
    layout.add_viewport(center=(220, 170), size=(360, 240), view_center_point=(300, 200), view_height=480)
    doc.saveas("layout-frame.dxf")


def plot_file():
    """An A4 landscape frame with its inner frame and two labels, at 40 plotter units per millimetre."""
    u = 40
    cmds = ["IN", "SP1", "PU0,0", f"PD{297*u},0,{297*u},{210*u},0,{210*u},0,0",
            f"PU{25*u},{5*u}", f"PD{292*u},{5*u},{292*u},{205*u},{25*u},{205*u},{25*u},{5*u}",
            "SP2", f"PU{100*u},{100*u}", "CI2000", "SI0.25,0.35", f"PU{172*u},{30*u}"]
    body = ";".join(cmds).encode("ascii") + b";LB" + "泵盖".encode("gbk") + b"\x03"
    body += f";PU{172*u},{15*u};LBPLT-03\x03;PU;SP0;".encode("ascii")
    with open("sample.plt", "wb") as f:
        f.write(body)


if __name__ == "__main__":
    two_frames()
    block_frame()
    rotated_a4()
    no_frame()
    title_cn()
    layout_frame()
    plot_file()
