/*
 * Keeps a grid of cells without a window of its own, turns mouse and key input into selection,
 * editing and sorting, and paints through a QPainter. Row pointers, row heights and column widths
 * lie in parallel arrays that have to change together. Fixed rows and columns come first in these
 * arrays and ignore the scroll position. A point is resolved to a cell by GetCellFromPt, and the
 * cell's virtual Draw, OnClick and Edit do the rest. Changes are announced by signals, which are
 * held back while drawing is switched off.
 */
#include "vantrel/bomviews/GridCtrl.h"

#include "vantrel/core/NaturalOrder.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {

// GetTextRect, DrawText and GetCellExtent all reckon with this edge length, so pictures in the
// image list are expected to be 16 pixels square.
constexpr int kImageSize = 16;
constexpr COLORREF kFixedBk = RGB(240, 240, 240);
constexpr COLORREF kGridLine = RGB(192, 192, 192);
constexpr COLORREF kHighlightBk = RGB(0, 120, 215);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);

GV_ITEM ItemOf(int row, int col, unsigned mask)
{
    GV_ITEM item;
    item.row = row;
    item.col = col;
    item.mask = mask;
    return item;
}

// Both indexes must lie past the fixed ones: a cell in a fixed column is no data cell even in a
// scrolling row.
bool IsDataCell(const CGridCtrl& grid, int row, int col)
{
    return row >= grid.GetFixedRowCount() && col >= grid.GetFixedColumnCount();
}

}  // namespace

// A COLORREF holds red in its lowest byte: RGB(0, 120, 215) is 0xD77800, which splits into 0x00,
// 0x78 and 0xD7.
QColor ColorOf(COLORREF colour) { return QColor(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff); }

// ---- cells ------------------------------------------------------------------------------------------------

void CGridCellBase::SetCoords(int, int) {}

// Copies content and look but neither the grid pointer nor the position, which SetCellType sets on
// the new cell itself.
void CGridCellBase::Assign(const CGridCellBase& other)
{
    m_strText = other.m_strText;
    m_nImage = other.m_nImage;
    m_nState = other.m_nState;
    m_nFormat = other.m_nFormat;
    m_crBkClr = other.m_crBkClr;
    m_crFgClr = other.m_crFgClr;
    m_lParam = other.m_lParam;
}

QRect CGridCellBase::GetTextRect(QRect rect) const
{
    rect.adjust(GetMargin(), 0, -GetMargin(), 0);
    // Room is made only for a picture the list really has. With margin m the text then starts at
    // 2m + 16 from the cell's left edge instead of at m.
    if (m_nImage >= 0 && m_pGrid && m_pGrid->GetImageList() && m_nImage < int(m_pGrid->GetImageList()->size()))
        rect.setLeft(rect.left() + kImageSize + GetMargin());
    return rect;
}

void CGridCellBase::DrawText(QPainter& painter, QRect rect) const
{
    const CGridCtrl* grid = m_pGrid;
    const auto* images = grid ? grid->GetImageList() : nullptr;
    const QRect text = GetTextRect(rect);
    // The picture stands just before the room the text rectangle leaves for it (after a check box, say).
    if (images && m_nImage >= 0 && m_nImage < int(images->size()))
        painter.drawImage(QPoint(text.left() - GetMargin() - kImageSize, rect.center().y() - kImageSize / 2),
                          (*images)[m_nImage]);
    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    // Bit 0x1 centres and wins over 0x2, which aligns right; with neither set the text stands
    // left.
    flags |= (m_nFormat & 0x1) ? Qt::AlignHCenter : ((m_nFormat & 0x2) ? Qt::AlignRight : Qt::AlignLeft);
    painter.drawText(text, flags, m_strText);
}

bool CGridCellBase::Draw(QPainter& painter, int row, int col, QRect rect, bool)
{
    const CGridCtrl* grid = m_pGrid;
    if (!grid)
        return false;
    const bool data = IsDataCell(*grid, row, col);
    // Fixed cells never show the highlight, even when their state has the selected bit.
    const bool highlighted = data && (m_nState & GVIS_SELECTED);
    COLORREF back = m_crBkClr != CLR_DEFAULT ? m_crBkClr : (data ? grid->GetDefaultBkColour() : kFixedBk);
    COLORREF text = m_crFgClr != CLR_DEFAULT ? m_crFgClr : grid->GetDefaultTextColour();
    if (highlighted) {
        back = kHighlightBk;
        text = kHighlightText;
    }
    painter.fillRect(rect, ColorOf(back));
    painter.setPen(ColorOf(kGridLine));
    // Each cell draws only its right and bottom edges, so neighbouring cells share one line
    // instead of doubling it.
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.save();
    // Intersecting keeps the clip that OnDraw has set; replacing it would let the text of a
    // half-scrolled cell run over the headers.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setPen(ColorOf(text));
    DrawText(painter, rect);
    painter.restore();
    if (grid->GetFocusCell() == CCellID{row, col}) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // drawRect reaches one pixel beyond the rectangle's width and height, so taking off 2
        // leaves the dotted frame just inside the grid lines.
        painter.drawRect(rect.adjusted(1, 1, -2, -2));
    }
    return true;
}

