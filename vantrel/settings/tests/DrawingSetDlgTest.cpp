/*
 * Exercises the drawing-extraction settings dialogs, in which each table has a tab and a final "
 * +  " tab adds another. Tests put two tables into the saved configuration Y or into
 * MainUserPreference, then delete, rename or add tabs and compare the labels and what accept()
 * stores. A page on FakeAllSettings gets its tabs from BuildTabs(), and without that call accept()
 * stores nothing. Before storing, accept() also checks that the fields shown by the summary tables
 * are still yielded by some tab.
 */
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "vantrel/settings/DrawingSetDlg.h"
#include "vantrel/settings/TableSetDlg.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <QDir>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

CInforTableConfig Table(const char* name, std::initializer_list<const char*> fields)
{
    CInforTableConfig table;
    table.m_strName = QString::fromUtf8(name);
    table.m_nFlags = CInforTableConfig::kAttributeTable | CInforTableConfig::kNormalOrder;
    for (const char* field : fields) {
        CInforField f;
        f.m_strName = QString::fromUtf8(field);
        table.m_fields << f;
    }
    return table;
}

CInforDiggerConfig TwoTables()
{
    CInforDiggerConfig digger;
    digger.m_tables = {Table("标题栏", {"图号", "名称"}), Table("明细表", {"序号", "材料"})};
    return digger;
}

// A summary table showing 材料, which only 明细表 yields.
CBOMConfig UsesMaterial()
{
    CBomDefine define;
    define.m_strName = QStringLiteral("清单");
    define.m_strDisplayFields = QStringLiteral("[材料/材料]");
    CBOMConfig bom;
    bom.m_bomDefines = {define};
    return bom;
}

// Includes the trailing "  +  " tab, so a list of n tables gives n + 1 labels.
QStringList Labels(CDrawingSetDlg& dialog)
{
    QStringList labels;
    for (int i = 0; i < dialog.Tabs().count(); ++i)
        labels << dialog.Tabs().tabText(i);
    return labels;
}

// Adding is triggered by the click signal, which is emitted directly here. The index is worked out
// on each call because every new table pushes the "  +  " tab one place to the right.
void ClickAdd(CDrawingSetDlg& dialog) { emit dialog.Tabs().tabBar()->tabBarClicked(dialog.Tabs().count() - 1); }

class DrawingSetDlgTest : public ::testing::Test {
protected:
    // The same name is used in the Save("Y") calls, which is how the pages find the tables a test
    // has stored.
    DrawingSetDlgTest() { all.name = QStringLiteral("Y"); }
    // The static preferences and the folder on disk both outlive a test, so they are reset here to
    // keep tables from leaking into the next one.
    ~DrawingSetDlgTest() override
    {
        MainUserPreference::m_cInforDiggerConfig = CInforDiggerConfig{};
        MainUserPreference::m_cBomConfig = CBOMConfig{};
        QDir(NamedConfigFolder(QStringLiteral("Y"))).removeRecursively();
    }
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope{prompts};
    settingstest::FakeAllSettings all;
};

}  // namespace

