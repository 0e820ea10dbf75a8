#pragma once
// A length shown in a field: the stored value (tenths of a millimetre) is shown in millimetres or inches in
// the field's format, and only a text the user changed is read back, so a value shown rounded (297 mm as
// 11.69 in) keeps its stored value when left alone.
#include <QString>

struct LengthFormat {
    int mmDecimals = 1;      // "%.<n>f" of the millimetres
    int inchDecimals = 2;    // "%.<n>f" of the inches
    bool wholeMm = false;    // "%d" of the tenths / 10 (integer division) in millimetres
    bool trimMm = false;     // trailing "0" and then "." removed
    bool trimInch = false;
};

// The formats of the unit table.
namespace lengthformat {
inline constexpr LengthFormat kPaper{1, 2};                       // paper width and length
inline constexpr LengthFormat kCandidate{0, 2, true};             // candidate paper sizes
inline constexpr LengthFormat kMargin{2, 2, false, true, true};   // print margins and insets
inline constexpr LengthFormat kGap{0, 2, true};                   // gaps (stored in whole mm: pass mm x 10)
inline constexpr LengthFormat kPdfMargin{0, 2, true, false, true};  // PDF margins
}  // namespace lengthformat

// A decimal text without its trailing "0" characters and then a trailing "." (10.50 -> 10.5, 10.00 -> 10).
QString TrimZeros(QString text);
// A number as atof reads it: leading blanks, sign, digits, one ".", digits and an exponent; 0 for none.
double LeadingNumber(const QString& text);
// A number truncated toward zero into an int: past the int range the nearest end of it, NaN 0.
int TruncatedInt(double value);
// Tenths of a millimetre from a typed value (x 25.4 first in inches), truncated toward zero; a value past
// what an int holds gives the nearest end of its range.
int TenthsFromTyped(double value, bool millimetres);

class CLengthField {
public:
    explicit CLengthField(LengthFormat format = lengthformat::kPaper) : m_format(format) {}

    // The text for the stored value; remembered with it.
    QString Show(int tenths, bool millimetres);
    // The stored value for the field's text: the remembered value while the text is the one shown.
    int Take(const QString& text) const;
    int Stored() const { return m_stored; }
    bool Edited(const QString& text) const { return text != m_shown; }
    bool Millimetres() const { return m_millimetres; }

    static QString Format(int tenths, bool millimetres, LengthFormat format);

private:
    LengthFormat m_format;
    int m_stored = 0;
    bool m_millimetres = true;
    QString m_shown;
};