QSize CGridCellBase::GetCellExtent(const QFontMetrics& metrics) const
{
    int width = metrics.horizontalAdvance(m_strText) + 2 * GetMargin();
    if (m_nImage >= 0)
        width += kImageSize + GetMargin();
    // The height leaves room for a picture whether or not there is one, so with margin m it is at
    // least 16 + 2m.
    return {width, std::max(metrics.height(), kImageSize) + 2 * GetMargin()};
}

// Asks for an editor instead of opening one: the receiver of editRequested places it in rect. ch
// is the typed character that started the edit, or 0 for a mouse click. The result tells whether
// an editor was requested.
bool CGridCellBase::Edit(int row, int col, QRect rect, QPoint, int ch)
{
    CGridCtrl* grid = m_pGrid;
    if (!grid || !grid->IsEditable() || (m_nState & GVIS_READONLY))
        return false;
    emit grid->editRequested(row, col, rect, ch);
    return true;
}

void CGridCellBase::OnClick(QPoint) {}

void CGridCellCheck::Assign(const CGridCellBase& other)
{
    CGridCell::Assign(other);
    // The tick is taken over only from another check cell; a plain cell that is turned into a
    // check cell leaves it as it was.
    if (const auto* check = dynamic_cast<const CGridCellCheck*>(&other))
        m_bChecked = check->m_bChecked;
}

// The box is placed in m_Rect, the rectangle of the last Draw, so a click is tested against the
// place where the box was last painted.
QRect CGridCellCheck::GetCheckPlacement() const
{
    return {m_Rect.left() + GetMargin(), m_Rect.top() + (m_Rect.height() - kCheckSize) / 2, kCheckSize, kCheckSize};
}

// Shifting the left edge first makes the base class put the picture and the text after the box.
QRect CGridCellCheck::GetTextRect(QRect rect) const
{
    rect.setLeft(rect.left() + kCheckSize + GetMargin());
    return CGridCell::GetTextRect(rect);
}

