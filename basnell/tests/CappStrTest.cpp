/*
 * Pins down the string helpers of CCappStr with tables of input and expected output. The first
 * tests cover the static functions that split, convert and classify text; the later ones, built on
 * BasnellHugeStr, cover functions that cut a raw char buffer in place. Output variables are mostly
 * filled with stale values first, so a result that was never written shows up as a mismatch. Many
 * rows record surprising results that callers may rely on, so treat a changed expectation as a
 * change of behaviour.
 */
#include "basnell/CappStr.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <climits>
#include <vector>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

TEST(BasnellCappStr, GetTwoStrSplitsAtTheFirstDoubleEquals)
{
    struct Case { const char* text; bool found; const char* first; const char* second; };
    for (const Case& c : {Case{"规格==M10", true, "规格", "M10"}, Case{"a=b", false, "", ""},
                          Case{"==x", true, "", "x"}, Case{" a == b==c", true, " a ", " b==c"}}) {
        // Both outputs start non-empty because a failed split must clear them: "a=b" has no double
        // sign and yields two empty strings. Text after the first "==" is kept whole, so " a ==
        // b==c" gives " b==c", and blanks are not trimmed.
        QString first = "old", second = "old";
        EXPECT_EQ(CCappStr::GetTwoStr(u(c.text), first, second), c.found) << c.text;
        EXPECT_EQ(first, u(c.first)) << c.text;
        EXPECT_EQ(second, u(c.second)) << c.text;
    }
}

TEST(BasnellCappStr, GetStrListSplitsFullyOrIntoAtMostCountPieces)
{
    // The count is both input and output. Zero or a negative value asks for a full split and
    // receives the number of pieces. A positive value is a limit: with 2, "a;b;c" becomes "a" and
    // "b;c". If fewer pieces exist, the call returns false, leaves the count as it was and still
    // delivers the pieces found. A trailing separator adds no piece in a full split, yet "a;" with
    // a limit of 3 gives "a" and an empty piece.
    struct Case { const char* text; const char* separator; int count; bool result; int countAfter; QStringList list; };
    const std::vector<Case> cases = {
        {"a;b;c", ";", 0, true, 3, {"a", "b", "c"}},
        {"a;b;c", ";", 2, true, 2, {"a", "b;c"}},
        {"a;b;c", ";", 4, false, 4, {"a", "b", "c"}},
        {"", ";", 0, true, 0, {}},
        {";a;;b;", ";", -1, true, 4, {"", "a", "", "b"}},
        {"工序号::序号::", "::", 0, true, 2, {u("工序号"), u("序号")}},
        {"a;", ";", 3, false, 3, {"a", ""}},
        // An empty separator is never found: the text stays one piece and the loop ends.
        {"a;b", "", 0, true, 1, {"a;b"}},
        {"a;b", "", 2, false, 2, {"a;b"}},
    };
    for (const Case& c : cases) {
        // The function writes to the count, so each case works on its own copy.
        int count = c.count;
        QStringList list = {"stale"};
        EXPECT_EQ(CCappStr::GetStrList(u(c.text), count, list, u(c.separator)), c.result) << c.text;
        EXPECT_EQ(count, c.countAfter) << c.text;
        EXPECT_EQ(list, c.list) << c.text;
    }
}

TEST(BasnellCappStr, IsNumericAllowsOneLeadingSignThenDigitsAndDots)
{
    // Acceptance does not mean that the text holds a number: empty text, a lone sign and bare dots
    // pass too. Surrounding blanks, tabs and line ends are ignored.
    for (const char* yes : {"", "  ", "-", "+1.2.3", " 12 ", "\t-0.5\r\n", "..."})
        EXPECT_TRUE(CCappStr::IsNumeric(u(yes))) << yes;
    // Exponents, thousands separators, a second sign and full-width digits are refused.
    for (const char* no : {"1e5", "1,000", "12a", "1-2", "--1", "一", "１２"})
        EXPECT_FALSE(CCappStr::IsNumeric(u(no))) << no;
}

TEST(BasnellCappStr, NumberConversionsReadTheLeadingNumber)
{
    struct Case { const char* text; int i; float f; };
    // Reading stops at the first character that does not fit, and text without a leading number
    // gives 0. The integer and float readers differ on "1e3": the integer stops at the "e" and
    // gives 1, while the float takes the exponent and gives 1000.
    for (const Case& c : {Case{"42", 42, 42.f}, Case{"  -17abc", -17, -17.f}, Case{"+8", 8, 8.f},
                          Case{"abc", 0, 0.f}, Case{"", 0, 0.f}, Case{"3.75mm", 3, 3.75f},
                          Case{"1e3", 1, 1000.f}, Case{"长度12", 0, 0.f}}) {
        EXPECT_EQ(CCappStr::stoi(u(c.text)), c.i) << c.text;
        EXPECT_EQ(CCappStr::stol(u(c.text)), long(c.i)) << c.text;
        EXPECT_FLOAT_EQ(CCappStr::stof(u(c.text)), c.f) << c.text;
    }
    // Values outside the int range are clamped to its nearest end instead of wrapping round.
    EXPECT_EQ(CCappStr::stoi("99999999999"), INT_MAX);
    EXPECT_EQ(CCappStr::stoi("-99999999999"), INT_MIN);
}

