/*
 * Checks COvCode's Base64 coding of files against the base64 tool and by round trips. Encoding
 * goes from a file to a text and decoding from a text to a file; both return 0 on success and -5
 * for the unusable paths tried here. The text does not record how many bytes were filler, so a
 * file whose size is not a multiple of 3 comes back with one or two zero bytes added.
 */
#include "basnell/OvCode.h"
#include "basnell/tests/BasnellTestSupport.h"
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using basnell_test::readFile;
using basnell_test::writeFile;

class BasnellOvCode : public ::testing::Test {
protected:
    QTemporaryDir dir;
    COvCode code;

    QString fileOf(const QByteArray& bytes, const QString& name = QStringLiteral("in.bin"))
    {
        const QString path = dir.filePath(name);
        writeFile(path, bytes);
        return path;
    }
    // The size is also the seed, so each size gives the same bytes on every run and a failure can
    // be repeated.
    static QByteArray randomBytes(qsizetype n)
    {
        QByteArray b(n, Qt::Uninitialized);
        QRandomGenerator gen{quint32(n)};
        for (char& c : b)
            c = char(gen.bounded(256));
        return b;
    }
};

// The family's text is standard Base64 where no padding is needed; the padding's zero bits stand as "A".
TEST_F(BasnellOvCode, EncodingMatchesTheBase64ToolExceptForPadding)
{
    REQUIRE_TOOL("base64");
    for (qsizetype n : {0, 1, 2, 3, 4, 5, 6, 299999, 300000, 300001, 300002, 600003}) {
        const QString path = fileOf(randomBytes(n));
        QByteArray tool;
        ASSERT_EQ(testkit::runTool(QStringLiteral("base64"), {"-w0", path}, &tool), 0);
        // The old content shows that the text is replaced, even for the empty file, where the
        // result must be empty.
        QString text = QStringLiteral("stale");
        EXPECT_EQ(code.a_EncodeFileByBase64(path, text), 0);
        if (n % 3 == 0)
            EXPECT_EQ(text.toLatin1(), tool) << n;
        else
            EXPECT_EQ(text.toLatin1(), QByteArray(tool).replace('=', 'A')) << n;
        // Integer division rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
        EXPECT_EQ(text.size(), (n + 2) / 3 * 4) << n;
    }
}

TEST_F(BasnellOvCode, OneByteFileCodesToTQAAAndComesBackZeroFilled)
{
    QString text;
    EXPECT_EQ(code.a_EncodeFileByBase64(fileOf("\x4D"), text), 0);
    // 0x4D is 01001101. Its first six bits are 19, "T"; the last two with four zero bits are 16,
    // "Q"; two zero groups give "AA".
    EXPECT_EQ(text, "TQAA");
    const QString out = dir.filePath("out.bin");
    EXPECT_EQ(code.a_DecodeFileByBase64(out, text), 0);
    EXPECT_EQ(readFile(out), QByteArray("\x4D\0\0", 3));
    EXPECT_EQ(code.a_DecodeFileByBase64(out, "TQ=="), 0);  // another coder's padding decodes as zero bytes
    EXPECT_EQ(readFile(out), QByteArray("\x4D\0\0", 3));
}

TEST_F(BasnellOvCode, DecodesWhatTheBase64ToolWroteAcrossPieces)
{
    REQUIRE_TOOL("base64");
    // All multiples of 3, so the tool writes no padding and the decoded file must equal the input
    // exactly.
    for (qsizetype n : {0, 3, 299997, 300000, 600003}) {
        const QByteArray bytes = randomBytes(n);
        QByteArray tool;
        ASSERT_EQ(testkit::runTool(QStringLiteral("base64"), {"-w0", fileOf(bytes)}, &tool), 0);
        const QString out = dir.filePath("decoded.bin");
        EXPECT_EQ(code.a_DecodeFileByBase64(out, QString::fromLatin1(tool)), 0);
        EXPECT_EQ(readFile(out), bytes) << n;
    }
}

TEST_F(BasnellOvCode, RoundTripAddsOnlyTheZeroFiller)
{
    for (qsizetype n : {1, 2, 400000, 300001}) {
        const QByteArray bytes = randomBytes(n);
        QString text;
        ASSERT_EQ(code.a_EncodeFileByBase64(fileOf(bytes), text), 0);
        const QString out = dir.filePath("back.bin");
        ASSERT_EQ(code.a_DecodeFileByBase64(out, text), 0);
        // For n = 400000 the remainder is 1 and the filler 2 bytes; for n = 2 it is 1 byte. The
        // outer % 3 would turn a filler of 3 into 0.
        EXPECT_EQ(readFile(out), bytes + QByteArray((3 - n % 3) % 3, '\0')) << n;
    }
}

TEST_F(BasnellOvCode, DecodingCreatesTheFolderAndReportsUnwritablePaths)
{
    const QString nested = dir.filePath("a/b/c/out.bin");
    // The path is given with backslashes and none of its folders a/b/c exist yet.
    EXPECT_EQ(code.a_DecodeFileByBase64(QString(nested).replace('/', '\\'), "QUJD"), 0);
    EXPECT_EQ(readFile(nested), "ABC");

    // A plain file stands where the folder would have to be, so the folder cannot be made.
    writeFile(dir.filePath("plain"), "x");
    EXPECT_EQ(code.a_DecodeFileByBase64(dir.filePath("plain/out.bin"), "QUJD"), -5);

    const QString empty = dir.filePath("empty.bin");
    EXPECT_EQ(code.a_DecodeFileByBase64(empty, QString()), 0);
    EXPECT_TRUE(QFile::exists(empty));
    EXPECT_EQ(readFile(empty), QByteArray());
}

TEST_F(BasnellOvCode, MissingFileGivesMinusFiveAndAnEmptyText)
{
    QString text = QStringLiteral("stale");
    EXPECT_EQ(code.a_EncodeFileByBase64(dir.filePath("none.bin"), text), -5);
    EXPECT_TRUE(text.isEmpty());
    // A folder is refused with the same code as a missing file.
    EXPECT_EQ(code.a_EncodeFileByBase64(dir.path(), text), -5);
}

}  // namespace
