// Summed tables over a product structure, and the evaluator of their definitions.
#include "platform/framework/BomTable.h"
#include "platform/framework/FieldXml.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/Progress.h"
#include "platform/framework/Report.h"
#include "platform/xml/XmlDocument.h"

#include <gmock/gmock.h>

#include <QMap>

namespace {

// Serves field values from a map. The evaluator asks by index into the expression's Fields(), so
// the index is turned back into a name first. Null stands for a field that does not exist, which
// is different from a field with an empty text.
class MapValues : public CBomFieldValues {
public:
    MapValues(const CBomExpression& e, QMap<QString, QString> values) : m_e(e), m_values(std::move(values)) {}
    const QString* Value(int i) const override
    {
        const auto it = m_values.constFind(m_e.Fields()[i]);
        return it == m_values.constEnd() ? nullptr : &*it;
    }

private:
    // Held by reference, so the expression has to outlive this object; in eval both last until the
    // result is returned.
    const CBomExpression& m_e;
    QMap<QString, QString> m_values;
};

// The length of the conditions list is also the number of conditions the parser accepts, so {true,
// false} makes #1 and #2 valid references.
std::optional<CBomValue> eval(const char* text, QMap<QString, QString> values = {}, QList<bool> conditions = {})
{
    const CBomExpression e(QString::fromUtf8(text), int(conditions.size()));
    return e.Evaluate(MapValues(e, std::move(values)), conditions);
}

TEST(BomExpression, OperatorsFollowVba)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {{"7 \\ 2 * 3", 1},  {"10 Mod 3 * 2", 4}, {"2^3^2", 64},   {"-2^2", -4},     {"5.5 \\ 2", 3},
                 {"-7 Mod 3", -1},   {"4.5 \\ 1", 4},     {"7 mod 2.5", 1}, {"2^-1", 0.5},    {"1+2*3-4/2", 5},
                 {"(1+2)*3", 9},     {"[数量]*[单重]", 4.5}, {"[空]+1", 1},  {"\"2\" * 3", 6}, {"-7 \\ 2", -3}};
    for (const auto& c : cases) {
        const auto v = eval(c.text, {{"数量", " 3 "}, {"单重", "1.5"}, {"空", ""}});
        ASSERT_TRUE(v) << c.text;
        EXPECT_DOUBLE_EQ(std::get<double>(*v), c.value) << c.text;
    }
    // Not binds looser than a comparison, so Not 3 = 3 is Not (3 = 3). Two texts that both read as
    // numbers compare as numbers: "10" > "9" holds although "1" sorts before "9". Other texts
    // compare with case, while the keywords ignore it.
    const struct {
        const char* text;
        bool value;
    } truths[] = {{"1 < 2 And Not 3 = 3", false}, {"1 < 2 oR 3 = 4", true}, {"\"b\" > \"a\"", true},
                  {"[代号] = \"B-01\"", true},     {"\"10\" > \"9\"", true},  {"#1 AND NOT #2", true},
                  {"#2 Or 2 * 3 = 6", true},        {"\"abc\" <> \"ABC\"", true}};
    for (const auto& t : truths) {
        const auto v = eval(t.text, {{"代号", "B-01"}}, {true, false});
        ASSERT_TRUE(v) << t.text;
        EXPECT_EQ(std::get<bool>(*v), t.value) << t.text;
    }
}

