#pragma once
// A fresh process-planning database per test, on SQLite (a temporary file) or on the PostgreSQL test server
// (127.0.0.1:55432, database and role vantrel_test, started by scripts/services.d/postgres.sh; each test
// gets a schema of its own so tests run in parallel). Rows are read back with sqlite3 or psql.
#include "ordrane/ado/ADOConnection.h"
#include "ordrane/ado/Connection.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include <ostream>

// Texts in test failures as UTF-8.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace ordrane_test {

// ODBC: the SQLite ODBC driver on a file. It describes BYTEA columns as text and NUMERIC ones as reals, so
// tests of long binary fields and exact numbers run on the other two.
enum class Engine { Sqlite, Postgres, Odbc };
std::string engineName(const testing::TestParamInfo<Engine>& info);

// Remembers every statement the layer sends.
class StatementRecorder : public ado::StatementLog {
public:
    struct Entry {
        QString sql;
        QVariantList values;
    };
    std::vector<Entry> entries;
    void statement(const QString& sql, const QVariantList& values) override { entries.push_back({sql, values}); }
};

class DbTest : public testing::TestWithParam<Engine> {
protected:
    // The schema steps of ado/schema, in order (step n makes version n).
    static const QStringList kSchemaSteps;

    void SetUp() override;
    void TearDown() override;

    // The connection string of the test database (carries the test password for PostgreSQL).
    QString connectionString() const;
    // Runs a query with the outside client (sqlite3 or psql) and answers its rows, "|" between columns.
    QStringList tool(const QString& query) const;
    // Runs the statements of an SQL file (";" at a line end ends one) on the connection.
    void runScript(const QString& path);

    CADOConnection db;
    QString sqliteFile;
    QString schema;  // PostgreSQL only
    qsizetype schemaVersion = kSchemaSteps.size();  // SetUp runs the steps up to this version
};

// DbTest with the table definitions of fixtures/db/definitions.sql added to the seed.
class DefinitionDbTest : public DbTest {
protected:
    void SetUp() override;
};

}  // namespace ordrane_test
