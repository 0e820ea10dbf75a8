#pragma once
// One database connection with its last error text. Copies share the session: closing one closes it for
// every holder. Connection strings are "Key=Value;" pairs:
//   Engine=sqlite;Database=/path/capp.db                                   (the default engine)
//   Engine=postgresql;Host=127.0.0.1;Port=5432;Database=capp;User=u;Password=p[;Options=-csearch_path=s]
//   Engine=odbc;DSN=...;UID=...;PWD=...          (everything but Engine goes to the ODBC driver)
// Neither the connection string nor the password ever appears in an error text.
#include "ordrane/OrdraneExport.h"
#include "ordrane/ado/Connection.h"

#include <QString>
#include <QVariantList>

class ORDRANE_EXPORT CADOConnection {
public:
    CADOConnection() = default;
    explicit CADOConnection(ado::ConnectionPtr connection) : m_connection(std::move(connection)) {}
    CADOConnection(const CADOConnection& other) : m_connection(other.m_connection) {}
    // Shares the other's session; the last error text stays this object's own.
    CADOConnection& operator=(const CADOConnection& other);
    virtual ~CADOConnection();

    int OpenDataBase(const QString& connectionString, long options);  // 0, -6, -505 or -801
    int CloseDataBase();                                              // 0 or -801
    int IsOpen() const;
    int Excute(const QString& statement);  // 0 or -801; nothing when not open
    long BeginTrans();                     // the new nesting level, 0 when not open, -801
    int CommitTrans();
    int RollbackTrans();
    QString GetLastError() const { return m_lastError; }

    // Inside the library: a statement with "?" placeholders and the values bound to them.
    int Excute(const QString& statement, const QVariantList& values);
    const ado::ConnectionPtr& connection() const { return m_connection; }
    // The reason of a failure the library found in work on this connection.
    void SetLastError(const QString& text) { m_lastError = text; }

private:
    template <class Op> int guarded(Op op);

    QString m_lastError;
    ado::ConnectionPtr m_connection;
};
