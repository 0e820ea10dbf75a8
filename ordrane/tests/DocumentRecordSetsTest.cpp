// The record sets of a document, document ids and deletion, and the database functions of the C interface,
// on SQLite and on PostgreSQL.
#include "ordrane/OrdraneApi.h"
#include "ordrane/ado/OvCappRecordSets.h"
#include "ordrane/tests/DbTestSupport.h"
#include "ordrane/tests/OrdraneTestSupport.h"
#include "platform/system/Prompt.h"
#include "platform/testkit/TestEnv.h"

#include <QSet>
#include <barrier>
#include <thread>
#include <vector>

using namespace ordrane_test;

namespace {

using DocumentRecordSetsTest = DbTest;

// The sets object works for document 7 throughout; document 8 is there to show that other
// documents' rows stay out of reach of a save.
TEST_P(DocumentRecordSetsTest, MapsOpensAndSavesTheRecordSetsOfADocument)
{
    COvCappRecordSets sets(db);
    QMap<QString, QString> mapping{{"工序", "CARD_PROCESS"}, {"表头", "CARD_HEADER"}, {"空", ""}};
    EXPECT_EQ(sets.SetTableMapping("7", mapping), 0);
    QMap<QString, QString> again{{"工序", "CAPP_ROLE"}};
    EXPECT_EQ(sets.SetTableMapping("7", again), 0);  // already mapped: the first table stays
    EXPECT_EQ(sets.IsSetTableMapping("工序"), 1);
    // An entry with an empty table name counts as not mapped.
    EXPECT_EQ(sets.IsSetTableMapping("空"), 0);
    QMap<QString, QString> cased{{"Role", "CAPP_ROLE"}};
    QMap<QString, QString> recased{{"ROLE", "CARD_HEADER"}};
    sets.SetTableMapping("7", cased);
    sets.SetTableMapping("7", recased);  // a second entry in other letters, which lookups never reach
    EXPECT_EQ(sets.IsSetTableMapping("ROLE"), 1);
    ASSERT_NE(sets.GetRecordSet("ROLE"), nullptr);
    EXPECT_EQ(sets.GetRecordSet("ROLE")->TableName(), "CAPP_ROLE");

    // A grid name that was never mapped gives null and leaves an error text led by that name;
    // opening it by the same name fails with -4.
    EXPECT_EQ(sets.GetRecordSet("网格"), nullptr);
    EXPECT_EQ(sets.GetLastError(), "网格: 网格名或对应的物理表名不存在");
    EXPECT_EQ(sets.OpenRecordSet("网格", nullptr), -4);

    // No OpenRecordSet call comes before this: GetRecordSet opens the mapped table itself, limited
    // to the document given to SetTableMapping.
    COvCappRecordSet* process = sets.GetRecordSet("工序");
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->TableName(), "CARD_PROCESS");
    EXPECT_EQ(process->GetRecordCount(), 3);  // document 7 only
    // The test passes only the record id. The query after the save finds R4 under F_DOCID 7, so
    // the document id is filled in on the way.
    ASSERT_EQ(process->InsertRow("R4"), 0);
    QString name = "刨";
    // A third argument of 0 stores the string itself; StoredDefinitionTest passes 1 to store the
    // content of the file the string names.
    ASSERT_EQ(process->SetFeild("FNAME", name, 0), 0);
    COvCappRecordSet* header = sets.GetRecordSet("表头");
    ASSERT_NE(header, nullptr);
    // SetFeild writes to the current row, so the position has to be set first.
    ASSERT_EQ(header->MoveRow("H1"), 0);
    QString title = "轴 工艺 第二版";
    ASSERT_EQ(header->SetFeild("FTITLE", title, 0), 0);

    // One call writes the pending changes of both open record sets.
    EXPECT_EQ(sets.SaveAllRecordSet(), 0) << sets.GetLastError().toStdString();
    EXPECT_EQ(tool("SELECT FNAME FROM CARD_PROCESS WHERE F_DOCID = '7' AND F_RECORDID = 'R4'"), QStringList({"刨"}));
    EXPECT_EQ(tool("SELECT FTITLE FROM CARD_HEADER ORDER BY F_DOCID"), QStringList({"轴 工艺 第二版", "套 工艺"}));

