/*
 * Drives the summary-table dialogs through their real widgets: controls are found by numeric
 * object name, buttons are clicked, and prompts are answered from a script. The dialog tests set
 * up MainUserPreference, a saved named configuration or a FakeAllSettings, work on the list, then
 * call accept() or reject() and compare memory and the BOMs folder with the state before. A page
 * bound to FakeAllSettings needs OnActivate() to fill its list, while CCurBomTableSetDlg is filled
 * once constructed. The last test uses no dialog and checks how definition names become file
 * names.
 */
#include "platform/framework/SettingConfig.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/settings/BomTableSetDlg.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

using settingstest::FakeAllSettings;
using settingstest::OnNextModal;

namespace {

CBOMConfig Definitions(std::initializer_list<const char*> names)
{
    CBOMConfig config;
    for (const char* name : names) {
        CBomDefine define;
        define.m_strName = QString::fromUtf8(name);
        config.m_bomDefines.append(define);
    }
    return config;
}

QStringList Names(const CBOMConfig& config)
{
    QStringList names;
    for (const CBomDefine& d : config.m_bomDefines)
        names << d.m_strName;
    return names;
}

QString BomFolder(const QString& config) { return NamedConfigFolder(config) + QStringLiteral("/BOMs"); }

QStringList BomFiles(const QString& config)
{
    // Hidden entries are listed too, so a file whose name starts with a dot would still be
    // counted. A folder that does not exist gives an empty list.
    return QDir(BomFolder(config)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class BomTableSetDlgTest : public ::testing::Test {
protected:
    // The preference is static and outlives each test. Definitions left in it would show up in the
    // next dialog, and ButtonsFollowTheList relies on starting with an empty list.
    void TearDown() override { MainUserPreference::m_cBomConfig.m_bomDefines.clear(); }

    template <class T>
    static T* Child(QWidget& dialog, int id)
    {
        // Object names are the control ids in decimal. The result is nullptr when no child has
        // both this name and type T, and callers dereference it unchecked.
        return dialog.findChild<T*>(QString::number(id));
    }
    static void Delete(CBomTableSetDlg& page, int row)
    {
        // The row has to be current before the click, since deletion works on the current row. The
        // click runs synchronously and asks for confirmation, so messageAnswers must be filled
        // before this helper is called.
        Child<QListWidget>(page, CBomTableSetDlg::IDC_LIST)->setCurrentRow(row);
        Child<QPushButton>(page, CBomTableSetDlg::IDC_DELETE)->click();
    }

    // Must stay declared before scope, which refers to it: members are destroyed in reverse order,
    // so the service outlives the scope that uses it.
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope{prompts};
};

}  // namespace

TEST_F(BomTableSetDlgTest, ButtonsFollowTheList)
{
    CCurBomTableSetDlg dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "汇总设置");
    auto* list = Child<QListWidget>(dialog, CBomTableSetDlg::IDC_LIST);
    for (int id : {CBomTableSetDlg::IDC_MODIFY, CBomTableSetDlg::IDC_RENAME, CBomTableSetDlg::IDC_DELETE})
        EXPECT_FALSE(Child<QPushButton>(dialog, id)->isEnabled()) << id;

    // The handler is armed before the click because the New button opens its modal dialog inside
    // click(), which returns only once that dialog is closed.
    OnNextModal([](QDialog& define) {
        define.findChild<QLineEdit*>("1118")->setText(QStringLiteral("零件"));
        define.accept();
    });
    Child<QPushButton>(dialog, CBomTableSetDlg::IDC_NEW)->click();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentRow(), 0);
    for (int id : {CBomTableSetDlg::IDC_MODIFY, CBomTableSetDlg::IDC_RENAME, CBomTableSetDlg::IDC_DELETE})
        EXPECT_TRUE(Child<QPushButton>(dialog, id)->isEnabled()) << id;

    // Answers are taken in order: the first Delete gets Cancel and keeps the row, the second gets
    // OK and removes it.
    prompts.messageAnswers = {sys::IDCANCEL, sys::IDOK};
    Delete(dialog, 0);
    EXPECT_EQ(list->count(), 1);
    Delete(dialog, 0);
    EXPECT_EQ(prompts.asked.back().text, "确定要删除 零件 配置吗？注：此选项不可恢复！");
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(Child<QPushButton>(dialog, CBomTableSetDlg::IDC_MODIFY)->isEnabled());
}

