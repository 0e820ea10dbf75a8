#pragma once
// The texts of a summary-table definition as its dialogs build them: field references picked into the
// classification field, the sum expressions and the display fields, the display fields' check against the
// sum expressions, and the condition references of a class or filter expression ("#n").
#include <QList>
#include <QString>
#include <QStringList>

namespace deftext {

// The edit a pick goes into.
enum Target { kClassifyField = 0, kSum1 = 1, kSum5 = 5, kDisplay = 6 };

// The summary references, "-Type-" then "-Sum1-" to "-Sum5-".
QStringList SummaryReferences();
// The operators offered in the sum expressions.
QStringList Operators();

// A display entry: [title/source].
QString DisplayEntry(const QString& title, const QString& source);
// The display entry of a summary reference: its title is the reference without its "-" characters.
QString MakeDisplayToken(const QString& reference);

// Appends a field reference unless the text already names that field (in the display fields: an entry
// with that source). token is what is appended ("[name]", or a display entry in the display fields);
// a "," goes before it when the text names a field and ends with "]".
QString InsertField(const QString& text, const QString& name, const QString& token, Target target);
// Appends an operator when the expression names a field and none of its references bears the operator.
QString InsertOperator(const QString& text, const QString& op);

// The sum references of the display fields whose sum expression is empty ("-Sum3-", ...), in order.
// sums: the texts of Sum1 to Sum5.
QStringList MissingSumExpressions(const QString& display, const QStringList& sums);
// The display fields matched to the sum expressions: a filled expression that no entry shows gets
// [SumN/-SumN-]; entries of empty expressions or of numbers outside 1 to 5 are removed with their ",".
QString MatchSumExpressions(const QString& display, const QStringList& sums);

// A class or filter expression after its condition rows were compacted: newNumbers[i] is the stored
// number of row i + 1 (0 for a dropped row). References to dropped rows become "#0", which names no
// condition, so the summation reports them; other numbers stay.
QString RenumberConditions(const QString& expression, const QList<int>& newNumbers);

}  // namespace deftext
