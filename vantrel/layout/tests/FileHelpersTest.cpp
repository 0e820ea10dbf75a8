/*
 * Runs the folder and file-copy helpers against real files and checks both their return values and
 * what is on disk afterwards. Each test gets a fresh temporary folder from the fixture, and
 * QTemporaryDir removes it with everything in it when the fixture goes. Several paths deliberately
 * use backslashes, which the helpers must treat as separators even where the file system would
 * take them as part of a name. The order of calls within a test matters, since later calls meet
 * the files left by earlier ones.
 */
#include "platform/testkit/TestEnv.h"
#include "vantrel/layout/FileHelpers.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using testkit::writeFile;

QByteArray contents(const QString& path) { return testkit::readFile(path, "<missing>"); }

class FileHelpers : public testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir{testkit::sandboxDir() + QStringLiteral("/files-XXXXXX")};
};

TEST_F(FileHelpers, CreateDirectoryPathMakesEveryLevel)
{
    // Forward slashes come from the temporary folder and backslashes from the literal, with one
    // more at the end, so the mixed form must still give a/b/c.
    const QString deep = path(QStringLiteral("a")) + QStringLiteral("\\b\\c\\");
    EXPECT_EQ(CreateDirectoryPath(deep), 1);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("a/b/c"))).isDir());
    EXPECT_EQ(CreateDirectoryPath(deep), 0) << "the last folder existed already";
    // Only d is missing here, so 1 does not require that the whole path was new.
    EXPECT_EQ(CreateDirectoryPath(path(QStringLiteral("a/b/d"))), 1);
}

TEST_F(FileHelpers, IsExistingFolderOnlyForFolders)
{
    writeFile(path(QStringLiteral("file")), "x");
    EXPECT_NE(IsExistingFolder(m_dir.path()), 0);
    EXPECT_NE(IsExistingFolder(m_dir.path() + QStringLiteral("\\")), 0);
    EXPECT_EQ(IsExistingFolder(path(QStringLiteral("file"))), 0);
    EXPECT_EQ(IsExistingFolder(path(QStringLiteral("missing"))), 0);
}

TEST_F(FileHelpers, ShellCopyFileNeverReplacesAFile)
{
    writeFile(path(QStringLiteral("Job.zip")), "new");
    QDir().mkpath(path(QStringLiteral("out")));
    writeFile(path(QStringLiteral("out/Job.zip")), "old");

    // Both calls find the name taken, so the copies become "Job (2).zip" and then "Job (3).zip".
    EXPECT_EQ(ShellCopyFile(path(QStringLiteral("Job.zip")), path(QStringLiteral("out/Job.zip"))), 1);
    EXPECT_EQ(ShellCopyFile(path(QStringLiteral("Job.zip")), path(QStringLiteral("out\\Job.zip"))), 1);
    EXPECT_EQ(contents(path(QStringLiteral("out/Job.zip"))), QByteArray("old"));
    EXPECT_EQ(contents(path(QStringLiteral("out/Job (2).zip"))), QByteArray("new"));
    EXPECT_EQ(contents(path(QStringLiteral("out/Job (3).zip"))), QByteArray("new"));

    EXPECT_EQ(ShellCopyFile(path(QStringLiteral("Job.zip")), path(QStringLiteral("copy.zip"))), 1);
    EXPECT_EQ(contents(path(QStringLiteral("copy.zip"))), QByteArray("new"));
    QDir().mkpath(path(QStringLiteral("into")));
    // The target is an existing folder, so the copy goes inside it under the source's own name.
    EXPECT_EQ(ShellCopyFile(path(QStringLiteral("Job.zip")), path(QStringLiteral("into"))), 1);
    EXPECT_EQ(contents(path(QStringLiteral("into/Job.zip"))), QByteArray("new"));
    EXPECT_EQ(ShellCopyFile(path(QStringLiteral("missing")), path(QStringLiteral("x"))), 0);
    // The result is the name actually used: with 2 and 3 taken above it is 4. A missing source
    // gives an empty string.
    EXPECT_EQ(CopyFileToFreeName(path(QStringLiteral("Job.zip")), path(QStringLiteral("out/Job.zip"))),
              path(QStringLiteral("out/Job (4).zip")));
    EXPECT_EQ(CopyFileToFreeName(path(QStringLiteral("missing")), path(QStringLiteral("x"))), QString());
}

}  // namespace
