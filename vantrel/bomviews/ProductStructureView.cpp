/*
 * Fills a tree grid from the task's product structure and lets its focus row drive the host's
 * preview, properties and tables. OnUpdate opens the structure and AddNodeRow adds a row for each
 * node, depth first. The rows and m_pSelectedItem hold plain pointers to nodes that m_shownNodes
 * keeps alive, so rows and selection must be dropped before or together with that list.
 * m_pSelectedItem also serves as the memory of what the host shows, which lets OnSelectionChanged
 * skip a repeated node. Deleting empties the grid, removes the nodes and then fills it again
 * through OnUpdate.
 */
#include "vantrel/bomviews/ProductStructureView.h"

#include "platform/framework/ResourceString.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/bomviews/BomSummation.h"
#include "vantrel/bomviews/TableColumns.h"
#include "vantrel/core/InforDisplay.h"
#include "vantrel/core/VantrelDoc.h"

#include <QMenu>

CProductStructureView::CProductStructureView(CVantrelDoc& document, CTableViewHost* host, QWidget* parent)
    : CTableView(document, host, {IDC_GRID, ID_SORT_FIRST, ID_ASCENDING, ID_DESCENDING, ID_SELECT_ALL, ID_CLEAR_ALL},
                 parent)
{
    m_nSortColumn = 1;
    m_bSortAscending = false;
}

// Walks the rows from 1, as row 0 is the header, and reads the check box from column 1. A row
// counts only if that cell really is a check cell and its tree node carries a product node; the
// list passed in is emptied first.
void CProductStructureView::GetCheckedNodeIds(QList<CInforDbObjectID>& ids) const
{
    ids.clear();
    const CTreeGridCtrl& grid = Grid();
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        const auto* cell = dynamic_cast<const CGridCellCheck*>(grid.GetCell(row, 1));
        const CTreeNode* node = grid.GetNodeAtRow(row);
        if (cell && cell->GetCheck() && node && node->m_pData)
            ids.append(static_cast<const CProductStructureNode*>(node->m_pData)->ObjectId());
    }
}

HlSmartPtr<CDrawingWindow> CProductStructureView::GetCurrentDesignArchive() const
{
    // Focus on the header row, or a negative row for no focus, counts as no node and gives a null
    // drawing.
    const int row = Grid().GetFocusCell().row;
    const CTreeNode* node = row > 0 ? Grid().GetNodeAtRow(row) : nullptr;
    if (!node || !node->m_pData)
        return {};
    return static_cast<const CProductStructureNode*>(node->m_pData)->GetDesignArchive();
}

void CProductStructureView::ResetView()
{
    Grid().DeleteAllNodes();
    m_shownNodes.clear();
    m_nSortColumn = 1;
    m_bSortAscending = true;
    m_nMenuRow = 0;
    m_mapSortKeys.Clear();
    m_pSelectedItem = nullptr;
}

void CProductStructureView::OnUpdate()
{
    Guarded([&] {
        const HlSmartPtr<CProductStructure> structure = OpenProductStructure(m_document.Project());
        // Without a structure the update ends here, before the grid, the selection or the held
        // nodes are touched.
        if (!structure)
            return;
        HlSmartPtr<CInforDiggerConfig> held;
        const ProductStructureColumns columns =
            ColumnsOfProductStructure(structure->GetFields(), &TaskExtractionConfig(m_document.Project(), held));
        // Forgotten before the refill, so that the next OnSelectionChanged shows the focus node
        // again instead of taking it for the one already shown.
        m_pSelectedItem = nullptr;
        PrepareGrid(columns.titles);
        m_shownNodes.clear();
        // AddNodeRow counts up from here across the recursive calls, so every fill numbers its
        // rows from 1.
        m_nRowCount = 0;
        if (!columns.fromConfiguration)
            for (const CInforDbObjectID& id : structure->GetTopLevelNodes())
                if (const HlSmartPtr<CProductStructureNode> node = OpenProductNode(id))
                    AddNodeRow(node, TVI_ROOT, structure->GetFields(), structure->GetRootNode());
        FinishFill();
    });
}

