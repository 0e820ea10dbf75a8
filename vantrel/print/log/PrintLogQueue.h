#pragma once
// Print-log rows written in order on a thread of their own, so a print run never waits for the log file's
// syncs: rows added within a moment of each other, or while a write is under way, are written together, in
// one transaction. A failed write shows the writer's message once per row lost, on the adding thread at its
// next Add or Flush.
#include "vantrel/print/log/PrintLog.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class CPrintLogQueue {
public:
    explicit CPrintLogQueue(QString path = CPrintLog::DefaultPath());
    // Writes what is queued first.
    ~CPrintLogQueue();
    CPrintLogQueue(const CPrintLogQueue&) = delete;
    CPrintLogQueue& operator=(const CPrintLogQueue&) = delete;

    // Queues one row (the time is taken to the minute now) and shows the failures written so far.
    void Add(const QDateTime& localTime, const QString& printName, const QString& printSize);
    // Waits until every row added so far is written, then shows the failures.
    void Flush();
    // The rows queued are written without gathering more, and without waiting for them.
    void WriteSoon();

private:
    void Work();
    void ShowFailures();

    const CPrintLog m_log;
    std::mutex m_lock;
    std::condition_variable m_changed;
    QList<PrintLogRow> m_queued;
    bool m_writing = false;
    bool m_stop = false;
    bool m_flushing = false;  // a Flush waits: write at once
    bool m_hurry = false;     // WriteSoon: the rows queued are written at once
    QStringList m_failures;  // one reason per row lost, not shown yet
    std::jthread m_writer;   // declared last: joined before the rest goes
};
