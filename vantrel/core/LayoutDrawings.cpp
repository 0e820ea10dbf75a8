/*
 * Keeps the layout list, the selection list and the project's stored windows in step as drawings
 * enter and leave the layout. Two windows count as the same drawing when they show the same view
 * port, and copy numbers, copy removal and the sweep all rest on that test. The user commands
 * first ask the export queue whether the layout may change. Those that remove the selection or set
 * a copy number finish through FinishRemoval, which sweeps, purges, rearranges and notifies the
 * observer. RemoveDrawing holds m_bUserAction while it works, which makes OnRemoveDrawing stand
 * back.
 */
#include "vantrel/core/LayoutDrawings.h"

#include "platform/framework/DrawingDoc.h"
#include "platform/framework/ProductStructure.h"
#include "platform/framework/Progress.h"
#include "platform/framework/SharedGlobals.h"
#include "vantrel/core/VantrelProject.h"
#include "vantrel/layout/SheetArrangement.h"

#include <QScopedValueRollback>

HlSmartPtr<CDrawingWindow> OpenWindow(const CInforDbObjectID& id, int mode)
{
    return HlSmartPtr<CDrawingWindow>(id.SafeOpenObject(mode));  // another class throws
}

namespace {

bool ShowsViewPort(const CInforDbObjectID& id, const CViewPort* viewPort)
{
    const HlSmartPtr<CDrawingWindow> window = OpenWindow(id);
    return window && window->IsReferenced(viewPort);
}

}  // namespace

int RemoveDrawingFlags::s_bNoAskRemoveFromLayout = 0;
// At 0 the remove command leaves the task's own windows in place and takes away just the laid-out
// ones.
int RemoveDrawingFlags::s_bRemoveFromTask = 0;
int RemoveDrawingFlags::s_bNoAskRemove = 0;

int CLayoutDrawings::ReArrange(CReport* report)
{
    // The 1 returned here means the arrangement is postponed, not that every window found a paper.
    if (m_export.IsRunActive()) {
        m_export.RequestReArrange();
        return 1;
    }
    return CSheetArrangement(m_layout).ReArrange(report);
}

bool CLayoutDrawings::IsReferenced(const CViewPort* viewPort) const
{
    if (!viewPort)
        return false;
    for (const CInforDbObjectID& id : m_layout.m_layoutList)
        if (ShowsViewPort(id, viewPort))
            return true;
    return false;
}

int CLayoutDrawings::GetSameDrawingNum(const CDrawingWindow& window) const
{
    const HlSmartPtr<CViewPort> viewPort = window.GetViewPort();
    if (!viewPort)  // a window whose view port was not read back is the same drawing as itself only
        return IsLaidOut(window.ObjectId()) ? 1 : 0;
    // The window itself counts if it is laid out: an original with two copies beside it gives 3.
    int count = 0;
    for (const CInforDbObjectID& id : m_layout.m_layoutList)
        count += ShowsViewPort(id, viewPort.get()) ? 1 : 0;
    return count;
}

bool CLayoutDrawings::AddCopy(const CDrawingWindow& window)
{
    auto* copy = new CDrawingWindow(window);  // content only: the copy gets its own store entry
    // Once a stub comes back the project's store holds the copy; without one the copy still
    // belongs to this method and is deleted here.
    CInforDbStub* stub = Project().AppendInforObject(copy);
    if (!stub) {
        delete copy;
        return false;
    }
    m_layout.m_layoutList.append(CInforDbObjectID(stub));
    return true;
}

int CLayoutDrawings::AddDrawingWindow(const CDrawingWindow& window, int reArrange, CDiggerContex* context)
{
    if (!AddCopy(window)) {
        // The error code is set even without a context, so a caller that passes null can still
        // learn the reason.
        CSharedGlobals::SetLastErrorCode(4);
        if (context && context->m_pReport) {
            context->m_pReport->addRecord(4, CSharedGlobals::ErrorWarningText(4, QStringLiteral("??")),
                                          QStringLiteral("CVantrelDoc::AddDrawingWindowFromDrawingDoc"));
            context->m_pReport->Flush();
        }
        return 0;
    }
    if (reArrange)
        ReArrange(nullptr);
    return 1;
}

