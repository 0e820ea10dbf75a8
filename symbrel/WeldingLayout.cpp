// The welding symbol along its reference line: from the arrow end, the supplementary symbols, the texts
// left of the weld symbols, the weld, special, backing and contour symbols of both sides, the texts over
// and right of them, special symbol 5 and the tail. W is how far the line has grown; each element is
// placed at x = 10 + W at that moment.
#include "symbrel/SymbolTemplate.h"

#include "symbrel/Numeric.h"
#include "symbrel/WeldGlyphs.h"
#include "symbrel/WorkTable.h"

#include <algorithm>

namespace {

constexpr float kBase = 10;  // the base point (10, 10), where the arrow meets the line

enum class Need { Required, Optional };

class WeldingLayout {
public:
    WeldingLayout(CSymbolTemplate& t, const symbrel::WeldGlyphLibrary& glyphs, int colour)
        : m_t(t), m_glyphs(glyphs), m_table(symbrel::symbolWorkTable()), m_colour(colour),
          s(t.m_weld.sizeFactor), u(1.2f * s * t.m_fTextSizeFactor)
    {
        const uint8_t flags = byte(0);
        m_bothSided = (flags & 3) != 0;
    }

    bool run()
    {
        if (!lineStart())
            return false;
        if ((byte(0) & 0xF) != 4 && !symbols())
            return false;
        const int width = symbrel::truncToInt(m_t.m_weld.lineWidthFactor * 1.25 * 100);
        m_t.AddLinePrimitive(kBase, kBase, kBase + W, kBase, m_colour, 1, width);
        if (!m_bothSided)  // the identification line of a weld on one side
            m_t.AddLinePrimitive(kBase, kBase + 2 * s, kBase + W, kBase + 2 * s, m_colour, 2,
                                 symbrel::truncToInt(width * 1.5));
        return true;
    }

private:
    uint8_t byte(int i) const { return m_table.codeByte(i); }
    bool filled(int entry) const { return !m_table.isEmpty(entry); }
    int chars(int entry) const { return m_table.length[size_t(entry)] + 1; }
    float x() const { return kBase + W; }
    float sideX() const { return m_bothSided ? kBase : kBase + 2 * s; }

    // False only for a required glyph that is missing; glyph numbers beyond the library count as missing.
    bool glyph(int k, float gx, float gy, int orientation, Need need)
    {
        const bool read = m_t.ReadWeldGlyph(m_glyphs, m_glyphs.offset(k), gx, gy, orientation, m_colour) == 1;
        return read || need == Need::Optional;
    }
    // On side 'x' a glyph is mirrored about the line, but for the lettered one, which stands upright there.
    bool sideXGlyph(int k, Need need)
    {
        if (k != symbrel::LetteredWeldGlyph)
            return glyph(k, x(), sideX(), 1, need);
        const auto strokes = m_glyphs.strokesAt(m_glyphs.offset(k));
        return glyph(k, x(), sideX() + float(strokes ? symbrel::uprightShift(*strokes) : 0) * s / 10, 0, need);
    }

    void text(int entry, float tx, float ty, float g = 0)
    {
        if (filled(entry))
            m_t.EmitGlyphRun(tx, ty, 1, 0, m_table.text(entry), g > 0 ? g : 1.2f * s, m_t.m_fTextSizeFactor,
                             m_colour);
    }

    static int weldGlyph(uint8_t b) { return (b & 0xF) ? (b & 0xF) : 16; }
    static int supplementaryGlyph(int n) { return n < 4 ? n + 18 : n + 31; }
    static int contourGlyph(uint8_t contour, uint8_t weld)
    {
        const int c = contour & 0xF;
        return c == 4 ? 34 : (weld & 0xF) == 10 ? c + 28 : c + 16;
    }

    bool lineStart()
    {
        const uint8_t flags = byte(0), marks = byte(1);
        if (!(flags & 4)) {
            if ((marks & 0x20) && !glyph(23, kBase, kBase, 0, Need::Required))
                return false;
            if ((marks & 0x10) && !glyph(22, kBase, kBase, 0, Need::Required))
                return false;
            W = 9 * u;
            return true;
        }
        // A special extension stands at the start of the line.
        W = 8 * u;
        const int n = marks & 0xF, e = n < 5 ? n + 24 : n + 33;
        if ((flags & 0xF) == 4) {
            // The extension alone: one glyph on the line, then the tail and its text after them.
            glyph(e, kBase + W / 2, kBase, 0, Need::Optional);
            if ((marks & 0x40) && !glyph(24, kBase + W, kBase, 0, Need::Required))
                return false;
            text(1, kBase + W + 3 * s, kBase - 2.5f * s);
            return true;
        }
        glyph(e, kBase + W + 4 * s, kBase, 0, Need::Optional);
        if (marks & 0x40)
            glyph(24, kBase + W, kBase, 0, Need::Optional);
        return true;
    }

