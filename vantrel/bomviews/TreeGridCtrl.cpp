/*
 * Lays a tree of nodes over a flat grid. Each inserted node has one row, and rows stand in tree
 * order, parent before children, so a subtree is one unbroken run of rows. A node points to its
 * row and the row's tree cells point back to the node; inserting, deleting and sorting must keep
 * sibling links, row order and the cells' stored row numbers in step. Collapsing sets rows to
 * height 0 instead of removing them. Clicks on a header and row drops are passed on as requests
 * through one hook, and painting relies on parents being drawn before their children.
 */
#include "vantrel/bomviews/TreeGridCtrl.h"

#include "vantrel/core/NaturalOrder.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kBoxSize = 9;
// The height a row gets after a sort when none was saved for it.
constexpr int kFallbackRowHeight = 30;
constexpr COLORREF kHeaderSortBk = RGB(255, 176, 37);

// One hook for the whole program, shared by all tree grids; setting a new one replaces the old.
GridRequestHook& RequestHook()
{
    static GridRequestHook hook;
    return hook;
}

// A tree-line pen: CLR_DEFAULT is the inverse of the background, dotted on every other pixel.
QPen LinePen(COLORREF colour, COLORREF background)
{
    if (colour != CLR_DEFAULT)
        return QPen(ColorOf(colour), 0);
    // Each colour byte is subtracted from 255, so a white background gives black dots. Red is the
    // lowest byte of a COLORREF.
    QPen pen(ColorOf(RGB(255 - (background & 0xff), 255 - ((background >> 8) & 0xff), 255 - ((background >> 16) & 0xff))), 0);
    pen.setDashPattern({1, 1});
    return pen;
}

// Horizontal line over the pixels [x1, x2) (either order), as a device context's MoveTo/LineTo draws it.
void HLine(QPainter& painter, int x1, int x2, int y)
{
    if (x1 > x2)
        std::swap(x1, x2);
    // QPainter draws the end point too, hence x2 - 1: a line from 3 to 7 covers the pixels 3 to 6.
    // Equal ends draw nothing.
    if (x2 > x1)
        painter.drawLine(x1, y, x2 - 1, y);
}

// The vertical counterpart, with the lower end left out in the same way.
void VLine(QPainter& painter, int x, int y1, int y2)
{
    if (y1 > y2)
        std::swap(y1, y2);
    if (y2 > y1)
        painter.drawLine(x, y1, x, y2 - 1);
}

}  // namespace

void SetGridRequestHook(GridRequestHook hook) { RequestHook() = std::move(hook); }

// Without a hook the answer is 0, the same as for a request nobody handled.
long SendGridRequest(unsigned msg, qint64 wParam, qint64 lParam)
{
    return RequestHook() ? RequestHook()(msg, wParam, lParam) : 0;
}

// ---- tree cells -------------------------------------------------------------------------------------------

CTreeGridCtrl* CTreeCell::TreeGrid() const { return qobject_cast<CTreeGridCtrl*>(m_pOwnerCell->GetGrid()); }

// Every level adds one step of indent plus button width, and level 0 already has one. With an
// indent of 10, level 2 is 3 * 19 = 57 pixels wide. A negative level means no tree area and leaves
// the rectangle as it was.
bool CTreeCell::GetTreeRectForLevel(QRect& rect, int level) const
{
    if (level < 0)
        return false;
    rect.setWidth((level + 1) * (GetIndent() + kBoxSize));
    return true;
}

// Takes the tree rectangle and shrinks it to the button box at its right end, centred in height.
// For a top of 100 and a height of 20 the centre is 110 and the box covers 106 to 114. The
// intersection clips the box in rows lower than 9 pixels.
bool CTreeCell::GetButtonRect(QRect& rect) const
{
    if (m_nLevel < 0)
        return false;
    const int centreY = (rect.top() + rect.top() + rect.height()) / 2;
    const QRect box(rect.left() + rect.width() - kBoxSize, centreY - 4, kBoxSize, kBoxSize);
    rect = box.intersected(rect);
    return true;
}

// True for the whole tree area, so a click on the indent counts as a tree click; onButton is set
// only for the box itself.
bool CTreeCell::HitTest(int x, int y, QRect cellRect, bool& onButton) const
{
    onButton = false;
    QRect tree = cellRect;
    if (!GetTreeRect(tree) || !tree.contains(x, y))
        return false;
    QRect box = tree;
    onButton = GetButtonRect(box) && box.contains(x, y);
    return true;
}

QSize CTreeCell::AddTreeExtent(QSize size) const
{
    // Only a cell with a tree area grows; the others keep the kit's extent.
    if (m_nLevel < 0)
        return size;
    // The same width that DrawTree takes off the left of the cell, so a column sized by this
    // extent still has room for the text.
    return {size.width() + (m_nLevel + 1) * (GetIndent() + kBoxSize) + GetTextGap(), size.height()};
}

bool CTreeCell::AdjustEditRect(QRect& rect) const
{
    QRect tree = rect;
    // Moving the left edge keeps the right one, so the editor gets narrower and leaves the tree
    // visible.
    if (GetTreeRect(tree))
        rect.setLeft(rect.left() + tree.width());
    return true;
}

