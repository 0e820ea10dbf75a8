#pragma once
// Reads an enhanced metafile into a scene through libuemf's record layouts and checks: lines, polylines,
// polygons, Bézier curves, rectangles, ellipses, pens, solid brushes (closed figures filled) and
// wide-character texts placed by their alignment, with the world, window, view port and map-mode transforms,
// in millimetres of the reference device; saved states at most 1024 deep. Records are bounds-checked against
// the file before use; regions, clipping, paths and bitmaps are not drawn.
#include "platform/plugins/Scene.h"

#include <QByteArray>

namespace plugins {

struct EmfResult {
    Scene scene;
    QRectF frameMm;  // the picture frame of the header, millimetres (y upwards)
};

// Throws AcceptError when the bytes are no enhanced metafile, or one whose header claims more than the file
// holds, or one without its end record (cut short or damaged).
EmfResult readEmf(const QByteArray& data);

}  // namespace plugins