// Adds the node's row under parent and then calls itself for the children. Column 0 holds the
// running number, column 1 the tree text from the first value, and the further columns the
// prepared texts. root is passed down unchanged so that each level can tell a top-level node from
// a nested one.
void CProductStructureView::AddNodeRow(const HlSmartPtr<CProductStructureNode>& node, CTreeNode* parent,
                                       const QList<CInforField>& fields, const CInforDbObjectID& root)
{
    CTreeGridCtrl& grid = Grid();
    const QStringList& values = node->GetValues();
    // A node whose parent is the structure's root counts as top-level, just like one with a null
    // parent id.
    const NodeLook look = LookOfNode(node->IsComponent(), !node->m_idParent.IsNull() && node->m_idParent != root,
                                     bool(node->GetDesignArchive()), values.value(1));
    GV_ITEM item;
    item.mask = GVIF_TEXT | GVIF_IMAGE | GVIF_BKCLR;
    item.strText = values.value(0);
    item.iImage = look.image;
    item.crBkClr = look.background;
    CTreeNode* treeNode = grid.InsertItem(item, parent, TVI_LAST, true);
    // If the row could not be inserted, the node's children are left out too, since they would
    // have no tree node to hang from.
    if (!treeNode)
        return;
    // The row stores a plain pointer, so this list has to hold the node for as long as the row
    // exists.
    m_shownNodes.push_back(node);
    treeNode->m_pData = node.get();
    const int row = grid.GetNodeRow(treeNode);
    const QStringList texts = RowTexts(values, fields);
    // Column 2 takes texts[1], column 3 texts[2] and so on; value() gives an empty text when the
    // list is shorter than the grid is wide.
    for (int col = 2; col < grid.GetColumnCount(); ++col)
        grid.SetItemText(row, col, texts.value(col - 1));
    // Column 1 is left out because the inserted item already brought its background colour with
    // it.
    for (int col = 0; col < grid.GetColumnCount(); ++col)
        if (col != 1)
            grid.SetItemBkColour(row, col, look.background);
    // The number is taken before the children are added, so a node A with two children followed by
    // a node B gives A 1, the children 2 and 3, and B 4.
    grid.SetItemText(row, 0, QString::number(++m_nRowCount));
    for (const auto& child : node->GetChildNodes())
        AddNodeRow(child, treeNode, fields, root);
}

QList<CInforTable> CProductStructureView::RowTables(const CProductStructureNode* node) const
{
    HlSmartPtr<CInforDiggerConfig> held;
    QList<CInforTable> tables;
    for (const CInforTableConfig& config : TaskExtractionConfig(m_document.Project(), held).m_tables) {
        // The flags are compared as whole values, not as bits: a configuration with flags 3 is
        // kept.
        if (config.m_nFlags == 1 || config.m_nFlags == 2)
            continue;
        // A table the node lacks is replaced by one built from its configuration, so the list has
        // the same length and order for every node, and also for a null one.
        const CInforTable* table = node ? node->GetInforTableFromName(config.m_strName) : nullptr;
        tables.append(table ? *table : CInforTable::FromConfig(config));
    }
    return tables;
}

void CProductStructureView::OnSelectionChanged(int row)
{
    const CTreeNode* treeNode = row >= 1 ? Grid().GetNodeAtRow(row) : nullptr;
    const auto* node = treeNode ? static_cast<const CProductStructureNode*>(treeNode->m_pData) : nullptr;
    // This branch has no check for a repeat: each call without a node clears the preview and the
    // properties again.
    if (!node) {
        m_host.PreviewDrawing(nullptr);
        m_host.ClearDrawingProperties();
        if (m_host.IsInforTableViewBarVisible())
            m_host.ShowInforTables(2, RowTables(nullptr));
        m_pSelectedItem = nullptr;
        return;
    }
    // A move inside the same row arrives with the same node, and the host need not load its
    // drawing again.
    if (node == m_pSelectedItem)
        return;
    m_pSelectedItem = node;
    m_host.PreviewDrawing(node->GetDesignArchive().get());
    if (m_document.Project().m_bDigInformation)
        m_host.ShowNodeProperties(*node);
    if (m_host.IsInforTableViewBarVisible())
        m_host.ShowInforTables(2, RowTables(node));
}

