// A host's transactions on every engine: a statement that fails inside one undoes only itself, a commit the
// database did not make is never answered as made, statements wait for locks up to the command time-out,
// and a second SQLite session that saves while another writes waits its turn.
#include "ordrane/ado/ADOConnection.h"
#include "ordrane/ado/OvCappRecordSet.h"
#include "ordrane/ado/AdoTypes.h"
#include "ordrane/tests/DbTestSupport.h"

#include <QSqlQuery>
#include <chrono>
#include <functional>
#include <thread>

using namespace ordrane_test;

namespace {

// A host's step inside its transaction.
using HostStep = std::function<void(CADOConnection&)>;

void hostInsert(CADOConnection& db, const char* id)
{
    EXPECT_EQ(db.Excute(QStringLiteral("INSERT INTO CARD_HEADER (F_DOCID, F_RECORDID) VALUES ('9', ?)"), {QString::fromLatin1(id)}), 0)
        << db.GetLastError().toStdString();
}

void hostFailure(CADOConnection& db)
{
    EXPECT_EQ(db.Excute(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)")), -801);
    EXPECT_FALSE(db.GetLastError().isEmpty());
}

// A row written through a record set and its batch save.
void hostSave(CADOConnection& db, const char* id)
{
    COvCappRecordSet rows(db);
    ASSERT_EQ(rows.Open("SELECT * FROM CARD_HEADER", 0), 0);
    QString docId = QStringLiteral("9"), recordId = QString::fromLatin1(id);
    ASSERT_EQ(rows.InsertRow(), 0);
    ASSERT_EQ(rows.SetFeild("F_DOCID", docId, 0), 0);
    ASSERT_EQ(rows.SetFeild("F_RECORDID", recordId, 0), 0);
    EXPECT_EQ(rows.Save(), 0) << rows.GetLastError().toStdString();
}

// A statement that bypasses the host calls (as the library's own do): on PostgreSQL its failure aborts the
// whole transaction.
void unguardedFailure(CADOConnection& db)
{
    EXPECT_THROW(db.connection()->run(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)")), ado::DbError);
}

constexpr int kEngineDecides = 1;  // the engine decides; the answer must match what was kept

struct TransactionCase {
    const char* name;
    std::vector<HostStep> steps;
    int commit;          // CommitTrans's answer, or kEngineDecides
    QStringList kept;    // the rows a commit keeps; a failed commit keeps none
};

const std::vector<TransactionCase>& transactionCases()
{
    static const std::vector<TransactionCase> cases = {
        {"a failed statement undoes only itself",
         {[](auto& db) { hostInsert(db, "T1"); }, hostFailure, [](auto& db) { hostInsert(db, "T2"); }}, 0, {"T1", "T2"}},
        {"saves around a failed statement are kept",
         {[](auto& db) { hostSave(db, "T1"); }, hostFailure, [](auto& db) { hostSave(db, "T2"); }}, 0, {"T1", "T2"}},
        {"a failed statement in a nested level rolled back",
         {[](auto& db) { hostInsert(db, "T1"); }, [](auto& db) { EXPECT_EQ(db.BeginTrans(), 2); }, hostFailure,
          [](auto& db) { EXPECT_EQ(db.RollbackTrans(), 0); }, [](auto& db) { hostInsert(db, "T2"); }},
         0, {"T1", "T2"}},
        {"a transaction ended behind the host's back is not committed",
         {[](auto& db) { hostInsert(db, "T1"); }, [](auto& db) { db.connection()->run(QStringLiteral("ROLLBACK")); }},
         -801, {}},
        {"a transaction the database aborted is not committed",
         {[](auto& db) { hostInsert(db, "T1"); }, unguardedFailure}, kEngineDecides, {"T1"}},
    };
    return cases;
}

class TransactionTest : public DbTest {
protected:
    QStringList keptRows() { return tool(QStringLiteral("SELECT F_RECORDID FROM CARD_HEADER WHERE F_DOCID = '9' ORDER BY F_RECORDID")); }
};

TEST_P(TransactionTest, CommitAnswersWhatTheDatabaseKept)
{
    for (const TransactionCase& c : transactionCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(db.Excute(QStringLiteral("DELETE FROM CARD_HEADER WHERE F_DOCID = '9'")), 0);
        ASSERT_EQ(db.BeginTrans(), 1);
        for (const HostStep& step : c.steps)
            step(db);
        const int r = db.CommitTrans();
        if (c.commit != kEngineDecides)
            EXPECT_EQ(r, c.commit) << db.GetLastError().toStdString();
        EXPECT_EQ(keptRows(), r == 0 ? c.kept : QStringList());
        if (r != 0)
            EXPECT_FALSE(db.GetLastError().isEmpty());
        // The connection goes on working after every case.
        EXPECT_EQ(db.Excute(QStringLiteral("SELECT 1")), 0) << db.GetLastError().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, TransactionTest, testing::Values(Engine::Sqlite, Engine::Postgres, Engine::Odbc), engineName);

using CommandTimeoutTest = DbTest;

// Two minutes for a statement, or for the lock it waits for: PostgreSQL's statement time-out, SQLite's busy
// time-out.
TEST_P(CommandTimeoutTest, StatementsWaitTwoMinutesAtMost)
{
    const bool sqlite = GetParam() == Engine::Sqlite;
    QSqlQuery query = db.connection()->run(sqlite ? QStringLiteral("PRAGMA busy_timeout") : QStringLiteral("SHOW statement_timeout"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), sqlite ? QStringLiteral("120000") : QStringLiteral("2min"));
}

INSTANTIATE_TEST_SUITE_P(Databases, CommandTimeoutTest, testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

using ConcurrentSaveTest = DbTest;

// The second session reads inside its transaction before it writes, as a DEF import does; with a deferred
// BEGIN SQLite refused its write at once ("database is locked") instead of letting it wait.
TEST_P(ConcurrentSaveTest, ASecondSaveWaitsForTheFirstToCommit)
{
    ASSERT_EQ(db.BeginTrans(), 1);
    hostInsert(db, "A1");
    int secondSave = 1, secondCommit = 1;
    std::thread second([&] {
        CADOConnection other;
        ASSERT_EQ(other.OpenDataBase(connectionString(), 0), 0);
        EXPECT_EQ(other.BeginTrans(), 1) << other.GetLastError().toStdString();
        COvCappRecordSet rows(other);
        EXPECT_EQ(rows.Open("SELECT * FROM CARD_HEADER", 0), 0);
        QString docId = QStringLiteral("9"), recordId = QStringLiteral("B1");
        rows.InsertRow();
        rows.SetFeild("F_DOCID", docId, 0);
        rows.SetFeild("F_RECORDID", recordId, 0);
        secondSave = rows.Save();
        secondCommit = other.CommitTrans();
        other.CloseDataBase();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(db.CommitTrans(), 0);
    second.join();
    EXPECT_EQ(secondSave, 0);
    EXPECT_EQ(secondCommit, 0);
    EXPECT_EQ(tool(QStringLiteral("SELECT F_RECORDID FROM CARD_HEADER WHERE F_DOCID = '9' ORDER BY F_RECORDID")),
              QStringList({"A1", "B1"}));
}

INSTANTIATE_TEST_SUITE_P(Databases, ConcurrentSaveTest, testing::Values(Engine::Sqlite), engineName);

}  // namespace
