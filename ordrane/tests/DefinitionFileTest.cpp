// DEF and GXK definition documents: the records, reading (every tag and its cleaning rules, the GXK header,
// old versions), writing in the modern, old and stored forms, and hostile inputs. Fixtures are UTF-8 turned
// into GBK by iconv; what is written is decoded by iconv.
#include "ordrane/DefLineText.h"
#include "ordrane/OvFileDef.h"
#include "ordrane/tests/DbTestSupport.h"
#include "ordrane/tests/OrdraneTestSupport.h"
#include "platform/system/Gbk.h"

#include <gmock/gmock.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace ordrane_test;
using testing::HasSubstr;
using testing::Not;

namespace {

// A stream over bytes, closed when it goes.
class InStream {
public:
    explicit InStream(QByteArray bytes) : m_bytes(std::move(bytes))
    {
        m_bytes.append('\0');  // fmemopen refuses an empty buffer
        m_file = fmemopen(m_bytes.data(), size_t(m_bytes.size() - 1), "r");
    }
    ~InStream() { std::fclose(m_file); }
    operator FILE*() const { return m_file; }

private:
    QByteArray m_bytes;
    FILE* m_file;
};

// What a writer puts into a stream.
template <class Write>
QByteArray written(Write write, int expected = 0)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    EXPECT_EQ(write(stream), expected);
    std::fclose(stream);
    QByteArray bytes(buffer, qsizetype(size));
    std::free(buffer);
    return bytes;
}

// UTF-8 fixture text as the GBK bytes of a Windows file.
QByteArray gbk(const QString& text)
{
    return testkit::gbkByIconv(text);
}

// A DEF body read into table 0 of kind 1.
void readDef(COvFileDef& doc, const QString& body, int table = -1)
{
    ASSERT_EQ(doc.ReadFile_DEF(InStream(gbk(body)), table, 'p'), 0);
}

// Every GXK table of the bytes, found by its BEGIN line as hosts do.
void readGxk(COvFileDef& doc, const QByteArray& bytes)
{
    InStream in(bytes);
    char line[256];
    while (std::fgets(line, sizeof line, in)) {
        if (std::strstr(line, "BEGIN:TABLE")) {
            ASSERT_EQ(doc.ReadFile_GXK(in, 'p'), 0);
        }
    }
}

// The written bytes as text, after checking that iconv decodes them and every line ends in CR LF.
QString decoded(const QByteArray& bytes)
{
    const QString text = testkit::textByIconv(bytes);
    EXPECT_FALSE(text.isEmpty()) << "iconv refused the text";
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    return text;
}

std::string str(const QString& text)
{
    return text.toStdString();
}

TEST(DefinitionFile, RecordsHaveTheirDefaultsAndCopyRules)
{
    const PAGE_TABLE_INFORMATION page;
    EXPECT_EQ(page.cType, 49);
    EXPECT_EQ(page.nIndex, -1);
    EXPECT_EQ(page.nState, 1);
    PAGE_TABLE_INFORMATION upper(2);
    upper.strLineW = "w";
    upper.strLineWUpper = "W";
    const PAGE_TABLE_INFORMATION copy(upper);
    EXPECT_EQ(copy.strLineWUpper, "W");
    EXPECT_TRUE(upper.SetPageState(false));
    EXPECT_EQ(upper.nState, 3);
    PAGE_TABLE_INFORMATION fixedState(1);
    EXPECT_FALSE(fixedState.SetPageState(true));
    EXPECT_EQ(fixedState.nState, 1);

    const TABLE_BIANHAO cell;
    EXPECT_EQ(cell.nExtraCode, 180);
    EXPECT_EQ(cell.cExtraByte, 10);
    EXPECT_EQ(cell.cAreaKind, 'p');
    EXPECT_FALSE(cell.IsValid());
    EXPECT_TRUE(cell.IsCommonCell());

    TABLE_BLOCK_HEAD source;
    source.nRows = 4;
    source.cNext = 2;
    source.cNextRepeat = 7;
    source.cPrevRepeat = 8;
    TABLE_BLOCK_HEAD target;
    target.cNextRepeat = 1;
    target = source;
    EXPECT_EQ(target.nRows, 4);
    EXPECT_EQ(target.cNext, 2);
    EXPECT_EQ(target.cNextRepeat, 1);  // assignment keeps the target's repeat links
    EXPECT_EQ(target.cPrevRepeat, 255);
    const TABLE_BLOCK_HEAD built(source);
    EXPECT_EQ(built.cNextRepeat, 7);
    EXPECT_EQ(built.cPrevRepeat, 8);
}

