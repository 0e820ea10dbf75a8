#pragma once
// The drawing list's tree without its widget: built from a task by list kind, check marks with their
// propagation, and what an item or the checked items stand for. The pane shows it and passes the user's
// marks to the task.
#include "platform/framework/InforObject.h"

#include <QList>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class CProductStructureNode;
class CVantrelDoc;
class CVantrelProject;

// Where an item stands; every item keeps its own kind, so a page directly under the root of a list with
// paper groups is still a page.
enum class NodeKind {
    PageRoot = 0, PaperGroup = 1, Page = 2, PageDrawing = 3,
    FrameRoot = 4, PrintingGroup = 5, WaitingGroup = 6, PrintedGroup = 7, FrameSize = 9, FrameDrawing = 10,
    ProductRoot = 11, AncestorNode = 12, Node = 13,
    FileRoot = 14, File = 15,
};

// Filter bits of CollectDrawings: a drawing passes on bit 1 or on any other bit it satisfies.
enum DrawingFilter : unsigned {
    kFilterAll = 0x01, kFilterNotForPrint = 0x02, kFilterPrinting = 0x04, kFilterWaiting = 0x08,
    kFilterPrinted = 0x10,
};

struct CDrawingTreeItem {
    QString text;
    int image = 0;
    int datum = 0;              // the frame-size groups' 1, 2, 3
    CInforDbObjectID object;    // drawing window, drawing file, product-structure node or (page) nothing
    int sheet = -1;             // a page's sheet index
    NodeKind kind = NodeKind::PageRoot;
    bool checked = false;
    CDrawingTreeItem* parent = nullptr;
    std::vector<std::unique_ptr<CDrawingTreeItem>> children;

    CDrawingTreeItem& Append(QString text, int image, NodeKind kind);
    CDrawingTreeItem* Child(const QString& text) const;
    bool IsDrawing() const { return kind == NodeKind::PageDrawing || kind == NodeKind::FrameDrawing; }
    bool IsNode() const { return kind == NodeKind::Node; }
    // The item itself, then its descendants depth first.
    template <class F> void Walk(F&& visit) const
    {
        visit(*this);
        for (const auto& child : children)
            std::as_const(*child).Walk(visit);
    }
    template <class F> void Walk(F&& visit)
    {
        visit(*this);
        for (const auto& child : children)
            child->Walk(visit);
    }
    // Each item's descendants before the item itself.
    template <class F> void WalkChildrenFirst(F&& visit) const
    {
        for (const auto& child : children)
            std::as_const(*child).WalkChildrenFirst(visit);
        visit(*this);
    }
};

class CDrawingTree {
public:
    enum Kind { kPageList = 1323, kFrameSizeList = 1321, kFileList = 1324, kProductTree = 33093 };

    CDrawingTree();
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    CVantrelDoc* Task() const { return m_task; }
    CDrawingTreeItem& Root() { return *m_root; }
    const CDrawingTreeItem& Root() const { return *m_root; }
    // The tree's caret item; none after a rebuild.
    CDrawingTreeItem* Selected() const { return m_selected; }
    void Select(CDrawingTreeItem* item) { m_selected = item; }

    // Rebuilds for the task (none: the root alone); marks come from the task's and the layout's selection.
    void Fill(CVantrelDoc* task);

    // Sets the item's mark, every descendant's, and the ancestors': unchecking unchecks them all, checking
    // checks an ancestor only while all its children are checked.
    static void SetCheck(CDrawingTreeItem& item, bool check);
    // SetCheck; a user's mark also selects or unselects what the item stands for in the task (marks
    // made by code stay marks, so the layout view's selection never comes back as a second pass).
    void CheckTreeItem(CDrawingTreeItem& item, bool check, bool userAction);
    // Marks the drawing's item in the page or frame-size list only: no propagation.
    void CheckDrawing(bool check, const CInforDbObjectID& window);

    // The drawings the item stands for; with descendants also those of everything below it.
    QList<CInforDbObjectID> ItemDrawings(const CDrawingTreeItem& item, bool withDescendants) const;
    // The files the item stands for (adjacent duplicates dropped).
    QList<CInforDbObjectID> ItemDrawingDocs(const CDrawingTreeItem& item) const;
    // The checked drawings of the list that pass the filter, in tree order.
    void CollectDrawings(QList<CInforDbObjectID>& out, unsigned filter) const;
    // The product-structure nodes the item stands for: a node itself; the root every node, children first.
    QList<CInforDbObjectID> ItemNodes(const CDrawingTreeItem& item) const;
    // File list only: the checked files.
    QList<CInforDbObjectID> CheckedDrawingDocs() const;

    // The drawing list's texts.
    static QString RootText(int kind);
    static QString PageText(int number);
    static QString PaperGroupText(const QString& printer, const QString& paper, int widthTenths, int lengthTenths);

private:
    void fillPages();
    void fillFrameSizes();
    void fillFrameSizeGroup(CDrawingTreeItem& parent, QList<CInforDbObjectID> windows, bool layoutList);
    void fillFiles();
    void fillProductTree();
    void addNode(CDrawingTreeItem& parent, const CProductStructureNode& node, bool topLevel);
    void sortNodes(CDrawingTreeItem& item, int order);
    void addPage(CDrawingTreeItem& parent, int number, int sheet);
    bool passes(const CInforDbObjectID& window, unsigned filter) const;
    QList<CInforDbObjectID> fileDrawings(const CInforDbObjectID& document) const;
    // A node's design archive, when it has one.
    static QList<CInforDbObjectID> nodeDrawing(const CInforDbObjectID& node);
    int sortOrder() const;

    int m_kind = kPageList;
    CVantrelDoc* m_task = nullptr;
    std::unique_ptr<CDrawingTreeItem> m_root;
    CDrawingTreeItem* m_selected = nullptr;
};

// Drops every id equal to the one just before it.
void DropAdjacentDuplicates(QList<CInforDbObjectID>& ids);
// The drawing files of the windows, in order; a file is listed once per run of its windows.
QList<CInforDbObjectID> DrawingFilesOf(const CVantrelProject& project, const QList<CInforDbObjectID>& windows);
