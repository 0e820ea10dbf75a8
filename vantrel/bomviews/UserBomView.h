#pragma once
// A user BOM view: one summary table (a CBOMTable of the task, summed for one BOM definition) shown as one
// row per subtotal; selecting a row shows the subtotal's detail records in the information-table pane.
#include "vantrel/bomviews/TableView.h"

#include "platform/framework/BomTable.h"

class CUserBomView : public CTableView {
public:
    enum { IDC_GRID = 101, ID_SORT_FIRST = 20055, ID_ASCENDING = 426, ID_DESCENDING = 427, ID_SELECT_ALL = 428,
           ID_CLEAR_ALL = 429, ID_DELETE = 430, ID_REPORT_OUTPUT = 431, ID_ADD_ITEM = 436, ID_RESUM = 437,
           ID_CURRENT_CONFIG = kModifyConfig };

    CUserBomView(CVantrelDoc& document, CTableViewHost* host = nullptr, QWidget* parent = nullptr);

    // The creator's: the definition (a copy, so that a configuration change cannot leave it dangling) and the
    // summed table stored in the task.
    void SetBomDefine(const CBomDefine& define) { m_bomDefine = define; m_pBomDefine = &m_bomDefine; }
    void SetBomTable(CBOMTable* table) { m_pBomTable = HlSmartPtr<CBOMTable>(table); }
    const CBomDefine* GetBomDefine() const { return m_pBomDefine; }

    void InitTablePrototype();
    // A new summation; EndSum's result, 1 without definition or table.
    int BuildBomTable();
    // Shows the detail records of a row's subtotal (a negative row: the focus row).
    void ShowRowInforTables(int row);
    const CInforTable& SubtotalTable() const { return m_tableSubtotal; }
    const QList<CInforField>& Prototype() const { return m_prototype; }

    // CDocView
    CBOMTable* GetBomTable() const override { return m_pBomTable.get(); }
    void OnUpdate() override;
    void OnActivateView(bool activate) override;

protected:
    bool HandleCommand(int id) override;
    void AddFixedItems(QMenu& menu) override;
    void AddHeaderItems(QMenu& menu) override;
    const UserCompare* SortCompare(int column) override;
    CRowToggle& Toggle() const override { return UserBomRowToggle(); }
    void OnSelectionChanged(int row) override;

private:
    void OnResum();

    CBomDefine m_bomDefine;
    const CBomDefine* m_pBomDefine = nullptr;
    HlSmartPtr<CBOMTable> m_pBomTable;
    const CSubtotal* m_pSelectedSubtotal = nullptr;
    CInforTable m_tableSubtotal;
    QList<CInforField> m_prototype;
    UserCompare m_keywordCompare;
};
