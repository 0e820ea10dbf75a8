#pragma once
// Dialog 1290 "打印机设置": the candidate papers of multiple-printer output (printer, paper, size,
// additional margins, enabled), edited in place on a copy of the list that only OK stores. CSetPageSizeDlg
// edits the list of the settings dialog that opens it, CCurSetPageSizeDlg the current settings' list. Both
// leave a copy of the list in the current settings on OK.
#include "platform/framework/Configs.h"
#include "vantrel/settings/LengthField.h"
#include "vantrel/settings/ListCellEditing.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class CSetPageSizeDlg : public QDialog, private CListCellEditing::Owner, private ListEditActions {
public:
    enum {
        IDD = 1290, IDC_LIST = 1291, IDC_ADD = 1292, IDC_UP = 1293, IDC_DOWN = 1294, IDC_DELETE = 1295,
        IDC_RESET = 1296, IDC_PRINTER = 1297, IDC_PAPER = 1298, IDC_SIZE = 1300
    };
    enum Column { kEnabled, kPrinter, kPaper, kWidth, kLength, kMargins };

    CSetPageSizeDlg(CCandidatePaperList& papers, QWidget* parent);

    // The printer new rows get, and its default paper.
    const QString& DefaultPrinter() const { return m_strDefaultPrinter; }
    // The list as edited so far.
    const CCandidatePaperList& WorkingPapers() const { return m_papers; }

    void accept() override;

private:
    // CListCellEditing::Owner
    void CommitEditors() override;
    void OnListClicked() override { UpdateButtons(); }
    void EditCell(int row, int column) override;
    void OnArrowKey(int key) override;

    void BuildControls();
    void FillPrinters();
    void ShowRow(int row);
    void UpdateButtons();
    void SelectRow(int row);
    // ListEditActions
    void OnAdd() override;
    void Move(int by) override;
    void OnDelete() override;
    void OnReset() override;
    void CommitPrinter();
    void CommitPaper();
    void CommitSize();
    void EditMargins(int row);

    CEditedCopy<CCandidatePaperList> m_edited;
    CCandidatePaperList& m_papers;  // the copy edited
    QTableWidget* m_list = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_delete = nullptr;
    QComboBox* m_printer = nullptr;
    QComboBox* m_paper = nullptr;
    QLineEdit* m_size = nullptr;
    CLengthField m_sizeField{lengthformat::kCandidate};
    CListCellEditing* m_editing = nullptr;
    QString m_strDefaultPrinter, m_strDefaultPaperName;
    int m_nDefaultPaperWidth = 0, m_nDefaultPaperLength = 0, m_nDefaultPaperId = 0;
};

class CCurSetPageSizeDlg : public CSetPageSizeDlg {
public:
    explicit CCurSetPageSizeDlg(QWidget* parent);
};
