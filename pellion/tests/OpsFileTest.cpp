// The markup records, the opinion store and the OPS file, checked also by an OPS reader of our own in Python.
#include "pellion/OpsFile.h"
#include "platform/system/Gbk.h"
#include "platform/testkit/TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pellion;

namespace {

const char kPython[] = "/usr/bin/python3";

QString ParserScript()
{
    // The script is run from the source tree. Its "read" command prints an OPS file as JSON, and
    // "write" makes an OPS file from such JSON.
    return testkit::sourceDir() + "/pellion/tests/ops_parser.py";
}

CPostilOpinion SampleOpinion()
{
    // Chosen to strain the format: a line break in the text, a comma in the replier's name, a
    // blank and brackets in the font. The fractions .5 and .25 are exact in binary, so values can
    // be compared with == after a trip through decimal text.
    CPostilOpinion o;
    o.m_nFileId = 0;
    o.m_nDisplayMode = 2;
    o.m_nPage = 4;
    o.m_nReserved = 7;
    o.m_fLeft = 10.5f, o.m_fTop = 80, o.m_fRight = 60.25f, o.m_fBottom = 70;
    o.m_fHeight = 12;
    o.m_strFont = "宋体 (CHINESE_GB2312)";
    o.m_strTime = "2026-03-04-09:15";
    o.m_strText = "孔距改为\r\n20mm";
    o.m_points = {{5, 6, CPostilLeaderPoint::Arrow, 0, 0}, {30.5f, 40, CPostilLeaderPoint::Ellipse, 15, 12}};
    CPostilReply reply;
    reply.m_nIndex = 0;
    reply.m_strReplier = "Zhang, San Li";
    reply.m_strTime = "2026-03-05-10:00";
    reply.m_nQuickState = CPostilReply::Modified;
    reply.m_strText = "已改";
    o.m_replies = {reply};
    return o;
}

// Uses one name for both the user's id and the display name. Records are main files unless a test
// passes 0.
CPostilFileInfo FileRecord(int id, const QString& name, int main = 1)
{
    CPostilFileInfo f;
    f.m_nFileId = id;
    f.m_strUserId = name;
    f.m_strUserName = name;
    f.m_nMain = main;
    f.m_nMayMarkup = 1;
    return f;
}

// Compares what the file itself carries. Serial and author are left out because they are given at
// reading: the serial by position, the author by the file record.
void ExpectSameOpinion(const CPostilOpinion& a, const CPostilOpinion& b)
{
    EXPECT_EQ(a.m_nDisplayMode, b.m_nDisplayMode);
    EXPECT_EQ(a.m_nPage, b.m_nPage);
    EXPECT_EQ(a.m_nReserved, b.m_nReserved);
    EXPECT_EQ(QList<float>({a.m_fLeft, a.m_fTop, a.m_fRight, a.m_fBottom}),
              QList<float>({b.m_fLeft, b.m_fTop, b.m_fRight, b.m_fBottom}));
    EXPECT_EQ(a.m_fHeight, b.m_fHeight);
    EXPECT_EQ(a.m_strFont, b.m_strFont);
    EXPECT_EQ(a.m_strTime, b.m_strTime);
    EXPECT_EQ(a.m_strText, b.m_strText);
    EXPECT_EQ(a.m_points, b.m_points);
    // Must stop here when the sizes differ, because the loop uses the same index for both lists.
    // ASSERT_EQ leaves only this helper; the calling test goes on.
    ASSERT_EQ(a.m_replies.size(), b.m_replies.size());
    for (size_t i = 0; i < a.m_replies.size(); ++i)
        EXPECT_TRUE(a.m_replies[i].SameContent(b.m_replies[i])) << i;
}

QByteArray Group(const QStringList& lines)
{
    // Gives the lines as GBK bytes, as they stand in a file, each ended by a line feed. Tests that
    // need a last line without one chop that byte off.
    return sys::toGbk(lines.join('\n') + '\n');
}

class OpsFile : public testing::Test {
protected:
    QString Path(const QString& name) { return dir.filePath(name); }
    // One file's opinions composed and written.
    QString Save(CPostilLists& lists, const QString& name)
    {
        // Only the first file record is composed, so a test has to put the record it wants written
        // at the front.
        testkit::writeFile(Path(name), COpsFile::Compose(lists, lists.m_files.front()));
        return Path(name);
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(OpsFile, OpinionWithPointsAndReplyReadsBackWholeThroughTheFile)
{
    CPostilLists lists;
    lists.m_files = {FileRecord(0, "李四")};
    CPostilOpinion sample = SampleOpinion();
    sample.m_strText += QString(250, QChar(u'字'));  // 500 more bytes: far past a 255-byte line
    // The last two arguments are the display mode and the page. They appear in the P line below as
    // 2 and 4, followed by the reserved 7 and the box as left, top, right and bottom with six
    // decimals.
    lists.AddOpinion(sample, 2, 4);
    const QString path = Save(lists, "one.ops");
    const QByteArray bytes = testkit::readFile(path);
    EXPECT_TRUE(bytes.contains("\r\nP0,2,4,7,10.500000,80.000000,60.250000,70.000000\r\n")) << "the P line starts with 0";
    // The fields are index, replier, time and quick state, where Modified is written as 1. The
    // name's comma is not escaped.
    EXPECT_TRUE(bytes.contains("\r\nr0," + sys::toGbk(u"Zhang, San Li") + ",2026-03-05-10:00,1\r\n"));

    // Read with CR LF, and again with LF alone: the same opinion.
    for (const QByteArray& data : {bytes, QByteArray(bytes).replace("\r\n", "\n")}) {
        CPostilLists back;
        // Deliberately another name than the writer's, to show that the author is taken from the
        // file record given to Read and not from the data.
        back.m_files = {FileRecord(0, "王五")};
        int groups = 0;
        ASSERT_EQ(COpsFile::Read(data, back.m_files[0], &back, &groups), 1);
        ASSERT_EQ(groups, 1);
        const CPostilOpinion& o = back.GetOpinion(1);
        ExpectSameOpinion(o, sample);
        EXPECT_EQ(o.m_nSerial, 1);
        EXPECT_EQ(o.m_strAuthor, "王五") << "the author is the file's reviewer";
        // Entry 2 of the box is the right edge. The box is kept a second time as it was read, and
        // a reply that came from a file is marked as stored.
        EXPECT_EQ(o.m_fBoxAsRead[2], 60.25f);
        EXPECT_EQ(o.m_replies[0].m_nStored, 1);
    }
}

TEST_F(OpsFile, PythonReaderAgreesAndItsFileLoads)
{
    REQUIRE_TOOL(kPython);
    CPostilLists lists;
    lists.m_files = {FileRecord(0, "李四")};
    const CPostilOpinion sample = SampleOpinion();
    lists.AddOpinion(sample, 2, 4);
    // An opinion with nothing but a time set. It shows that empty text survives and that an unset
    // font is written as the default one.
    CPostilOpinion bare;
    bare.m_nFileId = 0;
    bare.m_strTime = "2026-03-04-09:16";
    lists.AddOpinion(bare, 0, 1);
    QByteArray json;
    ASSERT_EQ(testkit::runTool(kPython, {ParserScript(), "read", Save(lists, "ours.ops")}, &json), 0) << json.data();
    const QJsonArray read = QJsonDocument::fromJson(json).array();
    ASSERT_EQ(read.size(), 2);
    const QJsonObject first = read[0].toObject();
    EXPECT_EQ(first["font"].toString(), sample.m_strFont);
    EXPECT_EQ(first["text"].toString(), sample.m_strText);
    EXPECT_EQ(first["box"].toArray(), QJsonArray({10.5, 80, 60.25, 70}));
    // A point is x, y, kind and two sizes; the ellipse is stored as kind 2.
    EXPECT_EQ(first["points"].toArray()[1].toArray(), QJsonArray({30.5, 40, 2, 15, 12}));
    EXPECT_EQ(first["replies"].toArray()[0].toArray(),
              QJsonArray({0, "Zhang, San Li", "2026-03-05-10:00", 1, "已改"}));
    EXPECT_EQ(read[1].toObject()["text"].toString(), "");
    EXPECT_EQ(read[1].toObject()["font"].toString(), CPostilOpinion::DefaultFont);

    // What the Python writer makes loads into the same opinions.
    testkit::writeFile(Path("theirs.json"), json);
    // The JSON read from our own file goes back through the Python writer. The opinions thus pass
    // through both writers and both readers before they are compared with the stored ones.
    ASSERT_EQ(testkit::runTool(kPython, {ParserScript(), "write", Path("theirs.ops"), Path("theirs.json")}), 0);
    CPostilLists back;
    back.m_files = {FileRecord(0, "李四")};
    ASSERT_EQ(COpsFile::Load(Path("theirs.ops"), back.m_files[0], &back), 1);
    ASSERT_EQ(back.OpinionCount(), 2);
    ExpectSameOpinion(back.GetOpinion(1), lists.GetOpinion(1));
    ExpectSameOpinion(back.GetOpinion(2), lists.GetOpinion(2));
}

// Names, fonts and times come from the host as they are: a line break in one never splits a record.
TEST_F(OpsFile, LineBreaksInPlainFieldsBecomeBlanks)
{
    REQUIRE_TOOL(kPython);
    CPostilLists lists;
    lists.m_files = {FileRecord(0, "李四")};
    CPostilOpinion o = SampleOpinion();
    o.m_strFont = "宋体\n(CHINESE_GB2312)";
    // Each break character turns into one blank of its own, so CR LF gives the two blanks expected
    // below.
    o.m_strTime = "2026-03-04\r\n09:15";
    o.m_replies[0].m_strReplier = "张\n三";
    o.m_replies[0].m_strTime = "2026-03-05\r10:00";
    lists.AddOpinion(o, 2, 4);
    // A second, ordinary opinion follows: if a break had split the first record, this one would be
    // lost or read wrongly.
    lists.AddOpinion(SampleOpinion(), 2, 4);
    const QString path = Save(lists, "breaks.ops");
    QByteArray json;
    ASSERT_EQ(testkit::runTool(kPython, {ParserScript(), "read", path}, &json), 0) << json.data();
    const QJsonArray read = QJsonDocument::fromJson(json).array();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].toObject()["font"].toString(), "宋体 (CHINESE_GB2312)");
    EXPECT_EQ(read[0].toObject()["time"].toString(), "2026-03-04  09:15");
    EXPECT_EQ(read[0].toObject()["replies"].toArray()[0].toArray(),
              QJsonArray({0, "张 三", "2026-03-05 10:00", 1, "已改"}));
    CPostilLists back;
    back.m_files = {FileRecord(0, "李四")};
    ASSERT_EQ(COpsFile::Load(path, back.m_files[0], &back), 1);
    ASSERT_EQ(back.OpinionCount(), 2);
    ExpectSameOpinion(back.GetOpinion(2), SampleOpinion());
}

TEST_F(OpsFile, SignatureAndGroupRules)
{
    const QByteArray head = COpsFile::Head();
    // The signature's length without its line end. In the first case below, mid(s + 2) skips the
    // CR LF after it so that blanks can be put in between.
    const qsizetype s = COpsFile::Signature.size();
    const QByteArray group = Group({"P0,0,1,0,0,20,20,0", "F,10,宋体", "T,t", "K,1,41", "N,0,0"});
    // Result 1 means that the data was accepted, even with no opinions in it, as for the empty
    // file; 0 means refused. Groups is the number of opinions found, which is 0 whenever the file
    // is refused.
    struct Case {
        const char* name;
        QByteArray data;
        int result, groups;
    } cases[] = {
        {"trailing blanks after the signature", head.left(s) + "   \r\n" + head.mid(s + 2) + group, 1, 1},
        {"signature in other letter case", head.left(s).toUpper() + head.mid(s) + group, 0, 0},
        {"empty file", "", 1, 0},
        {"comment and empty lines", head + ";P0\r\n\r\n" + group, 1, 1},
        {"a P line followed by another P line", head + "P0,0,1,0,0,0,0,0\n" + group, 0, 0},
        {"last line without a line feed", head + group.chopped(1), 1, 1},
        {"lines before the opinion section are ignored", COpsFile::Signature + "\n" + group, 1, 0},
    };
    for (const Case& c : cases) {
        CPostilLists lists;
        const CPostilFileInfo file = FileRecord(0, "a");
        lists.m_files = {file};
        // Starts at -1, a value Read would not give, so the check also proves that the count is
        // set when the data is refused.
        int groups = -1;
        EXPECT_EQ(COpsFile::Read(c.data, file, &lists, &groups), c.result) << c.name;
        EXPECT_EQ(groups, c.groups) << c.name;
        int counted = -1;
        // Without a store, Read only counts; it has to give the same result and number as a real
        // read.
        EXPECT_EQ(COpsFile::Read(c.data, file, nullptr, &counted), c.result) << c.name << " (counting)";
        EXPECT_EQ(counted, c.groups) << c.name << " (counting)";
    }
    // The last line keeps its last character when no line feed follows it.
    CPostilLists lists;
    lists.m_files = {FileRecord(0, "a")};
    // The reply's text is one byte, 41, the letter A. If the reader dropped the last character
    // along with the absent line feed, the piece would be "4", a different byte.
    const QByteArray reply = Group({"P0,0,1,0,0,20,20,0", "F,10,a", "T,t", "K,0,", "N,0,1", "r0,a,t,0", "R,1,41"});
    ASSERT_EQ(COpsFile::Read(head + reply.chopped(1), lists.m_files[0], &lists), 1);
    EXPECT_EQ(lists.GetOpinion(1).m_replies.at(0).m_strText, "A");
}

TEST_F(OpsFile, CountsAndRepliesReadAsChosen)
{
    CPostilOpinion o;
    // An N line announcing two thousand million points: the two D lines present, no more.
    ASSERT_TRUE(o.TextRead(Group({"P0,0,1,0,0,20,20,0", "F,10.5,黑体 (GB2312)", "T,t", "K,0,", "N,2000000000,3",
                                  "D0,1,2,3,4,5", "D1,6,7,0,0,0", "r0,Zhang, San Li,2026-01-01-08:00,2", "R,2,6f,6b",
                                  "r1,nobody", "R,1,41"})));
    EXPECT_EQ(o.m_points.size(), 2u);
    EXPECT_EQ(o.m_points[1], (CPostilLeaderPoint{6, 7, 0, 0, 0}));
    EXPECT_EQ(o.m_fHeight, 10.5f);
    EXPECT_EQ(o.m_strFont, "黑体 (GB2312)");
    // The N line announces three replies and two follow. As with the points, the lines present
    // decide, not the number announced.
    ASSERT_EQ(o.m_replies.size(), 2u) << "the replies present, fewer than announced";
    // The name holds a comma, so the line has to be split from its end: state and time are the
    // last two fields, and the rest is the name.
    EXPECT_EQ(o.m_replies[0].m_strReplier, "Zhang, San Li");
    EXPECT_EQ(o.m_replies[0].m_strTime, "2026-01-01-08:00");
    EXPECT_EQ(o.m_replies[0].m_nQuickState, 2);
    // The R line gives the number of bytes and then the bytes in hex: 6f and 6b are "ok".
    EXPECT_EQ(o.m_replies[0].m_strText, "ok");
    // A reply line that does not split keeps its index and text, with no replier or time.
    EXPECT_EQ(o.m_replies[1].m_nIndex, 1);
    EXPECT_EQ(o.m_replies[1].m_strReplier, "");
    EXPECT_EQ(o.m_replies[1].m_strText, "A");

    // P, F, T and K alone make four lines; the N line is required even when there are no points or
    // replies.
    EXPECT_FALSE(o.TextRead(Group({"P0,0,1,0,0,20,20,0", "F,10,a", "T,t", "K,0,"}))) << "fewer than five lines";
}

TEST(PostilText, HexFormBothWays)
{
    // The text is written as its GBK bytes in lower-case hex with commas between: A is one byte,
    // the Chinese character two. Reading takes capitals as well.
    EXPECT_EQ(HexText("A中"), "41,d6,d0");
    EXPECT_EQ(HexText(""), "");
    EXPECT_EQ(TextOfHex("41,D6,d0"), "A中");
    EXPECT_EQ(TextOfHex("4,41"), "\x04" "A") << "a one-digit piece is the byte's value";
    EXPECT_EQ(TextOfHex("41,,42"), "A") << "an empty piece ends the text";
    // A piece that is not hex ends the text just as an empty one does; what was read before it is
    // kept.
    EXPECT_EQ(TextOfHex("41,zz,42"), "A");
}

TEST(PostilLists, StoreOperations)
{
    CPostilLists lists;
    lists.m_files = {FileRecord(0, "a", 1), FileRecord(1, "b", 0), FileRecord(2, "c", 1)};
    EXPECT_EQ(lists.MainFile()->m_strUserName, "c") << "the last main file takes new opinions";
    for (int i = 0; i < 3; ++i) {
        CPostilOpinion o;
        o.m_strText = QString::number(i + 1);
        // Every opinion goes to page 2 in display mode 1, so their serials run 1, 2, 3 on the same
        // page.
        ASSERT_EQ(lists.AddOpinion(o, 1, 2), 1);
    }
    // A copy, not a reference, because removal moves the later opinions forward. The copy keeps
    // serial 2 and is used again below to show that opinions are found by page and serial, not by
    // content.
    CPostilOpinion second = lists.GetOpinion(2);
    EXPECT_EQ(lists.RemoveOpinion(second), 1);
    EXPECT_EQ(lists.OpinionCount(), 2);
    EXPECT_EQ(lists.GetOpinion(2).m_strText, "3");
    EXPECT_EQ(lists.GetOpinion(2).m_nSerial, 2) << "opinion 3 renumbered to serial 2";
    EXPECT_EQ(lists.RemoveOpinion(second), 1) << "serial 2 on that page is now the former third";
    // Only serial 1 is left, so the same request finds nothing and gives -1.
    EXPECT_EQ(lists.RemoveOpinion(second), -1);
    CPostilOpinion elsewhere = lists.GetOpinion(1);
    // Only the copy is changed. Its serial exists on page 2 but not on page 3, so the update is
    // refused.
    elsewhere.m_nPage = 3;
    EXPECT_EQ(lists.UpdateOpinion(elsewhere), -1) << "another page holds no such opinion";

    // The accessor: absolute value; far indexes fall on the scratch slot; a store past 1000 keeps its slots.
    EXPECT_EQ(&lists.GetOpinion(-1), &lists.GetOpinion(1));
    // An index beyond both 1000 and the stored count gives slot 0. INT_MIN gets there too, as its
    // absolute value does not fit into an int.
    EXPECT_EQ(&lists.GetOpinion(1001), &lists.GetOpinion(0));
    EXPECT_EQ(&lists.GetOpinion(INT_MIN), &lists.GetOpinion(0));
    // One opinion is left from above, so the store then holds 1201. Index 1100 is past 1000 but
    // within the store, and must reach its own opinion, not the scratch slot.
    for (int i = 0; i < 1200; ++i)
        lists.AddOpinion(CPostilOpinion(), 1, 2);
    EXPECT_EQ(lists.GetOpinion(1100).m_nSerial, 1100);
}