void CTreeCell::DrawButton(QPainter& painter, QRect treeRect)
{
    QRect box = treeRect;
    if (!GetButtonRect(box))
        return;
    const int cx = box.left() + kBoxSize / 2, cy = box.top() + 4;
    m_nButtonX = cx;
    // The first pixel below the box, where the vertical line to the first child starts.
    m_nLineEndY = box.top() + box.height();
    painter.fillRect(box, Qt::white);
    painter.setPen(QPen(Qt::black, 0));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so the
    // rectangle is reduced to keep the frame within the 9 pixels.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    // The + 1 makes up for the end point HLine leaves out: an inset of 2 gives five pixels, cx - 2
    // to cx + 2.
    HLine(painter, cx - GetButtonInset(), cx + GetButtonInset() + 1, cy);
    // The upright stroke turns the minus of an expanded node into a plus.
    if (!(m_pOwnerCell->GetState() & GVIS_EXPANDED))
        VLine(painter, cx, cy - GetButtonInset(), cy + GetButtonInset() + 1);
}

// Copies the pointer, not the node, so both cells refer to the same node afterwards. m_nRow is not
// copied, since it belongs to the place in the grid and not to the content.
void CTreeCell::CopyTreeState(const CTreeCell& other)
{
    m_nButtonX = other.m_nButtonX;
    m_nLineEndY = other.m_nLineEndY;
    m_pNode = other.m_pNode;
    m_nLevel = other.m_nLevel;
}

// Paints the tree area and moves rect's left edge behind it, so the caller can draw the content in
// what is left. False tells the caller there is no room for content. A cell without node or level
// returns true with rect untouched and is drawn like a plain cell.
bool CTreeCell::DrawTree(QPainter& painter, int row, int col, QRect& rect, bool)
{
    CTreeGridCtrl* grid = TreeGrid();
    if (!grid || !m_pNode || m_nLevel < 0)
        return true;
    QRect tree = rect;
    GetTreeRect(tree);
    const COLORREF background =
        m_pOwnerCell->GetBackClr() != CLR_DEFAULT ? m_pOwnerCell->GetBackClr() : grid->GetDefaultBkColour();
    QRect box = tree;
    GetButtonRect(box);
    const int cx = box.left() + kBoxSize / 2, cy = box.top() + 4;
    // A cell too small for its tree is only filled, but the line position is still stored, because
    // child rows painted later start their vertical line from it.
    if (rect.width() < tree.width() || rect.height() < tree.height()) {
        painter.fillRect(tree, ColorOf(background));
        m_nButtonX = cx;
        m_nLineEndY = box.top() + box.height();
        return false;
    }
    const int treeRight = tree.left() + tree.width(), cellRight = rect.left() + rect.width();
    painter.fillRect(QRect(QPoint(tree.left(), rect.top()), QPoint(treeRight + tree.width() + kBoxSize - 1, rect.bottom()))
                         .intersected(rect),
                     ColorOf(background));
    const bool hasChildren = !m_pNode->m_arChildren.empty();
    if (hasChildren)
        DrawButton(painter, tree);
    rect.setLeft(rect.left() + tree.width() + GetTextGap());

    const int textStub = treeRight + GetTextGap() / 2;
    // One step to the left lies the centre of the parent's button. With an indent of 10 and a cell
    // starting at 20, a level 1 box starts at 49 with its centre at 53, and 53 - 19 = 34 is the
    // centre of the level 0 box starting at 30.
    const int parentX = cx - (GetIndent() + kBoxSize);
    if (grid->m_crHorzLine != CLR_NONE) {
        painter.setPen(LinePen(grid->m_crHorzLine, grid->GetGridBkColour()));
        // Three cases: a top node has no parent line, only a stub towards its text if it has
        // children; a node with children gets one piece on each side of its box; a leaf gets one
        // unbroken line from the parent's column to the text.
        if (m_nLevel == 0) {
            if (hasChildren)
                HLine(painter, treeRight, textStub, cy);
        } else if (hasChildren) {
            if (box.left() < cellRight && parentX < cellRight)
                HLine(painter, box.left(), parentX, cy);
            HLine(painter, treeRight, textStub, cy);
        } else {
            HLine(painter, parentX, std::min(textStub, cellRight - 1), cy);
        }
    }
    if (m_nLevel >= 1 && grid->m_crVertLine != CLR_NONE) {
        painter.setPen(LinePen(grid->m_crVertLine, grid->GetGridBkColour()));
        CTreeNode* parent = m_pNode->m_pParent;
        CTreeCell* parentCell = grid->GetNodeCell(parent);
        // The parent's line end is -1 when the parent has not been painted in this pass, as when
        // it is scrolled out above; the line then starts at the top edge, 0.
        const int endY = parentCell && parentCell->m_nLineEndY >= 0 ? parentCell->m_nLineEndY : 0;
        VLine(painter, parentX, endY, cy);
        QPoint& remembered = grid->RememberedLine();
        // Level 1 rows renew the remembered line, which runs below the top node's button. Deeper
        // rows extend it down to their own height, so it does not break off beside them.
        if (remembered.x() < 0 || m_nLevel == 1)
            remembered = QPoint(parentX, endY);
        if (m_nLevel >= 2) {
            // From level 2 on the grandparent is a real node and not the hidden root, so its row
            // can be compared with the top visible one.
            const bool grandparentVisible = grid->GetNodeRow(parent->m_pParent) >= grid->GetTopVisibleRow();
            VLine(painter, remembered.x(), grandparentVisible ? remembered.y() : 0, cy);
        }
        if (parentCell) {
            const bool last = !parent->m_arChildren.empty() && parent->m_arChildren.back() == m_pNode;
            // The next sibling continues the vertical line from this row's height. After the last
            // child, or at the bottom visible row, the line is finished and the value goes back to
            // -1.
            parentCell->m_nLineEndY = last || row >= grid->GetBottomVisibleRow() ? -1 : cy;
        }
    }
    Q_UNUSED(col);
    return true;
}

