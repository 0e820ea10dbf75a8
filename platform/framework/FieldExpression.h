#pragma once
// The one evaluator of summary-table definitions: sum expressions, custom-class and filter expressions.
// - Operands: field references "[数量]", numbers "2.5", quoted texts "\"钢\"" ("" inside for a quote) and
//   references to numbered conditions "#1" (from 1; only where conditions exist).
// - Operators with VBA's precedence, each level left to right: ^, unary -, * /, \, Mod, + -, comparisons
//   (= <> < > <= >=), Not, And, Or; keywords in any letter case. \ and Mod round their operands half to
//   even; \ truncates; Mod keeps the dividend's sign.
// - A text is a number when it reads wholly as a decimal number after trimming blanks; an empty value counts
//   as 0 in arithmetic. Comparisons are numeric when both sides are numbers, else exact text order.
// - Compiled once (to postfix, so evaluation never recurses); nesting deeper than kMaxNesting is malformed.
//   An evaluation fails for one record on a non-number in arithmetic, a division by zero, a field the
//   record lacks or a result that is not finite.
#include "platform/framework/Configs.h"

#include <QRegularExpression>
#include <optional>
#include <variant>

// The values of the fields an expression names, by their index in its Fields(); null for a field the
// record lacks.
class CBomFieldValues {
public:
    virtual ~CBomFieldValues() = default;
    virtual const QString* Value(int fieldIndex) const = 0;
};

// A value met while evaluating: a number, a text or a truth value.
using CBomValue = std::variant<double, QString, bool>;

class CBomExpression {
public:
    static constexpr int kMaxNesting = 64;
    enum Error { kNoError, kMalformed, kUnknownCondition };

    CBomExpression() = default;
    // conditionCount: how many conditions "#n" may name (0 where there are none).
    CBomExpression(const QString& text, int conditionCount);

    Error GetError() const { return m_error; }
    bool IsEmpty() const { return m_code.isEmpty() && m_error == kNoError; }
    // The field names it references, each once, in order of first use.
    const QStringList& Fields() const { return m_fields; }

    // Empty when the evaluation fails for this record (or the text is faulty).
    std::optional<CBomValue> Evaluate(const CBomFieldValues& fields, const QList<bool>& conditions = {}) const;
    std::optional<double> EvaluateNumber(const CBomFieldValues& fields, const QList<bool>& conditions = {}) const;
    std::optional<bool> EvaluateTruth(const CBomFieldValues& fields, const QList<bool>& conditions = {}) const;

    struct Instruction {
        enum Op { kPush, kField, kCondition, kNegate, kNot, kAdd, kSub, kMul, kDiv, kIntDiv, kMod, kPow, kEq, kNe,
                  kLt, kGt, kLe, kGe, kAnd, kOr } op;
        CBomValue value;  // kPush
        int index = 0;    // kField, kCondition
    };

private:
    friend class CBomExpressionParser;
    QList<Instruction> m_code;
    QStringList m_fields;
    Error m_error = kNoError;
};

// A text as a number (trimmed, wholly decimal, finite); empty for anything else.
std::optional<double> BomNumber(const QString& text);

// One condition of a class or filter: the field in its brackets (the whole text when it has none),
// operator 0 wildcard (VBA Like on the whole value), 1 regular expression (anywhere in the value; a match
// error, such as PCRE2's match limit, counts as no match), 2 >, 3 >=, 4 <, 5 <=, 6 =.
class CBomCondition {
public:
    explicit CBomCondition(const CConditionalStatement& statement);
    // False for an unknown operator or a pattern that does not compile.
    bool IsValid() const { return m_valid; }
    const QString& Field() const { return m_field; }
    const QString& Value() const { return m_value; }
    // False for a missing value.
    bool Test(const QString* value) const;

    static QString FieldOf(const QString& reference);

private:
    QString m_field, m_value;
    int m_operator;
    QRegularExpression m_pattern;
    bool m_valid = true;
};

// Conditions and the expression that combines them (empty: every condition must hold).
class CBomConditionSet {
public:
    explicit CBomConditionSet(const CUserClassifyDefine& define);
    const QList<CBomCondition>& Conditions() const { return m_conditions; }
    const CBomExpression& Expression() const { return m_expression; }
    // The fields its conditions and its expression read, each once.
    const QStringList& Fields() const { return m_fields; }
    bool HasFaultyCondition() const;
    // Empty when it fails for the record; values by index in Fields().
    std::optional<bool> Test(const CBomFieldValues& fields) const;

private:
    QList<CBomCondition> m_conditions;
    CBomExpression m_expression;
    QStringList m_fields;
    QList<int> m_conditionField;    // index in m_fields per condition
    QList<int> m_expressionField;   // index in m_fields per expression field
};
