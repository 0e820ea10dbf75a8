/*
 * Builds one of four item trees from a print task (pages, frame sizes, files or product structure)
 * and keeps its check marks in step with the task's selection. A fill throws the old tree away and
 * reads the marks anew from the task or its layout. A user's check runs the other way: it marks
 * the items first, then passes the matching files, nodes or drawings to the task. The queries at
 * the end turn items or checked marks back into drawing and file ids, resolving files and nodes to
 * their drawings at the time of the call.
 */
#include "DrawingTree.h"

#include "platform/framework/BlendCompare.h"
#include "platform/framework/Configs.h"
#include "platform/framework/DrawingDoc.h"
#include "platform/framework/ProductStructure.h"
#include "platform/framework/ResourceString.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/layout/SheetArrangement.h"

#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

namespace {

// What a list's root shows: the resource string's id with the text passed along with it, the image
// index and the node kind.
struct RootInfo {
    int stringId;
    const char* text;
    int image;
    NodeKind kind;
};

// A kind that is none of the three named ones gets the page list's root.
RootInfo RootOf(int kind)
{
    switch (kind) {
    case CDrawingTree::kFrameSizeList: return {32051, "图幅清单", 1, NodeKind::FrameRoot};
    case CDrawingTree::kFileList: return {32052, "文件清单", 2, NodeKind::FileRoot};
    case CDrawingTree::kProductTree: return {32055, "产品结构树", 13, NodeKind::ProductRoot};
    default: return {32050, "页面清单", 0, NodeKind::PageRoot};
    }
}

// The file name without folder and without the text from the last ".".
// After the last separator of either kind.
QString FileName(const QString& path) { return path.mid(std::max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1); }

// For "D:\jobs/b.1.dwg" the name is "b.1.dwg", its last dot is at 3 and the result is "b.1". A
// name without a dot comes back whole.
QString BaseName(const QString& path)
{
    const QString name = FileName(path);
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? name : name.left(dot);
}

}  // namespace

// The parent owns the new item on the heap, so the returned reference and the children's `parent`
// pointers stay valid while further siblings are appended.
CDrawingTreeItem& CDrawingTreeItem::Append(QString text_, int image_, NodeKind kind_)
{
    auto item = std::make_unique<CDrawingTreeItem>();
    item->text = std::move(text_);
    item->image = image_;
    item->kind = kind_;
    item->parent = this;
    children.push_back(std::move(item));
    return *children.back();
}

// Looks at direct children and gives the first with this text, or null. The fill methods use it to
// find a group that an earlier entry has already created.
CDrawingTreeItem* CDrawingTreeItem::Child(const QString& text_) const
{
    for (const auto& child : children)
        if (child->text == text_)
            return child.get();
    return nullptr;
}

