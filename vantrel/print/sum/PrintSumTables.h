#pragma once
// What the print statistics show and export, without pixels: the counts by paper size and the file rows of
// the current task's layout or of the print log's rows, and the lines of the exported log.
#include "vantrel/print/log/PrintLog.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

class CLayoutModel;

struct SizeSum {
    QString name;
    int count = 0;
};

// Counts by paper size in order of first appearance; names match exactly (case counts).
class CSizeSums {
public:
    void Add(const QString& name);
    const QList<SizeSum>& Sizes() const { return m_sizes; }
    int Total() const;

private:
    QList<SizeSum> m_sizes;
};

struct PrintSumTable {
    QList<QStringList> sizeRows;  // the size list: name, count
    QList<QStringList> fileRows;  // the file list, in its mode's columns
    QStringList exportLines;      // the exported log, one entry a line
};

// The printable windows of the layout (none without one): sizes by their own form names, their files once
// each, and the rows "文件数量" (every laid-out window) and "图纸数量".
PrintSumTable CurrentTaskSum(const CLayoutModel* layout);
// The log's rows: time, file name, folder; sizes with the row "图纸数量".
PrintSumTable HistorySum(const QList<PrintLogRow>& rows);

// The exported log's bytes: GBK, every line ending in CR LF.
QByteArray ExportText(const QStringList& lines);

// The file list's sort: a new column sorts ascending, the same column again reverses the order. Kept for the
// whole process, as the list's last column and direction.
class CFileListSort {
public:
    // The order of the clicked column's rows: true for ascending.
    static bool Click(int column);

private:
    static int s_column;
    static bool s_ascending;
};