// Cells outside the tree column, and those without a level, return true with rect unchanged, so
// the kit draws them over their full width.
bool CTreeCell::DrawTreePart(QPainter& painter, int row, int col, QRect& rect)
{
    const CTreeGridCtrl* grid = TreeGrid();
    if (!grid || col != grid->m_nTreeColumn || m_nLevel < 0)
        return true;
    return DrawTree(painter, row, col, rect, true);
}

// Starts as expanded to match a new node, which is not marked collapsed; the button drawing and
// the click handling both read this cell state.
CTreeGridCell::CTreeGridCell() : CTreeCell(this) { SetState(GVIS_EXPANDED); }

// Only the row is kept: GetNodeRow answers from it while row tracking is on.
void CTreeGridCell::SetCoords(int row, int) { m_nRow = row; }

void CTreeGridCell::Assign(const CGridCellBase& other)
{
    CGridCell::Assign(other);
    // A source that is no tree cell leaves this cell's node and level as they are.
    if (const auto* tree = dynamic_cast<const CTreeCell*>(&other))
        CopyTreeState(*tree);
}

bool CTreeGridCell::Draw(QPainter& painter, int row, int col, QRect rect, bool eraseBackground)
{
    if (!DrawTreePart(painter, row, col, rect))
        return true;
    return CGridCell::Draw(painter, row, col, rect, eraseBackground);
}

QSize CTreeGridCell::GetCellExtent(const QFontMetrics& metrics) const
{
    return AddTreeExtent(CGridCell::GetCellExtent(metrics));
}

bool CTreeGridCell::Edit(int row, int col, QRect rect, QPoint point, int ch)
{
    AdjustEditRect(rect);
    return CGridCell::Edit(row, col, rect, point, ch);
}

CTreeGridCellCheck::CTreeGridCellCheck() : CTreeCell(this) { SetState(GVIS_EXPANDED); }

void CTreeGridCellCheck::SetCoords(int row, int) { m_nRow = row; }

void CTreeGridCellCheck::Assign(const CGridCellBase& other)
{
    CGridCellCheck::Assign(other);
    if (const auto* tree = dynamic_cast<const CTreeCell*>(&other))
        CopyTreeState(*tree);
}

// The kit's check cell gets only the part of the rectangle to the right of the tree; when none is
// left, the cell counts as drawn.
bool CTreeGridCellCheck::Draw(QPainter& painter, int row, int col, QRect rect, bool eraseBackground)
{
    if (!DrawTreePart(painter, row, col, rect))
        return true;
    return CGridCellCheck::Draw(painter, row, col, rect, eraseBackground);
}

QSize CTreeGridCellCheck::GetCellExtent(const QFontMetrics& metrics) const
{
    return AddTreeExtent(CGridCellCheck::GetCellExtent(metrics));
}

bool CTreeGridCellCheck::Edit(int row, int col, QRect rect, QPoint point, int ch)
{
    AdjustEditRect(rect);
    return CGridCellCheck::Edit(row, col, rect, point, ch);
}

void CTreeGridCellCheck::OnClick(QPoint point)
{
    // Only a click that really toggled the box is passed on. SpreadCheck then takes over the new
    // state, which this cell already has.
    if (!ToggleAt(point))
        return;
    if (CTreeGridCtrl* grid = TreeGrid())
        grid->SpreadCheck(m_pNode, GetCheck());
}

// ---- the tree grid ----------------------------------------------------------------------------------------

CTreeGridCtrl::CTreeGridCtrl(QObject* parent) : CGridCtrl(parent), m_pRootNode(new CTreeNode)
{
    // InsertNode gives a child its parent's level plus one, so -1 here puts the top nodes on level
    // 0. The root itself never gets a row.
    m_pRootNode->m_nLevel = -1;
    SetDefaultCellType(&CreateCellOf<CTreeGridCell>);
}

CTreeGridCtrl::~CTreeGridCtrl()
{
    blockSignals(true);  // nothing listens to a grid that goes
    DeleteAllNodes();
    // DeleteAllNodes frees the nodes below the root but keeps the root for the next fill, so it is
    // deleted separately.
    delete m_pRootNode;
}

CGridCellBase* CTreeGridCtrl::CreateCell(int row, int col)
{
    // Cells of the fixed rows and of other columns come from the kit's default type, as does the
    // tree column while no type is set for it.
    if (col == m_nTreeColumn && row >= GetFixedRowCount() && m_pRtcTreeCell)
        return MakeCell(m_pRtcTreeCell, row, col);
    return CGridCtrl::CreateCell(row, col);
}

namespace {

// TVI_ROOT, TVI_FIRST and TVI_LAST stand for places, not nodes: nothing behind them may be read.
bool IsMarker(const CTreeNode* node) { return node == TVI_ROOT || node == TVI_FIRST || node == TVI_LAST; }

}  // namespace

// Reaches the cell through the node's row pointer and not through a row number, so it also works
// in the middle of a sort, when rows are out of place. Null for the root, which has no row, and
// for the place markers, which are tested before anything is read through the pointer.
CTreeCell* CTreeGridCtrl::GetNodeCell(const CTreeNode* node) const
{
    if (!node || IsMarker(node) || !node->m_pRow || m_nTreeColumn < 0 || m_nTreeColumn >= int(node->m_pRow->size()))
        return nullptr;
    return dynamic_cast<CTreeCell*>((*node->m_pRow)[m_nTreeColumn]);
}

