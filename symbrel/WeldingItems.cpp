// The preparations of one welding item, the text reserves and small-text tests of the layout, and the
// arrow step that ends it.
#include "symbrel/SymbolTemplate.h"

#include "symbrel/Numeric.h"
#include "symbrel/WorkTable.h"

#include <algorithm>

namespace {

// The records of an item run to the next item's first one, or to the table's count for the last item.
int itemEnd(symbrel::WeldingWork& w, int item, int32_t WELD_ITEM::*first, int count)
{
    // Records are numbered from 1: two items starting at records 1 and 4 in a table of 6 own 1..3
    // and 4..6. An item without records ends one before its start, so the caller's loop does not
    // run.
    return item < w.items.count ? w.items.at(item + 1).*first - 1 : count;
}

}  // namespace

// Returns 'n' only in mode 1, when no code record gives a letter; type, mode and mark style are
// already overwritten by then.
char CSymbolTemplate::PrepareWeldItemPoint(int item)
{
    symbrel::WeldingWork& w = m_weld;
    const WELD_ITEM& it = w.items.at(item);
    w.itemType = it.m_cCode;
    w.itemMode = it.m_nMode;
    w.markStyle = it.m_nMarkStyle;
    const int mode = w.itemMode & 0xF;
    int dim = it.m_nFirstDimension;
    if (mode == 1) {
        const int last = itemEnd(w, item, &WELD_ITEM::m_nFirstCodeRecord, w.codeRecords.count);
        // Only the low three bits of a code count: code 9 gives index 1, 'B'. Indexes holding 0
        // are skipped and the search goes on to the next record.
        static constexpr char kLetters[8] = {'X', 'B', 'E', 0, 0, 0, 'S', 0};
        char letter = 0;
        for (int r = it.m_nFirstCodeRecord; r <= last && !letter; ++r)
            letter = kLetters[w.codeRecords.at(r).code & 7];
        if (!letter)
            return 'n';
        w.itemLetter = letter;
        // An 'X' item keeps the second point of earlier work, so its dimensions are offsets from
        // that point; for the other letters they are absolute.
        if (letter != 'X')
            w.secondPoint = {0, 0};
    } else if (mode == 2) {
        // Mode 2 uses one dimension more than mode 1, so the item point is read from the second
        // and third.
        w.referencePoint.y = w.dimensions.at(dim++);
        w.secondPoint = {0, 0};
    }
    if (mode == 1 || mode == 2)
        w.itemPoint = {w.dimensions.at(dim) + w.secondPoint.x, w.dimensions.at(dim + 1) + w.secondPoint.y};
    return 'y';
}

// A byte below 14 selects an entry and the bytes from 30 up are appended to it: 2, '6', 3, '8' put
// "6" in entry 2 and "8" in entry 3. Selecting an entry again continues its text.
void CSymbolTemplate::SplitWeldItemTexts(int item)
{
    symbrel::WeldingWork& w = m_weld;
    const WELD_ITEM& it = w.items.at(item);
    if (it.m_cCode == 7 || it.m_cCode == 8)
        return;
    symbrel::SymbolWorkTable& table = symbrel::symbolWorkTable();
    for (int e = 0; e < symbrel::SymbolWorkTable::Entries; ++e)
        table.clear(e);
    const int last = itemEnd(w, item, &WELD_ITEM::m_nFirstCodeChar, w.codeChars.count);
    int entry = -1;
    for (int c = it.m_nFirstCodeChar; c <= last; ++c) {
        const uint8_t byte = w.codeChars.at(c);
        if (entry >= 0 && byte >= 30) {
            table.appendByte(entry, char(byte));
            continue;
        }
        if (byte >= symbrel::SymbolWorkTable::Entries)
            break;  // names no entry
        entry = byte;
    }
    const uint8_t flags = table.codeByte(0);
    w.symmetric = (flags & 1) ? 'y' : 'n';
    w.doubleSided = (flags & 2) ? 'y' : 'n';
}

// Stored lengths are one less than the byte count, so an empty entry reserves nothing. With u = 3,
// a longest text of 4 bytes reserves 3 * 4 * 3 = 36.
float CSymbolTemplate::WeldTextReserve(int side) const
{
    const symbrel::SymbolWorkTable& table = symbrel::symbolWorkTable();
    const float u = 1.2f * m_weld.sizeFactor * m_fTextSizeFactor;
    auto longest = [&table](std::initializer_list<int> entries) {
        int n = 0;
        for (const int e : entries)
            n = std::max(n, table.length[size_t(e)] + 1);
        return n;
    };
    if (side == 0)
        return 3.0f * float(longest({2, 4, 6, 7})) * u;
    if (side != 1)
        return 0;
    float reserve = 3.0f * float(longest({8, 9})) * u;
    // Bit 0x10 in one of these code bytes guarantees the room of three characters, even without
    // texts.
    for (int b = 2; b <= 5; ++b)
        if (table.codeByte(b) & 0x10)
            reserve = std::max(reserve, 9 * u);
    return reserve;
}

namespace {

// The weld symbol's nibble lies in 3..7 (V, bevel and their forms with root face, U): its groove angle
// is written small over it.
int takesGrooveText(uint8_t byte)
{
    return (byte & 0xF) >= 3 && !(byte & 0x08) ? 1 : 0;
}

}  // namespace

int CSymbolTemplate::UsesSmallTextSide1() const
{
    return takesGrooveText(symbrel::symbolWorkTable().codeByte(2));
}

int CSymbolTemplate::UsesSmallTextSide2() const
{
    return takesGrooveText(symbrel::symbolWorkTable().codeByte(3));
}

void CSymbolTemplate::AddWeldArrow(float x, float y, int colour, int /*extra*/)
{
    ComputeExtents();
    float gx0, gy0, gx1, gy1;
    if (GetGlyphExtents(gx0, gy0, gx1, gy1)) {
        m_fMinX = std::min(m_fMinX, gx0), m_fMinY = std::min(m_fMinY, gy0);
        m_fMaxX = std::max(m_fMaxX, gx1), m_fMaxY = std::max(m_fMaxY, gy1);
    }
    // The larger distance gives a 45 degree arrow as tall as the symbol's farther side: for y = 10
    // and extents 4 to 22, m is 12 and the arrow starts at (x - 12, 22). The glyphs must be in the
    // extents before this.
    const float m = std::max(m_fMaxY - y, y - m_fMinY);
    AddMarkedLine(x - m, y + m, x, y, 1, colour);
    AddLinePrimitive(x - m, y + m, x, y, colour, 1, symbrel::truncToInt(m_weld.lineWidthFactor * 1.25 * 100));
    m_fMinX = x - m;
    // Cannot cut off the symbol, since m is at least m_fMaxY - y.
    m_fMaxY = y + m;
    MoveToOrigin();
}
