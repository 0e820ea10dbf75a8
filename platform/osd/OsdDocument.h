#pragma once
// The data of one drawing document and the queries that need no device: element accessors that never fail,
// page groups, the start page, the text under a point and dimension texts.
#include "platform/osd/OsdModel.h"

#include <array>
#include <vector>

namespace osd {

// Document kinds as the control numbers them.
enum DocKind : int { KindNone = 0, KindProcess = 2, KindDrawing = 3, KindRaster = 4, KindList = 5, KindProcessXml = 6 };

// Page modes of process documents, which are also the numbers of their page groups.
enum PageMode : int { ModeCover = 0, ModeProcessCard = 1, ModeOperationCard = 2 };

class COsdDocument {
public:
    static constexpr int EntityLimit = 200000;  // numbers above fall on the scratch element 0
    static constexpr int ObjectLimit = 1000;
    static constexpr int GroupCapacity = 100;

    COsdDocument();
    virtual ~COsdDocument() = default;
    COsdDocument(const COsdDocument&) = default;
    COsdDocument& operator=(const COsdDocument&) = default;

    // Empties every list; the page groups return to their initial modes.
    virtual void ResetContents();

    // 1-based accessors: the absolute value of the number is taken, numbers past the limit give the scratch
    // element 0, and the array grows (by 1000 spare elements) when the number is past its end.
    COsdPage& GetPage(int n);
    COsdLine& GetLine(int n);
    COsdArc& GetArc(int n);
    COsdText& GetText(int n);
    COsdBoundary& GetBoundary(int n);
    COsdFill& GetFill(int n);
    COsdDimension& GetDimension(int n);
    CInsertObject& GetObject(int n);

    bool PageHasView(int view, int page);
    void BuildPageGroups();
    // Picks the start group for the host's default-first-page value (1 to 4) and returns the value,
    // which becomes 3 when the operation cards start at their second page.
    int ChooseStartPage(int profileValue);
    // The present group of a mode (cover, process cards, operation cards), or null.
    const PageGroup* GroupLink(int mode) const;

    int FindTextAt();                 // dimension number of the text under the last double-click point
    QString DimensionText(int dimension);
    int HighlightedDimensionView();   // view of the highlighted dimension's first member, or -1
    FloatRect GetPageRect();          // current page, normalised; also sets the document extents

    void SetExtentsFromPage(const COsdPage& page);

    // Identity and paths.
    QString m_strTempOsdPath;   // converted file, or the OSD file being read; its ".files" is the companion
    QString m_strExtension;     // ".DWG"
    QString m_strDwgPath;
    QString m_strDrawingType;   // "OSD", "GXK", "DWG" (for DXF too) ...
    int m_nOvg3x = -1;
    int m_nXmlTest = -1;
    int m_nFileKind = KindNone;  // kind named by the file's drawing type, when the reader was allowed to set it

    // Geometry and display state.
    IntRect m_extents;
    float m_fOriginX = 0, m_fOriginY = 0;
    float m_fScale = 1.0f;
    COLORREF m_crBackground = 0xFFFFFF;
    float m_fSourceVersion = 0;
    int m_nSourceVersion = 0;
    float m_fRefX = 0, m_fRefY = 0;      // inner frame corner
    float m_fClickX = 0, m_fClickY = 0;  // last double-click point
    int m_nHighlightDim = -1;
    int m_nHighlightColor = -1;

    // Pages and page groups.
    int m_nCurrentPage = 1;
    int m_nPageMode = ModeCover;
    int m_nPageCount = 0;
    std::array<PageGroup, GroupCapacity> m_groups;
    std::array<bool, 3> m_groupLinked{};
    std::vector<COsdContentEntry> m_contents;

    // Elements; index 0 of each array is the scratch element.
    std::vector<COsdPage> m_pages;
    std::vector<COsdLine> m_lines;
    std::vector<COsdArc> m_arcs;
    std::vector<COsdText> m_texts;
    std::vector<COsdBoundary> m_boundaries;
    std::vector<COsdFill> m_fills;
    std::vector<COsdDimension> m_dimensions;
    std::vector<CInsertObject> m_objects;
    int m_nLineCount = 0, m_nArcCount = 0, m_nTextCount = 0, m_nBoundaryCount = 0, m_nFillCount = 0;
    int m_nDimensionCount = 0;
    int m_nObjectCount = 0;

    std::vector<MacroEntry> m_macros;
    // The document's own line styles: each drawing keeps its styles, so readers on several threads and
    // several open documents never share or clear each other's table.
    std::vector<COsdLineStyle> m_lineStyles;

    const QByteArray* FindMacro(const QByteArray& key) const;
    const COsdLineStyle* FindLineStyle(int style) const;

private:
    void ResetGroups();
};

}  // namespace osd
