// Packing a folder tree as outside unzip tools read it, unpacking archives of the earlier Windows program,
// and archives that must be refused without writing anything.
#include "platform/system/Gbk.h"
#include "platform/testkit/TestEnv.h"
#include "vantrel/layout/FolderZipper.h"

#include <gmock/gmock.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <minizip/zip.h>
#include <sys/stat.h>

namespace {

using testing::HasSubstr;
using testing::Not;

using testkit::writeFile;

QByteArray readFile(const QString& path) { return testkit::readFile(path, "<missing>"); }

// Every plain file and folder below root, relative, sorted ("a/", "a/b.txt"); links are left out.
QStringList treeOf(const QString& root)
{
    // Each recursive call returns paths relative to its own folder, so the caller puts that
    // folder's name in front. Sorting the joined list makes two trees comparable whatever order
    // the file system lists them in.
    QStringList out;
    const QDir base(root);
    // NoSymLinks keeps the recursion out of the "loop" link made by makeJob. Without QDir::System
    // the pipe is not listed either, so the tree of a packed folder can be compared directly with
    // the unpacked one.
    for (const QFileInfo& info :
         QDir(root).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
        out << base.relativeFilePath(info.absoluteFilePath()) + (info.isDir() ? "/" : "");
        if (info.isDir())
            for (const QString& child : treeOf(info.absoluteFilePath()))
                out << info.fileName() + '/' + child;
    }
    out.sort();
    return out;
}

// An entry written with the ZIP layer directly, its name bytes and header fields as given.
struct RawEntry {
    QByteArray name;
    QByteArray data;
    // General purpose bits of the ZIP header. Bit 11 says that the name is UTF-8; with it clear
    // the reader has to assume another encoding.
    uLong flags = 0;
    // Their meaning depends on the host in madeBy: the low byte holds MS-DOS attributes, such as
    // 0x10 for a folder, and a Unix host keeps the file mode in the upper 16 bits.
    uLong externalAttributes = 0;
    // The high byte is the host and the low byte the ZIP version, 20 for 2.0. A Unix entry is
    // therefore (3 << 8) | 20.
    uLong madeBy = 20;  // host 0: MS-DOS
};

// Must return void, because the ASSERT macros leave the function with a plain return.
void writeRawZip(const QString& path, const QList<RawEntry>& entries)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_TRUE(zip);
    for (const RawEntry& e : entries) {
        zip_fileinfo info{};
        // Noon on 1 January 2010; months count from 0 in this structure.
        info.tmz_date = {0, 0, 12, 1, 0, 2010};
        info.external_fa = e.externalAttributes;
        // The 0 before the level is the method "stored", so the data bytes stand in the archive as
        // given. DamagedDataFailsTheEntry relies on this to find and change them.
        ASSERT_EQ(zipOpenNewFileInZip4_64(zip, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0,
                                          -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, e.madeBy,
                                          e.flags, 0),
                  ZIP_OK);
        zipWriteInFileInZip(zip, e.data.constData(), unsigned(e.data.size()));
        zipCloseFileInZip(zip);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

class FolderZipper : public testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Job/ with two drawings, an empty folder, a description and an executable script.
    QString makeJob()
    {
        const QString job = path(QStringLiteral("pack/Job"));
        writeFile(job + QStringLiteral("/Drawing/a.dwg"), "drawing a");
        writeFile(job + QStringLiteral("/Drawing/图纸 1.dxf"), QByteArray(100000, 'x'));
        writeFile(job + QStringLiteral("/readme.txt"), "说明");
        writeFile(job + QStringLiteral("/run.sh"), "#!/bin/sh\n");
        QFile::setPermissions(job + QStringLiteral("/run.sh"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                  QFile::ExeGroup);
        QDir().mkpath(job + QStringLiteral("/PDF"));
        // Qt sets a file time only through an open file. This comes after the content was written,
        // since a later write would bring the time back to now.
        QFile old(job + QStringLiteral("/Drawing/a.dwg"));
        old.open(QIODevice::ReadWrite);
        old.setFileTime(QDateTime::fromSecsSinceEpoch(0), QFileDevice::FileModificationTime);  // before zip time
        QFile::link(job + QStringLiteral("/Drawing"), job + QStringLiteral("/loop"));  // left out, never followed
        // Opening a pipe for reading blocks until a writer appears, so a packer that tried to read
        // this one would hang the test.
        mkfifo(QFile::encodeName(job + QStringLiteral("/pipe")).constData(), 0600);  // left out, never opened
        return job;
    }

    QTemporaryDir m_dir{testkit::sandboxDir() + QStringLiteral("/zip-XXXXXX")};
};

TEST_F(FolderZipper, PackedFolderIsWhatUnzipExpects)
{
    REQUIRE_TOOL("unzip");
    const QString archive = path(QStringLiteral("out/Job.zip"));
    QDir().mkpath(path(QStringLiteral("out")));
    ASSERT_EQ(CFolderZipper().ZipFolder(makeJob(), archive), 1);

    QByteArray out;
    // The -t option unpacks every entry in memory and compares its checksum, so exit code 0 covers
    // the data as well as the headers.
    EXPECT_EQ(testkit::runTool(QStringLiteral("unzip"), {QStringLiteral("-t"), archive}, &out), 0) << out.data();
    ASSERT_EQ(testkit::runTool(QStringLiteral("unzip"), {QStringLiteral("-l"), archive}, &out), 0);
    const std::string listing = out.toStdString();
    // The leading space and the closing newline pin the whole name: an entry with a prefix or
    // suffix would not match.
    for (const char* name : {" Job/Drawing/\n", " Job/Drawing/a.dwg\n", " Job/Drawing/图纸 1.dxf\n",
                             " Job/PDF/\n", " Job/readme.txt\n", " Job/run.sh\n"})
        EXPECT_THAT(listing, HasSubstr(name));
    EXPECT_THAT(listing, Not(HasSubstr(" /Job"))) << "no leading slash";
    EXPECT_THAT(listing, Not(HasSubstr("loop"))) << "links are not packed";
    EXPECT_THAT(listing, Not(HasSubstr("pipe")));
    EXPECT_THAT(listing, HasSubstr("1980-01-01 00:00   Job/Drawing/a.dwg")) << "the earliest zip time";
    EXPECT_THAT(listing, Not(HasSubstr(" Job/\n"))) << "the packed folder itself gets no entry";

    ASSERT_EQ(testkit::runTool(QStringLiteral("unzip"), {QStringLiteral("-Z"), archive}, &out), 0);
    // This is mode 0750 as makeJob set it, in an entry whose host is Unix with version 2.0. If the
    // host were MS-DOS, unzip would not take the upper attribute bits for a Unix mode.
    EXPECT_THAT(out.toStdString(), HasSubstr("-rwxr-x---  2.0 unx"));
    EXPECT_THAT(out.toStdString(), HasSubstr("drwx"));

    // unzip restores the modes it was given.
    ASSERT_EQ(testkit::runTool(QStringLiteral("unzip"),
                               {QStringLiteral("-q"), archive, QStringLiteral("-d"), path(QStringLiteral("by-unzip"))}),
              0);
    // Qt holds the rights of owner, user, group and others in one hex digit each, from high to
    // low. The mask drops the user digit, which only repeats what the current user may do.
    EXPECT_EQ(QFileInfo(path(QStringLiteral("by-unzip/Job/run.sh"))).permissions() & 0x7077,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    EXPECT_EQ(readFile(path(QStringLiteral("by-unzip/Job/Drawing/图纸 1.dxf"))), QByteArray(100000, 'x'));
}

TEST_F(FolderZipper, UnzipGivesBackWhatZipPacked)
{
    const QString job = makeJob();
    const QString archive = path(QStringLiteral("Job.zip"));
    ASSERT_EQ(CFolderZipper().ZipFolder(job, archive), 1);
    const QString target = path(QStringLiteral("new/deeper/here"));
    ASSERT_EQ(CFolderZipper().UnzipToFolder(target, archive), 1) << "the missing folder is created first";
    // The link and the pipe are absent from both sides: treeOf skips them in the job, and the
    // archive does not hold them.
    EXPECT_EQ(treeOf(target + QStringLiteral("/Job")), treeOf(job));
    EXPECT_EQ(readFile(target + QStringLiteral("/Job/Drawing/图纸 1.dxf")), QByteArray(100000, 'x'));
    EXPECT_EQ(readFile(target + QStringLiteral("/Job/readme.txt")), QByteArray("说明"));

    // An ordinary new file shows which permissions the process umask leaves, so the expected value
    // need not be fixed in the test.
    writeFile(path(QStringLiteral("plain")), "x");
    EXPECT_EQ(QFileInfo(archive).permissions(), QFileInfo(path(QStringLiteral("plain"))).permissions())
        << "a new archive gets the permissions of any new file";
    // Has to go again, because the last check expects Job.zip to be the only file at this level.
    QFile::remove(path(QStringLiteral("plain")));
    // Mode 0640 is set by hand so that the next ZipFolder call has permissions to carry over to
    // the archive it replaces.
    const QFile::Permissions restricted = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QFile::setPermissions(archive, restricted);

    // A folder path ending with a separator packs its content without the folder's name.
    ASSERT_EQ(CFolderZipper().ZipFolder(job + QStringLiteral("\\"), archive), 1) << "old archive replaced";
    EXPECT_EQ(QFileInfo(archive).permissions() & 0x7077, restricted) << "and its permissions kept";
    ASSERT_EQ(CFolderZipper().UnzipToFolder(path(QStringLiteral("flat")), archive), 1);
    // There is no Job level this time: the entries start directly with Drawing/, PDF/ and the
    // files.
    EXPECT_EQ(treeOf(path(QStringLiteral("flat"))), treeOf(job));
    EXPECT_THAT(QDir(path(QString())).entryList(QDir::Files), testing::ElementsAre(QStringLiteral("Job.zip")))
        << "no temporary archive left";
}

TEST_F(FolderZipper, ArchiveInsideTheFolderIsNotPackedIntoItself)
{
    const QString job = makeJob();
    const QString archive = job + QStringLiteral("/Job.zip");
    ASSERT_EQ(CFolderZipper().ZipFolder(job, archive), 1);
    // The second run starts with a finished Job.zip already in the folder, whereas the first
    // created it while packing. The archive must be left out in both situations, and the other
    // files must still go in.
    ASSERT_EQ(CFolderZipper().ZipFolder(job, archive), 1);
    ASSERT_EQ(CFolderZipper().UnzipToFolder(path(QStringLiteral("t")), archive), 1);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("t/Job/Job.zip"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("t/Job/readme.txt"))));
}

TEST_F(FolderZipper, EmptyFolderGivesAnEmptyArchive)
{
    QDir().mkpath(path(QStringLiteral("empty")));
    const QString archive = path(QStringLiteral("empty.zip"));
    // A folder without content counts as success, and the archive without entries must be readable
    // again and still create its target folder.
    ASSERT_EQ(CFolderZipper().ZipFolder(path(QStringLiteral("empty")), archive), 1);
    EXPECT_EQ(CFolderZipper().UnzipToFolder(path(QStringLiteral("from-empty")), archive), 1);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("from-empty"))).isDir());
    EXPECT_TRUE(treeOf(path(QStringLiteral("from-empty"))).isEmpty());
}