    bool symbols()
    {
        return supplementary() && leftTexts() && welds() && contours() && rightPart();
    }

    bool supplementary()
    {
        const int above = byte(6) & 0xF, below = byte(7) & 0xF;
        const bool drawAbove = above != 0 && above != 2;
        if (drawAbove && !glyph(supplementaryGlyph(above), x(), kBase, 0, Need::Required))
            return false;
        if (below != 0 && !sideXGlyph(supplementaryGlyph(below), Need::Required))
            return false;
        if (drawAbove || below != 0)
            W += 8 * u;
        return true;
    }

    bool leftTexts()
    {
        const float tx = x() - 3 * s;
        text(2, tx, kBase - 7 * s);
        text(6, tx, kBase - 12 * s);
        text(4, tx, m_bothSided ? kBase + s : kBase + 3 * s);
        text(7, tx, m_bothSided ? kBase + 5 * s : kBase + 9 * s);
        W += m_t.WeldTextReserve(0);
        return true;
    }

    bool welds()
    {
        const uint8_t above = byte(2), below = byte(3);
        const int w = above & 0xF;
        if ((w == 12 || w == 13) && (byte(0) & 1)) {
            // A symmetric spot or seam weld is one symbol across the line.
            if (!glyph(w, x(), kBase + 3 * s, 0, Need::Required))
                return false;
        } else {
            if ((above & 0x10) && !glyph(weldGlyph(above), x(), kBase, 0, Need::Required))
                return false;
            if ((below & 0x10) && !sideXGlyph(weldGlyph(below), Need::Required))
                return false;
            if (byte(0) & 4)
                W += 8 * s;
        }
        // Special and backing symbols are drawn when the library has them.
        if (above & 0x20)
            glyph((above & 0xF) + 24, x(), kBase, 0, Need::Optional);
        if (below & 0x40)
            glyph((below & 0xF) + 18, x(), kBase + 7 * s, 0, Need::Optional);
        if (below & 0x20)
            sideXGlyph((below & 0xF) + 24, Need::Optional);
        return true;
    }

    bool contours()
    {
        if ((byte(4) & 0x20) && !glyph(contourGlyph(byte(4), byte(2)), x(), kBase, 0, Need::Required))
            return false;
        if ((byte(5) & 0x20) && !sideXGlyph(contourGlyph(byte(5), byte(3)), Need::Required))
            return false;
        return true;
    }

    bool rightPart()
    {
        overTexts();
        W += m_t.WeldTextReserve(1);
        if (takesSymbolSpace())
            W += 9 * u;
        const bool special5 = byte(8) == 0xAA;
        text(3, x() - 3 * s, kBase - 7 * s);
        text(5, x() - 3 * s, m_bothSided ? kBase + s : kBase + 3 * s);
        if (filled(3) || (filled(5) && byte(8) == 0))
            W += 3 * float(std::max(chars(3), chars(5))) * u;
        if (special5) {
            if (!glyph(32, x(), kBase, 0, Need::Required))
                return false;
            W += 9 * u;
        }
        if ((byte(1) & 0x40) && !glyph(24, x(), kBase, 0, Need::Required))
            return false;
        text(1, x() + 3 * s, kBase - 2.5f * s);
        return true;
    }

    void overTexts()
    {
        const float tx = x() - 3 * s;
        text(8, tx, kBase - 18 * s);
        text(9, tx, m_bothSided ? kBase + 10 * s : kBase + 14 * s);
        if (m_t.UsesSmallTextSide1())
            text(10, x() - 1.5f * s, kBase - 7 * s, 0.6f * s);
        // The lower groove angle mirrors the upper one: under the ends of the symbol's strokes, not across them.
        if (m_t.UsesSmallTextSide2())
            text(11, x() - 1.5f * s, sideX() + 4 * s, 0.6f * s);
    }

    bool takesSymbolSpace() const
    {
        return (byte(2) & 0x10) || (byte(3) & 0x10) || (byte(2) & 0x20) || (byte(3) & 0x40) || (byte(4) & 0x20)
               || (byte(5) & 0x20) || filled(2) || filled(3) || filled(4) || (byte(8) != 0xAA && filled(5));
    }

    CSymbolTemplate& m_t;
    const symbrel::WeldGlyphLibrary& m_glyphs;
    const symbrel::SymbolWorkTable& m_table;
    int m_colour;
    bool m_bothSided = false;
    const float s, u;
    float W = 0;
};

}  // namespace

int CSymbolTemplate::LayoutWeldingSymbol(int colour, int extra, int /*kind*/)
{
    symbrel::WeldGlyphLibrary glyphs;
    if (!glyphs.open(symbrel::weldGlyphLibraryPath()))
        return 0;
    if (!WeldingLayout(*this, glyphs, colour).run())
        return 0;
    AddWeldArrow(kBase, kBase, colour, extra);
    return 1;
}
