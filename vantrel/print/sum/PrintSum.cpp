/*
 * Shows print counts in two lists, by paper size and by file, for either the current task or a
 * time range of the print log. The checked radio button is the mode, and queries, export and
 * column widths depend on it. In both modes a PrintSumTable is built from the source and handed to
 * Show, which refills the lists. Export builds its table anew instead of reading the lists, so
 * sorting does not change what is written. Log errors pass through Reported, which tells the user
 * and stops the action.
 */
#include "vantrel/print/sum/PrintSum.h"

#include "platform/framework/ResourceString.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Clock.h"
#include "platform/system/Prompt.h"
#include "vantrel/print/sum/PrintSumTables.h"
#include "vantrel/settings/DialogKit.h"

#include <QDateTimeEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using dlgkit::Named;

const char* const kPickerFormat = "yyyy-MM-dd HH:mm";

// A report view: full-row selection, grid lines, read-only.
QTableWidget* ReportList(int id)
{
    auto* list = Named(new QTableWidget, id);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(true);
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->setWordWrap(false);
    list->horizontalHeader()->setHighlightSections(false);
    return list;
}

QDateTimeEdit* Picker(int id)
{
    auto* picker = Named(new QDateTimeEdit, id);
    picker->setDisplayFormat(QString::fromLatin1(kPickerFormat));
    picker->setCalendarPopup(true);
    return picker;
}

// clearContents keeps the headers, and the table owns the items it is given. Cells beyond the
// column count are dropped, so the columns have to be set first; a short row leaves cells without
// an item.
void FillRows(QTableWidget* list, const QList<QStringList>& rows)
{
    list->clearContents();
    list->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows[row].size() && column < list->columnCount(); ++column)
            list->setItem(row, column, new QTableWidgetItem(rows[row][column]));
}

void Fill(QTableWidget* list, const QStringList& headers, const QList<QStringList>& rows)
{
    list->setColumnCount(int(headers.size()));
    list->setHorizontalHeaderLabels(headers);
    FillRows(list, rows);
}

// A cell that was never filled has no item and is read as an empty text, so each row comes back
// with the full number of columns.
QList<QStringList> Rows(const QTableWidget* list)
{
    QList<QStringList> rows;
    for (int row = 0; row < list->rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < list->columnCount(); ++column)
            texts << (list->item(row, column) ? list->item(row, column)->text() : QString());
        rows.append(texts);
    }
    return rows;
}

// Column widths as tenths of the list's width.
void FitListColumns(QTableWidget* list, const QList<int>& tenths)
{
    // The viewport leaves out the frame and a visible scroll bar. The division rounds down: 3
    // tenths of 405 pixels are 121.
    const int width = list->viewport()->width();
    for (int column = 0; column < tenths.size() && column < list->columnCount(); ++column)
        list->setColumnWidth(column, width * tenths[column] / 10);
}

// Only a name without a suffix is extended: "jan" becomes "jan.log", while "jan.txt" stays as it
// is.
QString WithLogExtension(const QString& path)
{
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".log") : path;
}

}  // namespace

