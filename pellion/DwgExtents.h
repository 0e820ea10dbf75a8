#pragma once
// Pellion's binding of Tessmor: page extents of a DWG or DXF drawing, handles that free themselves, and
// drawing a handle's drawing into a device context.
#include "pellion/PellionExport.h"
#include "platform/osd/OsdModel.h"

#include <QString>
#include <memory>

struct DWGOperate;

namespace canvas {
class DeviceContext;
}

namespace pellion {

struct DwgExtents {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// The drawing's extents; all 0 when Tessmor could not read the file (Tessmor reports that itself).
DwgExtents ReadDwgExtents(const QString& path);
DwgExtents ReadDwgExtents(DWGOperate* handle);

struct PELLION_EXPORT DwgHandleRelease {
    void operator()(DWGOperate* handle) const;
};
using DwgHandle = std::unique_ptr<DWGOperate, DwgHandleRelease>;

// A new handle with the file read into it; the handle stays not valid when Tessmor cannot read the file.
PELLION_EXPORT DwgHandle OpenDwgHandle(const QString& path);
// Draws the drawing fitted into the device rectangle; 0xFFFFFFFF draws without a background.
PELLION_EXPORT void DrawDwgHandle(DWGOperate* handle, canvas::DeviceContext& dc, const osd::IntRect& rect,
                                  std::uint32_t background, bool print = false, bool rotate90 = false);

}  // namespace pellion