bool CGridCellCheck::Draw(QPainter& painter, int row, int col, QRect rect, bool eraseBackground)
{
    // Stored before anything is painted, because GetCheckPlacement below and later clicks work
    // from it.
    m_Rect = rect;
    if (!CGridCell::Draw(painter, row, col, rect, eraseBackground))
        return false;
    // The box comes after the base drawing, whose background fill would cover it.
    const QRect box = GetCheckPlacement();
    painter.fillRect(box, Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (m_bChecked) {
        painter.setPen(QPen(Qt::black, 2));
        painter.drawPolyline(QPolygon({QPoint(box.left() + 3, box.center().y()), QPoint(box.left() + 5, box.bottom() - 3),
                                       QPoint(box.right() - 3, box.top() + 3)}));
    }
    return true;
}

QSize CGridCellCheck::GetCellExtent(const QFontMetrics& metrics) const
{
    const QSize text = CGridCell::GetCellExtent(metrics);
    return {text.width() + kCheckSize + GetMargin(), std::max(text.height(), kCheckSize + 2 * GetMargin())};
}

bool CGridCellCheck::ToggleAt(QPoint point)
{
    // A press selects the cell before its release reaches OnClick, so the first click on the box
    // already toggles it.
    if (!(GetState() & GVIS_SELECTED) || !GetCheckPlacement().contains(point))
        return false;
    m_bChecked = !m_bChecked;
    if (GetGrid())
        GetGrid()->Invalidate();
    return true;
}

void CGridCellCheck::OnClick(QPoint point) { ToggleAt(point); }

bool CGridCellCheck::Edit(int row, int col, QRect rect, QPoint point, int ch)
{
    if (!(GetState() & GVIS_SELECTED))
        return false;
    // A click on a cell that was already current arrives here as an edit request instead of
    // through OnClick. On the box it toggles and returns false, so that no editor opens over it.
    if (ch == 0 && GetCheckPlacement().contains(point)) {
        OnClick(point);
        return false;
    }
    // right() is the last pixel of the box, so adding 2 leaves one free pixel and keeps the box
    // visible beside the editor.
    rect.setLeft(GetCheckPlacement().right() + 2);
    return CGridCell::Edit(row, col, rect, point, ch);
}

// ---- rows and columns -------------------------------------------------------------------------------------

CGridCtrl::CGridCtrl(QObject* parent) : QObject(parent) {}

CGridCtrl::~CGridCtrl()
{
    for (GRID_ROW* row : m_RowData)
        DestroyRow(row);
}

// A row holds plain pointers to cells it owns, so they have to be deleted before the row itself.
void CGridCtrl::DestroyRow(GRID_ROW* row)
{
    for (CGridCellBase* cell : *row)
        delete cell;
    delete row;
}

CGridCellBase* CGridCtrl::CreateCell(int row, int col) { return MakeCell(m_pDefaultCellClass, row, col); }

CGridCellBase* CGridCtrl::MakeCell(CellClass cellClass, int row, int col)
{
    CGridCellBase* cell = cellClass();
    // Draw and Edit refuse to work without a grid, so each new cell gets its pointer here before
    // anyone can use it.
    cell->SetGrid(this);
    cell->SetCoords(row, col);
    return cell;
}

// Rows are added and removed at the end one by one through InsertRow and DeleteRow, which keep the
// heights and the selection in step.
bool CGridCtrl::SetRowCount(int rows)
{
    if (rows < 0)
        return false;
    while (GetRowCount() > rows)
        DeleteRow(GetRowCount() - 1);
    while (GetRowCount() < rows)
        if (InsertRow(QString()) < 0)
            return false;
    return true;
}

bool CGridCtrl::SetColumnCount(int columns)
{
    if (columns < 0)
        return false;
    // At most one of the two inner loops runs: going from 5 columns to 3 deletes cells 3 and 4,
    // going from 3 to 5 creates them.
    const int old = m_nCols;
    for (int r = 0; r < GetRowCount(); ++r) {
        GRID_ROW& row = *m_RowData[r];
        for (int c = columns; c < old; ++c)
            delete row[c];
        row.resize(columns, nullptr);
        for (int c = old; c < columns; ++c)
            row[c] = CreateCell(r, c);
    }
    m_arColWidths.resize(columns, m_nDefCellWidth);
    m_nCols = columns;
    // Done after m_nCols has changed, so that the lookups made while resetting cannot reach a cell
    // that was just deleted.
    if (m_idCurrentCell.col >= columns)
        ResetFocusAndSelection();
    ResetScrollBars();
    return true;
}

bool CGridCtrl::SetFixedRowCount(int rows)
{
    if (rows < 0)
        return false;
    m_nFixedRows = rows;
    // The table grows when it has fewer rows than are to be fixed, but it never shrinks here.
    return GetRowCount() >= rows || SetRowCount(rows);
}

bool CGridCtrl::SetFixedColumnCount(int columns)
{
    if (columns < 0)
        return false;
    m_nFixedCols = columns;
    return m_nCols >= columns || SetColumnCount(columns);
}

// Returns the index of the new row, or -1 for a position past the end; a negative position
// appends.
int CGridCtrl::InsertRow(const QString& heading, int nRow)
{
    if (nRow > GetRowCount())
        return -1;
    if (nRow < 0)
        nRow = GetRowCount();
    // The heading goes into column 0, so a grid without columns gets one first.
    if (m_nCols < 1)
        SetColumnCount(1);
    auto* row = new GRID_ROW(m_nCols, nullptr);
    m_RowData.insert(m_RowData.begin() + nRow, row);
    m_arRowHeights.insert(m_arRowHeights.begin() + nRow, m_nDefCellHeight);
    for (int c = 0; c < m_nCols; ++c)
        (*row)[c] = CreateCell(nRow, c);
    if (!heading.isEmpty())
        (*row)[0]->SetText(heading);
    if (m_idCurrentCell.row >= nRow)
        ResetFocusAndSelection();
    ResetScrollBars();
    return nRow;
}

bool CGridCtrl::DeleteRow(int nRow)
{
    if (nRow < 0 || nRow >= GetRowCount())
        return false;
    // Focus and selection are cleared while the row still exists and its index still fits, so no
    // state is written to a deleted cell.
    if (m_idCurrentCell.row >= nRow || m_selectionMax.row >= nRow)
        ResetFocusAndSelection();
    DestroyRow(m_RowData[nRow]);
    m_RowData.erase(m_RowData.begin() + nRow);
    m_arRowHeights.erase(m_arRowHeights.begin() + nRow);
    ResetScrollBars();
    return true;
}

bool CGridCtrl::DeleteAllItems()
{
    // Has to come before the rows are destroyed, since it clears state bits in their cells.
    ResetFocusAndSelection();
    for (GRID_ROW* row : m_RowData)
        DestroyRow(row);
    m_RowData.clear();
    m_arRowHeights.clear();
    m_arColWidths.clear();
    // The fixed counts go to zero as well, so a caller that fills the grid again must set them
    // anew.
    m_nCols = m_nFixedRows = m_nFixedCols = 0;
    m_nSortColumn = -1;
    ResetScrollBars();
    return true;
}

int CGridCtrl::InsertColumn(const QString& heading, unsigned format, int nColumn)
{
    if (nColumn > m_nCols)
        return -1;
    if (nColumn < 0)
        nColumn = m_nCols;
    for (int r = 0; r < GetRowCount(); ++r) {
        GRID_ROW& row = *m_RowData[r];
        row.insert(row.begin() + nColumn, CreateCell(r, nColumn));
        row[nColumn]->SetFormat(format);
    }
    m_arColWidths.insert(m_arColWidths.begin() + nColumn, m_nDefCellWidth);
    ++m_nCols;
    // The heading needs a fixed row to stand in; in a grid without one it is dropped.
    if (m_nFixedRows > 0)
        m_RowData[0]->at(nColumn)->SetText(heading);
    ResetScrollBars();
    return nColumn;
}

GRID_ROW* CGridCtrl::GetRow(int row) const { return row >= 0 && row < GetRowCount() ? m_RowData[row] : nullptr; }

bool CGridCtrl::IsValid(int row, int col) const { return row >= 0 && row < GetRowCount() && col >= 0 && col < m_nCols; }

// ---- cells ------------------------------------------------------------------------------------------------

CGridCellBase* CGridCtrl::GetCell(int row, int col) const { return IsValid(row, col) ? (*m_RowData[row])[col] : nullptr; }

// Swaps the cell for one of another class and keeps its content. The old cell is deleted, so a
// pointer obtained earlier from GetCell must be fetched again.
bool CGridCtrl::SetCellType(int row, int col, CellClass cellClass)
{
    if (!IsValid(row, col) || !cellClass)
        return false;
    CGridCellBase* cell = cellClass();
    CGridCellBase*& slot = (*m_RowData[row])[col];
    // The content is copied before the old cell is deleted further down, as it is the only source
    // for it.
    cell->Assign(*slot);
    cell->SetGrid(this);
    cell->SetCoords(row, col);
    delete slot;
    slot = cell;
    return true;
}

// Only the fields named in the mask are written; a position outside the grid changes nothing and
// gives false. No repaint is requested here, so callers follow up with Invalidate, as OnDrop does.
bool CGridCtrl::SetItem(const GV_ITEM& item)
{
    CGridCellBase* cell = GetCell(item.row, item.col);
    if (!cell)
        return false;
    if (item.mask & GVIF_TEXT)
        cell->SetText(item.strText);
    if (item.mask & GVIF_PARAM)
        cell->SetData(item.lParam);
    if (item.mask & GVIF_IMAGE)
        cell->SetImage(item.iImage);
    // The state is replaced as a whole, so the selected and focused bits are lost unless the
    // caller passes them along.
    if (item.mask & GVIF_STATE)
        cell->SetState(item.nState);
    if (item.mask & GVIF_FORMAT)
        cell->SetFormat(item.nFormat);
    if (item.mask & GVIF_BKCLR)
        cell->SetBackClr(item.crBkClr);
    if (item.mask & GVIF_FGCLR)
        cell->SetTextClr(item.crFgClr);
    return true;
}

bool CGridCtrl::SetItemText(int row, int col, const QString& text)
{
    GV_ITEM item = ItemOf(row, col, GVIF_TEXT);
    item.strText = text;
    return SetItem(item);
}

QString CGridCtrl::GetItemText(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetText() : QString();
}

bool CGridCtrl::SetItemBkColour(int row, int col, COLORREF colour)
{
    GV_ITEM item = ItemOf(row, col, GVIF_BKCLR);
    item.crBkClr = colour;
    return SetItem(item);
}

bool CGridCtrl::SetItemFgColour(int row, int col, COLORREF colour)
{
    GV_ITEM item = ItemOf(row, col, GVIF_FGCLR);
    item.crFgClr = colour;
    return SetItem(item);
}

bool CGridCtrl::SetItemImage(int row, int col, int image)
{
    GV_ITEM item = ItemOf(row, col, GVIF_IMAGE);
    item.iImage = image;
    return SetItem(item);
}

bool CGridCtrl::SetItemState(int row, int col, unsigned state)
{
    GV_ITEM item = ItemOf(row, col, GVIF_STATE);
    item.nState = state;
    return SetItem(item);
}

// Outside the grid the state reads as 0, which makes IsCellSelected false there without a check of
// its own.
unsigned CGridCtrl::GetItemState(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetState() : 0;
}

bool CGridCtrl::SetItemData(int row, int col, quintptr data)
{
    GV_ITEM item = ItemOf(row, col, GVIF_PARAM);
    item.lParam = data;
    return SetItem(item);
}

quintptr CGridCtrl::GetItemData(int row, int col) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetData() : 0;
}

