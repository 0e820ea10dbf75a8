/*
 * Carries out the drawing list's commands on the tree's task: adding to the layout, finding a
 * drawing, switching print flags and removing. Adding, printing and removing ask the export queue
 * whether the layout may change before they touch it, and refill the tree once they have done
 * their work. Print commands write flags through setPrint, which remembers each window's first
 * value, and must end in finishPrintChange, which compares, marks the task and rearranges.
 * Removals by window are split into laid-out drawings and others, which go to the layout and to
 * the task.
 */
#include "DrawingListCommands.h"

#include "platform/framework/DrawingDoc.h"
#include "platform/framework/Progress.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/panes/RemoveFileDlgs.h"

#include <utility>

namespace {

// A removal call of more than this many drawings shows a progress meter.
constexpr int kQuietRemovalCount = 20;

bool IsRoot(const CDrawingTreeItem& item) { return item.parent == nullptr; }

bool AtOrBelow(const CDrawingTreeItem& item, const CDrawingTreeItem* ancestor)
{
    for (const CDrawingTreeItem* up = &item; up; up = up->parent)
        if (up == ancestor)
            return true;
    return false;
}

bool HasDrawingItem(const CDrawingTreeItem& root)
{
    bool found = false;
    root.Walk([&](const CDrawingTreeItem& each) { found = found || each.IsDrawing(); });
    return found;
}

// The context of one removal command; a meter joins once a call gets more than 20 drawings.
class RemovalContext {
public:
    // m_context takes the address of m_report, so the report has to stay declared before it:
    // members are built in declaration order and destroyed in reverse.
    explicit RemovalContext(CVantrelDoc& task) : m_context(&task.Project(), &m_report) {}
    CDiggerContex* For(int count)
    {
        // 20 drawings stay quiet, 21 get the meter. Once joined it stays for later calls: after 30
        // laid-out drawings, a second call with 2 still has it.
        if (count > kQuietRemovalCount)
            m_context.m_pMeter = &m_meter;
        return &m_context;
    }

private:
    CDiggerReport m_report;
    CDiggerProgressMeter m_meter;
    CDiggerContex m_context;
};

}  // namespace

CLayoutDrawings* CDrawingListCommands::layout() const
{
    return m_tree.Task() ? m_tree.Task()->GetQuenmarView() : nullptr;
}

CLayoutDrawings* CDrawingListCommands::changeableLayout() const
{
    CLayoutDrawings* drawings = layout();
    // Null stands for both no layout and a refusing export queue; a caller that must tell them
    // apart asks layout() first, as EnableCheckedPrint does.
    return drawings && drawings->ExportQueue().TryChangeLayout() ? drawings : nullptr;
}

// An id whose window does not open counts as not laid out. The task is used untested, so callers
// make sure of layout() first.
bool CDrawingListCommands::laidOut(const CInforDbObjectID& id) const
{
    const HlSmartPtr<CDrawingWindow> window = OpenWindow(id);
    return window && m_tree.Task()->IsDrawingPrinting(window.get()) != 0;
}

void CDrawingListCommands::rebuild() { m_tree.Fill(m_tree.Task()); }

QList<CInforDbObjectID> CDrawingListCommands::Targets(unsigned filter) const
{
    QList<CInforDbObjectID> targets;
    m_tree.CollectDrawings(targets, filter);
    // The filter goes only to the collecting call, not to this fallback, so a caller asking for
    // kFilterPrinting must still sort out drawings that are not in the layout.
    if (targets.isEmpty() && m_tree.Selected())
        targets = m_tree.ItemDrawings(*m_tree.Selected(), true);
    return targets;
}

int CDrawingListCommands::HasDrawingsOutsideLayout() const
{
    if (!layout())
        return 0;
    const QList<CInforDbObjectID> targets = Targets(kFilterAll);
    return std::any_of(targets.begin(), targets.end(), [this](const auto& id) { return !laidOut(id); }) ? 1 : 0;
}

