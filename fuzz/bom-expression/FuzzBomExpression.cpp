// Compiles and evaluates arbitrary summary-table expressions and conditions. Input lines: the expression,
// a condition value (tried with every operator), then field values (the expression's fields take them in
// turn; none: every field is missing).
#include "platform/framework/FieldExpression.h"

#include <QString>
#include <cstdint>

namespace {

class LineValues : public CBomFieldValues {
public:
    explicit LineValues(const QStringList& values) : m_values(values) {}
    const QString* Value(int fieldIndex) const override
    {
        return m_values.isEmpty() ? nullptr : &m_values[fieldIndex % m_values.size()];
    }

private:
    const QStringList& m_values;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = text.split(u'\n');
    const QStringList values = lines.mid(2);
    const LineValues fields(values);

    QList<bool> results;
    for (int op = 0; op <= 7; ++op) {
        const CBomCondition condition(CConditionalStatement{QStringLiteral("[a]"), op, lines.value(1)});
        results.append(condition.Test(fields.Value(0)));
    }
    const CBomExpression expression(lines.value(0), int(results.size()));
    expression.Evaluate(fields, results);
    expression.EvaluateNumber(fields, results);
    CBomConditionSet(CUserClassifyDefine{QString(), {}, lines.value(0)}).Test(fields);
    return 0;
}
