#pragma once
// The print log: one row per drawing window really printed, in the SQLite file plot.mdb under the user's
// local application data. The writer creates the file; the print statistics read and delete rows of an
// existing file only.
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct PrintLogRow {
    QString time;  // PrintTime
    QString name;  // PrintName: the drawing file
    QString size;  // PrintSize: the output form name
};

class CPrintLog {
public:
    // What a reading or deleting call found. A missing file is no failure: nothing was read or changed.
    struct Answer {
        bool missing = false;
        QString error;  // empty unless the file could not be read or changed
        QList<PrintLogRow> rows;
        bool Failed() const { return !error.isEmpty(); }
    };

    // <local application data>/Harlune/Vantrel/plot.mdb
    static QString DefaultPath();

    explicit CPrintLog(QString path = DefaultPath());

    // Adds one row (time to the minute, drawing file, output form name), creating the folders, the file and
    // the table when they are missing. A failure shows "创建数据库失败！ 原因：…" and answers false; printing
    // goes on.
    bool AddRow(const QDateTime& localTime, const QString& printName, const QString& printSize);
    // Adds the rows (PrintTime texts as FormatTime gives them) in one transaction, all or none, without a
    // message: the failure's reason and code, else nothing. ShowFailure shows AddRow's message for it.
    std::optional<QString> AddRows(const QList<PrintLogRow>& rows) const;
    static void ShowFailure(const QString& reason);
    // Loads the database driver (and SQLite) ahead of a first call, which then opens the file at once.
    static void LoadDriver();

    // The rows whose PrintTime text lies within from and to, both included to the minute (swapped when
    // from is later), ordered by PrintTime. A file without the table has no rows.
    Answer Rows(const QDateTime& from, const QDateTime& to) const;
    // Deletes the rows within the window of Rows, or every row.
    Answer DeleteRows(const QDateTime& from, const QDateTime& to) const;
    Answer DeleteAll() const;

    // The PrintTime text of a time, as local time: "%d-%02d-%02d %02d:%02d".
    static QString FormatTime(const QDateTime& localTime);

    const QString& Path() const { return m_path; }

private:
    QString m_path;
};