// Equal ids that are not neighbours survive: A, A, B, A becomes A, B, A.
void DropAdjacentDuplicates(QList<CInforDbObjectID>& ids)
{
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// Each window counts for the first project file that references it; windows that do not open or
// match no file give nothing.
QList<CInforDbObjectID> DrawingFilesOf(const CVantrelProject& project, const QList<CInforDbObjectID>& windows)
{
    QList<CInforDbObjectID> files;
    for (const CInforDbObjectID& id : windows) {
        const HlSmartPtr<CDrawingWindow> window = id.SafeOpenObject(0);
        for (const CInforDbObjectID& documentId : window ? project.m_drawingDocs : QList<CInforDbObjectID>())
            if (const HlSmartPtr<CDrawingDoc> document = documentId.SafeOpenObject(0); document && window->IsReferenced(document.get())) {
                // Compares with the last entry only: windows from files A, A, B, A give A, B, A,
                // so the result can name a file twice.
                if (files.isEmpty() || files.last() != documentId)
                    files.append(documentId);
                break;
            }
    }
    return files;
}

// Filling without a task creates the bare root, which CheckDrawing and the collecting methods use
// without a null check.
CDrawingTree::CDrawingTree() { Fill(nullptr); }

QString CDrawingTree::RootText(int kind)
{
    const RootInfo info = RootOf(kind);
    return CResourceString(info.stringId, info.text);
}

QString CDrawingTree::PageText(int number)
{
    QString text = CResourceString(32054, "第%d页");
    return text.replace(QStringLiteral("%d"), QString::number(number));
}

// Sizes come in tenths and are cut to whole units: 2975 by 4200 gives "297 X 420". The size
// replaces the paper name only for the maximum custom paper, whose name would not tell its
// dimensions.
QString CDrawingTree::PaperGroupText(const QString& printer, const QString& paper, int widthTenths, int lengthTenths)
{
    if (paper != CResourceString(40058, "最大自定义纸张").Text())
        return printer + '_' + paper;
    return printer + '_' + CResourceString(32053, "自定义").Text() +
           QStringLiteral("%1 X %2").arg(widthTenths / 10).arg(lengthTenths / 10);
}

// Replacing the root destroys all former items, so references to them must not be kept across a
// call; m_selected is cleared for that reason. Without a task the root stays alone.
void CDrawingTree::Fill(CVantrelDoc* task)
{
    m_task = task;
    m_selected = nullptr;
    const RootInfo info = RootOf(m_kind);
    m_root = std::make_unique<CDrawingTreeItem>();
    m_root->text = RootText(m_kind);
    m_root->image = info.image;
    m_root->kind = info.kind;
    if (!m_task)
        return;
    switch (m_kind) {
    case kPageList: fillPages(); break;
    case kFrameSizeList: fillFrameSizes(); break;
    case kFileList: fillFiles(); break;
    default: fillProductTree(); break;
    }
}

// Needs a task. 0 keeps the given order, also when the settings cannot be opened; the file and
// product lists sort ascending for 1 and descending for 2.
int CDrawingTree::sortOrder() const
{
    const HlSmartPtr<CPrintSettingConfig> print = m_task->Project().PrintSettingConfig().SafeOpenObject(0);
    return print ? print->m_nSortOrder : 0;
}

// `number` is what the user reads, `sheet` the index into the layout's sheets; they differ inside
// paper groups. Needs a layout view and a valid index.
void CDrawingTree::addPage(CDrawingTreeItem& parent, int number, int sheet)
{
    CLayoutDrawings& layout = *m_task->GetQuenmarView();
    CDrawingTreeItem& page = parent.Append(PageText(number), 4, NodeKind::Page);
    page.sheet = sheet;
    for (const auto& row : layout.Model().m_sheets[size_t(sheet)]->Rows())
        for (const CInforDbObjectID& id : row->m_windows) {
            const HlSmartPtr<CDrawingWindow> window = OpenWindow(id);
            if (!window)
                continue;
            // Image 8 marks a window that is excluded from printing, image 3 one that prints.
            CDrawingTreeItem& item = page.Append(window->GetLabel(), window->EnablePrint() ? 3 : 8, NodeKind::PageDrawing);
            item.object = id;
            item.checked = layout.IsSelected(*window);
        }
}

// Lists pages once at least one window in the layout may print; otherwise the root stays empty.
// When one does, sheets whose windows are all excluded are listed too.
void CDrawingTree::fillPages()
{
    CLayoutDrawings* layout = m_task->GetQuenmarView();
    if (!layout)
        return;  // without a layout view the page list keeps its root
    const PrintSheetList& sheets = layout->Model().m_sheets;
    bool printable = false;
    for (const auto& sheet : sheets)
        for (const auto& row : sheet->Rows())
            for (const CInforDbObjectID& id : row->m_windows)
                if (const HlSmartPtr<CDrawingWindow> window = OpenWindow(id); window && window->EnablePrint())
                    printable = true;
    if (!printable)
        return;
    // Both conditions must hold for grouping by paper; otherwise the pages hang directly under the
    // root, numbered through.
    const bool grouped = layout->ExportHost().PrintSettings().m_nPaperMode == 1 && m_task->Project().m_nTaskType == 0;
    const HlSmartPtr<CCandidatePaperList> papers = m_task->Project().CandidatePaperList().SafeOpenObject(0);
    for (int n = 0; n < int(sheets.size()); ++n) {
        const int index = sheets[size_t(n)]->m_nPaperIndex;
        // A sheet without a candidate paper stays under the root even when grouping, with its
        // position in the whole layout as its number.
        if (!grouped || index < 0) {
            addPage(*m_root, n + 1, n);
            continue;
        }
        // An index beyond the paper list, or a list that does not open, ends the fill with an
        // exception; the new root then holds the pages added so far.
        if (!papers || index >= papers->m_papers.size())
            throw std::invalid_argument("candidate paper index out of range");
        const CCandidatePaper& paper = papers->m_papers[index];
        const QString text = PaperGroupText(paper.m_strPrinterName, paper.m_strPaperName, paper.m_nWidth, paper.m_nLength);
        CDrawingTreeItem* group = m_root->Child(text);
        if (!group)
            group = &m_root->Append(text, 11, NodeKind::PaperGroup);
        // Numbers restart in each group. Sheets 0, 1, 2 on papers P, Q, P give P the pages 1
        // (sheet 0) and 2 (sheet 2), and Q the page 1 (sheet 1).
        addPage(*group, int(group->children.size()) + 1, n);
    }
}

// Without a layout view the laid-out list is simply empty.
void CDrawingTree::fillFrameSizes()
{
    const QList<CInforDbObjectID> laidOut =
        m_task->GetQuenmarView() ? m_task->GetQuenmarView()->LayoutList() : QList<CInforDbObjectID>();
    // With all drawings in the layout the three state groups are left out and the frame sizes
    // stand directly under the root.
    if (m_task->IsAllDrawingsAddedToQuenmar()) {
        fillFrameSizeGroup(*m_root, laidOut, true);
        return;
    }
    QList<CInforDbObjectID> waiting;
    m_task->GetAllWaitingForPrintDrawings(waiting);
    const struct {
        int stringId;
        const char* text;
        NodeKind kind;
        QList<CInforDbObjectID> windows;
    } groups[] = {{219, "正打印", NodeKind::PrintingGroup, laidOut},
                  {220, "待打印", NodeKind::WaitingGroup, waiting},
                  {221, "已打印", NodeKind::PrintedGroup, m_task->Project().m_printedWindows}};
    // The groups are numbered 1 to 3 in `datum` and are added even when they hold no drawings.
    int datum = 1;
    for (const auto& group : groups) {
        CDrawingTreeItem& item = m_root->Append(CResourceString(group.stringId, group.text), 1, group.kind);
        item.datum = datum++;
        // Only the printing group is treated as a layout list, so the image for excluded windows
        // cannot appear in the other two.
        fillFrameSizeGroup(item, group.windows, group.kind == NodeKind::PrintingGroup);
    }
}

// `windows` is a copy because the sort takes a pointer to the list; the caller's list stays
// untouched.
void CDrawingTree::fillFrameSizeGroup(CDrawingTreeItem& parent, QList<CInforDbObjectID> windows, bool layoutList)
{
    QList<CInforDbObjectID> sorted;
    CSheetArrangement::SortDrawingWindowsByFileName(&windows, sortOrder(), &sorted);
    for (const CInforDbObjectID& id : sorted) {
        const HlSmartPtr<CDrawingWindow> window = OpenWindow(id);
        if (!window)
            continue;
        const QString form = window->GetOriginalFormName();
        // A size group is created at its first window, so the groups follow the order of the
        // sorted windows, not that of the size names.
        CDrawingTreeItem* size = parent.Child(form);
        if (!size)
            size = &parent.Append(form, 2, NodeKind::FrameSize);
        CDrawingTreeItem& item =
            size->Append(window->GetLabel(), layoutList && !window->EnablePrint() ? 8 : 3, NodeKind::FrameDrawing);
        item.object = id;
        item.checked = m_task->IsSelected(window.get()) != 0;
    }
}

void CDrawingTree::fillFiles()
{
    // A copy, so sorting the list leaves the project's own order of files alone.
    QList<CInforDbObjectID> documents = m_task->Project().m_drawingDocs;
    const int order = sortOrder();
    if (order != 0) {
        // Compares names without extension, though the items show it. A file that does not open
        // sorts as an empty name and is skipped below.
        auto name = [](const CInforDbObjectID& id) {
            const HlSmartPtr<CDrawingDoc> document = id.SafeOpenObject(0);
            return document ? BaseName(document->GetFileName()) : QString();
        };
        // The stable sort keeps files with equal names in project order, in both directions.
        std::stable_sort(documents.begin(), documents.end(), [&](const auto& a, const auto& b) {
            const int compared = BlendCompare(name(a), name(b));
            return order == 1 ? compared < 0 : compared > 0;
        });
    }
    for (const CInforDbObjectID& id : documents) {
        const HlSmartPtr<CDrawingDoc> document = id.SafeOpenObject(0);
        if (!document)
            continue;
        CDrawingTreeItem& item = m_root->Append(FileName(document->GetFileName()), 3, NodeKind::File);
        item.object = id;
        item.checked = m_task->IsSelected(document.get()) != 0;
    }
}

void CDrawingTree::fillProductTree()
{
    const HlSmartPtr<CProductStructure> structure = m_task->Project().m_idProductStructure.SafeOpenObject(0);
    if (!structure)
        return;
    for (const CInforDbObjectID& id : structure->GetTopLevelNodes())
        if (const HlSmartPtr<CProductStructureNode> node = id.SafeOpenObject(0))
            addNode(*m_root, *node, true);
    // Sorting comes after the whole tree is built, as it works on the items of every level; other
    // orders keep the sequence of the structure.
    const int order = sortOrder();
    if (order == 1 || order == 2)
        sortNodes(*m_root, order);
}

// Adds the node and its subtree. A unit without a name takes the label of its drawing, if it has
// one.
void CDrawingTree::addNode(CDrawingTreeItem& parent, const CProductStructureNode& node, bool topLevel)
{
    const HlSmartPtr<CDrawingWindow> archive = node.GetDesignArchive();
    QString text = node.GetProductUnit().m_strName;
    if (text.isEmpty() && archive)
        text = archive->GetLabel();
    const bool assembly = node.IsAssembly();
    // Assemblies get 13 at the top level, else 15 with a drawing and 16 without; other nodes get
    // 18 or 19 the same way, whatever their level.
    const int image = assembly ? (topLevel ? 13 : archive ? 15 : 16) : (archive ? 18 : 19);
    CDrawingTreeItem& item = parent.Append(text, image, NodeKind::Node);
    item.object = node.ObjectId();
    item.checked = m_task->IsSelected(&node) != 0;
    // A damaged structure must not list a node inside its own subtree.
    for (const CDrawingTreeItem* up = &parent; up; up = up->parent)
        if (up->object == item.object)
            return;
    for (const auto& child : node.GetChildNodes())
        addNode(item, *child, false);
}

// Sorts each level by the unit's name, not by the shown text, so a node labelled after its drawing
// counts as unnamed. Moving the owning pointers leaves the items in place, which keeps `parent`
// valid.
void CDrawingTree::sortNodes(CDrawingTreeItem& item, int order)
{
    auto name = [](const CDrawingTreeItem& each) {
        const HlSmartPtr<CProductStructureNode> node = each.object.SafeOpenObject(0);
        return node ? node->GetProductUnit().m_strName : QString();
    };
    std::stable_sort(item.children.begin(), item.children.end(), [&](const auto& a, const auto& b) {
        const int compared = BlendCompare(name(*a), name(*b));
        return order == 1 ? compared < 0 : compared > 0;
    });
    for (const auto& child : item.children)
        sortNodes(*child, order);
}

// The mark spreads down the subtree, then the ancestors are worked out again: one is checked
// exactly when all its children are. Checking the third of three drawings, the others being
// checked, also checks their group.
void CDrawingTree::SetCheck(CDrawingTreeItem& item, bool check)
{
    item.Walk([check](CDrawingTreeItem& each) { each.checked = check; });
    // Once an ancestor stays unchecked, all above it do too, so the siblings need no further look;
    // unchecking starts in that state.
    bool stays = !check;
    for (CDrawingTreeItem* up = item.parent; up; up = up->parent) {
        if (!stays)
            stays = std::any_of(up->children.begin(), up->children.end(), [](const auto& c) { return !c->checked; });
        up->checked = !stays;
    }
}

// With `userAction` false only the marks change and the task's selection is left alone.
void CDrawingTree::CheckTreeItem(CDrawingTreeItem& item, bool check, bool userAction)
{
    if (!m_task)
        return;
    SetCheck(item, check);
    if (!userAction)
        return;
    if (m_kind == kFileList) {
        const QList<CInforDbObjectID> documents = ItemDrawingDocs(item);
        check ? m_task->SelectDrawingDoc(documents, 0, 1, nullptr) : m_task->UnselectDrawingDoc(documents, 1, nullptr);
        return;
    }
    if (m_kind == kProductTree) {
        // A single node passes just itself to the task, although its whole subtree was marked
        // above; the root passes all nodes.
        const QList<CInforDbObjectID> nodes = ItemNodes(item);
        check ? m_task->SelectProductStructureNode(nodes, 0, 1, nullptr)
              : m_task->UnselectProductStructureNode(nodes, 1, nullptr);
        return;
    }
    if (m_kind != kPageList && m_kind != kFrameSizeList)
        return;
    const QList<CInforDbObjectID> drawings = ItemDrawings(item, true);
    // A page or group without drawings changes its marks but does not reach the task.
    if (drawings.isEmpty())
        return;
    check ? m_task->SelectDrawing(drawings, 0, 1, nullptr) : m_task->UnselectDrawing(drawings, 1, nullptr);
}

// Takes over a single drawing's state without telling the task. The first matching item is
// changed, and the marks of the items above it are not recomputed.
void CDrawingTree::CheckDrawing(bool check, const CInforDbObjectID& window)
{
    if (m_kind != kPageList && m_kind != kFrameSizeList)
        return;
    // The walk cannot be ended early from the callback, so this flag makes it pass over the
    // remaining items.
    bool done = false;
    m_root->Walk([&](CDrawingTreeItem& each) {
        if (!done && each.IsDrawing() && each.object == window) {
            each.checked = check;
            done = true;
        }
    });
}

// Empty without a task or when the file does not open; null ids are taken out of the task's
// answer.
QList<CInforDbObjectID> CDrawingTree::fileDrawings(const CInforDbObjectID& document) const
{
    QList<CInforDbObjectID> out;
    const HlSmartPtr<CDrawingDoc> opened = document.SafeOpenObject(0);
    if (m_task && opened)
        m_task->GetDrawingList(opened.get(), out);
    out.removeAll(CInforDbObjectID());
    return out;
}

// Gives one id or none: a node whose drawing does not open counts as having no drawing.
QList<CInforDbObjectID> CDrawingTree::nodeDrawing(const CInforDbObjectID& id)
{
    QList<CInforDbObjectID> out;
    const HlSmartPtr<CProductStructureNode> node = id.SafeOpenObject(0);
    if (node && node->GetDesignArchive())
        out.append(node->m_idDesignArchive);
    return out;
}

// For the root, child nodes come before their parents. Items that are neither a node nor the
// product root give an empty list.
QList<CInforDbObjectID> CDrawingTree::ItemNodes(const CDrawingTreeItem& item) const
{
    QList<CInforDbObjectID> out;
    if (item.IsNode())
        out.append(item.object);
    else if (item.kind == NodeKind::ProductRoot)
        item.WalkChildrenFirst([&](const CDrawingTreeItem& each) {
            if (each.IsNode())
                out.append(each.object);
        });
    return out;
}

// A file, a drawing or a node answers for itself, whatever `withDescendants` says; a node
// therefore leaves out the drawings of its child nodes. The flag matters for roots, pages and
// groups, which give nothing without it.
QList<CInforDbObjectID> CDrawingTree::ItemDrawings(const CDrawingTreeItem& item, bool withDescendants) const
{
    QList<CInforDbObjectID> out;
    if (item.kind == NodeKind::File)
        return fileDrawings(item.object);
    if (item.IsDrawing()) {
        out.append(item.object);
        return out;
    }
    if (item.IsNode())
        return nodeDrawing(item.object);
    if (!withDescendants)
        return out;
    item.Walk([&](const CDrawingTreeItem& each) {
        if (each.IsDrawing())
            out.append(each.object);
        else if (each.kind == NodeKind::File)
            out.append(fileDrawings(each.object));
        else if (each.IsNode())
            out.append(nodeDrawing(each.object));
    });
    // Drops the repeats that arise when nodes next to each other in the walk share a drawing;
    // repeats further apart stay.
    if (item.kind == NodeKind::ProductRoot)
        DropAdjacentDuplicates(out);
    return out;
}

// The file list reads the ids straight from its items, so files without drawings are included.
// Other items go by their drawings, and a file shows up through a window that references it.
QList<CInforDbObjectID> CDrawingTree::ItemDrawingDocs(const CDrawingTreeItem& item) const
{
    QList<CInforDbObjectID> out;
    if (item.kind == NodeKind::File || item.kind == NodeKind::FileRoot) {
        item.Walk([&](const CDrawingTreeItem& each) {
            if (each.kind == NodeKind::File)
                out.append(each.object);
        });
        return out;
    }
    return m_task ? DrawingFilesOf(m_task->Project(), ItemDrawings(item, true)) : out;
}

// The filter bits are alternatives, one match is enough. A drawing excluded from printing that is
// neither printing nor printed passes both kFilterNotForPrint and kFilterWaiting.
bool CDrawingTree::passes(const CInforDbObjectID& id, unsigned filter) const
{
    // Tested before the window is opened, so with kFilterAll even an id that no longer opens
    // passes.
    if (filter & kFilterAll)
        return true;
    const HlSmartPtr<CDrawingWindow> window = OpenWindow(id);
    if (!window || !m_task)
        return false;
    const bool printing = m_task->IsDrawingPrinting(window.get()) != 0;
    const bool printed = m_task->IsDrawingPrinted(window.get()) != 0;
    // The page list goes by the window's own print flag, the other lists ask the task.
    const bool notForPrint =
        m_kind == kPageList ? !window->EnablePrint() : m_task->IsDrawingDisablePrinted(window.get()) != 0;
    return ((filter & kFilterNotForPrint) && notForPrint) || ((filter & kFilterPrinting) && printing) ||
           ((filter & kFilterWaiting) && !printing && !printed) || ((filter & kFilterPrinted) && printed);
}

// Appends to `out` without clearing it or removing repeats. Each item counts by its own mark, so a
// checked page or group adds nothing beyond its checked drawings.
void CDrawingTree::CollectDrawings(QList<CInforDbObjectID>& out, unsigned filter) const
{
    auto collect = [&](const CDrawingTreeItem& each) {
        if (!each.checked)
            return;
        QList<CInforDbObjectID> drawings;
        if (each.IsDrawing())
            drawings.append(each.object);
        else if (each.kind == NodeKind::File)
            drawings = fileDrawings(each.object);
        else if (each.IsNode())
            drawings = nodeDrawing(each.object);
        for (const CInforDbObjectID& id : drawings)
            if (passes(id, filter))
                out.append(id);
    };
    // Nodes give their subtree's drawings before their own.
    if (m_kind == kProductTree)
        std::as_const(*m_root).WalkChildrenFirst(collect);
    else
        std::as_const(*m_root).Walk(collect);
}

// Empty outside the file list. There the files are direct children of the root, so one level is
// enough.
QList<CInforDbObjectID> CDrawingTree::CheckedDrawingDocs() const
{
    QList<CInforDbObjectID> out;
    if (m_kind != kFileList)
        return out;
    for (const auto& child : m_root->children)
        if (child->checked)
            out.append(child->object);
    return out;
}
