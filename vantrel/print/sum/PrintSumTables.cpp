/*
 * Builds the tables and export lines of the print statistics and keeps the sort state of the file
 * list. CurrentTaskSum walks the layout's windows and HistorySum the log rows; each feeds a
 * CSizeSums, whose counts then go both to the size list and to the end of the export. ExportText
 * turns the finished lines into the bytes of the file.
 */
#include "vantrel/print/sum/PrintSumTables.h"

#include "platform/framework/DrawingWindow.h"
#include "platform/framework/ResourceString.h"
#include "platform/system/Gbk.h"
#include "platform/system/Paths.h"
#include "vantrel/layout/LayoutModel.h"

#include <numeric>

namespace {

// The file name with extension and the folder with its trailing separator, as the list shows a path.
QStringList NameAndFolder(const QString& path)
{
    // A path without a folder gets no separator, so its folder cell stays empty instead of showing
    // "/".
    const QString folder = sys::path::split(path).folder;
    return {sys::path::fileName(path), folder.isEmpty() ? folder : folder + u'/'};
}

void AppendSizes(const CSizeSums& sums, PrintSumTable& table)
{
    for (const SizeSum& size : sums.Sizes())
        table.sizeRows.append({size.name, QString::number(size.count)});
}

void AppendExportSizes(const CSizeSums& sums, PrintSumTable& table)
{
    for (const SizeSum& size : sums.Sizes())
        table.exportLines.append(QStringLiteral("\t%1:%2").arg(size.name).arg(size.count));
}

QStringList DrawingCountRow(const CSizeSums& sums)
{
    return {CResourceString(40879, "图纸数量"), QString::number(sums.Total())};
}

}  // namespace

void CSizeSums::Add(const QString& name)
{
    // Names are matched exactly, and a new one goes to the end, so sizes are listed in the order
    // they first appear.
    for (SizeSum& size : m_sizes)
        if (size.name == name) {
            ++size.count;
            return;
        }
    m_sizes.append({name, 1});
}

int CSizeSums::Total() const
{
    return std::accumulate(m_sizes.begin(), m_sizes.end(), 0, [](int sum, const SizeSum& s) { return sum + s.count; });
}

PrintSumTable CurrentTaskSum(const CLayoutModel* layout)
{
    PrintSumTable table;
    CSizeSums sums;
    QStringList files;
    // A null layout is treated as an empty list. Ids that do not open as a drawing window and
    // windows not enabled for printing are passed over.
    for (const CInforDbObjectID& id : layout ? layout->m_layoutList : QList<CInforDbObjectID>()) {
        const HlSmartPtr<CDrawingWindow> window(id.SafeOpenObject(0));
        if (!window || !window->EnablePrint())
            continue;
        sums.Add(window->GetOriginalFormName());
        files.append(window->GetFileName());
        table.exportLines.append(window->GetFileName() + u' ' + window->GetOriginalFormName());
    }
    AppendSizes(sums, table);
    table.sizeRows.append({CResourceString(40883, "文件数量"), QString::number(layout ? layout->m_layoutList.size() : 0)});
    table.sizeRows.append(DrawingCountRow(sums));
    // A file used by two windows is listed once, though both windows count in the sizes and have
    // export lines.
    files.removeDuplicates();
    for (const QString& path : files)
        table.fileRows.append(NameAndFolder(path) << QString());
    table.exportLines.append(FormatText(CResourceString(40882, "共计%d个文件 其中:"), {QString::number(sums.Total())}));
    AppendExportSizes(sums, table);
    return table;
}

PrintSumTable HistorySum(const QList<PrintLogRow>& rows)
{
    PrintSumTable table;
    CSizeSums sums;
    for (const PrintLogRow& row : rows) {
        sums.Add(row.size);
        table.fileRows.append(QStringList{row.time} << NameAndFolder(row.name));
        table.exportLines.append(row.time + u' ' + row.name + u' ' + row.size);
    }
    AppendSizes(sums, table);
    table.sizeRows.append(DrawingCountRow(sums));
    table.exportLines.append(FormatText(CResourceString(40874, "共打印%d个文件 其中:"), {QString::number(rows.size())}));
    AppendExportSizes(sums, table);
    return table;
}

QByteArray ExportText(const QStringList& lines)
{
    QByteArray bytes;
    // Every line ends in CR LF, the last one too; no lines give an empty file.
    for (const QString& line : lines)
        bytes += sys::toGbk(line) + "\r\n";
    return bytes;
}

int CFileListSort::s_column = -1;
bool CFileListSort::s_ascending = true;

bool CFileListSort::Click(int column)
{
    // The old column must be compared before it is replaced. Starting from -1, clicks on 1, 1, 0
    // give ascending, descending, ascending. Being static, the state outlives the dialog.
    s_ascending = column != s_column || !s_ascending;
    s_column = column;
    return s_ascending;
}
