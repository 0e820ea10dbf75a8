// The print-log queue: rows written on the queue's thread, in the order added, whatever batches they
// fall into; failures shown on the adding thread, once per row lost.
#include "vantrel/print/log/PrintLogQueue.h"
#include "vantrel/print/log/tests/PrintLogFixture.h"

namespace {

using testkit::sqlite;

class PrintLogQueueTest : public PrintLogTest {
protected:
    QStringList Names(int count) const
    {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("/d/图纸/%1.dxf").arg(i);
        return names;
    }
};

TEST_F(PrintLogQueueTest, RowsArriveInOrderByFlushAndByTheQueuesEnd)
{
    const QString path = root + QStringLiteral("/Harlune/Vantrel/plot.mdb");
    const QStringList names = Names(120);
    const QString inOrder = QStringLiteral("select group_concat(PrintName, ',') from (select PrintName from PrintLog order by rowid)");
    {
        CPrintLogQueue queue(path);
        for (int i = 0; i < 100; ++i)
            queue.Add(when.addSecs(60 * i), names[i], QStringLiteral("A3"));
        queue.Flush();
        EXPECT_EQ(sqlite(path, inOrder), names.mid(0, 100).join(QLatin1Char(',')));
        for (int i = 100; i < names.size(); ++i)
            queue.Add(when, names[i], QStringLiteral("A4"));
    }
    EXPECT_EQ(sqlite(path, inOrder), names.join(QLatin1Char(',')));
    EXPECT_EQ(sqlite(path, QStringLiteral("select PrintTime, PrintSize from PrintLog where rowid = 2")),
              QStringLiteral("2014-03-07 09:06|A3"));
    EXPECT_TRUE(prompts.asked.empty());
}

// A log that cannot be written loses its rows: the writer's message once per row, none of the file harmed.
TEST_F(PrintLogQueueTest, AFailedWriteIsShownOncePerRowLost)
{
    testkit::writeFile(root + QStringLiteral("/old.mdb"), QByteArray(4096, 'J'));
    CPrintLogQueue queue(root + QStringLiteral("/old.mdb"));
    for (const QString& name : Names(5))
        queue.Add(when, name, QStringLiteral("A3"));
    queue.Flush();
    ASSERT_EQ(prompts.asked.size(), 5u);
    for (const auto& prompt : prompts.asked) {
        EXPECT_TRUE(prompt.text.startsWith(QStringLiteral("创建数据库失败！ 原因：")));
        EXPECT_TRUE(prompt.text.endsWith(QStringLiteral(")\n\n")));
    }
    EXPECT_EQ(testkit::readFile(root + QStringLiteral("/old.mdb")), QByteArray(4096, 'J'));
}

}  // namespace
