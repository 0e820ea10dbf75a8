// Logic without pixels: the command line, the desktop entry's quoting, watermark pictures, the recent files.
#include "platform/framework/AppProfile.h"
#include "platform/framework/Configs.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/system/Registry.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/app/CommandLine.h"
#include "vantrel/app/MainFrame.h"
#include "vantrel/app/RecentFileList.h"
#include "vantrel/app/ShellRegistration.h"
#include "vantrel/app/ViewKindLayout.h"
#include "vantrel/app/WaterMark.h"
#include "vantrel/print/SheetWaterMark.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Each row starts with a new list and adds its paths oldest first. Comparing the whole of Files()
// checks order, length and duplicates at once.
TEST(RecentFileList, NewestFirstAtMostFourEachOnce)
{
    struct Case {
        const char* name;
        QStringList added;
        QStringList expected;
    };
    // Adding 1, 2, 3 and 1 again gives 1, 3, 2: the older entry goes and the path returns at the
    // front. In the third row "/t/./x/../1.vnt" resolves to "/t/1.vnt", so it replaces that entry,
    // but the list shows the newer spelling as it was given.
    const Case cases[] = {
        {"five opens keep the last four", {"/t/1.vnt", "/t/2.vnt", "/t/3.vnt", "/t/4.vnt", "/t/5.vnt"},
         {"/t/5.vnt", "/t/4.vnt", "/t/3.vnt", "/t/2.vnt"}},
        {"a reopened path moves up once", {"/t/1.vnt", "/t/2.vnt", "/t/3.vnt", "/t/1.vnt"}, {"/t/1.vnt", "/t/3.vnt", "/t/2.vnt"}},
        {"the same file by another spelling", {"/t/1.vnt", "/t/2.vnt", "/t/./x/../1.vnt"}, {"/t/./x/../1.vnt", "/t/2.vnt"}},
        {"letter case counts", {"/t/a.vnt", "/t/A.vnt"}, {"/t/A.vnt", "/t/a.vnt"}},
    };
    for (const Case& c : cases) {
        CRecentFileList list;
        for (const QString& path : c.added)
            list.Add(path);
        EXPECT_EQ(list.Files(), c.expected) << c.name;
    }
}

TEST(RecentFileList, StoredInTheProfileBadValuesSkipped)
{
    const QString key = AppProfileKey() + QStringLiteral("\\Recent File List");
    // Values left under this key by an earlier test would mix with the ones written below, so the
    // key starts empty.
    sys::Registry::deleteKey(sys::RegRoot::CurrentUser, key);
    sys::Registry::writeString(sys::RegRoot::CurrentUser, key, QStringLiteral("File1"), QStringLiteral("/t/a.vnt"));
    // Three kinds of unusable value follow: an empty text, a number where text is expected, and a
    // repeat of File1. File5 holds a usable path, yet the expected list omits it although only one
    // path was taken before it.
    sys::Registry::writeString(sys::RegRoot::CurrentUser, key, QStringLiteral("File2"), QString());
    sys::Registry::writeDword(sys::RegRoot::CurrentUser, key, QStringLiteral("File3"), 7);
    sys::Registry::writeString(sys::RegRoot::CurrentUser, key, QStringLiteral("File4"), QStringLiteral("/t/a.vnt"));
    sys::Registry::writeString(sys::RegRoot::CurrentUser, key, QStringLiteral("File5"), QStringLiteral("/t/e.vnt"));
    CRecentFileList list;
    // This entry exists only in memory. ReadList has to replace the contents, not merge into them,
    // or this path would show up in the comparison.
    list.Add(QStringLiteral("/t/gone.vnt"));
    list.ReadList();
    EXPECT_EQ(list.Files(), QStringList{QStringLiteral("/t/a.vnt")});

    list.Add(QStringLiteral("/t/b.vnt"));
    list.WriteList();
    CRecentFileList next;  // the next start
    next.ReadList();
    EXPECT_EQ(next.Files(), (QStringList{QStringLiteral("/t/b.vnt"), QStringLiteral("/t/a.vnt")}));
    // The list now has two entries, so writing must also remove the higher names; overwriting
    // File1 and File2 alone would leave old values behind. File3 is looked up as a number because
    // it was stored as one.
    EXPECT_FALSE(sys::Registry::readDword(sys::RegRoot::CurrentUser, key, QStringLiteral("File3")).has_value());
    EXPECT_FALSE(sys::Registry::readString(sys::RegRoot::CurrentUser, key, QStringLiteral("File4")).has_value());
}

