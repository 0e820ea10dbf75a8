/*
 * Drives the dialog that manages named configurations through its real buttons and checks three
 * results: the names listed, the prompts asked, and what lies on disk. The fixture empties the
 * configuration and export folders, then a test writes its configurations before building the
 * dialog that is to list them. A click runs the whole operation, nested dialogs included, before
 * it returns, so scripted answers and modal handlers have to be in place first. Export and import
 * are checked on real zip archives, which external tools read or build.
 */
#include "platform/framework/InforProject.h"
#include "platform/framework/SettingConfig.h"
#include "platform/framework/UserPreference.h"
#include "platform/system/Prompt.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/settings/BomSettingDlg.h"
#include "vantrel/settings/RenameDlg.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using settingstest::Child;
using settingstest::OnNextModal;
using settingstest::Type;

namespace {

// The name is appended without a separator, so this relies on the configuration folder's path
// ending in one.
QString Folder(const QString& name) { return GetUserConfigFolder() + name; }

class BomSettingDlgTest : public ::testing::Test {
protected:
    // Runs before each test, so files left by an aborted run cannot disturb the exact list and
    // folder comparisons below.
    BomSettingDlgTest()
    {
        QDir(GetUserConfigFolder()).removeRecursively();
        exportTo = testkit::sandboxDir() + QStringLiteral("/export/");
        QDir(exportTo).removeRecursively();
        // removeRecursively deletes the folder itself as well as its contents, so it has to be
        // made again before anything can be exported into it.
        QDir().mkpath(exportTo);
        // This static outlives a test: the rename test leaves "改名" in it, which the next test
        // would otherwise start with.
        MainUserPreference::m_strCurrentIndustry.clear();
    }
    ~BomSettingDlgTest() override { QDir(GetUserConfigFolder()).removeRecursively(); }

