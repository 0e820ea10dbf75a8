#pragma once
// The frame-size list: page 1023 "图纸幅面" of the all-settings dialog (CFrameListEditDlg, on the list the
// dialog shares with it) and dialog 366 "图纸幅面列表编辑" on the current settings (CCurFrameListEditDlg).
// Rows are edited in place; every change is written into the edited list at once, each saved form with its
// length not below its width.
#include "platform/framework/Configs.h"
#include "vantrel/settings/ListCellEditing.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class CFrameListEditDlg : public QDialog, private CListCellEditing::Owner, private ListEditActions {
public:
    enum {
        IDD = 1023, IDD_CUR = 366, IDC_LIST = 1024, IDC_ADD = 1025, IDC_UP = 1026, IDC_DOWN = 1027,
        IDC_DELETE = 1028, IDC_RESET = 1029, IDC_UNIT = 1030, IDC_CELL = 1031, IDC_SUMMARY = 1453
    };
    enum Column { kName, kUnit, kLength, kWidth };

    // formList: the list edited in place, not owned (the all-settings dialog's shared list).
    CFrameListEditDlg(CPredefineDrawingFormList& formList, QWidget* parent);

    // Rows from the edited list (the rows must be empty).
    void FillFormList();
    // The edited list from the rows.
    void SaveFormList();
    // False, after telling the user, when two rows share a name.
    bool CheckNames();
    const CPredefineDrawingFormList& WorkingForms() const { return m_listForms; }
    QTableWidget& List() { return *m_list; }

    void accept() override;

protected:
    struct CurrentSettings {};
    CFrameListEditDlg(CurrentSettings, QWidget* parent);

private:
    // CListCellEditing::Owner
    void CommitEditors() override;
    void OnListClicked() override;
    void EditCell(int row, int column) override;
    void OnArrowKey(int key) override;
    bool OnTabKey() override;

    void BuildControls(QWidget* buttonsRow);
    void Initialise();
    void InsertRow(int row, const CPredefineDrawingForm& form);
    void FillSummaryFormCombo();
    void OnSummaryChosen();
    // ListEditActions
    void OnAdd() override;
    void Move(int by) override;
    void OnDelete() override;
    void OnReset() override;
    void CommitCell();
    void CommitUnit();
    void RebuildForm(int row);

    // The current settings' list, edited as a copy that only OK stores.
    std::optional<CEditedCopy<CPredefineDrawingFormList>> m_currentSettings;
    CPredefineDrawingFormList* m_pFormList;
    QTableWidget* m_list = nullptr;
    CPredefineDrawingFormList m_listForms;
    int m_nAddCount = -1;
    QComboBox* m_unit = nullptr;
    QLineEdit* m_cell = nullptr;
    QComboBox* m_summary = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_delete = nullptr;
    CListCellEditing* m_editing = nullptr;
};

// Dialog 366: the current settings' frame sizes, stored by OK only, which the settings road then applies to
// the active task.
class CCurFrameListEditDlg : public CFrameListEditDlg {
public:
    explicit CCurFrameListEditDlg(QWidget* parent);
};