void CDrawingListCommands::OnAddToLayout()
{
    CLayoutDrawings* drawings = layout();
    if (!drawings)
        return;
    QList<CInforDbObjectID> targets = Targets(kFilterAll);
    if (targets.isEmpty())
        return;
    if (!drawings->ExportQueue().TryChangeLayout())
        return;
    DropAdjacentDuplicates(targets);
    // The windows are gathered before the first is added, so each test sees the layout as it was
    // when the command began.
    QList<HlSmartPtr<CDrawingWindow>> outside;
    for (const CInforDbObjectID& id : targets)
        if (!laidOut(id))
            if (HlSmartPtr<CDrawingWindow> window = OpenWindow(id))
                outside.append(window);
    for (const HlSmartPtr<CDrawingWindow>& window : outside)
        drawings->AddDrawingWindow(*window, 1, nullptr);
    rebuild();
}

void CDrawingListCommands::zoomToWindow(const CInforDbObjectID& id) const
{
    const HlSmartPtr<CDrawingWindow> window = OpenWindow(id);
    if (!window || !m_zoom)
        return;
    // Integer arithmetic as the layout view's scrolling takes it (truncating toward zero).
    const QRect r = window->GetLogRectOnScreen();
    // The result is the left or top edge itself, except that an odd negative sum comes out one
    // higher: left -3 and right 0 give -1 - 1 = -2.
    const int left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    m_zoom(QPoint((left + right) / 2 - (right - left) / 2, (top + bottom) / 2 - (bottom - top) / 2), 1);
}

// As a double-click does: a file's or a frame's item goes to its laid-out copy.
void CDrawingListCommands::OnFindDrawing()
{
    if (m_tree.Selected())
        ShowItemDrawing(*m_tree.Selected());
}

bool CDrawingListCommands::CanFindDrawing() const
{
    if (!layout() || !m_tree.Selected())
        return false;
    const QList<CInforDbObjectID> drawings = m_tree.ItemDrawings(*m_tree.Selected(), false);
    return std::any_of(drawings.begin(), drawings.end(), [this](const auto& id) { return laidOut(id); });
}

bool CDrawingListCommands::ZoomToFirstLaidOut(const QList<CInforDbObjectID>& windows) const
{
    const std::optional<CInforDbObjectID> target = firstLaidOut(windows);
    if (target)
        zoomToWindow(*target);
    return target.has_value();
}

void CDrawingListCommands::ShowItemDrawing(const CDrawingTreeItem& item) const
{
    ZoomToFirstLaidOut(m_tree.ItemDrawings(item, false));
}

// The first window in the layout, else the first laid-out copy of one: a file's own windows are not shown.
std::optional<CInforDbObjectID> CDrawingListCommands::firstLaidOut(const QList<CInforDbObjectID>& windows) const
{
    CLayoutDrawings* drawings = layout();
    if (!drawings)
        return std::nullopt;
    // Two passes, so a window that is itself in the layout wins over the copy of an earlier one:
    // with A only copied and B laid out, the list A, B gives B.
    for (const CInforDbObjectID& id : windows)
        if (drawings->IsLaidOut(id))
            return id;
    for (const CInforDbObjectID& id : windows)
        if (const QList<CInforDbObjectID> copies = laidOutCopies(id); !copies.isEmpty())
            return copies.first();
    return std::nullopt;
}

QList<CInforDbObjectID> CDrawingListCommands::laidOutCopies(const CInforDbObjectID& id) const
{
    // A copy is a laid-out window that references the target's view port. layout() is used
    // untested, so the caller must have one; a target that does not open gives an empty list.
    QList<CInforDbObjectID> copies;
    const HlSmartPtr<CDrawingWindow> target = OpenWindow(id);
    for (const CInforDbObjectID& laidOutId : layout()->LayoutList())
        if (const HlSmartPtr<CDrawingWindow> w = OpenWindow(laidOutId); target && w && w->IsReferenced(target->GetViewPort().get()))
            copies.append(laidOutId);
    return copies;
}

