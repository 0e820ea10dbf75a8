// Reading stored fields back from XML: which element a field takes, what is left alone and how text is
// read. Every case is the record as a file may hold it, whatever order or form the writer would use.
#include "platform/framework/FieldXml.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/Progress.h"
#include "platform/xml/FlatTree.h"
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A plain record with a Fields method, used both as the group and as the list item of Probe. Its
// defaults differ from the row that Probe starts with, so a dump shows whether a record was built
// afresh or kept.
struct Row {
    int n = 7;
    QString s = QStringLiteral("keep");
    void Fields(FieldVisitor& v)
    {
        v.Value("N", n, 0);
        v.Value("S", s, 0);
    }
    QString dump() const { return QStringLiteral("{%1,%2}").arg(n).arg(s); }
};

// All digits and the sign of a zero.
QString exact(double d)
{
    // 17 significant digits tell any two doubles apart, and the longest such text, 24 characters
    // with sign and exponent, fits the buffer. Negative zero prints as -0, which a numeric
    // comparison would treat as equal to 0.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", d);
    return QString::fromLatin1(text);
}

QString dumpId(const CInforDbObjectID& id) { return id.IsNull() ? QStringLiteral("null") : id.GetHandle().ToAscii(); }

// Starts with a value in every field that no case writes, so a field left alone shows.
class Probe final : public CInforObject {
public:
    int i = 1;
    double d = 2.5;
    QString s = QStringLiteral("old");
    QStringList strings{QStringLiteral("a")};
    CInforDbObjectID id;
    QList<CInforDbObjectID> ids;
    Row group;
    // The starting row is neither empty nor default, so keeping, clearing and rebuilding the list
    // give three different dumps.
    QList<Row> rows{Row{9, QStringLiteral("nine")}};

    // The order of the calls is the write order that the cases refer to; reading must not depend
    // on it.
    void Fields(FieldVisitor& v) override
    {
        v.Value("I", i, 0);
        v.Value("D", d, 0);
        v.Value("S", s, 0);
        v.Value("L", strings, 0);
        v.Value("Id", id, 0);
        v.Value("Ids", ids, 0);
        // A group is read into the existing record, so members without an element keep their
        // values, while the list below is replaced as soon as its element is present, even when
        // empty.
        v.Record("G", group, 0);
        v.Records("Rows", rows, 0);
    }

    QString dump() const
    {
        QStringList idTexts, rowTexts;
        for (const CInforDbObjectID& each : ids)
            idTexts.append(dumpId(each));
        for (const Row& row : rows)
            rowTexts.append(row.dump());
        // The last call passes all texts at once, and QString::arg then fills %3 to %8 in one
        // pass, so a percent sign and digit inside a value is not taken for a place marker.
        return QStringLiteral("I=%1 D=%2 S=[%3] L=[%4] Id=%5 Ids=[%6] G=%7 Rows=[%8]")
            .arg(i)
            .arg(exact(d))
            .arg(s, strings.join(u'|'), dumpId(id), idTexts.join(u'|'), group.dump(), rowTexts.join(u'|'));
    }
};

// Must spell out the starting values of Probe and Row; changing a default there means changing
// this text. It stands before kCases because initialisers in one source file run from top to
// bottom, and the cases copy it.
const QString kUntouched = QStringLiteral("I=1 D=2.5 S=[old] L=[a] Id=null Ids=[] G={7,keep} Rows=[{9,nine}]");

struct Case {
    const char* what;
    const char* fields;  // the children of <Object>
    QString expected;    // kUntouched with what the case changes
};

// Works on a copy, as replace changes the string in place. If the searched text does not occur,
// the result equals kUntouched without any warning, so it must match the dump exactly.
QString with(const QString& from, const QString& to) { return QString(kUntouched).replace(from, to); }

