// Project packaging: archives read back with unzip and iconv, the packed task with check_vnt.py and vnt-tool;
// failing zipper and copy doubles; the dialog's location checks.
#include "../../../core/tests/DocFixture.h"

#include "platform/framework/DrawingDoc.h"
#include "platform/system/Folders.h"
#include "platform/system/Prompt.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/core/CoreClasses.h"
#include "vantrel/core/EngineTaskFrame.h"
#include "vantrel/core/VantrelDoc.h"
#include "vantrel/layout/FileHelpers.h"
#include "vantrel/layout/FolderZipper.h"
#include "vantrel/layout/packaging/ProjectPackaging.h"
#include "vantrel/layout/packaging/ProjectPackagingDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Runs the real packaging code on a real document, in a folder named after the current test.
// Reported lines collect in pane, and the frame is pumped by hand, so drawings are loaded before a
// test packs. The helpers look at the result from two sides: the open document in memory, and the
// archive or task file through external tools.
class PackagingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_TOOL("unzip");
        RegisterCoreClasses();
        root = testkit::sandboxDir() + QStringLiteral("/packaging-") +
               QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an earlier run would change the results: with an old out/Job.zip in place,
        // the new package would be written as "Job (2).zip".
        QDir(root).removeRecursively();
        QDir().mkpath(root + QStringLiteral("/out"));
        doc.CreateLayoutView();
        frame.AddTaskDocument(&doc);
        doc.SetTitle(QStringLiteral("Job"));
        ASSERT_TRUE(doc.OnNewDocument());
    }
    // Takes the document out of the frame while both still exist; doc is declared after frame, so
    // it is destroyed first.
    void TearDown() override { frame.RemoveTaskDocument(&doc); }

    // One batch per drawing: the engine's workers would finish a batch's drawings in any order, and the
    // tests rely on the task holding them in the given order.
    void Add(const QStringList& names)
    {
        for (const QString& name : names) {
            const QString path = root + u'/' + name;
            QDir().mkpath(QFileInfo(path).absolutePath());
            doctest::WritePdf(path, {{297, 210}});
            doc.AddDrawings({path});
            frame.RunUntilIdle();
        }
        // Drops what loading the drawings reported, so that later checks of the pane see packaging
        // lines.
        pane.lines.clear();
    }
    // The paths the open document holds now, in the task's order. Compared before and after Pack,
    // they show that the paths changed for writing the task file were put back.
    QStringList DrawingPaths()
    {
        QStringList paths;
        for (const CInforDbObjectID& id : doc.Project().m_drawingDocs)
            paths << HlSmartPtr<CDrawingDoc>(id.SafeOpenObject(0))->GetFileName();
        return paths;
    }
    // One name per line, in archive order, so callers sort before comparing whole lists. Folders
    // are entries too and end in a slash. The exit code is checked with EXPECT because the ASSERT
    // macros return without a value, which a function returning a list does not allow.
    static QStringList Entries(const QString& archive)
    {
        QByteArray out;
        EXPECT_EQ(testkit::runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive}, &out), 0);
        return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
    }
    // Looks for the name prefix Pack gives its temporary folder; the two must change together, or
    // this list would be empty whatever was left behind.
    static QStringList LeftInTemp()
    {
        return QDir(sys::folders::temp()).entryList({QStringLiteral("packTemp-*")}, QDir::AllEntries | QDir::Hidden);
    }
    // The "drawing files" lines of vnt-tool's dump: each drawing's path.
    static QStringList DumpedDrawings(const QString& task)
    {
        QByteArray out;
        EXPECT_EQ(testkit::runTool(QCoreApplication::applicationDirPath() + QStringLiteral("/vnt-tool"),
                                   {QStringLiteral("dump"), task}, &out), 0);
        const QStringList lines = QString::fromUtf8(out).split(u'\n');
        QStringList paths;
        // A missing heading gives index -1, so at starts at 0 and the loop does not run. Otherwise
        // it starts on the line after the heading and stops at the first line that is not
        // indented. Cutting at the first space drops the leading field and keeps spaces inside the
        // path.
        for (qsizetype at = lines.indexOf(QRegularExpression(QStringLiteral("^drawing files: .*"))) + 1;
             at > 0 && at < lines.size() && lines[at].startsWith(QStringLiteral("  ")); ++at)
            paths << lines[at].trimmed().section(u' ', 1);
        return paths;
    }

    QString root;
    doctest::OutputPane pane;
    CEngineTaskFrame frame;
    CVantrelDoc doc{&frame};
};

