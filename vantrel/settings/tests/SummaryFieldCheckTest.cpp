// The summary-table field check against an extraction configuration.
#include "vantrel/settings/SummaryFieldCheck.h"

#include <gmock/gmock.h>

namespace {

CInforDiggerConfig digger(std::initializer_list<const char*> names)
{
    CInforTableConfig table;
    table.m_strName = QStringLiteral("明细表");
    for (const char* name : names) {
        CInforField field;
        field.m_strName = QString::fromUtf8(name);
        table.m_fields.append(field);
    }
    CInforDiggerConfig config;
    config.m_tables = {table};
    return config;
}

CBomDefine define(const char* name, const char* display, const char* filter = "")
{
    CBomDefine d;
    d.m_strName = QString::fromUtf8(name);
    d.m_strDisplayFields = QString::fromUtf8(display);
    d.m_cFilter.m_strExpression = QString::fromUtf8(filter);
    return d;
}

struct Result {
    bool answer;
    QString problem;
    bool operator==(const Result&) const = default;
};
void PrintTo(const Result& r, std::ostream* os) { *os << r.answer << " \"" << r.problem.toStdString() << '"'; }

Result check(const CInforDiggerConfig& config, QList<CBomDefine> defines)
{
    CBOMConfig bom;
    bom.m_bomDefines = std::move(defines);
    Result r{false, QStringLiteral("untouched")};
    r.answer = CheckSummaryFields(config, bom, r.problem);
    return r;
}

TEST(CheckSummaryFields, ListsEachDefinitionsMissingFields)
{
    const CInforDiggerConfig config = digger({"名称", "数量", "-FileName-"});
    const Result untouched{true, QStringLiteral("untouched")};
    EXPECT_EQ(check(config, {}), untouched);
    EXPECT_EQ(check(config, {define("清单", "[名称/名称][数/-Sum1-][类/-Type-][文件/-FileName-][无斜线]")}), untouched);
    EXPECT_EQ(check(config, {define("清单", "[名称/名称][材料/材料]")}),
              (Result{false, QStringLiteral("汇总表配置中 清单:材料  ")}));
    // Named in the display and in the filter: once per definition, at its last finding.
    EXPECT_EQ(check(config, {define("甲", "[材料/材料][规格/规格]", "[材料] = \"钢\""), define("乙", "[x/材料]")}),
              (Result{false, QStringLiteral("汇总表配置中 甲:规格 材料   乙:材料  ")}));
    // A system field counts as a system field even when a table lists it; sum expressions are not read.
    CBomDefine sums = define("丙", "[x/-FileName-]");
    sums.m_sumExpressions = {{QStringLiteral("[单重]*[数量]")}};
    EXPECT_EQ(check(config, {sums}), untouched);
}

TEST(CheckSummaryFields, CommaSourcesAndConditionFields)
{
    const CInforDiggerConfig config = digger({"名称", "规格"});
    // Parts are trimmed; an empty part between commas names nothing.
    EXPECT_EQ(check(config, {define("丁", "[组合/名称, 材料,,规格, 单重]")}),
              (Result{false, QStringLiteral("汇总表配置中 丁:材料 单重  ")}));
    // A field only a class condition names is reported once it is gone.
    CBomDefine classes = define("戊", "[类/-Type-]");
    classes.m_nClassifyMode = 1;
    classes.m_userClasses = {{QStringLiteral("钢件"),
                              {{QStringLiteral("[材料]"), 0, QStringLiteral("钢*")}, {QStringLiteral("材料"), 6, QStringLiteral("Q235")}},
                              QStringLiteral("#1 Or #2")}};
    EXPECT_EQ(check(digger({"材料"}), {classes}), (Result{true, QStringLiteral("untouched")}));
    EXPECT_EQ(check(config, {classes}), (Result{false, QStringLiteral("汇总表配置中 戊:材料  ")}));
    classes.m_userClasses.clear();
    classes.m_cFilter.m_conditions = {{QStringLiteral("[颜色]"), 6, QStringLiteral("红")}};
    EXPECT_EQ(check(config, {classes}), (Result{false, QStringLiteral("汇总表配置中 戊:颜色  ")}));
}

}  // namespace
