#pragma once
// The information-table pane ("185", "信息浏览"): a combo of table names ("1") above a report list ("2")
// showing the records of the chosen table of the drawing or node picked last.
#include "platform/framework/InforTable.h"

#include <QDockWidget>

class QComboBox;
class QTreeWidget;

class CInforTableViewBar : public QDockWidget {
public:
    explicit CInforTableViewBar(QWidget* parent = nullptr);

    // Names in the combo and the columns of the chosen table; nothing when owner, mode and the selection
    // (-1 keeps it) are those of the last call. No tables empties the pane.
    void InitInforTableView(const QList<CInforTable>& tables, const void* owner, int mode, int selection);
    // The records of the chosen table; null entries are left out (none at all: nothing is shown).
    void UpdateInforTableView(const void* owner, const QList<const CInforTable*>& tables, int selection);
    int Selection() const { return m_nSelected; }
    QComboBox* Combo() const { return m_combo; }
    QTreeWidget* List() const { return m_list; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTableSelChange(int index);
    void splitColumns();
    void clearList();
    // False for a table without fields (the list then stays without columns).
    bool buildColumns(const CInforTable& table);
    void fillRows(const CInforTable& table);
    void fillCombo();
    int clamped(int selection) const;

    QComboBox* m_combo;
    QTreeWidget* m_list;
    QList<CInforTable> m_tables;
    int m_nSelected = -1;
    const void* m_owner = nullptr;
    int m_nMode = -1;
};
