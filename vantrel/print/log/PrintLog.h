#pragma once
// The writer of the print log: one row per drawing window really printed, in the SQLite file plot.mdb under
// the user's local application data. Readers (the print statistics) only open the file.
#include <QDateTime>
#include <QString>

class CPrintLog {
public:
    // <local application data>/Harlune/Vantrel/plot.mdb
    static QString DefaultPath();

    explicit CPrintLog(QString path = DefaultPath());

    // Adds one row (time to the minute, drawing file, output form name), creating the folders, the file and
    // the table when they are missing. A failure shows "创建数据库失败！ 原因：…" and answers false; printing
    // goes on.
    bool AddRow(const QDateTime& localTime, const QString& printName, const QString& printSize);

    // The PrintTime text of a time, as local time: "%d-%02d-%02d %02d:%02d".
    static QString FormatTime(const QDateTime& localTime);

    const QString& Path() const { return m_path; }

private:
    QString m_path;
};