TEST(BomExpression, MalformedAndPerRecordFailures)
{
    // These fail while parsing, before any record is seen. "Mode 3" shows that Mod is not
    // recognised as the beginning of a longer word.
    for (const char* text : {"1 +", "(1", "[数量", "1 2", "Mode 3", "\"open", "1 +* 2", "#x"})
        EXPECT_EQ(CBomExpression(QString::fromUtf8(text), 1).GetError(), CBomExpression::kMalformed) << text;
    // Conditions count from 1 and the expression is told of one, so both #2 and #0 are out of
    // range.
    EXPECT_EQ(CBomExpression(QStringLiteral("#2"), 1).GetError(), CBomExpression::kUnknownCondition);
    EXPECT_EQ(CBomExpression(QStringLiteral("#0"), 1).GetError(), CBomExpression::kUnknownCondition);
    // Nesting may go 64 deep: 64 brackets parse and 65 do not. A chain of signs is limited as
    // well, so 100 minus signs are refused.
    EXPECT_EQ(CBomExpression(QString(65, u'(') + u'1' + QString(65, u')'), 0).GetError(), CBomExpression::kMalformed);
    EXPECT_EQ(CBomExpression(QString(64, u'(') + u'1' + QString(64, u')'), 0).GetError(), CBomExpression::kNoError);
    EXPECT_EQ(CBomExpression(QString(100, u'-') + u'1', 0).GetError(), CBomExpression::kMalformed);
    // These parse but have no value for the record: text that is no number, a zero divisor (0.4
    // rounds to 0 for integer division), a field the record lacks, a result too large for a
    // double, and Not applied to text.
    for (const char* text : {"[材料]*2", "1/0", "1 \\ 0.4", "5 Mod 0", "[无]", "10^400", "Not [材料]"})
        EXPECT_FALSE(eval(text, {{"材料", "Q235"}})) << text;
}

TEST(BomCondition, SevenOperators)
{
    // Operator 0 matches a wildcard pattern against the whole text, with # for one digit and
    // [!A-L] for a character outside the range; 1 finds a regular expression anywhere in the text.
    // 2 to 5 are >, >=, < and <=, and 6 is equality. Numbers compare by value, so "10.0" satisfies
    // >= 10 and " 2 " equals 2. Where one side is no number the texts are compared, so "abc" > "9"
    // holds and "轴 " differs from "轴".
    const struct {
        const char* field;
        int op;
        const char* value;
        const char* fieldValue;
        bool result;
    } cases[] = {{"[名称]", 0, "螺*", "螺钉", true},       {"[规格]", 0, "M#", "M6", true},
                 {"[规格]", 0, "M#", "M10", false},        {"[规格]", 0, "[!A-L]?", "M6", true},
                 {"[规格]", 0, "*钉", "螺钉x", false},      {"[材料]", 1, "\\d+", "钢45号", true},
                 {"[材料]", 1, "^Q\\d+$", "Q235A", false}, {"[数量]", 2, "9", "10", true},
                 {"[数量]", 2, "9", "abc", true},          {"[数量]", 3, "10", "10.0", true},
                 {"[数量]", 4, "10", "9", true},            {"[数量]", 5, "9", "9", true},
                 {"数量", 6, "2", " 2 ", true},             {"[名称]", 6, "轴", "轴 ", false}};
    for (const auto& c : cases) {
        const CBomCondition condition(CConditionalStatement{QString::fromUtf8(c.field), c.op, QString::fromUtf8(c.value)});
        const QString value = QString::fromUtf8(c.fieldValue);
        EXPECT_TRUE(condition.IsValid());
        EXPECT_EQ(condition.Test(&value), c.result) << c.field << " " << c.op << " " << c.value << " " << c.fieldValue;
        // A field the record does not have meets no condition, whatever the operator.
        EXPECT_FALSE(condition.Test(nullptr));
    }
    EXPECT_FALSE(CBomCondition(CConditionalStatement{QStringLiteral("[x]"), 1, QStringLiteral("(")}).IsValid());
    // The operators run from 0 to 6, so 7 makes the condition invalid.
    EXPECT_FALSE(CBomCondition(CConditionalStatement{QStringLiteral("[x]"), 7, QStringLiteral("1")}).IsValid());
}

// A regular expression that backtracks catastrophically ends as no match.
TEST(BomCondition, CatastrophicBacktrackingIsNoMatch)
{
    const CBomCondition condition(CConditionalStatement{QStringLiteral("[x]"), 1, QStringLiteral("^(a+)+$")});
    // The final ! rules out a match, but the run of a's can be split between the inner and outer
    // repeat in exponentially many ways, so the test ends in reasonable time only if matching is
    // bounded.
    const QString value = QString(100000, u'a') + u'!';
    EXPECT_FALSE(condition.Test(&value));
}

