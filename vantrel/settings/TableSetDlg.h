#pragma once
// Page 1401: one information table of an extraction configuration (CTableSetDlg; CCurTableSetDlg for the
// current settings, whose field list is a CCurEditListCtrl). Its owner sets m_cTableConfig (or m_bNewTable),
// calls OnInitDialog, and on confirmation sets m_strTableName, calls OnOK and takes m_cTableConfig. The
// field list has one row per field and an empty last row for a new one; the page keeps the fields and their
// four option flags in step with the rows.
#include "platform/framework/Configs.h"
#include "vantrel/settings/EditListCtrl.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CTableSetDlg : public QDialog, protected CEditListCtrl::Owner {
public:
    enum {
        IDD = 1401, IDC_ATTRIBUTE = 1402, IDC_TITLE_BLOCK = 1403, IDC_SIGNATURE = 1404, IDC_REVERSED = 1405,
        IDC_SEGMENTED = 1406, IDC_PARTS_LIST = 1407, IDC_SIGNATURE_TABLE = 1408, IDC_OTHER = 1446,
        IDC_ACTIVE = 1409, IDC_FIELDS = 1410, IDC_HORIZONTAL = 1411, IDC_VERTICAL = 1412, IDC_LOWER_RIGHT = 1414,
        IDC_OFFSET_X = 1418, IDC_OFFSET_Y = 1419, IDC_HEADER_LABEL = 1420, IDC_HEADER = 1421, IDC_ROW_LABEL = 1422,
        IDC_ROW = 1423, IDC_SEGMENT_LABEL = 1447, IDC_SEGMENT_ROWS = 1448, IDC_FIELD_COMBO = 1449
    };
    enum Column { kName = 1, kDisplayName, kPosition, kSize, kKey, kIndex, kHidden, kSignatureOption };

    explicit CTableSetDlg(QWidget* parent);

    CInforTableConfig m_cTableConfig;
    QString m_strTableName;
    bool m_bNewTable = false;
    bool m_bInitialized = false;

    void OnInitDialog();
    // Writes the page into m_cTableConfig; closes nothing.
    void OnOK();
    CEditListCtrl& FieldList() { return *m_list; }

protected:
    CTableSetDlg(CEditListCtrl* list, QWidget* parent);

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // CEditListCtrl::Owner
    void ShowSysFieldCombo() override;
    void ToggleFieldOption(int row, int column) override;
    void InsertField(int row, const QString& name) override;
    void DeleteField(int row) override;

private:
    using Options = std::array<bool, 4>;  // key, index, hidden, signature

    void BuildControls();
    QWidget* BuildLayoutControls();
    void FillFromConfig();
    void SetLayoutMode(bool attribute);
    void RelabelColumns();
    void TakePositions();
    void ShowPositions(int row);
    void ShowOptions(int from);
    void ShowSegmentRows();
    void OnAttributeTable();
    void OnKillfocusFieldCombo();
    void AppendEmptyRow();
    void SetCell(int row, int column, const QString& text);
    QString Cell(int row, int column) const;

    CEditListCtrl* m_list;
    QList<CInforField> m_fields;   // one per field row, in row order
    QList<Options> m_fieldOptions;
    bool m_bAttributeLayout = true;
    QComboBox* m_comboField = nullptr;
    QCheckBox* m_attribute = nullptr;
    QCheckBox* m_titleBlock = nullptr;
    QCheckBox* m_signature = nullptr;
    QCheckBox* m_reversed = nullptr;
    QCheckBox* m_segmented = nullptr;
    QCheckBox* m_active = nullptr;
    std::array<QRadioButton*, 3> m_kind{};
    std::array<QRadioButton*, 2> m_orientation{};
    std::array<QRadioButton*, 4> m_dock{};
    QLineEdit* m_offsetX = nullptr;
    QLineEdit* m_offsetY = nullptr;
    QLineEdit* m_headerHeight = nullptr;
    QLineEdit* m_rowHeight = nullptr;
    QLineEdit* m_segmentRows = nullptr;
    QList<QWidget*> m_columnOnly;  // shown in the column layout only
    QLabel* m_segmentLabel = nullptr;
};

class CCurTableSetDlg : public CTableSetDlg {
public:
    explicit CCurTableSetDlg(QWidget* parent);
};
