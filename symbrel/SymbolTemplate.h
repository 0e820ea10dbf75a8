#pragma once
// One template of the template library: header, statement lines, parameter slots, the elements and
// primitives a run of its statements produces, extents, placement state and the output lists of a
// collecting pass. The library keeps one object per template for the whole process.
#include "symbrel/Elements.h"
#include "symbrel/Placement.h"
#include "symbrel/Primitives.h"
#include "symbrel/Records.h"
#include "symbrel/SlotList.h"
#include "symbrel/SymbrelExport.h"
#include "symbrel/WeldingTables.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>

// Inputs of the text box layout. Box in template units, y downwards.
struct TextLayoutRequest {
    float x = 0, y = 0, width = 0, height = 0;
    QString face;              // for the caller's text primitive; the layout does not use it
    float textHeight = 0;      // s
    float widthFactor = 1;     // f
    float spacingFactor = 1;   // c
    float lineSpacing = 0.8f;  // k
    uint16_t alignment = 0x31; // bits 4-7 vertical, 0-3 horizontal
    uint16_t margin = 0;       // bits 0-3 right, 4-7 left, 8-11 top, 12-15 bottom, whole units
    QString text;
};

// A parameter declared by line 5: kind "G" (a graphic by non-zero number) or "T" (any text).
struct TemplateParamSlot {
    QString kind;
    int32_t number = 0;
    QString value;
};

namespace symbrel {
class WeldGlyphLibrary;
}

class SYMBREL_EXPORT CSymbolTemplate {
public:
    static constexpr int ParamSlots = 20;

    CSymbolTemplate() = default;
    virtual ~CSymbolTemplate() = default;

    // Header lines 1 to 4 ("key:value") and the parameter declaration of line 5 ("P,G1,T2,...").
    void ParseTemplateHeader();
    // 1 when stored; a slot out of range, or a "G" slot given a value whose integer is 0, is refused.
    int BindTemplateParam(int n, const QString& value);
    // The first slot (1..count) of that kind and number, 0 when none.
    int FindTemplateParam(const QString& kind, int number) const;

    // Runs the statement lines: elements, text layout, primitives, characteristic symbols, extents and
    // the move to the origin. 0 when the template is not loaded.
    int RunTemplate();

    // The welding symbol (template 801 once the library holds it): the tables built from the bound
    // parameters and the layout of its item. 0 when the layout failed.
    int RunWeldingSymbol();
    void LoadWeldingStrings();
    void BuildWeldingCodes();
    // Lays out item `first` (all items for 0, none when negative); 0 when a layout failed.
    int LayoutWeldingItems(int first, int colour, int extra);
    // 0 when the glyph library cannot be read or a required glyph is missing.
    int LayoutWeldingSymbol(int colour, int extra, int kind);

    // Item preparations and the layout's measures.
    char PrepareWeldItemPoint(int item);
    void SplitWeldItemTexts(int item);
    float WeldTextReserve(int side) const;
    int UsesSmallTextSide1() const;
    int UsesSmallTextSide2() const;
    void AddWeldArrow(float x, float y, int colour, int extra);

    // Strokes of the welding routines; width in 1/256 units, style 0 meaning solid.
    void AddLinePrimitive(float x1, float y1, float x2, float y2, int colour, int style, int width);
    void AddCirclePrimitive(float cx, float cy, float r, int colour, int style, int width);
    void AddArcPrimitive(float cx, float cy, float r, float x1, float y1, float x2, float y2, int colour, int style,
                         int width);
    // The end marks of a line (bit 0 start, bit 1 end, bit 2 reversed), not the line; returns 0.
    int AddMarkedLine(float x1, float y1, float x2, float y2, int marks, int colour);
    // The glyph at the offset placed at (x0, y0), mirrored about y0 for orientation 1; 0 when missing.
    int ReadWeldGlyph(const symbrel::WeldGlyphLibrary& library, int64_t offset, float x0, float y0, int orientation,
                      int colour);

    // Returns the narrowest width factor a line took: a line wider than its box is squeezed into it.
    float LayoutTextBox(const TextLayoutRequest& request);
    void EmitGlyphRun(float x, float y, float dx, float dy, const QString& text, float g, float f, int colour);
    int GetGlyphExtents(float& minX, float& minY, float& maxX, float& maxY) const;

    void AddModifierCircles(int kind);
    void DrawToleranceSymbols();
    void DrawToleranceSymbolsAlone();
    void ComputeExtents();
    void MoveToOrigin();