CTreeNode* CTreeGridCtrl::GetNodeAtRow(int row) const
{
    const auto* cell = dynamic_cast<const CTreeCell*>(GetCell(row, m_nTreeColumn));
    return cell ? cell->m_pNode : nullptr;
}

// Answers from the cell's stored row while tracking is on, and otherwise searches the row list.
// The root and markers give the last fixed row, so that adding 1 yields the first data row: with
// one header row the root gives 0 and its first child goes to row 1.
int CTreeGridCtrl::GetNodeRow(const CTreeNode* node) const
{
    if (node && !IsMarker(node) && node->m_pRow) {
        if (m_bTrackRowCoords) {
            if (const CTreeCell* cell = GetNodeCell(node))
                return cell->m_nRow;
        } else {
            // The smaller of the two counts keeps the start inside the list when the grid has
            // fewer rows than fixed rows.
            const auto found = std::find(m_RowData.begin() + std::min(GetFixedRowCount(), GetRowCount()), m_RowData.end(),
                                         node->m_pRow);
            if (found != m_RowData.end())
                return int(found - m_RowData.begin());
        }
    }
    return GetFixedRowCount() - 1;
}

// With a next sibling the subtree ends one row above it; otherwise the last child is followed down
// to the deepest one. If a node stands in row 1 and its next sibling in row 4, the answer is 3.
// This holds only while sibling links and row order agree.
int CTreeGridCtrl::LastRowOfSubtree(const CTreeNode* node) const
{
    if (node->m_pNext)
        return GetNodeRow(node->m_pNext) - 1;
    while (!node->m_arChildren.empty())
        node = node->m_arChildren.back();
    return GetNodeRow(node);
}

// Brings the stored rows up to date from fromRow to the end. It has to run after each insertion,
// deletion or sort, or GetNodeRow would return old rows while tracking is on.
void CTreeGridCtrl::Renumber(int fromRow)
{
    if (!m_bTrackRowCoords)
        return;
    for (int row = std::max(fromRow, 0); row < GetRowCount(); ++row)
        if (auto* cell = dynamic_cast<CTreeCell*>(GetCell(row, m_nTreeColumn)))
            cell->m_nRow = row;
}

// Finds the place among the siblings, inserts the grid row, and only then creates and links the
// node, so a failure leaves the tree as it was and row at -1. The parent may be TVI_ROOT, but no
// other marker and not null.
CTreeNode* CTreeGridCtrl::InsertNode(CTreeNode* parent, CTreeNode* insertAfter, int& row)
{
    row = -1;
    if (parent == TVI_ROOT)
        parent = m_pRootNode;
    if (!parent || IsMarker(parent))
        return nullptr;
    auto& siblings = parent->m_arChildren;
    CTreeNode* previous = nullptr;
    auto position = siblings.begin();
    if (insertAfter == TVI_LAST) {
        previous = siblings.empty() ? nullptr : siblings.back();
        position = siblings.end();
    } else if (insertAfter != TVI_FIRST) {
        const auto found = std::find(siblings.begin(), siblings.end(), insertAfter);
        if (found == siblings.end())
            return nullptr;  // not a child of the parent
        previous = *found;
        position = found + 1;
    }
    // The new row goes below the whole subtree of the previous sibling, or directly below the
    // parent when it comes first. With a node in row 1 and its children in rows 2 and 3, a sibling
    // after it goes to row 4 and a new first child to row 2.
    int newRow = previous ? (previous->m_arChildren.empty() ? GetNodeRow(previous) : LastRowOfSubtree(previous)) + 1
                          : GetNodeRow(parent) + 1;
    // With no data rows yet, the node takes the first row behind the fixed ones.
    if (GetRowCount() <= GetFixedRowCount())
        newRow = GetFixedRowCount();
    newRow = InsertRow(QString(), newRow);
    if (newRow < 0)
        return nullptr;

    auto* node = new CTreeNode;
    node->m_pParent = parent;
    node->m_pPrev = previous;
    // Read before the neighbours are relinked below, since the previous node's m_pNext is about to
    // be overwritten with the new node.
    node->m_pNext = previous ? previous->m_pNext : (siblings.empty() ? nullptr : siblings.front());
    if (node->m_pPrev)
        node->m_pPrev->m_pNext = node;
    if (node->m_pNext)
        node->m_pNext->m_pPrev = node;
    node->m_nLevel = qint16(parent->m_nLevel + 1);
    siblings.insert(position, node);

    node->m_pRow = m_RowData[newRow];
    // Every tree cell in the row learns its node, but only the one in the tree column gets the
    // level, and with it a tree area.
    for (CGridCellBase* cell : *node->m_pRow)
        if (auto* tree = dynamic_cast<CTreeCell*>(cell))
            tree->m_pNode = node;
    if (CTreeCell* cell = GetNodeCell(node))
        cell->m_nLevel = node->m_nLevel;
    // Rows below have moved down by one. This must come before HideRow, which looks up the new
    // node's row.
    Renumber(newRow);
    // A node added under a closed or hidden parent must not show; its normal height is remembered
    // for the time it is opened.
    if (parent->m_wFlags & (TNF_COLLAPSED | TNF_HIDDEN))
        HideRow(node);
    row = newRow;
    return node;
}