TEST_F(BomTableSetDlgTest, CurrentSettingsChangeOnOkOnly)
{
    MainUserPreference::m_cBomConfig = Definitions({"零件汇总", "材料"});
    {
        CCurBomTableSetDlg dialog(nullptr);
        prompts.messageAnswers = {sys::IDOK};
        Delete(dialog, 0);
        // With row 0 of two gone, the selection stays at row 0, which now holds the former second
        // definition.
        EXPECT_EQ(Child<QListWidget>(dialog, CBomTableSetDlg::IDC_LIST)->currentRow(), 0);
        dialog.reject();
    }
    EXPECT_EQ(Names(MainUserPreference::m_cBomConfig), QStringList({"零件汇总", "材料"}));
    CCurBomTableSetDlg dialog(nullptr);
    // The rejected dialog changed only its own copy, so this one starts with both definitions
    // again and row 1 is 材料.
    prompts.messageAnswers = {sys::IDOK};
    Delete(dialog, 1);
    dialog.accept();
    EXPECT_EQ(Names(MainUserPreference::m_cBomConfig), QStringList({"零件汇总"}));
}

TEST_F(BomTableSetDlgTest, RenameRefusesATakenNameInOtherCase)
{
    MainUserPreference::m_cBomConfig = Definitions({"Parts", "材料"});
    CCurBomTableSetDlg dialog(nullptr);
    auto* list = Child<QListWidget>(dialog, CBomTableSetDlg::IDC_LIST);
    auto rename = [&](const char* to) {
        OnNextModal([to](QDialog& d) {
            EXPECT_EQ(d.findChild<QWidget*>("1088")->property("text").toString(), "输入新的汇总表名");
            d.findChild<QLineEdit*>("1089")->setText(QString::fromUtf8(to));
            d.accept();
        });
        Child<QPushButton>(dialog, CBomTableSetDlg::IDC_RENAME)->click();
    };
    list->setCurrentRow(1);
    // Names are compared without regard to case, so PARTS collides with Parts in row 0. After the
    // refusal row 1 is still current, and the second rename acts on it without a new selection.
    rename("PARTS");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "PARTS  已经存在");
    rename("钢材");
    EXPECT_EQ(list->item(1)->text(), "钢材");
    dialog.accept();
    EXPECT_EQ(Names(MainUserPreference::m_cBomConfig), QStringList({"Parts", "钢材"}));
}

TEST_F(BomTableSetDlgTest, DeletedDefinitionFilesGoWhenThePageSaves)
{
    const QString config = QStringLiteral("机械");
    // 材料 is a prefix of both other names, so removing files by prefix instead of by exact name
    // would take more than one and fail the count below.
    ASSERT_TRUE(Definitions({"材料", "材料汇总", "材料.A"}).Save(config));
    const QStringList before = BomFiles(config);
    ASSERT_EQ(before.size(), 3);

    FakeAllSettings all;
    all.name = config;
    {
        CBomTableSetDlg page(&all, nullptr);
        page.OnActivate();
        prompts.messageAnswers = {sys::IDOK};
        Delete(page, 0);
        EXPECT_EQ(BomFiles(config), before);  // the page deletes nothing itself
        page.reject();
    }
    EXPECT_EQ(BomFiles(config), before);

    // A fresh page reads the configuration again and finds all three definitions, as the rejected
    // page left the files alone.
    CBomTableSetDlg page(&all, nullptr);
    page.OnActivate();
    prompts.messageAnswers = {sys::IDOK};
    Delete(page, 0);
    page.accept();
    const QStringList after = BomFiles(config);
    ASSERT_EQ(after.size(), 2);
    for (const QString& file : after) {
        // The text before the first dot is the percent-encoded name. The dot in 材料.A must itself
        // be encoded, otherwise this would yield 材料 and the check would fail.
        const QString name = QUrl::fromPercentEncoding(file.section(u'.', 0, 0).toUtf8());
        EXPECT_TRUE(name == "材料汇总" || name == "材料.A") << file.toStdString();
        // Well-formedness is checked only where xmllint is installed; elsewhere the test still
        // covers names and counts.
        if (testkit::haveTool("xmllint")) {
            EXPECT_EQ(testkit::runTool("xmllint", {"--noout", BomFolder(config) + "/" + file}), 0)
                << file.toStdString();
        }
    }
    EXPECT_EQ(Names(MainUserPreference::m_cBomConfig), QStringList({"材料汇总", "材料.A"}));
}