// Callers walk lists of their own, because this shrinks both the layout list and the selection
// list. The ids leave those lists even when the object cannot be opened for writing.
void CLayoutDrawings::RemoveLaidOut(const CInforDbObjectID& id)
{
    m_layout.m_layoutList.removeAll(id);
    m_layout.m_selectionList.removeAll(id);
    if (HlSmartPtr<CInforObject> object = id.SafeOpenObject(1))
        Project().RemoveInforObject(object.get());
}

int CLayoutDrawings::RemoveDrawing(const QList<CInforDbObjectID>& ids, int removeFromTask, int reArrange,
                                   CDiggerContex* context)
{
    // The first test refuses a nested call, made while a removal is already under way.
    if (m_bUserAction || !m_export.TryChangeLayout())
        return 0;
    // The typed opens below throw on an id of another class: the flag must not outlive this call.
    const QScopedValueRollback<bool> busy(m_bUserAction, true);
    // The task's windows are matched before MoveAwayDrawing runs, since the match needs the view
    // ports of windows that it takes out of the store. Two given copies of one drawing put its
    // task window into this list twice.
    QList<CInforDbObjectID> taskWindows;
    for (const CInforDbObjectID& given : ids) {
        const HlSmartPtr<CDrawingWindow> window = OpenWindow(given);
        if (!window)
            continue;
        for (const CInforDbObjectID& id : Project().m_drawingWindows)
            if (const HlSmartPtr<CDrawingWindow> own = OpenWindow(id); own && window->IsReferenced(own->GetViewPort().get()))
                taskWindows.append(id);
    }
    const int removed = MoveAwayDrawing(ids, reArrange);
    // m_bUserAction is still set during this callback, so an OnRemoveDrawing call made from it
    // returns 0 and leaves the layout alone.
    if (removed > 0 && removeFromTask && m_taskRemoval)
        m_taskRemoval(taskWindows, context);
    return removed;
}

// The ids come by value, so the loop stays valid even if the caller handed in the selection list
// that it shrinks.
int CLayoutDrawings::MoveAwayDrawing(QList<CInforDbObjectID> ids, int reArrange)
{
    QList<CInforDbObjectID> removed;
    for (const CInforDbObjectID& given : ids) {
        // Opened for the class check alone: an id of another class throws before anything of it is
        // changed. The temporary is released at the end of this statement, ahead of the write open
        // below.
        OpenWindow(given, 1);  // each must be a drawing window
        if (!m_layout.m_layoutList.contains(given))
            continue;
        if (HlSmartPtr<CInforObject> object = given.SafeOpenObject(1))
            Project().RemoveInforObject(object.get());
        Project().m_drawingWindows.removeAll(given);
        m_layout.m_selectionList.removeAll(given);
        removed.append(given);
    }
    for (const CInforDbObjectID& id : removed)
        m_layout.m_layoutList.removeAll(id);
    if (!ids.isEmpty() && reArrange) {
        // The hover id may name a window that has just been removed.
        m_hover = {};
        ReArrange(nullptr);
    }
    // Counts the ids given, including those skipped because they were not laid out.
    return int(ids.size());
}

int CLayoutDrawings::OnRemoveDrawingDoc(const CDrawingDoc* document, int reArrange)
{
    if (!document)
        return 0;
    // Collected first, because RemoveLaidOut changes the layout list that this loop walks.
    QList<CInforDbObjectID> ofDocument;
    for (const CInforDbObjectID& id : m_layout.m_layoutList)
        if (const HlSmartPtr<CDrawingWindow> window = OpenWindow(id); window && window->IsReferenced(document))
            ofDocument.append(id);
    for (const CInforDbObjectID& id : ofDocument)
        RemoveLaidOut(id);
    if (reArrange && !ofDocument.isEmpty())
        ReArrange(nullptr);
    return int(ofDocument.size());
}

