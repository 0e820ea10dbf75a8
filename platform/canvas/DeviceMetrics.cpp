/*
 * Answers a paint device's metric queries from a size in device units and one resolution shared by
 * both axes; millimetres are derived from those two, and a metric not listed gives 0.
 */
#include "platform/canvas/DeviceMetrics.h"

#include <cmath>

namespace canvas {

int fixedDeviceMetric(QPaintDevice::PaintDeviceMetric metric, QSize units, int dpi)
{
    switch (metric) {
    case QPaintDevice::PdmWidth: return units.width();
    case QPaintDevice::PdmHeight: return units.height();
    // 8400 units at 1016 dpi give 8400 * 25.4 / 1016 = 210 mm.
    case QPaintDevice::PdmWidthMM: return int(std::lround(units.width() * 25.4 / dpi));
    case QPaintDevice::PdmHeightMM: return int(std::lround(units.height() * 25.4 / dpi));
    case QPaintDevice::PdmDpiX:
    case QPaintDevice::PdmDpiY:
    case QPaintDevice::PdmPhysicalDpiX:
    case QPaintDevice::PdmPhysicalDpiY: return dpi;
    case QPaintDevice::PdmNumColors: return 0xFFFFFF;
    case QPaintDevice::PdmDepth: return 24;
    case QPaintDevice::PdmDevicePixelRatio: return 1;
    case QPaintDevice::PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
    }
}

}  // namespace canvas