TEST(BasnellCappStr, GetPageNoReadsTheMarkerThatEndsTheText)
{
    struct Case { const char* text; bool found; int page; };
    for (const Case& c : {Case{"[页面:12]", true, 12}, Case{"[页面:12", false, -1}, Case{"表头[页面:3]", true, 3},
                          Case{"[页面:abc]", true, 0}, Case{"[页面:]", true, 0}, Case{"[页面:7] ", false, -1},
                          Case{"[页:7]", false, -1}}) {
        // The start value 99 matches no expected page, which proves that a failed call stores -1.
        // A marker whose number cannot be read still counts as found, with page 0. A single blank
        // after the closing bracket is enough for the marker to be missed.
        int page = 99;
        EXPECT_EQ(CCappStr::GetPageNo(u(c.text), page), c.found) << c.text;
        EXPECT_EQ(page, c.page) << c.text;
    }
}

TEST(BasnellCappStr, IsNewInfoBeginKnowsTheMarkersByWholeLine)
{
    for (const char* yes : {"#表格顺序号#", "#图形信息#", "#填写内容#", "#简图信息#", "#对应工序号#", "#对应行号#",
                            "{结束:封面信息}", "{结束:过程卡}", "{结束:过程卡附页}", "{结束:工序卡}",
                            "{开始:封面信息}", "{开始:过程卡}", "{开始:过程卡附页}", "{开始:工序卡}", "[页面:1]"})
        EXPECT_TRUE(CCappStr::IsNewInfoBegin(u(yes))) << yes;
    // The comparison is exact: a blank on either side, a full-width colon or a missing closing "#"
    // makes the line ordinary text.
    for (const char* no : {" {开始:过程卡}", "{开始:过程卡} ", "{开始：过程卡}", "#图形信息", ""})
        EXPECT_FALSE(CCappStr::IsNewInfoBegin(u(no))) << no;
}

TEST(BasnellCappStr, ItosAndSelfFields)
{
    EXPECT_EQ(CCappStr::itos(-12), "-12");
    EXPECT_EQ(CCappStr::itos(0), "0");
    // The names are matched with regard to case, and "ID" needs at least one more character: "IDX"
    // is accepted, "ID" alone and "Id" are not.
    for (const char* yes : {"IDX", "ID_PART", "ID号", "F_DOCID", "F_VERSION", "前空行数", "卡片组索引"})
        EXPECT_EQ(CCappStr::IsCAPPDBSelfField(u(yes)), 1) << yes;
    for (const char* no : {"ID", "Id", "I", "", "f_docid", "XID", "名称"})
        EXPECT_EQ(CCappStr::IsCAPPDBSelfField(u(no)), 0) << no;
}

TEST(BasnellCappStr, ReadLineGivesTheNthTerminatedLine)
{
    struct Case { const char* text; int n; int result; const char* line; };
    for (const Case& c : {Case{"a\r\nb\r\n", 2, 1, "b"}, Case{"a\nb", 2, 0, "untouched"},
                          Case{"工序 \t\n", 1, 1, "工序"}, Case{"\n\nc\n", 2, 1, ""}, Case{"a\n", 0, 0, "untouched"},
                          Case{"a\n", -1, 0, "untouched"}}) {
        QString line = "untouched";
        EXPECT_EQ(CCappStr::ReadLine(line, u(c.text), c.n), c.result) << c.text;
        EXPECT_EQ(line, u(c.line)) << c.text;
    }
}

TEST(BasnellCappStr, ArrayAndStringConvertBothWays)
{
    struct Case { const char* text; const char* separator; QStringList list; const char* joined; };
    const std::vector<Case> cases = {
        {"a,,b,", ",", {"a", "", "b"}, "a,,b"},
        {",a", ",", {"", "a"}, ",a"},
        {"", ",", {}, ""},
        {"零件\\部件\\", "\\", {u("零件"), u("部件")}, "零件\\部件"},
        {"a,b", "", {"a,b"}, "a,b"},
    };
    for (const Case& c : cases) {
        QStringList list = {"stale"};
        EXPECT_TRUE(CCappStr::GetArrayFromString(u(c.text), u(c.separator), list));
        EXPECT_EQ(list, c.list) << c.text;
        QString joined = "stale";
        // Joining starts from the list just produced, so the pair of calls shows what a round trip
        // loses: "a,,b," comes back as "a,,b", because the trailing separator creates no element.
        EXPECT_TRUE(CCappStr::GetStringFromArray(list, u(c.separator), joined));
        EXPECT_EQ(joined, u(c.joined)) << c.text;
    }
}

