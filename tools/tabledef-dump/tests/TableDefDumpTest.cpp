// tabledef-dump over the test seed on SQLite and PostgreSQL, and run-sample.sh: both print samples/seed.txt.
#include "ordrane/tests/DbTestSupport.h"
#include "ordrane/tests/OrdraneTestSupport.h"

#include <QProcessEnvironment>
#include <gmock/gmock.h>

using namespace ordrane_test;

namespace {

const QString kTool = QStringLiteral(TABLEDEF_DUMP_PATH);

QByteArray expectedTree()
{
    return readFile(testkit::sourceDir() + "/tools/tabledef-dump/samples/seed.txt", "<missing>");
}

class TableDefDumpTest : public DefinitionDbTest {};

TEST_P(TableDefDumpTest, PrintsTheSeededTree)
{
    qputenv("ORDRANE_CONNECTION", connectionString().toUtf8());  // the test password stays out of argv
    QByteArray out;
    const int exit = testkit::runTool(kTool, {}, &out);
    qunsetenv("ORDRANE_CONNECTION");
    ASSERT_EQ(exit, 0) << out.toStdString();
    EXPECT_EQ(out, expectedTree());
}

INSTANTIATE_TEST_SUITE_P(Databases, TableDefDumpTest, testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

TEST(TableDefDump, SampleScriptPrintsTheSameTree)
{
    REQUIRE_TOOL("sqlite3");
    qputenv("TABLEDEF_DUMP", kTool.toUtf8());
    QByteArray out;
    const int exit = testkit::runTool(testkit::sourceDir() + "/tools/tabledef-dump/run-sample.sh", {}, &out);
    qunsetenv("TABLEDEF_DUMP");
    ASSERT_EQ(exit, 0) << out.toStdString();
    EXPECT_EQ(out, expectedTree());
}

TEST(TableDefDump, RefusesAMissingDatabaseAndBadUsage)
{
    QByteArray out;
    EXPECT_EQ(testkit::runTool(kTool, {testkit::sandboxDir() + "/none.db"}, &out), 1);
    EXPECT_EQ(testkit::runTool(kTool, {"a", "b"}, &out), 2);
}

// A file that is no database: the record set's own reason is printed (SQLite's text, independent of us).
TEST(TableDefDump, NamesWhyAFileIsNoDatabase)
{
    const QString path = testkit::sandboxDir() + "/text.db";
    writeFile(path, QByteArray(4096, 'x'));
    QByteArray out;
    EXPECT_EQ(testkit::runTool(kTool, {path}, &out), 1);
    EXPECT_THAT(out.toStdString(), testing::HasSubstr("file is not a database"));
}

}  // namespace