TEST_F(FolderZipper, UnusableArgumentsGiveZero)
{
    writeFile(path(QStringLiteral("not.zip")), "PK but not an archive");
    QDir().mkpath(path(QStringLiteral("folder")));
    // One object serves all the calls, so a failure must not disturb the ones after it.
    CFolderZipper zipper;
    EXPECT_EQ(zipper.ZipFolder(QString(), path(QStringLiteral("a.zip"))), 0);
    EXPECT_EQ(zipper.ZipFolder(path(QStringLiteral("folder")), QString()), 0);
    EXPECT_EQ(zipper.ZipFolder(path(QStringLiteral("missing")), path(QStringLiteral("a.zip"))), 0);
    EXPECT_EQ(zipper.ZipFolder(path(QStringLiteral("folder")), path(QStringLiteral("no/such/dir/a.zip"))), 0);
    EXPECT_EQ(zipper.UnzipToFolder(QString(), path(QStringLiteral("not.zip"))), 0);
    EXPECT_EQ(zipper.UnzipToFolder(path(QStringLiteral("t")), QString()), 0);
    EXPECT_EQ(zipper.UnzipToFolder(path(QStringLiteral("t")), path(QStringLiteral("missing.zip"))), 0);
    EXPECT_EQ(zipper.UnzipToFolder(path(QStringLiteral("t")), path(QStringLiteral("not.zip"))), 0);
    // An archive that is missing or cannot be read must be noticed before the target folder is
    // created.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("t"))));
}