    // Opened on the whole table, a record set saves only its document's changes.
    EXPECT_EQ(sets.OpenRecordSet("工序", nullptr), 0);
    // Fetched again after the reopen instead of relying on the pointer taken before it.
    process = sets.GetRecordSet("工序");
    ASSERT_NE(process, nullptr);
    // Three seeded rows of document 7, the saved R4 and one row of document 8 make five.
    EXPECT_EQ(process->GetRecordCount(), 5);
    // The loop changes all five rows in memory, document 8's included; the save has to drop that
    // last change.
    for (process->MoveFirst(); !process->isEOF(); process->MoveNext())
        process->SetFeild("FCOUNT", 100);
    EXPECT_EQ(sets.SaveAllRecordSet(), 0) << sets.GetLastError().toStdString();
    // R1 exists under both documents, so a record id identifies a row only together with its
    // document id. Document 7's R1 becomes 100 while document 8's keeps 1.
    EXPECT_EQ(tool("SELECT F_DOCID, FCOUNT FROM CARD_PROCESS WHERE F_RECORDID = 'R1' ORDER BY F_DOCID"),
              QStringList({"7|100", "8|1"}));
}

TEST_P(DocumentRecordSetsTest, HandsOutDocumentIdsFromTheCounter)
{
    COvCappRecordSets sets(db);
    // The counter column holds the last id handed out, and a call returns that value plus one:
    // after 42 and 43 the table reads 43.
    EXPECT_EQ(sets.GetNewDocDBID(), "42");
    EXPECT_EQ(sets.GetNewDocDBID(), "43");
    EXPECT_EQ(tool("SELECT f_max_docid FROM CAPP_DBINFO"), QStringList({"43"}));
    // A null counter counts as 0, so the next id is 1.
    ASSERT_EQ(db.Excute("UPDATE CAPP_DBINFO SET f_max_docid = NULL"), 0);
    EXPECT_EQ(sets.GetNewDocDBID(), "1");
    ASSERT_EQ(db.Excute("DELETE FROM CAPP_DBINFO"), 0);
    EXPECT_EQ(sets.GetNewDocDBID(), "1");
    EXPECT_EQ(sets.GetNewDocDBID(), "2");  // the counter row was made, ids never repeat
    EXPECT_EQ(tool("SELECT f_max_docid FROM CAPP_DBINFO"), QStringList({"2"}));

    // A counter at the largest id hands out nothing and stays as it is.
    for (const char* full : {"2147483647", "99999999999"}) {
        // 2147483647 is the largest signed 32-bit value, so adding one would overflow; the second
        // value is already beyond that range.
        ASSERT_EQ(db.Excute(QStringLiteral("UPDATE CAPP_DBINFO SET f_max_docid = '%1'").arg(full)), 0);
        // Failure shows as an empty id, with the reason in GetLastError, so callers must test for
        // empty before using the result.
        EXPECT_EQ(sets.GetNewDocDBID(), "") << full;
        EXPECT_FALSE(sets.GetLastError().isEmpty());
        EXPECT_EQ(tool("SELECT f_max_docid FROM CAPP_DBINFO"), QStringList({full}));
    }
}

