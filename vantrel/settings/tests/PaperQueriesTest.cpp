/*
 * Tests the paper queries twice: against described queues put behind a scoped catalog, and against
 * the queues of a private CUPS server. Between the two it checks how a length field turns stored
 * lengths into text and back. Paper entries hold tenths of a millimetre, so 210 mm reads 2100,
 * while queue descriptions give user sizes in points. The query functions take a printer name but
 * no catalog, so a catalog has to be in place before the first query.
 */
#include "platform/testkit/TestEnv.h"
#include "vantrel/print/cups/PrinterCatalog.h"
#include "vantrel/print/cups/tests/CupsPdfQueues.h"
#include "vantrel/settings/LengthField.h"
#include "vantrel/settings/PaperQueries.h"
#include "vantrel/settings/tests/SettingsDialogTestKit.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace paperquery;
using settingstest::PaperQueue;
using settingstest::ScopedPrinterCatalog;

namespace {

// Points per millimetre: 72 points and 25.4 mm to the inch, so 210 mm is about 595.3 points.
constexpr double kPt = 72 / 25.4;

// Puts all four members into one string, so a single comparison checks the whole entry. An empty
// name leaves two spaces, as in "0  0x0".
QString Text(const PrinterPaperEntry& p) { return QStringLiteral("%1 %2 %3x%4").arg(p.id).arg(p.name).arg(p.width).arg(p.length); }

}  // namespace

// A paper replaces the best one so far only if both its width and its length are closer. For
// 940x940 the 950x3000 paper is 10 off in width but 2060 off in length, so 1000x1000, 60 off both
// ways, stays; 930x930 is 10 off both ways and wins.
TEST(PaperQueries, NearestPaperMustBeNearerBothWays)
{
    QueueDescription empty = PaperQueue({});
    empty.userSizes = true;  // a queue with neither papers nor user sizes cannot be opened
    empty.maxUserSizePt = QSizeF(500, 500);
    ScopedPrinterCatalog printers({{"oneway", PaperQueue({{100, 100}, {95, 300}, {300, 95}})},
                                   {"near", PaperQueue({{100, 100}, {93, 93}})},
                                   {"empty", empty}});
    struct Case {
        const char* printer;
        int width, length;
        const char* expected;
    } cases[] = {
        {"oneway", 940, 940, "512 P0 1000x1000"},  // the others are nearer one way only
        {"near", 940, 940, "513 P1 930x930"},
        {"empty", 2100, 2970, "0  0x0"},
    };
    for (const Case& c : cases) {
        // Start values that no case expects, so an entry the query did not fill shows up. The
        // queue without papers must still return true and zero the entry.
        PrinterPaperEntry found{-1, QStringLiteral("unset"), -1, -1};
        EXPECT_TRUE(FindNearestPaper(c.printer, c.width, c.length, found)) << c.printer;
        EXPECT_EQ(Text(found), QString::fromUtf8(c.expected)) << c.width << "x" << c.length;
    }
    // For a printer that cannot be opened the query returns false and leaves the caller's entry as
    // it was.
    PrinterPaperEntry unchanged{7, QStringLiteral("x"), 1, 2};
    EXPECT_FALSE(FindNearestPaper(QStringLiteral("missing"), 100, 100, unchanged));
    EXPECT_EQ(Text(unchanged), "7 x 1x2");
}

TEST(PaperQueries, DefaultPaperLookupAndLargestCustomPaper)
{
    QueueDescription landscape = PaperQueue({{210, 297}, {420, 297}});
    // An index into the papers, here the 420x297 one. Its id stays 513, not the 8 of an upright
    // A3, although the reported size is turned upright.
    landscape.defaultPaper = 1;
    QueueDescription roll = PaperQueue({{210, 297}});
    roll.userSizes = true;
    roll.maxUserSizePt = QSizeF(900, 600) * kPt;
    ScopedPrinterCatalog printers({{"landscape", landscape}, {"roll", roll}});

    PrinterPaperEntry paper;
    ASSERT_TRUE(GetDefaultPaper("landscape", paper));
    EXPECT_EQ(Text(paper), "513 P1 2970x4200");  // exchanged, never a square
    ASSERT_TRUE(GetDefaultPaper("roll", paper));
    EXPECT_EQ(Text(paper), "9 P0 2100x2970");
    // An id the queue does not have gives an entry with that id, no name and no size.
    EXPECT_EQ(Text(LookupPaperById("roll", 8)), "8  0x0");
    EXPECT_EQ(Text(LookupPaperById("roll", 9)), "9 P0 2100x2970");

    double width = 0, length = 0;
    ASSERT_TRUE(GetMaxCustomPaper("roll", width, length));
    // The 900x600 mm maximum comes back in millimetres with the shorter side as the width.
    EXPECT_DOUBLE_EQ(width, 600);
    EXPECT_DOUBLE_EQ(length, 900);

    // A printer that cannot be opened.
    width = length = 0;
    EXPECT_FALSE(GetMaxCustomPaper("missing", width, length));
    EXPECT_EQ(width + length, 0);
    EXPECT_TRUE(PaperChoices("missing").isEmpty());
    const QList<PrinterPaperEntry> choices = PaperChoices("roll");
    // The one real paper, then the custom paper as the last entry, with id 256 and no size of its
    // own.
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(Text(choices[1]), "256 最大自定义纸张 0x0");
    EXPECT_EQ(GetPrinterPort("roll"), std::optional<QString>("file:/roll"));
}

