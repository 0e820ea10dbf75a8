/*
 * Runs one BOM summation and shows its result as a flat grid, one row per subtotal. BuildBomTable
 * fills the task's table and calls OnUpdate, which rebuilds the rows and stores a borrowed
 * subtotal pointer in each node. Selecting a row reads that pointer back and sends the detail
 * records to the host's pane. A completed summation replaces the subtotals, so the grid has to be
 * refilled before a row is used again. Menu commands either reach the host or ask the document for
 * a new view.
 */
#include "vantrel/bomviews/UserBomView.h"

#include "platform/framework/Progress.h"
#include "platform/framework/Report.h"
#include "platform/framework/ResourceString.h"
#include "vantrel/bomviews/BomSummation.h"
#include "vantrel/bomviews/KeywordCompare.h"
#include "vantrel/bomviews/ProductStructureView.h"
#include "vantrel/bomviews/TableColumns.h"
#include "vantrel/core/VantrelDoc.h"

#include <QMenu>

CUserBomView::CUserBomView(CVantrelDoc& document, CTableViewHost* host, QWidget* parent)
    : CTableView(document, host, {IDC_GRID, ID_SORT_FIRST, ID_ASCENDING, ID_DESCENDING, ID_SELECT_ALL, ID_CLEAR_ALL},
                 parent)
{
    m_tableSubtotal.m_strName = CResourceString(186, "小计凭证清单");
}

void CUserBomView::InitTablePrototype()
{
    if (!m_pBomTable)
        return;
    m_prototype = SubtotalPrototype(*m_pBomTable);
    m_tableSubtotal.m_fields = m_prototype;
}

int CUserBomView::BuildBomTable()
{
    if (!m_pBomDefine || !m_pBomTable)
        return 1;
    CReport report;
    CDiggerContex context(&m_document.Project(), &report);
    int result = 0;
    bool summed = false;
    // An exception leaves summed false and result 0, so the grid keeps its rows and the report
    // still goes to the host below. A summation that merely stops also gives 0 but sets summed,
    // and then the rows are rebuilt.
    Guarded([&] {
        QList<CInforDbObjectID> checked;
        if (const auto* structureView = dynamic_cast<const CProductStructureView*>(m_document.GetProductStructureView()))
            structureView->GetCheckedNodeIds(checked);
        result = SumBomTable(*m_pBomTable, *m_pBomDefine, m_document.Project(), checked, context);
        summed = true;
    });
    if (result) {
        // Grid columns are one ahead of field indexes because column 0 holds the row number: field
        // 0 sorts column 1, and -1 (no default) gives column 0.
        m_nSortColumn = m_pBomDefine->m_nDefaultSortField + 1;
        m_bSortAscending = m_pBomDefine->m_nDefaultSortDirection == 0;
    }
    // A summation that stopped emptied the table: no row may keep pointing at its former subtotals.
    if (summed)
        OnUpdate();
    InitTablePrototype();
    m_tableSubtotal.m_strName = CResourceString(186, "小计凭证清单");
    m_host.OutPutMsg(&report);
    return result;
}

void CUserBomView::OnUpdate()
{
    if (!m_pBomTable)
        return;
    // Drop the remembered pointer first: ShowRowInforTables compares addresses, and a new subtotal
    // at the old address would pass for the one already shown.
    m_pSelectedSubtotal = nullptr;
    const QList<CInforField> fields = FieldsOfUserBom(*m_pBomTable, m_pBomDefine);
    PrepareGrid(VisibleFieldTitles(fields));
    CTreeGridCtrl& grid = Grid();
    grid.SetRedraw(false);
    for (int i = 0; i < m_pBomTable->GetSubtotalCount(); ++i) {
        const CSubtotal* subtotal = m_pBomTable->GetSubtotalAt(i);
        if (!subtotal)
            continue;
        int row = -1;
        CTreeNode* node = grid.InsertNode(TVI_ROOT, TVI_LAST, row);
        if (!node)
            break;
        const QStringList texts = RowTexts(subtotal->m_values, fields);
        // Each call advances the alternation, so it is taken once per row; inside the column loop
        // the cells of one row would differ in colour.
        const COLORREF colour = NextRenumberColour(Toggle());
        grid.SetItemText(row, 0, QString::number(row));
        for (int col = 0; col < grid.GetColumnCount(); ++col) {
            if (col > 0)
                grid.SetItemText(row, col, texts.value(col - 1));
            grid.SetItemBkColour(row, col, colour);
        }
        node->m_pData = const_cast<CSubtotal*>(subtotal);
    }
    grid.SetRedraw(true, true);
    FinishFill();
}

