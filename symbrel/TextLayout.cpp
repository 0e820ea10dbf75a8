// Texts in boxes: lines, vertical and horizontal alignment, superscript and subscript runs marked by
// control characters, and one glyph per character. Widths count in half cells of GBK bytes.
#include "symbrel/GbkText.h"
#include "symbrel/Numeric.h"
#include "symbrel/SymbolTemplate.h"
#include "symbrel/TemplateLibrary.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr char16_t kTab = 9, kLineFeed = 10, kReturn = 13;
// A run lasts until the next mark or the group end, and a superscript with the subscript after it
// forms one group, stacked at the same place.
constexpr char16_t kGroupEnd = 0x16, kSuperscript = 0x17, kSubscript = 0x18;

// The length of one line in half cells: superscript and subscript runs side by side count as the
// longer of the two.
int measureLine(QStringView line)
{
    // g is the width of the main text, mark its value where the open group began, and unit the
    // half cells per GBK byte: 2 in main text, 1 inside a run.
    int g = 0, sup = 0, sub = 0, mark = 0, unit = 2;
    enum { Main, Sup, Sub } run = Main;
    bool open = false;
    for (const QChar ch : line) {
        switch (ch.unicode()) {
        case kTab: g += 16; break;
        case kReturn: break;
        case kSuperscript:
        case kSubscript:
            if (!open) {
                open = true;
                mark = g;
            }
            (ch == kSuperscript ? sup : sub) = 0;
            run = ch == kSuperscript ? Sup : Sub;
            unit = 1;
            break;
        case kGroupEnd:
            // With mark 2, a superscript of 2 and a subscript of 1, the line continues at 2 + 2 =
            // 4, not at 5.
            g = mark + std::max(sup, sub);
            sup = sub = 0;
            open = false;
            run = Main;
            unit = 2;
            break;
        case u' ': g += unit; break;
        default: {
            // In main text a one-byte character adds 2, which is one cell, and a two-byte
            // character 4; diamonds and one-cell signs add 2.
            const int units = symbrel::isDiamond(ch) || symbrel::isOneCellSign(ch) ? unit : symbrel::gbkChar(ch).bytes * unit;
            (run == Sup ? sup : run == Sub ? sub : g) += units;
        }
        }
    }
    // A line may stop inside a run, so a group left open is added here.
    if (sup != 0 || sub != 0)
        g = mark + std::max(sup, sub);
    return g;
}

}  // namespace

// Fits the text vertically first, because that can change the height and width factor from which
// the horizontal fitting of each line starts. The result is the smallest of that width factor and
// the factors of the squeezed lines.
float CSymbolTemplate::LayoutTextBox(const TextLayoutRequest& r)
{
    float x = r.x, y = r.y, w = r.width, h = r.height;
    // Four margins of 0 to 15 share one number: 0x1234 means right 4, left 3, top 2 and bottom 1.
    const int right = r.margin & 0xF, left = (r.margin >> 4) & 0xF;
    const int top = (r.margin >> 8) & 0xF, bottom = (r.margin >> 12) & 0xF;
    // Margins apply only when more than 1 unit of width remains, so the subtraction cannot make w
    // zero or negative. The height follows the same rule.
    if (w > float(left + right + 1)) {
        x += float(left);
        w -= float(left + right);
    }
    if (h > float(top + bottom + 1)) {
        y += float(top);
        h -= float(top + bottom);
    }

    const int returns = 1 + int(r.text.count(QChar(kReturn)));
    const int feeds = 1 + int(r.text.count(QChar(kLineFeed)));
    float s = r.textHeight, f = r.widthFactor;
    const float c = r.spacingFactor, k = r.lineSpacing;
    float pitch = s * k * 1.6f;
    int vertical = r.alignment & 0xF0;
    // Text that is too tall for its alignment is shrunk instead: height 5 and line spacing 1 give
    // a pitch of 8, so three lines need 24.
    if (vertical <= 0x30 && float(returns) * pitch > h)
        vertical = 0x50;
    float top0 = y;
    switch (vertical) {
    case 0x20: top0 = y + h - float(returns) * pitch; break;  // bottom: y grows downwards
    case 0x30: top0 = y + (h - float(returns) * pitch) / 2; break;
    case 0x40: pitch = h / float(returns); break;
    case 0x50: {  // the text shrinks to fit the box height and widens by the same ratio
        pitch = h / float(returns);
        // In a box 20 high those three lines get a pitch of 6.67 and a height of 4.17. The width
        // factor grows by 1.2, so s * f, and with it the glyph width, stays the same.
        const float shrunk = pitch / k / 1.6f;
        f = f * s / shrunk;
        s = shrunk;
        break;
    }
    default: break;
    }

    // Lines end at line feeds when the text has any (a carriage return before one is passed over),
    // else at carriage returns.
    const QChar separator(feeds > 1 ? kLineFeed : kReturn);
    const QStringList lines = r.text.split(separator);
    float narrowest = f;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        const int halfCells = measureLine(line);
        // Besides having nothing to draw, a line of zero cells would cause a division by zero
        // below.
        if (halfCells == 0 || line.isEmpty())
            continue;
        const float cells = float(halfCells) * 0.5f;
        float cell = 0.6f * s * f * c;
        int horizontal = r.alignment & 0x0F;
        if (cells * cell > w)
            horizontal = 5;
        float startX = x;
        float lineF = f;
        switch (horizontal) {
        case 2: startX = x + w - cells * cell; break;
        case 3: startX = x + (w - cells * cell) / 2; break;
        case 4: cell = w / cells; break;
        case 5:
            cell = w / cells;
            // This solves cell = 0.6 * s * f * c for f. Ten cells of 3 squeezed into a width of 24
            // become 2.4 each, and with s = 5 and c = 1 the factor is 0.8.
            lineF = cell / s / c * 2 / 1.2f;
            narrowest = std::min(narrowest, lineF);
            break;
        default: break;
        }
        const float mainY = top0 + float(i) * pitch + (pitch - s) / 2;
        // p is a half-cell position counted from 1, which leaves 0 in supStart free to mean that
        // no run has begun.
        int p = 1, unit = 2, supStart = 0, supEnd = 1;
        float glyphHeight = s, glyphY = mainY;
        for (const QChar ch : line) {
            switch (ch.unicode()) {
            case kReturn: continue;
            case kTab: p += 16; continue;
            case kSuperscript:
                supStart = p;
                unit = 1;
                glyphHeight = s * 0.5f;
                glyphY = mainY;
                continue;
            case kSubscript:
                // The subscript goes back to where the superscript began. If two superscript
                // letters moved p from 3 to 5, supEnd keeps 5 and p returns to 3; the group end
                // then takes the larger position.
                supEnd = p;
                if (supStart > 0)
                    p = supStart;
                supStart = p;
                unit = 1;
                glyphHeight = s * 0.5f;
                glyphY = mainY + s * 0.5f;
                continue;
            case kGroupEnd:
                p = std::max(p, supEnd);
                supStart = 0;
                supEnd = 1;
                unit = 2;
                glyphHeight = s;
                glyphY = mainY;
                continue;
            default: break;
            }
            const float cellNo = float(p + 1) * 0.5f;
            // The glyph is centred in its cell: with s = 5 and factor 1 it counts as 2 wide, so in
            // a cell of 3 it starts 0.5 from the edge.
            const float gx = startX + (cellNo - 1) * cell + (cell - s * lineF * 0.8f * 0.5f) / 2;
            if (symbrel::gbkChar(ch).bytes == 1)
                p += symbrel::isNarrow(ch) ? unit - 1 : unit;
            else
                p += symbrel::isDiamond(ch) || symbrel::isOneCellSign(ch) ? unit : 2 * unit;
            EmitGlyphRun(gx, glyphY, 1, 0, QString(ch), glyphHeight / 5, lineF, 1);
        }
    }
    return narrowest;
}

