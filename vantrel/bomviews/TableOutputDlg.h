#pragma once
// Dialog 1473 "报表输出": which of the task's tables go into a spreadsheet report, one workbook or one per
// table, and the folder. OK writes them (CReportWriter), opens the folder and closes; a failed write keeps the
// dialog open.
#include "vantrel/bomviews/ReportWriter.h"

#include <QDialog>

class CVantrelDoc;
class QComboBox;
class QRadioButton;
class QTreeWidget;

class CTableOutputDlg : public QDialog {
public:
    enum { IDD = 1473, IDC_SELECT_ALL = 1466, IDC_DESELECT_ALL = 1467, IDC_ONE_FILE = 1468, IDC_FILE_PER_TABLE = 1469,
           IDC_FOLDER = 1470, IDC_BROWSE = 1471, IDC_TABLES = 1472 };
    // Who opened it decides the first checks: the main frame checks every table, a table view the entry of
    // the active tab's label, anyone else none.
    enum class Opener { MainFrame, TableView, Other };

    // tabLabels: the labels of the task's tabs in order (the layout and browser tabs are left out here).
    CTableOutputDlg(CVantrelDoc& document, const QStringList& tabLabels, Opener opener, const QString& activeLabel,
                    QWidget* parent = nullptr);

    QTreeWidget* Tables() const { return m_listTables; }
    QComboBox* Folder() const { return m_pFolderCombo; }
    // The checked tables' names from the bottom of the list up, as the writer takes them.
    QStringList CheckedTablesBottomUp() const;
    // The file service of the writer (tests fail it).
    void SetSaver(CReportWriter::Saver saver) { m_saver = std::move(saver); }
    bool IsExcelClosed() const { return m_bExcelClosed; }

    void accept() override;

private:
    void FillDefaultFolder();
    void SetAllChecks(bool checked);
    void OnBrowse();
    ReportTable TableNamed(const QString& name) const;

    CVantrelDoc& m_document;
    bool m_bExcelClosed = true;  // false only while a workbook is written
    QTreeWidget* m_listTables;
    QComboBox* m_pFolderCombo;
    QRadioButton* m_oneFile;
    QString m_strDefaultFolder;
    CReportWriter::Saver m_saver;
};
