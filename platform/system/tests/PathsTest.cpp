/*
 * Exercises path handling and file replacement on real temporary folders. The path tests feed
 * Windows and Unix spellings to the splitting, joining, containment and cleaning functions. The
 * file tests make a write or move fail by callback, exception, size limit or occupied name, and
 * then look at what is left on disk: the old content, the source and the folder listing. The size
 * limit and its signal handler belong to the whole process, so they are put back before anything
 * else is checked.
 */
#include "platform/system/AtomicFile.h"
#include "platform/system/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace path = sys::path;

TEST(Paths, SplitsAndJoinsWithEitherSeparator)
{
    struct Case { const char* in; const char* folder; const char* name; const char* ext; };
    // The last dot starts the extension, so y.tar.gz splits into y.tar and gz, but a dot that
    // opens the name belongs to the name. A trailing separator leaves the name empty.
    for (const Case& c : {Case{"D:\\a\\b\\c.dwg", "D:/a/b", "c", "dwg"}, Case{"/x/y.tar.gz", "/x", "y.tar", "gz"},
                          Case{"name", "", "name", ""}, Case{"a/.hidden", "a", ".hidden", ""},
                          Case{"a\\b/", "a/b", "", ""}}) {
        const auto p = path::split(c.in);
        EXPECT_EQ(p.folder, c.folder) << c.in;
        EXPECT_EQ(p.name, c.name) << c.in;
        EXPECT_EQ(p.extension, c.ext) << c.in;
    }
    EXPECT_EQ(path::join("a\\b\\", "\\c.txt"), "a/b/c.txt");
    // The separator at the seam is normally merged into one, yet a lone "/" must survive as the
    // root.
    EXPECT_EQ(path::join("/", "c"), "/c");
    EXPECT_EQ(path::join("", "x\\y"), "x/y");
    EXPECT_EQ(path::fileName("D:\\a\\b.txt"), "b.txt");
}

TEST(Paths, RefusesNamesThatEscapeTheRoot)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    ASSERT_TRUE(QDir(root.path()).mkpath("sub"));
    // A link within the root that leads out of it: "link/x" looks harmless as text, so only a
    // check against the disk can refuse it.
    ASSERT_TRUE(QFile::link(outside.path(), root.filePath("link")));
    struct Case { const char* rel; bool inside; };
    // "sub\..\x" would still end up in the root and is refused all the same. A drive letter or a
    // leading separator of either kind is refused as absolute.
    for (const Case& c : {Case{"a.txt", true}, Case{"sub\\b.txt", true}, Case{"./sub/./c", true},
                          Case{"../evil", false}, Case{"sub/../../evil", false}, Case{"sub\\..\\x", false},
                          Case{"/etc/passwd", false}, Case{"\\abs", false}, Case{"C:\\x", false},
                          Case{"link/x", false}, Case{"link", false}, Case{"", false}})
        EXPECT_EQ(path::staysInside(root.path(), c.rel), c.inside) << c.rel;
    EXPECT_EQ(path::resolveInside(root.path(), "sub\\b.txt"), QDir(root.path()).absolutePath() + "/sub/b.txt");
}

TEST(Paths, CleansFileNamesMadeFromData)
{
    // One underscore for each forbidden character: the seven after D, the tab among them, give
    // seven.
    EXPECT_EQ(path::cleanFileName("A/B\\C:D*?\"<>|\t名"), "A_B_C_D_______名");
    // A name of dots or blanks alone becomes "_", so the result is neither empty nor a reference
    // to the parent folder.
    EXPECT_EQ(path::cleanFileName(".."), "_");
    EXPECT_EQ(path::cleanFileName("  "), "_");
}

