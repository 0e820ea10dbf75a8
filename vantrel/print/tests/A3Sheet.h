#pragma once
// Generated A3 drawings for the print tests and the print benchmark.
#include <QString>

// An A3 frame (420 × 297 mm, 1:1) with its inner frame and a Chinese title block, filled up to `entities`
// with lines, circles, arcs and texts spread over the sheet; `seed` makes each drawing its own. Written as
// DXF with the drawing kit.
void WriteA3Sheet(const QString& path, int seed, int entities);
