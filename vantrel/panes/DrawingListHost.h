#pragma once
// What the drawing list pane needs of the main window: its add command (1002) and the active task's
// layout view, which scrolls to a drawing.
#include <QPoint>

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
};