int CLayoutDrawings::OnRemoveDrawing(const CDrawingWindow* window, int reArrange)
{
    if (m_bUserAction || !window)
        return 0;
    const HlSmartPtr<CViewPort> viewPort = window->GetViewPort();
    // The window's own entry and its copies part ways here: own loses just its list entries, while
    // copies are the layout's objects and also leave the store.
    QList<CInforDbObjectID> own, copies;
    for (const CInforDbObjectID& id : m_layout.m_layoutList) {
        if (id == window->ObjectId())
            own.append(id);
        else if (ShowsViewPort(id, viewPort.get()))
            copies.append(id);
    }
    for (const CInforDbObjectID& id : own) {  // the task document removes that object itself
        m_layout.m_layoutList.removeAll(id);
        m_layout.m_selectionList.removeAll(id);
    }
    for (const CInforDbObjectID& id : copies)
        RemoveLaidOut(id);
    const int count = int(own.size() + copies.size());
    if (reArrange && count > 0)
        ReArrange(nullptr);
    return count;
}

// Without a dialog to show (no user interface) nothing is removed unless the user asked not to be asked.
bool CLayoutDrawings::Confirmed() const
{
    return RemoveDrawingFlags::s_bNoAskRemoveFromLayout || (m_confirm && m_confirm());
}

void CLayoutDrawings::SelectionChanged() const
{
    if (m_selectionChanged)
        m_selectionChanged();
}

// Call this after the windows have left the layout list: the sweep asks that list which view ports
// are still shown, and would keep the files of windows still in it.
void CLayoutDrawings::FinishRemoval()
{
    m_hover = {};
    SweepUnreferencedViewPorts(Project(), this);
    Project().Purge();
    ReArrange(nullptr);
    m_layout.Observer().DrawingListChanged();
}

void CLayoutDrawings::OnRemoveSelectedDrawing()
{
    // The export queue is asked first, so no dialog appears for a command that would be refused
    // anyway.
    if (!m_export.TryChangeLayout() || !Confirmed())
        return;
    CDiggerReport report;
    CDiggerContex context(&Project(), &report);
    // A copy, because RemoveDrawing takes ids out of the selection list while it works.
    const QList<CInforDbObjectID> selection = m_layout.m_selectionList;
    if (!selection.isEmpty()) {
        RemoveDrawing(selection, RemoveDrawingFlags::s_bRemoveFromTask, 1, &context);
        m_layout.m_selectionList.clear();
        SelectionChanged();
    } else if (!m_hover.IsNull()) {
        RemoveDrawing({m_hover}, RemoveDrawingFlags::s_bRemoveFromTask, 1, &context);
    }
    // Runs even when nothing was selected or hovered, so the command then still sweeps and
    // rearranges.
    FinishRemoval();
}

int CLayoutDrawings::MoveAwaySelectedDrawing(int)
{
    // The empty selection is answered before the export queue and the dialog, so -1 comes back
    // even during a run.
    if (m_layout.m_selectionList.isEmpty())
        return -1;
    if (!m_export.TryChangeLayout() || !Confirmed())
        return 0;
    for (const CInforDbObjectID& id : m_layout.m_selectionList) {
        OpenWindow(id, 1);  // each must be a drawing window
        if (HlSmartPtr<CInforObject> object = id.SafeOpenObject(1))
            Project().RemoveInforObject(object.get());
        m_layout.m_layoutList.removeAll(id);
    }
    m_layout.m_selectionList.clear();
    SelectionChanged();
    FinishRemoval();
    return 1;
}

