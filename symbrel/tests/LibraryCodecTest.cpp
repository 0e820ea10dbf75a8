/*
 * Checks the codec between UTF-8 template text and the stored library. Packing converts each line
 * to GBK and scrambles its bytes, but leaves the line feeds plain, so no text byte may scramble
 * into one. The tests cover that rule, the round trip, refused input and line splitting. The last
 * one decodes a packed file in Python, so a mistake shared by pack and unpack would still show.
 */
#include "symbrel/LibraryCodec.h"
#include "platform/testkit/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace library = symbrel::library;

TEST(LibraryCodec, NoTextByteScramblesToALineEndOrNul)
{
    for (int b = 1; b < 256; ++b) {
        const char scrambled = library::scramble(QByteArray(1, char(b)))[0];
        // Bytes from 0x80 up count as text because GBK characters use them. The key characters
        // combine to 0x1F, which leaves the top three bits alone, so a byte from 0x20 up stays
        // there; tab, 0x09, becomes 0x16.
        const bool textByte = b == '\t' || (b >= 0x20 && b != 0x7F);
        if (textByte) {
            EXPECT_TRUE(scrambled != '\n' && scrambled != '\r' && scrambled != '\0') << b;
        }
    }
    EXPECT_EQ(library::key().size(), 21);
}

TEST(LibraryCodec, PackThenUnpackRoundTripsTheTemplateSource)
{
    QFile f(testkit::sourceDir() + "/symbrel/templates/Ov0ff32.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray source = f.readAll();
    QString error;
    const auto packed = library::pack(source, &error);
    ASSERT_TRUE(packed) << error.toStdString();
    // Holds only while the template has LF line ends and no blank lines, since packing drops
    // carriage returns and blank lines for good.
    EXPECT_EQ(library::unpack(*packed), source);
    for (const char b : *packed)
        EXPECT_NE(b, '\r');
}

TEST(LibraryCodec, PackerRefusesWhatTheReaderCouldNotTakeBack)
{
    const QString chinese279 = "a" + QString(139, QChar(0x57FA));  // 279 GBK bytes
    EXPECT_TRUE(library::pack(chinese279.toUtf8()));
    QString error;
    // The extra letter makes 1 + 2 x 139 + 1 = 280. The limit counts GBK bytes, not characters.
    EXPECT_FALSE(library::pack(("begin\n" + chinese279 + "a\n").toUtf8(), &error));
    EXPECT_EQ(error, "line 2: 280 bytes, longer than 279");
    // 0x1F combined with the folded key, also 0x1F, would be stored as zero.
    EXPECT_FALSE(library::pack(QByteArray("ok\nx\x1Fy\n"), &error));
    EXPECT_EQ(error, "line 2: holds a control character the library cannot store");
    EXPECT_FALSE(library::pack(QString(QChar(0x1F600)).toUtf8(), &error));
    EXPECT_EQ(error, "line 1: not GBK text");
    EXPECT_FALSE(library::pack(QByteArray("ok\n\xFF\xFE\n"), &error));
    EXPECT_EQ(error, "line 2: not UTF-8 text");
}

TEST(LibraryCodec, BlankLinesAreNotStoredAndCrLfSourcesPack)
{
    const auto packed = library::pack("begin\r\n\r\n  \nend\r\n");
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->count('\n'), 2);
    EXPECT_EQ(library::unpack(*packed), "begin\nend\n");
}

TEST(LibraryCodec, ReaderSplitsLongPhysicalLinesAndKeepsBlankOnes)
{
    const QByteArray longLine(300, 'x');
    // 300 bytes split into 279 and 21. The first line feed ends the 21, and the second stands
    // alone as a blank line.
    const QList<QByteArray> lines = library::readLines(library::scramble(longLine) + "\n\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QByteArray(279, 'x'));
    EXPECT_EQ(lines[1], QByteArray(21, 'x'));
    EXPECT_EQ(lines[2], "\n");
    // Windows line ends read as line feeds.
    EXPECT_EQ(library::readLines(library::scramble("begin") + "\r\n" + library::scramble("end") + "\r\n"),
              (QList<QByteArray>{"begin", "end"}));
    // 279 bytes and their line feed: the feed is read as a line of its own, kept blank.
    const QList<QByteArray> exact = library::readLines(library::scramble(QByteArray(279, 'y')) + "\n");
    ASSERT_EQ(exact.size(), 2);
    EXPECT_EQ(exact[1], "\n");
}

TEST(LibraryCodec, PythonReadsThePackedLibraryBackToTheSource)
{
    REQUIRE_TOOL("python3");
    QFile f(testkit::sourceDir() + "/symbrel/templates/Ov0ff32.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray source = f.readAll();
    const QString path = testkit::sandboxDir() + "/independent.lib";
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(library::pack(source).value_or(QByteArray()));
    // Closed first so that buffered bytes are in the file when Python opens it.
    out.close();
    // Every byte combined with each key character in turn, then Python's own GBK codec.
    const QString script = QStringLiteral(
        "import sys\n"
        "k = 0\n"
        "for c in b'Symbrel-template-lib6': k ^= c\n"
        "lines = open(sys.argv[1], 'rb').read().split(b'\\n')[:-1]\n"
        "text = ''.join(bytes(b ^ k for b in line).decode('gbk') + '\\n' for line in lines)\n"
        "sys.stdout.buffer.write(text.encode('utf-8'))\n");
    QByteArray decoded;
    ASSERT_EQ(testkit::runTool("python3", {"-c", script, path}, &decoded), 0);
    EXPECT_EQ(decoded, source);
}