TEST(RecentFileList, MenuTextsNumberAndShortenInTheMiddle)
{
    CRecentFileList list;
    // 11 + 80 + 8 = 99 characters, enough to force shortening. Being added first, this path ends
    // up at index 1, behind the short one.
    const QString longPath = QStringLiteral("/home/user/") + QString(80, u'x') + QStringLiteral("/end.vnt");
    list.Add(longPath);
    list.Add(QStringLiteral("/t/R&D.vnt"));
    // A single & in a menu text marks the next character as the shortcut key. The digit gets one
    // for that purpose, while the & of the file name is doubled so that it shows as itself.
    EXPECT_EQ(list.MenuText(0), QStringLiteral("&1 /t/R&&D.vnt"));
    const QString shortened = list.MenuText(1);
    EXPECT_TRUE(shortened.startsWith(QStringLiteral("&2 /home/user/"))) << shortened.toStdString();
    EXPECT_TRUE(shortened.endsWith(QStringLiteral("/end.vnt"))) << shortened.toStdString();
    EXPECT_TRUE(shortened.contains(QStringLiteral("..."))) << shortened.toStdString();
    // The menu text also carries the three characters "&2 ", so the path part must shrink from 99
    // to at most 95 for this to hold.
    EXPECT_LT(shortened.size(), longPath.size());
}

TEST(CommandLine, SwitchesAndTheTaskFile)
{
    struct Case {
        QStringList args;
        CCommandLineInfo::ShellCommand command;
        QString file;
        bool embedded;
        bool automated;
    };
    // Switches start with -, -- or / and ignore letter case, yet "/home/u/a.vnt" is a file: a
    // leading slash alone decides nothing. Embedding and Automation set only their flag, leaving
    // the command to whether a file is given. An unknown switch is passed over and does not become
    // the file name.
    const Case cases[] = {
        {{}, CCommandLineInfo::FileNew, {}, false, false},
        {{"/home/u/a.vnt"}, CCommandLineInfo::FileOpen, "/home/u/a.vnt", false, false},
        {{"-Register"}, CCommandLineInfo::AppRegister, {}, false, false},
        {{"/REGSERVER"}, CCommandLineInfo::AppRegister, {}, false, false},
        {{"--unregserver"}, CCommandLineInfo::AppUnregister, {}, false, false},
        {{"-Embedding"}, CCommandLineInfo::FileNew, {}, true, false},
        {{"/Automation", "b.vnt"}, CCommandLineInfo::FileOpen, "b.vnt", false, true},
        {{"-unknown", "c.vnt"}, CCommandLineInfo::FileOpen, "c.vnt", false, false},
    };
    for (const Case& c : cases) {
        // The arguments come without the program's own path; a path in first place would be taken
        // as the task file.
        const CCommandLineInfo info = ParseCommandLine(c.args);
        EXPECT_EQ(info.m_nShellCommand, c.command) << c.args.join(' ').toStdString();
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_bRunEmbedded, c.embedded);
        EXPECT_EQ(info.m_bRunAutomated, c.automated);
    }
}

TEST(ShellRegistration, ExecArgumentsAreQuotedAsDesktopEntriesWant)
{
    EXPECT_EQ(CShellRegistration::QuoteExecArgument("/opt/a b/v"), "\"/opt/a b/v\"");
    // A percent sign starts a field code in an Exec line, so a literal one is doubled. The quotes
    // are there even though this path has no space.
    EXPECT_EQ(CShellRegistration::QuoteExecArgument("/o/100%/v"), "\"/o/100%%/v\"");
    // Two layers of escaping add up: inside quotes $, " and ` each need a backslash, and the
    // entry's string rules double that backslash. So $x becomes \\$x in the file, with two real
    // backslashes.
    EXPECT_EQ(CShellRegistration::QuoteExecArgument("/o/$x\"`"), "\"/o/\\\\$x\\\\\"\\\\`\"");
}

TEST(DroppedFiles, DrawingExtensionsInAnyCase)
{
    EXPECT_TRUE(CMainFrame::IsDroppableDrawing("/d/A.DWG"));
    EXPECT_TRUE(CMainFrame::IsDroppableDrawing("/d/b.osd"));
    EXPECT_FALSE(CMainFrame::IsDroppableDrawing("/d/notes.txt"));
    // The program's own task file is not a drawing, so this check refuses it.
    EXPECT_FALSE(CMainFrame::IsDroppableDrawing("/d/a.vnt"));
}

TEST(ViewKindLayout, ToolbarsAndInformationPanesByKind)
{
    const ViewKindLayout other = LayoutForViewKind(kOtherView, true);
    EXPECT_TRUE(other.standardToolBar && !other.browseToolBar && !other.bomToolBar);
    // informationPanes is optional, and an empty one does not equal false: this demands a definite
    // "off", although the second argument was true. The BOM kind likewise gives "on" for false;
    // only the browser's result follows the argument.
    EXPECT_EQ(other.informationPanes, false);
    const ViewKindLayout browser = LayoutForViewKind(kBrowserView, false);
    EXPECT_TRUE(!browser.standardToolBar && browser.browseToolBar && !browser.bomToolBar);
    EXPECT_FALSE(browser.informationPanes.has_value());  // left as the previous view left them
    EXPECT_EQ(LayoutForViewKind(kBrowserView, true).informationPanes, true);
    const ViewKindLayout bom = LayoutForViewKind(kBomView, false);
    EXPECT_TRUE(!bom.standardToolBar && !bom.browseToolBar && bom.bomToolBar);
    EXPECT_EQ(bom.informationPanes, true);
}

// The loaded pictures live in slots shared by the whole process. Freeing them after each test,
// even a failed one, lets the next start with empty slots, which the reload test relies on.
class WaterMarkTest : public ::testing::Test {
protected:
    void TearDown() override { FreeWaterMarkBitmap(); }