TEST(DrawingSetDlg, UniqueLabelsAreNumbered)
{
    const QStringList labels{"甲", "表1", "表9", "表007", "乙"};
    struct Case {
        // An empty result means the candidate is free. A taken label has its trailing number
        // raised by one, or gets 1 if it has none; leading zeros are lost, so 表007 gives 表8.
        QString candidate, expected;
    } cases[] = {{"甲", "甲1"}, {"表1", "表2"}, {"表9", "表10"}, {"表007", "表8"}, {"丙", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(CDrawingSetDlg::MakeUniqueTabLabel(labels, 4, c.candidate), c.expected) << c.candidate.toStdString();
    EXPECT_EQ(CDrawingSetDlg::MakeUniqueTabLabel(labels, 0, "甲"), "");  // the active tab is not another's
}

TEST_F(DrawingSetDlgTest, TablesShowAsTabsAndNewOnesAreNumbered)
{
    ASSERT_TRUE(TwoTables().Save("Y"));
    CDrawingSetDlg page(&all, nullptr);
    page.BuildTabs();
    EXPECT_EQ(Labels(page), (QStringList{"标题栏", "明细表", "  +  "}));
    ClickAdd(page);
    ClickAdd(page);
    EXPECT_EQ(Labels(page), (QStringList{"标题栏", "明细表", "新配置表1", "新配置表2", "  +  "}));
    // The tab added last becomes current: index 3 is 新配置表2, just before the "  +  " tab.
    EXPECT_EQ(page.Tabs().currentIndex(), 3);

    CInforDiggerConfig named = TwoTables();
    // With 新配置表1 already taken by a stored table, the added tabs start at 2 instead of repeating
    // the label.
    named.m_tables[1].m_strName = QStringLiteral("新配置表1");
    ASSERT_TRUE(named.Save("Y"));
    CDrawingSetDlg other(&all, nullptr);
    other.BuildTabs();
    ClickAdd(other);
    ClickAdd(other);
    EXPECT_EQ(Labels(other), (QStringList{"标题栏", "新配置表1", "新配置表2", "新配置表3", "  +  "}));
}

TEST_F(DrawingSetDlgTest, OkStoresExactlyTheTabs)
{
    ASSERT_TRUE(TwoTables().Save("Y"));
    CDrawingSetDlg page(&all, nullptr);
    page.BuildTabs();
    page.Tabs().setCurrentIndex(0);
    page.OnDeleteTable();
    EXPECT_EQ(Labels(page), (QStringList{"明细表", "  +  "}));
    // 明细表 has moved to index 0 and is current, so the rename that follows applies to it.
    EXPECT_EQ(page.Tabs().currentIndex(), 0);
    page.OnRenameTable();
    // Renaming happens in a line edit placed on the tab bar, present once OnRenameTable() has run.
    // The Return key below commits its text.
    auto* rename = page.Tabs().tabBar()->findChild<QLineEdit*>(QStringLiteral("374"));
    ASSERT_NE(rename, nullptr);
    rename->setText(QStringLiteral("零件表"));
    QTest::keyClick(rename, Qt::Key_Return);
    ClickAdd(page);
    page.accept();
    ASSERT_EQ(page.result(), QDialog::Accepted);
    CInforDiggerConfig stored;
    ASSERT_TRUE(stored.Load("Y"));
    ASSERT_EQ(stored.m_tables.size(), 2);
    EXPECT_EQ(stored.m_tables[0].m_strName, "零件表");
    // The renamed table keeps the two fields it had as 明细表; only its name changes.
    EXPECT_EQ(stored.m_tables[0].m_fields.size(), 2);
    EXPECT_EQ(stored.m_tables[1].m_strName, "新配置表1");
    EXPECT_EQ(stored.m_tables[1].m_nFlags, 0x23);
    // Accepting the page updates the preferences in memory as well as the saved configuration.
    EXPECT_EQ(MainUserPreference::m_cInforDiggerConfig.m_tables.size(), 2);
}

TEST_F(DrawingSetDlgTest, RenamingOntoAnotherLabelIsNumbered)
{
    ASSERT_TRUE(TwoTables().Save("Y"));
    CDrawingSetDlg page(&all, nullptr);
    page.BuildTabs();
    page.Tabs().setCurrentIndex(1);
    page.OnRenameTable();
    auto* rename = page.Tabs().tabBar()->findChild<QLineEdit*>(QStringLiteral("374"));
    ASSERT_NE(rename, nullptr);
    rename->setText(QStringLiteral("标题栏"));
    // Ends the edit without a key press. The text equals the label of tab 0, so a 1 is appended.
    emit rename->editingFinished();
    EXPECT_EQ(page.Tabs().tabText(1), "标题栏1");
}

TEST_F(DrawingSetDlgTest, NothingIsStoredWithoutTabsOrWhenNeverShown)
{
    ASSERT_TRUE(TwoTables().Save("Y"));
    MainUserPreference::m_cBomConfig = UsesMaterial();
    {
        CDrawingSetDlg never(&all, nullptr);
        never.accept();  // never shown: nothing asked, nothing stored
        EXPECT_TRUE(prompts.asked.empty());
    }
    CDrawingSetDlg page(&all, nullptr);
    page.BuildTabs();
    for (int i = 0; i < 2; ++i) {
        // Index 0 both times: once the first table is gone, the second one has moved there.
        page.Tabs().setCurrentIndex(0);
        page.OnDeleteTable();
    }
    page.accept();
    EXPECT_TRUE(prompts.asked.empty());
    CInforDiggerConfig stored;
    ASSERT_TRUE(stored.Load("Y"));
    // With no table tab left, accept() leaves the stored configuration as it was instead of
    // emptying it.
    EXPECT_EQ(stored.m_tables.size(), 2);
}

// The check takes the summary tables of the same settings: the named configuration's, the working set's in
// memory, the current settings' for the current-settings dialog. A field only a deleted tab yielded is missed.
TEST_F(DrawingSetDlgTest, TheCheckUsesTheSummaryTablesOfTheSameSettings)
{
    struct Case {
        const char* what;
        bool inMemory, current;
    } cases[] = {{"named", false, false}, {"in memory", true, false}, {"current", false, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(TwoTables().Save("Y"));
        MainUserPreference::m_cInforDiggerConfig = TwoTables();
        // Each case puts the table using 材料 into just one of three places (preferences, working
        // set, saved Y) and an empty configuration into the other two, so the prompt appears only
        // if the right place is read.
        MainUserPreference::m_cBomConfig = c.current ? UsesMaterial() : CBOMConfig{};
        all.inMemory = c.inMemory;
        all.set.m_cBomConfig = c.inMemory ? UsesMaterial() : CBOMConfig{};
        ASSERT_TRUE((c.current || c.inMemory ? CBOMConfig{} : UsesMaterial()).Save("Y"));
        std::unique_ptr<CDrawingSetDlg> dialog(c.current ? new CCurDrawingSetDlg(nullptr) : new CDrawingSetDlg(&all, nullptr));
        dialog->BuildTabs();
        dialog->Tabs().setCurrentIndex(1);
        dialog->OnDeleteTable();  // 明细表, which yields 材料
        // The service gathers prompts across all cases, so the list is emptied for the count of
        // one below to concern this accept() alone.
        prompts.asked.clear();
        prompts.messageAnswers = {sys::IDCANCEL};
        dialog->accept();
        ASSERT_EQ(prompts.asked.size(), 1u) << c.what;
        EXPECT_EQ(prompts.asked[0].text, "汇总表配置中 清单:材料  包含错误或不存在,点击确定保存") << c.what;
        // Cancelled: nothing changed.
        EXPECT_EQ(MainUserPreference::m_cInforDiggerConfig.m_tables.size(), 2) << c.what;
        // After Cancel the page on FakeAllSettings still ends as accepted, whereas the
        // current-settings dialog does not.
        EXPECT_EQ(dialog->result() == QDialog::Accepted, !c.current) << c.what;
    }
}

// The current-settings dialog writes exactly its tabs on OK: renamed, added and deleted tables included.
TEST_F(DrawingSetDlgTest, TheCurrentSettingsTakeExactlyTheTabs)
{
    MainUserPreference::m_cInforDiggerConfig = TwoTables();
    CCurDrawingSetDlg dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "1480");
    EXPECT_EQ(dialog.windowTitle(), "图形提取设置");
    // BuildTabs() is not called here, as this dialog already has its tabs after construction.
    dialog.Tabs().setCurrentIndex(0);
    dialog.OnDeleteTable();
    dialog.OnRenameTable();
    auto* rename = dialog.Tabs().tabBar()->findChild<QLineEdit*>(QStringLiteral("374"));
    ASSERT_NE(rename, nullptr);
    rename->setText(QStringLiteral("零件表"));
    emit rename->editingFinished();
    ClickAdd(dialog);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const QList<CInforTableConfig>& tables = MainUserPreference::m_cInforDiggerConfig.m_tables;
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables[0].m_strName, "零件表");
    EXPECT_EQ(tables[1].m_strName, "新配置表1");
}