// The widgets are created without a parent; putting the nested layouts into `layoutBox` makes the
// dialog their parent and owner. As siblings the two radio buttons then exclude each other, which
// IsHistoryMode relies on.
CPrintSum::CPrintSum(const CLayoutModel* layout, QWidget* parent, const QString& logPath)
    : QDialog(parent), m_layout(layout), m_log(logPath),
      m_current(Named(new QRadioButton(QStringLiteral("当前任务信息")), IDC_CURRENT_TASK)),
      m_history(Named(new QRadioButton(QStringLiteral("历史记录")), IDC_HISTORY)),
      m_fromLabel(Named(new QLabel(QStringLiteral("从")), IDC_FROM_LABEL)),
      m_toLabel(Named(new QLabel(QStringLiteral("到")), IDC_TO_LABEL)), m_from(Picker(IDC_FROM)), m_to(Picker(IDC_TO)),
      m_query(dlgkit::Button(QStringLiteral("查询"), IDC_QUERY)),
      m_delete(dlgkit::Button(QStringLiteral("删除记录"), IDC_DELETE)), m_sizes(ReportList(IDC_SIZES)),
      m_files(ReportList(IDC_FILES))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("打印统计"));
    resize(dlgkit::DluX(420), dlgkit::DluY(260));
    QPushButton* exportButton = dlgkit::Button(QStringLiteral("输出记录"), IDC_EXPORT);
    QPushButton* deleteAll = dlgkit::Button(QStringLiteral("删除全部记录"), IDC_DELETE_ALL);
    QPushButton* ok = dlgkit::Button(QStringLiteral("确定"), 1);
    ok->setDefault(true);

    auto* modes = new QHBoxLayout;
    modes->addWidget(m_current);
    modes->addWidget(m_history);
    modes->addStretch();
    auto* window = new QHBoxLayout;
    for (QWidget* widget : HistoryControls())
        window->addWidget(widget);
    window->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(m_sizes, 2);
    lists->addWidget(m_files, 5);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {exportButton, m_delete, deleteAll})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addLayout(modes);
    layoutBox->addLayout(window);
    layoutBox->addLayout(lists, 1);
    layoutBox->addLayout(buttons);

    m_files->horizontalHeader()->setSectionsClickable(true);
    connect(m_files->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { OnSortFiles(column); });
    // `clicked` comes from the user and not from setChecked, which is why the constructor calls
    // the handlers itself after checking a button.
    connect(m_current, &QRadioButton::clicked, this, [this] { OnCurrentTask(); });
    connect(m_history, &QRadioButton::clicked, this, [this] { OnHistoryQuery(); });
    connect(m_query, &QPushButton::clicked, this, [this] { OnHistoryQuery(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDeleteRecords(); });
    connect(deleteAll, &QPushButton::clicked, this, [this] { OnDeleteAllRecords(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { OnExport(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // The range starts out as today, from midnight to the present moment.
    const QDateTime now = sys::clock().now().toLocalTime();
    m_from->setDateTime(QDateTime(now.date(), QTime(0, 0)));
    m_to->setDateTime(now);
    m_current->setChecked(true);
    OnCurrentTask();
    // Without a layout the current-task lists just filled hold no drawings; checking the history
    // button unchecks the other one before the query runs.
    if (!m_layout) {
        m_history->setChecked(true);
        OnHistoryQuery();
    }
}

bool CPrintSum::IsHistoryMode() const { return m_history->isChecked(); }

QList<QWidget*> CPrintSum::HistoryControls() const { return {m_fromLabel, m_from, m_toLabel, m_to, m_query}; }

void CPrintSum::ShowHistoryControls(bool history)
{
    for (QWidget* widget : HistoryControls())
        widget->setVisible(history);
    // Deleting by range needs the two pickers, so it is off in current-task mode. Deleting the
    // whole log does not depend on them and stays available.
    m_delete->setEnabled(history);
}

void CPrintSum::Show(const PrintSumTable& table, bool history)
{
    Fill(m_sizes, {CResourceString(40546, "幅面"), CResourceString(40881, "数量")}, table.sizeRows);
    const QString name = CResourceString(40877, "文件名");
    const QString folder = CResourceString(40878, "文件路径");
    // Both modes use three columns. The current task has no time, so its third header and cells
    // are blank and the column is hidden below.
    Fill(m_files, history ? QStringList{CResourceString(40880, "时间"), name, folder} : QStringList{name, folder, QString()},
         table.fileRows);
    m_files->setColumnHidden(2, !history);
    // The widths follow the radio button and not `history`, so the button must be checked before
    // Show is called.
    FitColumns();
}

void CPrintSum::OnCurrentTask()
{
    ShowHistoryControls(false);
    Show(CurrentTaskSum(m_layout), false);
}

void CPrintSum::OnHistoryQuery()
{
    ShowHistoryControls(true);
    const CPrintLog::Answer answer = m_log.Rows(m_from->dateTime(), m_to->dateTime());
    // A missing log gives empty lists without a message, because the test for it comes first and
    // Reported is then not called.
    Show(answer.missing || !Reported(answer) ? PrintSumTable() : HistorySum(answer.rows), true);
}

void CPrintSum::OnDeleteRecords()
{
    if (sys::prompts().messageBox(CResourceString(40876, "是否删除当前记录？"), QString(),
                                  sys::MB_YESNO | sys::MB_ICONQUESTION) != sys::IDYES)
        return;
    // The range is read from the pickers after the user has agreed, in the same way as
    // OnHistoryQuery reads it for the refill.
    const CPrintLog::Answer answer = m_log.DeleteRows(m_from->dateTime(), m_to->dateTime());
    if (!answer.missing && Reported(answer))
        OnHistoryQuery();
}

void CPrintSum::OnDeleteAllRecords()
{
    if (sys::prompts().messageBox(CResourceString(40875, "是否删除全部历史记录？"), QString(),
                                  sys::MB_YESNO | sys::MB_ICONQUESTION) != sys::IDYES)
        return;
    // Reported stands first so that a failure is shown in current-task mode too; only the refill
    // depends on the mode.
    if (Reported(m_log.DeleteAll()) && IsHistoryMode())
        OnHistoryQuery();
}

// No value means the read failed and the export stops; an empty list is a valid result and still
// writes a file.
std::optional<QStringList> CPrintSum::ExportLines(bool& openAfter) const
{
    openAfter = true;
    if (!IsHistoryMode())
        return CurrentTaskSum(m_layout).exportLines;
    const CPrintLog::Answer answer = m_log.Rows(m_from->dateTime(), m_to->dateTime());
    if (!Reported(answer))
        return std::nullopt;
    // Without a log the chosen file is left empty and not opened.
    openAfter = !answer.missing;
    return answer.missing ? QStringList() : HistorySum(answer.rows).exportLines;
}

void CPrintSum::OnExport()
{
    const std::optional<QString> chosen = sys::prompts().saveFileName(
        QString(), QStringLiteral("Plot.log"), CResourceString(40873, "日志文件(*.log)|*.log||"));
    if (!chosen || chosen->isEmpty())
        return;
    const QString path = WithLogExtension(*chosen);
    bool openAfter = true;
    // The lines are gathered before the file is touched, so a failed read leaves an existing file
    // as it was.
    const std::optional<QStringList> lines = ExportLines(openAfter);
    if (!lines)
        return;
    QString error;
    if (!sys::writeFileAtomically(path, ExportText(*lines), &error)) {
        sys::prompts().messageBox(QStringLiteral("无法写入文件 %1： %2").arg(path, error), QString(),
                                  sys::MB_OK | sys::MB_ICONWARNING);
        return;
    }
    if (openAfter)
        sys::prompts().openWithDesktop(path);
}

void CPrintSum::OnSortFiles(int column)
{
    // Click flips the stored direction, so it must be called exactly once per header click.
    const bool ascending = CFileListSort::Click(column);
    QList<QStringList> rows = Rows(m_files);
    std::stable_sort(rows.begin(), rows.end(), [&](const QStringList& a, const QStringList& b) {
        const int order = QString::compare(a.value(column), b.value(column), Qt::CaseSensitive);
        // Equal texts must compare false in both directions, as the sort requires; negating the
        // ascending test would break that. Being stable, the sort keeps the earlier order among
        // equal rows.
        return ascending ? order < 0 : order > 0;
    });
    FillRows(m_files, rows);
}

bool CPrintSum::Reported(const CPrintLog::Answer& answer)
{
    if (!answer.Failed())
        return true;
    sys::prompts().messageBox(QStringLiteral("读取打印记录失败！ 原因：%1").arg(answer.error), QString(),
                              sys::MB_OK | sys::MB_ICONWARNING);
    return false;
}

void CPrintSum::FitColumns()
{
    FitListColumns(m_sizes, {6, 4});
    // In current-task mode the hidden third column gets no share, and the two visible ones split
    // the width 4 to 6.
    FitListColumns(m_files, IsHistoryMode() ? QList<int>{3, 3, 4} : QList<int>{4, 6});
}

void CPrintSum::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FitColumns();
}

// Widths set in the constructor were taken before the layout had placed the lists, so they are
// worked out again here.
void CPrintSum::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FitColumns();
}