TEST_F(PackagingTest, APackageHoldsTheTreeTheDescriptionAndTheTaskUnderTheLocationsFirstName)
{
    doc.SetTitle(QStringLiteral("Job.vnt"));  // a saved task's title is its file name: packed as Job.vnt once
    REQUIRE_TOOL("iconv");
    Add({QStringLiteral("a/x.pdf")});
    const QStringList original = DrawingPaths();
    // Two reports of one name from two folders: the second takes a free name.
    for (const char* folder : {"r1", "r2"})
        testkit::writeFile(root + u'/' + QString::fromLatin1(folder) + QStringLiteral("/报表.xlsx"), folder);
    // The empty name between the two reports must be skipped and not disturb the numbering of the
    // second one.
    doc.AddReportFiles({root + QStringLiteral("/r1/报表.xlsx"), QString(), root + QStringLiteral("/r2/报表.xlsx")});
    for (const QString& name : {QStringLiteral("Job.zip"), QStringLiteral("Job.final.zip")}) {
        SCOPED_TRACE(name.toStdString());
        const QString location = root + QStringLiteral("/out/") + name;
        pane.lines.clear();
        // Drawings need more than 2 rows, so 2 is the highest count that still leaves them out.
        // Both archive names are cut at their first dot and therefore hold the same folder, Job.
        ASSERT_TRUE(CProjectPackaging(doc, 2).Pack(location, QStringLiteral("齿轮箱\n第二行")));
        QStringList entries = Entries(location);
        entries.sort();
        EXPECT_EQ(entries, (QStringList{"Job/Doc/", "Job/Doc/报表 (2).xlsx", "Job/Doc/报表.xlsx", "Job/Drawing/", "Job/ETC/",
                                        "Job/Job.vnt", "Job/PDF/", "Job/PLT/", "Job/readme.txt"}))
            << "two rows of the product-structure view are not enough for the drawings";
        EXPECT_EQ(testkit::runTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), location}), 0);
        QByteArray readme;
        ASSERT_EQ(testkit::runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), location, QStringLiteral("Job/readme.txt")}, &readme), 0);
        // The description went in with a bare line feed; the readme has to come back with CR LF.
        EXPECT_EQ(testkit::textByIconv(readme), QStringLiteral("齿轮箱\r\n第二行"));
        EXPECT_EQ(pane.lines, (QStringList{"开始项目打包...", "结束项目打包", "文件" + location + "输出成功."}));
    }
    EXPECT_TRUE(LeftInTemp().isEmpty());
    EXPECT_EQ(DrawingPaths(), original);

    const QString unpacked = root + QStringLiteral("/unpacked");
    ASSERT_EQ(testkit::runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), root + QStringLiteral("/out/Job.zip"), QStringLiteral("-d"), unpacked}), 0);
    QByteArray check;
    EXPECT_EQ(testkit::runTool(QStringLiteral("python3"), {testkit::sourceDir() + QStringLiteral("/vantrel/core/tests/check_vnt.py"),
                                                           unpacked + QStringLiteral("/Job/Job.vnt")}, &check), 0)
        << check.toStdString();
    // No drawing was packed, so no path was rewritten before the task file was saved, and the dump
    // must show the original paths.
    EXPECT_EQ(DumpedDrawings(unpacked + QStringLiteral("/Job/Job.vnt")), original) << "without the drawings their paths stay";
}

TEST_F(PackagingTest, AnExistingPackageStaysAndTheNewOneTakesAFreeName)
{
    const QString location = root + QStringLiteral("/out/Job.zip");
    testkit::writeFile(location, "old");
    ASSERT_TRUE(CProjectPackaging(doc, std::nullopt).Pack(location, QString()));
    EXPECT_EQ(testkit::readFile(location), QByteArray("old"));
    const QString free = root + QStringLiteral("/out/Job (2).zip");
    // Five subfolders, the task file and the readme make 7; no drawings, reports or published
    // files were added.
    EXPECT_EQ(Entries(free).size(), 7);
    // The success line names the file really written, not the location that was asked for.
    EXPECT_EQ(pane.lines.last(), "文件" + free + "输出成功.");
}

