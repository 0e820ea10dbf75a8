/*
 * Ties a page size in millimetres to the engine that builds the plot: painting, page changes and
 * the plot bytes all go through the engine, which asks the device for its size as each page
 * begins.
 */
#include "platform/canvas/HpglDevice.h"

#include <cmath>

#include "platform/canvas/DeviceMetrics.h"
#include "platform/canvas/HpglPaintEngine.h"
#include "platform/system/AtomicFile.h"

namespace canvas {

// The engine's constructor reads colorMode() from this object, so m_colorMode must stay declared,
// and thus initialised, before m_engine.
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
    const QSize units(int(std::lround(m_pageSizeMM.width() * kUnitsPerMillimetre)),
                      int(std::lround(m_pageSizeMM.height() * kUnitsPerMillimetre)));
    return fixedDeviceMetric(metric, units, kDotsPerInch);
}

}  // namespace canvas