TEST(BasnellCappStr, KeyValueParserKeepsBlanksAfterTheEqualsSign)
{
    QMap<QString, QString> map = {{"stale", "x"}};
    // The key loses its blanks on both sides. The value keeps those after the equals sign but
    // loses those at its end, so " 长度 = 20 " gives the value " 20".
    EXPECT_TRUE(CCappStr::GetKeyValueFromString(u(" 长度 = 20 ;宽度=10"), map));
    EXPECT_EQ(map, (QMap<QString, QString>{{u("长度"), u(" 20")}, {u("宽度"), u("10")}}));

    // Each piece is cut at its first "=", so "a==b" stores "=b", and the last of several equal
    // keys wins. A piece without "=" is stored as a value under the empty key; here the empty
    // piece that follows replaces "novalue". The map still holds the earlier pairs, so this also
    // shows that it is cleared.
    EXPECT_TRUE(CCappStr::GetKeyValueFromString(u("a=1|a=2|a==b|novalue||"), u("|"), map));
    EXPECT_EQ(map, (QMap<QString, QString>{{u("a"), u("=b")}, {u(""), u("")}}));

    QStringList keys = {"stale"}, values;
    // The list form keeps duplicates and order, so the entries that overwrite one another in the
    // map are all visible here.
    EXPECT_TRUE(CCappStr::GetKeyValueFromString(u("a=1|a=2|a==b|novalue||"), u("|"), keys, values));
    EXPECT_EQ(keys, (QStringList{"a", "a", "a", "", ""}));
    EXPECT_EQ(values, (QStringList{"1", "2", "=b", "novalue", ""}));

    EXPECT_TRUE(CCappStr::GetKeyValueFromString(u("k=v;"), u(""), keys, values));  // empty separator: one piece
    EXPECT_EQ(keys, (QStringList{"k"}));
    EXPECT_EQ(values, (QStringList{"v;"}));
    EXPECT_TRUE(CCappStr::GetKeyValueFromString(u(""), map));
    EXPECT_TRUE(map.isEmpty());
}

// The in-place functions run on a buffer with guard bytes on both sides, so a write outside the text shows.
class BasnellHugeStr : public ::testing::Test {
protected:
    CCappStr s;
    QByteArray storage;
    char* buffer = nullptr;

    char* load(const char* text)
    {
        storage = QByteArray("####") + QByteArray(text) + QByteArray(1, '\0') + "####";
        // The pointer leads into storage and becomes invalid with the next load. Four guard bytes
        // come before it, and four more follow the terminating zero.
        buffer = storage.data() + 4;
        return buffer;
    }
    void expectGuardsIntact()
    {
        EXPECT_EQ(storage.left(4), "####");
        EXPECT_EQ(storage.right(4), "####");
    }
    // Null and empty results mean different things to the split functions, so null gets a text of
    // its own.
    QByteArray str(const char* p) { return p ? QByteArray(p) : QByteArray("<null>"); }
};

TEST_F(BasnellHugeStr, TrimLeftSkipsThePatternLengthWhenItOccurs)
{
    struct Case { const char* text; const char* pattern; const char* result; };
    // The pattern only has to occur somewhere. Its length is then skipped from the start, so
    // "ab::c" loses "ab" and keeps the separator.
    for (const Case& c : {Case{"::abc", "::", "abc"}, Case{"ab::c", "::", "::c"}, Case{"abc", "x", "abc"},
                          Case{"", "x", ""}, Case{"ab", "ab", ""}}) {
        char* p = load(c.text);
        EXPECT_EQ(s.HugeStr_TrimLeft(&p, c.pattern), 1);
        EXPECT_EQ(str(p), c.result) << c.text;
        expectGuardsIntact();
    }
}

TEST_F(BasnellHugeStr, TrimRightCutsOneByteBeforeThePatternAndNeverBeforeTheBuffer)
{
    struct Case { const char* text; const char* pattern; const char* result; };
    // The cut falls one byte before the pattern, which also removes the comma in "abc,#end": the
    // pattern is at 4, the cut at 3. With the pattern at 0 the cut stays at 0, and the text
    // becomes empty.
    for (const Case& c : {Case{"abc,#end", "#", "abc"}, Case{"abc", "#", "abc"}, Case{"#abc", "#", ""},
                          Case{"a#", "#", ""}}) {
        char* p = load(c.text);
        EXPECT_EQ(s.HugeStr_TrimRight(&p, c.pattern), 1);
        EXPECT_EQ(str(p), c.result) << c.text;
        expectGuardsIntact();
    }
}

