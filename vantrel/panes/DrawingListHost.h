#pragma once
// What the drawing list pane needs of the main window: its add command (1002), the active task's layout
// view, which scrolls to a drawing, the active browser view and the node property and information-table
// panes, which show the item picked in the list. Each pane call does nothing while that pane does not exist.
#include "platform/framework/InforTable.h"

#include <QPoint>
#include <QStringList>

class CDrawingWindow;
class CVantrelDoc;

class CDrawingListHost {
public:
    virtual ~CDrawingListHost() = default;
    // The main window's command 1002 (adding drawing files); false while it has none or it is disabled.
    virtual bool CanAddDrawing() const = 0;
    virtual void OnAddDrawing() = 0;
    // The active view of the active task is its layout view.
    virtual bool IsLayoutViewActive() const = 0;
    // The active task's layout view scrolls to the point (ZoomTo); nothing without one.
    virtual void ZoomTo(const QPoint& point, int redraw) = 0;
    // The active browser view shows the window (null: it becomes white); false without one.
    virtual bool PreviewDrawing(CDrawingWindow* window) = 0;

    // The node property pane: the task's scale options and title group, then the values.
    virtual void InitInforPropertiesBar(CVantrelDoc* task) = 0;
    virtual bool IsInforPropertiesBarEnable() const = 0;
    virtual void SetGeneralProperties(const QStringList* record) = 0;
    virtual void SetTitleProperties(const QStringList* record) = 0;
    // The information-table pane: the task's tables (mode 1 drawings, 2 product structure), then the
    // records of the picked item's tables.
    virtual void InitInforTableView(CVantrelDoc* task, int mode) = 0;
    virtual bool IsInforTableViewBarEnable() const = 0;
    virtual void UpdateInforTableView(const void* owner, const QList<const CInforTable*>& tables, int selection) = 0;
};
