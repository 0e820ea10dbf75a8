/*
 * Drives a tree grid through filling, sorting, checking and its menus, and leaves the data itself
 * to the derived views. A fill calls PrepareGrid, inserts its rows and ends with FinishFill, which
 * sorts when a sort column is set. Header clicks arrive as grid requests and menu choices as
 * command ids. Both sorts end in Renumber, because a tree sort moves whole rows together with
 * their old numbers and colours. The flag in m_mapSortKeys and m_bSortAscending carry the sort
 * state from one action to the next, and framework errors raised in a guarded handler become
 * report records for the host.
 */
#include "vantrel/bomviews/TableView.h"

#include "platform/framework/HlError.h"
#include "platform/framework/Report.h"
#include "platform/framework/SharedGlobals.h"
#include "vantrel/core/TaskEvents.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/settings/ModifyCurConfig.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kRowNumberWidth = 18;
enum : int { kHeaderSelectAll = 33024, kHeaderClearAll = 424 };

// An unfilled picture is painted white inside its outline; only the pixels around the shape stay
// transparent.
QImage Picture(QColor fill, bool document, bool filled)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QColor(60, 60, 60));
    painter.setBrush(filled ? fill : QColor(Qt::white));
    if (document)
        painter.drawPolygon(QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)}));
    else
        painter.drawEllipse(QRect(2, 2, 11, 11));
    return image;
}

// A view without host: nothing is shown or asked (it keeps no state, so one serves every such view).
CTableViewHost& NoHost()
{
    static CNoTableViewHost host;
    return host;
}

}  // namespace

// The constructor hands the grid this vector's address, so it is a static, built on the first call
// and kept until the program ends.
const std::vector<QImage>& TableViewPictures()
{
    // 0 a part known from a parts list, 2/3 a top-level one with/without drawing, 5/6 a unit with/without drawing.
    static const std::vector<QImage> pictures = {
        Picture(QColor(128, 128, 255), false, true), Picture(QColor(128, 128, 255), false, false),
        Picture(QColor(128, 128, 255), true, true),  Picture(QColor(128, 128, 255), true, false),
        Picture(QColor(238, 130, 238), true, true),  Picture(QColor(255, 214, 90), true, true),
        Picture(QColor(255, 214, 90), true, false),
    };
    return pictures;
}

// m_host is a reference, so a host passed in must outlive the view; null selects the shared host
// that does nothing.
CTableView::CTableView(CVantrelDoc& document, CTableViewHost* host, const CommandIds& ids, QWidget* parent)
    : QWidget(parent), m_nSortColumn(0), m_bSortAscending(true), m_document(document),
      m_host(host ? *host : NoHost()), m_pGrid(new CTreeGridWnd(this)), m_ids(ids)
{
    m_pGrid->setObjectName(QString::number(ids.grid));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pGrid);
    Grid().SetImageList(&TableViewPictures());
    Grid().SetHeaderSort(true);
    connect(&Grid(), &CGridCtrl::focusCellChanged, this, [this](int row, int) { Guarded([&] { OnSelectionChanged(row); }); });
}

// The grid window goes after this view's members: its grid must no longer reach the view.
CTableView::~CTableView() { disconnect(&Grid(), nullptr, this, nullptr); }

// The wrong-class error has its own handler because it is reported under the fixed code 6, while
// other framework errors bring their own code and text. Exceptions of other types pass through.
// The report is a local, so its address is good only during OutPutMsg.
void CTableView::Guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const HlErrorNotThatKindOfClass&) {
        CReport report;
        report.addRecord(6, CSharedGlobals::ErrorWarningText(6, QStringLiteral("Not that kind of class")));
        m_host.OutPutMsg(&report);
    } catch (const HlError& error) {
        CReport report;
        report.addRecord(error.Code(), error.Text());
        m_host.OutPutMsg(&report);
    }
}

void CTableView::PrepareGrid(const QStringList& titles)
{
    CTreeGridCtrl& grid = Grid();
    grid.DeleteAllNodes();
    grid.SetEditable(true);
    grid.EnableDragAndDrop(true);
    grid.SetDefaultBkColour(kRowYellow);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    grid.SetRedraw(false);
    // Must be set before rows are inserted: CreateCell reads it when it makes a cell, and without
    // it the tree column would get cells without check boxes.
    grid.m_pRtcTreeCell = &CreateCellOf<CTreeGridCellCheck>;
    for (const QString& title : titles)
        grid.InsertColumn(title);
    grid.SetColumnWidth(0, kRowNumberWidth);
    grid.SetRedraw(true, true);
}

void CTableView::FinishFill()
{
    CTreeGridCtrl& grid = Grid();
    // Filled only when empty, so a refill keeps the column flagged earlier.
    if (m_mapSortKeys.IsEmpty())
        m_mapSortKeys.Fill(grid.GetColumnCount(), m_nSortColumn);
    // More than two rows means the header and at least two data rows. Column 0 holds the row
    // numbers, so a sort column of 0 means no sort.
    if (grid.GetRowCount() > 2 && m_nSortColumn > 0)
        SortBy(m_bSortAscending);
    m_pGrid->AutoSizeColumns();
    grid.Invalidate();
}

const UserCompare* CTableView::SortCompare(int) { return nullptr; }

// Sorts by the flagged column and not by m_nSortColumn, so a caller has to move the flag first.
void CTableView::SortBy(bool ascending)
{
    CTreeGridCtrl& grid = Grid();
    const int column = m_mapSortKeys.FlaggedColumn();
    grid.SetRedraw(false);
    grid.SortTreeNatural(column, ascending, SortCompare(column));
    grid.SetRedraw(true);
    Renumber();
    grid.SetSortColumn(column);
    grid.SetSortAscending(ascending);
    grid.Invalidate();
}