    // Gives a configuration two files, a scales file and one summary table. The table sits in a
    // subfolder, so rename, export and import have to carry nested content. A failed ASSERT here
    // leaves this helper but does not stop the calling test.
    static void Make(const QString& name)
    {
        CProportionList scales;
        ASSERT_TRUE(scales.Save(name));
        testkit::writeFile(Folder(name) + QStringLiteral("/BOMs/零件.bom"), "bom");
    }
    // Returns the names in display order, so comparisons with it check the order as well as the
    // content.
    static QStringList Listed(CBomSettingDlg& dialog)
    {
        QStringList names;
        auto* list = Child<QListWidget>(dialog, CBomSettingDlg::IDC_LIST);
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    static void Select(CBomSettingDlg& dialog, const QString& name)
    {
        auto* list = Child<QListWidget>(dialog, CBomSettingDlg::IDC_LIST);
        // The exact match keeps "在用" from also finding "在用2". value(0) yields null instead of
        // reading past the end when the name is not listed.
        list->setCurrentItem(list->findItems(name, Qt::MatchExactly).value(0), QItemSelectionModel::ClearAndSelect);
    }
    // Presses the button and types the name into the name dialog it opens; the all-settings dialog that a
    // new configuration opens next is cancelled.
    static void Name(CBomSettingDlg& dialog, int button, const QString& name, bool opensSettings = false)
    {
        // Registered before the click, because the click does not return until the name dialog has
        // closed.
        OnNextModal([name, opensSettings](QDialog& ask) {
            Type(ask, CRenameDlg::IDC_TEXT, name);
            ask.accept();
            // The second handler is registered from inside the first so that it meets the settings
            // dialog and not the name dialog. Pass opensSettings just where the name will be
            // taken; after a refusal no such dialog comes to use the handler up.
            if (opensSettings)
                OnNextModal([](QDialog& settings) { settings.reject(); });
        });
        Child<QPushButton>(dialog, button)->click();
    }
    static void Press(CBomSettingDlg& dialog, int button) { Child<QPushButton>(dialog, button)->click(); }

    QString exportTo;
    sys::ScriptedPromptService prompts;
    // Declared after prompts, so it is built later and destroyed earlier, and the service it
    // refers to outlives it.
    sys::ScopedPrompts scope{prompts};
};

}  // namespace

TEST_F(BomSettingDlgTest, NewNamesFollowTheLargestNumber)
{
    // The rows fix the counting rule: the largest number starts at 1, so no names, or just "配置0",
    // give "配置2". Other prefixes do not count ("其他9"), a name without digits adds nothing ("配置x"),
    // and digits count even with a tail, so "配置12a" beats "配置7" and gives 13.
    const struct {
        QStringList names;
        const char* proposed;
    } cases[] = {
        {{"配置3", "配置x"}, "配置4"},
        {{}, "配置2"},
        {{"配置0", "其他9"}, "配置2"},
        {{"配置12a", "配置7"}, "配置13"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CBomSettingDlg::DefaultNewName(c.names), QString::fromUtf8(c.proposed)) << c.names.join(',').toStdString();
}

TEST_F(BomSettingDlgTest, NamesAreCheckedBeforeTheyBecomeFolders)
{
    Make(QStringLiteral("ABC"));
    Make(QStringLiteral("other"));
    CBomSettingDlg dialog(nullptr);
    EXPECT_EQ(Listed(dialog), QStringList({"ABC", "other"}));

    // For a new configuration the comparison ignores case, so "abc" collides with "ABC".
    Name(dialog, CBomSettingDlg::IDC_NEW, QStringLiteral("abc"));
    EXPECT_EQ(prompts.asked.back().text, "abc  已经存在");
    // These cover a step to the parent folder, a separator inside the name, an empty name, and the
    // name with a leading space in two casings.
    for (const char* bad : {"../x", " LastSettings", " lastsettings", "", "a/b"}) {
        prompts.asked.clear();
        Name(dialog, CBomSettingDlg::IDC_NEW, QString::fromUtf8(bad));
        // The name dialog is answered by its modal handler and is not recorded here, so the single
        // prompt is the refusal.
        ASSERT_EQ(prompts.asked.size(), 1u) << bad;
        EXPECT_TRUE(prompts.asked[0].text.contains("不能作为配置名称")) << bad;
    }
    EXPECT_FALSE(QFileInfo::exists(GetUserConfigFolder() + QStringLiteral("../x")));
    EXPECT_EQ(Listed(dialog), QStringList({"ABC", "other"}));

    Select(dialog, QStringLiteral("other"));
    Name(dialog, CBomSettingDlg::IDC_RENAME, QStringLiteral("../x"));
    EXPECT_TRUE(QFileInfo(Folder("other")).isDir());
    // The refused rename above must leave "other" selected, since this one works on the same
    // selection.
    Name(dialog, CBomSettingDlg::IDC_RENAME, QStringLiteral("abc"));  // case counts for a rename
    // Both names can stand side by side only where the file system distinguishes case.
    EXPECT_EQ(Listed(dialog), QStringList({"ABC", "abc"}));
    EXPECT_TRUE(QFileInfo(Folder("abc") + QStringLiteral("/BOMs/零件.bom")).isFile());
    EXPECT_FALSE(QFileInfo::exists(Folder("other")));

    Name(dialog, CBomSettingDlg::IDC_NEW, QStringLiteral("新"), true);
    // The folder exists although the settings dialog was cancelled: cancelling a new configuration
    // keeps it.
    EXPECT_TRUE(QFileInfo(Folder("新")).isDir());
    EXPECT_EQ(Listed(dialog).last(), "新");
}

TEST_F(BomSettingDlgTest, TheConfigurationInUseFollowsARenameAndCannotBeDeleted)
{
    // One name is the beginning of the other, so an in-use check that compared just the prefix
    // would show up below.
    Make(QStringLiteral("在用"));
    Make(QStringLiteral("在用2"));
    CInforProject task;
    ASSERT_EQ(task.Initial(CInforProject::kLastSettings), 0);
    task.SetCurrentIndustry(QStringLiteral("在用"));
    CBomSettingDlg dialog(nullptr, &task);
    Select(dialog, QStringLiteral("在用2"));
    EXPECT_TRUE(Child<QPushButton>(dialog, CBomSettingDlg::IDC_DELETE)->isEnabled());  // not the one in use
    Select(dialog, QStringLiteral("在用"));
    EXPECT_FALSE(Child<QPushButton>(dialog, CBomSettingDlg::IDC_DELETE)->isEnabled());
    Name(dialog, CBomSettingDlg::IDC_RENAME, QStringLiteral("改名"));
    // The name in use is held in two places, the task and the global preference, and a rename has
    // to reach both.
    EXPECT_EQ(task.GetCurrentIndustry(), "改名");
    EXPECT_EQ(MainUserPreference::m_strCurrentIndustry, "改名");
    EXPECT_FALSE(Child<QPushButton>(dialog, CBomSettingDlg::IDC_DELETE)->isEnabled());
    // click() on a disabled button does nothing, so no confirmation answer is queued and the
    // folder must survive.
    Press(dialog, CBomSettingDlg::IDC_DELETE);
    EXPECT_TRUE(QFileInfo(Folder("改名")).isDir());

    Select(dialog, QStringLiteral("在用2"));
    prompts.messageAnswers = {sys::IDOK};
    Press(dialog, CBomSettingDlg::IDC_DELETE);
    EXPECT_TRUE(prompts.asked.back().text.startsWith("确定要删除")) << prompts.asked.back().text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Folder("在用2")));
    EXPECT_EQ(Listed(dialog), QStringList({"改名"}));
}

