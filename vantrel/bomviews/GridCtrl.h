#pragma once
// The grid kit under the program's tables: rows of cells with parallel row heights, fixed header rows and
// columns, cells made from a cell class, a sort of a row range by one column, focus cell and selection, text
// and check-box cells. It holds no window: a widget (CTreeGridWnd) paints it and hands it the mouse and the
// keys in client coordinates, so every rule here runs and is tested without a display.
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

class CGridCtrl;
class QColor;
class QFontMetrics;
class QImage;
class QPainter;

using COLORREF = std::uint32_t;
constexpr COLORREF RGB(int r, int g, int b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;
QColor ColorOf(COLORREF colour);

// Cell states.
enum : unsigned {
    GVIS_FOCUSED = 0x0001,
    GVIS_SELECTED = 0x0002,
    GVIS_READONLY = 0x0008,
    GVIS_FIXED = 0x0010,
    GVIS_FIXEDROW = 0x0020,
    GVIS_FIXEDCOL = 0x0040,
};

// Which members of a GV_ITEM a write takes.
enum : unsigned {
    GVIF_TEXT = 0x01,
    GVIF_IMAGE = 0x02,
    GVIF_PARAM = 0x04,
    GVIF_STATE = 0x08,
    GVIF_BKCLR = 0x10,
    GVIF_FGCLR = 0x20,
    GVIF_FORMAT = 0x40,
};

struct GV_ITEM {
    int row = 0;
    int col = 0;
    unsigned mask = 0;
    unsigned nState = 0;
    unsigned nFormat = 0;
    int iImage = -1;
    COLORREF crBkClr = CLR_DEFAULT;
    COLORREF crFgClr = CLR_DEFAULT;
    quintptr lParam = 0;
    QString strText;
};

struct CCellID {
    int row = -1;
    int col = -1;
    bool IsValid() const { return row >= 0 && col >= 0; }
    bool operator==(const CCellID&) const = default;
};

// The kit's cell: text, picture, colours, state, format and a data value.
class CGridCellBase {
public:
    virtual ~CGridCellBase() = default;

    void SetGrid(CGridCtrl* grid) { m_pGrid = grid; }
    CGridCtrl* GetGrid() const { return m_pGrid; }
    void SetText(const QString& text) { m_strText = text; }
    const QString& GetText() const { return m_strText; }
    void SetImage(int image) { m_nImage = image; }
    int GetImage() const { return m_nImage; }
    void SetState(unsigned state) { m_nState = state; }
    unsigned GetState() const { return m_nState; }
    void SetFormat(unsigned format) { m_nFormat = format; }
    unsigned GetFormat() const { return m_nFormat; }
    void SetBackClr(COLORREF colour) { m_crBkClr = colour; }
    COLORREF GetBackClr() const { return m_crBkClr; }
    void SetTextClr(COLORREF colour) { m_crFgClr = colour; }
    COLORREF GetTextClr() const { return m_crFgClr; }
    void SetData(quintptr data) { m_lParam = data; }
    quintptr GetData() const { return m_lParam; }
    bool IsFixed() const { return m_nState & (GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL); }
    int GetMargin() const { return 3; }

    // The kit hands a cell its place whenever rows or columns move.
    virtual void SetCoords(int row, int col);
    // Copies everything but the grid.
    virtual void Assign(const CGridCellBase& other);
    // Paints the cell into rect (client coordinates).
    virtual bool Draw(QPainter& painter, int row, int col, QRect rect, bool eraseBackground);
    virtual QSize GetCellExtent(const QFontMetrics& metrics) const;
    // Starts an in-place edit (ch: the key that started it, 0 for the mouse); false when none starts.
    virtual bool Edit(int row, int col, QRect rect, QPoint point, int ch);
    // A click that ended on this cell (point in client coordinates).
    virtual void OnClick(QPoint point);
    // Where the text goes inside rect.
    virtual QRect GetTextRect(QRect rect) const;

protected:
    void DrawText(QPainter& painter, QRect rect) const;

private:
    CGridCtrl* m_pGrid = nullptr;
    QString m_strText;
    int m_nImage = -1;
    unsigned m_nState = 0;
    unsigned m_nFormat = 0;
    COLORREF m_crBkClr = CLR_DEFAULT;
    COLORREF m_crFgClr = CLR_DEFAULT;
    quintptr m_lParam = 0;
};

// The kit's text cell.
class CGridCell : public CGridCellBase {};

// The kit's check-box cell: a box at the left of the cell, the text after it.
class CGridCellCheck : public CGridCell {
public:
    static constexpr int kCheckSize = 13;

    void SetCheck(bool checked) { m_bChecked = checked; }
    bool GetCheck() const { return m_bChecked; }
    // The box in client coordinates, from the rectangle the cell was last drawn in.
    QRect GetCheckPlacement() const;

    void Assign(const CGridCellBase& other) override;
    bool Draw(QPainter& painter, int row, int col, QRect rect, bool eraseBackground) override;
    QSize GetCellExtent(const QFontMetrics& metrics) const override;
    bool Edit(int row, int col, QRect rect, QPoint point, int ch) override;
    void OnClick(QPoint point) override;
    QRect GetTextRect(QRect rect) const override;

protected:
    // The rectangle the box is placed in (the tree cell moves it past its tree area).
    void SetCheckRect(QRect rect) { m_Rect = rect; }
    // Flips the mark when the cell is selected and the point is in the box; true when it flipped.
    bool ToggleAt(QPoint point);

private:
    bool m_bChecked = false;
    QRect m_Rect;
};

using GRID_ROW = std::vector<CGridCellBase*>;
using CellClass = CGridCellBase* (*)();
template <class Cell>
CGridCellBase* CreateCellOf()
{
    return new Cell;
}
// Compare of two cells of the sort column with the caller's data value: negative, 0 or positive.
using PFNLVCOMPARE = int (*)(const CGridCellBase*, const CGridCellBase*, quintptr);

class CGridCtrl : public QObject {
    Q_OBJECT
public:
    explicit CGridCtrl(QObject* parent = nullptr);
    ~CGridCtrl() override;

    // Rows and columns.
    int GetRowCount() const { return int(m_RowData.size()); }
    int GetColumnCount() const { return m_nCols; }
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    bool SetRowCount(int rows);
    bool SetColumnCount(int columns);
    bool SetFixedRowCount(int rows);
    bool SetFixedColumnCount(int columns);
    // Inserts a row before nRow (-1: at the end); the row's index, or -1.
    virtual int InsertRow(const QString& heading, int nRow = -1);
    virtual bool DeleteRow(int nRow);
    virtual bool DeleteAllItems();
    // Appends (or inserts before nColumn) a column headed by heading; the column's index, or -1.
    int InsertColumn(const QString& heading, unsigned format = 0, int nColumn = -1);
    GRID_ROW* GetRow(int row) const;
    bool IsValid(int row, int col) const;

    // Cells.
    CGridCellBase* GetCell(int row, int col) const;
    void SetDefaultCellType(CellClass cellClass) { m_pDefaultCellClass = cellClass; }
    bool SetCellType(int row, int col, CellClass cellClass);
    bool SetItem(const GV_ITEM& item);
    bool SetItemText(int row, int col, const QString& text);
    QString GetItemText(int row, int col) const;
    bool SetItemBkColour(int row, int col, COLORREF colour);
    bool SetItemFgColour(int row, int col, COLORREF colour);
    bool SetItemImage(int row, int col, int image);
    bool SetItemState(int row, int col, unsigned state);
    unsigned GetItemState(int row, int col) const;
    bool SetItemData(int row, int col, quintptr data);
    quintptr GetItemData(int row, int col) const;

    // Sizes in pixels.
    int GetRowHeight(int row) const;
    bool SetRowHeight(int row, int height);
    int GetColumnWidth(int col) const;
    bool SetColumnWidth(int col, int width);
    int GetDefCellHeight() const { return m_nDefCellHeight; }
    void SetDefCellHeight(int height) { m_nDefCellHeight = height; }
    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    QSize GetVirtualSize() const;
    // Sizes every column to its widest cell.
    void AutoSizeColumns(const QFontMetrics& metrics);
    // After height changes: the widget recomputes its scroll bars.
    void ResetScrollBars();

    // Sorting. The entry points sort all rows after the fixed ones; derived grids may sort otherwise.
    virtual bool SortItems(PFNLVCOMPARE compare, int col, bool ascending, quintptr data = 0);
    virtual bool SortItems(int col, bool ascending, quintptr data = 0);
    virtual bool SortTextItems(int col, bool ascending, quintptr data = 0);
    // The sort of rows low..high (inclusive) by column col; false for a range or column out of bounds.
    bool SortItems(PFNLVCOMPARE compare, int col, bool ascending, quintptr data, int low, int high);
    void SetCompareFunction(PFNLVCOMPARE compare) { m_pfnCompare = compare; }
    // The compare of SortItems without one: the one set, else the text compare.
    PFNLVCOMPARE GetCompareFunction() const { return m_pfnCompare ? m_pfnCompare : &pfnCellTextCompare; }
    // Ordinal compare of the cells' texts (UTF-16 code units, case-sensitive).
    static int pfnCellTextCompare(const CGridCellBase* first, const CGridCellBase* second, quintptr data);
    int GetSortColumn() const { return m_nSortColumn; }
    void SetSortColumn(int col) { m_nSortColumn = col; }
    bool GetSortAscending() const { return m_bAscending; }
    void SetSortAscending(bool ascending) { m_bAscending = ascending; }
    bool GetHeaderSort() const { return m_bSortOnClick; }
    void SetHeaderSort(bool sortOnClick) { m_bSortOnClick = sortOnClick; }

    // Focus cell and selection.
    CCellID GetFocusCell() const { return m_idCurrentCell; }
    void SetFocusCell(int row, int col);
    void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol);
    void ResetSelectedRange();
    bool IsCellSelected(int row, int col) const;
    // Clears the focus cell and the selection.
    void ResetFocusAndSelection();

    // Behaviour switches and colours.
    void SetEditable(bool editable) { m_bEditable = editable; }
    bool IsEditable() const { return m_bEditable; }
    void EnableDragAndDrop(bool allow) { m_bAllowDragAndDrop = allow; }
    bool IsDragAndDropEnabled() const { return m_bAllowDragAndDrop; }
    // Row-drag mode (the default): dropped rows go to the owner instead of being pasted as text.
    void SetDragRowMode(bool rowDrag) { m_bDragRowMode = rowDrag; }
    bool GetDragRowMode() const { return m_bDragRowMode; }
    void SetDefaultBkColour(COLORREF colour) { m_crDefaultBk = colour; }
    COLORREF GetDefaultBkColour() const { return m_crDefaultBk; }
    COLORREF GetDefaultTextColour() const { return RGB(0, 0, 0); }
    COLORREF GetGridBkColour() const { return RGB(255, 255, 255); }
    void SetRedraw(bool allowDraw, bool resetScrollBars = false);
    bool IsDrawingAllowed() const { return m_bAllowDraw; }
    void Invalidate();

    // Geometry in client coordinates: fixed rows and columns stay put, the rest moves with the scroll position.
    void SetScrollPos(QPoint position) { m_scrollPos = position; }
    QPoint GetScrollPos() const { return m_scrollPos; }
    void SetClientSize(QSize size) { m_clientSize = size; }
    QSize GetClientSize() const { return m_clientSize; }
    bool GetCellRect(int row, int col, QRect& rect) const;
    // The cell under a client point, fixed cells included; invalid outside every cell.
    CCellID GetCellFromPt(QPoint point) const;
    // Visible non-fixed rows: first and last (last < first when none).
    int GetTopVisibleRow() const;
    int GetBottomVisibleRow() const;

    // Input, as the widget receives it.
    virtual void OnLButtonDown(Qt::KeyboardModifiers modifiers, QPoint point);
    virtual void OnLButtonUp(Qt::KeyboardModifiers modifiers, QPoint point);
    virtual void OnLButtonDblClk(Qt::KeyboardModifiers modifiers, QPoint point);
    virtual void OnKeyDown(int key, Qt::KeyboardModifiers modifiers, int ch);
    // Dragged text dropped at a client point; true when the drop was taken.
    virtual bool OnDrop(QPoint point, const QString& text);
    // A click on a cell of a fixed row.
    virtual void OnFixedRowClick(CCellID cell);
    // The kit's edit of a cell (ch: the key that started it, 0 for the mouse).
    void OnEditCell(int row, int col, QPoint point, int ch);
    bool IsMouseOperationActive() const { return m_bLMouseButtonDown; }

    // Painting.
    virtual void OnDraw(QPainter& painter);
    void DrawSortArrow(QPainter& painter) const;
    // The rectangle of a title tip for a cell whose text does not fit; false for none.
    virtual bool GetTitleTipRect(int row, int col, QRect cellRect, QRect& tipRect) const;
    // The pictures the cells' image indexes refer to.
    void SetImageList(const std::vector<QImage>* images) { m_pImageList = images; }
    const std::vector<QImage>* GetImageList() const { return m_pImageList; }

signals:
    void invalidated();
    void layoutChanged();
    // The widget opens its editor over rect; it writes the text back with SetItemText.
    void editRequested(int row, int col, QRect rect, int ch);
    void focusCellChanged(int row, int col);

protected:
    // Cell creation for a new row or column (cellClass null: the default class).
    virtual CGridCellBase* CreateCell(int row, int col);
    CGridCellBase* MakeCell(CellClass cellClass, int row, int col);
    void DestroyRow(GRID_ROW* row);
    // Rows of the store, swapped in and out by derived sorts.
    std::vector<GRID_ROW*> m_RowData;
    std::vector<int> m_arRowHeights;
    CCellID m_LeftClickDownCell;
    QPoint m_LeftClickDownPoint;
    bool m_bLMouseButtonDown = false;

private:
    CellClass m_pDefaultCellClass = &CreateCellOf<CGridCell>;
    std::vector<int> m_arColWidths;
    int m_nCols = 0;
    int m_nFixedRows = 0;
    int m_nFixedCols = 0;
    int m_nDefCellHeight = 22;
    int m_nDefCellWidth = 80;
    PFNLVCOMPARE m_pfnCompare = nullptr;
    int m_nSortColumn = -1;
    bool m_bAscending = true;
    static constexpr int kSortArrowSize = 8;  // pixels; a header keeps room for it
    bool m_bSortOnClick = false;
    CCellID m_idCurrentCell;
    CCellID m_selectionMin;
    CCellID m_selectionMax;
    bool m_bEditable = false;
    bool m_bAllowDragAndDrop = false;
    bool m_bDragRowMode = true;
    bool m_bAllowDraw = true;
    bool m_bPrepareEdit = false;
    COLORREF m_crDefaultBk = RGB(255, 255, 255);
    QPoint m_scrollPos;
    QSize m_clientSize{640, 480};
    const std::vector<QImage>* m_pImageList = nullptr;
};