void CProductStructureView::OnActivateView(bool activate)
{
    if (activate) {
        m_host.ClearDrawingProperties();
        if (m_host.IsInforTableViewBarVisible())
            m_host.ShowInforTables(2, RowTables(nullptr));
        OnSelectionChanged(Grid().GetFocusCell().row);
    } else {
        // With the selection forgotten, the next activation passes the repeat check in
        // OnSelectionChanged and hands the focus node to the host again.
        m_pSelectedItem = nullptr;
    }
    FireActivation(activate);
}

// Checked rows take precedence; the row of the context menu is used only when nothing is checked.
// Cancelling either question returns before anything has changed.
void CProductStructureView::OnDeleteNodes()
{
    if (!m_host.TryToDoCommandQuietly())
        return;
    const HlSmartPtr<CProductStructure> structure = OpenProductStructure(m_document.Project());
    if (!structure)
        return;
    QList<CInforDbObjectID> ids;
    GetCheckedNodeIds(ids);
    if (!ids.isEmpty()) {
        if (sys::prompts().messageBox(CResourceString(40758, "确定要删除所有选中项？"), {}, sys::MB_OKCANCEL) != sys::IDOK)
            return;
    } else if (m_nMenuRow > 0) {
        const CTreeNode* node = Grid().GetNodeAtRow(m_nMenuRow);
        if (!node || !node->m_pData)
            return;
        if (sys::prompts().messageBox(CResourceString(40759, "确定要删除当前项？"), {}, sys::MB_OKCANCEL) != sys::IDOK)
            return;
        ids.append(static_cast<const CProductStructureNode*>(node->m_pData)->ObjectId());
    }
    // The rows and the selection point at the nodes: both go before the first node is freed.
    std::vector<HlSmartPtr<CProductStructureNode>> nodes;
    // All nodes are opened before the first removal, and ids that no longer open drop out here.
    for (const CInforDbObjectID& id : ids)
        if (HlSmartPtr<CProductStructureNode> node = OpenProductNode(id))
            nodes.push_back(node);
    Grid().DeleteAllNodes();
    m_shownNodes.clear();
    m_pSelectedItem = nullptr;
    // The row number would point at a different node, or at none, once the grid is filled again.
    m_nMenuRow = 0;
    for (const auto& node : nodes)
        RemoveProductNode(*structure, *node, [&](CDrawingWindow* window) { m_document.RemoveDrawing(window, 1, nullptr, 1); });
    // The grid was emptied above, so it has to be refilled even when no node could be opened.
    OnUpdate();
}

// Returns false for an id without a case here, which includes some that this view puts in its own
// menu, such as ID_CURRENT_CONFIG.
bool CProductStructureView::HandleCommand(int id)
{
    switch (id) {
    case ID_NEW_PART:
    case ID_NEW_ASSEMBLY:
        OnUpdate();
        return true;
    case ID_EXISTING:
        m_document.OnAddDrawing();
        return true;
    case ID_DELETE:
        OnDeleteNodes();
        return true;
    case ID_REPORT_OUTPUT:
        m_host.OnTableOutput(this);
        return true;
    default:
        return false;
    }
}

void CProductStructureView::AddFixedItems(QMenu& menu)
{
    AddDirectionItems(menu);
    menu.addSeparator();
    AddItem(menu, ID_NEW_PART, "添加新零件(&P)");
    AddItem(menu, ID_NEW_ASSEMBLY, "添加新部件(&A)");
    AddItem(menu, ID_EXISTING, "添加现有零部件(&E)");
    AddItem(menu, ID_SELECT_ALL, "全选(&S)");
    AddItem(menu, ID_CLEAR_ALL, "取消选择(&C)");
    AddItem(menu, ID_DELETE, "删除(&D)");
    menu.addSeparator();
    AddItem(menu, ID_REPORT_OUTPUT, "报表输出(&O)");
    AddItem(menu, ID_CURRENT_CONFIG, "修改项目配置(M)");
    AddItem(menu, ID_OUTPUT_PDF, "输出PDF(&F)", false);
    AddItem(menu, ID_OUTPUT_PLT, "批量打印/输出PLT(&T)", false);
}

void CProductStructureView::AddHeaderItems(QMenu& menu)
{
    AddItem(menu, 33024, "全选(&S)", false);
    AddItem(menu, ID_CLEAR_ALL, "取消全选(&C)");
}
