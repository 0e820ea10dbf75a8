// Texts' control codes and line types' dashes, as every road draws them.
#include "platform/drawkit/LineTypes.h"
#include "platform/drawkit/TextCodes.h"

#include <gtest/gtest.h>

using namespace drawkit;

TEST(TextCodes, SingleLineCodesGiveTheirCharacters)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"%%c5000", "Ø5000"},
        {"%%C5 %%D %%P0.1", "Ø5 ° ±0.1"},
        {"100%%%", "100%"},
        {"%%uunder%%u %%oover%%o %%kstruck", "under over struck"},
        {"%%065%%0669", "AB9"},
        {"%%x %%", "%%x %%"},  // no code: as written
        {"%%12", "%%12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(TextCodes, MultiLineFormattingCodesAreDropped)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"{\\fSimSun|b0|i0;齿轮}", "齿轮"},
        {"A\\PB", "A\nB"},
        {"\\H2.5x;\\C1;red\\~text", "red text"},
        {"1\\S1^2;", "11/2"},
        {"\\S+0.1^-0.2;", "+0.1/-0.2"},
        {"\\\\ and \\{ \\}", "\\ and { }"},
        {"\\Lunder\\l \\Oover\\o", "under over"},
        {"\\fbroken", ""},
        {"%%c50 %%d", "Ø50 °"},
        {"\\U+2205\\U+00b0", "∅°"},
        {"\\W0.8;\\Q15;\\A1;\\T1.1;x", "x"},
        {"{\\Fgdt;j}0.1{\\Fgdt;m}A", "⌖0.1ⓂA"},
        {"{\\Fgdt.shx;n}5 j", "⌀5 j"},  // the font ends with its group
        {"}{{}x", "x"},                 // unbalanced braces
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainMText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Inline switches of height, colour, width, slant and font style the characters after them, to the end of
// their group.
TEST(TextCodes, InlineSwitchesGiveRuns)
{
    TextRun big, red, styled;
    big.height = 2;
    red.aci = 1;
    styled.widthFactor = 0.8, styled.oblique = 15, styled.font = QStringLiteral("Arial");
    TextRun tolerance, half;  // stacked: the separator and where it stands
    tolerance.stack = QLatin1Char('^'), tolerance.split = 3;
    half.stack = QLatin1Char('/'), half.split = 2;
    TextRun huge;
    huge.height = huge.widthFactor = 100;
    const struct {
        const char* in;
        std::vector<TextRun> runs;  // from and to left out: set by the case's stretches
        std::vector<std::pair<qsizetype, qsizetype>> stretches;
    } cases[] = {
        {"plain", {TextRun{}}, {{0, 5}}},
        {"a{\\H2x;bb}c", {TextRun{}, big, TextRun{}}, {{0, 1}, {1, 3}, {3, 4}}},
        {"a\\H5;bb", {TextRun{}, big}, {{0, 1}, {1, 3}}},  // absolute, of a 2.5 high text
        {"{\\C1;r}{\\C1;r}", {red}, {{0, 2}}},          // alike runs join
        {"\\W0.8;\\Q15;\\fArial|b1|i0;x", {styled}, {{0, 1}}},
        {"\\Hbad;\\C;x", {TextRun{}}, {{0, 1}}},           // no number: unchanged
        {"5\\S+0^-0;", {TextRun{}, tolerance}, {{0, 1}, {1, 6}}},
        {"1\\S1/2;x", {TextRun{}, half, TextRun{}}, {{0, 1}, {1, 4}, {4, 5}}},
        {"\\H1e300x;\\H1e300x;\\W1e300;x", {huge}, {{0, 1}}},  // bounded, never infinite
    };
    for (const auto& c : cases) {
        std::vector<TextRun> runs;
        plainMText(QString::fromUtf8(c.in), nullptr, &runs, 2.5);
        std::vector<TextRun> expected = c.runs;
        for (size_t k = 0; k < expected.size(); ++k)
            std::tie(expected[k].from, expected[k].to) = c.stretches[k];
        EXPECT_EQ(runs, expected) << c.in;
    }
    // A line's share, and a line where the text says nothing of runs.
    auto run = [](qsizetype from, qsizetype to, double height) {
        TextRun r;
        r.from = from, r.to = to, r.height = height;
        return r;
    };
    EXPECT_EQ(runsOnLine({run(0, 2, 2), run(2, 6, 1)}, 1, 3), (std::vector<TextRun>{run(0, 1, 2), run(1, 3, 1)}));
    EXPECT_EQ(runsOnLine({}, 0, 4), (std::vector<TextRun>{run(0, 4, 1)}));
    tolerance.from = 1, tolerance.to = 6;
    EXPECT_EQ(runParts(QStringLiteral("5+0/-0"), tolerance), QStringList({"+0", "-0"}));
}

// Underline and overline switches mark the characters between them (to the end where a switch stays on); a
// line of a text takes the marks that fall on it.
TEST(TextCodes, UnderlinesAndOverlinesMarkTheirCharacters)
{
    const struct {
        bool multiLine;
        const char* in;
        const char* out;
        std::vector<TextMark> marks;
    } cases[] = {
        {false, "%%uAB%%uC", "ABC", {{0, 2, false}}},
        {false, "A%%oB%%uC", "ABC", {{2, 3, false}, {1, 3, true}}},
        {false, "%%u%%u", "", {}},
        {true, "\\LAB\\lC\\OD", "ABCD", {{0, 2, false}, {3, 4, true}}},
        {true, "A\\L\\LB\\PC\\l", "AB\nC", {{1, 4, false}}},
    };
    for (const auto& c : cases) {
        std::vector<TextMark> marks;
        const QString out = c.multiLine ? plainMText(QString::fromUtf8(c.in), &marks) : plainText(QString::fromUtf8(c.in), &marks);
        EXPECT_EQ(out, QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(marks, c.marks) << c.in;
    }
    EXPECT_EQ(marksOnLine({{1, 4, false}}, 3, 1), (std::vector<TextMark>{{0, 1, false}}));  // "C" of "AB", "C"
    EXPECT_EQ(marksOnLine({{1, 4, false}}, 0, 2), (std::vector<TextMark>{{1, 2, false}}));
}

namespace {

std::vector<double> lengthsOf(const std::vector<Points>& pieces)
{
    std::vector<double> out;
    for (const Points& piece : pieces) {
        double length = 0;
        for (size_t i = 1; i < piece.size(); ++i)
            length += std::hypot(piece[i].x() - piece[i - 1].x(), piece[i].y() - piece[i - 1].y());
        out.push_back(length);
    }
    return out;
}

std::shared_ptr<const LinePattern> patternOf(std::vector<double> file)
{
    Database db;
    db.linetypes.records.push_back(Linetype{1, QStringLiteral("T"), {}, 0, std::move(file), false});
    return LinePatterns(db).of(QStringLiteral("t"));
}

}  // namespace

// The file's pattern (positive dashes, negative gaps, 0 dots) walked along a line from its start, across its
// corners; a pattern that opens with a gap starts with that gap.
TEST(LineTypes, DashesFollowTheFilesPattern)
{
    const Points straight{{0, 0}, {40, 0}};
    const struct {
        std::vector<double> file;
        Points line;
        double scale;
        std::vector<double> pieces;
    } cases[] = {
        {{15, -5}, straight, 1, {15, 15}},
        {{15, -5}, straight, 0.5, {7.5, 7.5, 7.5, 7.5}},
        {{-5, 15}, straight, 1, {15, 15}},
        {{10, -5, 0, -5}, straight, 1, {10, 0, 10, 0}},
        {{5, 5, -10}, straight, 1, {10, 10}},               // dashes in a row are one
        {{15, -5}, {{0, 0}, {10, 0}, {10, 20}}, 1, {15, 10}},  // on round the corner
    };
    for (const auto& c : cases) {
        const auto pattern = patternOf(c.file);
        ASSERT_TRUE(pattern);
        const auto pieces = dashedLine(c.line, *pattern, c.scale);
        ASSERT_TRUE(pieces);
        const std::vector<double> lengths = lengthsOf(*pieces);
        ASSERT_EQ(lengths.size(), c.pieces.size()) << c.file.front();
        for (size_t i = 0; i < lengths.size(); ++i)
            EXPECT_NEAR(lengths[i], c.pieces[i], 1e-9) << c.file.front() << " piece " << i;
    }
    const auto gapFirst = dashedLine(straight, *patternOf({-5, 15}), 1);
    EXPECT_NEAR(gapFirst->front().front().x(), 5, 1e-9);
}

// No pattern for a continuous line or one that cannot dash; a line solid where its pattern has no length, is
// shorter than a device unit or is far too fine for it.
TEST(LineTypes, UnusablePatternsDrawSolid)
{
    for (const std::vector<double>& file : std::vector<std::vector<double>>{{}, {10}, {-10}, {0, 0}, {NAN, -1}})
        EXPECT_FALSE(patternOf(file)) << file.size();
    const auto pattern = patternOf({1, -1});
    EXPECT_FALSE(dashedLine({{0, 0}, {1e9, 0}}, *pattern, 1));
    EXPECT_FALSE(dashedLine({{0, 0}, {10, 0}}, *pattern, 0));
    EXPECT_FALSE(dashedLine({{0, 0}, {10, 0}}, *pattern, 0.4));  // a period under a device unit
    EXPECT_FALSE(dashedLine({{0, 0}, {10, 0}}, *pattern, -1));
    EXPECT_TRUE(dashedLine({{0, 0}, {10, 0}}, *pattern, 1));
}
