// The record-set viewer dialog on the offscreen platform, over a seeded SQLite database.
#include "ordrane/ado/OvCappRecordSets.h"
#include "ordrane/ado/RecordSetViewerDlg.h"
#include "ordrane/tests/DbTestSupport.h"
#include "platform/system/Prompt.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace ordrane_test;

namespace {

class RecordSetViewerTest : public DbTest {
protected:
    // Row r as the table shows it: row 0 is the header row, and every row starts with the empty column 0.
    static QStringList gridRow(QTableWidget* grid, int row)
    {
        const QTableWidgetItem* first = row > 0 ? grid->verticalHeaderItem(row - 1) : nullptr;
        QStringList cells{first ? first->text() : QString()};
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QTableWidgetItem* item = row == 0 ? grid->horizontalHeaderItem(c) : grid->item(row - 1, c);
            cells << (item ? item->text() : QString());
        }
        return cells;
    }
};

TEST_P(RecordSetViewerTest, TreeModeShowsTheChosenRecordSet)
{
    ASSERT_EQ(db.Excute("CREATE TABLE EMPTY_CARD (F_DOCID VARCHAR(40), F_RECORDID VARCHAR(40))"), 0);
    std::vector<COvCappRecordSet> sets;
    for (const char* table : {"CARD_HEADER", "EMPTY_CARD", "CARD_HEADER"}) {
        COvCappRecordSet rs(db);
        rs.SetTableName(QString::fromLatin1(table));
        rs.SetDocId(QStringLiteral("7"));
        sets.push_back(rs);
    }
    ASSERT_EQ(sets[2].Open("SELECT F_RECORDID FROM CARD_HEADER", 0), 0);  // same name: never reached
    CRecordSetViewerDlg dialog;
    dialog.SetRecordSets(sets);
    dialog.SetTreeMode(1);
    dialog.show();
    auto* tree = dialog.findChild<QTreeWidget*>("6011");
    auto* grid = dialog.findChild<QTableWidget*>("6010");
    ASSERT_TRUE(tree && grid);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "记录集集合");
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(grid->columnCount(), 0);

    for (QTreeWidgetItem* item : {root, root->child(0), root->child(1), root->child(2)}) {
        // Drawn for every size: 32 pixels on a dense screen are not a 16-pixel picture.
        EXPECT_EQ(item->icon(0).pixmap(32).size(), QSize(32, 32)) << item->text(0).toStdString();
    }

    tree->setCurrentItem(root->child(2));  // the first CARD_HEADER record set is shown
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(gridRow(grid, 0).join(',').toUpper(), ",F_DOCID,F_RECORDID,FTITLE");
    EXPECT_EQ(gridRow(grid, 1).mid(2), QStringList({"H1", "轴 工艺"}));

    tree->setCurrentItem(root->child(1));  // columns but no rows: the header row only
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(gridRow(grid, 0), QStringList({"", "F_DOCID", "F_RECORDID"}));

    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    tree->setCurrentItem(root->child(0));
    tree->setCurrentItem(root);  // the root keeps what the grid shows
    EXPECT_EQ(grid->rowCount(), 1);
    dialog.OnDblClickGrid(1, 3);
    dialog.OnDblClickGrid(0, 3);  // the header row shows nothing
    dialog.OnDblClickGrid(1, 0);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "轴 工艺");
}

// A cell of two million characters: the grid and the message box show its start and its length (the whole
// text blocked the viewer for more than a minute).
TEST_P(RecordSetViewerTest, AHugeCellIsShownInPartWithItsLength)
{
    const QString huge = QString(2000000, QChar(u'长'));
    ASSERT_EQ(db.Excute("UPDATE CARD_PROCESS SET FNOTE = ? WHERE F_DOCID = '7' AND F_RECORDID = 'R1'", {huge}), 0);
    COvCappRecordSet rs(db);
    ASSERT_EQ(rs.Open("SELECT F_RECORDID, FNOTE FROM CARD_PROCESS WHERE F_RECORDID = 'R1' AND F_DOCID = '7'", 0), 0);
    CRecordSetViewerDlg dialog;
    dialog.SetRecordSet(rs.Recordset());
    dialog.SetTreeMode(0);
    dialog.show();
    auto* grid = dialog.findChild<QTableWidget*>("6010");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->rowCount(), 1);
    const QString length = QStringLiteral("……（共 2000000 个字符）");
    EXPECT_EQ(grid->item(0, 1)->text(), QString(256, QChar(u'长')) + length);

    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    dialog.OnDblClickGrid(1, 2);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QString(4000, QChar(u'长')) + length);
    dialog.OnDblClickGrid(1, 1);  // a short cell whole
    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[1].text, "R1");
}