// The grid's own sort column is left alone here: after this request OnFixedRowClick still needs
// the old one to reset that header's colour, and then stores the new one itself.
long CTableView::OnSortColumn(int column, bool ascending)
{
    m_bSortAscending = ascending;
    m_mapSortKeys.MoveFlag(column);
    m_nSortColumn = column;
    Grid().ResetFocusAndSelection();
    Grid().SortTreeNatural(column, ascending, SortCompare(column));
    Renumber();
    return 1;
}

long CTableView::OnGridRequest(unsigned msg, qint64 wParam, qint64 lParam)
{
    if (msg != WM_GRID_SORT_REQUEST)
        return 0;
    // Stays 0 when the sort throws a framework error, because Guarded reports it and returns
    // normally.
    long answer = 0;
    Guarded([&] { answer = OnSortColumn(int(wParam), lParam != 0); });
    return answer;
}

void CTableView::Renumber()
{
    CTreeGridCtrl& grid = Grid();
    int number = 0;
    // Rows of collapsed branches are still in the grid with height 0, so they take numbers and
    // colours too; a row without a node uses up neither.
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) {
        if (!grid.GetNodeAtRow(row))
            continue;
        grid.SetItemText(row, 0, QString::number(++number));
        const COLORREF colour = NextRenumberColour(Toggle());
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            grid.SetItemBkColour(row, col, colour);
    }
    grid.Invalidate();
}

// Sets the cells directly, without SpreadCheck: parents and children agree anyway, as every data
// row gets the same state.
void CTableView::CheckAll(bool checked)
{
    CTreeGridCtrl& grid = Grid();
    for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
        if (auto* cell = dynamic_cast<CTreeGridCellCheck*>(grid.GetCell(row, 1)))
            cell->SetCheck(checked);
    grid.Invalidate();
}

QAction* CTableView::AddItem(QMenu& menu, int id, const char* text, bool enabled)
{
    QAction* action = menu.addAction(QString::fromUtf8(text));
    // The id doubles as the object name, by which AddDirectionItems finds the item to check.
    action->setObjectName(QString::number(id));
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    return action;
}

void CTableView::AddDirectionItems(QMenu& menu)
{
    AddItem(menu, m_ids.ascending, "递增(&A)")->setCheckable(true);
    AddItem(menu, m_ids.descending, "递减(&D)")->setCheckable(true);
    menu.findChild<QAction*>(QString::number(m_bSortAscending ? m_ids.ascending : m_ids.descending))->setChecked(true);
}

void CTableView::OnCommand(int id)
{
    Guarded([&] {
        // Sort commands are a range starting at sortFirst and are tested first; a negative column
        // means some other command. When MoveFlag returns false the rows are not sorted again.
        if (const int column = CSortKeys::ColumnOfCommand(id, m_ids.sortFirst); column >= 0) {
            if (m_mapSortKeys.MoveFlag(column))
                SortBy(m_bSortAscending);
        } else if (id == m_ids.ascending || id == m_ids.descending) {
            m_bSortAscending = id == m_ids.ascending;
            SortBy(m_bSortAscending);
        } else if (id == m_ids.selectAll || id == m_ids.clearAll) {
            CheckAll(id == m_ids.selectAll);
        } else if (id == kModifyConfig) {
            CModifyCurConfig(m_document, this).exec();
        } else {
            HandleCommand(id);
        }
    });
}

std::unique_ptr<QMenu> CTableView::ContextMenuAt(QPoint point)
{
    CTreeGridCtrl& grid = Grid();
    const CCellID cell = grid.GetCellFromPt(point);
    if (!cell.IsValid())
        return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    if (cell.row == 0) {
        AddHeaderItems(*menu);
        return menu;
    }
    // The row-number column has no menu below the header.
    if (cell.col < 1)
        return nullptr;
    // The clicked cell becomes the focus cell before the menu is built, and its row is kept in
    // m_nMenuRow because a menu command brings nothing but its id.
    m_pGrid->setFocus();
    grid.ResetFocusAndSelection();
    grid.SetFocusCell(std::max(cell.row, grid.GetFixedRowCount()), std::max(cell.col, grid.GetFixedColumnCount()));
    m_nMenuRow = cell.row;
    if (m_mapSortKeys.IsEmpty())
        m_mapSortKeys.Fill(grid.GetColumnCount(), m_nSortColumn);
    // The item for column 3 gets the id sortFirst + 3, which OnCommand turns back into the column;
    // column 0 gets no item.
    for (int column = 1; column < grid.GetColumnCount(); ++column) {
        QAction* item = AddItem(*menu, m_ids.sortFirst + column, grid.GetItemText(0, column).toUtf8().constData());
        item->setCheckable(true);
        item->setChecked(m_mapSortKeys.IsFlagged(column));
    }
    menu->addSeparator();
    AddFixedItems(*menu);
    return menu;
}

void CTableView::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint point = m_pGrid->viewport()->mapFrom(this, event->pos());
    // exec returns only after the menu has closed, so the menu is still alive while the chosen
    // command runs.
    if (std::unique_ptr<QMenu> menu = ContextMenuAt(point))
        menu->exec(event->globalPos());
}

void CTableView::FireActivation(bool activate) const
{
    if (CTaskEvents* events = m_document.AutoTask())
        activate ? events->Activate() : events->Deactivate();
}