TEST_F(FolderZipper, ArchivesOfTheEarlierProgramUnpack)
{
    const QString archive = path(QStringLiteral("old.zip"));
    // All entries have host 0. One leading separator is dropped and backslashes separate folders,
    // so "\Job\Drawing\a.dwg" becomes Job/Drawing/a.dwg. Names with bit 11 clear are read as GBK,
    // the last one as UTF-8. Only Job has an entry of its own; Drawing and the other folders must
    // be made on the way to their files.
    writeRawZip(archive, {
                             {"\\Job\\", "", 0, 0x10},
                             {"\\Job\\Drawing\\a.dwg", "a"},
                             {"/Job/b.txt", "b"},
                             {sys::toGbk(QStringLiteral("Job\\图纸\\说明.txt")), "gbk"},
                             {QStringLiteral("Job/新/u.txt").toUtf8(), "utf8", 1u << 11},
                         });
    ASSERT_EQ(CFolderZipper().UnzipToFolder(path(QStringLiteral("t")), archive), 1);
    EXPECT_EQ(treeOf(path(QStringLiteral("t"))),
              QStringList({"Job/", "Job/Drawing/", "Job/Drawing/a.dwg", "Job/b.txt", "Job/图纸/", "Job/图纸/说明.txt",
                           "Job/新/", "Job/新/u.txt"}));
    EXPECT_EQ(readFile(path(QStringLiteral("t/Job/图纸/说明.txt"))), QByteArray("gbk"));
}