TEST_P(RecordSetViewerTest, ShowRecordSetRunsTheSingleWindowModally)
{
    COvCappRecordSet rs(db);
    rs.SetTableName(QStringLiteral("CARD_PROCESS"));
    rs.SetDocId(QStringLiteral("7"));
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CRecordSetViewerDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* grid = dialog->findChild<QTableWidget*>("6010");
        EXPECT_FALSE(dialog->findChild<QTreeWidget*>("6011")->isVisible());
        for (int r = 1; r <= grid->rowCount(); ++r)
            shown << gridRow(grid, r).value(2);
        EXPECT_EQ(grid->item(2, 2), nullptr);  // NULL: an empty cell
        dialog->accept();
    });
    EXPECT_EQ(rs.ShowRecordSet(), 0);
    EXPECT_EQ(shown, QStringList({"R1", "R2", "R3"}));

    COvCappRecordSets sets(db);
    QMap<QString, QString> mapping{{"工序", "CARD_PROCESS"}};
    sets.SetTableMapping("7", mapping);
    EXPECT_EQ(sets.ShowRecordSets(), 0);
    CRecordSetViewerDlg* viewer = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<CRecordSetViewerDlg*>(w); d && d->isVisible())
            viewer = d;
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->isModal());
    EXPECT_EQ(viewer->findChild<QTreeWidget*>("6011")->topLevelItem(0)->child(0)->text(0), "CARD_PROCESS");
}

// A long table: scrolled to its last row and column, the header row and column 0 are still where they were,
// and every cell is as wide as its text in the grid's font.
TEST_P(RecordSetViewerTest, HeadersStayWhileTheCellsScrollAndCellsFitTheirText)
{
    ASSERT_EQ(db.Excute("CREATE TABLE LONG_CARD (F_DOCID VARCHAR(40), F_RECORDID VARCHAR(40), FTEXT VARCHAR(200))"), 0);
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(db.Excute(QStringLiteral("INSERT INTO LONG_CARD VALUES ('7', 'R%1', '%2')")
                                .arg(i).arg(QString(i % 7 + 8, QChar(u'轴')))), 0);
    COvCappRecordSet rs(db);
    ASSERT_EQ(rs.Open("SELECT * FROM LONG_CARD", 0), 0);
    CRecordSetViewerDlg dialog;
    dialog.SetRecordSet(rs.Recordset());
    dialog.resize(500, 300);
    dialog.show();
    auto* grid = dialog.findChild<QTableWidget*>("6010");
    ASSERT_EQ(grid->rowCount(), 60);
    const QFontMetrics metrics(grid->font());
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            EXPECT_GE(grid->columnWidth(c), metrics.horizontalAdvance(grid->item(r, c)->text())) << r << "," << c;

    const QPoint headerAt = grid->horizontalHeader()->mapTo(grid, QPoint(0, 0));
    const QPoint firstColumnAt = grid->verticalHeader()->mapTo(grid, QPoint(0, 0));
    grid->scrollToBottom();
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    EXPECT_GT(grid->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(grid->horizontalHeader()->isVisible());
    EXPECT_TRUE(grid->verticalHeader()->isVisible());
    EXPECT_EQ(grid->horizontalHeader()->mapTo(grid, QPoint(0, 0)), headerAt);
    EXPECT_EQ(grid->verticalHeader()->mapTo(grid, QPoint(0, 0)), firstColumnAt);
    EXPECT_EQ(gridRow(grid, 0), QStringList({"", "F_DOCID", "F_RECORDID", "FTEXT"}));
    EXPECT_EQ(gridRow(grid, 60).value(0), "");  // column 0 stays empty
}

INSTANTIATE_TEST_SUITE_P(Databases, RecordSetViewerTest, testing::Values(Engine::Sqlite), engineName);

}  // namespace
