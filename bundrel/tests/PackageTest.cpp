// Packing and unpacking through the exports, checked with tools we did not write: an independent reader of
// the package layout (read_package.py), cmp and diff -r.
#include "bundrel/tests/BundrelFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace bundrel_test;

namespace {

// Tests that need the independent reader are skipped when no interpreter stands at this path.
const char kPython[] = "/usr/bin/python3";

// Adds checks by outside programs to the shared fixture, so that a mistake made alike in the
// library's writer and reader cannot hide itself.
class Package : public PackageFixture {
protected:
    // The independent reader's view of a package; its members are extracted into `out`.
    QJsonObject parse(const QString& package, const QString& out)
    {
        QDir().mkpath(out);
        QByteArray text;
        const int rc = testkit::runTool(kPython, {testkit::sourceDir() + "/bundrel/tests/read_package.py", package, out}, &text);
        EXPECT_EQ(rc, 0) << text.constData();
        return QJsonDocument::fromJson(text).object();
    }
    static QStringList names(const QJsonObject& parsed)
    {
        QStringList n;
        // A member arrives as an array with its name first and its offset second.
        for (const QJsonValue& m : parsed["members"].toArray())
            n << m.toArray()[0].toString();
        return n;
    }
    void expectSameTrees(const QString& expected, const QString& actual)
    {
        QByteArray out;
        // diff -r ends with 0 when both trees hold the same files with the same bytes, so an extra
        // file on either side fails as well.
        EXPECT_EQ(testkit::runTool("diff", {"-r", expected, actual}, &out), 0) << out.constData();
    }
};

// Takes one project through the whole round: pack, read with the outside tool, compare the members
// byte by byte, then unpack and compare the folders. No question may come up on the way, since no
// target file exists yet.
TEST_F(Package, AFlatProjectPacksToTheLayoutAndUnpacksToTheSameFiles)
{
    if (!QFile::exists(kPython))
        GTEST_SKIP() << "outside tool missing: " << kPython;
    REQUIRE_TOOL("cmp");
    REQUIRE_TOOL("diff");
    copyTree(fixture("flat"), path("project"));
    QString package;  // empty: beside the project file
    ASSERT_EQ(zip(path("project/工程.prj"), package, "D:\\任务\\携带"), 1);
    EXPECT_EQ(package, path("project/工程.bom"));
    EXPECT_TRUE(script.asked.empty()) << askedTexts().join('|').toStdString();

    const QJsonObject parsed = parse(package, path("members"));
    // The project file comes first and its tables follow.
    EXPECT_EQ(names(parsed), QStringList({"工程.prj", "零件明细表.xls", "标准件汇总.xls"}));
    EXPECT_EQ(parsed["paths"].toVariant().toStringList(),
              QStringList({"D:\\任务\\携带", "D:\\BOM\\配置", "D:\\BOM\\表格", "D:\\BOM\\库"}));
    for (const QString& name : names(parsed))
        EXPECT_EQ(testkit::runTool("cmp", {path("members/") + name, fixture("flat/") + name}), 0) << name.toStdString();

    // The call replaces the package path with the path of the unpacked project file, so a copy is
    // handed in.
    QString unpacked = package, carried;
    QDir().mkpath(path("out"));
    ASSERT_EQ(unzip(unpacked, path("out"), &carried), 1);
    expectSameTrees(fixture("flat"), path("out"));
    EXPECT_EQ(unpacked, path("out/工程.prj"));
    EXPECT_EQ(carried, "D:\\任务\\携带");
    EXPECT_TRUE(script.asked.empty());
}

TEST_F(Package, EmptyMembersAreDroppedAndSubfolderMembersFlattened)
{
    if (!QFile::exists(kPython))
        GTEST_SKIP() << "outside tool missing: " << kPython;
    REQUIRE_TOOL("diff");
    copyTree(fixture("nested"), path("project"));
    // A file of no bytes, which the expected member names below leave out.
    writeFile(path("project/empty.xls"), "");
    QString package = path("nested.bom");
    ASSERT_EQ(zip(path("project/装配.prj"), package), 1);
    EXPECT_EQ(names(parse(package, path("members"))), QStringList({"装配.prj", "子表.xls", "top.xls"}));

    // The expected folder is built flat by hand: sub/子表.xls is stored by its bare name and lands
    // directly in the target.
    writeFile(path("expected/装配.prj"), readFile(fixture("nested/装配.prj")));
    writeFile(path("expected/子表.xls"), readFile(fixture("nested/sub/子表.xls")));
    writeFile(path("expected/top.xls"), readFile(fixture("nested/top.xls")));
    QDir().mkpath(path("out"));
    ASSERT_EQ(unzip(package, path("out")), 1);
    expectSameTrees(path("expected"), path("out"));
}

TEST_F(Package, MembersCrossingChunkBoundariesKeepEveryByte)
{
    if (!QFile::exists(kPython))
        GTEST_SKIP() << "outside tool missing: " << kPython;
    // 250001 bytes take two full chunks and one of 50001. The second file is exactly one chunk,
    // after which the copy must stop without asking for more.
    QByteArray big(250001, Qt::Uninitialized), exact(100000, 'e');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 131 + i / 977);
    writeFile(path("p/big.bin"), big);
    writeFile(path("p/exact.bin"), exact);
    writeFile(path("p/p.prj"), sys::toGbk(u"表类形:1\r\n文件名:big.bin\r\n表类形:1\r\n文件名:exact.bin\r\n"));
    QString package = path("p.bom");
    ASSERT_EQ(zip(path("p/p.prj"), package), 1);
    const QJsonObject parsed = parse(package, path("m"));
    const QJsonArray members = parsed["members"].toArray();
    ASSERT_EQ(members.size(), 3);
    // Offsets are running sums: big.bin starts right after the project file, exact.bin 250001
    // bytes later, and the trailer another 100000 bytes on.
    const qint64 prj = QFileInfo(path("p/p.prj")).size();
    EXPECT_EQ(members[1].toArray()[1].toInteger(), prj);
    EXPECT_EQ(members[2].toArray()[1].toInteger(), prj + big.size());
    EXPECT_EQ(parsed["position"].toInteger(), prj + big.size() + exact.size());
    EXPECT_EQ(readFile(path("m/big.bin")), big);
    EXPECT_EQ(readFile(path("m/exact.bin")), exact);
}

