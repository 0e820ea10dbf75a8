#!/usr/bin/python3
"""The drawings of the road comparison, written with ezdxf, and their pictures by ezdxf's drawing add-on.

drawings.py make FOLDER                        writes ROW.dxf for each row of the table
drawings.py render DXF PNG X0 Y0 X1 Y1 W H     draws DXF's model space, the window X0..X1 x Y0..Y1 filling
                                               a W x H picture (black ink on white)
"""
import math
import sys

import ezdxf


def frame(msp, size=100):
    msp.add_lwpolyline([(0, 0), (size, 0), (size, size), (0, size)], close=True)


def solid_hatch(msp):
    h = msp.add_hatch(color=7)
    h.paths.add_polyline_path([(10, 10), (90, 10), (90, 90), (10, 90)], is_closed=True, flags=1)
    h.paths.add_polyline_path([(35, 35), (65, 35), (65, 65), (35, 65)], is_closed=True, flags=16)


def pattern_hatch(msp):
    h = msp.add_hatch(color=7)
    h.set_pattern_fill("ANSI31", scale=2)
    h.paths.add_polyline_path([(10, 10), (90, 10), (90, 90), (10, 90)], is_closed=True, flags=1)
    edges = h.paths.add_edge_path(flags=16)
    edges.add_arc((50, 50), 20, 0, 360)


def edge_hatch(msp):
    h = msp.add_hatch(color=7)
    edges = h.paths.add_edge_path()
    edges.add_line((10, 10), (90, 10))
    edges.add_line((90, 10), (90, 50))
    edges.add_arc((70, 50), 20, 0, 180)            # up and over to (50, 50)
    edges.add_ellipse((30, 50), (20, 0), 0.5, 0, 180)  # on to (10, 50) over a flatter top
    edges.add_line((10, 50), (10, 10))


def crossing_pattern(msp):
    h = msp.add_hatch(color=7)
    h.set_pattern_fill("NET", scale=3)
    h.paths.add_polyline_path([(10, 10), (90, 10), (50, 90)], is_closed=True)


def hostile_pattern(msp):
    h = msp.add_hatch(color=7)
    h.set_pattern_fill("USER", definition=[[0, (0, 0), (0, 1e-7), []]])
    h.paths.add_polyline_path([(10, 10), (90, 10), (90, 90), (10, 90)], is_closed=True)


def hostile_twin(msp):
    h = msp.add_hatch(color=7)
    h.paths.add_polyline_path([(10, 10), (90, 10), (90, 90), (10, 90)], is_closed=True)


def solid(msp):
    msp.add_solid([(10, 10), (90, 20), (20, 80), (80, 90)])


def trace(msp):
    msp.add_trace([(10, 40), (90, 40), (10, 60), (90, 60)])


def points(msp):
    for x, y in [(25, 25), (75, 25), (50, 75)]:
        msp.add_point((x, y))


def face(msp):
    f = msp.add_3dface([(10, 10), (90, 10), (90, 90), (10, 90)])
    f.dxf.invisible = 2  # the right side hidden


def curves(msp):
    msp.add_ellipse((50, 70), (35, 0), 0.4)
    msp.add_spline_control_frame([(10, 10), (30, 50), (60, 10), (90, 40)])
    p = msp.add_polyline2d([(10, 40), (40, 40), (40, 20)])
    p.vertices[1].dxf.bulge = 0.5


def construction(msp):
    msp.add_xline((50, 50), (1, 1))
    msp.add_ray((50, 20), (1, 0))


def leader(msp):
    msp.add_leader([(20, 20), (60, 60), (90, 60)])


def mline(msp):
    msp.add_mline([(10, 20), (50, 80), (90, 20)], dxfattribs={"scale_factor": 6})


def wipeout(msp):
    h = msp.add_hatch(color=7)
    h.paths.add_polyline_path([(10, 10), (90, 10), (90, 90), (10, 90)], is_closed=True)
    msp.add_wipeout([(30, 30), (70, 70)])


def multileader(msp):
    """A multileader whose content is a block: its leader line, arrow and dogleg, and the block scaled by 2."""
    from ezdxf.math import Vec2
    from ezdxf.render import mleader
    block = msp.doc.blocks.new("MARK")
    block.add_lwpolyline([(-5, -5), (5, -5), (5, 5), (-5, 5)], close=True)
    builder = msp.add_multileader_block(style="Standard")
    builder.set_content(name="MARK", scale=2.0, alignment=mleader.BlockAlignment.center_extents)
    builder.add_leader_line(mleader.ConnectionSide.left, [Vec2(20, 20)])
    builder.build(insert=Vec2(60, 60))


def multileader_spline(msp):
    """A multileader whose leader line is a spline through its vertices (splines take no dogleg)."""
    from ezdxf.math import Vec2
    from ezdxf.render import mleader
    builder = msp.add_multileader_mtext(style="Standard")
    builder.set_content("X", char_height=5)
    builder.set_leader_properties(leader_type=mleader.LeaderType.splines)
    builder.add_leader_line(mleader.ConnectionSide.left, [Vec2(10, 60), Vec2(15, 10)])
    builder.build(insert=Vec2(70, 80))


