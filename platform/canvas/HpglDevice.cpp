#include "platform/canvas/HpglDevice.h"

#include <cmath>

#include "platform/canvas/HpglPaintEngine.h"
#include "platform/system/AtomicFile.h"

namespace canvas {

HpglDevice::HpglDevice(const QSizeF& pageSizeMM, ColorMode mode)
    : m_pageSizeMM(pageSizeMM), m_colorMode(mode), m_engine(std::make_unique<HpglPaintEngine>(*this))
{
}

HpglDevice::~HpglDevice() = default;

void HpglDevice::setPageSizeMM(const QSizeF& sizeMM)
{
    m_pageSizeMM = sizeMM;
}

bool HpglDevice::newPage()
{
    return m_engine->newPage();
}

QByteArray HpglDevice::data() const
{
    return m_engine->data();
}

bool HpglDevice::save(const QString& path, QString* error) const
{
    return sys::writeFileAtomically(path, data(), error);
}

QPaintEngine* HpglDevice::paintEngine() const
{
    return m_engine.get();
}

int HpglDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return int(std::lround(m_pageSizeMM.width() * kUnitsPerMillimetre));
    case PdmHeight: return int(std::lround(m_pageSizeMM.height() * kUnitsPerMillimetre));
    case PdmWidthMM: return int(std::lround(m_pageSizeMM.width()));
    case PdmHeightMM: return int(std::lround(m_pageSizeMM.height()));
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return kDotsPerInch;
    case PdmNumColors: return 0xFFFFFF;
    case PdmDepth: return 24;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return 0;
    }
}

}  // namespace canvas
