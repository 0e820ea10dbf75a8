#pragma once
// What the product-structure view and the user BOM view share: a tree grid filling the view, its set-up for
// a fill, sorting by a flagged column with renumbering, check-all commands, the context menus and the grid's
// sort request.
#include "vantrel/bomviews/RowColours.h"
#include "vantrel/bomviews/SortKeys.h"
#include "vantrel/bomviews/TableViewHost.h"
#include "vantrel/bomviews/TreeGridWnd.h"
#include "vantrel/core/DocView.h"

#include <QWidget>
#include <functional>
#include <memory>

class CVantrelDoc;
class QMenu;

class CTableView : public QWidget, public CDocView {
public:
    // The ids of a view's own commands that both views handle alike.
    struct CommandIds {
        int grid;         // the grid window
        int sortFirst;    // the first dynamic sort command (sortFirst + column)
        int ascending;
        int descending;
        int selectAll;
        int clearAll;
    };
    // Both views' "修改项目配置(M)": the current-configuration dialog on the view's task.
    static constexpr int kModifyConfig = 368;

    CTableView(CVantrelDoc& document, CTableViewHost* host, const CommandIds& ids, QWidget* parent);
    ~CTableView() override;

    CVantrelDoc& Document() const { return m_document; }
    CTreeGridCtrl& Grid() const { return m_pGrid->Grid(); }
    CTreeGridWnd* GridWindow() const { return m_pGrid; }

    // The grid's requests (WM_GRID_SORT_REQUEST, WM_GRID_DROP_REQUEST) while this view is active.
    virtual long OnGridRequest(unsigned msg, qint64 wParam, qint64 lParam);
    // WM_GRID_SORT_REQUEST: sorts by the column in that direction; 1.
    long OnSortColumn(int column, bool ascending);
    // Activation by the task's tab view.
    virtual void OnActivateView(bool activate) = 0;
    // The context menu for a point of the grid window's viewport; null where nothing is shown.
    std::unique_ptr<QMenu> ContextMenuAt(QPoint point);
    // A command of the view's menus.
    void OnCommand(int id);

    int m_nSortColumn;
    bool m_bSortAscending;
    CSortKeys m_mapSortKeys;

protected:
    // The commands of each view besides the shared ones; false for a command it does not take.
    virtual bool HandleCommand(int id) = 0;
    // The fixed items of the data-cell menu, after the sort items.
    virtual void AddFixedItems(QMenu& menu) = 0;
    // The header menu's items.
    virtual void AddHeaderItems(QMenu& menu) = 0;
    // The keyword compare of a column, or null for the plain natural order.
    virtual const UserCompare* SortCompare(int column);
    virtual CRowToggle& Toggle() const = 0;
    virtual void OnSelectionChanged(int row) = 0;

    // A fill's set-up: empty grid, editable, drag and drop, default background, one fixed row and column,
    // check boxes in the tree column, the columns headed by titles, column 0 18 px wide.
    void PrepareGrid(const QStringList& titles);
    // A fill's end: sort keys, the sort when there are rows to sort, column widths.
    void FinishFill();
    void SortBy(bool ascending);
    // Column 0 numbers every row from 1 in display order; each row takes the next colour of the alternation.
    void Renumber();
    void CheckAll(bool checked);
    // Runs a handler; a stored object of the wrong class or another framework error goes to the output pane.
    void Guarded(const std::function<void()>& handler);
    QAction* AddItem(QMenu& menu, int id, const char* text, bool enabled = true);
    // The two direction items, the current one checked.
    void AddDirectionItems(QMenu& menu);
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The task's automation object, when it has one, is told that this view became active or inactive.
    void FireActivation(bool activate) const;

    CVantrelDoc& m_document;
    CTableViewHost& m_host;
    CTreeGridWnd* m_pGrid;
    int m_nMenuRow = 0;

private:
    CommandIds m_ids;
};

// The row pictures (index 0 .. 6).
const std::vector<QImage>& TableViewPictures();
