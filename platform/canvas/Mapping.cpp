/*
 * Keeps a window and a viewport extent whose ratio on each axis is the scale, and builds the
 * transform between logical and device coordinates from them and the two origins. Except for
 * MM_ANISOTROPIC, setting a mode replaces both extents, so a mode must be set before custom
 * extents. In MM_ISOTROPIC each accepted extent is followed by a correction of the viewport
 * extent.
 */
#include "platform/canvas/Mapping.h"

#include <cmath>

namespace canvas {

namespace {

// Logical units per inch of the fixed modes; 0 for the others.
int unitsPerInch(int mode)
{
    switch (mode) {
    case MM_LOMETRIC: return 254;     // 0.1 mm
    case MM_HIMETRIC: return 2540;    // 0.01 mm
    case MM_LOENGLISH: return 100;    // 0.01 inch
    case MM_HIENGLISH: return 1000;   // 0.001 inch
    case MM_TWIPS: return 1440;       // 1/1440 inch
    default: return 0;
    }
}

}  // namespace

Mapping::Mapping(int dpiX, int dpiY) : m_dpiX(dpiX > 0 ? dpiX : 96), m_dpiY(dpiY > 0 ? dpiY : 96) {}

bool Mapping::setMode(int mode)
{
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return false;
    m_mode = mode;
    if (mode == MM_TEXT) {
        m_windowExt = m_viewportExt = QSize(1, 1);
    } else if (mode != MM_ANISOTROPIC) {
        // Both extents span one inch: at 96 dpi MM_LOENGLISH maps 100 units to 96 pixels.
        const int units = mode == MM_ISOTROPIC ? unitsPerInch(MM_LOMETRIC) : unitsPerInch(mode);
        m_windowExt = QSize(units, units);
        m_viewportExt = QSize(m_dpiX, -m_dpiY);  // y up
    }
    return true;
}

bool Mapping::setWindowExt(QSize ext)
{
    // A zero window extent would be divided by, and a zero viewport extent would leave dpToLp no
    // inverse.
    if ((m_mode != MM_ISOTROPIC && m_mode != MM_ANISOTROPIC) || ext.width() == 0 || ext.height() == 0)
        return false;
    m_windowExt = ext;
    if (m_mode == MM_ISOTROPIC)
        fixIsotropic();
    return true;
}

bool Mapping::setViewportExt(QSize ext)
{
    if ((m_mode != MM_ISOTROPIC && m_mode != MM_ANISOTROPIC) || ext.width() == 0 || ext.height() == 0)
        return false;
    m_viewportExt = ext;
    if (m_mode == MM_ISOTROPIC)
        fixIsotropic();
    return true;
}

// At 96 dpi a 100 × 50 window against a 96 × -96 viewport gives 0.01 and 0.02 inches per unit, so
// the viewport becomes 96 × -48. The shrunk extent is stored, and later changes start from it.
void Mapping::fixIsotropic()
{
    // Inches per logical unit on each axis; the larger one is brought down to the smaller.
    const double xInches = std::abs(double(m_viewportExt.width()) / m_windowExt.width()) / m_dpiX;
    const double yInches = std::abs(double(m_viewportExt.height()) / m_windowExt.height()) / m_dpiY;
    auto shrink = [](int ext, double factor) {
        // An extent that rounds to 0 becomes 1 or -1, which keeps the axis direction and a
        // non-zero scale.
        const int v = int(std::floor(ext * factor + 0.5));
        return v != 0 ? v : (ext >= 0 ? 1 : -1);
    };
    if (xInches > yInches)
        m_viewportExt.setWidth(shrink(m_viewportExt.width(), yInches / xInches));
    else if (yInches > xInches)
        m_viewportExt.setHeight(shrink(m_viewportExt.height(), xInches / yInches));
}

QTransform Mapping::toDevice() const
{
    const double sx = scaleX(), sy = scaleY();
    return QTransform(sx, 0, 0, sy, m_viewportOrg.x() - m_windowOrg.x() * sx,
                      m_viewportOrg.y() - m_windowOrg.y() * sy);
}

QPointF Mapping::lpToDp(QPointF logical) const
{
    return toDevice().map(logical);
}

QPointF Mapping::dpToLp(QPointF device) const
{
    return toDevice().inverted().map(device);
}

Mapping unitsPerMillimetre(int units, int dpiX, int dpiY)
{
    Mapping m(dpiX, dpiY);
    m.setMode(MM_ANISOTROPIC);
    // The mode comes first because MM_TEXT refuses extents. With 10 units at 1016 dpi, 2540 units
    // cover 10160 dots, 4 dots per unit.
    m.setWindowExt(QSize(254 * units, 254 * units));
    m.setViewportExt(QSize(10 * m.dpiX(), 10 * m.dpiY()));
    return m;
}

}  // namespace canvas
