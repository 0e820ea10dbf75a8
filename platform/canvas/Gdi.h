#pragma once
// The numbers of the drawing interface the suite's code was written against: colour values, style flags and
// mode codes keep their values, because settings, files and outside callers carry them as numbers.
#include <QColor>
#include <cstdint>
#include <optional>

namespace canvas {

// 0x00BBGGRR: red in the low byte.
using ColorRef = std::uint32_t;

constexpr ColorRef rgb(int r, int g, int b)
{
    return ColorRef(r & 0xFF) | ColorRef(g & 0xFF) << 8 | ColorRef(b & 0xFF) << 16;
}
constexpr int redOf(ColorRef c) { return int(c & 0xFF); }
constexpr int greenOf(ColorRef c) { return int(c >> 8 & 0xFF); }
constexpr int blueOf(ColorRef c) { return int(c >> 16 & 0xFF); }

// The high byte (palette-relative flags) is ignored, as a device context does for plain colours.
inline QColor toQColor(ColorRef c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }
inline ColorRef toColorRef(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

// The system's default palette (20 static colours); no value outside 0..19, as reading the entry fails there.
std::optional<ColorRef> defaultPaletteEntry(int index);

// Mapping modes.
enum : int {
    MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5, MM_TWIPS = 6,
    MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8
};

// Pen styles (low nibble), end caps, joins and the geometric flag of extended pens.
enum : int {
    PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5, PS_USERSTYLE = 7,
    PS_STYLE_MASK = 0x0000000F,
    PS_ENDCAP_ROUND = 0x000, PS_ENDCAP_SQUARE = 0x100, PS_ENDCAP_FLAT = 0x200, PS_ENDCAP_MASK = 0xF00,
    PS_JOIN_ROUND = 0x0000, PS_JOIN_BEVEL = 0x1000, PS_JOIN_MITER = 0x2000, PS_JOIN_MASK = 0xF000,
    PS_COSMETIC = 0x00000, PS_GEOMETRIC = 0x10000
};

// Text alignment: one horizontal and one vertical flag or-ed together.
enum : int {
    TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
    TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24
};

enum : int { AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2 };
enum : int { ALTERNATE = 1, WINDING = 2 };      // polygon fill modes
enum : int { TRANSPARENT = 1, OPAQUE = 2 };     // background modes

// Font character sets, pitch and family, weights.
enum : int {
    ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, GB2312_CHARSET = 134,
    DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2,
    FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30, FF_SCRIPT = 0x40,
    FF_DECORATIVE = 0x50,
    FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_MEDIUM = 500, FW_BOLD = 700,
    FW_HEAVY = 900
};

// Device capability indexes.
enum : int { HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, LOGPIXELSX = 88, LOGPIXELSY = 90 };

}  // namespace canvas
