// Summed tables over a product structure, and the expression languages of their definitions.
#include "platform/framework/BomTable.h"
#include "platform/framework/Progress.h"
#include "platform/framework/tests/StructureFixtures.h"

#include <gmock/gmock.h>

#include <QMap>

namespace {

FieldLookup fields(const QMap<QString, QString>& values)
{
    return [values](const QString& name) { return values.value(name); };
}

TEST(FieldExpression, SumsConditionsAndSubstitution)
{
    const FieldLookup f = fields({{"数量", "3"}, {"单重", "1.5"}, {"材料", "Q235"}, {"名称", "轴"}});
    const struct {
        const char* expression;
        double value;
        bool ok;
    } sums[] = {{"[数量]*[单重]", 4.5, true}, {"([数量]+1)/2 - -1", 3, true}, {"[材料]+2", 2, true},
                {"[数量]/0", 0, true}, {"[数量]*", 0, false}, {"(1", 0, false}, {"[数量", 0, false}};
    for (const auto& s : sums) {
        bool ok = false;
        EXPECT_DOUBLE_EQ(EvaluateSumExpression(QString::fromUtf8(s.expression), f, &ok), s.value) << s.expression;
        EXPECT_EQ(ok, s.ok) << s.expression;
    }
    EXPECT_FALSE([&] {
        bool ok = true;
        EvaluateSumExpression(QString(200, QLatin1Char('(')) + QStringLiteral("1"), f, &ok);
        return ok;
    }());

    auto condition = [](const char* field, int op, const char* value) {
        return CConditionalStatement{QString::fromUtf8(field), op, QString::fromUtf8(value)};
    };
    const QList<CConditionalStatement> conditions{condition("[材料]", 0, "Q2*"), condition("[数量]", 2, "10"),
                                                  condition("[名称]", 6, "轴"), condition("[材料]", 1, "^Q\\d+$")};
    const struct {
        const char* expression;
        bool result;
    } tests[] = {{"1", true}, {"2", false}, {"1&2", false}, {"1|2", true}, {"!2&3", true}, {"(2|3)&4", true},
                 {"", false}, {"5", false}, {"1&", false}, {"x", false}};
    for (const auto& t : tests)
        EXPECT_EQ(TestConditions(conditions, QString::fromUtf8(t.expression), f), t.result) << t.expression;
    EXPECT_TRUE(TestConditions({}, QString(), f));
    EXPECT_TRUE(TestCondition(condition("[数量]", 4, "10"), f));   // numbers compare as numbers: 3 < 10
    EXPECT_FALSE(TestCondition(condition("[名称]", 1, "("), f));   // a bad pattern matches nothing
    EXPECT_EQ(SubstituteFields(QStringLiteral("[名称]-[材料]/[无]"), f), QStringLiteral("轴-Q235/"));
}

TEST(BOMTable, ClassifiesFiltersAndSumsThePartsListsOfTheStructure)
{
    CInforProject store;
    CDiggerContex context(&store);
    CProductStructure ps;
    const CInforDiggerConfig c = config();
    ps.InitUsingConfig(&c);
    ps.AddArchive(CEngineerArchive(drawing(store, QStringLiteral("A-01"),
                                           {{"P-01", "泵体", "1"}, {"P-02", "轴", "2"}, {"B-01", "螺钉", "6"}}), 1),
                  nullptr, &context);
    ps.AddArchive(CEngineerArchive(drawing(store, QStringLiteral("P-02"), {{"B-01", "螺钉", "4"}}), 1), nullptr,
                  &context);

    CBomDefine define;
    define.m_strSource = QStringLiteral("明细表");
    define.m_strClassifyField = QStringLiteral("[名称]");
    define.m_sumExpressions = {CSumExpressionDefine{QStringLiteral("[数量]")}};
    define.m_strDisplayFields = QStringLiteral("[名称/-Type-][Sum1/-Sum1-][代号/代号][文件/-FileName-]");
    define.m_cFilter.m_conditions = {CConditionalStatement{QStringLiteral("[代号]"), 6, QStringLiteral("P-01")}};
    define.m_cFilter.m_strExpression = QStringLiteral("!1");  // everything but the pump body

    CBOMTable table;
    EXPECT_EQ(table.AddDetail(nullptr, 1, &context), 0);
    ASSERT_EQ(table.BeginSum(&define, &context), 1);
    const HlSmartPtr<CProductStructureNode> root(ps.GetRootNode().SafeOpenObject(0));
    ASSERT_EQ(table.AddDetail(root.get(), 1, &context), 1);
    ASSERT_EQ(table.EndSum(&context), 1);

    ASSERT_EQ(table.GetTablePrototype().size(), 4);
    EXPECT_EQ(table.GetTablePrototype()[1].m_strName, QStringLiteral("Sum1"));
    ASSERT_EQ(table.GetSubtotalCount(), 2);
    EXPECT_EQ(table.GetSubtotalAt(0)->m_values, (QStringList{"轴", "2", "P-02", "A-01.dxf"}));
    EXPECT_EQ(table.GetSubtotalAt(1)->m_values, (QStringList{"螺钉", "10", "B-01", "A-01.dxf"}));
    ASSERT_EQ(table.GetSubtotalAt(1)->m_details.size(), 2);
    const HlSmartPtr<CProductStructureNode> source(table.GetSubtotalAt(1)->m_details[1].m_idSource.SafeOpenObject(0));
    EXPECT_EQ(source->GetFullPath(), QStringLiteral("A-01/P-02"));  // the shaft's own parts list

    // Custom classes: the first class whose conditions hold; others are left out.
    define.m_nClassifyMode = 1;
    define.m_cFilter = CUserClassifyDefine();
    define.m_userClasses = {CUserClassifyDefine{QStringLiteral("标准件"),
                                                {CConditionalStatement{QStringLiteral("[代号]"), 0, QStringLiteral("B-*")}},
                                                QString()}};
    table.BeginSum(&define, &context);
    table.AddDetail(root.get(), 1, &context);
    table.EndSum(&context);
    ASSERT_EQ(table.GetSubtotalCount(), 1);
    EXPECT_EQ(table.GetSubtotalAt(0)->m_values.first(), QStringLiteral("标准件"));
    EXPECT_EQ(table.GetSubtotalAt(0)->m_values[1], QStringLiteral("10"));

    EXPECT_EQ(table.BeginSum(nullptr, &context), 0);
    EXPECT_EQ(table.EndSum(&context), 0);
}

}  // namespace
