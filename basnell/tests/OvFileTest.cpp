/*
 * Runs the static COvFile helpers against real files in a temporary folder and judges them by
 * their return values and by what is left on disk. The fixture object, and with it the folder, is
 * made afresh for a test and removed after it, so tests cannot see one another's files. Paths are
 * built with at(), and backslashed() gives their Windows form, which the helpers must accept as
 * well. The profile tests derive from the same fixture and also depend on the install key, which
 * lies outside that folder and therefore has to be cleared separately.
 */
#include "basnell/OvFile.h"
#include "basnell/tests/BasnellTestSupport.h"
#include "platform/system/Gbk.h"
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace basnell_test;

class BasnellOvFile : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString at(const QString& relative) const { return dir.filePath(relative); }
    void make(const QString& relative, const QByteArray& content = "x")
    {
        // The parent chain is made first, so a test can ask for "withsub/sub/inner.dat" directly;
        // mkpath also succeeds when the folders are already there.
        QDir().mkpath(QFileInfo(at(relative)).absolutePath());
        writeFile(at(relative), content);
    }
    static QString backslashed(QString path) { return path.replace(u'/', u'\\'); }
};

TEST_F(BasnellOvFile, CreateDirBuildsTheChainBelowTheFirstPiece)
{
    EXPECT_TRUE(COvFile::CreateDir(backslashed(at("a/b/c/"))));
    EXPECT_TRUE(QFileInfo(at("a/b/c")).isDir());
    EXPECT_TRUE(COvFile::CreateDir(at("a/b/c")));  // already there
    // A bare drive has no piece below the first one, so there is nothing to create and the result
    // is false, with or without the separator.
    EXPECT_FALSE(COvFile::CreateDir(QStringLiteral("D:")));
    EXPECT_FALSE(COvFile::CreateDir(QStringLiteral("D:\\")));
    make("file");
    // A plain file in the middle of the chain cannot hold a folder, so the call has to fail.
    EXPECT_FALSE(COvFile::CreateDir(at("file/sub")));
}

TEST_F(BasnellOvFile, ExistenceHonoursWildcardsAndTrailingSeparators)
{
    make("sub/x.TXT");
    // Wildcard patterns match without regard to case: "*.txt" and "?.txt" both find x.TXT. A
    // folder counts as existing too.
    for (const QString& yes : {at("sub/x.TXT"), at("sub"), at("sub/*.txt"), at("sub/?.txt"), backslashed(at("sub/x.TXT"))})
        EXPECT_TRUE(COvFile::ExistFile(yes)) << yes.toStdString();
    // A pattern needs at least one match, and a pattern in a missing folder or a null path gives
    // false.
    for (const QString& no : {at("sub/y.txt"), at("sub/*.dat"), at("none/*"), QString()})
        EXPECT_FALSE(COvFile::ExistFile(no)) << no.toStdString();
    EXPECT_TRUE(COvFile::ExistDir(at("sub//")));
    EXPECT_TRUE(COvFile::ExistDir(backslashed(at("sub\\"))));
}

