/*
 * Checks reading and writing of INI files against exact bytes on disk. The tests put raw content
 * in a temporary file, call the functions with its path, and compare either the value returned or
 * the whole file afterwards. That way they pin down lookup rules, encoding and line ends, and also
 * that a file changed by someone else between two calls is read afresh.
 */
#include "platform/system/Gbk.h"
#include "platform/system/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdio>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Must stay above path, whose initializer uses it. The folder goes away with the fixture, so
    // each test starts without a file.
    QTemporaryDir dir;
    QString path = dir.filePath("test.ini");

    // The file is closed on return, so its bytes are on disk before the next call reads them.
    void writeRaw(const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readRaw()
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(IniFileTest, ReadsWithWindowsSemantics)
{
    writeRaw(sys::toGbk(QString::fromUtf8(
        "; comment\r\n[Main]\r\n Name = 图纸  \r\nname=second\r\nQuoted=\"  q  \"\r\nNum= -42x\r\nBad=abc\r\n"
        "[main]\r\nOther=1\r\n")));
    // Names match without regard to case and the first match wins: NAME gives 图纸, not "second",
    // and Other is not found because it stands in the second [main]. Blanks around a value are
    // trimmed, but those inside quotes stay.
    struct Case { const char* section; const char* key; const char* expect; };
    for (const Case& c : {Case{"MAIN", "NAME", "图纸"}, Case{"Main", "Quoted", "  q  "},
                          Case{"Main", "Other", "dflt"}, Case{"Missing", "Name", "dflt"},
                          Case{"Main", "Missing", "dflt"}})
        EXPECT_EQ(sys::ini::getString(path, c.section, c.key, "dflt"), QString::fromUtf8(c.expect))
            << c.section << "/" << c.key;
    // The leading number counts and the rest is ignored, so "-42x" gives -42. Text without a
    // number gives the default, as a missing key does.
    EXPECT_EQ(sys::ini::getInt(path, "main", "num", 7), -42);
    EXPECT_EQ(sys::ini::getInt(path, "main", "bad", 7), 7);
    EXPECT_EQ(sys::ini::getInt(path, "main", "none", 7), 7);
    EXPECT_EQ(sys::ini::sectionNames(path), (QStringList{"Main", "main"}));
    EXPECT_EQ(sys::ini::keyNames(path, "MAIN"), (QStringList{"Name", "name", "Quoted", "Num", "Bad"}));
}

TEST_F(IniFileTest, MissingFileGivesDefaults)
{
    // The default is trimmed as well.
    EXPECT_EQ(sys::ini::getString(dir.filePath("none.ini"), "a", "b", " d "), "d");
    EXPECT_EQ(sys::ini::getInt(dir.filePath("none.ini"), "a", "b", 5), 5);
    EXPECT_TRUE(sys::ini::sectionNames(dir.filePath("none.ini")).isEmpty());
}

TEST_F(IniFileTest, BufferSizeCutsInGbkBytesWithoutSplittingACharacter)
{
    ASSERT_TRUE(sys::ini::writeString(path, "s", "k", QString::fromUtf8("ab图纸")));
    EXPECT_EQ(sys::ini::getString(path, "s", "k", "", 4), "ab");            // 3 bytes fit: no half character
    // One byte of the size is kept for the terminator: 5 leaves 4, enough for a, b and the two
    // bytes of 图, and a size of 1 leaves nothing.
    EXPECT_EQ(sys::ini::getString(path, "s", "k", "", 5), QString::fromUtf8("ab图"));
    EXPECT_EQ(sys::ini::getString(path, "s", "k", "", 1), "");
}

TEST_F(IniFileTest, WritesCreateFileAndSectionInGbkWithCrLf)
{
    ASSERT_TRUE(sys::ini::writeString(path, "设置", "名称", "一"));
    ASSERT_TRUE(sys::ini::writeString(path, "设置", "b", "2"));
    // Writing an existing key replaces its line in place, so it stays ahead of b.
    ASSERT_TRUE(sys::ini::writeString(path, "设置", "名称", "二"));
    ASSERT_TRUE(sys::ini::writeString(path, "Other", "x", "1"));
    EXPECT_EQ(readRaw(), sys::toGbk(QString::fromUtf8("[设置]\r\n名称=二\r\nb=2\r\n[Other]\r\nx=1\r\n")));
}

TEST_F(IniFileTest, KeepsLineEndsCommentsAndUtf8Bom)
{
    writeRaw("\xEF\xBB\xBF;note\n[a]\nk=1\n\n[b]\nz=2\n");
    // The new key goes after the section's last entry, before the blank line, and takes over the
    // file's bare line feeds and its UTF-8 encoding.
    ASSERT_TRUE(sys::ini::writeString(path, "a", "n", QString::fromUtf8("图")));
    EXPECT_EQ(readRaw(), QByteArray("\xEF\xBB\xBF;note\n[a]\nk=1\nn=") + QString::fromUtf8("图").toUtf8() +
                             "\n\n[b]\nz=2\n");
}

TEST_F(IniFileTest, DeletesKeysAndSections)
{
    writeRaw("[a]\r\nk=1\r\nj=2\r\n[b]\r\nz=2\r\n");
    ASSERT_TRUE(sys::ini::deleteKey(path, "A", "K"));
    ASSERT_TRUE(sys::ini::deleteSection(path, "B"));
    // Deleting from a section that does not exist counts as success and changes nothing.
    ASSERT_TRUE(sys::ini::deleteKey(path, "none", "x"));
    EXPECT_EQ(readRaw(), QByteArray("[a]\r\nj=2\r\n"));
    EXPECT_EQ(sys::ini::sectionLines(path, "a"), QStringList{"j=2"});
}

TEST_F(IniFileTest, SeesChangesMadeBehindItsBack)
{
    writeRaw("[a]\r\nk=1\r\n");
    EXPECT_EQ(sys::ini::getInt(path, "a", "k", 0), 1);
    writeRaw("[a]\r\nk=22\r\n");
    EXPECT_EQ(sys::ini::getInt(path, "a", "k", 0), 22);
}

TEST_F(IniFileTest, SeesASameSizeReplacementWithTheSameTimeStamp)
{
    writeRaw("[a]\r\nk=1\r\n");
    // This first read gives the code the chance to remember the old content, without which the
    // later check would prove little.
    EXPECT_EQ(sys::ini::getInt(path, "a", "k", 0), 1);
    // Another program saves through a new file renamed over the old one, within the same time stamp.
    const QString next = dir.filePath("next.ini");
    {
        QFile f(next);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[a]\r\nk=2\r\n");
    }
    struct stat old {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &old), 0);
    // The replacement has the same length and now the same modification time to the nanosecond, so
    // a comparison of just those two would still answer 1.
    const timespec times[2] = {old.st_atim, old.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(next).constData(), times, 0), 0);
    ASSERT_EQ(::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()), 0);
    EXPECT_EQ(sys::ini::getInt(path, "a", "k", 0), 2);
}

}  // namespace
