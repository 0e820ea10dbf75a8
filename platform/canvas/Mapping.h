#pragma once
// Logical-to-device mapping of a device context: a mapping mode with window and viewport origins and extents,
// for a device of a given resolution. device = (logical - window origin) * viewport ext / window ext
// + viewport origin, per axis.
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QTransform>

#include "platform/canvas/Gdi.h"

namespace canvas {

class Mapping
{
public:
    // A new mapping is MM_TEXT: one logical unit per device unit, y down, both origins (0, 0).
    explicit Mapping(int dpiX = 96, int dpiY = 96);

    int mode() const { return m_mode; }
    // The fixed modes set both extents (metric and English modes with y up); MM_ISOTROPIC starts from the
    // extents of MM_LOMETRIC; MM_ANISOTROPIC keeps the extents in force. Origins are kept. An unknown mode
    // changes nothing and gives false.
    bool setMode(int mode);

    void setWindowOrg(QPoint org) { m_windowOrg = org; }
    void setViewportOrg(QPoint org) { m_viewportOrg = org; }
    // Honoured only in MM_ISOTROPIC and MM_ANISOTROPIC and for non-zero extents; false otherwise, the
    // extents unchanged. In MM_ISOTROPIC the viewport extent is then shrunk on one axis (signs kept) so that
    // a logical unit has the same physical length on both axes at the device's resolution.
    bool setWindowExt(QSize ext);
    bool setViewportExt(QSize ext);

    QPoint windowOrg() const { return m_windowOrg; }
    QPoint viewportOrg() const { return m_viewportOrg; }
    QSize windowExt() const { return m_windowExt; }
    QSize viewportExt() const { return m_viewportExt; }
    int dpiX() const { return m_dpiX; }
    int dpiY() const { return m_dpiY; }

    // Device units per logical unit, signed (negative on an axis that the mapping turns).
    double scaleX() const { return double(m_viewportExt.width()) / m_windowExt.width(); }
    double scaleY() const { return double(m_viewportExt.height()) / m_windowExt.height(); }

    QTransform toDevice() const;
    // Unrounded; callers round with their own rule.
    QPointF lpToDp(QPointF logical) const;
    QPointF dpToLp(QPointF device) const;

private:
    void fixIsotropic();

    int m_dpiX, m_dpiY;
    int m_mode = MM_TEXT;
    QPoint m_windowOrg, m_viewportOrg;
    QSize m_windowExt{1, 1}, m_viewportExt{1, 1};
};

// Anisotropic, y down, origins (0, 0), exactly `units` logical units per millimetre on both axes
// (window extent 254 × units against a viewport extent of 10 × dots per inch).
Mapping unitsPerMillimetre(int units, int dpiX, int dpiY);

}  // namespace canvas
