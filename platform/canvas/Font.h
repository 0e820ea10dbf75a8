#pragma once
// Fonts as the drawing interface describes them (a logical font record), mapped to installed fonts and
// realised for one device.
#include <QFont>
#include <QString>

#include "platform/canvas/Gdi.h"

namespace canvas {

struct LogFont
{
    int height = 0;        // logical units: < 0 character height (em), > 0 cell height, 0 default size
    int width = 0;         // logical units: average character width (the width of "x"); 0 natural
    int escapement = 0;    // tenths of a degree, counter-clockwise as seen on the device
    int orientation = 0;   // kept for callers; glyphs turn with the escapement
    int weight = FW_DONTCARE;  // 0 or 1..1000; 0 is normal (400)
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = DEFAULT_CHARSET;
    int pitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    QString faceName;
};

// The installed family a face name is drawn with: the face itself when installed; the Chinese system faces
// (宋体, 黑体, 仿宋, 楷体, 新宋体, 微软雅黑 and their Latin names, with or without _GB2312) and any face
// asked with GB2312_CHARSET give "WenQuanYi Micro Hei"; other faces give "DejaVu Sans Mono" for
// FIXED_PITCH or FF_MODERN and "DejaVu Sans" otherwise.
QString familyForFace(const QString& face, int charSet, int pitchAndFamily);

// Metrics of a realised font, in device units.
struct DeviceFontMetrics
{
    double height = 0;           // cell height: ascent + descent
    double ascent = 0;
    double descent = 0;
    double internalLeading = 0;  // cell height minus character height
    double averageCharWidth = 0; // the width of "x", after any width stretch
    double capHeight = 0;        // the height of capital letters above the baseline
};

// A logical font realised for a device: a QFont at a whole device pixel size and a horizontal stretch that
// makes the average character width the one asked.
class DeviceFont
{
public:
    // `unitsPerLogicalX/Y`: device units per logical unit on each axis (absolute values are used);
    // `dpiY` gives the default size (12 points) for height 0.
    DeviceFont(const LogFont& logFont, double unitsPerLogicalX, double unitsPerLogicalY, int dpiY);

    const QFont& font() const { return m_font; }
    double stretch() const { return m_stretch; }
    double escapementDegrees() const { return m_escapement; }
    DeviceFontMetrics metrics() const;
    // The advance width of the text in device units, stretch included.
    double advance(const QString& text) const;

private:
    QFont m_font;
    double m_stretch = 1.0;
    double m_escapement = 0;
};

}  // namespace canvas