CTreeNode* CTreeGridCtrl::InsertItem(const GV_ITEM& item, CTreeNode* parent, CTreeNode* insertAfter, bool redraw)
{
    int row = -1;
    CTreeNode* node = InsertNode(parent, insertAfter, row);
    if (!node)
        return nullptr;
    // A copy is placed, so the caller's item keeps its own row and column, which are ignored here.
    GV_ITEM placed = item;
    placed.row = row;
    placed.col = m_nTreeColumn;
    SetItem(placed);
    if (redraw)
        Invalidate();
    return node;
}

// Removes the node with its subtree. The root, null, markers and nodes without a parent are
// refused.
bool CTreeGridCtrl::DeleteNode(CTreeNode* node)
{
    if (!node || node == m_pRootNode || IsMarker(node) || !node->m_pParent)
        return false;
    // Each call takes the child out of m_arChildren, which is what ends the loop. Going from the
    // last child up leaves the rows of the remaining ones in place.
    while (!node->m_arChildren.empty())
        DeleteNode(node->m_arChildren.back());
    auto& siblings = node->m_pParent->m_arChildren;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    if (node->m_pPrev)
        node->m_pPrev->m_pNext = node->m_pNext;
    if (node->m_pNext)
        node->m_pNext->m_pPrev = node->m_pPrev;
    // Looked up while the node still has its row; the children's rows are gone by now and the
    // stored numbers are current again.
    const int row = GetNodeRow(node);
    if (row >= GetFixedRowCount())
        DeleteRow(row);
    // The map is keyed by the node's address, so the entry has to go with the node.
    m_mapHiddenHeights.erase(node);
    delete node;
    Renumber(row);
    return true;
}

// Deletes everything below the node but neither the node itself nor any grid row; the caller has
// to deal with those.
void CTreeGridCtrl::FreeNodes(CTreeNode* node)
{
    for (CTreeNode* child : node->m_arChildren) {
        FreeNodes(child);
        delete child;
    }
    node->m_arChildren.clear();
}

bool CTreeGridCtrl::DeleteAllNodes()
{
    // Between FreeNodes and DeleteAllItems the cells still point to deleted nodes, so nothing may
    // be painted until the rows are gone as well.
    SetRedraw(false);
    FreeNodes(m_pRootNode);
    m_mapHiddenHeights.clear();
    m_mapSortHeights.clear();
    DeleteAllItems();
    SetRedraw(true, true);
    return true;
}

// ---- hiding, expanding, collapsing ------------------------------------------------------------------------

void CTreeGridCtrl::HideRow(CTreeNode* node)
{
    // A hidden row stays in the grid with height 0, so row numbers and the order of the rows do
    // not change. A stored height of -1 means there was no valid row to measure, and ShowRow does
    // not apply it.
    const int row = GetNodeRow(node);
    // A row hidden already keeps the height it had before, or showing it later would give it height 0.
    if (!(node->m_wFlags & TNF_HIDDEN))
        m_mapHiddenHeights[node] = row >= GetFixedRowCount() && row < GetRowCount() ? GetRowHeight(row) : -1;
    SetRowHeight(row, 0);
    ResetScrollBars();
    node->m_wFlags |= TNF_HIDDEN;
}

void CTreeGridCtrl::ShowRow(CTreeNode* node)
{
    const int row = GetNodeRow(node);
    // A row that already has a height keeps it; the stored one is used up when a row of height 0
    // is shown.
    if (GetRowHeight(row) == 0) {
        const auto stored = m_mapHiddenHeights.find(node);
        if (stored != m_mapHiddenHeights.end() && stored->second >= 0) {
            SetRowHeight(row, stored->second);
            ResetScrollBars();
        }
        if (stored != m_mapHiddenHeights.end())
            m_mapHiddenHeights.erase(stored);
    }
    node->m_wFlags &= ~TNF_HIDDEN;
}

void CTreeGridCtrl::ShowChildren(CTreeNode* node)
{
    // Stops at a collapsed node, so a branch closed earlier stays closed. If A holds B, and the
    // collapsed B holds C, expanding A shows B but not C.
    if (node->m_wFlags & TNF_COLLAPSED)
        return;
    for (CTreeNode* child : node->m_arChildren) {
        ShowChildren(child);
        ShowRow(child);
    }
}

void CTreeGridCtrl::HideDescendants(CTreeNode* node)
{
    // Goes through collapsed children as well, but leaves their collapsed flags alone, so that a
    // later Expand restores the branch as it was.
    for (CTreeNode* child : node->m_arChildren) {
        HideDescendants(child);
        HideRow(child);
    }
}

bool CTreeGridCtrl::Expand(CTreeNode* node)
{
    CTreeCell* cell = GetNodeCell(node);
    if (!cell)
        return false;
    SetRedraw(false);
    // The flag has to be cleared first, because ShowChildren returns at once for a collapsed node.
    // The cell state changes along with it, as the button is drawn and clicked by that state.
    node->m_wFlags &= ~TNF_COLLAPSED;
    cell->m_pOwnerCell->SetState((cell->m_pOwnerCell->GetState() | GVIS_EXPANDED) & ~GVIS_COLLAPSED);
    ShowChildren(node);
    SetRedraw(true, true);
    return true;
}

bool CTreeGridCtrl::Collapse(CTreeNode* node)
{
    CTreeCell* cell = GetNodeCell(node);
    if (!cell)
        return false;
    SetRedraw(false);
    // The flag also makes InsertNode hide rows added to this node while it is closed. The node's
    // own row stays visible.
    node->m_wFlags |= TNF_COLLAPSED;
    cell->m_pOwnerCell->SetState((cell->m_pOwnerCell->GetState() | GVIS_COLLAPSED) & ~GVIS_EXPANDED);
    HideDescendants(node);
    SetRedraw(true, true);
    return true;
}