// Two clients ask at once while the counter has no row: each id is handed out once, and one row is made.
TEST_P(DocumentRecordSetsTest, ClientsAskingAtOnceNeverShareAnId)
{
    // Without a row the clients also compete to create it, which is the hardest case for keeping
    // ids unique.
    ASSERT_EQ(db.Excute("DELETE FROM CAPP_DBINFO"), 0);
    constexpr int kClients = 4;
    constexpr int kAsks = 15;
    // Holds the clients until all have connected, so that their requests really overlap.
    std::barrier start(kClients);
    // Each thread writes only to its own slot of the two vectors, whose size is fixed before the
    // threads start, so no lock is needed.
    std::vector<QStringList> ids(kClients);
    std::vector<QString> errors(kClients);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            CADOConnection own;  // Qt SQL connections belong to their thread
            if (own.OpenDataBase(connectionString(), 0) != 0) {
                errors[size_t(c)] = own.GetLastError();
                // A client that cannot connect must leave the barrier, or the others would wait
                // for it forever.
                start.arrive_and_drop();
                return;
            }
            COvCappRecordSets sets(own);
            start.arrive_and_wait();
            for (int i = 0; i < kAsks; ++i) {
                const QString id = sets.GetNewDocDBID();
                if (id.isEmpty())
                    errors[size_t(c)] = sets.GetLastError();
                ids[size_t(c)] << id;
            }
            own.CloseDataBase();
        });
    for (std::thread& t : clients)
        t.join();
    // Results are checked here, after all joins, when no client can still be writing to its slot.
    QSet<QString> seen;
    for (int c = 0; c < kClients; ++c) {
        EXPECT_TRUE(errors[size_t(c)].isEmpty()) << errors[size_t(c)].toStdString();
        for (const QString& id : ids[size_t(c)]) {
            EXPECT_FALSE(seen.contains(id)) << id.toStdString() << " handed out twice";
            seen.insert(id);
        }
    }
    // Four clients with 15 requests each must give 60 different ids. The counter then ending at 60
    // shows that none was skipped, and the single result row that only one counter row was made.
    EXPECT_EQ(seen.size(), kClients * kAsks);
    EXPECT_EQ(tool("SELECT f_max_docid FROM CAPP_DBINFO"), QStringList({QString::number(kClients * kAsks)}));
}

TEST_P(DocumentRecordSetsTest, DeletesADocumentFromEveryTableThatHoldsIt)
{
    StatementRecorder log;
    COvCappRecordSets sets(db);
    // Deleting a document that is not there reports false.
    EXPECT_FALSE(sets.DeleteDocument("99"));
    // Recording starts after the failed call, so the log holds only statements of the deletion
    // that succeeds.
    ado::setStatementLog(&log);
    // The id carries a tail after the number, and the rows of document 7 are still the ones
    // removed.
    EXPECT_TRUE(sets.DeleteDocument("7.<|>"));
    for (const char* table : {"CARD_PROCESS", "CARD_HEADER", "CAPP_ROLE", "CAPP_DOCLIST"}) {
        EXPECT_EQ(tool(QStringLiteral("SELECT DISTINCT F_DOCID FROM %1").arg(table)), QStringList({"8"})) << table;
    }
    QStringList deleted;
    for (const auto& e : log.entries)
        if (e.sql.startsWith("DELETE FROM "))
            deleted << e.sql.section(' ', 2, 2);
    // The comparison covers the order too: the fixed CAPP tables go first, then the card tables. A
    // table added to the deletion has to be added here at its place.
    EXPECT_EQ(deleted, QStringList({"CAPP_ERROR_RECORDER", "CAPP_ROLEIDEA", "CAPP_ROLE_USER", "CAPP_ROLE",
                                    "CAPP_OUTDATALIST", "CAPP_OSD", "CAPP_EXTIORINFO", "CAPP_DOCLIST",
                                    "CAPP_CARDGROUP", "CARD_HEADER", "CARD_PROCESS"}));
}

TEST_P(DocumentRecordSetsTest, BufferTablesThatAreNoPlainNamesAreSkipped)
{
    // The card tables to clear are read from FDBTABLE. Overwriting it in every row leaves no
    // usable name, and a value that is more than a plain name must never get into a statement.
    ASSERT_EQ(db.Excute("UPDATE CAPP_TF_GRID SET FDBTABLE = 'CARD_PROCESS; DROP TABLE CAPP_DOCLIST'"), 0);
    COvCappRecordSets sets(db);
    EXPECT_TRUE(sets.DeleteDocument("7"));
    // No grid names CARD_PROCESS any more, so its three rows stay, yet the deletion as a whole
    // succeeds and the fixed tables are cleared.
    EXPECT_EQ(tool("SELECT COUNT(*) FROM CARD_PROCESS WHERE F_DOCID = '7'"), QStringList({"3"}));
    EXPECT_EQ(tool("SELECT F_DOCID FROM CAPP_DOCLIST"), QStringList({"8"}));
}

using StoredDefinitionTest = DbTest;  // long binary fields: not on ODBC