TEST_F(BasnellHugeStr, TrimEnterDropsAtMostTwoLineEndsOnEachSide)
{
    struct Case { const char* text; const char* result; };
    // At the end the last two bytes are examined, so in "ab\nc" the line end in the last but one
    // place cuts off the "c" as well.
    for (const Case& c : {Case{"\r\nabc\r\n", "abc"}, Case{"abc", "abc"}, Case{"\n\n\nabc", "\nabc"},
                          Case{"ab\nc", "ab"}, Case{"\n", ""}, Case{"\r\n", ""}, Case{"\r\n\r", ""},
                          Case{"x\r", "x"}, Case{"", ""}}) {
        char* p = load(c.text);
        EXPECT_EQ(s.HugeStr_TrimEnter(&p), 1);
        EXPECT_EQ(str(p), c.result) << c.text;
        expectGuardsIntact();
    }
}

TEST_F(BasnellHugeStr, SeprateTwoCutsTheBufferInPlace)
{
    load("AB::CD");
    char* first = buffer;
    char* second = buffer;
    EXPECT_EQ(s.HugeStr_SeprateTwo(buffer, "::", &first, &second), 1);
    EXPECT_EQ(first, buffer);
    EXPECT_EQ(str(first), "AB");
    EXPECT_EQ(str(second), "CD");
    // Only the first byte of the separator is overwritten with a zero; the second part starts
    // behind the whole separator, at index 4.
    EXPECT_EQ(QByteArray(buffer, 6), QByteArray("AB\0:CD", 6));
    expectGuardsIntact();

    struct Case { const char* text; const char* separator; const char* first; const char* second; };
    // An empty part before the separator is reported as null, but an empty part after it as an
    // empty string. A null second part therefore means that no separator was found.
    for (const Case& c : {Case{"::CD", "::", "<null>", "CD"}, Case{"ABCD", "::", "ABCD", "<null>"},
                          Case{"", "::", "<null>", "<null>"}, Case{"AB::", "::", "AB", ""}}) {
        EXPECT_EQ(s.HugeStr_SeprateTwo(load(c.text), c.separator, &first, &second), 1);
        EXPECT_EQ(str(first), c.first) << c.text;
        EXPECT_EQ(str(second), c.second) << c.text;
        expectGuardsIntact();
    }
}

TEST_F(BasnellHugeStr, AddFlagKeepsTheFlagWithTheSecondPart)
{
    struct Case { const char* text; const char* first; const char* second; };
    // The flag has to stay in the second part, so the terminating zero goes over the byte before
    // it. In "ab\n#x" that is the line end.
    for (const Case& c : {Case{"ab\n#x", "ab", "#x"}, Case{"#x", "<null>", "#x"}, Case{"abc", "abc", "<null>"}}) {
        char* first = load(c.text);
        char* second = buffer;
        EXPECT_EQ(s.HugeStr_SeprateTwo_AddFlag(buffer, "#", &first, &second), 1);
        EXPECT_EQ(str(first), c.first) << c.text;
        EXPECT_EQ(str(second), c.second) << c.text;
        expectGuardsIntact();
    }
}

TEST_F(BasnellHugeStr, SeprateThreeSplitsAtTheSecondSeparatorFirst)
{
    struct Case { const char* text; bool addFlag; const char* first; const char* second; const char* third; };
    // Cutting at the second separator first lets "a;c" give a first and a third part with a null
    // between them. In the flag form each cut uses up the byte before the separator: "a =b ;c"
    // loses both blanks and yields "a", "=b" and ";c".
    for (const Case& c : {Case{"a=b;c", false, "a", "b", "c"}, Case{"a;c", false, "a", "<null>", "c"},
                          Case{";c", false, "<null>", "<null>", "c"}, Case{"a=b", false, "a", "b", "<null>"},
                          Case{"", false, "<null>", "<null>", "<null>"},
                          Case{"a =b ;c", true, "a", "=b", ";c"}, Case{"=b ;c", true, "<null>", "=b", ";c"}}) {
        load(c.text);
        char* out[3] = {buffer, buffer, buffer};  // every output is reset before use
        if (c.addFlag)
            EXPECT_EQ(s.HugeStr_SeprateThree_AddFlag(buffer, "=", ";", &out[0], &out[1], &out[2]), 1);
        else
            EXPECT_EQ(s.HugeStr_SeprateThree(buffer, "=", ";", &out[0], &out[1], &out[2]), 1);
        EXPECT_EQ(str(out[0]), c.first) << c.text;
        EXPECT_EQ(str(out[1]), c.second) << c.text;
        EXPECT_EQ(str(out[2]), c.third) << c.text;
        expectGuardsIntact();
    }
}

}  // namespace