// A new definition whose file would replace a definition file that could not be read asks first: Cancel adds
// nothing and keeps the file, OK adds it and the page's save replaces the file.
TEST_F(BomTableSetDlgTest, ANewDefinitionAsksBeforeReplacingAFileThatCouldNotBeRead)
{
    const QString config = QStringLiteral("机械");
    ASSERT_TRUE(Definitions({"材料"}).Save(config));
    const QString unreadable = BomFolder(config) + QStringLiteral("/零件.xml");
    // Cut off in the middle of a tag, the file exists but cannot be parsed, so the page lists 材料
    // alone.
    testkit::writeFile(unreadable, "<BomDefineFile><Def");
    FakeAllSettings all;
    all.name = config;
    CBomTableSetDlg page(&all, nullptr);
    page.OnActivate();
    auto* list = Child<QListWidget>(page, CBomTableSetDlg::IDC_LIST);
    // Cancel has to come first: it leaves the list at one entry, so the same name can be entered
    // again and OK brings the count to 2.
    for (const int answer : {sys::IDCANCEL, sys::IDOK}) {
        SCOPED_TRACE(answer);
        prompts.asked.clear();
        prompts.messageAnswers = {answer};
        OnNextModal([](QDialog& define) {
            define.findChild<QLineEdit*>("1118")->setText(QStringLiteral("零件"));
            define.accept();
        });
        Child<QPushButton>(page, CBomTableSetDlg::IDC_NEW)->click();
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_TRUE(prompts.asked[0].text.contains(QStringLiteral("无法读取"))) << prompts.asked[0].text.toStdString();
        EXPECT_TRUE(prompts.asked[0].text.contains(unreadable)) << prompts.asked[0].text.toStdString();
        EXPECT_EQ(list->count(), answer == sys::IDOK ? 2 : 1);
        // Holds for both answers: OK only adds the definition to the list, and the file is
        // replaced when the page is accepted.
        EXPECT_EQ(testkit::readFile(unreadable), QByteArray("<BomDefineFile><Def"));
    }
    page.accept();
    EXPECT_TRUE(CBOMConfig::UnreadableDefinitionFile(config, QStringLiteral("零件")).isEmpty()) << "replaced by the new one";
    CBOMConfig saved;
    ASSERT_TRUE(saved.Load(config));
    EXPECT_EQ(Names(saved), QStringList({"材料", "零件"}));
}

TEST_F(BomTableSetDlgTest, InMemoryPagesDeliverIntoTheWorkingSet)
{
    const QString config = QStringLiteral("内存");
    ASSERT_TRUE(Definitions({"材料"}).Save(config));
    FakeAllSettings all;
    all.name = config;
    all.inMemory = true;
    CBomTableSetDlg page(&all, nullptr);
    page.OnActivate();
    prompts.messageAnswers = {sys::IDOK};
    Delete(page, 0);
    page.accept();
    EXPECT_TRUE(all.set.m_cBomConfig.m_bomDefines.isEmpty());
    EXPECT_TRUE(MainUserPreference::m_cBomConfig.m_bomDefines.isEmpty());
    EXPECT_EQ(BomFiles(config).size(), 1);  // nothing saved, nothing removed
}

TEST_F(BomTableSetDlgTest, TaskSourceAndUnfilledPages)
{
    // Its address goes into all.task, so it is declared ahead of the page and outlives it.
    CBOMConfig task = Definitions({"任务汇总"});
    FakeAllSettings all;
    all.name = QStringLiteral("任务");
    all.taskSource = true;
    all.inMemory = true;
    all.task = &task;
    CBomTableSetDlg page(&all, nullptr);
    page.OnActivate();
    EXPECT_EQ(page.GetIndustry(), "任务");
    EXPECT_EQ(Names(page.WorkingConfig()), QStringList({"任务汇总"}));

    // A page never shown writes nothing.
    MainUserPreference::m_cBomConfig = Definitions({"当前"});
    CBomTableSetDlg unfilled(&all, nullptr);
    unfilled.accept();
    EXPECT_EQ(Names(MainUserPreference::m_cBomConfig), QStringList({"当前"}));
}

TEST(BomDefinitionFiles, EveryNameGetsItsOwnFileInsideTheFolder)
{
    const QString config = QStringLiteral("文件名");
    // a/b, a_b and a:b would share one file if special characters were simply replaced by an
    // underscore, and 50% decodes correctly only if its own percent sign is escaped.
    const CBOMConfig saved = Definitions({"../x", "a/b", "a_b", "a:b", "50%", "材料"});
    ASSERT_TRUE(saved.Save(config));
    const QStringList files = BomFiles(config);
    ASSERT_EQ(files.size(), 6);
    QStringList decoded;
    for (const QString& file : files)
        decoded << QUrl::fromPercentEncoding(file.section(u'.', 0, 0).toUtf8());
    // The folder is listed by encoded file name and the definitions in their own order, so both
    // sides are sorted before comparing.
    decoded.sort();
    QStringList expected = Names(saved);
    expected.sort();
    EXPECT_EQ(decoded, expected);
    // Unescaped, ../x would leave the BOMs folder and land one level up, here.
    EXPECT_FALSE(QFile::exists(NamedConfigFolder(config) + "/x.xml"));
    CBOMConfig loaded;
    ASSERT_TRUE(loaded.Load(config));
    // Compared unsorted: loading must restore the saved order, in which 50% comes after the names
    // starting with a.
    EXPECT_EQ(Names(loaded), Names(saved));
}