TEST(Paths, ModulePathFindsTheBinaryHoldingAnAddress)
{
    // A function's own address serves as the probe, since it must lie in some loaded binary,
    // whichever way the code was linked.
    const QString p = path::modulePath(reinterpret_cast<const void*>(&path::modulePath));
    EXPECT_TRUE(QFile::exists(p)) << p.toStdString();
    EXPECT_EQ(path::moduleFolder(reinterpret_cast<const void*>(&path::modulePath)) + '/' + path::fileName(p), p);
}

TEST(AtomicFile, OldFileSurvivesAFailedWrite)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("doc.txt");
    ASSERT_TRUE(sys::writeFileAtomically(p, QByteArray("good")));
    // Some bytes are already written when the callback gives up, by returning false here and by
    // throwing below. The exception must reach the caller, and neither way may touch the old file.
    EXPECT_FALSE(sys::writeFileAtomically(p, [](QIODevice& d) { d.write("half"); return false; }));
    EXPECT_THROW(sys::writeFileAtomically(p, [](QIODevice& d) -> bool { d.write("x"); throw 1; }), int);
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "good");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"doc.txt"});  // no temporary left behind
    // A missing target folder is a failure; it is not created on the way.
    EXPECT_FALSE(sys::writeFileAtomically(dir.filePath("missing/x.txt"), QByteArray("x")));
}

// The file size limit cuts the write short, as a full disk would.
TEST(AtomicFile, OldFileSurvivesAWriteCutShort)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("doc.txt");
    ASSERT_TRUE(sys::writeFileAtomically(p, QByteArray("good")));
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error instead.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool whole = sys::writeFileAtomically(p, QByteArray(1000, 'x'));
    // The callback ignores its failed writes and reports success after 100 times 10 bytes, so the
    // function has to notice the loss by itself.
    const bool piecewise = sys::writeFileAtomically(p, [](QIODevice& d) {
        for (int i = 0; i < 100; ++i)
            d.write("0123456789");
        return true;
    });
    // Restored before the first expectation, because the test's own output may go to a file and
    // would be cut as well.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(whole);
    EXPECT_FALSE(piecewise);
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "good");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"doc.txt"});
}

namespace {

// Lowers the file size limit for a scope, as a disk that fills would cut writes; writes past it fail (EFBIG)
// rather than end the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_old;
        // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft
        // one again without privileges.
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first; with the old handler in place under the low limit, a write
        // could still end the process.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
};

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from an empty one in the comparisons.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

dev_t DeviceOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : 0;
}

}  // namespace

