#pragma once
// Generated drawings for the print tests and the benchmarks.
#include <QSizeF>
#include <QString>

// A frame of `paper` (millimetres, 1:1) with its inner frame and a Chinese title block, filled up to
// `entities` with lines, circles, arcs and texts spread over the sheet; `seed` makes each drawing its own.
// Written as DXF with the drawing kit.
void WriteSheet(const QString& path, int seed, int entities, QSizeF paper);
// The same on an A3 sheet (420 × 297 mm).
inline void WriteA3Sheet(const QString& path, int seed, int entities)
{
    WriteSheet(path, seed, entities, QSizeF(420, 297));
}
