#pragma once
// One open database session behind CADOConnection (shared by every copy of it): the Qt SQL connection,
// its dialect, the transaction depth and the secrets that must never appear in an error text.
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <memory>

class QSqlQuery;

namespace ado {

enum class Dialect { Sqlite, Postgres, Odbc };

// Records every statement text with its bound values (tests check that no value reaches a text).
class StatementLog {
public:
    virtual ~StatementLog() = default;
    virtual void statement(const QString& sql, const QVariantList& values) = 0;
};
// The process-wide log; null (the default) records nothing. Not owned.
void setStatementLog(StatementLog* log);

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the session the connection string describes; throws DbError.
    void open(const QString& connectionString);
    bool isOpen() const;
    void close();
    Dialect dialect() const { return m_dialect; }
    QSqlDatabase database() const;

    // Runs one statement with its values bound to the "?" placeholders; throws DbError. The query is left
    // positioned before its first row.
    QSqlQuery run(const QString& sql, const QVariantList& values = {});

    // Nested transactions become savepoints. begin() answers the new depth.
    int begin();
    void commit();
    void rollback();

    // The text with every secret of the connection string replaced by "***".
    QString redact(const QString& text) const;

private:
    QString connect(const QString& driver, const QMap<QString, QString>& pairs, const QString& password);
    void addSecret(const QString& secret);

    QString m_name;  // Qt's connection name, unique per session
    Dialect m_dialect = Dialect::Sqlite;
    QStringList m_secrets;
    int m_depth = 0;
};

using ConnectionPtr = std::shared_ptr<Connection>;

}  // namespace ado
