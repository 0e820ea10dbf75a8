#pragma once
// What the statements of a template declare; fields a statement does not set stay 0.
// Template units, x to the right and y downwards.
#include "symbrel/Primitives.h"

#include <QString>
#include <cstdint>

struct BoxF {
    float bx = 0, by = 0, ex = 0, ey = 0;
};

struct TPL_TEXT {
    int32_t paramFlag = 0;  // 1: the text comes from parameter slot "T" n
    int32_t reserved = 0;   // the statement's second header value
    BoxF given;
    BoxF laidOut;
    float angle = 0;
    QString text;
    QString role;
    int32_t alignment = 0;
    int32_t charCount = 0;
    float height = 0;
    QString face;
    float widthFactor = 0;
    float spacingFactor = 0;
    float thirdFactor = 0;
    int32_t weight = 0;
    int32_t reserved2[3] = {};
    int32_t colour = 0;
};

struct TPL_LINE {
    float bx = 0, by = 0, ex = 0, ey = 0;
    int32_t colour = 0;
    float width = 0;
};

struct TPL_CIRCLE {
    int32_t flags = 0;
    int32_t colour = 0;
    float width = 0;
    float centreX = 0, centreY = 0, radius = 0, startAngle = 0, endAngle = 0;
};

// A symbol box; named "形位公差符号" it receives a geometric tolerance characteristic.
struct TPL_GRAPH {
    BoxF box;
    int32_t number = 0;
    QString name;
    int32_t lowest = 0, highest = 0;
    int32_t colour = 0;
    float width = 0;
};

// Fill elements are held as the fill primitive they become; the colour is kept with the element.
using TPL_FILL = CSymbolFillRegion;

// One placed character of the text layout.
struct TPL_GLYPH {
    float x = 0, y = 0;   // top left
    float height = 0;
    float advance = 0;    // one character cell at this glyph's size and width factor
    uint16_t code = 0;    // GBK: the byte, or lead * 256 + trail
};