// Records a glyph for every character and, for certain templates, a text primitive at the same
// point. The pen moves along (dx, dy) after each character, and g is a fifth of the glyph height.
void CSymbolTemplate::EmitGlyphRun(float x, float y, float dx, float dy, const QString& text, float g, float f,
                                   int colour)
{
    const bool primitives =
        m_nId == 1001 || m_nId == 909 || (m_nId == 801 && symbrel::templateLibrary().weldingTemplatePresent());
    const int angle = symbrel::truncToInt(std::atan2(dy, dx) * 180 / 3.1415926);
    for (const QChar ch : text) {
        const symbrel::GbkChar gc = symbrel::gbkChar(ch);
        const float q = (gc.bytes == 2 ? symbrel::isDiamond(ch) : symbrel::isNarrow(ch)) ? 1.5f * f * g : 3 * f * g;
        const float startX = x, startY = y;
        // The start point was saved before this extra step. A diamond has half the advance, so its
        // two steps together usually cover one cell.
        if (gc.bytes == 2 && !symbrel::isOneCellSign(ch)) {  // two-byte characters take two advances
            x += q * dx;
            y += q * dy;
        }
        m_glyphs.append({startX, startY, 5 * g, q, gc.code});
        if (primitives) {
            CSymbolText& p = m_textPrimitives.append();
            p.m_strText = QString(ch);
            p.m_fX = startX;
            p.m_fY = startY;
            p.m_nHeight = symbrel::truncToInt(100 * g);
            p.m_nWidth20 = m_nId == 801 ? 17 : symbrel::truncToInt(q / (5 * g) * 20 * 1.6f);
            p.m_strFace = QStringLiteral("黑体");
            p.m_fAngle = float(angle);
            p.m_nLineStyle = 15;
            p.m_nColour = colour;
            p.m_nFlags = 1;
            p.m_pTemplate = this;
        }
        x += q * dx;
        y += q * dy;
    }
}

// Returns 0 and leaves the four outputs untouched when there are no glyphs.
int CSymbolTemplate::GetGlyphExtents(float& minX, float& minY, float& maxX, float& maxY) const
{
    if (m_glyphs.isEmpty())
        return 0;
    float x0 = 1000000, y0 = 1000000, x1 = -1000000, y1 = -1000000;
    for (const TPL_GLYPH& g : m_glyphs) {
        // The stored advance is that of one step, so two-byte codes count double: an advance of 3
        // gives a width of 5.1 instead of 2.55.
        const float w = (g.code < 0x100 ? 0.85f : 1.7f) * g.advance;
        x0 = std::min(x0, g.x);
        y0 = std::min(y0, g.y);
        x1 = std::max(x1, g.x + w);
        y1 = std::max(y1, g.y + g.height);
    }
    minX = x0, minY = y0, maxX = x1, maxY = y1;
    return 1;
}