// The cases rest on a few rules. A field takes the first direct child with its unprefixed name,
// and an unreadable first one still shuts out later ones. A number that cannot be read leaves the
// field alone, while an empty text element sets it to empty. Zero is taken only when its digits
// are zero: 0e5 reads as 0, but 5e-400, which merely underflows to it, is refused, and 1e-320 is
// kept as a subnormal.
const Case kCases[] = {
    {"nothing stored leaves every field", "", kUntouched},
    {"in write order", "<I>3</I><D>0.5</D><S>new</S>",
     QStringLiteral("I=3 D=0.5 S=[new] L=[a] Id=null Ids=[] G={7,keep} Rows=[{9,nine}]")},
    {"out of write order", "<Rows/><S>new</S><D>0.5</D><I>3</I>",
     QStringLiteral("I=3 D=0.5 S=[new] L=[a] Id=null Ids=[] G={7,keep} Rows=[]")},
    {"the first of repeated fields wins", "<I>3</I><S>one</S><I>4</I><S>two</S><I>5</I>",
     QStringLiteral("I=3 D=2.5 S=[one] L=[a] Id=null Ids=[] G={7,keep} Rows=[{9,nine}]")},
    {"an unreadable first repeat is not replaced by a later one", "<I>x</I><I>4</I><D>nan</D><D>1</D>", kUntouched},
    {"numbers trimmed", "<I> 42\n</I><D>\t1e3 </D>", with("I=1 D=2.5", "I=42 D=1000")},
    {"unreadable numbers ignored", "<I>12abc</I><D>1,5</D>", kUntouched},
    {"int overflow and hex ignored", "<I>99999999999</I><D>0x10</D>", kUntouched},
    {"infinity refused", "<D>inf</D>", kUntouched},
    {"negative infinity refused", "<D>-inf</D>", kUntouched},
    {"signs read", "<I>+5</I><D>-0.25</D>", with("I=1 D=2.5", "I=5 D=-0.25")},
    {"empty numbers ignored", "<I/><D></D>", kUntouched},
    {"numbers as written", "<I>-007</I><D>1e+20</D>", with("I=1 D=2.5", "I=-7 D=1e+20")},
    {"zeros", "<I>-0</I><D>-0</D>", with("I=1 D=2.5", "I=0 D=-0")},
    {"zero with an exponent", "<D>0e5</D>", with("D=2.5", "D=0")},
    {"a zero from other digits refused", "<D>5e-400</D>", kUntouched},
    {"tiny numbers kept", "<D>1e-320</D>", with("D=2.5", "D=9.9998886718268301e-321")},
    {"capital exponent", "<D>1E5</D>", with("D=2.5", "D=100000")},
    {"bare fraction", "<D>.5</D>", with("D=2.5", "D=0.5")},
    {"bare point", "<D>1.</D>", with("D=2.5", "D=1")},
    {"a fraction in an int field", "<I>1.5</I>", kUntouched},
    {"int limit", "<I>-2147483648</I>", with("I=1", "I=-2147483648")},
    {"past the int limit", "<I>2147483648</I>", kUntouched},
    {"text with references", "<S>&lt;a&gt; &amp; &#x4E2D;&#13;</S>", with("S=[old]", QStringLiteral("S=[<a> & 中\r]"))},
    {"text with CDATA", "<S>x<![CDATA[<y> ]]>z</S>", with("S=[old]", "S=[x<y> z]")},
    {"text keeps its spaces", "<S>  a b\n </S>", with("S=[old]", "S=[  a b\n ]")},
    {"blank text reads empty", "<S> \n\t </S>", with("S=[old]", "S=[]")},
    {"blank text kept where space is preserved", "<S xml:space=\"preserve\"> \n</S>", with("S=[old]", "S=[ \n]")},
    {"blank CDATA kept", "<S><![CDATA[  ]]></S>", with("S=[old]", "S=[  ]")},
    {"comments and instructions skipped", "<S>a<!-- c -->b<?pi x?>c</S>", with("S=[old]", "S=[abc]")},
    {"blank runs around a comment dropped", "<S> <!-- c --> x</S>", with("S=[old]", "S=[ x]")},
    {"nested text joined", "<S>a<X>b<Y>c</Y></X>d</S>", with("S=[old]", "S=[abcd]")},
    {"empty element reads empty", "<S/>", with("S=[old]", "S=[]")},
    {"a prefixed element is not the field", "<p:I xmlns:p=\"urn:p\">3</p:I>", kUntouched},
    {"a default namespace still names the field", "<I xmlns=\"urn:p\">3</I>", with("I=1", "I=3")},
    {"string list items only, read afresh", "<L><Item>x</Item><Other>y</Other><Item> z </Item><Item/></L>",
     with("L=[a]", "L=[x| z |]")},
    {"empty string list", "<L/>", with("L=[a]", "L=[]")},
    {"ids trimmed, unknown handles null", "<Id> 1a </Id><Ids><Item>2B</Item><Item> 99</Item><Item>x</Item></Ids>",
     with("Id=null Ids=[]", "Id=1A Ids=[2B|null|null]")},
    {"group fields read, missing ones left", "<G><N>5</N><Other>1</Other></G>", with("G={7,keep}", "G={5,keep}")},
    {"group fields out of order and repeated", "<G><S>b</S><N>5</N><S>c</S></G>", with("G={7,keep}", "G={5,b}")},
    {"the first repeated group wins", "<G><N>5</N></G><G><S>b</S></G>", with("G={7,keep}", "G={5,keep}")},
    {"list records start from defaults", "<Rows><Item><N>1</N></Item><Junk/><Item/><Item><S>x</S></Item></Rows>",
     with("Rows=[{9,nine}]", "Rows=[{1,keep}|{7,keep}|{7,x}]")},
    {"nested fields of a record are not the object's", "<Rows><Item><I>5</I></Item></Rows><G><I>6</I></G>",
     with("G={7,keep} Rows=[{9,nine}]", "G={7,keep} Rows=[{7,keep}]")},
    {"a field inside another field is not read", "<X><I>5</I><S>in</S></X>", kUntouched},
};

