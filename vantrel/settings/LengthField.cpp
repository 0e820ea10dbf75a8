/*
 * Turns tenths of a millimetre into field text and back. Show remembers the value, the unit and
 * the text together; Take compares the field's text with that memory, so the rounding of the
 * display reaches the stored value only when the text was changed.
 */
#include "vantrel/settings/LengthField.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr double kMmPerInch = 25.4;

}  // namespace

QString TrimZeros(QString text)
{
    // Without a point the zeros belong to the number: 100 must not become 1.
    if (!text.contains(u'.'))
        return text;
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

double LeadingNumber(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    bool negative = false;
    if (begin < end && (*begin == '+' || *begin == '-'))
        negative = *begin++ == '-';
    double value = 0;
    // The sign is already consumed, so a second one reads as 0; otherwise "--5" would come out as
    // 5.
    if (begin < end && *begin != '+' && *begin != '-')
        std::from_chars(begin, end, value, std::chars_format::general);
    return negative ? -value : value;
}

int TruncatedInt(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    // Clamped before the cast, because converting a double outside the int range is undefined.
    return int(std::clamp(std::trunc(value), lowest, highest));
}

int TenthsFromTyped(double value, bool millimetres)
{
    // 11.69 typed in inches gives 11.69 x 25.4 x 10 = 2969.26, so 2969; an unedited 11.69 shown
    // for 2970 stays 2970 through Take.
    return TruncatedInt((millimetres ? value : value * kMmPerInch) * 10);
}

QString CLengthField::Format(int tenths, bool millimetres, LengthFormat format)
{
    if (millimetres) {
        if (format.wholeMm)
            return QString::number(tenths / 10);
        const QString text = QString::number(tenths / 10.0, 'f', format.mmDecimals);
        return format.trimMm ? TrimZeros(text) : text;
    }
    const QString text = QString::number(tenths / 10.0 / kMmPerInch, 'f', format.inchDecimals);
    return format.trimInch ? TrimZeros(text) : text;
}

QString CLengthField::Show(int tenths, bool millimetres)
{
    m_stored = tenths;
    m_millimetres = millimetres;
    m_shown = Format(tenths, millimetres, m_format);
    return m_shown;
}

int CLengthField::Take(const QString& text) const
{
    return text == m_shown ? m_stored : TenthsFromTyped(LeadingNumber(text), m_millimetres);
}
