/*
 * Hands rows from the adding side to one writer thread through a list guarded by m_lock, with
 * m_changed signalling both ways. Add fills the list, the loop in Work swaps it out and writes it,
 * and failure reasons come back through a second list that the next Add or Flush shows.
 * Destruction flushes before it stops the loop.
 */
#include "vantrel/print/log/PrintLogQueue.h"

#include <chrono>
#include <utility>

namespace {

// A print run adds a row a job: gathering them this long before a write saves a commit and its syncs a row.
constexpr std::chrono::milliseconds kGather{100};

}  // namespace

CPrintLogQueue::CPrintLogQueue(QString path)
    : m_log(std::move(path)), m_writer([this] { Work(); })
{
}

CPrintLogQueue::~CPrintLogQueue()
{
    Flush();
    {
        const std::lock_guard guard(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
}

void CPrintLogQueue::Add(const QDateTime& localTime, const QString& printName, const QString& printSize)
{
    {
        const std::lock_guard guard(m_lock);
        m_queued.append({CPrintLog::FormatTime(localTime), printName, printSize});
    }
    m_changed.notify_all();
    ShowFailures();
}

void CPrintLogQueue::Flush()
{
    {
        std::unique_lock lock(m_lock);
        m_flushing = true;
        m_changed.notify_all();
        // The list is emptied before its write starts, so an empty list alone does not mean done;
        // m_writing covers the batch in hand.
        m_changed.wait(lock, [this] { return m_queued.isEmpty() && !m_writing; });
        m_flushing = false;
    }
    ShowFailures();
}

void CPrintLogQueue::WriteSoon()
{
    {
        const std::lock_guard guard(m_lock);
        if (m_queued.isEmpty())
            return;
        m_hurry = true;
    }
    m_changed.notify_all();
}

void CPrintLogQueue::Work()
{
    std::unique_lock lock(m_lock);
    bool driverLoaded = false;
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_queued.isEmpty(); });
        if (m_queued.isEmpty())
            return;
        if (!driverLoaded) {  // while the run goes on printing, not when it flushes at its end
            lock.unlock();
            CPrintLog::LoadDriver();
            lock.lock();
            driverLoaded = true;
        }
        // Rows added now wake this wait without ending it, so they join the batch.
        m_changed.wait_for(lock, kGather, [this] { return m_stop || m_flushing || m_hurry; });
        const QList<PrintLogRow> rows = std::exchange(m_queued, {});
        m_hurry = false;
        m_writing = true;
        lock.unlock();
        // Runs unlocked, so Add can queue rows during a slow write.
        const std::optional<QString> failure = m_log.AddRows(rows);
        lock.lock();
        m_writing = false;
        // AddRows writes all or none, so every row of the batch is lost.
        if (failure)
            for (qsizetype i = 0; i < rows.size(); ++i)
                m_failures << *failure;
        m_changed.notify_all();
    }
}

void CPrintLogQueue::ShowFailures()
{
    QStringList failures;
    {
        const std::lock_guard guard(m_lock);
        failures = std::exchange(m_failures, {});
    }
    // Shown with m_lock released, so an open message does not hold up the writer.
    for (const QString& failure : failures)
        CPrintLog::ShowFailure(failure);
}
