#pragma once
// The product-structure view: the task's product structure as a tree grid, one row per node with a check
// box. Its checked nodes are what a BOM view sums; its focus row names the drawing the other panes show.
#include "vantrel/bomviews/TableView.h"

#include "platform/framework/ProductStructure.h"

class CProductStructureView : public CTableView {
public:
    enum { IDC_GRID = 100, ID_SORT_FIRST = 20030, ID_ASCENDING = 422, ID_DESCENDING = 423, ID_NEW_PART = 362,
           ID_NEW_ASSEMBLY = 363, ID_EXISTING = 364, ID_DELETE = 365, ID_SELECT_ALL = 418, ID_CLEAR_ALL = 424,
           ID_REPORT_OUTPUT = 1474, ID_CURRENT_CONFIG = kModifyConfig, ID_OUTPUT_PDF = 369, ID_OUTPUT_PLT = 370 };

    CProductStructureView(CVantrelDoc& document, CTableViewHost* host = nullptr, QWidget* parent = nullptr);

    // The ids of the nodes of the checked rows, in row order.
    void GetCheckedNodeIds(QList<CInforDbObjectID>& ids) const;
    // The design drawing of the focus row's node; null without one.
    HlSmartPtr<CDrawingWindow> GetCurrentDesignArchive() const;
    const CProductStructureNode* SelectedItem() const { return m_pSelectedItem; }

    // CDocView
    bool IsProductStructureView() const override { return true; }
    void ResetView() override;
    void OnUpdate() override;
    void OnActivateView(bool activate) override;

protected:
    bool HandleCommand(int id) override;
    void AddFixedItems(QMenu& menu) override;
    void AddHeaderItems(QMenu& menu) override;
    CRowToggle& Toggle() const override { return ProductStructureRowToggle(); }
    void OnSelectionChanged(int row) override;

private:
    void AddNodeRow(const HlSmartPtr<CProductStructureNode>& node, CTreeNode* parent, const QList<CInforField>& fields,
                    const CInforDbObjectID& root);
    void OnDeleteNodes();
    // One table per table configuration of the task flagged neither 1 nor 2: the node's, or empty ones.
    QList<CInforTable> RowTables(const CProductStructureNode* node) const;

    int m_nRowCount = 0;
    const CProductStructureNode* m_pSelectedItem = nullptr;
    std::vector<HlSmartPtr<CProductStructureNode>> m_shownNodes;  // the rows' nodes, held while shown
};
