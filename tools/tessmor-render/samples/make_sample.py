"""Writes sample.dxf, the drawing the render command and its tests draw: a 200 x 100 frame (colour by
layer, white on dark screens), a red line of weight 1.00 mm across its middle, a vertical line of colour 7
above the middle, a green circle and a blue Chinese text. Usage: make_sample.py OUT.dxf"""
import sys
import ezdxf

doc = ezdxf.new('R2000')
doc.layers.add('Frame', color=7)
msp = doc.modelspace()
msp.add_lwpolyline([(0, 0), (200, 0), (200, 100), (0, 100)], close=True, dxfattribs={'layer': 'Frame'})
msp.add_line((20, 50), (180, 50), dxfattribs={'color': 1, 'lineweight': 100})
msp.add_line((100, 60), (100, 100), dxfattribs={'color': 7})
msp.add_circle((160, 25), 10, dxfattribs={'color': 3})
msp.add_text('图纸', dxfattribs={'color': 5, 'height': 8, 'insert': (20, 80)})
doc.saveas(sys.argv[1])
