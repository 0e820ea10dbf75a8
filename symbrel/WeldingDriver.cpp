// The welding symbol's driver: tables from the bound parameters, the item layouts with their save and
// restore, and the strokes the layout and the glyph library add.
#include "symbrel/SymbolTemplate.h"

#include "symbrel/Numeric.h"
#include "symbrel/TemplateParams.h"
#include "symbrel/WeldGlyphs.h"
#include "symbrel/WeldingDriver.h"
#include "symbrel/WorkTable.h"

#include <algorithm>
#include <cmath>

namespace symbrel {

// Handed out by reference so that RunWeldingSymbol can raise it on each run; m_fScale is set to 5
// only while it still reads 1.
int& weldingRunCounter()
{
    static int counter = 1;
    return counter;
}

}  // namespace symbrel

namespace {

constexpr double kPi = 3.14159265;
constexpr int kMarkArrow = 0, kMarkTick = 1, kMarkDot = 2;

// What every stroke of the welding routines carries: style 0 is solid, marker 1, no extra.
template <typename Primitive>
Primitive& weldStroke(Primitive& p, int colour, int style, int width)
{
    p.m_nLineStyle = uint8_t(style == 0 ? 1 : style);
    p.m_nColour = colour;
    p.m_nExtra = 0;
    p.m_nMarker = 1;
    // A bare cast could wrap: 40000 would become -25536, where the clamp stores 32767.
    p.m_nWidth = int16_t(std::clamp(width, -32768, 32767));
    return p;
}

}  // namespace

// Builds one item from the bound parameters and lays it out; 1 means the layout succeeded. The
// strings must be loaded before BuildWeldingCodes, which encodes them from the shared work table,
// and the primitive lists are emptied before the layout adds to them.
int CSymbolTemplate::RunWeldingSymbol()
{
    LoadWeldingStrings();
    m_weld.codeChars.count = m_weld.codeRecords.count = m_weld.dimensions.count = 0;
    // Has to follow LoadWeldingStrings, which sets this count to 0. Items are numbered from 1.
    m_weld.items.count = 1;
    WELD_ITEM& item = m_weld.items.at(1);
    item = WELD_ITEM{};
    item.m_cCode = '(';
    item.m_nMode = 0x4002;
    item.m_nMarkStyle = 0x1B3;  // arrows at both ends
    item.m_nFirstCodeRecord = item.m_nFirstDimension = item.m_nFirstCodeChar = 1;
    item.m_nSize = 100;
    BuildWeldingCodes();

    m_linePrimitives.count = m_arcPrimitives.count = m_textPrimitives.count = m_fillPrimitives.count = 0;
    int& runs = symbrel::weldingRunCounter();
    if (runs == 1)
        m_fScale = 5.0f;
    ++runs;
    m_glyphs.clear();
    m_weld.itemMode = item.m_nMode;
    return LayoutWeldingItems(1, 1, 11) ? 1 : 0;
}

// Parameter 1 goes to table entry 0 as weld code bytes, and parameter j to entry j - 1 as text.
void CSymbolTemplate::LoadWeldingStrings()
{
    m_weld.items.count = 0;
    m_weld.referencePoint = {20, 20};
    m_weld.secondPoint = {10, 10};
    symbrel::SymbolWorkTable& table = symbrel::symbolWorkTable();
    // Slots beyond the table's 14 entries have no place and are left out.
    const int slotCount = std::clamp(int(m_nParamCount), 0, symbrel::SymbolWorkTable::Entries);
    for (int j = 1; j <= slotCount; ++j) {
        const QString& value = m_params[size_t(j)].value;
        if (j == 1)
            table.setBytes(0, symbrel::weldCodeBytes(value));
        else
            table.setText(j - 1, value);
    }
    // The table is shared, so entries without a parameter are cleared lest they show an earlier
    // symbol's text. With 12 parameters, entries 12 and 13 are cleared.
    for (int e = slotCount; e < symbrel::SymbolWorkTable::Entries; ++e)
        table.clear(e);
}

