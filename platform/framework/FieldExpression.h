#pragma once
// The small languages of summary-table definitions, evaluated against one record:
// - sum expressions: numbers and field references ("[数量]*[单重]") with + - * / and parentheses; a
//   field that holds no number counts 0, and a division by zero gives 0;
// - condition sets: up to five conditions (field reference, operator, value) combined by an expression of
//   their numbers with & (and), | (or), ! (not) and parentheses ("1&(2|!3)"); an empty expression means
//   all conditions must hold, and a set without conditions lets every record pass.
#include "platform/framework/Configs.h"

#include <functional>

// The value of a named field of the record at hand (empty when the record has no such field).
using FieldLookup = std::function<QString(const QString& name)>;

// The expression's value; false in *ok (value 0) when the text is no expression.
double EvaluateSumExpression(const QString& expression, const FieldLookup& lookup, bool* ok = nullptr);

bool TestCondition(const CConditionalStatement& condition, const FieldLookup& lookup);
// False for an expression that cannot be read.
bool TestConditions(const QList<CConditionalStatement>& conditions, const QString& expression,
                    const FieldLookup& lookup);

// The text with every field reference replaced by the field's value ("[名称]-[材料]" -> "轴-45").
QString SubstituteFields(const QString& text, const FieldLookup& lookup);