TEST_F(FolderZipper, UnsafeArchivesAreRefusedAndWriteNothing)
{
    // 0120000 is the Unix file type for a symbolic link and 0777 its mode, shifted to the upper
    // half where a Unix host keeps them. The data of such an entry is the path the link points to.
    const uLong unixLink = 0120777ul << 16;
    // Each case has one bad entry. A leading slash is accepted from host 0, as in the test above,
    // but "/etc/x" is refused from a Unix host, and "//etc/x" is still absolute after one
    // separator is dropped. "C:x" has no separator at all, yet it names a place on a drive.
    const struct {
        const char* what;
        RawEntry bad;
    } cases[] = {
        {"parent", {"../x", "x"}},
        {"parent inside", {"a/../../x", "x"}},
        {"parent with backslashes", {"\\..\\x", "x"}},
        {"drive", {"C:\\x", "x"}},
        {"drive-relative", {"C:x", "x"}},
        {"absolute after the leading separator", {"//etc/x", "x"}},
        {"absolute from a Unix host", {"/etc/x", "x", 0, 0100644ul << 16, (3u << 8) | 20}},
        {"link", {"ln", "/etc/passwd", 0, unixLink, (3u << 8) | 20}},
        {"empty name", {"/", ""}},
    };
    for (const auto& c : cases) {
        const QString archive = path(QStringLiteral("bad.zip"));
        // The bad entry stands between two good ones. As good.txt must not appear either, every
        // name has to be checked before the first file is written.
        writeRawZip(archive, {{"good.txt", "good"}, c.bad, {"after.txt", "after"}});
        // Two missing levels, so the check below also catches a parent folder created too early.
        const QString target = path(QStringLiteral("target/inner"));
        CFolderZipper zipper;
        EXPECT_EQ(zipper.UnzipToFolder(target, archive), 0) << c.what;
        EXPECT_EQ(zipper.Problem(), UnzipProblem::kUnsafeEntry) << c.what;
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("target")))) << c.what << ": nothing written";
        // Counted from target/inner, both "../x" and "a/../../x" would land here.
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("target/x")))) << c.what;
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("x")))) << c.what;
    }
}