TEST_P(StoredDefinitionTest, CInterfaceListsAndDownloads)
{
    // The explicit length of 15 keeps the bytes after the embedded zero; without it the array
    // would end after "CHA". The zero and the 0xff show that the content is handled as bytes, not
    // as text.
    const QByteArray cha("CHA\0file\xff bytes", 15);
    const QString chaFile = testkit::sandboxDir() + "/stored.cha";
    writeFile(chaFile, cha);
    {
        COvCappRecordSet table(db);
        ASSERT_EQ(table.Open("SELECT * FROM CAPP_TF_CHA WHERE FID = 'C1'", 0), 0);
        QString path = chaFile;
        // With 1 as the last argument the string is a path, and the field receives the content of
        // that file.
        ASSERT_EQ(table.SetFeild("FCONTENT", path, 1), 0);
        ASSERT_EQ(table.Save(), 0) << table.GetLastError().toStdString();
    }
    CADOConnection* connection = Ordrane_ConnectDB(connectionString().toUtf8().constData());
    ASSERT_NE(connection, nullptr);

    char buffer[64];
    // The length goes in as the buffer's capacity and comes back as the number of bytes written,
    // so it must be reset before each call.
    int length = sizeof buffer;
    EXPECT_EQ(Ordrane_GetChaListFromDB(connection, ";", buffer, &length, 0), 0);
    EXPECT_EQ(QString::fromUtf8(buffer), "工序卡;封面;");
    // In UTF-8 this is 9 + 1 + 6 + 1 = 17 bytes; the terminating zero is not counted.
    EXPECT_EQ(length, int(QByteArray("工序卡;封面;").size()));
    length = sizeof buffer;
    EXPECT_EQ(Ordrane_GetChaListFromDB(connection, ";", buffer, &length, 1), 0);
    EXPECT_EQ(QString::fromUtf8(buffer), "工序卡;");
    length = 5;  // too small: nothing written past it
    // A marker just past the declared five bytes; it must survive the refused call, which leaves
    // an empty string in the buffer.
    buffer[5] = 'x';
    EXPECT_EQ(Ordrane_GetChaListFromDB(connection, ";", buffer, &length, 0), -104);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[5], 'x');

    const QString target = testkit::sandboxDir() + "/down.cha";
    // The extension selects the kind of definition and the rest is the name looked up. A missing
    // or unknown extension gives -4, a known one without a matching record -512. Letter case of
    // the extension does not matter, as the .CHA calls below get past that check.
    EXPECT_EQ(Ordrane_DownLoadFile(connection, "工序卡.cha", target.toUtf8().constData(), 0), 0);
    EXPECT_EQ(testkit::runTool("cmp", {chaFile, target}), 0);
    EXPECT_EQ(Ordrane_DownLoadFile(connection, "工序卡", target.toUtf8().constData(), 0), -4);
    EXPECT_EQ(Ordrane_DownLoadFile(connection, "工序卡.txt", target.toUtf8().constData(), 0), -4);
    EXPECT_EQ(Ordrane_DownLoadFile(connection, "无此表.CHA", target.toUtf8().constData(), 0), -512);
    EXPECT_EQ(Ordrane_DownLoadFile(connection, "工序卡.DEF", target.toUtf8().constData(), 0), -512);

    // Collects the message that a failed write shows to the user, so the test can read it.
    // Declared before the scope, it outlives the scope that refers to it.
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    // The record exists, so the call gets as far as writing the file and fails there with -803.
    EXPECT_EQ(Ordrane_DownLoadFile(connection, "工序卡.CHA", "/nonexistent/folder/x.cha", 0), -803);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].text.startsWith("从数据库大字段取出数据后写入文件 x.cha 时出错"));

    EXPECT_EQ(Ordrane_DisConnectDB(connection), 0);
    // Nothing is expected to listen on port 1; a failed connection gives a null pointer rather
    // than an error code.
    EXPECT_EQ(Ordrane_ConnectDB("Engine=postgresql;Host=127.0.0.1;Port=1;Database=x"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Databases, DocumentRecordSetsTest, testing::Values(Engine::Sqlite, Engine::Postgres, Engine::Odbc),
                         engineName);
INSTANTIATE_TEST_SUITE_P(Databases, StoredDefinitionTest, testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