def image(msp):
    """The picture (its top half black) over 60 x 60 units, clipped to the triangle above its rising diagonal."""
    definition = msp.doc.add_image_def(filename="picture.png", size_in_pixel=(4, 4))
    msp.add_image(definition, insert=(20, 20), size_in_units=(60, 60)).set_boundary_path(
        [(-0.5, -0.5), (3.5, -0.5), (-0.5, 3.5)])


def image_twin(msp):
    """What the image shows: its black half cut by the triangle."""
    h = msp.add_hatch(color=7)
    h.paths.add_polyline_path([(20, 80), (80, 80), (50, 50), (20, 50)], is_closed=True)


def picture(path):
    """A picture of 4 x 4 pixels, the top two rows black, the others white."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    import numpy
    pixels = numpy.ones((4, 4, 3))
    pixels[:2] = 0
    plt.imsave(path, pixels)


def linetypes(msp):
    """Dashes 15 long with gaps of 5 ($LTSCALE 0.5 of 30 and 10): on the entity, by layer, twice as long by the
    entity's own scale, on a circle, by block through a reference, and a dash-dot line."""
    doc = msp.doc
    doc.header["$LTSCALE"] = 0.5
    doc.linetypes.new("DASH15", dxfattribs={"description": "__ __", "pattern": [40.0, 30.0, -10.0]})
    doc.linetypes.new("DASHDOT15", dxfattribs={"description": "__ . __", "pattern": [50.0, 30.0, -10.0, 0.0, -10.0]})
    doc.layers.new("CENTRE", dxfattribs={"linetype": "DASH15"})
    msp.add_line((10, 90), (90, 90), dxfattribs={"linetype": "DASH15"})
    msp.add_line((10, 78), (90, 78), dxfattribs={"layer": "CENTRE"})
    msp.add_line((10, 66), (90, 66), dxfattribs={"linetype": "DASH15", "ltscale": 2})
    msp.add_line((10, 54), (90, 54), dxfattribs={"linetype": "DASHDOT15"})
    msp.add_circle((30, 25), 15, dxfattribs={"linetype": "DASH15"})
    block = doc.blocks.new("BYBLOCKLINE")
    block.add_line((0, 0), (0, 40), dxfattribs={"linetype": "BYBLOCK"})
    msp.add_blockref("BYBLOCKLINE", (70, 5), dxfattribs={"linetype": "DASH15"})


def mirrored(msp):
    """What mirroring makes: a circle, an arc and a polyline whose extrusion points down, their object x
    running against the world's (they stand at x = 30, 70 and 10..40)."""
    down = {"extrusion": (0, 0, -1)}
    msp.add_circle((-30, 70), 15, dxfattribs=down)
    msp.add_arc((-70, 70), 15, 0, 90, dxfattribs=down)
    msp.add_lwpolyline([(-10, 10), (-40, 10), (-40, 40)], dxfattribs=down)


def text_codes(msp):
    msp.add_text("%%c50%%d", dxfattribs={"height": 8, "insert": (15, 45)})


def mtext_wrapped(msp):
    """Six words at most two of which fit the 35 units of the reference width: three lines."""
    msp.add_mtext("ABC ABC ABC ABC ABC ABC", dxfattribs={"char_height": 5, "width": 35, "insert": (10, 80)})


def mtext_runs(msp):
    """A multi-line text whose inline switches make a run twice as high and a run red."""
    msp.add_mtext("AB{\\H2x;CD}{\\C1;EF}", dxfattribs={"char_height": 6, "insert": (10, 60)})


def mtext_stacked(msp):
    """A stacked fraction: one over two with a bar between."""
    msp.add_mtext("\\S1/2;", dxfattribs={"char_height": 10, "insert": (40, 60)})


def fit_spline(msp):
    """A spline given by its fit points only: the cubic through them, not their chords."""
    msp.add_spline(fit_points=[(10, 10), (30, 70), (60, 20), (90, 80)])


def text_fit(msp):
    msp.add_text("HELLO", dxfattribs={"height": 8}).set_placement(
        (10, 40), (90, 40), align=ezdxf.enums.TextEntityAlignment.FIT)


def text_aligned(msp):
    msp.add_text("HELLO", dxfattribs={"height": 8}).set_placement(
        (10, 40), (90, 40), align=ezdxf.enums.TextEntityAlignment.ALIGNED)


def widths(msp):
    """Polylines with widths: a constant 4 (square ends), a tapered arrow, a wide bulge, a POLYLINE's default
    width 3."""
    msp.add_lwpolyline([(10, 85), (90, 85)], dxfattribs={"const_width": 4})
    msp.add_lwpolyline([(10, 65, 8, 0, 0), (60, 65, 0, 0, 0)], format="xyseb")
    msp.add_lwpolyline([(20, 40, 3, 3, 1), (60, 40, 0, 0, 0)], format="xyseb")
    msp.add_polyline2d([(10, 10), (90, 20)], dxfattribs={"default_start_width": 3, "default_end_width": 3})


