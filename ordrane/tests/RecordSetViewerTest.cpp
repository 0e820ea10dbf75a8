// The record-set viewer dialog on the offscreen platform, over a seeded SQLite database.
#include "ordrane/ado/OvCappRecordSets.h"
#include "ordrane/ado/RecordSetViewerDlg.h"
#include "ordrane/tests/DbTestSupport.h"
#include "platform/system/Prompt.h"

#include <QApplication>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace ordrane_test;

namespace {

class RecordSetViewerTest : public DbTest {
protected:
    static QStringList gridRow(QTableWidget* grid, int row)
    {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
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

    tree->setCurrentItem(root->child(2));  // the first CARD_HEADER record set is shown
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(gridRow(grid, 0).join(',').toUpper(), ",F_DOCID,F_RECORDID,FTITLE");
    EXPECT_EQ(gridRow(grid, 1).mid(2), QStringList({"H1", "轴 工艺"}));

    tree->setCurrentItem(root->child(1));  // columns but no rows: the header row only
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->columnCount(), 3);

    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    tree->setCurrentItem(root->child(0));
    tree->setCurrentItem(root);  // the root keeps what the grid shows
    EXPECT_EQ(grid->rowCount(), 2);
    dialog.OnDblClickGrid(1, 3);
    dialog.OnDblClickGrid(0, 3);  // the header row shows nothing
    dialog.OnDblClickGrid(1, 0);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "轴 工艺");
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
        for (int r = 1; r < grid->rowCount(); ++r)
            shown << (grid->item(r, 2) ? grid->item(r, 2)->text() : QString());
        EXPECT_EQ(grid->item(3, 3), nullptr);  // NULL: an empty cell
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

INSTANTIATE_TEST_SUITE_P(Databases, RecordSetViewerTest, testing::Values(Engine::Sqlite), engineName);

}  // namespace
