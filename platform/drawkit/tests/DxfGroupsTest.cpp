// The groups of a DXF file's lines: how lines are cut and trimmed, read from bytes and from a device.
#include "platform/drawkit/DxfGroups.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <string>
#include <utility>
#include <vector>

using namespace drawkit;

namespace {

using ReadGroups = std::vector<std::pair<unsigned, std::string>>;

ReadGroups fromBytes(const QByteArray& bytes)
{
    ReadGroups groups;
    dxf::readGroups(QByteArrayView(bytes), [&](unsigned code, const std::string& value) { groups.emplace_back(code, value); });
    return groups;
}

// Takes its own copy because QBuffer works on a non-const QByteArray that must outlive it. The two
// overloads of readGroups then get the same input, so their results can be compared.
ReadGroups fromDevice(QByteArray bytes)
{
    QBuffer device(&bytes);
    EXPECT_TRUE(device.open(QIODevice::ReadOnly));
    ReadGroups groups;
    dxf::readGroups(device, [&](unsigned code, const std::string& value) { groups.emplace_back(code, value); });
    return groups;
}

}  // namespace

TEST(DxfGroups, LinesAreCutAndTrimmedAsTheFormatsReadersDo)
{
    // These two lengths sit on either side of the cut. 1022 bytes and a line feed fill 1023, so
    // the feed goes with its line. After 1023 bytes the feed is left over and reads as an empty
    // code line, code 0, which takes "2" as its value and shifts the pairs that follow.
    const std::string x1022(1022, 'x'), x1023(1023, 'x');
    struct Case {
        const char* name;
        QByteArray bytes;
        ReadGroups groups;
    } cases[] = {
        {"line feeds", "  0\nSECTION\n  2\nHEADER\n", {{0, "SECTION"}, {2, "HEADER"}}},
        {"carriage returns and blanks", " \t 10 \t\r\n  1.5 \r\n", {{10, "  1.5 "}}},
        {"a value keeps its tabs and blanks", "1\n\t text\t\n", {{1, "\t text\t"}}},
        {"empty value", "1\n\n2\nX\n", {{1, ""}, {2, "X"}}},
        {"last value without a line feed", "0\nEOF", {{0, "EOF"}}},
        {"code line without a value", "0\nEOF\n999\n", {{0, "EOF"}}},
        {"code line without a value or line feed", "0\nEOF\n999", {{0, "EOF"}}},
        {"code read as far as it is a number", "10abc\nv\n+7\nw\n-1\nu\nnone\nt\n",
         {{10, "v"}, {7, "w"}, {unsigned(-1), "u"}, {0, "t"}}},
        {"line of 1022 bytes and its line feed", QByteArray("1\n") + x1022.c_str() + "\n2\nB\n", {{1, x1022}, {2, "B"}}},
        {"line feed after 1023 bytes a line of its own", QByteArray("1\n") + x1023.c_str() + "\n2\nB\nC\n",
         {{1, x1023}, {0, "2"}, {0, "C"}}},
        {"longer line cut after 1023 bytes", QByteArray("1\n") + x1023.c_str() + "yy\nZ\n",
         {{1, x1023}, {0, "Z"}}},  // the rest ("yy") is the next group's code line
        {"carriage return alone ends no line", "1\ra\nb\n", {{1, "b"}}},
        {"nothing", "", {}},
    };
    // A negative code comes through here as a wrapped unsigned value. Refusing codes outside the
    // range is left to dxf::read.
    for (const Case& c : cases) {
        EXPECT_EQ(fromBytes(c.bytes), c.groups) << c.name;
        EXPECT_EQ(fromDevice(c.bytes), c.groups) << c.name;
    }
}

TEST(DxfGroups, ADeviceIsReadInPiecesWithLinesAcrossThem)
{
    QByteArray bytes;
    ReadGroups expected;
    // Values grow by one character per group and stay under 1000, so none reaches the 1023-byte
    // cut and a mismatch points to the joining of pieces.
    for (unsigned i = 0; bytes.size() < 300000; ++i) {  // several pieces, lines of many lengths across their ends
        const std::string value(i % 1000, char('a' + i % 26));
        bytes += QByteArray::number(i % 1000) + "\r\n" + QByteArray::fromStdString(value) + "\r\n";
        expected.emplace_back(i % 1000, value);
    }
    EXPECT_EQ(fromDevice(bytes), expected);
    EXPECT_EQ(fromBytes(bytes), expected);

    // A line longer than a piece: 70,002 bytes cut into 68 lines of 1023 and a last one of 438.
    const ReadGroups cut = fromDevice("5\r\n" + QByteArray(70000, 'q') + "\r\n");
    // The code line and 69 value pieces make 70 lines, hence 35 groups. From the second group on,
    // a run of q stands as the code line and reads as 0. The last piece loses its CR and LF, 438 -
    // 2 = 436.
    ASSERT_EQ(cut.size(), 35u);
    EXPECT_EQ(cut.front(), (std::pair<unsigned, std::string>{5, std::string(1023, 'q')}));
    EXPECT_EQ(cut.back(), (std::pair<unsigned, std::string>{0, std::string(436, 'q')}));
}