TEST_F(Package, AnEmptyCarriedPathDoesNotShiftTheFolders)
{
    copyTree(fixture("flat"), path("project"));
    // The stale text proves that unpacking really stores the empty path instead of leaving the
    // variable untouched. If the empty line were passed over, the configuration folder would turn
    // up here.
    QString package = path("x.bom"), carried = "stale";
    ASSERT_EQ(zip(path("project/工程.prj"), package, ""), 1);
    QDir().mkpath(path("out"));
    ASSERT_EQ(unzip(package, path("out"), &carried), 1);
    EXPECT_EQ(carried, "");
}

// Packing writes bare file names only: a name that leaves the target, names the target itself or a folder
// inside it is a damaged package, refused before anything is asked or written.
TEST_F(Package, TrailerNamesThatAreNotBareFileNamesAreRefused)
{
    QDir().mkpath(path("target"));
    // The names cover climbing out with either slash, an absolute path, an empty name, the target
    // itself and a folder inside it.
    for (const QString& bad : {QString("../x"), QString("a/../../x"), path("abs"), QString("..\\x"), QString(""),
                               QString("."), QString("./"), QString("sub/inner.xls"), QString("sub\\inner.xls")}) {
        SCOPED_TRACE(bad.toStdString());
        HandPackage hand;
        // The first member is a good one, so the check below also shows that nothing is written
        // before a later name is refused.
        hand.members = {{"p.prj", "project"}, {bad, "escaped"}};
        writeFile(path("bad.bom"), hand.bytes());
        script.asked.clear();
        EXPECT_EQ(unzipNew(path("bad.bom"), path("target"), 1), 2002);
        // Looks through the whole temporary folder and not just the target, so a file that landed
        // beside the target would be found. Empty folders do not appear in the list.
        EXPECT_EQ(filesBelow(dir.path()), QStringList({"bad.bom"}));  // nothing written anywhere
        ASSERT_EQ(script.asked.size(), 1u);
        EXPECT_EQ(script.asked[0].text, "文件读取出现异常!");
    }
}

TEST_F(Package, DamagedPackagesGiveAReadErrorAndWriteNothing)
{
    QDir().mkpath(path("target"));
    HandPackage good;
    good.members = {{"p.prj", "project"}, {"t.xls", "table"}};
    HandPackage backwards = good;
    // The two members hold 7 and 5 bytes, so the area ends at 12 and an offset of 100 lies outside
    // it.
    backwards.offsetOverride = {0, 100};  // beyond the member area
    const QByteArray whole = good.bytes();
    // The cases stop the reader at different steps: fewer than 50 bytes, no position line, a
    // position of 0, one past the file's end, a list without its end marker, and a wrong offset.
    // The 50 blanks in the cut list form an empty line, which the reader passes over.
    const QList<QPair<const char*, QByteArray>> cases = {
        {"tiny", "[文件列表位置]1\r\n"},
        {"no trailer", QByteArray(4000, 'x')},
        {"position 0", QByteArray(60, 'x') + sys::toGbk(u"\r\n[文件列表位置]0\r\n")},
        {"position past the end", QByteArray(60, 'x') + sys::toGbk(u"\r\n[文件列表位置]999999\r\n")},
        {"list cut short", whole.left(whole.indexOf(sys::toGbk(u"[文件列表结束]")))
                               + QByteArray(50, ' ') + sys::toGbk(u"\r\n[文件列表位置]14\r\n")},
        {"offsets out of order", backwards.bytes()},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeFile(path("bad.bom"), bytes);
        EXPECT_EQ(unzipNew(path("bad.bom"), path("target"), 1), 2002);
        EXPECT_EQ(filesBelow(path("target")), QStringList());
    }
    // A package that cannot be opened gives 2001, which keeps it apart from the 2002 of a damaged
    // one.
    EXPECT_EQ(unzipNew(path("missing.bom"), path("target"), 1), 2001);
}