    // The file name is fixed, so a second call in the same sandbox overwrites the first picture.
    // Unequal sides make a quarter turn visible in the size.
    QString WritePicture(QRgb colour, int w = 100, int h = 40)
    {
        QImage picture(w, h, QImage::Format_ARGB32);
        picture.fill(colour);
        const QString path = testkit::sandboxDir() + QStringLiteral("/mark.png");
        EXPECT_TRUE(picture.save(path));
        return path;
    }
};

TEST_F(WaterMarkTest, PixelRulesByColourModeAndLightFlag)
{
    struct Case {
        bool light;
        int mode;
        QRgb input, expected;
    };
    // The light flag takes alpha 255 down to 96 but leaves 0 at 0, so it cannot make a clear pixel
    // visible. Modes 0 and 2 turn the colour grey; mode 1 keeps it.
    const Case cases[] = {
        {false, 0, qRgb(255, 0, 0), qRgba(76, 76, 76, 255)},  // 0.299 * 255 truncated
        {true, 0, qRgb(255, 0, 0), qRgba(76, 76, 76, 96)},
        {false, 2, qRgb(255, 0, 0), qRgba(76, 76, 76, 255)},
        {false, 1, qRgb(255, 0, 0), qRgba(255, 0, 0, 255)},   // untouched
        {true, 1, qRgb(255, 0, 0), qRgba(255, 0, 0, 96)},
        // A transparent logo's background stays transparent in the grey modes, light or not.
        {false, 0, qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 0)},
        {false, 2, qRgba(255, 0, 0, 0), qRgba(76, 76, 76, 0)},
        {true, 0, qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 0)},
        {true, 1, qRgba(0, 0, 255, 0), qRgba(0, 0, 255, 0)},
    };
    for (const Case& c : cases) {
        // This format stores colour independently of alpha, so the red under alpha 0 survives to
        // be turned into 76. A premultiplied format would lose it.
        QImage picture(2, 2, QImage::Format_ARGB32);
        picture.fill(c.input);
        ApplyWaterMarkPixels(picture, c.light, c.mode);
        EXPECT_EQ(picture.pixel(1, 1), c.expected) << c.light << " " << c.mode << " " << std::hex << c.input;
    }
}

TEST_F(WaterMarkTest, LoadsUprightAndTurnedPictures)
{
    CWaterMarkConfig config;
    config.m_nWaterMarkType = 1;
    config.m_strPictureFile = WritePicture(qRgb(255, 0, 0));
    config.m_bWashout = 1;
    ASSERT_EQ(LoadWaterMarkBitmap(config, 0), 1);
    const QImage* upright = CSharedGlobals::GetWaterMarkBitmap(0);
    const QImage* turned = CSharedGlobals::GetWaterMarkBitmap(1);
    ASSERT_TRUE(upright && turned);
    EXPECT_EQ(upright->size(), QSize(100, 40));
    EXPECT_EQ(turned->size(), QSize(40, 100));
    // Grey 76 and alpha 96 show that the turned picture gets the same pixel treatment as the
    // upright one.
    EXPECT_EQ(turned->pixel(0, 0), qRgba(76, 76, 76, 96));

    config.m_strPictureFile += QStringLiteral(".missing");
    EXPECT_EQ(LoadWaterMarkBitmap(config, 0), -1);
    EXPECT_NE(CSharedGlobals::GetWaterMarkBitmap(0), nullptr);  // the old pictures stay
    config.m_nWaterMarkType = 2;
    // The file is still missing, yet the result is 0 and not -1: a type other than 1 is settled
    // before the file matters.
    EXPECT_EQ(LoadWaterMarkBitmap(config, 0), 0);
}

TEST_F(WaterMarkTest, TaskActivationReloadsOnlyWhatDiffers)
{
    CPrintSettingConfig defaults, task;
    task.m_cWaterMarkConfig.m_nWaterMarkType = 1;
    task.m_cWaterMarkConfig.m_strPictureFile = WritePicture(qRgb(0, 0, 255));
    // Both settings name the same picture, so the colour mode set further down is the only thing
    // that changes between the calls.
    defaults.m_cWaterMarkConfig = task.m_cWaterMarkConfig;
    RefreshWaterMarkForTask(task, defaults);  // slots empty: loaded
    const QImage* first = CSharedGlobals::GetWaterMarkBitmap(0);
    ASSERT_NE(first, nullptr);
    RefreshWaterMarkForTask(task, defaults);  // same picture, same mode: kept
    EXPECT_EQ(CSharedGlobals::GetWaterMarkBitmap(0), first);
    task.m_nColorMode = 1;
    RefreshWaterMarkForTask(task, defaults);  // another colour mode: made again, in colour
    // The colour is checked here, not the address: a new image may reuse the old one's memory, and
    // `first` must not be read after a reload. A grey version would have three equal channels.
    EXPECT_EQ(CSharedGlobals::GetWaterMarkBitmap(0)->pixel(0, 0), qRgb(0, 0, 255));
}

}  // namespace
