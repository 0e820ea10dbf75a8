"""Reads the C host's adds.dxf with ezdxf and checks what the Add operations made. Usage: check_adds.py FILE"""
import math
import sys
import ezdxf

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


check(not auditor.errors and not auditor.fixes, 'audit: %s %s' % (auditor.errors, auditor.fixes))
msp = doc.modelspace()
line = msp.query('LINE')[0]
check(tuple(line.dxf.end)[:2] == (2, 2), 'line end at scale 2: %s' % (line.dxf.end,))
check(line.dxf.lineweight == 25 and line.dxf.layer == 'BackGroundLayer', 'line weight and layer')
arc = msp.query('ARC')[0]
check(abs(arc.dxf.radius - 10) < 1e-9 and arc.dxf.lineweight == 30, 'arc radius and weight')
check(abs(math.radians(arc.dxf.end_angle) - 90 * 3.1415926 / 180) < 1e-12, 'arc end angle')
texts = msp.query('TEXT')
check([t.dxf.text for t in texts] == ['φ', '@5'], 'text symbols: %s' % [t.dxf.text for t in texts])
check(abs(texts[0].dxf.height - 14) < 1e-9 and texts[0].dxf.valign == 3, 'text height and alignment')
check(texts[0].dxf.style == '仿宋_GB2312', 'text style %s' % texts[0].dxf.style)
mtext = msp.query('MTEXT')[0]
check(mtext.text == '多行' and abs(mtext.dxf.char_height - 20) < 1e-9 and abs(mtext.dxf.width - 100) < 1e-9,
      'multi-line text')
red = doc.layers.get('Red')
check(red.rgb == (255, 0, 0), 'layer colour %s' % (red.rgb,))
check(msp.query('CIRCLE')[0].dxf.layer == 'Red', 'circle layer')
inserts = msp.query('INSERT')
check(len(inserts) == 3 and all(i.dxf.name == 'Frame' for i in inserts), 'three inserts of Frame')
check(len(doc.blocks.get('Frame').query('LINE')) == 2, 'two lines in Frame')
check(doc.layers.get('BackGroundLayer').is_locked(), 'background layer locked')

for f in failures:
    print('failed:', f)
sys.exit(1 if failures else 0)