// Seven nodes: root / A (A1, A2 without drawing) / B (B1) / C; tables of 名称, 材料, 规格, 数量, 单重.
class BomFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = node(nullptr, {});
        a = node(root, {{"轴", "45", "M10", "2", "1.5"}, {"螺钉", "Q235", "M6", "4", "0.1"}});
        a1 = node(a, {{"轴", "45", "M10", "3", "1.5"}, {"垫圈", "Q235", "6", "10", "0.02"}});
        a2 = node(a, {}, false);
        b = node(root, {{"螺钉", "Q235", "M6", "6", "0.1"}, {"轴", "40Cr", "M12", "1", "2"}});
        b1 = node(b, {{"垫圈", "Q235", "8", "5", "0.03"}});
        c = node(root, {{"套", "铜", "Φ20", "2", "0.5"}});
        define.m_strName = QStringLiteral("零件清单");
        define.m_strSource = QStringLiteral("零件");
        define.m_strClassifyField = QStringLiteral("[名称]");
        define.m_sumExpressions = {{QStringLiteral("[数量]")}, {QStringLiteral("[数量]*[单重]")}};
        // Each bracket is one column, its title before the slash and its source after it. A source
        // of two fields joins their values with a comma, as in "M10,45".
        define.m_strDisplayFields = QStringLiteral("[类/-Type-][数/-Sum1-][重/-Sum2-][规格材料/规格, 材料][文件/-FileName-]");
    }

    // Appends a node as the last child of its parent. The root, having no parent, and a node made
    // without a drawing keep a null m_idDesignArchive.
    CProductStructureNode* node(CProductStructureNode* parent, const QList<QStringList>& rows, bool withDrawing = true)
    {
        auto* n = new CProductStructureNode;
        // Nodes refer to each other by object id, so the node joins the store before it is linked.
        store.AppendInforObject(n);
        if (parent && withDrawing) {
            CInforTable table;
            table.m_strName = QStringLiteral("零件");
            for (const char* name : {"名称", "材料", "规格", "数量", "单重"}) {
                CInforField f;
                f.m_strName = QString::fromUtf8(name);
                table.m_fields.append(f);
            }
            for (const QStringList& row : rows)
                table.m_records.append(CInforTableRecord{row});
            HlSmartPtr<CViewPort> viewPort(new CViewPort);
            viewPort->SetInforTables({table});
            store.AppendInforObject(viewPort.get());
            // The store's object count goes into the path, and as it grows with each append, no
            // two windows get the same file name.
            auto* window = new CDrawingWindow(viewPort, QStringLiteral("/d/%1.dxf").arg(store.GetObjectNum()), 1);
            n->m_idDesignArchive = CInforDbObjectID(store.AppendInforObject(window));
        }
        if (parent) {
            n->m_idParent = parent->ObjectId();
            if (parent->m_idFirstChild.IsNull())
                parent->m_idFirstChild = n->ObjectId();
            else {
                // Walks the sibling chain to its end and links both ways, so children stay in the
                // order in which SetUp creates them.
                HlSmartPtr<CProductStructureNode> last(parent->m_idFirstChild.SafeOpenObject(0));
                while (!last->m_idNext.IsNull())
                    last = HlSmartPtr<CProductStructureNode>(last->m_idNext.SafeOpenObject(0));
                last->m_idNext = n->ObjectId();
                n->m_idPrevious = last->ObjectId();
            }
        }
        return n;
    }

    // Each subtotal's values.
    QList<QStringList> sum()
    {
        // A summation runs BeginSum, AddDetail, EndSum, and the subtotals are read after that. The
        // 1 passed to AddDetail takes in the nodes below the given one; 0 takes that node alone.
        table.BeginSum(&define, &context);
        EXPECT_EQ(table.AddDetail(root, 1, &context), 1);
        EXPECT_EQ(table.EndSum(&context), 1);
        QList<QStringList> rows;
        for (int i = 0; i < table.GetSubtotalCount(); ++i)
            rows.append(table.GetSubtotalAt(i)->m_values);
        return rows;
    }
    // Keeps the type and the two sums, leaving out the columns that show fields and file names.
    QList<QStringList> types()
    {
        QList<QStringList> rows;
        for (const QStringList& row : sum())
            rows.append({row[0], row[1], row[2]});
        return rows;
    }

    CInforProject store;
    CReport report;
    // Built from the addresses of the store and the report, so it is declared after both and
    // destroyed before them.
    CDiggerContex context{&store, &report};
    CProductStructureNode *root, *a, *a1, *a2, *b, *b1, *c;
    CBomDefine define;
    CBOMTable table;
};