// ---- sizes ------------------------------------------------------------------------------------------------

int CGridCtrl::GetRowHeight(int row) const { return row >= 0 && row < GetRowCount() ? m_arRowHeights[row] : -1; }

// A height of 0 is valid and hides the row: OnDraw leaves it out and the arrow keys step over it.
// Unlike SetColumnWidth, this emits no layoutChanged.
bool CGridCtrl::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= GetRowCount() || height < 0)
        return false;
    m_arRowHeights[row] = height;
    return true;
}

int CGridCtrl::GetColumnWidth(int col) const { return col >= 0 && col < m_nCols ? m_arColWidths[col] : -1; }

bool CGridCtrl::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= m_nCols || width < 0)
        return false;
    m_arColWidths[col] = width;
    ResetScrollBars();
    return true;
}

int CGridCtrl::GetFixedRowHeight() const
{
    int height = 0;
    // DeleteRow does not lower the fixed count, so it can exceed the number of rows that are left.
    for (int r = 0; r < std::min(m_nFixedRows, GetRowCount()); ++r)
        height += m_arRowHeights[r];
    return height;
}

int CGridCtrl::GetFixedColumnWidth() const
{
    int width = 0;
    for (int c = 0; c < std::min(m_nFixedCols, m_nCols); ++c)
        width += m_arColWidths[c];
    return width;
}

