#pragma once
// The drawing list's commands over its tree: the target drawings, adding to the layout, print states,
// removals and the BOM views. The questions go through `CRemovePrompts`, the layout view's scrolling
// through `ZoomTo`, so the widget and its tests supply their own.
#include "vantrel/panes/DrawingTree.h"

#include <QHash>
#include <QPoint>
#include <functional>
#include <optional>

class CDrawingWindow;
class CLayoutDrawings;

// The two remove confirmations; true when the user confirmed. Only asked while their "不再提示" flags
// (RemoveDrawingFlags) are clear.
class CRemovePrompts {
public:
    virtual ~CRemovePrompts() = default;
    virtual bool AskRemove() = 0;            // "是否移除图纸？" (1319)
    virtual bool AskRemoveNoPrinting() = 0;  // "是否真的移除所选择的图纸？" (391)
};

class CDrawingListCommands {
public:
    using ZoomTo = std::function<void(const QPoint& point, int redraw)>;

    CDrawingListCommands(CDrawingTree& tree, CRemovePrompts& prompts, ZoomTo zoom = {})
        : m_tree(tree), m_prompts(prompts), m_zoom(std::move(zoom)) {}
    void SetZoomTo(ZoomTo zoom) { m_zoom = std::move(zoom); }

    // Checked drawings passing the filter, else the selected item's drawings with descendants.
    QList<CInforDbObjectID> Targets(unsigned filter) const;
    int HasDrawingsOutsideLayout() const;

    void OnAddToLayout();              // 33111
    void OnFindDrawing();              // 32917
    bool CanFindDrawing() const;
    void OnBomOperation(int id);       // 29000-29100
    int EnableCheckedPrint(int enable);  // 1326, 1327 outside the page list
    void OnDisablePrint() { EnableCheckedPrint(0); }
    void OnEnablePrint();              // 1327
    void OnOnlyDisablePrint();         // 1328
    void OnOnlyEnablePrint();          // 1329
    void OnRemoveDrawing();            // 349
    void OnRemoveNodeDrawing();        // 33137
    void OnRemoveFromLayout();         // 33113
    void OnRemoveFromTask();           // 33114
    bool CanRemoveNodeDrawing() const;

    // Brings the first of the windows that is in the layout into view, else the first laid-out copy of one;
    // false when there is none.
    bool ZoomToFirstLaidOut(const QList<CInforDbObjectID>& windows) const;
    // Brings the item's drawing into view: the first of its drawings that is laid out, else the first
    // laid-out window of the same drawing.
    void ShowItemDrawing(const CDrawingTreeItem& item) const;

private:
    CLayoutDrawings* layout() const;
    // The layout may change: not during the task's export run (warning 39 then).
    CLayoutDrawings* changeableLayout() const;
    bool laidOut(const CInforDbObjectID& window) const;
    void zoomToWindow(const CInforDbObjectID& window) const;
    // The laid-out windows that show the window's view port.
    QList<CInforDbObjectID> laidOutCopies(const CInforDbObjectID& window) const;
    std::optional<CInforDbObjectID> firstLaidOut(const QList<CInforDbObjectID>& windows) const;
    // Sets the flag of every laid-out window that `pick` accepts; the number of writes.
    int setLayoutFlags(int enable, const std::function<bool(const CDrawingWindow&)>& pick) const;
    int setItemFlags(CDrawingTreeItem& item, int enable, bool onlyChanged) const;
    bool showsFileViewPort(const CDrawingWindow& window, const CInforDbObjectID& document) const;
    void setPrint(CDrawingWindow& window, int enable) const;
    void finishPrintChange(int writes);
    void removeSplit(QList<CInforDbObjectID> targets, int removeFromTask);
    void rebuild();

    CDrawingTree& m_tree;
    CRemovePrompts& m_prompts;
    ZoomTo m_zoom;
    mutable QHash<const CDrawingWindow*, int> m_printBefore;  // flags before the running command set them
};