TEST_F(Package, SameNamedMembersAreReportedAndTheLaterOneAsksBeforeReplacing)
{
    if (!QFile::exists(kPython))
        GTEST_SKIP() << "outside tool missing: " << kPython;
    writeFile(path("p/a/t.xls"), "first");
    writeFile(path("p/b/t.xls"), "second");
    // One name uses a slash and the other a backslash; both must lead to their subfolder.
    writeFile(path("p/p.prj"), sys::toGbk(u"表类形:1\r\n文件名:a/t.xls\r\n表类形:1\r\n文件名:b\\t.xls\r\n"));
    QString package = path("p.bom");
    ASSERT_EQ(zip(path("p/p.prj"), package), 1);
    // Packing warns once and names both sources, yet still stores both members under the same bare
    // name.
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_TRUE(script.asked[0].text.contains(path("p/a/t.xls")));
    EXPECT_TRUE(script.asked[0].text.contains(path("p/b/t.xls")));
    EXPECT_EQ(names(parse(package, path("m"))), QStringList({"p.prj", "t.xls", "t.xls"}));

    // The first t.xls finds no file and is written without a question; the second then meets it.
    // Answer 2 skips and keeps "first", answer 1 writes and leaves "second".
    for (const auto& [answer, kept] : {std::pair{2, "first"}, std::pair{1, "second"}}) {
        const QString out = path(QString("out%1").arg(answer));
        QDir().mkpath(out);
        script.asked.clear();
        script.messageAnswers = {answer};
        // Unpacking changes the path it is given, and the second round needs the package's path
        // again.
        QString p = package;
        ASSERT_EQ(unzip(p, out), 1);
        ASSERT_EQ(script.asked.size(), 1u);
        EXPECT_EQ(script.asked[0].text, "文件:\n" + out + "/t.xls\n已存在，是否覆盖?");
        EXPECT_EQ(readFile(out + "/t.xls"), kept);
    }
}

TEST_F(Package, PackagePathRulesAndWorkFiles)
{
    copyTree(fixture("flat"), path("project"));
    writeFile(path("project/工程.bom"), "an older package, replaced without asking");
    struct Case {
        QString project, package, expected;
        int result;
    };
    // A wrong extension or an empty project name gives -1 and leaves the package path empty. A
    // missing project gives 2001 with the package path as it was passed.
    const QList<Case> cases = {
        {path("project/工程.prj"), path("project"), path("project/工程.bom"), 1},  // a folder: beside the project
        {path("project/工程.prj"), "", path("project/工程.bom"), 1},
        {path("project/工程.prj"), path("named.bom"), path("named.bom"), 1},
        {path("project/工程.txt"), "", "", -1},
        {"", "", "", -1},
        {path("project/missing.prj"), path("m.bom"), path("m.bom"), 2001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project.toStdString() + " -> " + c.package.toStdString());
        QString package = c.package;
        EXPECT_EQ(zip(c.project, package), c.result);
        EXPECT_EQ(package, c.expected);
    }
    // The extension is accepted in capitals, and the package is named P.bom. The tables are not
    // copied along, and packing still returns 1.
    writeFile(path("upper/P.PRJ"), readFile(fixture("flat/工程.prj")));
    QString package;
    EXPECT_EQ(zip(path("upper/P.PRJ"), package), 1);
    EXPECT_EQ(package, path("upper/P.bom"));
    // The first bytes no longer being the old text shows that the earlier package was replaced.
    EXPECT_NE(readFile(path("project/工程.bom")).left(8), "an older");
    QDir().mkpath(path("out"));
    EXPECT_EQ(unzip(package, path("out")), 1);
    for (const QString& f : filesBelow(dir.path()))
        EXPECT_FALSE(f.endsWith("bomtmp")) << f.toStdString();
}

