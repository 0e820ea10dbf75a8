#pragma once
// A list of problem records kept until flushed. Code -1 (any negative code) is information, 0 to 17 errors,
// 18 and above warnings. Records may be added from any thread.
#include <QList>
#include <QString>
#include <mutex>

struct CReportRecord {
    int code = -1;
    QString text;
    QString userMessage1;  // the operation that raised it, with its class name
    QString userMessage2;  // a path or a printer
};

class CReport {
public:
    virtual ~CReport() = default;
    // Slot 0: make the records appear at once. The base keeps them.
    virtual void Flush() {}

    void addRecord(int code, const QString& text, const QString& userMessage1 = {},
                   const QString& userMessage2 = {});
    // Adds records kept elsewhere (another report's), in their order.
    void addRecords(const QList<CReportRecord>& records);
    void Empty();
    int GetRecordCount() const;
    QList<CReportRecord> Records() const;

private:
    mutable std::mutex m_lock;
    QList<CReportRecord> m_records;
};