void CLayoutDrawings::PrepareCopyNum(long& number, int& mixed) const
{
    // These values stand when nothing is selected; several selected windows set mixed and leave
    // number at 1.
    number = 1;
    mixed = 0;
    const QList<CInforDbObjectID>& selection = m_layout.m_selectionList;
    if (selection.size() == 1) {
        if (const HlSmartPtr<CDrawingWindow> window = OpenWindow(selection.first()))
            number = GetSameDrawingNum(*window);
    } else if (selection.size() > 1) {
        mixed = 1;
    }
}

int CLayoutDrawings::SetCopyNum(long number)
{
    if (number < 1)
        return -1;
    if (!m_export.TryChangeLayout())
        return 0;
    bool changed = false;
    // Works on a snapshot of the selection, while the layout list changes with every copy added or
    // removed.
    const QList<CInforDbObjectID> selection = m_layout.m_selectionList;
    for (const CInforDbObjectID& id : selection) {
        if (!m_layout.m_layoutList.contains(id))
            continue;  // removed by an earlier step of this loop
        const HlSmartPtr<CDrawingWindow> window = OpenWindow(id);
        if (!window)
            continue;
        // Counted afresh for each selected window. With number 5 and two selected copies of one
        // drawing, the first pass adds three and the second finds 5 and does nothing.
        const long have = GetSameDrawingNum(*window);
        changed = changed || have != number;
        for (long k = have; k < number; ++k)
            if (!AddCopy(*window))
                break;  // a copy that cannot be made ends the adding for this drawing
        // Fetched before the removals, because the selected window can itself be among those
        // removed.
        const HlSmartPtr<CViewPort> viewPort = window->GetViewPort();
        // Each pass removes the first laid-out window of the drawing: from 5 to 2 takes three
        // passes and leaves the two latest in layout order.
        for (long k = have; k > number; --k) {
            for (const CInforDbObjectID& laidOut : m_layout.m_layoutList) {
                if (ShowsViewPort(laidOut, viewPort.get())) {
                    if (HlSmartPtr<CInforObject> object = laidOut.SafeOpenObject(1))
                        Project().RemoveInforObject(object.get());
                    m_layout.m_layoutList.removeOne(laidOut);
                    // The list has just changed under the range loop, so the search must stop here
                    // and start again in the next pass.
                    break;
                }
            }
        }
    }
    if (!changed)
        return 0;
    // The selection goes first, told to the drawing list, whose rebuild then ticks nothing.
    m_bUserAction = true;
    UnselectAll(1);
    FinishRemoval();
    RepaintSelection();
    return 1;
}

bool CLayoutDrawings::SweepUnreferencedViewPorts(CVantrelProject& project, const CLayoutDrawings* layout)
{
    const HlSmartPtr<CProductStructure> structure(project.m_idProductStructure.SafeOpenObject(0));
    bool anyUnreferenced = false;
    // A copy, because files are removed from the project's list inside the loop.
    const QList<CInforDbObjectID> documents = project.m_drawingDocs;
    for (const CInforDbObjectID& id : documents) {
        const HlSmartPtr<CDrawingDoc> document(id.SafeOpenObject(0));
        if (!document)
            continue;  // not read from the task file: nothing is known of it, so it stays
        bool anyShown = false;
        for (const HlSmartPtr<CViewPort>& viewPort : document->GetViewPorts()) {
            // Either the layout or the product structure is enough to keep a view port; a null
            // layout or an absent structure counts as showing nothing.
            const bool shown = (layout && layout->IsReferenced(viewPort.get()))
                               || (structure && structure->IsReferenced(viewPort.get()));
            anyShown = anyShown || shown;
            anyUnreferenced = anyUnreferenced || !shown;
        }
        // One shown view port keeps the whole file: with three view ports and one shown, the file
        // stays and the result is still true. A file without view ports is removed and does not
        // affect the result.
        if (!anyShown) {
            project.RemoveInforObject(document.get());
            project.m_drawingDocs.removeAll(id);
            project.m_selectedDrawingDocs.removeAll(id);
        }
    }
    return anyUnreferenced;
}