void CDrawingListCommands::OnBomOperation(int id)
{
    if (m_tree.Task())
        m_tree.Task()->OnBomOperation(id);
}

// ---- print states ---------------------------------------------------------------------------------------

int CDrawingListCommands::setLayoutFlags(int enable, const std::function<bool(const CDrawingWindow&)>& pick) const
{
    // Counts writes, not changes: a window that already has the flag still adds one, and a count
    // above 0 makes finishPrintChange rearrange.
    int writes = 0;
    for (const CInforDbObjectID& id : layout()->LayoutList())
        if (const HlSmartPtr<CDrawingWindow> window = OpenWindow(id); window && pick(*window)) {
            setPrint(*window, enable);
            ++writes;
        }
    return writes;
}

int CDrawingListCommands::setItemFlags(CDrawingTreeItem& item, int enable, bool onlyChanged) const
{
    int writes = 0;
    item.Walk([&](CDrawingTreeItem& each) {
        const HlSmartPtr<CDrawingWindow> window = each.IsDrawing() ? OpenWindow(each.object) : nullptr;
        if (window && (!onlyChanged || window->EnablePrint() != enable)) {
            setPrint(*window, enable);
            ++writes;
        }
    });
    return writes;
}

bool CDrawingListCommands::showsFileViewPort(const CDrawingWindow& window, const CInforDbObjectID& document) const
{
    const HlSmartPtr<CDrawingDoc> file = document.SafeOpenObject(0);
    return file && window.IsReferenced(file.get());
}

// Each window's flag before the command first set it: a command that ends with a flag changed changed what
// the task saves, so the task is marked (保存 writes it, closing asks).
void CDrawingListCommands::setPrint(CDrawingWindow& window, int enable) const
{
    // Only the first value is kept, as a command can write a window twice: a flag going 0, 1, 0 is
    // compared with 0 and is no change. The keys are plain pointers, so the windows must live
    // until finishPrintChange.
    if (!m_printBefore.contains(&window))
        m_printBefore.insert(&window, window.EnablePrint());
    window.SetEnablePrint(enable);
}

void CDrawingListCommands::finishPrintChange(int writes)
{
    // Taking the map out leaves it empty, so the next command starts with no values of this one.
    const auto before = std::exchange(m_printBefore, {});
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (it.key()->EnablePrint() != it.value()) {
            layout()->Model().Project().MarkModified();
            break;
        }
    if (writes <= 0)
        return;
    layout()->ReArrange(nullptr);
    rebuild();
}

int CDrawingListCommands::EnableCheckedPrint(int enable)
{
    // -1 means no layout; 0 means that the layout may not change now, that this is the product
    // tree or that nothing was written; otherwise the result is the number of writes.
    if (!layout())
        return -1;
    if (!changeableLayout())
        return 0;
    const int kind = m_tree.GetKind();
    if (kind == CDrawingTree::kProductTree)
        return 0;
    auto all = [](const CDrawingWindow&) { return true; };
    int writes = 0;
    m_tree.Root().Walk([&](CDrawingTreeItem& each) {
        if (!each.checked)
            return;
        // In the page list a checked drawing that already has the flag adds nothing; if that holds
        // for all of them, writes stays 0 and the selected item is handled below.
        if (each.IsDrawing())
            writes += setItemFlags(each, enable, kind == CDrawingTree::kPageList);
        else if (each.kind == NodeKind::File)
            writes += setLayoutFlags(enable, [&](const CDrawingWindow& w) { return showsFileViewPort(w, each.object); });
    });
    if (writes == 0 && m_tree.Selected()) {
        CDrawingTreeItem& item = *m_tree.Selected();
        // The root stands for the whole layout, but only when the list shows something: a child in
        // the file list, a drawing item in the page list.
        if (IsRoot(item)) {
            const bool shows = kind == CDrawingTree::kFileList ? !item.children.empty() : HasDrawingItem(item);
            writes = shows ? setLayoutFlags(enable, all) : 0;
        } else if (kind == CDrawingTree::kFileList) {
            writes = setLayoutFlags(enable, [&](const CDrawingWindow& w) { return showsFileViewPort(w, item.object); });
        } else {
            writes = setItemFlags(item, enable, false);
        }
    }
    finishPrintChange(writes);
    return writes;
}

