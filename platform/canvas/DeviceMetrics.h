#pragma once
// The metrics of a paint device of a fixed size (device units) and resolution, for the devices of this
// folder.
#include <QPaintDevice>
#include <QSize>

namespace canvas {

int fixedDeviceMetric(QPaintDevice::PaintDeviceMetric metric, QSize units, int dpi);

}  // namespace canvas
