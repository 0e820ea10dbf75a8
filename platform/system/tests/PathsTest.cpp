#include "platform/system/AtomicFile.h"
#include "platform/system/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace path = sys::path;

TEST(Paths, SplitsAndJoinsWithEitherSeparator)
{
    struct Case { const char* in; const char* folder; const char* name; const char* ext; };
    for (const Case& c : {Case{"D:\\a\\b\\c.dwg", "D:/a/b", "c", "dwg"}, Case{"/x/y.tar.gz", "/x", "y.tar", "gz"},
                          Case{"name", "", "name", ""}, Case{"a/.hidden", "a", ".hidden", ""},
                          Case{"a\\b/", "a/b", "", ""}}) {
        const auto p = path::split(c.in);
        EXPECT_EQ(p.folder, c.folder) << c.in;
        EXPECT_EQ(p.name, c.name) << c.in;
        EXPECT_EQ(p.extension, c.ext) << c.in;
    }
    EXPECT_EQ(path::join("a\\b\\", "\\c.txt"), "a/b/c.txt");
    EXPECT_EQ(path::join("/", "c"), "/c");
    EXPECT_EQ(path::join("", "x\\y"), "x/y");
    EXPECT_EQ(path::fileName("D:\\a\\b.txt"), "b.txt");
}

TEST(Paths, RefusesNamesThatEscapeTheRoot)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    ASSERT_TRUE(QDir(root.path()).mkpath("sub"));
    ASSERT_TRUE(QFile::link(outside.path(), root.filePath("link")));
    struct Case { const char* rel; bool inside; };
    for (const Case& c : {Case{"a.txt", true}, Case{"sub\\b.txt", true}, Case{"./sub/./c", true},
                          Case{"../evil", false}, Case{"sub/../../evil", false}, Case{"sub\\..\\x", false},
                          Case{"/etc/passwd", false}, Case{"\\abs", false}, Case{"C:\\x", false},
                          Case{"link/x", false}, Case{"link", false}, Case{"", false}})
        EXPECT_EQ(path::staysInside(root.path(), c.rel), c.inside) << c.rel;
    EXPECT_EQ(path::resolveInside(root.path(), "sub\\b.txt"), QDir(root.path()).absolutePath() + "/sub/b.txt");
}

TEST(Paths, CleansFileNamesMadeFromData)
{
    EXPECT_EQ(path::cleanFileName("A/B\\C:D*?\"<>|\t名"), "A_B_C_D_______名");
    EXPECT_EQ(path::cleanFileName(".."), "_");
    EXPECT_EQ(path::cleanFileName("  "), "_");
}

TEST(Paths, ModulePathFindsTheBinaryHoldingAnAddress)
{
    const QString p = path::modulePath(reinterpret_cast<const void*>(&path::modulePath));
    EXPECT_TRUE(QFile::exists(p)) << p.toStdString();
    EXPECT_EQ(path::moduleFolder(reinterpret_cast<const void*>(&path::modulePath)) + '/' + path::fileName(p), p);
}

TEST(AtomicFile, OldFileSurvivesAFailedWrite)
{
    QTemporaryDir dir;
    const QString p = dir.filePath("doc.txt");
    ASSERT_TRUE(sys::writeFileAtomically(p, QByteArray("good")));
    EXPECT_FALSE(sys::writeFileAtomically(p, [](QIODevice& d) { d.write("half"); return false; }));
    EXPECT_THROW(sys::writeFileAtomically(p, [](QIODevice& d) -> bool { d.write("x"); throw 1; }), int);
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "good");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"doc.txt"});  // no temporary left behind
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
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool whole = sys::writeFileAtomically(p, QByteArray(1000, 'x'));
    const bool piecewise = sys::writeFileAtomically(p, [](QIODevice& d) {
        for (int i = 0; i < 100; ++i)
            d.write("0123456789");
        return true;
    });
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(whole);
    EXPECT_FALSE(piecewise);
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "good");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"doc.txt"});
}
