#pragma once
// The print statistics (dialog 372, "打印统计"): the current task's printable drawings or the print log's
// rows between two times, counted by paper size; exports what it shows and deletes log rows.
#include "vantrel/print/log/PrintLog.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <optional>

class CLayoutModel;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;
struct PrintSumTable;

class CPrintSum : public QDialog {
public:
    enum {
        IDD = 372, IDC_CURRENT_TASK = 40861, IDC_HISTORY = 40862, IDC_FROM_LABEL = 40863, IDC_FROM = 40864,
        IDC_TO = 40865, IDC_QUERY = 40866, IDC_TO_LABEL = 40867, IDC_SIZES = 40868, IDC_FILES = 40869,
        IDC_EXPORT = 40870, IDC_DELETE = 40871, IDC_DELETE_ALL = 40872,
    };

    // `layout` is the active task's layout; without one the dialog opens in history mode. The log is only
    // read and changed, never created.
    explicit CPrintSum(const CLayoutModel* layout, QWidget* parent = nullptr, const QString& logPath = CPrintLog::DefaultPath());

    void OnCurrentTask();
    void OnHistoryQuery();
    void OnDeleteRecords();
    void OnDeleteAllRecords();
    void OnExport();
    void OnSortFiles(int column);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool IsHistoryMode() const;
    QList<QWidget*> HistoryControls() const;
    void ShowHistoryControls(bool history);
    void Show(const PrintSumTable& table, bool history);
    void FitColumns();
    // The lines the export writes; none (and nothing written) when the log could not be read.
    std::optional<QStringList> ExportLines(bool& openAfter) const;
    // Tells the user of a log that could not be read or changed; true when it could.
    static bool Reported(const CPrintLog::Answer& answer);

    const CLayoutModel* m_layout;
    CPrintLog m_log;
    QRadioButton* m_current;
    QRadioButton* m_history;
    QLabel* m_fromLabel;
    QLabel* m_toLabel;
    QDateTimeEdit* m_from;
    QDateTimeEdit* m_to;
    QPushButton* m_query;
    QPushButton* m_delete;
    QTableWidget* m_sizes;
    QTableWidget* m_files;
};