TEST_F(BomSettingDlgTest, ExportPacksAPrivateCopyUnderAFreeName)
{
    if (!testkit::haveTool(QStringLiteral("unzip")) || !testkit::haveTool(QStringLiteral("python3")))
        GTEST_SKIP() << "needs unzip and python3";
    Make(QStringLiteral("配置9"));
    // Occupies the first file name, so the export has to move on from 9 to 10.
    testkit::writeFile(exportTo + QStringLiteral("配置9.cfg"), "theirs");
    CBomSettingDlg dialog(nullptr);
    Select(dialog, QStringLiteral("配置9"));
    prompts.pathAnswers = {exportTo};
    Press(dialog, CBomSettingDlg::IDC_EXPORT);
    EXPECT_EQ(prompts.asked.back().text, QStringLiteral("成功导出配置文件：“配置10”到路径“%1”下").arg(exportTo));
    QByteArray listing;
    ASSERT_EQ(testkit::runTool(QStringLiteral("unzip"), {QStringLiteral("-l"), exportTo + QStringLiteral("配置10.cfg")}, &listing), 0);
    // The folder inside the archive carries the new name too, not just the file; import takes its
    // name from that folder.
    EXPECT_TRUE(QString::fromUtf8(listing).contains(QStringLiteral("配置10/BOMs/零件.bom"))) << listing.toStdString();
    QByteArray flags;
    // Prints the number of entries, whether all of them have flag bit 0x800, which marks names as
    // UTF-8 in a zip, and the distinct top-level folders. Without that flag other tools may
    // misread the Chinese names.
    ASSERT_EQ(testkit::runTool(QStringLiteral("python3"),
                               {QStringLiteral("-c"),
                                QStringLiteral("import sys,zipfile;z=zipfile.ZipFile(sys.argv[1]);"
                                               "print(len(z.infolist()),all(i.flag_bits&0x800 for i in z.infolist()),"
                                               "sorted({i.filename.split('/')[0] for i in z.infolist()}))"),
                                exportTo + QStringLiteral("配置10.cfg")},
                               &flags),
              0);
    EXPECT_EQ(QString::fromUtf8(flags.trimmed()), QStringLiteral("3 True ['配置10']"));
    EXPECT_TRUE(QFileInfo(Folder("配置9")).isDir());
    EXPECT_EQ(testkit::readFile(exportTo + QStringLiteral("配置9.cfg")), "theirs");

    // A folder 配置10 in the target is a collision too, and keeps what it holds.
    testkit::writeFile(exportTo + QStringLiteral("配置10/mine.txt"), "mine");
    // With the archive gone, the folder is the one thing that still occupies "配置10". The next name
    // expected is "配置101", not "配置11".
    QFile::remove(exportTo + QStringLiteral("配置10.cfg"));
    prompts.pathAnswers = {exportTo};
    Press(dialog, CBomSettingDlg::IDC_EXPORT);
    EXPECT_TRUE(QFileInfo(exportTo + QStringLiteral("配置101.cfg")).isFile());
    EXPECT_EQ(testkit::readFile(exportTo + QStringLiteral("配置10/mine.txt")), "mine");
    // The three are 配置9.cfg, the folder 配置10 and 配置101.cfg, so no temporary copy stays behind in
    // the target.
    EXPECT_EQ(QDir(exportTo).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 3);
}

