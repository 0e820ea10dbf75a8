/*
 * Lays table grids out as sheets, saves them as .xlsx files under free names and reports the
 * outcome. Both public write methods follow one path: find a base name, make the sheets, fill them
 * through LayoutReportSheet, then pass the workbook to Save. Save calls the replaceable saver and
 * notes the path of each success in m_written, so the list is right even when a later file fails.
 * Records are skipped when the context has no report, while progress goes to the context's meter.
 */
#include "vantrel/bomviews/ReportWriter.h"

#include "platform/framework/MeterScope.h"
#include "platform/framework/Report.h"
#include "platform/framework/ResourceString.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/system/Paths.h"
#include "vantrel/bomviews/ReportLayout.h"
#include "vantrel/bomviews/TreeGridCtrl.h"
#include "vantrel/settings/FolderHelpers.h"

#include <QDir>

namespace {

constexpr int kMeterLimit = 1000;
constexpr qsizetype kSheetNameLength = 31;
constexpr double kDefaultRowHeight = 19;
const QString kExtension = QStringLiteral(".xlsx");

// The meter advances one unit per call, so larger shares are looped; a count of 0 does nothing.
void Steps(CMeterScope& meter, int count)
{
    for (int i = 0; i < count; ++i)
        meter.Step();
}

bool HasColumns(const ReportTable& table) { return table.grid && table.grid->GetColumnCount() > 0; }

}  // namespace

QString FreeReportBaseName(const QString& folder, QString base)
{
    // Hidden and system entries count too, since they also occupy a name. The folder is read once;
    // every candidate is tested against that listing. With "Task.xlsx" present, "Task" becomes
    // "Task1".
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.contains(base) || entries.contains(base + kExtension))
        base = IncrementTrailingNumber(base);
    return base;
}

QString ReportSheetName(const QString& name, const QStringList& taken)
{
    QString cleaned = name;
    for (const QChar bad : {u'[', u']', u':', u'*', u'?', u'/', u'\\'})
        cleaned.replace(bad, u'_');
    // Apostrophes go before the empty test, so a name made up of nothing else still ends as
    // "Sheet".
    while (cleaned.startsWith(u'\''))
        cleaned.remove(0, 1);
    while (cleaned.endsWith(u'\''))
        cleaned.chop(1);
    if (cleaned.isEmpty())
        cleaned = QStringLiteral("Sheet");
    QString candidate = cleaned.left(kSheetNameLength);
    // Sheet names that differ in case alone clash in a workbook, hence the case-insensitive test.
    // The number replaces the tail of a long name: a taken 31-character name keeps 30 characters
    // plus "1", and from 10 on it keeps 29.
    for (int number = 1; taken.contains(candidate, Qt::CaseInsensitive); ++number) {
        const QString suffix = QString::number(number);
        candidate = cleaned.left(kSheetNameLength - suffix.size()) + suffix;
    }
    return candidate;
}

CReportWriter::CReportWriter(CDiggerContex& context)
    : m_context(context),
      m_saver([](const CReportWorkbook& workbook, const QString& path, QString* error) { return workbook.Save(path, error); })
{
}

void CReportWriter::ReportMissing(const QString& name)
{
    if (m_context.m_pReport)
        m_context.m_pReport->addRecord(7, CSharedGlobals::ErrorWarningText(7, QStringLiteral("打开对象错误")), name);
}

// A cell longer than a workbook cell holds keeps its start; a warning line says which.
void CReportWriter::ReportCutCells(const CReportWorkbook& workbook)
{
    if (!m_context.m_pReport)
        return;
    for (const CReportSheet& sheet : workbook.m_sheets)
        for (const auto& [row, col] : sheet.CutCells())
            m_context.m_pReport->addRecord(
                -1, QStringLiteral("警告：%1 中单元格 %2%3 的文字超过 %4 个字符，已截断")
                        .arg(sheet.Name(), ColumnLetters(col)).arg(row).arg(kMaxCellText));
}

void CReportWriter::ReportDone()
{
    if (!m_context.m_pReport)
        return;
    m_context.m_pReport->addRecord(-1, CResourceString(40714, "输出报表完成"));
    m_context.m_pReport->Flush();
}

