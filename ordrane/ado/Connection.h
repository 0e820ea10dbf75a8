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
    // As run; inside a transaction the statement runs behind a savepoint of its own, so a failure undoes it
    // alone and leaves the transaction as it was (PostgreSQL would otherwise abort the whole of it).
    QSqlQuery runAlone(const QString& sql, const QVariantList& values = {});

    // The placeholder of a value in a statement, the value added to the bound ones. On PostgreSQL a large
    // binary value is sent ahead in parts and the placeholder is an expression that joins them: the driver
    // sends values as text several times their size, one part at a time is all it makes.
    QString placeholder(const QVariant& value, QVariantList& values);
    // Empties what placeholder sent ahead, once the statement that used it has run.
    void releaseParts();

    // Nested transactions become savepoints. begin() answers the new depth; commit() throws when the
    // database does not commit (PostgreSQL: the transaction was aborted or ended elsewhere).
    int begin();
    void commit();
    void rollback();

    // The text with every secret of the connection string replaced by "***".
    QString redact(const QString& text) const;

private:
    QString connect(const QString& driver, const QMap<QString, QString>& pairs, const QString& password);
    void addSecret(const QString& secret);
    void requireOpenTransaction();

    QString m_name;  // Qt's connection name, unique per session
    Dialect m_dialect = Dialect::Sqlite;
    QStringList m_secrets;
    int m_depth = 0;
    int m_partsSlot = 0;       // the last large value sent ahead
    bool m_partsSent = false;  // parts wait in the session's table
};

using ConnectionPtr = std::shared_ptr<Connection>;

}  // namespace ado