// ---- sorting ----------------------------------------------------------------------------------------------

int CTreeGridCtrl::CompareNatural(const CGridCellBase* first, const CGridCellBase* second, quintptr data)
{
    if (!first || !second)
        return 0;
    // data carries the address of a UserCompare, passed through the kit's sort as a number. Zero
    // or an empty function selects the natural order, and a missing cell compares as equal to
    // anything.
    if (const auto* user = reinterpret_cast<const UserCompare*>(data); user && *user)
        return (*user)(first->GetText(), second->GetText());
    return natural::Compare(&first->GetText(), &second->GetText(), natural::Missing::Equal);
}

// The compare is used only during the call, so it need not live longer than that.
bool CTreeGridCtrl::SortTreeNatural(int col, bool ascending, const UserCompare* userCompare)
{
    ResetFocusAndSelection();
    return SortTree(m_pRootNode, &CompareNatural, col, ascending, reinterpret_cast<quintptr>(userCompare), true);
}

// Lists the rows in tree order, each child followed by its own subtree. Heights were saved under
// the tree cell, which moves with its row, so every row finds its height again.
void CTreeGridCtrl::AppendSubtreeRows(CTreeNode* node, std::vector<GRID_ROW*>& rows, std::vector<int>& heights)
{
    for (CTreeNode* child : node->m_arChildren) {
        rows.push_back(child->m_pRow);
        const auto height = m_mapSortHeights.find(GetNodeCell(child));
        heights.push_back(height != m_mapSortHeights.end() ? height->second : kFallbackRowHeight);
        if (height != m_mapSortHeights.end())
            m_mapSortHeights.erase(height);
        AppendSubtreeRows(child, rows, heights);
    }
}

// Sorts the children of one node by lending the kit a small grid made of their rows. Only the
// order of the children and their links change here; SortTree puts the rows of the real grid in
// order afterwards.
void CTreeGridCtrl::SortChildren(CTreeNode* node, PFNLVCOMPARE compare, int col, bool ascending, quintptr data,
                                 bool recursive)
{
    auto& children = node->m_arChildren;
    if (children.size() > 1) {
        // The children's rows alone, behind the header, form the grid for the kit's sort.
        std::vector<GRID_ROW*> rows;
        std::vector<int> heights;
        const bool header = GetFixedRowCount() > 0 && !m_RowData.empty();
        if (header) {
            rows.push_back(m_RowData.front());
            heights.push_back(m_arRowHeights.front());
        }
        for (CTreeNode* child : children) {
            rows.push_back(child->m_pRow);
            heights.push_back(0);
        }
        // Both lists are exchanged so that they have the same length. The heights of 0 are
        // placeholders that are thrown away, as the real ones wait in m_mapSortHeights. Three
        // children behind a header form rows 0 to 3, and sorting starts at row 1.
        std::swap(m_RowData, rows);
        std::swap(m_arRowHeights, heights);
        const int first = header ? 1 : 0;
        CGridCtrl::SortItems(compare ? compare : GetCompareFunction(), col, ascending, data, first, GetRowCount() - 1);
        // The second exchange restores the real grid and leaves the sorted rows in the local list,
        // from which the new order of the children is read.
        std::swap(m_RowData, rows);
        std::swap(m_arRowHeights, heights);
        for (std::size_t i = 0; i < children.size(); ++i)
            children[i] = dynamic_cast<CTreeCell*>((*rows[first + i])[m_nTreeColumn])->m_pNode;
        // The sibling links must follow the new order, since LastRowOfSubtree goes by m_pNext.
        for (std::size_t i = 0; i < children.size(); ++i) {
            children[i]->m_pPrev = i ? children[i - 1] : nullptr;
            children[i]->m_pNext = i + 1 < children.size() ? children[i + 1] : nullptr;
        }
    }
    if (recursive)
        for (CTreeNode* child : children)
            SortChildren(child, compare, col, ascending, data, true);
}

// Sorts below the node, whose own row stays where it is. Fails on a column out of range and on a
// node, other than the root, without a tree cell.
bool CTreeGridCtrl::SortTree(CTreeNode* node, PFNLVCOMPARE compare, int col, bool ascending, quintptr data, bool recursive)
{
    if (node == TVI_ROOT)
        node = m_pRootNode;
    if (!node || col < 0 || col >= GetColumnCount() || m_nTreeColumn < 0 || m_nTreeColumn >= GetColumnCount())
        return false;
    if (node != m_pRootNode && !GetNodeCell(node))
        return false;
    ResetFocusAndSelection();
    const bool tracking = m_bTrackRowCoords;
    // The range is taken before anything moves. A node in row 4 with three descendants gives 5 to
    // 7; without children last is first - 1 and nothing is copied.
    const int first = GetNodeRow(node) + 1;
    const int last = node->m_arChildren.empty() ? first - 1 : LastRowOfSubtree(node);
    // The stored row numbers do not fit the small grids SortChildren builds, so lookups have to
    // search until the rows are back in place.
    m_bTrackRowCoords = false;
    // Every row of the subtree leaves the grid with its height and comes back in the new order.
    for (int row = first; row <= last; ++row)
        if (const auto* cell = dynamic_cast<const CTreeCell*>(GetCell(row, m_nTreeColumn)))
            m_mapSortHeights[cell] = m_arRowHeights[row];
    SortChildren(node, compare, col, ascending, data, recursive);
    std::vector<GRID_ROW*> rows;
    std::vector<int> heights;
    rows.reserve(std::size_t(std::max(0, last - first + 1)));
    heights.reserve(rows.capacity());
    // Rebuilds the run of rows from the sorted tree. Rows of height 0 take that height along, so
    // collapsed branches stay closed.
    AppendSubtreeRows(node, rows, heights);
    m_mapSortHeights.clear();
    // The same rows come back in another order, so they fill exactly the range they left.
    std::copy(rows.begin(), rows.end(), m_RowData.begin() + first);
    std::copy(heights.begin(), heights.end(), m_arRowHeights.begin() + first);
    // Restored before Renumber, which does nothing while tracking is off.
    m_bTrackRowCoords = tracking;
    Renumber(first);
    Invalidate();
    return true;
}