bool CReportWriter::Save(const CReportWorkbook& workbook, const QString& path)
{
    // Cut cells are reported before saving, so the warnings appear even when the save fails.
    ReportCutCells(workbook);
    QString error;
    if (m_saver(workbook, path, &error)) {
        m_written << path;
        return true;
    }
    if (m_context.m_pReport) {
        m_context.m_pReport->addRecord(17, CSharedGlobals::ErrorWarningText(17, QStringLiteral("写文件错误")),
                                       QDir::toNativeSeparators(path));
        m_context.m_pReport->addRecord(0, CResourceString(40715, "输出遇到错误！"));
        m_context.m_pReport->Flush();
    }
    return false;
}

bool CReportWriter::WriteOneWorkbook(const std::vector<ReportTable>& tables, const QString& folder, const QString& title)
{
    CMeterScope meter(&m_context, QString(), kMeterLimit);
    const QString base = FreeReportBaseName(folder, sys::path::cleanFileName(title));
    Steps(meter, 100);
    // The dialog hands the tables from the bottom of its list up; the sheets stand in list order.
    CReportWorkbook workbook;
    // Each name is added before the next is made, so two tables of the same name get different
    // sheets, the second one numbered.
    QStringList taken;
    for (auto table = tables.rbegin(); table != tables.rend(); ++table) {
        taken << ReportSheetName(table->name, taken);
        workbook.m_sheets.emplace_back(taken.back());
    }
    Steps(meter, 100);
    if (!workbook.m_sheets.empty())
        workbook.m_sheets.front().SetDefaultRowHeight(kDefaultRowHeight);
    for (std::size_t i = 0; i < workbook.m_sheets.size(); ++i) {
        // Mirrors the reversed loop above: with three tables, sheet 0 is filled from tables[2].
        // Both loops must keep the same order, or sheets get another table's contents.
        const ReportTable& table = tables[tables.size() - 1 - i];
        if (!table.grid)
            ReportMissing(table.name);
        // The sheet itself stays in the workbook, empty. Only a null grid is reported here; a grid
        // without columns passes silently, and neither makes the result false.
        if (!HasColumns(table))
            continue;
        LayoutReportSheet(workbook.m_sheets[i], *table.grid, table.name);
        Steps(meter, 600);
    }
    Steps(meter, 100);
    if (!Save(workbook, QDir(folder).filePath(base + kExtension)))
        return false;
    Steps(meter, 100);
    ReportDone();
    return true;
}

bool CReportWriter::WriteWorkbookPerTable(const std::vector<ReportTable>& tables, const QString& folder,
                                          const QString& title)
{
    CMeterScope meter(&m_context, QString(), kMeterLimit);
    // A table takes 2 + 7 + 1 = 10 shares of q. Three tables give q = 33, so 330 steps each and
    // 990 of the 1000 in total. The empty case avoids a division by zero.
    const int q = tables.empty() ? 0 : 100 / int(tables.size());
    bool all = true;
    for (const ReportTable& table : tables) {
        Steps(meter, 2 * q);
        if (!HasColumns(table)) {
            // No file for a table without a grid or without columns.
            ReportMissing(table.name);
            all = false;
            continue;
        }
        // Searched anew for each table, after the previous file was saved, so tables of equal name
        // do not collide: a second "Task(Parts)" becomes "Task(Parts)1".
        const QString base = FreeReportBaseName(folder, sys::path::cleanFileName(title + u'(' + table.name + u')'));
        CReportWorkbook workbook;
        workbook.m_sheets.emplace_back(ReportSheetName(table.name, {}));
        workbook.m_sheets.front().SetDefaultRowHeight(kDefaultRowHeight);
        LayoutReportSheet(workbook.m_sheets.front(), *table.grid, table.name);
        Steps(meter, 7 * q);
        // A failed save ends the run, whereas a skipped table lets it go on. Files saved earlier
        // remain and stay listed in m_written.
        if (!Save(workbook, QDir(folder).filePath(base + kExtension)))
            return false;
        Steps(meter, q);
    }
    // The completion record is for runs without skipped tables; otherwise the records gathered so
    // far are just flushed.
    if (all)
        ReportDone();
    else if (m_context.m_pReport)
        m_context.m_pReport->Flush();
    return all;
}