    // Places the laid-out template with its reference corner at (x, y), `height` device units high, at a
    // quarter-turn angle (others place at 0), and draws it on dc (draw = 1) or fills the output lists
    // (draw = 0). The integer form truncates the derived corners as device integers; the float form
    // rounds them. 0 when the template is not loaded or has no height.
    int Show(canvas::DeviceContext* dc, int x, int y, int height, int angle, int draw);
    int Show(canvas::DeviceContext* dc, float x, float y, float height, int angle, int draw);
    // Texts, lines, arcs, filled regions, each list in order; collecting empties the output lists first.
    void OutputPrimitives(canvas::DeviceContext* dc, const symbrel::PlacementTransform& t, int colourMode,
                          int draw);

    // The transform of the template's scale and placement angle with the placement point at (x, y).
    void BuildPlacementTransform(symbrel::PlacementTransform& t, float x, float y, float k) const;
    int ToDeviceX(float x) const;
    int ToDeviceY(float y) const;

    // Statement lines and elements (1-based; above 30000 addresses slot 0).
    symbrel::SlotList<QString, 30000, 100> m_statementLines;
    symbrel::SlotList<TPL_TEXT, 30000, 100> m_textElements;
    symbrel::SlotList<TPL_LINE, 30000, 100> m_lineElements;
    symbrel::SlotList<TPL_CIRCLE, 30000, 100> m_circleElements;
    symbrel::SlotList<TPL_GRAPH, 30000, 100> m_graphElements;
    symbrel::SlotList<TPL_FILL, 30000, 100> m_fillElements;

    // The drawable picture (1-based; above 60000 addresses slot 0).
    symbrel::SlotList<CSymbolLine, 60000, 10> m_linePrimitives;
    symbrel::SlotList<CSymbolArc, 59999, 10, symbrel::NegativeIndex::SlotZero> m_arcPrimitives;
    symbrel::SlotList<CSymbolText, 60000, 10> m_textPrimitives;
    symbrel::SlotList<CSymbolFillRegion, 60000, 10> m_fillPrimitives;

    // Output lists of the latest collecting pass.
    symbrel::SlotList<SYMBOL_LINE, 60000, 10> m_outLines;
    symbrel::SlotList<SYMBOL_CIRCLE, 59999, 10, symbrel::NegativeIndex::SlotZero> m_outCircles;
    symbrel::SlotList<SYMBOL_WORD, 60000, 10> m_outWords;
    symbrel::SlotList<SYMBOL_STRING, 60000, 10> m_outStrings;
    symbrel::SlotList<SYMBOL_LCH_FILLRGN, 60000, 10> m_outFillRegions;

    // Layout values.
    float m_fTextSizeFactor = 0.85f;
    int32_t m_bEmptyWelding = 0;
    // Arc elements circling the modifier letters of the upper and the lower tolerance value.
    int32_t m_nUpperFirst = 0, m_nUpperLast = 0, m_nLowerFirst = 0, m_nLowerLast = 0;
    float m_fHeightFactor = 1.0f;  // the fraction template's "height_xishu"

    // Colour state, set by the symbol object before every output.
    uint32_t m_nOneColour = 0;
    int32_t m_bOneColour = 0;
    int32_t m_nPlacementAngle = 0;
    int32_t m_nColourMode = 1;
    char m_cColourSwitch = 'n';
    uint32_t m_nBackground1 = 0xC0C0C0;
    uint32_t m_nBackground2 = 0xC0C0C0;

    symbrel::PlacementTransform m_transform;

    std::array<TemplateParamSlot, ParamSlots + 1> m_params;  // slot 0 unused
    int32_t m_nParamCount = 0;

    float m_fInsertX = 0, m_fInsertY = 0;
    float m_fMaxX = 0, m_fMinX = 0, m_fMaxY = 0, m_fMinY = 0;
    float m_fOffsetX = 0, m_fOffsetY = 0;
    float m_fScale = 5.0f;
    int32_t m_bLoaded = 0;

    // Header.
    int32_t m_nId = 0;
    QString m_strTypeName;
    QString m_strSubName;
    QString m_strClassName;

    symbrel::WeldingWork m_weld;

    // Text layout work area; the glyph list is numbered from 0 and emptied before each text.
    int32_t m_nTextColour = 0;
    int32_t m_nTextValue = 0;
    QString m_strTextFace;
    QList<TPL_GLYPH> m_glyphs;

private:
    int place(canvas::DeviceContext* dc, double x, double y, double height, int angle, int draw, bool whole);
    void shiftContent(float dx, float dy);
    void drawToleranceSymbols(bool alone);
};