bool CTreeGridCtrl::SortItems(PFNLVCOMPARE compare, int col, bool ascending, quintptr data)
{
    return SortTree(m_pRootNode, compare, col, ascending, data, true);
}

bool CTreeGridCtrl::SortItems(int col, bool ascending, quintptr data)
{
    // The kit's current compare function is used, with painting held back until the rows are in
    // order.
    ResetFocusAndSelection();
    SetRedraw(false);
    const bool sorted = SortTree(m_pRootNode, GetCompareFunction(), col, ascending, data, true);
    SetRedraw(true);
    return sorted;
}

bool CTreeGridCtrl::SortTextItems(int col, bool ascending, quintptr data)
{
    return SortTree(m_pRootNode, &pfnCellTextCompare, col, ascending, data, true);
}

// ---- check marks ------------------------------------------------------------------------------------------

CTreeGridCellCheck* CTreeGridCtrl::CheckCellOf(const CTreeNode* node) const
{
    return dynamic_cast<CTreeGridCellCheck*>(GetNodeCell(node));
}

// The node itself is not tested. A descendant without a check cell does not count against the
// result, but its own children are still looked at; a leaf gives true.
bool CTreeGridCtrl::AllDescendantsChecked(const CTreeNode* node, bool checked) const
{
    for (const CTreeNode* child : node->m_arChildren) {
        const CTreeGridCellCheck* cell = CheckCellOf(child);
        if ((cell && cell->GetCheck() != checked) || !AllDescendantsChecked(child, checked))
            return false;
    }
    return true;
}

// Expects the node's own cell to have the new state already, because the test of its ancestors
// includes it. Null and the root are ignored.
void CTreeGridCtrl::SpreadCheck(CTreeNode* node, bool checked)
{
    if (!node || !node->m_pParent)
        return;
    // A list of nodes still to visit replaces recursion; the order does not matter, as all of them
    // get the same state.
    std::vector<CTreeNode*> pending(node->m_arChildren.begin(), node->m_arChildren.end());
    while (!pending.empty()) {
        CTreeNode* child = pending.back();
        pending.pop_back();
        if (CTreeGridCellCheck* cell = CheckCellOf(child))
            cell->SetCheck(checked);
        pending.insert(pending.end(), child->m_arChildren.begin(), child->m_arChildren.end());
    }
    // Unchecking clears every ancestor, while checking sets one only when everything below it is
    // checked. With B and C under A, checking B leaves A clear, checking C then checks A, and
    // unchecking B clears A again. Going upwards matters, since each test includes the ancestor
    // set just before.
    for (CTreeNode* ancestor = node->m_pParent; ancestor && ancestor != m_pRootNode; ancestor = ancestor->m_pParent) {
        CTreeGridCellCheck* cell = CheckCellOf(ancestor);
        if (!cell)
            break;
        if (!checked || AllDescendantsChecked(ancestor, checked))
            cell->SetCheck(checked);
    }
    Invalidate();
}

// ---- input ------------------------------------------------------------------------------------------------

bool CTreeGridCtrl::HitTreeButton(Qt::KeyboardModifiers modifiers, QPoint point)
{
    m_LeftClickDownPoint = point;
    m_bLMouseButtonDown = true;
    const CCellID id = GetCellFromPt(point);
    m_LeftClickDownCell = id;
    if (!id.IsValid() || id.col != m_nTreeColumn)
        return false;
    // Clicks with Shift or Ctrl are left to the kit, even on the button.
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    auto* cell = dynamic_cast<CTreeCell*>(GetCell(id.row, id.col));
    QRect rect;
    bool onButton = false;
    if (!cell || !GetCellRect(id.row, id.col, rect) || !cell->HitTest(point.x(), point.y(), rect, onButton))
        return false;
    if (onButton && cell->m_pNode) {
        bool cancel = false;
        if (cell->m_pOwnerCell->GetState() & GVIS_EXPANDED) {
            // The listener answers through the address of a local, so it has to be connected
            // directly and set the value before emit returns.
            emit itemCollapsing(id.row, id.col, &cancel);
            if (!cancel) {
                Collapse(cell->m_pNode);
                emit itemCollapsed(id.row, id.col);
            }
        } else {
            emit itemExpanding(id.row, id.col, &cancel);
            if (!cancel) {
                Expand(cell->m_pNode);
                emit itemExpanded(id.row, id.col);
            }
        }
    }
    // The click counts as used anywhere in the tree area, also when a listener cancelled or the
    // box was missed.
    return true;
}