TEST_F(Package, AnUnpackedPackageLandsBesideItWhenNoTargetIsGiven)
{
    copyTree(fixture("flat"), path("project"));
    QString package = path("ship/工程.bom");
    QDir().mkpath(path("ship"));
    ASSERT_EQ(zip(path("project/工程.prj"), package), 1);
    // With an empty target the members go to the package's own folder, and the returned path
    // points to the project file there.
    ASSERT_EQ(unzip(package, ""), 1);
    EXPECT_EQ(package, path("ship/工程.prj"));
    // The list is sorted by character code, not by pinyin, so 工 comes before 标 and 零.
    EXPECT_EQ(filesBelow(path("ship")), QStringList({"工程.bom", "工程.prj", "标准件汇总.xls", "零件明细表.xls"}));
}

TEST_F(Package, AFailedCopyOfThePackageIsAFailure)
{
    copyTree(fixture("flat"), path("project"));
    // Unlike the plain folder in the path rules test, this one ends in .bom and is taken as the
    // package's own path, so the finished package cannot be put there.
    QDir().mkpath(path("occupied.bom"));  // a folder where the package should go
    QString package = path("occupied.bom");
    EXPECT_EQ(zip(path("project/工程.prj"), package), 2001);
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].text, "文件打开、创建失败!");
    EXPECT_EQ(script.asked[0].style, unsigned(sys::MB_OKCANCEL | sys::MB_ICONWARNING));
    // No work copy may stay beside the target after the failure.
    EXPECT_FALSE(QFile::exists(path("occupied.bomtmp")));
}

// The work copy of a package is made in a private folder: files of the target folder that share its name,
// the user's own or a member's, are left as they are, and nothing stays behind in the temporary folder.
TEST_F(Package, TheWorkCopyLeavesFilesOfItsNameAlone)
{
    // Qt takes its temporary folder from TMPDIR on Unix, so pointing it at an empty folder of the
    // test lets leftovers be listed.
    const QByteArray oldTemp = qgetenv("TMPDIR");
    QDir().mkpath(path("tmp"));
    qputenv("TMPDIR", path("tmp").toLocal8Bit());
    struct Case {
        const char* what;
        QList<QPair<QString, QByteArray>> members;
        QByteArray ownFile;  // a file p.bomtmp beside the package, when not empty
    };
    const QList<Case> cases = {
        {"a file of the user's", {{"p.prj", "project"}}, "the user's own"},
        {"a member", {{"p.prj", "project"}, {"p.bomtmp", "a member"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the files of the previous case, which would otherwise bring overwrite questions
        // or a leftover p.bomtmp.
        QDir(path("ship")).removeRecursively();
        HandPackage hand;
        hand.members = c.members;
        writeFile(path("ship/p.bom"), hand.bytes());
        if (!c.ownFile.isEmpty())
            writeFile(path("ship/p.bomtmp"), c.ownFile);
        QString package = path("ship/p.bom");
        EXPECT_EQ(unzip(package, ""), 1);
        // In the first case the user's file must keep its text; in the second p.bomtmp is itself a
        // member and must arrive with the member's bytes.
        EXPECT_EQ(readFile(path("ship/p.bomtmp")), c.ownFile.isEmpty() ? c.members.last().second : c.ownFile);
        EXPECT_EQ(filesBelow(path("tmp")), QStringList());
    }
    copyTree(fixture("flat"), path("project"));
    // The same rule is checked for packing, with a user's file named like a work copy beside the
    // new package.
    writeFile(path("out/工程.bomtmp"), "the user's own");
    QString package = path("out/工程.bom");
    EXPECT_EQ(zip(path("project/工程.prj"), package), 1);
    EXPECT_EQ(readFile(path("out/工程.bomtmp")), "the user's own");
    EXPECT_EQ(filesBelow(path("tmp")), QStringList());
    // The checks above are EXPECTs, which do not leave the test on failure, so the variable is set
    // back for the tests that follow.
    qputenv("TMPDIR", oldTemp);
}

TEST_F(Package, TheLibraryExportsItsThreeFunctions)
{
    REQUIRE_TOOL("nm");
    QByteArray out;
    // -D lists the dynamic symbols and -C turns them into readable signatures, so a changed
    // parameter type fails here as much as a missing function.
    ASSERT_EQ(testkit::runTool("nm", {"-D", "-C", "--defined-only", BUNDREL_LIBRARY_FILE}, &out), 0);
    for (const char* name : {"ZipBomFile(QString&, QString&, QString&)", "UnZipBomFile(QString&, QString&, QString&)",
                             "UnZipBomFileNew(QString&, QString&, QString&, int)"})
        EXPECT_TRUE(out.contains(name)) << name;
    EXPECT_FALSE(out.contains("bundrel::")) << "internal names leak";
}

}  // namespace
