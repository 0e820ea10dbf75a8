#pragma once
// The tree grid: a grid whose rows form a tree. Column m_nTreeColumn shows per row an indentation, tree lines
// and a +/- box; collapsing a node hides its whole subtree (rows of height 0), sorting sorts siblings and keeps
// every subtree under its parent, and a check mark set by the user spreads down to the descendants and up to
// the ancestors.
#include "vantrel/bomviews/GridCtrl.h"

#include <functional>
#include <unordered_map>

// Tree states of a tree-column cell.
enum : unsigned { GVIS_EXPANDED = 0x400, GVIS_COLLAPSED = 0x800 };
// Node flags.
enum : quint16 { TNF_COLLAPSED = 2, TNF_HIDDEN = 4 };

struct CTreeNode {
    void* m_pData = nullptr;  // the caller's item
    CTreeNode* m_pParent = nullptr;
    CTreeNode* m_pNext = nullptr;
    CTreeNode* m_pPrev = nullptr;
    std::vector<CTreeNode*> m_arChildren;
    GRID_ROW* m_pRow = nullptr;
    qint16 m_nLevel = -2;  // -1 root, 0 top level, -2 not placed
    quint16 m_wFlags = 0;
};

// Where InsertNode puts a node: under the root, first or last among its siblings (the tree-view API's values).
inline CTreeNode* const TVI_ROOT = reinterpret_cast<CTreeNode*>(~quintptr(0xFFFF));
inline CTreeNode* const TVI_FIRST = reinterpret_cast<CTreeNode*>(~quintptr(0xFFFE));
inline CTreeNode* const TVI_LAST = reinterpret_cast<CTreeNode*>(~quintptr(0xFFFD));

// The requests the grid sends to the active view, with their message ids.
enum : unsigned { WM_GRID_DROP_REQUEST = 0x0400 + 103, WM_GRID_SORT_REQUEST = 0x0400 + 104 };
// The view the main frame reports active answers a request (msg, wParam, lParam); 0 when there is none.
using GridRequestHook = std::function<long(unsigned msg, qint64 wParam, qint64 lParam)>;
void SetGridRequestHook(GridRequestHook hook);
long SendGridRequest(unsigned msg, qint64 wParam, qint64 lParam);

class CTreeGridCtrl;

// The tree part of every cell of a tree grid. Geometry: 21 px of tree area per level (indent 12 + the 9 px
// box), the box at the right end of the area, the text 6 px after it.
class CTreeCell {
public:
    explicit CTreeCell(CGridCellBase* owner) : m_pOwnerCell(owner) {}
    virtual ~CTreeCell() = default;

    // True when (x, y) lies in the tree area of cellRect; onButton tells whether it lies on the box.
    virtual bool HitTest(int x, int y, QRect cellRect, bool& onButton) const;
    virtual QSize AddTreeExtent(QSize size) const;
    // Draws tree area, box and lines and moves rect's left edge past them; false: skip the cell's own drawing.
    virtual bool DrawTree(QPainter& painter, int row, int col, QRect& rect, bool eraseBackground);
    virtual bool AdjustEditRect(QRect& rect) const;
    virtual bool GetTreeRect(QRect& rect) const { return GetTreeRectForLevel(rect, m_nLevel); }
    virtual int GetIndent() const { return 12; }
    virtual int GetButtonInset() const { return 2; }
    virtual int GetTextGap() const { return 6; }
    virtual void DrawButton(QPainter& painter, QRect treeRect);
    virtual bool GetButtonRect(QRect& rect) const;
    virtual bool GetTreeRectForLevel(QRect& rect, int level) const;
    virtual void CopyTreeState(const CTreeCell& other);

    int m_nButtonX = -1;
    int m_nLineEndY = -1;
    CTreeNode* m_pNode = nullptr;
    int m_nLevel = -2;
    int m_nRow = -1;
    CGridCellBase* m_pOwnerCell;

protected:
    CTreeGridCtrl* TreeGrid() const;
    // The tree-column drawing shared by both cell classes; false when the cell's own drawing is skipped.
    bool DrawTreePart(QPainter& painter, int row, int col, QRect& rect);
};

class CTreeGridCell : public CGridCell, public CTreeCell {
public:
    CTreeGridCell();
    void SetCoords(int row, int col) override;
    void Assign(const CGridCellBase& other) override;
    bool Draw(QPainter& painter, int row, int col, QRect rect, bool eraseBackground) override;
    QSize GetCellExtent(const QFontMetrics& metrics) const override;
    bool Edit(int row, int col, QRect rect, QPoint point, int ch) override;
};