TEST_F(BomFixture, ClassifiesByFieldTextsInOrderOfFirstRecord)
{
    const QList<QStringList> rows = sum();
    ASSERT_EQ(rows.size(), 4);
    // The shafts add up to 2 + 3 + 1 = 6 pieces and 3 + 4.5 + 2 = 9.5 in weight. The field column
    // shows the group's first record, M10,45, although an M12 shaft of 40Cr is in the group too.
    // The fifth column is set equal to itself here, and its ending is tested below.
    EXPECT_EQ(rows[0], (QStringList{"轴", "6", "9.5", "M10,45", QString::number(0)}.mid(0, 4) << rows[0][4]));
    EXPECT_EQ(rows[1].mid(0, 4), (QStringList{"螺钉", "10", "1", "M6,Q235"}));
    EXPECT_EQ(rows[2].mid(0, 3), (QStringList{"垫圈", "15", "0.35"}));
    EXPECT_EQ(rows[3].mid(0, 3), (QStringList{"套", "2", "1"}));
    EXPECT_TRUE(rows[0][4].endsWith(QLatin1String(".dxf")));  // a system field the source lacks
    const CSubtotal* shaft = table.GetSubtotalAt(0);
    // The details follow the tree depth first: a, its child a1, then b. That is also why 垫圈, first
    // met in a1, comes before 套 in c.
    ASSERT_EQ(shaft->m_details.size(), 3);
    EXPECT_EQ(shaft->m_details[0].m_idSource, a->ObjectId());
    EXPECT_EQ(shaft->m_details[1].m_idSource, a1->ObjectId());
    EXPECT_EQ(shaft->m_details[2].m_idSource, b->ObjectId());
    EXPECT_EQ(shaft->m_details[1].m_values.value(3), QStringLiteral("3"));
    EXPECT_EQ(table.GetDefineName(), QStringLiteral("零件清单"));
    EXPECT_EQ(table.GetFields()[2].m_strName, QStringLiteral("重"));
    EXPECT_EQ(table.GetTablePrototype().size(), 5);
    EXPECT_EQ(report.GetRecordCount(), 0);

    // With the material in the key the 40Cr shaft leaves the others: 6 pieces become 5 and 1, and
    // the weight of 9.5 becomes 7.5 and 2. The type joins the values with a comma, not with the
    // dash between the brackets.
    define.m_strClassifyField = QStringLiteral("[名称]-[材料]");
    EXPECT_EQ(types(), (QList<QStringList>{{"轴,45", "5", "7.5"}, {"螺钉,Q235", "10", "1"}, {"垫圈,Q235", "15", "0.35"},
                                           {"轴,40Cr", "1", "2"}, {"套,铜", "2", "1"}}));
    define.m_strClassifyField.clear();  // one group
    EXPECT_EQ(types(), (QList<QStringList>{{"", "33", "11.85"}}));

    // Only the node itself; a -Sum3- without an expression is empty.
    define.m_strDisplayFields = QStringLiteral("[-Type-][-Sum3-]");
    table.BeginSum(&define, &context);
    EXPECT_EQ(table.AddDetail(b, 0, &context), 1);
    table.EndSum(&context);
    ASSERT_EQ(table.GetSubtotalCount(), 1);
    EXPECT_EQ(table.GetSubtotalAt(0)->m_values, (QStringList{"", ""}));
    // The two records of b itself; that of its child b1 is not taken.
    EXPECT_EQ(table.GetSubtotalAt(0)->m_details.size(), 2);
}