void CDrawingListCommands::OnEnablePrint()
{
    if (m_tree.GetKind() != CDrawingTree::kPageList) {
        EnableCheckedPrint(1);
        return;
    }
    // The page list acts only with its root selected. changeableLayout() stands last so that the
    // export queue is asked only when there is something to do.
    if (!layout() || !m_tree.Selected() || !IsRoot(*m_tree.Selected()) || !changeableLayout())
        return;
    finishPrintChange(setLayoutFlags(1, [](const CDrawingWindow&) { return true; }));
}

void CDrawingListCommands::OnOnlyEnablePrint()
{
    if (!changeableLayout() || m_tree.GetKind() == CDrawingTree::kProductTree)
        return;
    auto all = [](const CDrawingWindow&) { return true; };
    const int kind = m_tree.GetKind();
    CDrawingTreeItem* selected = m_tree.Selected();
    // In the file list all flags go on first, then those of windows not showing the selected file
    // go off. With 5 laid-out windows, 2 of them showing it, that is 5 + 3 = 8 writes, ending with
    // 2 flags on.
    int writes = kind == CDrawingTree::kPageList ? 0 : setLayoutFlags(1, all);
    if (selected && IsRoot(*selected)) {
        writes += setLayoutFlags(1, all);
    } else if (kind != CDrawingTree::kFileList) {
        m_tree.Root().Walk([&](CDrawingTreeItem& each) {
            if (each.IsDrawing() && !(selected && AtOrBelow(each, selected)))
                writes += setItemFlags(each, 0, false);
        });
    } else if (selected) {
        writes += setLayoutFlags(0, [&](const CDrawingWindow& w) { return !showsFileViewPort(w, selected->object); });
    }
    finishPrintChange(writes);
}

void CDrawingListCommands::OnOnlyDisablePrint()
{
    if (!changeableLayout())
        return;
    auto all = [](const CDrawingWindow&) { return true; };
    const int kind = m_tree.GetKind();
    CDrawingTreeItem* selected = m_tree.Selected();
    // All on must come before the selection's off, or the second pass would be undone. With
    // nothing selected, or with an item of the product tree below its root, the flags stay on.
    int writes = setLayoutFlags(1, all);
    if (selected && IsRoot(*selected))
        writes += setLayoutFlags(0, all);
    else if (selected && kind == CDrawingTree::kFileList)
        writes += setLayoutFlags(0, [&](const CDrawingWindow& w) { return showsFileViewPort(w, selected->object); });
    else if (selected && kind != CDrawingTree::kProductTree)
        writes += setItemFlags(*selected, 0, false);
    finishPrintChange(writes);
}

// ---- removals -------------------------------------------------------------------------------------------

void CDrawingListCommands::removeSplit(QList<CInforDbObjectID> targets, int removeFromTask)
{
    CVantrelDoc& task = *m_tree.Task();
    CLayoutDrawings& drawings = *layout();
    QList<CInforDbObjectID> laid, others;
    for (const CInforDbObjectID& id : targets)
        (drawings.IsLaidOut(id) ? laid : others).append(id);
    QList<HlSmartPtr<CDrawingWindow>> otherWindows;
    for (const CInforDbObjectID& id : others)
        if (HlSmartPtr<CDrawingWindow> window = OpenWindow(id))
            otherWindows.append(window);
    // A laid-out drawing whose view port a task window also shows leaves with that window.
    laid.removeIf([&](const CInforDbObjectID& id) {
        const HlSmartPtr<CDrawingWindow> window = OpenWindow(id);
        return window && std::any_of(otherWindows.begin(), otherWindows.end(), [&](const auto& other) {
                   return other->IsReferenced(window->GetViewPort().get());
               });
    });
    RemovalContext context(task);
    bool removed = false;
    // With removeFromTask 0 this leaves removed false, so the call alone brings no Purge().
    if (!laid.isEmpty())
        removed = drawings.RemoveDrawing(laid, removeFromTask, 1, context.For(int(laid.size()))) > 0 && removeFromTask;
    // RemoveDrawing stands before removed in the condition so that it runs even when removed is
    // already true.
    if (!others.isEmpty())
        removed = task.RemoveDrawing(others, 1, context.For(int(others.size()))) > 0 || removed;
    if (removed)
        task.Purge();
    rebuild();
}

