/*
 * Wraps a shared database session behind integer results. Opening, statements and transactions run
 * through guarded, which turns a thrown ado::DbError into -801 and keeps its description for
 * GetLastError. Statements and transaction calls do nothing and answer 0 while no session is open.
 */
#include "ordrane/ado/ADOConnection.h"
#include "ordrane/ResultCodes.h"

#include "ordrane/ado/AdoTypes.h"

#include <QSqlQuery>

using namespace ordrane::codes;

CADOConnection& CADOConnection::operator=(const CADOConnection& other)
{
    m_connection = other.m_connection;
    return *this;
}

CADOConnection::~CADOConnection() = default;

// Success leaves m_lastError as it was, so an older text can outlive later successful calls.
// Exceptions of other types pass through to the caller.
template <class Op>
int CADOConnection::guarded(Op op)
{
    try {
        return op();
    } catch (const ado::DbError& e) {
        m_lastError = e.description();
        return kDatabaseError;
    }
}

int CADOConnection::OpenDataBase(const QString& connectionString, long)
{
    // A new session object is made instead of reopening the old one, so copies of this object keep
    // the session they had.
    m_connection = std::make_shared<ado::Connection>();
    return guarded([&] {
        m_connection->open(connectionString);
        return 0;
    });
}

int CADOConnection::CloseDataBase()
{
    if (!m_connection || !m_connection->isOpen())
        return 0;
    m_connection->close();
    // Only this holder lets go of the session object; copies still point to it after the close.
    m_connection.reset();
    return 0;
}

int CADOConnection::IsOpen() const
{
    return m_connection && m_connection->isOpen() ? 1 : 0;
}

int CADOConnection::Excute(const QString& statement)
{
    return Excute(statement, {});
}

int CADOConnection::Excute(const QString& statement, const QVariantList& values)
{
    if (!IsOpen())
        return 0;
    return guarded([&] {
        m_connection->runAlone(statement, values);
        return 0;
    });
}

long CADOConnection::BeginTrans()
{
    if (!IsOpen())
        return 0;
    return guarded([&] { return m_connection->begin(); });
}

int CADOConnection::CommitTrans()
{
    if (!IsOpen())
        return 0;
    return guarded([&] {
        m_connection->commit();
        return 0;
    });
}

int CADOConnection::RollbackTrans()
{
    if (!IsOpen())
        return 0;
    return guarded([&] {
        m_connection->rollback();
        return 0;
    });
}