// With the product-structure view shown (more than 2 rows) the drawings come along, and the packed task names
// them where unpacking the archive next to itself puts them; the open task keeps its own paths.
TEST_F(PackagingTest, TheDrawingsComeAlongNamedWhereTheUnpackedPackagePutsThem)
{
    Add({QStringLiteral("a/x.pdf"), QStringLiteral("b/x.pdf"), QStringLiteral("c/y.pdf")});
    const QStringList original = DrawingPaths();  // in the order the engine delivered them
    // Add writes the same page into each file. The appended line, a comment in PDF syntax, makes
    // the bytes differ, so a copy taken from the wrong x.pdf is noticed.
    for (const QString& path : original)  // each copy is told from the others
        testkit::writeFile(path, testkit::readFile(path) + "% " + path.toUtf8());
    // The first x.pdf of the task keeps its name, the second takes x_1.pdf.
    QStringList names;
    // Repeats the packer's numbering by hand: a/x.pdf, b/x.pdf, c/y.pdf in that order become
    // x.pdf, x_1.pdf, y.pdf. Drawings are numbered with an underscore, unlike reports and
    // published files, which get "(2)".
    for (const QString& path : original)
        names << (path.endsWith(QStringLiteral("y.pdf")) ? QStringLiteral("y.pdf")
                  : names.contains(QStringLiteral("x.pdf")) ? QStringLiteral("x_1.pdf") : QStringLiteral("x.pdf"));
    // Cleared here so that the check after Pack can tell whether changing and restoring the paths,
    // or saving the task file, marked the document as modified.
    doc.SetModifiedFlag(false);
    for (const QString& name : {QStringLiteral("Job.zip"), QStringLiteral("Job.final.zip")}) {
        SCOPED_TRACE(name.toStdString());
        // Both archives unpack to a folder called Job, so each gets a parent folder of its own.
        const QString out = root + QStringLiteral("/out-") + name;
        QDir().mkpath(out);
        const QString location = out + u'/' + name;
        ASSERT_TRUE(CProjectPackaging(doc, 3).Pack(location, QString()));
        EXPECT_EQ(DrawingPaths(), original);
        EXPECT_FALSE(doc.IsModified());
        // The document was never saved, and writing its task file into the package must not give
        // it that file's path or title.
        EXPECT_EQ(doc.GetPathName(), QString());
        EXPECT_EQ(doc.GetTitle(), QStringLiteral("Job"));
        // Unpacks beside the archive, since the packed paths are built from the archive's folder
        // plus the package name: out/Job/Drawing/x.pdf.
        ASSERT_EQ(testkit::runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), location, QStringLiteral("-d"), out}), 0);
        const QString drawings = out + QStringLiteral("/Job/Drawing/");
        EXPECT_EQ(QDir(drawings).entryList(QDir::Files), (QStringList{"x.pdf", "x_1.pdf", "y.pdf"}));
        QStringList expected;
        for (int i = 0; i < original.size(); ++i) {
            expected << drawings + names[i];
            EXPECT_EQ(testkit::readFile(expected.back()), testkit::readFile(original[i])) << names[i].toStdString();
        }
        EXPECT_EQ(DumpedDrawings(out + QStringLiteral("/Job/Job.vnt")), expected);
    }
}

// What the task's output runs wrote goes into PDF, PLT and ETC (the DWG output's drawings); a file that was
// not written, or is gone since, is left out.
TEST_F(PackagingTest, PublishedFilesFillThePdfPltAndEtcFolders)
{
    const QStringList written = {root + QStringLiteral("/pub/a.PDF"), root + QStringLiteral("/pub/b.plt"),
                                 root + QStringLiteral("/pub/c.DXF"), root + QStringLiteral("/pub2/a.PDF"),
                                 root + QStringLiteral("/pub/gone.pdf")};
    // Each file contains its own path, so the bytes of a packed copy tell which source it came
    // from.
    for (const QString& path : written)
        testkit::writeFile(path, path.toUtf8());
    CPrintRunEvents& events = doc.PrintRunEvents();
    // The last two names, one without a file behind it and one empty, are announced like the
    // others.
    for (const QString& path : written + QStringList{root + QStringLiteral("/pub/never.pdf"), QString()}) {
        events.FireBeginExportOneFile(path);
        events.FireEndExportOneFile(path);
    }
    events.FireEndExportOneFile(written[0]);  // once in the package however often it is told
    // Deleted after it was announced but before packing, so the package has to cope with a file
    // that has vanished.
    QFile::remove(root + QStringLiteral("/pub/gone.pdf"));
    const QString location = root + QStringLiteral("/out/Job.zip");
    ASSERT_TRUE(CProjectPackaging(doc, std::nullopt).Pack(location, QString()));
    const QStringList entries = Entries(location);
    // Upper-case extensions are sorted like lower-case ones, and DXF, being neither PDF nor PLT,
    // goes to ETC. The second a.PDF comes from pub2 and takes the free name.
    for (const char* entry : {"Job/PDF/a.PDF", "Job/PDF/a (2).PDF", "Job/PLT/b.plt", "Job/ETC/c.DXF"})
        EXPECT_TRUE(entries.contains(QString::fromUtf8(entry))) << entry << ": " << entries.join(u' ').toStdString();
    // "a (3).PDF" would appear if the repeated event for the first file had added it again.
    for (const char* entry : {"Job/PDF/gone.pdf", "Job/PDF/never.pdf", "Job/PDF/a (3).PDF"})
        EXPECT_FALSE(entries.contains(QString::fromUtf8(entry))) << entry;
    QByteArray bytes;
    ASSERT_EQ(testkit::runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), location, QStringLiteral("Job/PDF/a (2).PDF")}, &bytes), 0);
    EXPECT_EQ(bytes, written[3].toUtf8());
}

