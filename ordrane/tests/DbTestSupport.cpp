#include "ordrane/tests/DbTestSupport.h"

#include "ordrane/tests/OrdraneTestSupport.h"
#include "platform/testkit/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <atomic>
#include <utility>

namespace ordrane_test {

namespace {

const QString kPgServer = QStringLiteral("Engine=postgresql;Host=127.0.0.1;Port=55432;Database=vantrel_test;"
                                         "User=vantrel_test;Password=vantrel_test");

QString uniqueSuffix()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

}  // namespace

const QStringList DbTest::kSchemaSteps = {QStringLiteral("V1__capp.sql"), QStringLiteral("V2__idcounter.sql"),
                                          QStringLiteral("V3__wide_field_texts.sql")};

std::string engineName(const testing::TestParamInfo<Engine>& info)
{
    switch (info.param) {
    case Engine::Sqlite: return "SQLite";
    case Engine::Postgres: return "PostgreSQL";
    default: return "ODBC";
    }
}

QString DbTest::connectionString() const
{
    if (GetParam() == Engine::Sqlite)
        return QStringLiteral("Engine=sqlite;Database=") + sqliteFile;
    if (GetParam() == Engine::Odbc)
        return QStringLiteral("Engine=odbc;Driver=SQLite3;Database=") + sqliteFile;
    return schema.isEmpty() ? kPgServer : kPgServer + QStringLiteral(";Options=-csearch_path=") + schema;
}

void DbTest::SetUp()
{
    if (GetParam() != Engine::Postgres) {
        REQUIRE_TOOL("sqlite3");
        sqliteFile = testkit::sandboxDir() + QStringLiteral("/capp_%1.db").arg(uniqueSuffix());
        writeFile(sqliteFile, {});  // an empty file is an empty database
    } else {
        REQUIRE_TOOL("psql");
    }
    if (db.OpenDataBase(connectionString(), 0) != 0) {
        if (GetParam() == Engine::Postgres) {
            // Outside CI every PostgreSQL case skips; the reason is given in full once per run of the tests.
            static bool told = false;
            const std::string why = !testkit::inCi() && std::exchange(told, true)
                                        ? std::string("see the first skipped PostgreSQL case")
                                        : db.GetLastError().toStdString();
            REQUIRE_SERVICE(false, "PostgreSQL test server on 127.0.0.1:55432 (scripts/services.d/postgres.sh)", why);
        }
        FAIL() << db.GetLastError().toStdString();
    }
    if (GetParam() == Engine::Postgres) {
        schema = QStringLiteral("t_") + uniqueSuffix();
        ASSERT_EQ(db.Excute(QStringLiteral("CREATE SCHEMA ") + schema), 0) << db.GetLastError().toStdString();
        ASSERT_EQ(db.Excute(QStringLiteral("SET search_path TO ") + schema), 0);
        ASSERT_EQ(db.Excute(QStringLiteral("SET client_min_messages TO warning")), 0);
    }
    for (const QString& step : kSchemaSteps.first(schemaVersion))
        runScript(testkit::sourceDir() + QStringLiteral("/ordrane/ado/schema/") + step);
    runScript(fixture(QStringLiteral("db/seed.sql")));
}

void DefinitionDbTest::SetUp()
{
    DbTest::SetUp();
    if (!IsSkipped() && !HasFailure())
        runScript(fixture(QStringLiteral("db/definitions.sql")));
}

void DbTest::TearDown()
{
    ado::setStatementLog(nullptr);
    if (!schema.isEmpty() && db.IsOpen())
        db.Excute(QStringLiteral("DROP SCHEMA ") + schema + QStringLiteral(" CASCADE"));
    db.CloseDataBase();
}

void DbTest::runScript(const QString& path)
{
    QString statement;
    for (const QString& line : QString::fromUtf8(readFile(path)).split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QLatin1String("--")))
            continue;
        statement += line + QLatin1Char('\n');
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            ASSERT_EQ(db.Excute(statement), 0) << db.GetLastError().toStdString() << "\n" << statement.toStdString();
            statement.clear();
        }
    }
}

QStringList DbTest::tool(const QString& query) const
{
    QByteArray out;
    int rc = 0;
    if (GetParam() != Engine::Postgres) {
        rc = testkit::runTool(QStringLiteral("sqlite3"), {sqliteFile, query}, &out);
    } else {
        const QString uri = QStringLiteral("postgresql://vantrel_test:vantrel_test@127.0.0.1:55432/vantrel_test"
                                           "?options=-csearch_path%3D") + schema;
        rc = testkit::runTool(QStringLiteral("psql"), {uri, QStringLiteral("-XtAq"), QStringLiteral("-c"), query}, &out);
    }
    EXPECT_EQ(rc, 0) << out.toStdString();
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace ordrane_test