// A finished output put under its final name: within its file system or across, taking the next name when
// something holds the wanted one, and when the copy fails (a disk that fills) nothing under any final name,
// no partial copy left, the source kept.
TEST(AtomicFile, MovesAFinishedFileToAFreeName)
{
    QTemporaryDir local;                                                  // the target's file system
    QTemporaryDir other(QStringLiteral("/dev/shm/atomic-file-XXXXXX"));   // another one (tmpfs)
    ASSERT_TRUE(other.isValid());
    ASSERT_NE(DeviceOf(local.path()), DeviceOf(other.path())) << "the source must lie on another file system";
    // Larger than the 20480-byte limit in the table, so that the copy breaks off part of the way
    // through.
    const QByteArray content(25799, 'p');
    // Offers two names and then an empty one, which ends the search; the row with both names taken
    // relies on that.
    const auto names = [](int attempt) {
        return attempt == 0 ? QStringLiteral("out.PDF") : attempt == 1 ? QStringLiteral("out_1.PDF") : QString();
    };
    struct Row {
        const char* name;
        bool acrossFileSystems;
        rlim_t limit;                     // 0: none
        std::function<void(const QString& target)> taken;  // what holds names in the target folder before
        const char* published;            // the name it gets, "" when it fails
    };
    const auto none = [](const QString&) {};
    const auto fileOfAnotherRun = [](const QString& t) { sys::writeFileAtomically(t + "/out.PDF", "theirs"); };
    const Row rows[] = {
        {"same file system: renamed", false, 0, none, "out.PDF"},
        {"another file system: copied, then renamed", true, 0, none, "out.PDF"},
        {"another file system, the disk fills during the copy", true, 20480, none, ""},
        {"name taken by another run's file", false, 0, fileOfAnotherRun, "out_1.PDF"},
        {"name taken by another run's file, across", true, 0, fileOfAnotherRun, "out_1.PDF"},
        {"name taken by a folder", true, 0, [](const QString& t) { QDir(t).mkdir("out.PDF"); }, "out_1.PDF"},
        {"name taken by a link to a device node", false, 0,
         [](const QString& t) { QFile::link("/dev/null", t + "/out.PDF"); }, "out_1.PDF"},
        {"every name taken", true, 0,
         [](const QString& t) {
             QDir(t).mkdir("out.PDF");
             QDir(t).mkdir("out_1.PDF");
         },
         ""},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a numbered folder of its own, so names taken in one cannot disturb the
        // next. The source lies beside it, never in it, and so stays out of the listings.
        const QString target = local.filePath(QString::number(++n));
        const QString sourceFolder = (row.acrossFileSystems ? other : local).filePath(QStringLiteral("tmp%1").arg(n));
        ASSERT_TRUE(QDir().mkpath(target) && QDir().mkpath(sourceFolder));
        const QString source = sourceFolder + "/VNTmp1.pdf";
        ASSERT_TRUE(sys::writeFileAtomically(source, content));
        row.taken(target);
        // Listed after the names are taken and before the move. Hidden and system entries are
        // included so that dot-named temporaries and the link to the device show up too.
        const QStringList before = QDir(target).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        QString published, error;
        {
            // The limit covers the move alone: the source, already written above, would not have
            // fitted under it, and the checks below run without it.
            std::optional<FileSizeLimit> limit;
            if (row.limit)
                limit.emplace(row.limit);
            published = sys::moveToFreeName(source, target, names, &error);
        }
        const QStringList after = QDir(target).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        if (*row.published) {
            EXPECT_EQ(published, target + '/' + row.published);
            EXPECT_EQ(ReadAll(published), content);
            EXPECT_FALSE(QFile::exists(source));
            EXPECT_EQ(after, QStringList(before) << row.published) << "nothing else is added";
        } else {
            EXPECT_TRUE(published.isEmpty());
            // The message has to name the source, so that the user can find the file that was
            // kept.
            EXPECT_TRUE(error.contains(source)) << error.toStdString();
            EXPECT_EQ(ReadAll(source), content) << "the source stays";
            EXPECT_EQ(after, before) << "no name taken, no partial copy left";
        }
        const QFileInfo held(target + "/out.PDF");
        // Looks only at what stood there beforehand. Where out.PDF was free, the name now belongs
        // to the moved file.
        if (before.contains("out.PDF"))
            EXPECT_TRUE(held.isSymLink() ? held.symLinkTarget() == "/dev/null"
                                         : held.isDir() || ReadAll(held.filePath()) == "theirs")
                << "what held the name is kept";
    }
    EXPECT_TRUE(QFileInfo(QString("/dev/null")).exists());
}

// Saving over something that is no regular file would put a file in its place: a device node (through a
// link, as a chosen output name may be), a pipe, a folder. Each is refused and stays as it was.
TEST(AtomicFile, RefusesATargetThatIsNoRegularFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::link("/dev/null", dir.filePath("device")));
    // Opening a pipe for writing normally waits for a reader, so a target like this has to be
    // recognised before it is opened.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    for (const char* name : {"device", "pipe", "folder"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        const QFileInfo before(path);
        QString error;
        EXPECT_FALSE(sys::writeFileAtomically(path, QByteArray("x"), &error));
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        const QFileInfo after(path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        // Had the target been replaced, a regular file would now stand under its name.
        EXPECT_FALSE(after.isFile());
    }
    struct stat st {};
    // Looks at the device itself, since a write that followed the link could have put a file in
    // its place while the link stayed intact.
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}