TEST_F(PackagingTest, AFailingZipOrCopyLeavesNothingAtTheLocationAndOneErrorLine)
{
    const QString location = root + QStringLiteral("/out/Job.zip");
    PackagingServices failingZip = DefaultPackagingServices();
    failingZip.zipFolder = [](const QString&, const QString&) { return 0; };
    PackagingServices failingCopy = DefaultPackagingServices();
    failingCopy.copyToLocation = [](const QString&, const QString&) { return QString(); };
    // Each set replaces one service and keeps the other real: first the zipper returns something
    // other than 1, then a finished archive meets a copy that returns an empty path.
    for (const PackagingServices& services : {failingZip, failingCopy}) {
        pane.lines.clear();
        EXPECT_FALSE(CProjectPackaging(doc, std::nullopt, services).Pack(location, QString()));
        EXPECT_FALSE(QFileInfo::exists(location));
        // Lists hidden entries as well, so a partial file under another name would also be found.
        EXPECT_EQ(QDir(root + QStringLiteral("/out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        const QStringList errors = pane.lines.filter(QRegularExpression(QStringLiteral("^E17:")));
        ASSERT_EQ(errors.size(), 1) << pane.lines.join(u'\n').toStdString();
        // Both failures name the location the user chose, not the archive in the temporary folder.
        EXPECT_TRUE(errors[0].endsWith(QStringLiteral(", CProjectPackagingDlg::OnPack, ") + location));
        EXPECT_TRUE(LeftInTemp().isEmpty());
    }
}

// The package name is joined to the temporary folder and to the archive's folder, so an empty name
// or ".." would lead out of the intended subfolder. Names with nothing before their first dot,
// such as ".zip", become "_", and backslashes separate folders just as slashes do.
TEST_F(PackagingTest, PackageNamesStayInsideTheirFolder)
{
    const struct {
        const char* location;
        const char* name;
    } cases[] = {{"/o/Job.zip", "Job"}, {"/o/Job.final.zip", "Job"}, {"C:\\o\\Job.zip", "Job"},
                 {"/o/.zip", "_"}, {"/o/...zip", "_"}, {"/o/../x", "x"}, {"/o/..", "_"}, {"/o/a\\..\\b.zip", "b"}};
    for (const auto& c : cases)
        EXPECT_EQ(CProjectPackaging::PackageName(QString::fromUtf8(c.location)), QString::fromUtf8(c.name)) << c.location;
}

TEST(ProjectPackagingDlg, AnEmptyLocationFailsAndKeepsTheDialogOpen)
{
    sys::ScriptedPromptService prompts;
    sys::ScopedPrompts scope(prompts);
    QStringList packed;
    CProjectPackagingDlg dialog(QString(), [&](const QString& location, const QString& description) {
        packed << location << description;
        return true;
    });
    // The dialog has to be shown first, because the test tells open from closed by its visibility.
    dialog.show();
    // Buttons and fields are found by their control number, which is their object name; "1" is the
    // OK button.
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("1"));
    auto* browse = dialog.findChild<QPushButton*>(QStringLiteral("1460"));
    for (QPushButton* button : {ok, browse}) {
        button->click();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_FALSE(prompts.asked.empty());
        EXPECT_EQ(prompts.asked.back().text, QStringLiteral("failed!"));
        EXPECT_EQ(prompts.asked.back().style, unsigned(sys::MB_OK));
    }
    EXPECT_TRUE(packed.isEmpty());

    dialog.findChild<QLineEdit*>(QStringLiteral("1458"))->setText(QStringLiteral("/out/任务/Job.zip"));
    browse->click();
    // The prompt double records the request to open a folder, so no file manager is needed.
    EXPECT_EQ(prompts.asked.back().kind, QStringLiteral("desktop"));
    EXPECT_EQ(prompts.asked.back().text, QStringLiteral("/out/任务"));
    ok->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The description was not edited, so the text the field starts with is what the packer
    // receives. One location and one description also show that OK packed just once.
    EXPECT_EQ(packed, (QStringList{"/out/任务/Job.zip", "填写关于项目的描述，此内容将保存在项目目录下的readme.txt文件中"}));
}

}  // namespace