class CTreeGridCellCheck : public CGridCellCheck, public CTreeCell {
public:
    CTreeGridCellCheck();
    void SetCoords(int row, int col) override;
    void Assign(const CGridCellBase& other) override;
    bool Draw(QPainter& painter, int row, int col, QRect rect, bool eraseBackground) override;
    QSize GetCellExtent(const QFontMetrics& metrics) const override;
    bool Edit(int row, int col, QRect rect, QPoint point, int ch) override;
    void OnClick(QPoint point) override;
};

// A user compare of two cell texts: negative, 0 or positive.
using UserCompare = std::function<int(const QString&, const QString&)>;

class CTreeGridCtrl : public CGridCtrl {
    Q_OBJECT
public:
    explicit CTreeGridCtrl(QObject* parent = nullptr);
    ~CTreeGridCtrl() override;

    CTreeNode* InsertItem(const GV_ITEM& item, CTreeNode* parent = TVI_ROOT, CTreeNode* insertAfter = TVI_LAST,
                          bool redraw = true);
    CTreeNode* InsertNode(CTreeNode* parent, CTreeNode* insertAfter, int& row);
    bool DeleteNode(CTreeNode* node);
    bool DeleteAllNodes();
    bool Expand(CTreeNode* node);
    bool Collapse(CTreeNode* node);
    CTreeNode* GetNodeAtRow(int row) const;
    int GetNodeRow(const CTreeNode* node) const;
    CTreeNode* GetRootNode() const { return m_pRootNode; }
    // The tree-column cell of a node, or null.
    CTreeCell* GetNodeCell(const CTreeNode* node) const;

    bool SortTreeNatural(int col, bool ascending, const UserCompare* userCompare);
    virtual bool SortTree(CTreeNode* node, PFNLVCOMPARE compare, int col, bool ascending, quintptr data,
                          bool recursive);
    // The natural compare of two cells; data is null or a const UserCompare*.
    static int CompareNatural(const CGridCellBase* first, const CGridCellBase* second, quintptr data);

    bool SortItems(PFNLVCOMPARE compare, int col, bool ascending, quintptr data = 0) override;
    bool SortItems(int col, bool ascending, quintptr data = 0) override;
    bool SortTextItems(int col, bool ascending, quintptr data = 0) override;
    using CGridCtrl::SortItems;

    virtual bool HitTreeButton(Qt::KeyboardModifiers modifiers, QPoint point);
    void OnLButtonDown(Qt::KeyboardModifiers modifiers, QPoint point) override;
    void OnLButtonUp(Qt::KeyboardModifiers modifiers, QPoint point) override;
    void OnLButtonDblClk(Qt::KeyboardModifiers modifiers, QPoint point) override;
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers, int ch) override;
    bool OnDrop(QPoint point, const QString& text) override;
    void OnFixedRowClick(CCellID cell) override;
    void OnDraw(QPainter& painter) override;
    bool GetTitleTipRect(int row, int col, QRect cellRect, QRect& tipRect) const override;

    // Spreads the mark of the check cell of node down to its descendants and up to its ancestors.
    void SpreadCheck(CTreeNode* node, bool checked);
    // The remembered line pair of the drawing (x, end y); unset (-1) at the start of each paint.
    QPoint& RememberedLine() { return m_rememberedLine; }

    int m_nTreeColumn = 1;
    CellClass m_pRtcTreeCell = nullptr;
    COLORREF m_crVertLine = RGB(220, 0, 50);
    COLORREF m_crHorzLine = RGB(0, 0, 250);
    bool m_bTrackRowCoords = true;
    bool m_bTreeClick = false;

signals:
    // The "-ing" notifications: setting *cancel stops the change.
    void itemExpanding(int row, int col, bool* cancel);
    void itemExpanded(int row, int col);
    void itemCollapsing(int row, int col, bool* cancel);
    void itemCollapsed(int row, int col);

protected:
    CGridCellBase* CreateCell(int row, int col) override;

private:
    void FreeNodes(CTreeNode* node);
    int LastRowOfSubtree(const CTreeNode* node) const;
    void HideRow(CTreeNode* node);
    void ShowRow(CTreeNode* node);
    void ShowChildren(CTreeNode* node);
    void HideDescendants(CTreeNode* node);
    void Renumber(int fromRow);
    void SortChildren(CTreeNode* node, PFNLVCOMPARE compare, int col, bool ascending, quintptr data, bool recursive);
    void AppendSubtreeRows(CTreeNode* node, std::vector<GRID_ROW*>& rows, std::vector<int>& heights);
    CTreeGridCellCheck* CheckCellOf(const CTreeNode* node) const;
    bool AllDescendantsChecked(const CTreeNode* node, bool checked) const;
    void ResetMouse();

    CTreeNode* m_pRootNode;
    std::unordered_map<const CTreeCell*, int> m_mapSortHeights;
    std::unordered_map<const CTreeNode*, int> m_mapHiddenHeights;
    QPoint m_rememberedLine{-1, -1};
};