TEST_F(FolderZipper, ArchivesPastTheLimitsAreRefusedBeforeWriting)
{
    // In order: at most 2 entries, 10 bytes for one entry and 15 bytes together. The first case
    // sits on the limits with 2 entries and 8 + 7 = 15 bytes; the others go over with 3 entries,
    // 11 bytes in one entry, and 8 + 8 = 16 bytes.
    const UnzipLimits limits{2, 10, 15};
    const struct {
        const char* what;
        QList<RawEntry> entries;
        int result;
    } cases[] = {
        {"within", {{"a", "12345678"}, {"b", "1234567"}}, 1},
        {"too many entries", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, 0},
        {"an entry too large", {{"a", "12345678901"}}, 0},
        {"too large together", {{"a", "12345678"}, {"b", "12345678"}}, 0},
    };
    for (const auto& c : cases) {
        const QString archive = path(QStringLiteral("limits.zip"));
        const QString target = path(QStringLiteral("limits"));
        writeRawZip(archive, c.entries);
        CFolderZipper zipper;
        EXPECT_EQ(zipper.UnzipToFolder(target, archive, limits), c.result) << c.what;
        EXPECT_EQ(zipper.Problem(), c.result ? UnzipProblem::kNone : UnzipProblem::kTooLarge) << c.what;
        EXPECT_EQ(QFileInfo::exists(target), c.result == 1) << c.what;
        // The next case expects no target unless its own call creates one, so the folder of a
        // successful case must go.
        QDir(target).removeRecursively();
    }
    // The closing record of a ZIP without a comment takes 22 bytes, so cutting 30 removes it and
    // the end of the directory before it. The file still begins like an archive, but its entries
    // can no longer be found.
    writeFile(path(QStringLiteral("cut.zip")), readFile(path(QStringLiteral("limits.zip"))).chopped(30));
    CFolderZipper zipper;
    EXPECT_EQ(zipper.UnzipToFolder(path(QStringLiteral("cut")), path(QStringLiteral("cut.zip")), limits), 0);
    EXPECT_EQ(zipper.Problem(), UnzipProblem::kUnreadable);
}

TEST_F(FolderZipper, LinksInTheTargetAreNeverFollowed)
{
    const QString target = path(QStringLiteral("target"));
    QDir().mkpath(target);
    QDir().mkpath(path(QStringLiteral("outside")));
    // The entry name "out/x.txt" is harmless by itself. Only a look at the disk shows that "out"
    // leads elsewhere, so checking names is not enough.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside")), target + QStringLiteral("/out")));
    const QString archive = path(QStringLiteral("a.zip"));
    writeRawZip(archive, {{"out/x.txt", "x"}});
    EXPECT_EQ(CFolderZipper().UnzipToFolder(target, archive), 0);
    EXPECT_TRUE(treeOf(path(QStringLiteral("outside"))).isEmpty());
}

TEST_F(FolderZipper, DamagedDataFailsTheEntry)
{
    const QString archive = path(QStringLiteral("crc.zip"));
    writeRawZip(archive, {{"first.txt", "fine"}, {"second.txt", "hello world"}});
    QByteArray bytes = readFile(archive);
    // The new text has the same length, so all offsets and sizes still fit and only the stored
    // checksum disagrees.
    bytes.replace("hello world", "HELLO WORLD");
    writeFile(archive, bytes);
    EXPECT_EQ(CFolderZipper().UnzipToFolder(path(QStringLiteral("t")), archive), 0);
    // Nothing is asked of first.txt: a wrong checksum shows only once the data is read, and by
    // then earlier entries may have been written.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("t/second.txt")))) << "no damaged file is left";
}

}  // namespace