class FieldXmlReading : public ::testing::Test {
protected:
    // Ids are resolved by handle against the project, so only 1A and 2B can be found; the cases
    // with 99 and x read as null. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        // Entries as a file lists them, so their handles are the file's.
        ASSERT_TRUE(project.AppendInforObject(0, 0, 0, 0x1A));
        ASSERT_TRUE(project.AppendInforObject(0, 0, 0, 0x2B));
    }

    // The probe's fields after reading the record <Object>fields</Object>.
    QString read(const QByteArray& fields) { return readRecord("<Object>" + fields + "</Object>"); }

    // Read from libxml2's tree and from the flat tree parsed straight from the bytes, which must agree.
    QString readRecord(const QByteArray& xml)
    {
        // Both parsers must get the same option, or blank text would differ between the two trees.
        // The option drops text that is only white space, but the cases show that CDATA and
        // xml:space="preserve" keep it.
        const xml::Document document = xml::Document::parseMemory(xml, {.dropBlankText = true});
        xml::FlatTree flat;
        EXPECT_TRUE(flat.parse(xml, {.dropBlankText = true})) << xml.constData();
        // Two separate probes, so that neither reading starts from what the other has written.
        Probe fromTree, fromFlat;
        // The context carries the project through which handles become ids.
        CDiggerContex context(&project);
        EXPECT_EQ(fromTree.LoadFromXML(document.root(), &context, nullptr), 1) << xml.constData();
        EXPECT_EQ(fromFlat.LoadFromXML(flat.root(), &context, nullptr), 1) << xml.constData();
        // A difference between the two readers is reported here, for the returned dump is only
        // that of libxml2's tree.
        EXPECT_EQ(fromFlat.dump(), fromTree.dump()) << xml.constData();
        return fromTree.dump();
    }

    CInforProject project;
};

TEST_F(FieldXmlReading, TakesEachFieldAsTheStoredElementsSay)
{
    // Each case gets fresh probes, so the cases do not affect one another, and EXPECT lets the
    // rest run after a failure.
    for (const Case& c : kCases)
        EXPECT_EQ(read(c.fields).toStdString(), c.expected.toStdString()) << c.what;
}

TEST_F(FieldXmlReading, WrittenFieldsReadBackWhole)
{
    Probe written;
    written.i = -3;
    written.d = 0.1;
    // Holds what writing could lose: outer spaces, markup characters, a letter outside ASCII and a
    // final line break.
    written.s = QStringLiteral(" <&> 中 \n");
    // The empty string must still be written as an item, or the list would come back one entry
    // short; the same holds for the null id and the default Row below.
    written.strings = {QString(), QStringLiteral(" x ")};
    written.id = project.FromHandle(CInfoHandle(0x2B));
    written.ids = {project.FromHandle(CInfoHandle(0x1A)), CInforDbObjectID()};
    written.group = {4, QStringLiteral("g")};
    written.rows = {Row{1, QStringLiteral("r")}, Row{}};
    // The result already has its record element, so it goes to readRecord without the wrapping
    // that read adds. Empty bytes would mean nothing was written, and reading on would be
    // pointless.
    const QByteArray bytes = ObjectElementXml(written, 1);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(readRecord(bytes), written.dump());
}

}  // namespace