void CTreeGridCtrl::ResetMouse()
{
    m_bLMouseButtonDown = false;
    m_LeftClickDownCell = {};
    m_LeftClickDownPoint = QPoint(-1, -1);
}

void CTreeGridCtrl::OnLButtonDown(Qt::KeyboardModifiers modifiers, QPoint point)
{
    // Remembered until the button is released, so the kit never gets a release for a press it has
    // not seen.
    m_bTreeClick = HitTreeButton(modifiers, point);
    if (m_bTreeClick)
        ResetMouse();
    else
        CGridCtrl::OnLButtonDown(modifiers, point);
}

// The second press of a double click is handled like the first, so two quick clicks on a button
// toggle it twice.
void CTreeGridCtrl::OnLButtonDblClk(Qt::KeyboardModifiers modifiers, QPoint point) { OnLButtonDown(modifiers, point); }

void CTreeGridCtrl::OnLButtonUp(Qt::KeyboardModifiers modifiers, QPoint point)
{
    if (m_bTreeClick)
        ResetMouse();
    else
        CGridCtrl::OnLButtonUp(modifiers, point);
    m_bTreeClick = false;
}

void CTreeGridCtrl::OnKeyDown(int key, Qt::KeyboardModifiers modifiers, int ch)
{
    const bool control = modifiers & Qt::ControlModifier;
    const bool checkAll = control && key == Qt::Key_A;
    for (int row = 0; row < GetRowCount(); ++row)
        if (auto* cell = dynamic_cast<CTreeGridCellCheck*>(GetCell(row, m_nTreeColumn)))
            cell->SetCheck(checkAll);
    Invalidate();
    const CCellID focus = GetFocusCell();
    // A key that yields a character opens the editor on the focus cell and passes the character
    // on; Ctrl combinations, Esc and Tab do not.
    if (!control && !IsMouseOperationActive() && key != Qt::Key_Escape && key != Qt::Key_Tab && ch > 0 && focus.IsValid())
        OnEditCell(focus.row, focus.col, QPoint(-1, -1), ch);
}

bool CTreeGridCtrl::OnDrop(QPoint point, const QString& text)
{
    ResetMouse();
    const CCellID cell = GetCellFromPt(point);
    const bool cellWritable =
        IsEditable() && cell.IsValid() && !(GetItemState(cell.row, cell.col) & GVIS_READONLY);
    // A writable target cell is needed only when text is dropped; in row mode the point is enough.
    if (!IsDragAndDropEnabled() || !(GetDragRowMode() || cellWritable))
        return false;
    if (!GetDragRowMode())
        return CGridCtrl::OnDrop(point, text);
    // The grid does not move any rows itself: it passes the point on, and returns true whatever
    // the answer is.
    SendGridRequest(WM_GRID_DROP_REQUEST, point.x(), point.y());
    Invalidate();
    return true;
}

void CTreeGridCtrl::OnFixedRowClick(CCellID cell)
{
    if (!GetHeaderSort()) {
        CGridCtrl::OnFixedRowClick(cell);
        return;
    }
    if (!IsValid(cell.row, cell.col) || cell.col == 0)
        return;
    // A new column starts ascending and a second click turns it round: when sorted ascending by
    // column 2, a click on 2 asks for descending and a click on 3 for ascending.
    const bool ascending = !(cell.col == GetSortColumn() && GetSortAscending());
    SendGridRequest(WM_GRID_SORT_REQUEST, cell.col, ascending ? 1 : 0);
    // The mark in the header needs at least two data rows below one header row. The old sort
    // column is read for its colour reset before SetSortColumn replaces it.
    if (GetColumnCount() > 1 && GetRowCount() > 2) {
        // Only the sort column's header stands out.
        if (GetSortColumn() != cell.col)
            SetItemBkColour(cell.row, GetSortColumn(), CLR_DEFAULT);
        SetItemBkColour(cell.row, cell.col, kHeaderSortBk);
        SetSortColumn(cell.col);
        SetSortAscending(ascending);
        Invalidate();
    }
}

// ---- painting and tips ------------------------------------------------------------------------------------

void CTreeGridCtrl::OnDraw(QPainter& painter)
{
    // Line positions hold for one painting pass only. Without this reset, a parent scrolled out of
    // view would give its children a line start from the previous pass.
    m_rememberedLine = QPoint(-1, -1);
    for (int row = 0; row < GetRowCount(); ++row)
        if (auto* cell = dynamic_cast<CTreeCell*>(GetCell(row, m_nTreeColumn)))
            cell->m_nLineEndY = -1;
    CGridCtrl::OnDraw(painter);
}

bool CTreeGridCtrl::GetTitleTipRect(int row, int col, QRect cellRect, QRect& tipRect) const
{
    if (!CGridCtrl::GetTitleTipRect(row, col, cellRect, tipRect))
        return false;
    const auto* cell = dynamic_cast<const CTreeCell*>(GetCell(row, col));
    QRect tree = cellRect;
    if (col != m_nTreeColumn || !cell || !cell->m_pNode || !cell->GetTreeRect(tree))
        return true;
    const int treeRight = tree.left() + tree.width();
    // The tip starts where the tree ends and keeps its width.
    tipRect.moveLeft(treeRight);
    // No tip when the tree leaves no room for text. In a cell 60 wide with a margin of 3 and a gap
    // of 2, a tree of 40 gives 47 < 60 and a tip, while a tree of 54 gives 61 and none.
    return treeRight + cell->m_pOwnerCell->GetMargin() + cell->GetTextGap() + 2 < cellRect.left() + cellRect.width();
}