void CDrawingListCommands::OnRemoveDrawing()
{
    if (!layout())
        return;
    QList<CInforDbObjectID> targets = Targets(kFilterAll);
    if (targets.isEmpty() || !changeableLayout())
        return;
    DropAdjacentDuplicates(targets);
    int removeFromTask = 1;
    // Only when no target lies outside the layout can removeFromTask differ from 1:
    // s_bRemoveFromTask then decides, read after the question has been put. Otherwise the other
    // question is asked and the value stays 1.
    if (!HasDrawingsOutsideLayout()) {
        if (!RemoveDrawingFlags::s_bNoAskRemoveFromLayout && !m_prompts.AskRemove())
            return;
        removeFromTask = RemoveDrawingFlags::s_bRemoveFromTask;
    } else if (!RemoveDrawingFlags::s_bNoAskRemove && !m_prompts.AskRemoveNoPrinting()) {
        return;
    }
    removeSplit(targets, removeFromTask);
}

void CDrawingListCommands::OnRemoveNodeDrawing()
{
    if (!RemoveDrawingFlags::s_bNoAskRemove && !m_prompts.AskRemoveNoPrinting())
        return;
    if (!changeableLayout())
        return;
    QList<CInforDbObjectID> targets = Targets(kFilterAll);
    DropAdjacentDuplicates(targets);
    if (!targets.isEmpty())
        removeSplit(targets, 1);
}

bool CDrawingListCommands::CanRemoveNodeDrawing() const
{
    if (!layout())
        return false;
    QList<CInforDbObjectID> checked;
    m_tree.CollectDrawings(checked, kFilterAll);
    return !checked.isEmpty() || (m_tree.Selected() && !m_tree.ItemDrawings(*m_tree.Selected(), false).isEmpty());
}

void CDrawingListCommands::OnRemoveFromLayout()
{
    if (!RemoveDrawingFlags::s_bNoAskRemove && !m_prompts.AskRemoveNoPrinting())
        return;
    CLayoutDrawings* drawings = changeableLayout();
    if (!drawings)
        return;
    QList<CInforDbObjectID> targets = Targets(kFilterPrinting);
    DropAdjacentDuplicates(targets);
    if (!targets.isEmpty()) {
        // The targets are replaced by the laid-out windows showing the same view ports, since a
        // target may itself be a window outside the layout; one target can stand for several
        // copies.
        QList<CInforDbObjectID> same;
        for (const CInforDbObjectID& id : targets)
            same.append(laidOutCopies(id));
        RemovalContext context(*m_tree.Task());
        drawings->RemoveDrawing(same, 0, 1, context.For(int(targets.size())));
    }
    rebuild();
}

void CDrawingListCommands::OnRemoveFromTask()
{
    if (!RemoveDrawingFlags::s_bNoAskRemove && !m_prompts.AskRemoveNoPrinting())
        return;
    // This test also covers a missing task, since layout() is null then; below, the task is used
    // directly.
    if (!changeableLayout())
        return;
    // Works on whole files, not windows: the checked ones, or those of the selected item when none
    // is checked.
    QList<CInforDbObjectID> documents = m_tree.CheckedDrawingDocs();
    if (documents.isEmpty()) {
        if (!m_tree.Selected())
            return;
        documents = m_tree.ItemDrawingDocs(*m_tree.Selected());
    }
    m_tree.Task()->RemoveDrawingDoc(documents, 0, nullptr);
    m_tree.Task()->Purge();
    rebuild();
}