TEST_F(BomSettingDlgTest, ImportTakesTheNameInTheArchive)
{
    Make(QStringLiteral("A"));
    CBomSettingDlg exporter(nullptr);
    Select(exporter, QStringLiteral("A"));
    prompts.pathAnswers = {exportTo};
    Press(exporter, CBomSettingDlg::IDC_EXPORT);
    // Makes the file name differ from the folder name inside, so the result shows which of the two
    // the import uses.
    ASSERT_TRUE(QFile::rename(exportTo + QStringLiteral("A.cfg"), exportTo + QStringLiteral("B.cfg")));
    // Removes the original so that the first import meets no existing "A" and asks no replace
    // question.
    QDir(Folder("A")).removeRecursively();

    CBomSettingDlg dialog(nullptr);
    prompts.pathAnswers = {exportTo + QStringLiteral("B.cfg")};
    Press(dialog, CBomSettingDlg::IDC_IMPORT);
    EXPECT_EQ(prompts.asked.back().text, "成功导入配置文件：“A”到Harlune配置目录");
    EXPECT_EQ(Listed(dialog), QStringList({"A"}));
    EXPECT_TRUE(QFileInfo(Folder("A") + QStringLiteral("/BOMs/零件.bom")).isFile());

    // Again: asked before A is replaced; No keeps it as it is.
    testkit::writeFile(Folder("A") + QStringLiteral("/extra.txt"), "kept");
    prompts.pathAnswers = {exportTo + QStringLiteral("B.cfg")};
    prompts.messageAnswers = {sys::IDNO};
    Press(dialog, CBomSettingDlg::IDC_IMPORT);
    EXPECT_TRUE(prompts.asked.back().text.contains("已经存在"));
    EXPECT_TRUE(QFileInfo(Folder("A") + QStringLiteral("/extra.txt")).isFile());
    prompts.pathAnswers = {exportTo + QStringLiteral("B.cfg")};
    prompts.messageAnswers = {sys::IDYES};
    Press(dialog, CBomSettingDlg::IDC_IMPORT);
    // extra.txt is not in the archive, so its disappearance shows that Yes replaces the folder
    // instead of merging into it.
    EXPECT_FALSE(QFileInfo::exists(Folder("A") + QStringLiteral("/extra.txt")));
    EXPECT_EQ(Listed(dialog), QStringList({"A"}));
    EXPECT_EQ(QDir(GetUserConfigFolder() + QStringLiteral("..")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({"config"}));  // no work folder left
}

// Hostile configuration files are refused with their reason, and nothing is left anywhere: not in the
// configuration folder, not beside it (the work folder), not where an entry points.
TEST_F(BomSettingDlgTest, ImportRefusesBadArchivesAndWritesNothing)
{
    if (!testkit::haveTool(QStringLiteral("python3")))
        GTEST_SKIP() << "needs python3";
    const QString outside = exportTo + QStringLiteral("outside/a.txt");
    // Runs of zeros deflate to very little, so small archives unpack to 65 MiB in one entry, 5 x
    // 60 = 300 MiB in total, 4 MiB plus one byte, or 9 x 4 = 36 MiB. Mode 0o120777 marks a
    // symbolic link.
    const struct {
        const char* file;
        QString entries;  // python list of (name, text[, unix mode])
        const char* reason;
    } cases[] = {
        {"up.cfg", "[('../x/a.txt','x')]", "绝对路径、“..”或链接"},
        {"absolute.cfg", QStringLiteral("[('%1','x')]").arg(outside), "绝对路径、“..”或链接"},
        {"link.cfg", "[('P/a.txt','x'),('P/link','/etc',0o120777)]", "绝对路径、“..”或链接"},
        {"bomb.cfg", "[('P/a.xml','\\0'*(65<<20))]", "超过导入的限度"},
        {"bombs.cfg", "[('P/%d.xml'%i,'\\0'*(60<<20)) for i in range(5)]", "超过导入的限度"},
        {"many.cfg", "[('P/%d.xml'%i,'') for i in range(2001)]", "超过导入的限度"},
        {"member.cfg", "[('P/a.xml','\\0'*((4<<20)+1))]", "超过导入的限度"},
        {"whole.cfg", "[('P/%d.xml'%i,'\\0'*(4<<20)) for i in range(9)]", "超过导入的限度"},
        // The end record claims fewer entries than the directory holds (as unzip -t finds too).
        {"claims.cfg", "[('P/%d.xml'%i,'x') for i in range(30)]", "已损坏"},
        {"truncated.cfg", "[('P/a.xml','x'*5000)]", "已损坏"},
        {"two.cfg", "[('P/a.txt','1'),('Q/b.txt','2')]", "只含一个配置文件夹"},
        {"flat.cfg", "[('a.txt','1')]", "只含一个配置文件夹"},
    };
    CBomSettingDlg dialog(nullptr);
    for (const auto& c : cases) {
        const QString archive = exportTo + QString::fromUtf8(c.file);
        // create_system 3 means Unix, so the upper 16 bits of external_attr are read as the file
        // mode. The end record is 22 bytes long: cutting 30 removes it and part of the directory,
        // while writing 3 at 14 and 12 bytes from the end changes both entry counts, against 30
        // real entries. The two tests look at the whole path, so the sandbox path must contain
        // neither word.
        ASSERT_EQ(testkit::runTool(QStringLiteral("python3"),
                                   {QStringLiteral("-c"),
                                    QStringLiteral("import os,sys,zipfile\n"
                                                   "with zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED) as z:\n"
                                                   "  for e in %1:\n"
                                                   "    i=zipfile.ZipInfo(e[0]); i.create_system=3\n"
                                                   "    i.external_attr=(e[2] if len(e)>2 else 0o100644)<<16\n"
                                                   "    z.writestr(i,e[1],zipfile.ZIP_DEFLATED)\n"
                                                   "if 'truncated' in sys.argv[1]: os.truncate(sys.argv[1],os.path.getsize(sys.argv[1])-30)\n"
                                                   "if 'claims' in sys.argv[1]:\n"
                                                   "  f=open(sys.argv[1],'r+b'); f.seek(-12,2); f.write(b'\\x03\\x00'); f.seek(-14,2); f.write(b'\\x03\\x00')")
                                        .arg(c.entries),
                                    archive}),
                  0);
        if (QByteArray(c.file) == "claims.cfg" && testkit::haveTool(QStringLiteral("unzip")))
            EXPECT_NE(testkit::runTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive}), 0) << "unzip agrees";
        prompts.asked.clear();
        prompts.pathAnswers = {archive};
        Press(dialog, CBomSettingDlg::IDC_IMPORT);
        ASSERT_EQ(prompts.asked.size(), 2u) << c.file;  // the file chosen, then the refusal
        // Masking compares the icon bits alone, whatever buttons the message has.
        EXPECT_EQ(prompts.asked[1].style & sys::MB_ICONERROR, unsigned(sys::MB_ICONERROR)) << c.file;
        EXPECT_TRUE(prompts.asked[1].text.contains(QString::fromUtf8(c.reason))) << c.file << ": "
                                                                                 << prompts.asked[1].text.toStdString();
        EXPECT_TRUE(Listed(dialog).isEmpty()) << c.file;
        EXPECT_TRUE(QDir(GetUserConfigFolder()).isEmpty()) << c.file;
        // AllEntries also catches stray files beside the configuration folder, not just
        // directories.
        EXPECT_EQ(QDir(GetUserConfigFolder() + QStringLiteral("..")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList({"config"}))
            << c.file << ": no work folder left";
        // Clears the archive away so that the final check can demand an empty export folder, which
        // would also reveal a created "outside" folder.
        QFile::remove(archive);
    }
    EXPECT_FALSE(QFileInfo::exists(GetUserConfigFolder() + QStringLiteral("../x")));
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_TRUE(QDir(exportTo).isEmpty());
}
