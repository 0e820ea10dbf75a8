/*
 * Keeps the records behind one lock that each method here holds throughout. A batch therefore
 * stays together in the list, and Records returns a copy that later changes to the report do not
 * affect.
 */
#include "platform/framework/Report.h"

void CReport::addRecord(int code, const QString& text, const QString& userMessage1, const QString& userMessage2)
{
    std::lock_guard guard(m_lock);
    m_records.append(CReportRecord{code, text, userMessage1, userMessage2});
}

void CReport::addRecords(const QList<CReportRecord>& records)
{
    std::lock_guard guard(m_lock);
    m_records.append(records);
}

void CReport::Empty()
{
    std::lock_guard guard(m_lock);
    m_records.clear();
}

int CReport::GetRecordCount() const
{
    std::lock_guard guard(m_lock);
    return int(m_records.size());
}

QList<CReportRecord> CReport::Records() const
{
    std::lock_guard guard(m_lock);
    return m_records;
}
