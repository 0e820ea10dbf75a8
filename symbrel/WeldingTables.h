#pragma once
// The welding symbol's work area in its template: the item, code record, code character and dimension
// tables that every welding run rebuilds, the layout's points, factors and option characters.
#include "symbrel/Primitives.h"
#include "symbrel/SlotList.h"

#include <cstdint>

// One welding item. It is never output itself; the layout turns it into strokes and texts.
class SYMBREL_EXPORT WELD_ITEM : public CSymbolPrimitive {
public:
    WELD_ITEM()
    {
        m_nColour = 13;
        m_nLineStyle = 1;
    }
    int Output(canvas::DeviceContext*, const symbrel::PlacementTransform&, int, int) override { return 1; }

    QString m_strFace = QStringLiteral("宋体");
    uint8_t m_cCode = 0;           // '(' for an item that is laid out
    int32_t m_nMarkStyle = 0;      // end marks of AddMarkedLine: bits 10-11 start, 12-13 end
    int32_t m_nMode = 0;           // low four bits: 1 or 2, how the item point is set
    int32_t m_nFirstCodeRecord = 0;
    int32_t m_nFirstDimension = 0;
    int32_t m_nFirstCodeChar = 0;
    int32_t m_nSize = 100;         // hundredths: the size and line-width factors
};

struct WeldCodeRecord {
    uint8_t code = 0;
    int32_t value = 0;
};

namespace symbrel {

// Indexes above 30000, negative ones included, address element 0.
template <typename T>
using WeldTable = SlotList<T, 30000, 10, NegativeIndex::SlotZero>;

struct WeldPoint {
    float x = 0, y = 0;
};

struct WeldingWork {
    WeldTable<WELD_ITEM> items;
    WeldTable<WeldCodeRecord> codeRecords;
    WeldTable<uint8_t> codeChars;
    WeldTable<float> dimensions;

    float sizeFactor = 2.5f;
    float lineWidthFactor = 1.0f;
    uint8_t itemType = 0;
    int32_t itemMode = 0;
    char itemLetter = 0;      // 'X', 'B', 'E' or 'S'
    int32_t markStyle = 0;    // the current item's, read by AddMarkedLine
    WeldPoint itemPoint, secondPoint, referencePoint;
    char symmetric = 'n';     // bit 0 of the code's first byte
    char doubleSided = 'n';   // bit 1
};

}  // namespace symbrel