QSize CGridCtrl::GetVirtualSize() const
{
    int width = 0, height = 0;
    for (int w : m_arColWidths)
        width += w;
    for (int h : m_arRowHeights)
        height += h;
    return {width, height};
}

// Each column becomes as wide as its widest cell, hidden rows included. Fixed rows above data
// columns get twice the arrow size on top, so that DrawSortArrow does not cover the heading.
// Without rows every width becomes 0.
void CGridCtrl::AutoSizeColumns(const QFontMetrics& metrics)
{
    for (int c = 0; c < m_nCols; ++c) {
        int width = 0;
        for (int r = 0; r < int(m_RowData.size()); ++r)
            width = std::max(width, (*m_RowData[r])[c]->GetCellExtent(metrics).width()
                                        + (r < m_nFixedRows && c >= m_nFixedCols ? 2 * kSortArrowSize : 0));
        m_arColWidths[c] = width;
    }
    ResetScrollBars();
}

void CGridCtrl::ResetScrollBars()
{
    // A layout change made while drawing is off is not remembered; SetRedraw has to be told to
    // announce it.
    if (m_bAllowDraw)
        emit layoutChanged();
}

// ---- sorting ----------------------------------------------------------------------------------------------

int CGridCtrl::pfnCellTextCompare(const CGridCellBase* first, const CGridCellBase* second, quintptr)
{
    if (!first || !second)
        return 0;
    // The comparison goes by character codes, not by number or language: "10" sorts before "9" and
    // "B" before "a".
    return QString::compare(first->GetText(), second->GetText(), Qt::CaseSensitive);
}

// Sorts the rows low to high, both included, by one column. Whole row pointers move rather than
// cell contents, so cell pointers stay valid.
bool CGridCtrl::SortItems(PFNLVCOMPARE compare, int col, bool ascending, quintptr data, int low, int high)
{
    if (!compare || col < 0 || col >= m_nCols || low < 0 || high >= GetRowCount() || low > high)
        return false;
    // Each height travels with its row, so a hidden row is still hidden at its new place.
    std::vector<std::pair<GRID_ROW*, int>> rows;
    rows.reserve(m_RowData.size());
    for (int r = 0; r < GetRowCount(); ++r)
        rows.emplace_back(m_RowData[r], m_arRowHeights[r]);
    // MergeSort takes an end past the last row, hence the 1 added to the inclusive high.
    natural::MergeSort(rows, std::size_t(low), std::size_t(high) + 1, ascending, [&](const auto& a, const auto& b) {
        return compare((*a.first)[col], (*b.first)[col], data);
    });
    for (int r = low; r <= high; ++r) {
        m_RowData[r] = rows[r].first;
        m_arRowHeights[r] = rows[r].second;
    }
    return true;
}

bool CGridCtrl::SortItems(PFNLVCOMPARE compare, int col, bool ascending, quintptr data)
{
    // With nothing but fixed rows there is nothing to sort, which counts as success for an
    // existing column; the range check of the other overload would refuse it.
    if (GetRowCount() <= m_nFixedRows)
        return col >= 0 && col < m_nCols;
    return SortItems(compare, col, ascending, data, m_nFixedRows, GetRowCount() - 1);
}

bool CGridCtrl::SortItems(int col, bool ascending, quintptr data)
{
    return SortItems(GetCompareFunction(), col, ascending, data);
}

bool CGridCtrl::SortTextItems(int col, bool ascending, quintptr data)
{
    return SortItems(&pfnCellTextCompare, col, ascending, data);
}

// ---- focus and selection ----------------------------------------------------------------------------------

