#pragma once
// The diagnostic window that shows record sets as a table: one record set (single mode, modal), or every
// record set of a document with a tree of their table names on the left (tree mode, modeless). Controls
// carry their ids as object names: the grid "6010", the tree "6011", the Close button "IDOK".
#include "ordrane/ado/OvCappRecordSet.h"

#include <QDialog>
#include <vector>

class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

class CRecordSetViewerDlg : public QDialog {
    Q_OBJECT
public:
    explicit CRecordSetViewerDlg(QWidget* parent = nullptr);

    void SetRecordSet(ado::RecordsetPtr recordset) { m_current = std::move(recordset); }
    void SetRecordSets(const std::vector<COvCappRecordSet>& recordSets) { m_recordSets = recordSets; }
    void SetTreeMode(int treeMode) { m_treeMode = treeMode; }

    // Fills the window for its mode; runs once, when the window is first shown.
    void OnInitDialog();
    void OnSelChanged(QTreeWidgetItem* item);
    // Row and column as the table is shown: row 0 is the header row, column 0 the empty first column, so
    // cell (r, c) of the data is (r + 1, c + 1); the header row and column 0 show nothing.
    void OnDblClickGrid(int row, int column);
    void FillGrid();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void widenColumn(int column, const QString& text);

    QTableWidget* m_grid;
    QTreeWidget* m_tree;
    QPushButton* m_close;
    ado::RecordsetPtr m_current;
    std::vector<COvCappRecordSet> m_recordSets;
    int m_treeMode = 0;
    bool m_initialised = false;
};