TEST_F(BomFixture, CustomClassesInClassOrderAndAFilter)
{
    auto cond = [](const char* field, int op, const char* value) {
        return CConditionalStatement{QString::fromUtf8(field), op, QString::fromUtf8(value)};
    };
    define.m_nClassifyMode = 1;
    // A record goes to the first class that takes it. The two shafts of 45 go to 钢轴 (2 + 3 = 5),
    // while 40Cr fails the digits-only pattern and, weighing between 1 and 2, falls to 重件, where
    // the empty expression requires all conditions. 小件 takes more than 4 pieces or less than 0.05
    // in weight: 10 + 6 + 5 = 21. 其他 is left with the 4 screws of a.
    define.m_userClasses = {
        {QStringLiteral("钢轴"), {cond("[名称]", 6, "轴"), cond("[材料]", 1, "^\\d+$")}, QStringLiteral("#1 And #2")},
        {QStringLiteral("重件"), {cond("[单重]", 3, "1"), cond("[单重]", 5, "2")}, QString()},
        {QStringLiteral("小件"), {cond("[数量]", 2, "4"), cond("[单重]", 4, "0.05")}, QStringLiteral("#1 or #2")},
        {QStringLiteral("其他"), {cond("[规格]", 0, "M#")}, QString()}};
    // 套 (Φ20) no class takes: it is left out.
    EXPECT_EQ(types(), (QList<QStringList>{{"钢轴", "5", "7.5"}, {"重件", "1", "2"}, {"小件", "21", "0.95"},
                                           {"其他", "4", "0.4"}}));
    EXPECT_EQ(table.GetSubtotalAt(2)->m_details[0].m_idSource, a1->ObjectId());

    define.m_nClassifyMode = 0;
    define.m_userClasses.clear();
    // Only records whose material is not Q235 pass, which removes every 螺钉 and 垫圈.
    define.m_cFilter = {QString(), {cond("[材料]", 6, "Q235")}, QStringLiteral("Not #1")};
    EXPECT_EQ(types(), (QList<QStringList>{{"轴", "6", "9.5"}, {"套", "2", "1"}}));
    EXPECT_EQ(report.GetRecordCount(), 0);
}

