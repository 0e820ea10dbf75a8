#pragma once
// Page extents of a DWG or DXF drawing, read through Tessmor.
#include <QString>

namespace pellion {

struct DwgExtents {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// Fills out from the drawing's extents; false with a reason when the drawing could not be measured.
bool ReadDwgExtents(const QString& path, DwgExtents& out, QString* error);

}  // namespace pellion
