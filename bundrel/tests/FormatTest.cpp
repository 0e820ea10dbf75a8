// The project file's lines and the package trailer, below the exports.
#include "bundrel/PackageTrailer.h"
#include "bundrel/ProjectFile.h"
#include "platform/system/Gbk.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using bundrel::cLong;
using bundrel::PackageTrailer;

// A type line arms one name: "used up.xls" finds the arming spent, and "-2" and a blank kind do
// not arm at all. The name line without a colon leaves the arming in place for the next line,
// whereas the empty name consumes it.
TEST(ProjectFile, LinesSetFoldersAndArmedFileNamesBecomeTables)
{
    const QString text = QStringLiteral(
        "配置文件目录----D:\\配置\r\n"
        "  表格文件目录-T-1  \r\n"
        "库文件目录 without a separator\r\n"
        "文件名:not armed.xls\r\n"
        "表类形:1\r\n"
        "\r\n"
        "文件名:a.xls\r\n"
        "文件名:used up.xls\r\n"
        "表类形:-2\r\n"
        "文件名:excluded.xls\r\n"
        "表类形:  \r\n"
        "文件名:blank kind.xls\r\n"
        "表类形:X:螺栓\r\n"
        "文件名\r\n"
        "文件名:C:\\sub\\b.xls\r\n"
        "表类形:2\r\n"
        "文件名:\r\n"
        "文件名:after an empty name.xls\r\n"
        "其他:ignored.xls\r\n");
    bundrel::ProjectFolders folders{"old config", "old table", "old library"};
    // The value starts after the last colon, so the drive "C:" is cut from the second name.
    EXPECT_EQ(bundrel::parseProjectFile(text, folders), QStringList({"a.xls", "\\sub\\b.xls"}));
    EXPECT_EQ(folders.config, "D:\\配置");
    EXPECT_EQ(folders.table, "T-1");
    // This folder line has no dash, so the earlier value stays.
    EXPECT_EQ(folders.library, "old library");
}

TEST(Trailer, CLongReadsAsStrtolDoesIn64Bits)
{
    // 3000000000 does not fit in 32 signed bits, and the long row of nines does not fit in 64, so
    // it ends at the maximum.
    const QList<QPair<const char*, qint64>> cases = {
        {"123", 123}, {"  42abc", 42}, {"-7", -7}, {"+8", 8}, {"", 0}, {"x1", 0}, {"3000000000", 3000000000LL},
        {"99999999999999999999999", std::numeric_limits<qint64>::max()}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(cLong(text), value) << text;
}

TEST(Trailer, WrittenLinesReadBackWithEmptyPathLinesInPlace)
{
    PackageTrailer written;
    written.entries = {{"工程.prj", 0}, {" spaced.xls", 10}};
    // Empty lines stand first and third; a reader that passed over them would move "配置" and "库"
    // forward.
    written.paths = {"", "配置", "", "库"};
    written.position = 20;
    const QByteArray text = bundrel::formatTrailer(written);
    EXPECT_TRUE(text.startsWith(sys::toGbk(u"[文件列表开始]\r\n工程.prj:0\r\n")));
    EXPECT_TRUE(text.endsWith(sys::toGbk(u"[文件路径结束]\r\n文件版本号----1.0\r\n[文件列表位置]20\r\n")));

    // Exactly 20 bytes stand before the trailer, matching the written position, and the offsets 0
    // and 10 lie within them.
    QByteArray package = QByteArray(20, 'm') + text;
    QBuffer buffer(&package);
    buffer.open(QIODevice::ReadOnly);
    PackageTrailer read;
    ASSERT_EQ(bundrel::readTrailer(buffer, read), 1);
    EXPECT_EQ(read.position, 20);
    ASSERT_EQ(read.entries.size(), 2);
    EXPECT_EQ(read.entries[1].name, "spaced.xls");  // blanks at a line's ends are not kept
    EXPECT_EQ(read.entries[1].offset, 10);
    EXPECT_EQ(read.paths, QStringList({"", "配置", "", "库"}));
}

TEST(Trailer, OffsetsBeyondTwoGigabytesAreRead)
{
    QTemporaryDir dir;
    QFile big(dir.filePath("big.bom"));
    ASSERT_TRUE(big.open(QIODevice::ReadWrite));
    const qint64 position = 3LL << 30;
    // Resizing gives the 3 GiB length without writing member data, so the test needs little disk
    // space.
    ASSERT_TRUE(big.resize(position));  // sparse
    PackageTrailer written;
    // The second offset is 2147483653, just past the largest signed 32-bit number, and still below
    // the position 3221225472.
    written.entries = {{"p.prj", 0}, {"huge.xls", (2LL << 30) + 5}};
    written.paths = {"c", "1", "2", "3"};
    written.position = position;
    big.seek(position);
    big.write(bundrel::formatTrailer(written));
    big.seek(0);
    PackageTrailer read;
    ASSERT_EQ(bundrel::readTrailer(big, read), 1);
    EXPECT_EQ(read.position, position);
    EXPECT_EQ(read.entries[1].offset, (2LL << 30) + 5);
}

}  // namespace