void CGridCtrl::SetFocusCell(int row, int col)
{
    // A position outside the grid turns into the empty cell, so SetFocusCell(-1, -1) takes the
    // focus away.
    const CCellID cell = IsValid(row, col) ? CCellID{row, col} : CCellID{};
    if (cell == m_idCurrentCell)
        return;
    if (CGridCellBase* old = GetCell(m_idCurrentCell.row, m_idCurrentCell.col))
        old->SetState(old->GetState() & ~GVIS_FOCUSED);
    // The new cell is stored before the signal goes out, so a slot that asks for the focus cell
    // gets the new one.
    m_idCurrentCell = cell;
    if (CGridCellBase* now = GetCell(cell.row, cell.col))
        now->SetState(now->GetState() | GVIS_FOCUSED);
    emit focusCellChanged(cell.row, cell.col);
    Invalidate();
}

void CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol)
{
    // The old range is cleared even if the new one is refused below, so an invalid range simply
    // leaves nothing selected.
    ResetSelectedRange();
    if (!IsValid(minRow, minCol) || !IsValid(maxRow, maxCol) || minRow > maxRow || minCol > maxCol)
        return;
    m_selectionMin = {minRow, minCol};
    m_selectionMax = {maxRow, maxCol};
    for (int r = minRow; r <= maxRow; ++r)
        for (int c = minCol; c <= maxCol; ++c)
            (*m_RowData[r])[c]->SetState((*m_RowData[r])[c]->GetState() | GVIS_SELECTED);
    Invalidate();
}

void CGridCtrl::ResetSelectedRange()
{
    // The far corner is checked against the present size, because the table may have lost columns
    // since the range was set.
    if (m_selectionMin.IsValid() && IsValid(m_selectionMax.row, m_selectionMax.col))
        for (int r = m_selectionMin.row; r <= m_selectionMax.row; ++r)
            for (int c = m_selectionMin.col; c <= m_selectionMax.col; ++c)
                (*m_RowData[r])[c]->SetState((*m_RowData[r])[c]->GetState() & ~GVIS_SELECTED);
    m_selectionMin = m_selectionMax = {};
}

bool CGridCtrl::IsCellSelected(int row, int col) const { return GetItemState(row, col) & GVIS_SELECTED; }

void CGridCtrl::ResetFocusAndSelection()
{
    ResetSelectedRange();
    if (m_idCurrentCell.IsValid())
        SetFocusCell(-1, -1);
}

// ---- drawing state ----------------------------------------------------------------------------------------

void CGridCtrl::SetRedraw(bool allowDraw, bool resetScrollBars)
{
    // The flag comes first, because ResetScrollBars and Invalidate both test it and would stay
    // silent otherwise. However many changes were made in between, one repaint covers them.
    m_bAllowDraw = allowDraw;
    if (allowDraw) {
        if (resetScrollBars)
            ResetScrollBars();
        Invalidate();
    }
}

void CGridCtrl::Invalidate()
{
    if (m_bAllowDraw)
        emit invalidated();
}

// ---- geometry ---------------------------------------------------------------------------------------------

bool CGridCtrl::GetCellRect(int row, int col, QRect& rect) const
{
    if (!IsValid(row, col))
        return false;
    int x = 0, y = 0;
    for (int c = 0; c < col; ++c)
        x += m_arColWidths[c];
    for (int r = 0; r < row; ++r)
        y += m_arRowHeights[r];
    // Only scrolling cells move. With widths 20, 50, 50, one fixed column and a scroll of 30,
    // column 2 starts at 70 - 30 = 40 while column 0 stays at 0. A cell partly under the headers
    // keeps its full rectangle.
    if (col >= m_nFixedCols)
        x -= m_scrollPos.x();
    if (row >= m_nFixedRows)
        y -= m_scrollPos.y();
    rect = QRect(x, y, m_arColWidths[col], m_arRowHeights[row]);
    return true;
}

CCellID CGridCtrl::GetCellFromPt(QPoint point) const
{
    CCellID cell;
    int x = 0;
    for (int c = 0; c < m_nCols && !cell.IsValid(); ++c) {
        const int left = c < m_nFixedCols ? x : x - m_scrollPos.x();
        // The last test keeps a scrolled column from catching points outside the scrolling area:
        // one spanning -10 to 40 must not answer to x = -5. A column of width 0 is never hit.
        if (point.x() >= left && point.x() < left + m_arColWidths[c] && (c < m_nFixedCols || point.x() >= GetFixedColumnWidth()))
            cell.col = c;
        x += m_arColWidths[c];
    }
    if (cell.col < 0)
        return {};
    int y = 0;
    for (int r = 0; r < GetRowCount(); ++r) {
        const int top = r < m_nFixedRows ? y : y - m_scrollPos.y();
        if (point.y() >= top && point.y() < top + m_arRowHeights[r] && (r < m_nFixedRows || point.y() >= GetFixedRowHeight()))
            return {r, cell.col};
        y += m_arRowHeights[r];
    }
    return {};
}

