// Runs vnt-arrange over the sample list and over bad input; the SVG it writes is checked by xmllint.
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

// The file is closed, and its buffer flushed, when the QFile goes out of scope, so the tool finds
// the full text at the returned path.
QString writeList(const QString& name, const QByteArray& text)
{
    const QString path = QDir(testkit::sandboxDir()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

TEST(VntArrange, SampleSheetsAreWellFormedSvg)
{
    REQUIRE_TOOL("xmllint");
    const QString folder = QDir(testkit::sandboxDir()).filePath("sample");
    QByteArray out;
    ASSERT_EQ(testkit::runTool(VNT_ARRANGE_PATH, {"--roll", "914", "--sheet", "297x420",
                                                  testkit::sourceDir() + "/tools/vnt-arrange/samples/drawings.txt",
                                                  folder}, &out), 0) << out.toStdString();
    const QStringList sheets = QDir(folder).entryList({"sheet-*.svg"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(sheets.isEmpty());
    // The number of files in the folder must agree with the number the tool prints.
    EXPECT_THAT(out.toStdString(), HasSubstr(QStringLiteral("%1 sheets").arg(sheets.size()).toStdString()));
    for (const QString& sheet : sheets) {
        QByteArray lint;
        EXPECT_EQ(testkit::runTool("xmllint", {"--noout", QDir(folder).filePath(sheet)}, &lint), 0)
            << sheet.toStdString() << lint.toStdString();
    }
    // Every drawing of the list is drawn once, under its name.
    QByteArray all;
    for (const QString& sheet : sheets) {
        QFile file(QDir(folder).filePath(sheet));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        all += file.readAll();
    }
    // Each sheet has two rectangles, the paper and its printable area, and each of the sample's 30
    // drawings adds one: three sheets would make 36. Adding a drawing to the sample list changes
    // the 30.
    EXPECT_EQ(all.count("<rect"), qsizetype(2 * sheets.size() + 30));
    EXPECT_THAT(all.toStdString(), HasSubstr("总装图-01.dwg"));
}

// With shrinking off, 2000 x 3000 cannot go on a 297 x 420 sheet. The exit code is 1, not 2,
// because the small drawing still gets its sheet.
TEST(VntArrange, DrawingThatFitsNoPaperIsNamedAndTheRestLaidOut)
{
    const QString list = writeList("big.txt", "200 100 small\n2000 3000 huge\n");
    QByteArray out;
    EXPECT_EQ(testkit::runTool(VNT_ARRANGE_PATH, {"--sheet", "297x420", "--no-shrink", list,
                                                  QDir(testkit::sandboxDir()).filePath("big")}, &out), 1);
    EXPECT_THAT(out.toStdString(), HasSubstr("not placed: huge"));
    EXPECT_THAT(out.toStdString(), HasSubstr("1 sheets"));
}

TEST(VntArrange, BadInputIsRefusedWithItsLine)
{
    const QString folder = QDir(testkit::sandboxDir()).filePath("bad");
    QByteArray out;
    const QString list = writeList("bad.txt", "# sizes\n100 100\n100 -5 broken\n");
    EXPECT_EQ(testkit::runTool(VNT_ARRANGE_PATH, {list, folder}, &out), 2);
    EXPECT_THAT(out.toStdString(), HasSubstr("line 3"));
    EXPECT_EQ(testkit::runTool(VNT_ARRANGE_PATH, {"--mode", "7", list, folder}, &out), 2);
    EXPECT_EQ(testkit::runTool(VNT_ARRANGE_PATH, {QDir(testkit::sandboxDir()).filePath("none.txt"), folder}, &out), 2);
}

}  // namespace
