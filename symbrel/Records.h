#pragma once
// The output records a host reads back after a collecting pass: member order as the hosts expect it.
// Coordinates are floats in device units unless noted; colours are RGB in the low 24 bits.
#include "symbrel/SymbrelExport.h"

#include <QList>
#include <QString>
#include <cstdint>

struct SymbolPointF {
    float x = 0;
    float y = 0;
};

struct SYMBOL_LINE {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint8_t lineStyle = 0;  // 0 or 1 solid, 2 dashed, 3 dash-dot, 4 dash-dot-dot
    uint8_t alignment[3] = {};
    float width = 0;        // template units
    uint32_t colour = 0;
};

struct SYMBOL_CIRCLE {
    float centreX = 0, centreY = 0;
    float radius = 0;
    float startAngle = 0, endAngle = 0;  // degrees, as in the template
    uint32_t flags = 0;                  // 0x100 runs end to start, 0x400 full circle
    uint8_t lineStyle = 0;
    uint8_t alignment[3] = {};
    float width = 0;
    uint32_t colour = 0;
};

// One glyph of a text.
struct SYMBREL_EXPORT SYMBOL_WORD {
    float x = 0, y = 0;
    float angle = 0;
    char glyph[4] = {};  // one GBK character, zero-terminated
    QString face;
    float height = 0;
    int32_t width = 0;   // the element's width value / 20, not scaled
    int32_t weight = 400;
    float reserved[3] = {};
    uint32_t colour = 0;
};

// One whole text element; x, y are its first glyph's position.
struct SYMBREL_EXPORT SYMBOL_STRING {
    float x = 0, y = 0;
    float angle = 0;
    QString text;
    QString face;
    float height = 0;
    int32_t width = 0;
    int32_t weight = 400;
    float reserved[3] = {};
    uint32_t colour = 0;
};

// One filled polygon, in the template's own units and placement.
struct SYMBREL_EXPORT SYMBOL_LCH_FILLRGN {
    int32_t pointCount = 0;
    QList<SymbolPointF> points;
};
