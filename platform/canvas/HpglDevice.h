#pragma once
// A paint device that writes an HP-GL/2 plot file: 40 plotter units per millimetre (1016 dots per inch), one
// page per sheet, pens chosen by colour with their widths in millimetres. Paint on it with a QPainter (or a
// DeviceContext over one); the file is complete once the painter has ended.
#include <QByteArray>
#include <QPaintDevice>
#include <QSizeF>
#include <QString>
#include <memory>

namespace canvas {

class HpglPaintEngine;

class HpglDevice : public QPaintDevice
{
public:
    // The values of the print settings' colour mode.
    enum class ColorMode { Monochrome = 0, Color = 1, Greyscale = 2 };
    static constexpr int kUnitsPerMillimetre = 40;
    static constexpr int kDotsPerInch = 1016;

    explicit HpglDevice(const QSizeF& pageSizeMM, ColorMode mode = ColorMode::Color);
    ~HpglDevice() override;

    // The size of the page begun next (and of the first page when set before painting starts).
    void setPageSizeMM(const QSizeF& sizeMM);
    QSizeF pageSizeMM() const { return m_pageSizeMM; }
    ColorMode colorMode() const { return m_colorMode; }

    // While a painter is active: ends the current page and begins the next at the current page size.
    // False when no painter is active.
    bool newPage();

    // The plot file written so far.
    QByteArray data() const;
    // Writes data() to the path atomically (the previous file survives a failed write).
    bool save(const QString& path, QString* error = nullptr) const;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSizeF m_pageSizeMM;
    ColorMode m_colorMode;
    std::unique_ptr<HpglPaintEngine> m_engine;
};

}  // namespace canvas
