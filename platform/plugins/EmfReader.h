#pragma once
// Reads an enhanced metafile into a scene through libuemf's record layouts and checks: lines, polylines,
// polygons, Bézier curves, rectangles, ellipses, pens and wide-character texts, with the world, window,
// view port and map-mode transforms, in millimetres of the reference device. Records are bounds-checked
// against the file before use; regions, clipping and bitmaps are not drawn.
#include "platform/plugins/Scene.h"

#include <QByteArray>

namespace plugins {

struct EmfResult {
    Scene scene;
    QRectF frameMm;  // the picture frame of the header, millimetres (y upwards)
};

// Throws AcceptError when the bytes are no enhanced metafile.
EmfResult readEmf(const QByteArray& data);

}  // namespace plugins