int CGridCtrl::GetTopVisibleRow() const
{
    int y = GetFixedRowHeight();
    for (int r = m_nFixedRows; r < GetRowCount(); ++r) {
        y += m_arRowHeights[r];
        // The first row whose bottom edge shows below the headers. With a 20 high header, rows of
        // 20 and a scroll of 30, the first scrolling row ends at 10 and is passed over, the second
        // ends at 30 and is returned.
        if (y - m_scrollPos.y() > GetFixedRowHeight())
            return r;
    }
    // Past the last row, so that the loops in OnDraw have nothing to run over.
    return GetRowCount();
}

// A row counts as soon as its top lies above the client's lower edge, so the last one may be cut
// off. With one fixed row, all rows 20 high, a scroll of 30 and a client height of 50, rows 1 to 3
// start at -10, 10 and 30, and row 4 at 50 is out.
int CGridCtrl::GetBottomVisibleRow() const
{
    int y = GetFixedRowHeight() - m_scrollPos.y();
    int last = m_nFixedRows - 1;
    for (int r = m_nFixedRows; r < GetRowCount() && y < m_clientSize.height(); ++r) {
        y += m_arRowHeights[r];
        last = r;
    }
    return last;
}

// ---- input ------------------------------------------------------------------------------------------------

void CGridCtrl::OnLButtonDown(Qt::KeyboardModifiers, QPoint point)
{
    m_LeftClickDownPoint = point;
    // Kept for the release, which acts only if it happens over the same cell.
    m_LeftClickDownCell = GetCellFromPt(point);
    m_bLMouseButtonDown = true;
    m_bPrepareEdit = false;
    const CCellID cell = m_LeftClickDownCell;
    if (!cell.IsValid() || !IsDataCell(*this, cell.row, cell.col))
        return;
    // The first click on a cell selects it; a press on the cell that is already current and
    // selected prepares an edit, which the release starts.
    if (cell == m_idCurrentCell && IsCellSelected(cell.row, cell.col)) {
        m_bPrepareEdit = m_bEditable;
        return;
    }
    // The range is selected before the focus moves, so a slot on focusCellChanged already finds
    // the new selection.
    SetSelectedRange(cell.row, cell.col, cell.row, cell.col);
    SetFocusCell(cell.row, cell.col);
}

void CGridCtrl::OnLButtonUp(Qt::KeyboardModifiers, QPoint point)
{
    const bool wasDown = m_bLMouseButtonDown;
    m_bLMouseButtonDown = false;
    const CCellID cell = GetCellFromPt(point);
    // The flag is taken and cleared before any return, so a release elsewhere cannot leave an edit
    // prepared for a later click.
    const bool prepareEdit = std::exchange(m_bPrepareEdit, false);
    if (!wasDown || !cell.IsValid() || !(cell == m_LeftClickDownCell))
        return;
    // A header click sorts and a prepared edit comes next; what remains goes to the cell's
    // OnClick, but only for data cells, so a click in a fixed column does nothing.
    if (cell.row < m_nFixedRows)
        OnFixedRowClick(cell);
    else if (prepareEdit)
        OnEditCell(cell.row, cell.col, point, 0);
    else if (CGridCellBase* target = GetCell(cell.row, cell.col); target && IsDataCell(*this, cell.row, cell.col))
        target->OnClick(point);
}

// Qt sends a double click in place of the second press. The first click has made the cell current,
// so this prepares the edit and the release that follows opens it.
void CGridCtrl::OnLButtonDblClk(Qt::KeyboardModifiers modifiers, QPoint point) { OnLButtonDown(modifiers, point); }

void CGridCtrl::OnKeyDown(int key, Qt::KeyboardModifiers modifiers, int ch)
{
    CCellID cell = m_idCurrentCell;
    const int step = key == Qt::Key_Down ? 1 : (key == Qt::Key_Up ? -1 : 0);
    if (step && cell.IsValid()) {
        // Rows of height 0 are stepped over, since the focus would vanish on them. If no visible
        // row remains in that direction, the focus stays where it is.
        int row = cell.row + step;
        while (row >= m_nFixedRows && row < GetRowCount() && m_arRowHeights[row] == 0)
            row += step;
        if (row >= m_nFixedRows && row < GetRowCount()) {
            SetSelectedRange(row, cell.col, row, cell.col);
            SetFocusCell(row, cell.col);
        }
        return;
    }
    // A typed character opens the editor and is handed to it. Combinations with Ctrl are left out,
    // and the point lies outside because no mouse is involved.
    if (!(modifiers & Qt::ControlModifier) && ch > 0 && cell.IsValid())
        OnEditCell(cell.row, cell.col, QPoint(-1, -1), ch);
}

