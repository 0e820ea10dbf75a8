#pragma once
// The family's conversions of a stored value to text, integer and real (by the value's own type), and the
// locale-free number parsing of the C run time they rely on.
#include <QString>
#include <QVariant>

namespace ado {

QString valueText(const QVariant& value);
int valueInt(const QVariant& value);
double valueReal(const QVariant& value);

// "%.Nf" of a real with trailing zeros (and a trailing point) removed: 1.2500 -> 1.25, 3.0000 -> 3.
QString trimmedReal(double value, int decimals);
// C atoi / atof: the leading number of the text, 0 when there is none; atoi past the int range gives its
// nearer end.
int leadingInt(const QString& text);
double leadingReal(const QString& text);
// C strtod that must consume the whole text (leading blanks allowed); false when it does not.
bool wholeReal(const QString& text, double& value);

}  // namespace ado