TEST_F(BasnellOvFile, ListsFilesAndMarkedSubfolders)
{
    make("d/x.txt");
    make("d/Y.TXT");
    make("d/z.dat");
    QDir().mkpath(at("d/sub"));
    QDir().mkpath(at("d/folder.txt"));
    // The old entry shows that the list is replaced, not appended to.
    QStringList names = {"stale"};
    EXPECT_EQ(COvFile::FindAllFiles(backslashed(at("d")), names), 1);
    // Folders carry a ".\" prefix and come before the files. Files sort without regard to case: by
    // character code "Y.TXT" would come before "x.txt".
    EXPECT_EQ(names, (QStringList{".\\folder.txt", ".\\sub", "x.txt", "Y.TXT", "z.dat"}));
    // The extension filter ignores case and applies to folders as well, so folder.txt stays while
    // sub and z.dat drop out.
    EXPECT_EQ(COvFile::FindAllFilesExt(at("d/"), names, QStringLiteral("txt")), 1);
    EXPECT_EQ(names, (QStringList{".\\folder.txt", "x.txt", "Y.TXT"}));
    // A missing folder also returns 1, so only the emptied list shows that nothing was found.
    EXPECT_EQ(COvFile::FindAllFiles(at("none"), names), 1);
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(BasnellOvFile, DeleteFileFromListKeepsNamedFilesAndRemovesAnEmptiedFolder)
{
    make("keep/a.dat");
    make("keep/b.dat");
    // The list names the files to keep, compared without case: "A.DAT" protects a.dat.
    EXPECT_EQ(COvFile::DeleteFileFromList(at("keep"), {"A.DAT"}), 1);
    EXPECT_TRUE(QFile::exists(at("keep/a.dat")));
    EXPECT_FALSE(QFile::exists(at("keep/b.dat")));

    make("gone/a.dat");
    make("gone/b.dat");
    // With nothing to keep, both files go, and the folder, now empty, goes with them.
    EXPECT_EQ(COvFile::DeleteFileFromList(at("gone"), {}), 1);
    EXPECT_FALSE(QFileInfo::exists(at("gone")));

    make("withsub/a.dat");
    make("withsub/sub/inner.dat");
    // Subfolders are not entered. The folder therefore still holds sub and stays, yet the result
    // is 1.
    EXPECT_EQ(COvFile::DeleteFileFromList(at("withsub"), {}), 1);
    EXPECT_FALSE(QFile::exists(at("withsub/a.dat")));
    EXPECT_TRUE(QFile::exists(at("withsub/sub/inner.dat")));
}

// An empty or relative folder would name the working folder (or one below it): nothing is deleted.
TEST_F(BasnellOvFile, DeleteFileFromListRefusesEmptyAndRelativeFolders)
{
    make("work/a.dat");
    make("work/sub/b.dat");
    const QString before = QDir::currentPath();
    // The working folder belongs to the whole process, so it must be put back before later tests
    // run. The loop uses EXPECT, which lets a failure continue to that step.
    ASSERT_TRUE(QDir::setCurrent(at("work")));
    for (const QString& folder : {QString(), QStringLiteral("."), QStringLiteral("sub"), QStringLiteral("sub\\")})
        EXPECT_EQ(COvFile::DeleteFileFromList(folder, {}), 0) << folder.toStdString();
    QDir::setCurrent(before);
    EXPECT_TRUE(QFile::exists(at("work/a.dat")));
    EXPECT_TRUE(QFile::exists(at("work/sub/b.dat")));
}

TEST_F(BasnellOvFile, DeletingFoldersNeverFollowsSymbolicLinks)
{
    make("outside/precious.dat");
    make("victim/own.dat");
    ASSERT_TRUE(QFile::link(at("outside"), at("victim/link")));
    ASSERT_TRUE(QFile::link(at("outside/precious.dat"), at("victim/filelink")));
    // Two extra separators at the end must not change which folder is deleted.
    EXPECT_TRUE(COvFile::DeleteDir(backslashed(at("victim")) + "\\\\"));
    EXPECT_FALSE(QFileInfo::exists(at("victim")));
    EXPECT_TRUE(QFile::exists(at("outside/precious.dat")));

    make("list/own.dat");
    ASSERT_TRUE(QFile::link(at("outside"), at("list/link")));
    // A link to a folder is removed as an entry of its own, unlike the real subfolder in the
    // keep-list test above, so the folder ends up empty and disappears.
    EXPECT_EQ(COvFile::DeleteFileFromList(at("list"), {}), 1);
    EXPECT_FALSE(QFileInfo::exists(at("list")));
    EXPECT_TRUE(QFile::exists(at("outside/precious.dat")));
    // Deleting a folder that does not exist counts as success.
    EXPECT_TRUE(COvFile::DeleteDir(at("never")));
}

TEST_F(BasnellOvFile, DeleteFileRemovesReadOnlyFilesButNotFolders)
{
    make("ro.dat");
    // Only the owner's read permission remains, so the file is write-protected when the delete is
    // asked for.
    QFile::setPermissions(at("ro.dat"), QFile::ReadOwner);
    EXPECT_TRUE(COvFile::DeleteFileA(at("ro.dat")));
    EXPECT_FALSE(QFile::exists(at("ro.dat")));
    // The file is already gone; a second delete still reports success.
    EXPECT_TRUE(COvFile::DeleteFileA(at("ro.dat")));
    QDir().mkpath(at("folder"));
    EXPECT_FALSE(COvFile::DeleteFileA(at("folder")));
    EXPECT_TRUE(QFileInfo(at("folder")).isDir());
}

TEST_F(BasnellOvFile, CopyFileCreatesFoldersReplacesTargetsAndFillsFolders)
{
    make("src.dat", "new");
    EXPECT_FALSE(COvFile::CopyFileA(at("missing.dat"), at("t.dat")));
    EXPECT_TRUE(COvFile::CopyFileA(backslashed(at("src.dat")), at("deep/er/t.dat")));
    EXPECT_EQ(readFile(at("deep/er/t.dat")), "new");
    make("old.dat", "old");
    EXPECT_TRUE(COvFile::CopyFileA(at("src.dat"), at("old.dat")));
    EXPECT_EQ(readFile(at("old.dat")), "new");
    // When the target is an existing folder, the copy goes inside it under the source's own name:
    // deep/src.dat.
    EXPECT_TRUE(COvFile::CopyFileA(at("src.dat"), at("deep")));
    EXPECT_EQ(readFile(at("deep/src.dat")), "new");
}

TEST_F(BasnellOvFile, CopyDirReplacesTheTargetAndKeepsLinksAsLinks)
{
    make("from/a.dat", "a");
    make("from/sub/b.dat", "b");
    make("elsewhere/c.dat", "c");
    ASSERT_TRUE(QFile::link(at("elsewhere"), at("from/link")));
    make("to/stale.dat");
    // The target is replaced, not merged, which is why stale.dat must be gone afterwards.
    EXPECT_TRUE(COvFile::CopyDir(at("from"), backslashed(at("to\\"))));
    EXPECT_FALSE(QFile::exists(at("to/stale.dat")));
    EXPECT_EQ(readFile(at("to/a.dat")), "a");
    EXPECT_EQ(readFile(at("to/sub/b.dat")), "b");
    EXPECT_TRUE(QFileInfo(at("to/link")).isSymLink());
    // A missing source has to be noticed before the target is cleared, or the earlier copy in "to"
    // would be lost.
    EXPECT_FALSE(COvFile::CopyDir(at("nothing"), at("to")));
    EXPECT_TRUE(QFile::exists(at("to/a.dat")));
    // Never into itself, and never replacing a folder that holds the source.
    for (const QString& target : {at("from/sub/inner"), at("from/sub"), at("from"), at(".")})
        EXPECT_FALSE(COvFile::CopyDir(at("from"), target)) << target.toStdString();
    // Replacing a target deletes its old content, so a refusal that came too late would already
    // have destroyed the source. The intact b.dat shows that the check comes first.
    EXPECT_EQ(readFile(at("from/sub/b.dat")), "b");
    EXPECT_FALSE(COvFile::CopyFileA(at("from"), at("from/sub")));
}

TEST_F(BasnellOvFile, MoveFileNeedsASourceAndAFreeTarget)
{
    make("m.dat", "m");
    make("taken.dat", "t");
    // The move takes UTF-8 bytes instead of a QString; the Chinese target name further down
    // depends on that encoding.
    EXPECT_EQ(COvFile::MoveFileA(at("none.dat").toUtf8(), at("n2.dat").toUtf8()), 0);
    EXPECT_FALSE(QFile::exists(at("n2.dat")));
    // Unlike CopyFileA, a move does not overwrite: the taken target keeps its "t".
    EXPECT_EQ(COvFile::MoveFileA(at("m.dat").toUtf8(), at("taken.dat").toUtf8()), 0);
    EXPECT_EQ(readFile(at("taken.dat")), "t");
    EXPECT_EQ(COvFile::MoveFileA(at("m.dat").toUtf8(), at("移动.dat").toUtf8()), 1);
    EXPECT_EQ(readFile(at("移动.dat")), "m");
    EXPECT_EQ(COvFile::MoveFileA(nullptr, nullptr), 0);
}

TEST_F(BasnellOvFile, TempFolderAndFilesDirectlyInIt)
{
    // TMPDIR must be set for this test. cleanPath drops a trailing slash and one is added back, so
    // "/tmp" and "/tmp/" both give "/tmp/".
    const QString temp = QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + u'/';
    EXPECT_EQ(COvFile::GetTempPathA(), temp);
    struct Case { QString path; int expect; };
    // Case and separator style do not matter, but the file must lie directly in the folder:
    // "sub/obj.ole" gives 0. The folder path by itself gives 1.
    for (const Case& c : {Case{temp + "obj.ole", 1}, Case{backslashed(temp) + "obj.ole", 1},
                          Case{temp.toUpper() + "OBJ.OLE", 1}, Case{temp + "sub/obj.ole", 0},
                          Case{QStringLiteral("obj.ole"), 0}, Case{temp, 1}})
        EXPECT_EQ(COvFile::IsTempPathFile(c.path), c.expect) << c.path.toStdString();
}

class BasnellProfile : public BasnellOvFile {
protected:
    // Runs after a failed assertion too, so a key set by one test does not reach the next.
    void TearDown() override { clearInstallKey(); }
};

TEST_F(BasnellProfile, WithoutTheRegistryKeyEveryCallTellsTheUserAndUsesDefaults)
{
    clearInstallKey();
    PromptLog prompts;
    EXPECT_TRUE(COvFile::GetIniFilePathName().isEmpty());
    EXPECT_EQ(COvFile::GetProfileIntA("工序排序", "起始工序号", 10), 10u);
    EXPECT_EQ(COvFile::GetProfileStringA("工序排序", "排列顺序", "工序号的升序"), QStringLiteral("工序号的升序"));
    // Writes return 1 even though no profile path is known, so the prompt is the only sign of the
    // failure.
    EXPECT_EQ(COvFile::WriteProfileInt("工序排序", "起始工序号", 20), 1);
    EXPECT_EQ(COvFile::WriteProfileStringA("a", "b", "c"), 1);
    // Five calls were made above, one prompt for each.
    ASSERT_EQ(prompts.texts().size(), 5);
    for (const QString& t : prompts.texts())
        EXPECT_TRUE(t.contains(QStringLiteral("注册表访问失败!,无法知道配置文件路径")));
}

TEST_F(BasnellProfile, ProfileFileLivesInTheInstallationFolderInGbk)
{
    REQUIRE_TOOL("iconv");
    setInstallFolder(at("install"));
    QDir().mkpath(at("install"));
    const QString ini = at("install/ovcapp.ini");
    EXPECT_EQ(COvFile::GetIniFilePathName(), ini);
    writeFile(ini, gbkByIconv(QStringLiteral("[工序排序]\r\n起始工序号= 20\r\n负=-3\r\n名称=  按递增量递增 \r\n")));
    PromptLog prompts;
    EXPECT_EQ(COvFile::GetProfileIntA("工序排序", "起始工序号", 10), 20u);
    // The result type is unsigned, so -3 comes back wrapped and has to be cast to int.
    EXPECT_EQ(int(COvFile::GetProfileIntA("工序排序", "负", 10)), -3);
    EXPECT_EQ(COvFile::GetProfileIntA("工序排序", "无", 7), 7u);
    EXPECT_EQ(COvFile::GetProfileStringA("工序排序", "名称", "d"), QStringLiteral("按递增量递增"));
    EXPECT_EQ(COvFile::WriteProfileInt("自动生成工序号", "双击增加", 1), 1);
    EXPECT_EQ(COvFile::WriteProfileStringA("工序排序", "名称", "长"), 1);
    // Only the named value changes. The space after "起始工序号=" survives, and the unknown section is
    // added at the end with its key.
    EXPECT_EQ(textByIconv(readFile(ini)),
              QStringLiteral("[工序排序]\r\n起始工序号= 20\r\n负=-3\r\n名称=长\r\n[自动生成工序号]\r\n双击增加=1\r\n"));

    // In GBK 300 of these characters take 600 bytes. The read stops at 255 whole characters, since
    // a 256th would need bytes 511 and 512.
    COvFile::WriteProfileStringA("s", "long", QString(300, QChar(u'长')).toUtf8().constData());
    EXPECT_EQ(COvFile::GetProfileStringA("s", "long", ""), QString(255, QChar(u'长')));  // 510 of 511 bytes
    EXPECT_TRUE(prompts.texts().isEmpty());

    // A trailing separator of either kind in the stored folder must not end up doubled in the
    // path.
    setInstallFolder(at("install") + u'/');
    EXPECT_EQ(COvFile::GetIniFilePathName(), ini);
    setInstallFolder(backslashed(at("install")) + u'\\');
    EXPECT_EQ(COvFile::GetIniFilePathName(), ini);
}

}  // namespace