// Appends to lists that the caller has emptied. The dimensions become 0 and the x and y distances
// between the two points, here 0, 10, 10. Each filled entry is written as its number followed by
// its bytes up to the first zero byte: entry 2 holding "ab" gives 2, 'a', 'b'.
void CSymbolTemplate::BuildWeldingCodes()
{
    m_weld.codeRecords.append() = {' ', 0};
    const symbrel::WeldPoint r = m_weld.referencePoint, s = m_weld.secondPoint;
    for (const float d : {0.0f, r.x - s.x, r.y - s.y})
        m_weld.dimensions.append() = d;
    const symbrel::SymbolWorkTable& table = symbrel::symbolWorkTable();
    for (int e = 0; e < symbrel::SymbolWorkTable::Entries; ++e) {
        if (table.isEmpty(e))
            continue;
        m_weld.codeChars.append() = uint8_t(e);
        const QByteArray& bytes = table.bytes[size_t(e)];
        for (const char b : QByteArrayView(bytes).first(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0')))
            m_weld.codeChars.append() = uint8_t(b);
    }
}

// A positive first lays out that item alone, 0 lays out all items, and a negative value none,
// since the loop then runs from 1 to 0. Items whose code is not '(' are passed over.
int CSymbolTemplate::LayoutWeldingItems(int first, int colour, int extra)
{
    symbrel::SymbolWorkTable& table = symbrel::symbolWorkTable();
    const symbrel::WeldPoint second = m_weld.secondPoint, reference = m_weld.referencePoint;
    const int32_t mode = m_weld.itemMode;
    const symbrel::SymbolWorkTable saved = table;

    const int from = first > 0 ? first : 1;
    const int to = first > 0 ? first : first == 0 ? m_weld.items.count : 0;
    for (int i = from; i <= to; ++i) {
        const WELD_ITEM& item = m_weld.items.at(i);
        if (item.m_cCode != '(')
            continue;
        PrepareWeldItemPoint(i);
        SplitWeldItemTexts(i);
        m_weld.itemMode = item.m_nMode;
        // Bit 0 of the first code byte means symmetric and bit 1 double-sided, so 3 turns both on.
        const uint8_t flags = table.codeByte(0);
        m_weld.symmetric = (flags & 1) ? 'y' : 'n';
        m_weld.doubleSided = (flags & 2) ? 'y' : 'n';
        const float sizeBefore = m_weld.sizeFactor;
        // m_nSize is a percentage: 100 gives factor 1, 50 gives 0.5. ReadWeldGlyph scales
        // coordinates by the one factor and stroke width by the other.
        m_weld.sizeFactor = m_weld.lineWidthFactor = float(item.m_nSize) / 100;
        if (!LayoutWeldingSymbol(colour, extra, 2))
            return 0;
        m_weld.sizeFactor = sizeBefore;
    }

    m_weld.secondPoint = second;
    m_weld.referencePoint = reference;
    m_weld.itemMode = mode;
    for (int e = 0; e <= 9; ++e) {
        table.bytes[size_t(e)] = saved.bytes[size_t(e)];
        table.length[size_t(e)] = saved.length[size_t(e)];
    }
    return 1;
}

void CSymbolTemplate::AddLinePrimitive(float x1, float y1, float x2, float y2, int colour, int style, int width)
{
    // A width of 0, as AddMarkedLine passes, becomes 43 here; a glyph width of 187 becomes 62.
    if (m_nId == symbrel::WeldingTemplateId && m_bEmptyWelding)
        width = width > 0 ? width / 3 : 43;  // the blank symbol is drawn thin
    CSymbolLine& p = weldStroke(m_linePrimitives.append(), colour, style, width);
    p.m_fStartX = x1, p.m_fStartY = y1, p.m_fEndX = x2, p.m_fEndY = y2;
    p.m_nFlags = 0;
}

void CSymbolTemplate::AddCirclePrimitive(float cx, float cy, float r, int colour, int style, int width)
{
    CSymbolArc& p = weldStroke(m_arcPrimitives.append(), colour, style, width);
    p.m_fCentreX = cx, p.m_fCentreY = cy, p.m_fRadius = r;
    p.m_fStartAngle = 0, p.m_fEndAngle = 360;
    p.m_nFlags = 0x400;
}

void CSymbolTemplate::AddArcPrimitive(float cx, float cy, float r, float x1, float y1, float x2, float y2, int colour,
                                      int style, int width)
{
    CSymbolArc& p = weldStroke(m_arcPrimitives.append(), colour, style, width);
    p.m_fCentreX = cx, p.m_fCentreY = cy, p.m_fRadius = r;
    // The y difference is negated because y runs downwards here while angles grow
    // counter-clockwise: a point straight above the centre, with smaller y, gets 90. Results lie
    // between about -180 and 180, so the end angle can be below the start angle.
    p.m_fStartAngle = float(std::atan2(-(y1 - cy), x1 - cx) * 180 / 3.1415926);
    p.m_fEndAngle = float(std::atan2(-(y2 - cy), x2 - cx) * 180 / 3.1415926);
    p.m_nFlags = 0;
}

// Draws only the marks at the ends, not the line between them. Bit 1 of marks asks for the start,
// bit 2 for the end, and bit 4 turns the arrows round so that they lie outside the line. The
// result is 0 in every case.
int CSymbolTemplate::AddMarkedLine(float x1, float y1, float x2, float y2, int marks, int colour)
{
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    const double length = std::hypot(dx, dy);
    // Two inward arrows need room: at length 8, marks 3 draws nothing, while marks 7 puts the
    // arrows outside and still draws.
    if (!(marks & 4) && marks == 3 && length < 10)
        return 0;
    // Points this close together give no usable direction for the marks.
    if (std::fabs(dx) + std::fabs(dy) < 0.01)
        return 0;
    const double a = std::atan2(dy, dx) + ((marks & 4) ? kPi : 0);
    auto line = [&](double ax, double ay, double bx, double by) {
        AddLinePrimitive(float(ax), float(ay), float(bx), float(by), colour, 0, 0);
    };
    // Ticks and dots are the same at either end; arrows differ in size.
    auto tickOrDot = [&](int kind, double x, double y) {
        // The tick crosses the line at 45 degrees and is 2 units long, centred on the end point.
        const double t = a + kPi / 4;
        if (kind == kMarkTick)
            line(x - std::cos(t), y - std::sin(t), x + std::cos(t), y + std::sin(t));
        else if (kind == kMarkDot)
            AddCirclePrimitive(float(x), float(y), 0.51f, colour, 0, 0);
    };
    // Two bits per end: 0x400 means a tick at the start and an arrow at the end. Kind 3 draws no
    // mark.
    const int startKind = (m_weld.markStyle >> 10) & 3, endKind = (m_weld.markStyle >> 12) & 3;
    if (marks & 2) {
        if (endKind == kMarkArrow) {
            for (const double d : {0.12, -0.12})
                line(x2 - 4 * std::cos(a + d), y2 - 4 * std::sin(a + d), x2, y2);
        } else {
            tickOrDot(endKind, x2, y2);
        }
    }
    if (marks & 1) {
        if (startKind == kMarkArrow) {
            // The start arrow grows with the line, 6 units at length 20, and is filled out by two
            // inner strokes and a closing one across its back. The end arrow stays at 4.
            const double back = a + kPi, r = 0.3 * length;
            auto flank = [&](double d) {
                const symbrel::WeldPoint f{float(x1 - r * std::cos(back + d)), float(y1 - r * std::sin(back + d))};
                line(f.x, f.y, x1, y1);
                return f;
            };
            const symbrel::WeldPoint outer1 = flank(0.12), outer2 = flank(-0.12);
            flank(0.06);
            flank(-0.06);
            line(outer1.x, outer1.y, outer2.x, outer2.y);
        } else {
            tickOrDot(startKind, x1, y1);
        }
    }
    return 0;
}

int CSymbolTemplate::ReadWeldGlyph(const symbrel::WeldGlyphLibrary& library, int64_t offset, float x0, float y0,
                                   int orientation, int colour)
{
    // Reported before the lookup, so the observer also sees glyphs that turn out to be missing.
    symbrel::notifyWeldGlyphRead({offset, x0, y0, orientation});
    const auto strokes = library.strokesAt(offset);
    if (!strokes)
        return 0;
    // Glyph units per template unit: at size factor 1 a coordinate of 40 becomes 4, at 0.5 it
    // becomes 2.
    const double t = 10.0 / m_weld.sizeFactor;
    const int width = symbrel::truncToInt(m_weld.lineWidthFactor * 1.25 * 100 * 1.5);
    const double ySign = orientation == 1 ? 1 : -1;
    auto px = [&](int32_t x) { return float(x0 + x / t); };
    auto py = [&](int32_t y) { return float(y0 + ySign * y / t); };
    for (const symbrel::WeldStroke& s : *strokes) {
        const int32_t* v = s.v;
        if (s.kind == 'l') {
            AddLinePrimitive(px(v[0]), py(v[1]), px(v[2]), py(v[3]), colour, 0, width);
        } else if (s.kind == 'c') {
            AddCirclePrimitive(px(v[0]), py(v[1]), float(v[2] / t), colour, 0, width);
        } else {
            // Mirroring turns the arc's direction round, so its ends change places.
            const int first = orientation == 1 ? 5 : 3, second = orientation == 1 ? 3 : 5;
            // An arc about (0,0) from (10,0) to (0,10), placed at the origin at size factor 1,
            // runs from 0 to 90 degrees. With orientation 1 the exchanged ends give -90 to 0,
            // still the same quarter; without the exchange the angles would describe the other
            // three quarters.
            AddArcPrimitive(px(v[0]), py(v[1]), float(v[2] / t), px(v[first]), py(v[first + 1]), px(v[second]),
                            py(v[second + 1]), colour, 0, width);
        }
    }
    return 1;
}
