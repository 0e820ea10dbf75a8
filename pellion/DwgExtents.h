#pragma once
// Page extents of a DWG or DXF drawing, read through Tessmor.
#include <QString>

namespace pellion {

struct DwgExtents {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// The drawing's extents; all 0 when Tessmor could not read the file (Tessmor reports that itself).
DwgExtents ReadDwgExtents(const QString& path);

}  // namespace pellion
