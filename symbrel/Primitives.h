#pragma once
// The drawable picture of a laid-out template: lines, arcs, texts and filled regions in template units,
// their text form, and their output: drawn on a device context or written into their output records.
#include "symbrel/Placement.h"
#include "symbrel/Records.h"
#include "symbrel/SymbrelExport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

class CSymbolTemplate;
namespace canvas {
class DeviceContext;
}

// Set from the template before output: 'n' colours on, 'y' everything black, and the two backgrounds.
struct SymbolColourContext {
    char colourSwitch = 'n';
    uint32_t backgroundA = 0;
    uint32_t backgroundB = 0;
};

class SYMBREL_EXPORT CSymbolPrimitive {
public:
    virtual ~CSymbolPrimitive() = default;

    // The pen width in device units; for the pen (kind 'P') a width of 0 counts as 128.
    virtual float PenWidth(float scale, char kind) const;
    virtual void ResetFlags() { m_nFlags = 0xFFFF; }
    // Writes the primitive as one line of text (read = 0), or parses such a line into it (read = 1).
    virtual int TextForm(QByteArray& buffer, int read);
    // Draws the primitive through the transform (draw = 1) or fills its output record (draw = 0); 1 when
    // something was done, 0 when skipped. Colour mode 0 draws black whatever the colour.
    virtual int Output(canvas::DeviceContext* dc, const symbrel::PlacementTransform& t, int colourMode, int draw);

    uint32_t m_nFlags = 0xFFFF;
    uint32_t m_nReserved1 = 0;
    int16_t m_nWidth = 0;      // 1/256 template units; 0 means 128
    uint8_t m_nMarker = 0;     // 1 for strokes of the welding routines
    uint8_t m_nLineStyle = 0;  // 0 or 1 solid, 2 dashed, 3 dash-dot, 4 dash-dot-dot
    uint32_t m_nReserved2 = 0;
    int32_t m_nColour = 0;     // 0 black, 1..16 palette, above 16 RGB
    uint32_t m_nExtra = 0;
    const SymbolColourContext* m_pColourContext = nullptr;
};

class SYMBREL_EXPORT CSymbolLine : public CSymbolPrimitive {
public:
    CSymbolLine() { m_nFlags = 0xF0; }
    int TextForm(QByteArray& buffer, int read) override;
    int Output(canvas::DeviceContext* dc, const symbrel::PlacementTransform& t, int colourMode, int draw) override;
    float m_fStartX = 0, m_fStartY = 0, m_fEndX = 0, m_fEndY = 0;
    SYMBOL_LINE m_out;
};

// Angles count counter-clockwise from +x; the point at angle a is (cx + r cos a, cy - r sin a).
class SYMBREL_EXPORT CSymbolArc : public CSymbolPrimitive {
public:
    CSymbolArc() { m_nFlags = 0xFFF0; }
    int TextForm(QByteArray& buffer, int read) override;
    int Output(canvas::DeviceContext* dc, const symbrel::PlacementTransform& t, int colourMode, int draw) override;
    float m_fStartPointX = 0, m_fStartPointY = 0, m_fEndPointX = 0, m_fEndPointY = 0;
    float m_fCentreX = 0, m_fCentreY = 0, m_fRadius = 0, m_fStartAngle = 0, m_fEndAngle = 0;
    SYMBOL_CIRCLE m_out;
};

class SYMBREL_EXPORT CSymbolText : public CSymbolPrimitive {
public:
    static constexpr int MaxGlyphs = 100;

    // Reads only; writing leaves the buffer alone.
    int TextForm(QByteArray& buffer, int read) override;
    // One glyph record per character (at most 100, the rest of a longer text is dropped) and the string
    // record; drawing writes each character, with a stroke for '.'.
    int Output(canvas::DeviceContext* dc, const symbrel::PlacementTransform& t, int colourMode, int draw) override;

    int32_t m_nNumber = 0;
    float m_fX = 0, m_fY = 0;  // first glyph
    float m_fAngle = 0;        // degrees
    int32_t m_nHeight = 0;     // H, 1/20 units
    int32_t m_nWidth20 = 0;    // W, 1/20 units
    QString m_strFace;
    float m_fSpacing = 1.0f;
    float m_fFurther = 1.0f;
    QString m_strText;
    int32_t m_nGlyphCount = 0;
    QList<SYMBOL_WORD> m_words;  // output glyph records 1..100 (slot 0 unused)
    SYMBOL_STRING m_string;
    int32_t m_nWeight401 = 0;
    const CSymbolTemplate* m_pTemplate = nullptr;
};

class SYMBREL_EXPORT CSymbolFillRegion : public CSymbolPrimitive {
public:
    // Fewer than three points are skipped. The record keeps the points in template units, unplaced.
    int Output(canvas::DeviceContext* dc, const symbrel::PlacementTransform& t, int colourMode, int draw) override;
    int32_t m_nPointCount = 0;
    QList<SymbolPointF> m_points;
    SYMBOL_LCH_FILLRGN m_out;
};
