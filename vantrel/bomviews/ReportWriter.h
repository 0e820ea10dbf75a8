#pragma once
// Writes the chosen tables as spreadsheet reports into a folder: all in one workbook named after the task,
// or one workbook per table named after the task and the table. Files never replace an existing entry; a
// failed write leaves no file and is reported.
#include "vantrel/bomviews/ReportWorkbook.h"

#include <QStringList>

#include <functional>
#include <vector>

class CDiggerContex;
class CTreeGridCtrl;

// A table to write: its name and its grid (null when the task has no view for it).
struct ReportTable {
    QString name;
    const CTreeGridCtrl* grid = nullptr;
};

// The base name that, in the folder, names no entry either as it is or with ".xlsx": the trailing run of the
// digits 1 to 9 is raised (or "1" appended) until it is free.
QString FreeReportBaseName(const QString& folder, QString base);
// A sheet name the workbook takes: at most 31 characters, none of [ ] : * ? / \, no leading or trailing
// apostrophe, and none of taken (numbered when needed).
QString ReportSheetName(const QString& name, const QStringList& taken);

class CReportWriter {
public:
    using Saver = std::function<bool(const CReportWorkbook&, const QString& path, QString* error)>;

    // Records go to the context's report, progress to its meter (limit 1000).
    explicit CReportWriter(CDiggerContex& context);
    // The file service that saves a workbook (tests fail it).
    void SetSaver(Saver saver) { m_saver = std::move(saver); }

    // tables in the order the dialog hands them (its list from the bottom up). True when the file was written.
    bool WriteOneWorkbook(const std::vector<ReportTable>& tables, const QString& folder, const QString& title);
    // True when every file was written (skipped tables are reported and count as not written).
    bool WriteWorkbookPerTable(const std::vector<ReportTable>& tables, const QString& folder, const QString& title);
    const QStringList& WrittenFiles() const { return m_written; }

private:
    bool Save(const CReportWorkbook& workbook, const QString& path);
    void ReportCutCells(const CReportWorkbook& workbook);
    void ReportMissing(const QString& name);
    void ReportDone();

    CDiggerContex& m_context;
    Saver m_saver;
    QStringList m_written;
};