void CGridCtrl::OnEditCell(int row, int col, QPoint point, int ch)
{
    CGridCellBase* cell = GetCell(row, col);
    QRect rect;
    // The rectangle includes the scroll position, so the editor opens where the cell is shown now.
    if (!m_bEditable || !cell || !IsDataCell(*this, row, col) || !GetCellRect(row, col, rect))
        return;
    cell->Edit(row, col, rect, point, ch);
}

bool CGridCtrl::OnDrop(QPoint point, const QString& text)
{
    const CCellID cell = GetCellFromPt(point);
    // The read-only bit is tested here because SetItemText writes into any cell without looking at
    // it.
    if (!m_bAllowDragAndDrop || !m_bEditable || !cell.IsValid() || !IsDataCell(*this, cell.row, cell.col) ||
        (GetItemState(cell.row, cell.col) & GVIS_READONLY))
        return false;
    SetItemText(cell.row, cell.col, text);
    Invalidate();
    return true;
}

void CGridCtrl::OnFixedRowClick(CCellID cell)
{
    if (!m_bSortOnClick || !IsValid(cell.row, cell.col))
        return;
    // A click on the sorted column reverses the order and any other column starts ascending:
    // clicking 2, 2, 3 gives ascending, descending, ascending.
    m_bAscending = cell.col == m_nSortColumn ? !m_bAscending : true;
    m_nSortColumn = cell.col;
    SortItems(cell.col, m_bAscending);
    Invalidate();
}

// ---- painting ---------------------------------------------------------------------------------------------

void CGridCtrl::OnDraw(QPainter& painter)
{
    const QRect client(QPoint(0, 0), m_clientSize);
    painter.fillRect(client, ColorOf(GetGridBkColour()));
    const int fixedWidth = GetFixedColumnWidth(), fixedHeight = GetFixedRowHeight();
    // Only the rows in view are walked, which keeps painting a long table cheap; an empty range
    // has top greater than bottom.
    const int top = GetTopVisibleRow(), bottom = GetBottomVisibleRow();
    const auto drawCells = [&](int row, int fromCol, int toCol) {
        QRect rect;
        for (int col = fromCol; col < toCol; ++col)
            if (m_arRowHeights[row] > 0 && GetCellRect(row, col, rect) && rect.intersects(client))
                (*m_RowData[row])[col]->Draw(painter, row, col, rect, true);
    };
    // Data cells first, clipped to the scrolling area, so that nothing they draw reaches the headers.
    painter.save();
    painter.setClipRect(QRect(fixedWidth, fixedHeight, client.width() - fixedWidth, client.height() - fixedHeight));
    for (int row = top; row <= bottom; ++row)
        drawCells(row, m_nFixedCols, m_nCols);
    // The fixed columns scroll vertically, so they are still kept out of the header rows but may
    // use the full width.
    painter.setClipRect(QRect(0, fixedHeight, client.width(), client.height() - fixedHeight));
    for (int row = top; row <= bottom; ++row)
        drawCells(row, 0, std::min(m_nFixedCols, m_nCols));
    // The clip is lifted before the header rows, which lie outside both clipped areas.
    painter.restore();
    for (int row = 0; row < std::min(m_nFixedRows, GetRowCount()); ++row)
        drawCells(row, 0, m_nCols);
    // Comes last, because the background of the header cell would paint over it.
    DrawSortArrow(painter);
}

// The sorted column's header shows the direction: a triangle pointing up while ascending, down while
// descending, at the header cell's right end.
void CGridCtrl::DrawSortArrow(QPainter& painter) const
{
    QRect header;
    // No arrow without a header row or a sorted data column; after DeleteAllItems the sort column
    // is -1, which fails here too.
    if (m_nFixedRows < 1 || m_nSortColumn < m_nFixedCols || m_nSortColumn >= m_nCols || !GetCellRect(0, m_nSortColumn, header))
        return;
    const int half = kSortArrowSize / 2;
    const QPoint centre(header.right() - kSortArrowSize, header.center().y());
    // y grows downwards, so a negative tip points up. With half = 4, ascending puts the base
    // corners at (-4, 2) and (4, 2) and the tip at (0, -4); descending mirrors them.
    const int tip = m_bAscending ? -half : half;
    const QPolygon arrow({centre + QPoint(-half, -tip / 2), centre + QPoint(half, -tip / 2), centre + QPoint(0, tip)});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(64, 64, 64));
    painter.drawPolygon(arrow);
    painter.restore();
}

bool CGridCtrl::GetTitleTipRect(int row, int col, QRect cellRect, QRect& tipRect) const
{
    const CGridCellBase* cell = GetCell(row, col);
    if (!cell || cell->GetText().isEmpty())
        return false;
    // The cell's own text rectangle is used, so the tip covers the text and leaves out a check box
    // or picture. tipRect is untouched when there is no text.
    tipRect = cell->GetTextRect(cellRect);
    return true;
}