TEST(DefinitionFile, AccessorsNumberFromOneAndGrow)
{
    COvFileDef doc;
    doc.table_bianhao_head(5)->strName = "五";
    EXPECT_EQ(doc.table_bianhao_head(-5)->strName, "五");
    EXPECT_EQ(doc.table_bianhao_head(40000), doc.table_bianhao_head(0));
    COvFileDef empty;
    empty.table_bianhao_head(120);
    EXPECT_EQ(empty.m_arCells.size(), 220);
    EXPECT_EQ(empty.m_arCells[219].nExtraCode, 180);
    *empty.table_summary_string_head(3) = "s";
    EXPECT_EQ(empty.m_arSummaryStrings.size(), 103);
    EXPECT_EQ(empty.table_summary_head(2)->nKey, 0);
}

TEST(DefinitionFile, RealsAreWholeNumbersWithinAHundredth)
{
    using ordrane::deftext::realText;
    const std::pair<float, const char*> cases[] = {
        {2.004f, "2"}, {2.5f, "2.500000"}, {2.995f, "3"}, {-0.004f, "0"}, {-1.0f, "-1"}, {12.345f, "12.345000"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(realText(value), text) << value;
    // Beyond the int range: the nearer end, and the real written as it is.
    using ordrane::deftext::my_ceil;
    const std::pair<float, int> wholes[] = {{3e9f, std::numeric_limits<int>::max()}, {-3e9f, std::numeric_limits<int>::min()},
                                            {2147483648.0f, std::numeric_limits<int>::max()}, {std::nanf(""), 0}};
    for (const auto& [value, whole] : wholes)
        EXPECT_EQ(my_ceil(value), whole) << value;
    EXPECT_EQ(realText(3e9f), "3000000000.000000");
    EXPECT_EQ(realText(2147483648.0f), "2147483648.000000");
}

namespace {

// One conversion of the scanner against sscanf's: the same count and, when converted, the same value and the
// rest of the line from the same place.
template <typename T>
void expectAsScanf(const char* text, const char* format, ordrane::deftext::LineScanner& (ordrane::deftext::LineScanner::*convert)(T&))
{
    T ours{}, theirs{};
    int n = 0;
    const int converted = std::max(std::sscanf(text, format, &theirs, &n), 0);
    ordrane::deftext::LineScanner scanner(text);
    (scanner.*convert)(ours);
    EXPECT_EQ(scanner.count(), converted) << text << " " << format;
    if (converted == 1) {
        EXPECT_EQ(ours, theirs) << text << " " << format;
        EXPECT_EQ(scanner.rest().size(), qsizetype(std::strlen(text)) - n) << text << " " << format;
    }
}

}  // namespace

// Numbers are taken as the C library's sscanf takes them for %d, %x and %f.
TEST(DefinitionFile, LineNumbersAreTakenAsScanfTakesThem)
{
    using ordrane::deftext::LineScanner;
    for (const char* text : {"12,7", " -3#x", "\t+42", "ff", "-ff", "1.5e3,", "1.e2", ".5", "-.5e-2#", "7.25E+1#", "abc",
                             "", ",1", "x1", "+0x1F,", "0XaB"}) {
        expectAsScanf(text, "%d%n", &LineScanner::d);
        expectAsScanf(text, "%x%n", &LineScanner::x);
        if (!std::strpbrk(text, "xX"))  // sscanf's %f reads hexadecimal reals too, which the files never hold
            expectAsScanf(text, "%f%n", &LineScanner::f);
    }
    // Where sscanf's one character of look-ahead has already taken more: a prefix or exponent with no digits
    // after it is left in the line.
    unsigned hex = 0;
    LineScanner prefix("0xg");
    EXPECT_EQ(prefix.x(hex).rest(), "xg");
    float real = 0;
    LineScanner exponent("5e+,");
    EXPECT_EQ(exponent.f(real).rest(), "e+,");
    EXPECT_FLOAT_EQ(real, 5);
}

TEST(DefinitionFile, ReadsEveryCellLineWithItsCleaningRules)
{
    COvFileDef doc;
    readDef(doc, QStringLiteral("S:1,0#0,0,0,0.000000\n"
                                "p:零 件\t号\n"
                                "e:!!!\n"
                                "c:!!!\n"
                                "d:1 0,20,60,30#p,1#4321,b4,33,7,5,0.5,1,3.5,0,0\r\n"
                                "a:0,1,0\n"
                                "F:宋体 (GB)\n"
                                "f:30,BOM 名\n"
                                "n:\\工装 库\n"
                                "i:!!!\n"
                                "E:名称\n"
                                "D:3:2, 0,1,0,1,*\n"
                                "L:甲 $$乙\n"
                                "P:第一\\r\\n第 二\n"
                                "C:线\n"
                                "S:2,0#0,0,0,0.000000\n"
                                "p:工序号\n"
                                "c:\n"
                                "a:0,0,1,2\n"
                                "D:0,1\n"
                                "d:-100,-100,-100,-100#p,1#0,b4,0,10,5,0,0,3.5,0,0\n"
                                "A:6.1.0\n"));
    ASSERT_EQ(doc.get_bianhao_end(), 2);
    const TABLE_BIANHAO& c = *doc.table_bianhao_head(1);
    EXPECT_EQ(c.strName, "零件号");                       // blanks and tabs removed
    EXPECT_EQ(c.strLibFile, "!!!");                       // read back unchanged
    EXPECT_EQ(c.strCaption, "零件号");                    // "!!!": the name
    EXPECT_EQ(c.strFont, "宋体");                         // cut at " ("; the f line leaves it
    EXPECT_EQ(c.nBomFieldLength, 30);
    EXPECT_EQ(c.strBomFieldName, "BOM名");
    EXPECT_EQ(c.strRsNode, "OrvaneCAPP工艺资源库\\工装 库");  // blanks kept
    EXPECT_EQ(c.strInfo, "");
    EXPECT_EQ(c.strRsField, "名称");
    EXPECT_EQ(c.nDataType, 3);
    EXPECT_EQ(c.nPrecision, 2);
    EXPECT_EQ(c.nEditKind, 0);
    EXPECT_EQ(c.nEditable, 1);
    EXPECT_EQ(c.nNewLine, 0);
    EXPECT_EQ(c.nPrintMode, 1);
    EXPECT_EQ(c.strPrintChar, "*");
    EXPECT_EQ(c.nAllowNull, 0);    // the a line cleared it; the D line keeps it
    EXPECT_EQ(c.nCellProperty, 0); // three values keep the property
    EXPECT_EQ(c.nCharAdjust, 1);
    EXPECT_EQ(c.strListText, "甲\r\n乙");
    EXPECT_EQ(c.strDefault, "第一\r\n第 二");
    EXPECT_EQ(c.strLineC, "线");
    EXPECT_FLOAT_EQ(c.fLeft, 10);
    EXPECT_FLOAT_EQ(c.fBottom, 20);
    EXPECT_FLOAT_EQ(c.fTop, 30);
    EXPECT_EQ(c.nGaps, 0x4321u);
    EXPECT_EQ(c.cOrders, 0x33);
    EXPECT_EQ(c.cExtraByte, 7);
    EXPECT_FLOAT_EQ(c.fFontHeight, 5);
    EXPECT_FLOAT_EQ(c.fFontGap, 0.5f);
    EXPECT_FLOAT_EQ(c.fFontWidth, 3.5f);

    const TABLE_BIANHAO& d = *doc.table_bianhao_head(2);
    EXPECT_EQ(d.strCaption, "工序号");  // empty: the name
    EXPECT_EQ(d.nCellProperty, 2);
    EXPECT_EQ(d.nEditKind, 1);          // a D line under 7 characters changes nothing
    EXPECT_FLOAT_EQ(d.fLeft, 0);        // "-100" rectangle
    EXPECT_EQ(doc.m_arVersions.value(0), 610u);
    EXPECT_EQ(doc.m_arPages[0].cType, 1);
    EXPECT_EQ(doc.m_arPages[0].nCellCount, 2);
}

TEST(DefinitionFile, ReadsHeadsSummariesAndOldPageCells)
{
    COvFileDef doc;
    readDef(doc, QStringLiteral("S:1\np:第页\nd:0,0,1,1#p,1#0,b4,0,10,5,0,0,3.5,0,0\n"
                                "S:2\np:共页\nd:0,0,1,1#c,1#0,b4,0,10,5,0,0,3.5,0,0\n"
                                "S:3\np:总页次\nd:0,0,1,1#p,1#0,b4,0,10,5,0,0,3.5,0,3\n"
                                "S:4\np:备注\n"
                                "B:1,5,8\n"
                                "B:2,4,7#0,50,40,10,1,0,0,0\n"
                                "B:3\n"
                                "R:1,102,3\n"
                                "r,一二三四五六七八九十一\n"
                                "r,乙\n"
                                "A:5.2.3\n"
                                "R:2,5,1\n"
                                "r,丙\n"),
            -2);
    EXPECT_EQ(doc.table_bianhao_head(1)->nCellProperty, 2);
    EXPECT_EQ(doc.table_bianhao_head(2)->nCellProperty, 1);
    EXPECT_EQ(doc.table_bianhao_head(2)->cAreaKind, 'p');
    EXPECT_EQ(doc.table_bianhao_head(3)->nCellProperty, 0);  // in block 3: not examined
    EXPECT_EQ(doc.table_bianhao_head(4)->cAreaKind, 'g');    // 5.2.3 DEF of kind 2: a cell-group cell

    ASSERT_EQ(doc.get_block_end(), 2);  // "B:3" is too short
    const TABLE_BLOCK_HEAD& shortHead = *doc.table_block_head(1);
    EXPECT_EQ(shortHead.nRows, 5);
    EXPECT_FLOAT_EQ(shortHead.fRowHeight, 8);
    EXPECT_EQ(shortHead.cPrev, 255);  // values a short line does not give are none
    EXPECT_EQ(shortHead.cNextRepeat, 255);
    EXPECT_EQ(doc.table_block_head(2)->cPrev, 1);
    EXPECT_EQ(doc.table_block_head(2)->cNext, 255);  // 0: none

    ASSERT_EQ(doc.m_nSummaryCount, 2);
    const TABLE_SUMMARY_HEAD& summary = *doc.table_summary_head(1);
    EXPECT_EQ(summary.nKey, 0x102);
    EXPECT_EQ(summary.nStringCount, 3);
    EXPECT_EQ(*doc.table_summary_string_head(1), "一二三四五六七八九十");  // 20 GBK bytes
    EXPECT_EQ(*doc.table_summary_string_head(3), "");  // the A line taken as the third string
    EXPECT_EQ(doc.m_arVersions.value(0), 0u);          // so no version was read
}

TEST(DefinitionFile, ReadsGxkHeadersAndVersions)
{
    REQUIRE_TOOL("iconv");
    COvFileDef doc;
    readGxk(doc, gbk(QString::fromUtf8(readFile(fixture("def/tables.gxk.utf8")))));
    ASSERT_EQ(doc.m_nPageCount, 2);
    const PAGE_TABLE_INFORMATION& first = doc.m_arPages[1];
    EXPECT_EQ(first.strCaption, "过程卡首页");
    EXPECT_EQ(first.strFileName, "a.cha");
    EXPECT_EQ(first.cType, 1);
    EXPECT_EQ(first.nIndex, 1);
    EXPECT_FLOAT_EQ(first.fOffsetX, 100);
    EXPECT_FLOAT_EQ(first.fValue3, 0.5f);
    EXPECT_EQ(first.strLineW, "宽线");
    EXPECT_EQ(first.nCellCount, 3);
    EXPECT_FLOAT_EQ(doc.table_bianhao_head(1)->fLeft, 110);  // relative to the origin in the file
    EXPECT_EQ(doc.table_bianhao_head(3)->nCellProperty, 1);
    EXPECT_EQ(doc.m_nMiddleCount, 1);
    EXPECT_EQ(doc.m_middle[1].nRepeat, 2);
    EXPECT_EQ(doc.m_nMidColCount, 2);
    EXPECT_EQ(doc.m_nGroupHeadCount, 1);
    EXPECT_EQ(doc.m_groupHeads[1].strText, "组一");

    const PAGE_TABLE_INFORMATION& second = doc.m_arPages[2];
    EXPECT_EQ(second.strCaption, "附页");
    EXPECT_EQ(second.strFileName, "b.cha");
    EXPECT_EQ(second.cType, 3);  // kind 1 of an attached page
    EXPECT_EQ(second.nFirstCell, 4);
    EXPECT_EQ(doc.m_arVersions.value(1), 610u);
    EXPECT_EQ(doc.m_arVersions.value(2), 523u);
    EXPECT_EQ(doc.table_bianhao_head(4)->nCellProperty, 2);

    COvFileDef later;
    readGxk(later, gbk(QStringLiteral("BEGIN:TABLE\nN::x.cha\nK,2,0,0,0,0\nA:6.1.0\nEND:TABLE\n"
                                      "BEGIN:TABLE\nN::y.cha\nK,2,0,0,0,0\nEND:TABLE\n")));
    EXPECT_EQ(later.m_arPages[1].strCaption, "首页");
    EXPECT_EQ(later.m_arPages[2].strCaption, "无");
}

TEST(DefinitionFile, WritesTheModernFormOfTableZero)
{
    REQUIRE_TOOL("iconv");
    COvFileDef doc;
    readDef(doc, QStringLiteral("S:1,0#0,0,0,0.000000\np:名\ne:\nL:a$$b\nd:2.004,2.5,2.995,-0.004#p,0#0,b4,0,10,0,0,0,0,0,ff\n"
                                "S:2,0#0,0,0,0.000000\np:列\nd:0,0,1,1#p,0#0,b4,0,10,0,0,0,0,0,1\n"
                                "B:1,5,8#10,110,80,60,0,-1,0,0\n"
                                "M:y,10,110,80,10#0,0\nm:1,2\nY:y,1,0\nq:y\nA:5.2.3\n"));
    doc.table_bianhao_head(1)->strListText = "x\r\ny";
    EXPECT_EQ(written([&](FILE* s) { return doc.SaveFile_DEF(s, -1); }, -4), "");
    EXPECT_EQ(written([&](FILE* s) { return doc.SaveFile_DEF(s, 5); }, -4), "");
    const QString text = decoded(written([&](FILE* s) { return doc.SaveFile_DEF(s, 0); }));
    EXPECT_THAT(str(text), HasSubstr("\r\ne:!!!\r\n"));
    EXPECT_THAT(str(text), HasSubstr("\r\nd:2,2.500000,3,0#p,0#0,b4,0,10,0,0,0,0,0,ff\r\n"));
    EXPECT_THAT(str(text), HasSubstr("\r\na:0,0,1,0\r\n"));
    EXPECT_THAT(str(text), HasSubstr("\r\nL:x$$y\r\n"));
    EXPECT_EQ(doc.table_bianhao_head(1)->strListText, "x$$y");  // the document keeps the written form
    EXPECT_THAT(str(text), HasSubstr("\r\nB:1,5,8#10,110,80,60,-1,-1,-1,-1\r\n"));
    EXPECT_THAT(str(text), HasSubstr("\r\nM:y,10,110,80,10#12,8.000000\r\nm:1,2\r\n"));  // 100 high, no row height
    EXPECT_TRUE(text.endsWith("q:y\r\nA:6.1.0\r\n"));
    EXPECT_EQ(doc.m_arPages[0].cType, 1);
    EXPECT_EQ(doc.m_arVersions, QList<unsigned>{610});
}

TEST(DefinitionFile, WritesOldAndStoredGxkForms)
{
    REQUIRE_TOOL("iconv");
    COvFileDef doc;
    readGxk(doc, gbk(QString::fromUtf8(readFile(fixture("def/tables.gxk.utf8")))));
    // A virtual cell ends its table's cells in the old form.
    TABLE_BIANHAO& fourth = *doc.table_bianhao_head(3);
    fourth.sVirtual = 1;
    const QString old = decoded(written([&](FILE* s) { return doc.SaveFile_GXK_InDLL(s, 'p', 1); }));
    const QString firstTable = old.section(QStringLiteral("END:TABLE"), 0, 0);
    EXPECT_THAT(str(firstTable), HasSubstr("\r\nS:2\r\n"));
    EXPECT_THAT(str(firstTable), Not(HasSubstr("S:3")));
    EXPECT_THAT(str(firstTable), Not(HasSubstr("\r\na:")));
    EXPECT_THAT(str(firstTable), HasSubstr("\r\nc:!!!\r\n"));
    EXPECT_THAT(str(firstTable), HasSubstr("\r\nD:3:2,0,1,0,1,*,0,1\r\n"));
    EXPECT_TRUE(firstTable.contains("A:5.2.3\r\n"));
    fourth.sVirtual = 0;

    const QString stored = decoded(written([&](FILE* s) { return doc.SaveFile_GXK_InDLL(s, 'p', 0); }));
    const QString second = stored.section(QStringLiteral("BEGIN:TABLE"), 2);
    EXPECT_THAT(str(stored.section(QStringLiteral("BEGIN:TABLE"), 1, 1)), HasSubstr("\r\na:0,1,1,0\r\n"));
    EXPECT_THAT(str(second), HasSubstr("\r\na:0,0,1\r\n"));
    EXPECT_THAT(str(second), HasSubstr("A:5.2.3\r\nEND:TABLE"));
    EXPECT_THAT(str(second), HasSubstr("N:附页:b.cha\r\nK,3,0,0,0,0\r\n"));
    doc.m_arVersions[2] = 620;
    EXPECT_THAT(str(decoded(written([&](FILE* s) { return doc.SaveFile_GXK_InDLL(s, 'p', 0); })).section("BEGIN:TABLE", 2)),
                Not(HasSubstr("\r\na:")));

    const QList<unsigned> selection{1, 1, 0};
    const QString selected = decoded(written([&](FILE* s) { return doc.SaveFile_GXK(s, 'p', &selection); }));
    EXPECT_EQ(selected.count("BEGIN:TABLE"), 1);
    EXPECT_THAT(str(selected), HasSubstr("T:1,工序号\r\nT:2,内容\r\nZ:1,2,0.500000,组一\r\nq:y\r\nA:6.1.0\r\nw:宽线\r\nW:粗线\r\nEND:TABLE"));
}

TEST(DefinitionFile, StoredGxkWrittenTwiceIsIdentical)
{
    REQUIRE_TOOL("iconv");
    REQUIRE_TOOL("cmp");
    COvFileDef first;
    readGxk(first, gbk(QString::fromUtf8(readFile(fixture("def/tables.gxk.utf8")))));
    const QByteArray once = written([&](FILE* s) { return first.SaveFile_GXK_InDLL(s, 'p', 0); });
    COvFileDef second;
    readGxk(second, once);
    const QByteArray twice = written([&](FILE* s) { return second.SaveFile_GXK_InDLL(s, 'p', 0); });
    const QString a = testkit::sandboxDir() + "/once.gxk", b = testkit::sandboxDir() + "/twice.gxk";
    writeFile(a, once);
    writeFile(b, twice);
    EXPECT_EQ(testkit::runTool("cmp", {a, b}), 0);
    decoded(once);
}

TEST(DefinitionFile, StreamErrorsAnswerMinusOne)
{
    COvFileDef doc;
    readDef(doc, QStringLiteral("S:1\np:名\n"));
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(doc.SaveFile_DEF(full, 0), -1);
    std::fclose(full);
}

// A summary line announcing more strings than the file holds: refused, and the head keeps only the strings
// read, so writing it back is as short as the file was.
TEST(DefinitionFile, SummaryCountsAreBoundedByTheStringsRead)
{
    COvFileDef doc;
    const QByteArray unbacked = "S:1\np:x\nd:0,0,1,1#p,1#0,b4,0,10,0,0,0,0,0,0\nR:1,1,2147483647\nr,\nr,\n";
    EXPECT_EQ(doc.ReadFile_DEF(InStream(unbacked), -1, 'p'), -105);
    ASSERT_EQ(doc.m_nSummaryCount, 1);
    EXPECT_EQ(doc.table_summary_head(1)->nStringCount, 2);
    const QByteArray out = written([&](FILE* s) { return doc.SaveFile_DEF(s, 0); });
    EXPECT_LT(out.size(), 1000);
    EXPECT_TRUE(out.contains("R:1,1,2\r\nr,\r\nr,\r\n")) << out.toStdString();

    // Lines too short to be strings are consumed but not counted.
    COvFileDef shortLines;
    EXPECT_EQ(shortLines.ReadFile_DEF(InStream("S:1\nR:1,1,3\nr,a\nr\nr,b\nR:2,2,1\nr,c\n"), -1, 'p'), 0);
    EXPECT_EQ(shortLines.table_summary_head(1)->nStringCount, 2);
    EXPECT_EQ(shortLines.table_summary_head(2)->nFirstString, 3);
    EXPECT_EQ(*shortLines.table_summary_string_head(3), "c");
}

// An area letter outside ASCII does not fit the one-byte field: it is not taken, the rest of the line is,
// and what is written reads back whole.
TEST(DefinitionFile, AnAreaLetterOutsideAsciiIsNotTaken)
{
    REQUIRE_TOOL("iconv");
    COvFileDef doc;
    readDef(doc, QStringLiteral("S:1\np:名\nd:0,0,1,1#中,1#0,b4,0,10,5,0,0,3.5,0,7\nS:2\np:次\nd:0,0,1,1#°,1#0,b4,0,10,0,0,0,0,0,0\n"));
    EXPECT_EQ(doc.table_bianhao_head(1)->cAreaKind, 'p');
    EXPECT_EQ(doc.table_bianhao_head(2)->cAreaKind, 'p');
    EXPECT_FLOAT_EQ(doc.table_bianhao_head(1)->fFontHeight, 5);
    EXPECT_EQ(doc.table_bianhao_head(1)->byBlockNo, 7);
    const QByteArray out = written([&](FILE* s) { return doc.SaveFile_DEF(s, 0); });
    EXPECT_FALSE(out.contains('\0'));
    EXPECT_THAT(str(decoded(out)), HasSubstr("\r\nd:0,0,1,1#p,1#0,b4,0,10,5,0,0,3.500000,0,7\r\n"));
}

// A middle-area kind or repeat letter outside ASCII is not taken: the fields keep their letters, so what is
// written holds no NUL byte and reads back with the area's rectangle and rows.
TEST(DefinitionFile, MiddleAreaLettersOutsideAsciiKeepTheirFields)
{
    REQUIRE_TOOL("iconv");
    const QString card = QStringLiteral(
        "BEGIN:TABLE\nN:过程卡:a.cha\nK,1,0,0,0,0\nS:1\np:工序号\nd:10,100,30,110#p,1#0,b4,0,10,5,0,0,3.5,0,0\n"
        "M:中,10,110,80,10#5,8\nm:1,1\nY:°,2,20\nA:6.1.0\nEND:TABLE\n");
    COvFileDef doc;
    readGxk(doc, gbk(card));
    EXPECT_EQ(doc.m_middle[1].cKind, 'n');
    EXPECT_EQ(doc.m_middle[1].cYLetter, 'n');
    EXPECT_EQ(doc.m_middle[1].nRepeat, 2);
    const QByteArray out = written([&](FILE* s) { return doc.SaveFile_GXK(s, 'p', nullptr); });
    EXPECT_FALSE(out.contains('\0'));
    COvFileDef again;
    readGxk(again, out);
    EXPECT_FLOAT_EQ(again.m_middle[1].fLeft, 10);
    EXPECT_FLOAT_EQ(again.m_middle[1].fRight, 80);
    EXPECT_EQ(again.m_middle[1].nRows, 5);
    EXPECT_FLOAT_EQ(again.m_middle[1].fRowHeight, 8);
}

// Numbers at the ends of their ranges: a middle column of the smallest int, reals past the int range where
// whole numbers are made of them. They end at the nearer end of the range, never wrapped.
TEST(DefinitionFile, ExtremeNumbersEndAtTheIntRange)
{
    const QString card = QStringLiteral(
        "BEGIN:TABLE\nN:过程卡:a.cha\nK,1,0,0,0,0\n"
        "S:1\np:甲\nd:10,100,3e38,110#p,1#0,b4,0,10,5,0,0,3.5,0,0\n"
        "S:2\np:乙\nd:10,100,30,110#p,1#0,b4,0,10,5,0,0,3.5,0,0\n"
        "M:y,0,3e38,80,0#5,0\nm:1,2\nY:y,0,0\nV:1,1,0,12,设,设名\nv:1,3e38,库,\nq:y\nA:5.2.3\nEND:TABLE\n");
    COvFileDef doc;
    readGxk(doc, sys::toGbk(card));
    const int last = doc.get_bianhao_end();
    ASSERT_EQ(last, 3);  // the virtual column after the two cells
    EXPECT_FLOAT_EQ(doc.table_bianhao_head(last)->fLeft, float(std::numeric_limits<int>::max()));
    EXPECT_FLOAT_EQ(doc.table_bianhao_head(last)->fRight, float(std::numeric_limits<int>::max()));
    // Row height 0: the rows are counted from the area's height, which no int holds.
    const QString out = QString::fromLatin1(written([&](FILE* s) { return doc.SaveFile_GXK(s, 'p', nullptr); }));
    EXPECT_TRUE(out.contains(QStringLiteral("#2147483647,8.000000\r\n"))) << str(out);

    COvFileDef smallest;
    readGxk(smallest, sys::toGbk(QString(card).replace(QStringLiteral("m:1,2"), QStringLiteral("m:1,-2147483648"))));
    EXPECT_EQ(smallest.m_nMidCols[1], std::numeric_limits<int>::min());
}

// A version too long for the number it makes is the largest one, never a wrapped (old) one.
TEST(DefinitionFile, ALongVersionIsNotTakenForAnOldOne)
{
    COvFileDef doc;
    readDef(doc, QStringLiteral("S:1\np:第页\nd:0,0,1,1#p,1#0,b4,0,10,0,0,0,0,0,0\nA:21474837.0.0\n"));
    EXPECT_EQ(doc.table_bianhao_head(1)->nCellProperty, 0);  // only files up to 6.0.0 mark page cells by name
    EXPECT_EQ(doc.m_arVersions.value(0), unsigned(std::numeric_limits<int>::max()));
}

// An old process card whose middle area gets virtual columns from V lines keeps them when written in the
// modern or stored form and read again.
TEST(DefinitionFile, VirtualColumnsOfOldFilesStayInTheMiddleArea)
{
    const QString card = QStringLiteral(
        "BEGIN:TABLE\nN:过程卡:a.cha\nK,1,0,0,0,0\n"
        "S:1\np:工序号\nd:10,100,30,110#p,1#0,b4,0,10,5,0,0,3.5,0,0\n"
        "S:2\np:名称\nd:30,100,50,110#p,1#0,b4,0,10,5,0,0,3.5,0,0\n"
        "S:3\np:内容\nd:50,100,80,110#p,1#0,b4,0,10,5,0,0,3.5,0,0\n"
        "M:y,10,110,80,10#5,8\nm:3,1,2,3\nY:y,0,0\n"
        "V:3,1,0,12,设备,设备名\nv:1,40,设备库,\nj:节点\nk:字段\n"
        "V:3,2,0,10,工装,工装名\nv:1,40,工装库,\nq:y\nA:5.2.3\nEND:TABLE\n");
    COvFileDef old;
    readGxk(old, sys::toGbk(card));
    const QStringList columns = {"工序号", "名称", "内容", "设备名", "工装名"};
    QStringList names;
    old.GetMidColNames(&names);
    ASSERT_EQ(names, columns);
    const QByteArray modern = written([&](FILE* s) { return old.SaveFile_GXK(s, 'p', nullptr); });
    const QByteArray stored = written([&](FILE* s) { return old.SaveFile_GXK_InDLL(s, 'p', 0); });
    for (const QByteArray& bytes : {modern, stored}) {
        COvFileDef again;
        readGxk(again, bytes);
        again.GetMidColNames(&names);
        EXPECT_EQ(names, columns) << bytes.toStdString();
        EXPECT_EQ(again.get_bianhao_end(), 5);
    }
}

// Inputs that run past the document's fixed lists, and a table that does not exist.
TEST(DefinitionFile, HostileInputsStayInsideTheLists)
{
    QString columns = QStringLiteral("m:5000");
    for (int i = 1; i <= 5000; ++i)
        columns += QStringLiteral(",%1").arg(i % 7 + 1);
    QString body = QStringLiteral("M:y,10,110,80,10#5,8\n") + columns + QStringLiteral("\nq:y\n");
    for (int i = 0; i < 300; ++i)
        body += QStringLiteral("S:%1,1#0,%1,0,1.5\np:虚%1\nd:0,0,0,0#p,1#0,b4,0,10,0,0,0,0,0,ff\n").arg(i + 1);
    for (int i = 0; i < 250; ++i)
        body += QStringLiteral("V:0,%1,0,2,甲,乙%1\nv:1,9999,库,二\nZ:1,2,0,组\n").arg(i);
    body += QStringLiteral("T:500,x\nT:0,y\n");
    COvFileDef doc;
    ASSERT_EQ(doc.ReadFile_DEF(InStream(sys::toGbk(body)), -1, 'p'), 0);
    EXPECT_LE(doc.m_nMidColCount, 100);
    EXPECT_EQ(doc.m_nMidColTotal, COvFileDef::kMaxMidCols);
    EXPECT_EQ(g_nVirtualColCount, COvFileDef::kMaxVirtualCols);
    EXPECT_EQ(g_arVirtualCols[1].nLength, 500);
    EXPECT_EQ(doc.m_nGroupHeadCount, COvFileDef::kMaxGroupHeads);
    EXPECT_EQ(doc.get_bianhao_end(), 300 + COvFileDef::kMaxVirtualCols);
    EXPECT_FALSE(written([&](FILE* s) { return doc.SaveFile_DEF(s, 0); }).isEmpty());

    EXPECT_EQ(doc.ReadFile_DEF(InStream("S:1\np:x\n"), 7, 'p'), -4);
    EXPECT_EQ(doc.get_bianhao_end(), 400);  // nothing read
    doc.ReleaseData();
    EXPECT_EQ(g_nVirtualColCount, 0);
    EXPECT_EQ(doc.ReadFile_GXK(InStream("K,1\nS:1\nM:y,1,2,3,4#1,1\nM:y\nM:y\nM:y,1,2,3,4#1,1\n"), 'p'), 0);
    EXPECT_EQ(doc.m_nMiddleCount, 3);
}

}  // namespace