TEST_F(BomFixture, FaultyTextsWarnOnceAndTheRestStaysRight)
{
    auto cond = [](const char* field, int op, const char* value) {
        return CConditionalStatement{QString::fromUtf8(field), op, QString::fromUtf8(value)};
    };
    const QList<QStringList> right = types();
    // A filter that is faulty as a whole lets no record through, while one that fails on single
    // records drops just those: [规格] * 1 works for "6" and "8" only, leaving 10 + 5 = 15 pieces.
    // An unknown classify field puts everything into one group with an empty type. A sum that
    // cannot be parsed is empty in each row. One that divides by zero is empty for 套 alone, where
    // 0.5 - 0.5 = 0, while the shafts still give 2/1 + 3/1 + 1/1.5 = 5.67.
    const struct {
        const char* name;
        std::function<void(CBomDefine&)> change;
        int code;
        const char* text;
        std::optional<QList<QStringList>> rows;  // none: as without the fault
    } cases[] = {
        {"bad pattern", [&](CBomDefine& d) { d.m_cFilter.m_conditions = {cond("[材料]", 1, "(")}; }, 32, "材料 (",
         QList<QStringList>()},
        {"unknown operator", [&](CBomDefine& d) { d.m_cFilter.m_conditions = {cond("[材料]", 9, "x")}; }, 32, "材料 x",
         QList<QStringList>()},
        {"missing condition",
         [&](CBomDefine& d) { d.m_cFilter = {QString(), {cond("[材料]", 0, "*")}, QStringLiteral("#1 And #2")}; }, 32,
         "#1 And #2", QList<QStringList>()},
        {"classify field", [&](CBomDefine& d) { d.m_strClassifyField = QStringLiteral("[颜色]"); }, 32, "[颜色]",
         QList<QStringList>{{"", "33", "11.85"}}},
        {"filter parse", [&](CBomDefine& d) { d.m_cFilter.m_strExpression = QStringLiteral("[数量] >"); }, 33,
         "[数量] >", QList<QStringList>()},
        {"filter record", [&](CBomDefine& d) { d.m_cFilter.m_strExpression = QStringLiteral("[规格] * 1 > 0"); }, 33,
         "[规格] * 1 > 0", QList<QStringList>{{"垫圈", "15", "0.35"}}},
        {"class parse",
         [&](CBomDefine& d) {
             // The class that cannot be parsed takes nothing, and all the records go on to the
             // next one.
             d.m_nClassifyMode = 1;
             d.m_userClasses = {{QStringLiteral("坏"), {}, QStringLiteral("(")}, {QStringLiteral("全部"), {}, QString()}};
         },
         34, "(", QList<QStringList>{{"全部", "33", "11.85"}}},
        {"class record",
         [&](CBomDefine& d) {
             // Only "8" exceeds 7, which gives 5 pieces. "6" is too small and the other sizes are
             // no numbers; a record on which the expression fails is passed on to the next class,
             // so 33 - 5 = 28 remain.
             d.m_nClassifyMode = 1;
             d.m_userClasses = {{QStringLiteral("大"), {}, QStringLiteral("[规格] * 1 > 7")},
                                {QStringLiteral("余"), {}, QString()}};
         },
         34, "[规格] * 1 > 7", QList<QStringList>{{"大", "5", "0.15"}, {"余", "28", "11.7"}}},
        {"sum parse", [&](CBomDefine& d) { d.m_sumExpressions[1].m_strExpression = QStringLiteral("[数量]*"); }, 35,
         "[数量]*", QList<QStringList>{{"轴", "6", ""}, {"螺钉", "10", ""}, {"垫圈", "15", ""}, {"套", "2", ""}}},
        {"sum record", [&](CBomDefine& d) { d.m_sumExpressions[1].m_strExpression = QStringLiteral("[数量]/([单重]-0.5)"); },
         35, "[数量]/([单重]-0.5)", QList<QStringList>{{"轴", "6", "5.66666666666667"}, {"螺钉", "10", "-25"}, {"垫圈", "15", "-31.4716312056738"}, {"套", "2", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes a fresh definition, restored at the end of the round, so faults do not
        // add up.
        const CBomDefine kept = define;
        c.change(define);
        report.Empty();
        EXPECT_EQ(types(), c.rows.value_or(right));
        // One report record, although several of the faults occur on more than one table record.
        ASSERT_EQ(report.GetRecordCount(), 1);
        const CReportRecord record = report.Records().first();
        EXPECT_EQ(record.code, c.code);
        EXPECT_EQ(record.userMessage1, QStringLiteral("零件清单"));
        EXPECT_EQ(record.userMessage2, QString::fromUtf8(c.text));
        define = kept;
    }
}

TEST_F(BomFixture, AnUnopenableDrawingIsReported)
{
    // Only b1 loses its drawing. AddDetail then returns 0 but goes on with the other nodes, and 垫圈
    // still has a group through the record of a1, so four remain.
    store.RemoveInforObject(b1->m_idDesignArchive);
    table.BeginSum(&define, &context);
    EXPECT_EQ(table.AddDetail(root, 1, &context), 0);
    ASSERT_EQ(report.GetRecordCount(), 1);
    EXPECT_EQ(report.Records().first().code, 7);
    table.EndSum(&context);
    EXPECT_EQ(table.GetSubtotalCount(), 4);  // the others are summed
}

TEST_F(BomFixture, XmlKeepsNameDefinitionAndSubtotals)
{
    sum();
    // Differs from the definition's name, so that a mix-up of the two on the way through XML would
    // show.
    table.SetName(QStringLiteral("零件清单1"));
    const QByteArray written = ObjectElementXml(table, 1);
    ASSERT_FALSE(written.isEmpty());
    xml::ParseOptions options;
    options.dropBlankText = true;
    const xml::Document read = xml::Document::parseMemory(written, options);
    CBOMTable back;
    ASSERT_EQ(back.LoadFromXML(read.root(), &context, nullptr), 1);
    EXPECT_EQ(back.GetName(), QStringLiteral("零件清单1"));
    EXPECT_EQ(back.GetDefineName(), QStringLiteral("零件清单"));
    // Asserted and not just expected, because the loop uses the same index in both tables.
    ASSERT_EQ(back.GetSubtotalCount(), table.GetSubtotalCount());
    for (int i = 0; i < back.GetSubtotalCount(); ++i) {
        EXPECT_EQ(back.GetSubtotalAt(i)->m_values, table.GetSubtotalAt(i)->m_values);
        ASSERT_EQ(back.GetSubtotalAt(i)->m_details.size(), table.GetSubtotalAt(i)->m_details.size());
        EXPECT_EQ(back.GetSubtotalAt(i)->m_details[0].m_idSource, table.GetSubtotalAt(i)->m_details[0].m_idSource);
        EXPECT_EQ(back.GetSubtotalAt(i)->m_details[0].m_values, table.GetSubtotalAt(i)->m_details[0].m_values);
    }
    EXPECT_EQ(back.GetFields().size(), 5);
    EXPECT_EQ(back.GetTablePrototype().size(), 5);
}

}  // namespace