def text(msp):
    msp.add_text("HELLO", dxfattribs={"height": 8, "insert": (15, 45)})


def text_underlined(msp):
    msp.add_text("%%uHELLO", dxfattribs={"height": 8, "insert": (15, 45)})


def text_centred(msp):
    msp.add_text("HELLO", dxfattribs={"height": 8}).set_placement((50, 50), align=ezdxf.enums.TextEntityAlignment.MIDDLE_CENTER)


def text_top_right(msp):
    msp.add_text("HELLO", dxfattribs={"height": 8}).set_placement((80, 70), align=ezdxf.enums.TextEntityAlignment.TOP_RIGHT)


def mtext_middle(msp):
    msp.add_mtext("HELLO\\PWORLD", dxfattribs={"char_height": 8, "attachment_point": 5, "insert": (50, 50)})


def mtext_bottom_right(msp):
    msp.add_mtext("HELLO\\PWORLD", dxfattribs={"char_height": 8, "attachment_point": 9, "insert": (80, 20)})


def combined(doc, msp):
    doc.header["$PDMODE"] = 3
    doc.header["$PDSIZE"] = 6
    frame(msp)
    solid_hatch(msp)
    h = msp.add_hatch(color=7)
    h.set_pattern_fill("ANSI31", scale=1)
    h.paths.add_polyline_path([(5, 5), (30, 5), (30, 30), (5, 30)], is_closed=True)
    msp.add_solid([(70, 5), (95, 5), (70, 30), (95, 30)])
    msp.add_point((50, 95))


ROWS = {
    "solid-hatch": solid_hatch,
    "pattern-hatch": pattern_hatch,
    "edge-hatch": edge_hatch,
    "crossing-pattern": crossing_pattern,
    "hostile-pattern": hostile_pattern,
    "hostile-twin": hostile_twin,
    "solid": solid,
    "trace": trace,
    "points": points,
    "3dface": face,
    "curves": curves,
    "construction": construction,
    "leader": leader,
    "mline": mline,
    "wipeout": wipeout,
    "multileader": multileader,
    "multileader-spline": multileader_spline,
    "image": image,
    "image-twin": image_twin,
    "linetypes": linetypes,
    "mirrored": mirrored,
    "text-codes": text_codes,
    "mtext-wrapped": mtext_wrapped,
    "mtext-runs": mtext_runs,
    "mtext-stacked": mtext_stacked,
    "fit-spline": fit_spline,
    "text-fit": text_fit,
    "text-aligned": text_aligned,
    "widths": widths,
    "text": text,
    "text-underlined": text_underlined,
    "text-centred": text_centred,
    "text-top-right": text_top_right,
    "mtext-middle": mtext_middle,
    "mtext-bottom-right": mtext_bottom_right,
}


def make(folder):
    picture(f"{folder}/picture.png")
    for name, build in ROWS.items():
        doc = ezdxf.new("R2010", setup=True)
        msp = doc.modelspace()
        if name == "points":
            doc.header["$PDMODE"] = 35
            doc.header["$PDSIZE"] = 12
        frame(msp)
        build(msp)
        doc.saveas(f"{folder}/{name}.dxf")
    doc = ezdxf.new("R2010", setup=True)
    combined(doc, doc.modelspace())
    doc.saveas(f"{folder}/combined.dxf")


def render(dxf, png, x0, y0, x1, y1, width, height):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from ezdxf.addons.drawing import Frontend, RenderContext
    from ezdxf.addons.drawing.config import Configuration
    from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
    from ezdxf.addons.drawing.properties import LayoutProperties

    doc = ezdxf.readfile(dxf)
    fig = plt.figure(figsize=(width / 100, height / 100), dpi=100)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    ctx = RenderContext(doc)
    msp = doc.modelspace()
    # The add-on reads the layers before the line types, so every layer's line type would be solid: again.
    ctx.set_current_layout(msp)
    props = LayoutProperties.from_layout(msp)
    props.set_colors("#ffffff")
    # The add-on takes the point style from its configuration: here the drawing's own.
    config = Configuration.defaults().with_changes(pdsize=doc.header.get("$PDSIZE", 0), pdmode=doc.header.get("$PDMODE", 0))
    Frontend(ctx, MatplotlibBackend(ax, adjust_figure=False), config=config).draw_layout(
        msp, finalize=False, layout_properties=props)
    ax.set_xlim(x0, x1)
    ax.set_ylim(y0, y1)
    fig.savefig(png, dpi=100, facecolor="#ffffff")


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        a = sys.argv
        render(a[2], a[3], *map(float, a[4:8]), int(a[8]), int(a[9]))
