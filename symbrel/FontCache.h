#pragma once
// The fonts texts are drawn with, kept for the process: nearly equal requests share a font, so a symbol
// drawn at many sizes does not make a font per size.
#include "symbrel/SymbrelExport.h"

#include "platform/canvas/Font.h"

#include <QString>
#include <array>

namespace symbrel {

class SYMBREL_EXPORT FontCache {
public:
    static constexpr int Slots = 255;  // slots 1 to 255

    // A cached font whose height and width differ by at most 1, escapement by at most 10 and weight by
    // at most 99, with the same face; else a new one. When the slots are full every font is dropped and
    // slot 1 is reused. Weight 0 takes the face's default.
    canvas::LogFont GetFont(int height, int width, int escapement, const QString& face, int weight);

    int count() const { return m_count; }
    void clear() { m_count = 0; }

    // The font made for a request: character height, FF_MODERN, charset and default weight by the face.
    static canvas::LogFont makeFont(int height, int width, int escapement, const QString& face, int weight);

private:
    struct Slot {
        int height = 0, width = 0, escapement = 0, weight = 0;
        QString face;
        canvas::LogFont font;
    };
    std::array<Slot, Slots + 1> m_slots;
    int m_count = 0;
};

SYMBREL_EXPORT FontCache& fontCache();

}  // namespace symbrel
