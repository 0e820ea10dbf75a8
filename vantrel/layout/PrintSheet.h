#pragma once
// One sheet of the layout and the rows of drawing windows on it. Millimetres throughout; layout
// coordinates are the strip's (x across the paper, y along it), as the packing left the windows.
#include "platform/framework/InforObject.h"
#include "platform/framework/QMGeometry.h"

#include <QList>
#include <array>
#include <memory>
#include <vector>

// A horizontal band of windows on one sheet.
struct PrintSheetRow {
    double m_dTop = 0;       // layout y where the row starts
    double m_dBottom = 0;    // where the next row starts (last row of a strip: its lowest window's bottom)
    double m_dGapBelow = 0;  // space between the row's lowest window and the next row
    double m_dLeft = 0;
    double m_dRight = 0;
    double m_dScale = 1;     // factor fitting the row to the sheet; 1 again once the sheet is finished
    QMPoint m_offset;        // alignment offset inside the sheet's usable area
    QList<CInforDbObjectID> m_windows;

    double ContentHeight() const { return m_dBottom - m_dTop - m_dGapBelow; }
    double Width() const { return m_dRight - m_dLeft; }
};

// Margins in the order the sheet keeps them.
struct SheetMargins {
    double left = 0, bottom = 0, right = 0, top = 0;
};

class PrintSheet {
public:
    // A portrait sheet.
    PrintSheet(double width, double length, const SheetMargins& printer, const SheetMargins& additional);

    // Printed landscape: the paper's width runs along the layout's y axis; the printer margins become the
    // paper's turned entries (1, 7, 3, 5 as left, bottom, right, top).
    void Turn(const std::array<double, 8>& paperMargins);
    bool IsPortrait() const { return m_bPortrait != 0; }
    double HorizontalExtent() const { return IsPortrait() ? m_dPaperWidth : m_dPaperLength; }
    double VerticalExtent() const { return IsPortrait() ? m_dPaperLength : m_dPaperWidth; }

    void AddRow(std::unique_ptr<PrintSheetRow> row) { m_rows.push_back(std::move(row)); }
    const std::vector<std::unique_ptr<PrintSheetRow>>& Rows() const { return m_rows; }
    std::vector<std::unique_ptr<PrintSheetRow>>& Rows() { return m_rows; }
    // Σ (bottom − top) over the rows: the strip length the sheet holds, gaps below included.
    double StackedLength() const;

    // Fits the rows to the paper and aligns them: content bounds, row scales (shrink: auto-shrink or a PDF
    // task), roll paper taking its length from the content, the scales baked into the windows' positions
    // and auto-fit scales, then the alignment offsets (0 top left … 4 centre).
    void Finish(bool roll, bool shrink, int alignment);
    // The paper the content needs, never wider than the paper.
    QMSize NeededPaperSize() const;

    double m_dPaperWidth = 0;
    double m_dPaperLength = 0;
    int m_bPortrait = 1;
    SheetMargins m_printer;
    SheetMargins m_additional;
    double m_dContentLeft = 0, m_dContentTop = 0, m_dContentRight = 0, m_dContentBottom = 0;
    int m_nScreenX = 0, m_nScreenY = 0;
    int m_nPaperIndex = -1;  // into the candidate papers; -1 the print settings' own paper

private:
    void scaleRows(bool roll, bool shrink);
    void bakeScales();
    void align(int alignment);

    std::vector<std::unique_ptr<PrintSheetRow>> m_rows;
};

using PrintSheetList = std::vector<std::unique_ptr<PrintSheet>>;