TEST(LengthField, ShowsInTheUnitAndKeepsWhatWasNotEdited)
{
    // Show remembers the value and the text it made of it; Take gives the remembered value back
    // while the text is unchanged. Converting 11.69 inches would give 2969.26, cut to 2969, so an
    // untouched field would otherwise drift.
    CLengthField paper;
    EXPECT_EQ(paper.Show(2100, false), "8.27");
    EXPECT_EQ(paper.Show(2970, false), "11.69");
    EXPECT_EQ(paper.Take("11.69"), 2970);  // left alone: not 2969
    EXPECT_EQ(paper.Take("11.7"), 2971);
    EXPECT_EQ(paper.Show(2975, true), "297.5");
    // Edited text is cut to whole tenths, not rounded: 297.55 mm is 2975.5 and becomes 2975.
    EXPECT_EQ(paper.Take("297.55"), 2975);
    EXPECT_EQ(paper.Take("300mm"), 3000);
    EXPECT_EQ(paper.Take("abc"), 0);
    EXPECT_EQ(CLengthField::Format(2975, true, lengthformat::kCandidate), "297");
    EXPECT_EQ(CLengthField::Format(105, true, lengthformat::kMargin), "10.5");
    EXPECT_EQ(CLengthField::Format(100, true, lengthformat::kMargin), "10");
    EXPECT_EQ(CLengthField::Format(254, false, lengthformat::kMargin), "1");
    EXPECT_DOUBLE_EQ(LeadingNumber(" -2.5e1x"), -25);
}

// The printers of the private CUPS server, as the settings dialogs see them through the catalog.
TEST(PaperQueries, CupsQueuesListTheirPapers)
{
    REQUIRE_CUPS_QUEUES();
    CPrinterCatalog catalog;
    CPrinterPaperServices services(catalog);
    // The query functions use this registered pointer. The services object lives on this test's
    // stack, so the pointer is cleared at the end.
    SetPrinterPaperServices(&services);
    EXPECT_TRUE(PrinterNames().contains(cupstest::kQueue));
    QByteArray out;
    testkit::runTool("lpstat", {"-d"}, &out);
    // Takes the word after the colon. Without a system default lpstat prints no such pair, and the
    // expected name is then empty.
    const QRegularExpressionMatch system = QRegularExpression(": (\\S+)").match(QString::fromUtf8(out));
    EXPECT_EQ(DefaultPrinterName(), system.hasMatch() ? system.captured(1) : QString());
    out.clear();
    ASSERT_EQ(testkit::runTool("lpstat", {"-v", cupstest::kQueue}, &out), 0);
    EXPECT_EQ(GetPrinterPort(cupstest::kQueue).value_or(QString()),
              QString::fromUtf8(out).section(QStringLiteral(": "), 1).trimmed());

    const QList<PrinterPaperEntry> papers = PaperChoices(cupstest::kQueue);
    ASSERT_GT(papers.size(), 1);
    QSet<int> ids;
    // Leaves out the last entry, the custom paper, whose id 256 no real paper may carry.
    for (const PrinterPaperEntry& paper : papers.mid(0, papers.size() - 1)) {
        EXPECT_NE(paper.id, 0);
        EXPECT_NE(paper.id, 256);
        ids.insert(paper.id);
        EXPECT_EQ(Text(LookupPaperById(cupstest::kQueue, paper.id)), Text(paper));
    }
    // A repeated id would make the set smaller than the list, and a lookup by id could then reach
    // only one of the two papers.
    EXPECT_EQ(ids.size(), papers.size() - 1);
    EXPECT_EQ(Text(LookupPaperById(cupstest::kQueue, 9)).section(u' ', 0, 0), "9");
    EXPECT_TRUE(Text(LookupPaperById(cupstest::kQueue, 9)).endsWith(" 2100x2970"))
        << Text(LookupPaperById(cupstest::kQueue, 9)).toStdString();
    SetPrinterPaperServices(nullptr);
}
