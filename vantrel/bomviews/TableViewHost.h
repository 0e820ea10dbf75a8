#pragma once
// What the table views need of the main frame: the output pane, the exclusive-command gate, the panes that
// follow their selection and the tab view of the active task. The main frame implements it; a view without
// host uses CNoTableViewHost, which does nothing.
#include "platform/framework/InforTable.h"

#include <QList>
#include <optional>

class CDrawingWindow;
class CProductStructureNode;
class CReport;
class QWidget;

class CTableViewHost {
public:
    virtual ~CTableViewHost() = default;
    virtual void OutPutMsg(const CReport* report) = 0;
    // The exclusive-command gate (500 ms, no message box); false: the command is dropped.
    virtual bool TryToDoCommandQuietly() = 0;
    virtual bool IsInforTableViewBarVisible() const = 0;
    // The information-table pane shows the tables (mode 0: one view's table, 2: the task's tables); an empty
    // list empties it.
    virtual void ShowInforTables(int mode, const QList<CInforTable>& tables) = 0;
    // The drawing properties pane is blanked.
    virtual void ClearDrawingProperties() = 0;
    // The node property pane shows the node's general and title properties (the task extracts information).
    virtual void ShowNodeProperties(const CProductStructureNode& node) = 0;
    // The browser view, when it is the active view, shows the drawing (null clears its preview); false
    // without one.
    virtual bool PreviewDrawing(CDrawingWindow* window) = 0;
    // A view became active or inactive.
    virtual void OnViewActivate(bool activate, QWidget* view) = 0;
    // The label of the active task's active tab when that tab is a BOM view.
    virtual std::optional<QString> ActiveBomTabLabel() const = 0;
    // The report output dialog of the active task, opened from a table view (431, 1474).
    virtual void OnTableOutput(QWidget* view) = 0;
};

class CNoTableViewHost : public CTableViewHost {
public:
    void OutPutMsg(const CReport*) override {}
    bool TryToDoCommandQuietly() override { return true; }
    bool IsInforTableViewBarVisible() const override { return false; }
    void ShowInforTables(int, const QList<CInforTable>&) override {}
    void ClearDrawingProperties() override {}
    void ShowNodeProperties(const CProductStructureNode&) override {}
    bool PreviewDrawing(CDrawingWindow*) override { return false; }
    void OnViewActivate(bool, QWidget*) override {}
    std::optional<QString> ActiveBomTabLabel() const override { return std::nullopt; }
    void OnTableOutput(QWidget*) override {}
};
