#pragma once
// Texts of drawing documents: the text-display plug-in when it is there, else system fonts chosen by
// face-name rules from a module-wide font cache, with line-drawn special symbols.
#include "pellion/EntityPainter.h"
#include "pellion/PellionExport.h"
#include "platform/canvas/Font.h"

#include <optional>

namespace pellion {

// Up to 511 fonts matched within 1 in height and width and 1 degree in escapement; the 512th distinct
// font empties the cache.
class PELLION_EXPORT CFontCache {
public:
    static constexpr int Capacity = 511;
    // None for a font of height at most 1 and width 1.
    static std::optional<canvas::LogFont> Font(int height, int width, int escapement, const QString& face,
                                               bool ansi);
    static int UsedCount() { return m_used; }

private:
    struct Slot {
        canvas::LogFont font;
        int height = 0, width = 0, escapement = 0;
        QString face;
    };
    static Slot m_slots[Capacity + 1];
    static int m_used;
};

// A special symbol at page point (x, y): 0 (diameter, for "φ" and "Φ"), '@', 30 and '$' (degree), 31
// (plus-minus), '*' and '.'; answers 1 when it drew the character.
PELLION_EXPORT int DrawSymbol(CEntityPainter& painter, int code, double x, double y, double h, double halfWidth,
                              double cosA, double sinA, osd::COLORREF colour);

// The escapement of a text's font in degrees: turned back by 180 on a mirrored page (m0 below 0) and by
// 90 on a rotated one (m0 from 0 to 0.01), then normalised.
PELLION_EXPORT double TextEscapement(double angle, float m0);

// Draws one text; `plugin` is whether the text-display plug-in may be asked first.
PELLION_EXPORT int DrawText(CEntityPainter& painter, const osd::COsdText& text, int penMode, bool plugin);

}  // namespace pellion