const UserCompare* CUserBomView::SortCompare(int column)
{
    // The -1 test keeps column 0 out: without a default field, -1 + 1 would match the row-number
    // column. Only the default sort column gets the keyword order. The returned pointer refers to
    // a member that the next call overwrites.
    if (!m_pBomDefine || m_pBomDefine->m_nDefaultSortField == -1 || column != m_pBomDefine->m_nDefaultSortField + 1)
        return nullptr;
    m_keywordCompare = KeywordOrderCompare(m_pBomDefine->m_keywords, m_bSortAscending);
    return &m_keywordCompare;
}

void CUserBomView::ShowRowInforTables(int row)
{
    CTreeGridCtrl& grid = Grid();
    if (row < 0)
        row = grid.GetFocusCell().row;
    const CTreeNode* node = row >= 1 ? grid.GetNodeAtRow(row) : nullptr;
    const auto* subtotal = node ? static_cast<const CSubtotal*>(node->m_pData) : nullptr;
    // Row 0 is the header and has no subtotal, so it clears the preview and the pane just as an
    // empty grid does.
    if (!subtotal) {
        m_host.PreviewDrawing(nullptr);
        if (m_host.IsInforTableViewBarVisible())
            m_host.ShowInforTables(0, {});
        m_pSelectedSubtotal = nullptr;
        return;
    }
    if (subtotal == m_pSelectedSubtotal)
        return;
    m_pSelectedSubtotal = subtotal;
    if (m_host.IsInforTableViewBarVisible()) {
        FillSubtotalTable(m_tableSubtotal, *subtotal);
        m_host.ShowInforTables(0, {m_tableSubtotal});
    }
}

void CUserBomView::OnSelectionChanged(int row)
{
    ShowRowInforTables(row);
    m_host.ClearDrawingProperties();
}

void CUserBomView::OnActivateView(bool activate)
{
    m_host.OnViewActivate(activate, this);
    if (!activate)
        m_pSelectedSubtotal = nullptr;
    FireActivation(activate);
}

void CUserBomView::OnResum()
{
    const std::optional<QString> label = m_host.ActiveBomTabLabel();
    const HlSmartPtr<CBOMConfig> config(m_document.Project().BomConfig().SafeOpenObject(0));
    if (!label || !config)
        return;
    // define points into the opened config, which therefore has to stay held until NewBomView
    // returns.
    if (const CBomDefine* define = config->GetBomDefineFromName(*label))
        m_document.NewBomView(*define);
}

bool CUserBomView::HandleCommand(int id)
{
    if (id == ID_RESUM)
        OnResum();
    else if (id == ID_REPORT_OUTPUT)
        m_host.OnTableOutput(this);
    else
        return false;
    return true;
}

void CUserBomView::AddFixedItems(QMenu& menu)
{
    AddDirectionItems(menu);
    menu.addSeparator();
    AddItem(menu, ID_SELECT_ALL, "全选(&S)");
    AddItem(menu, ID_CLEAR_ALL, "取消选择(&C)");
    AddItem(menu, ID_DELETE, "删除(&D)", false);
    AddItem(menu, ID_ADD_ITEM, "添加新项(&I)", false);
    menu.addSeparator();
    // The current-configuration dialog comes with its own command.
    AddItem(menu, ID_REPORT_OUTPUT, "报表输出(&O)");
    AddItem(menu, ID_RESUM, "重新汇总(&R)");
    AddItem(menu, ID_CURRENT_CONFIG, "修改项目配置(M)");
}

void CUserBomView::AddHeaderItems(QMenu& menu)
{
    // Menu 421: this view handles neither of its commands.
    AddItem(menu, 33024, "全选(&S)", false);
    AddItem(menu, 424, "取消全选(&C)", false);
}
