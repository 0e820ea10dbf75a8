/*
 * Converts stored values to text, integers and reals, choosing the rule by the type the QVariant
 * holds. Strings take the number at their start: valueInt goes through leadingInt, and valueReal
 * through leadingReal, which shares parseReal with the stricter wholeReal. Parsing uses
 * from_chars, so the locale's decimal sign plays no part. A null or invalid value gives an empty
 * text or 0, and no state is kept between calls.
 */
#include "ordrane/ado/FieldValue.h"

#include <QDateTime>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace ado {

namespace {

struct RealPrefix {
    double value = 0;
    bool any = false;    // some characters read as a number
    bool whole = false;  // and nothing followed them
};

// C strtod over the text: leading blanks and a sign, then the longest number.
RealPrefix parseReal(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    // The plus is left in place before a minus, so "+-5" reads as no number instead of as -5.
    if (begin < end && *begin == '+' && begin + 1 < end && *(begin + 1) != '-')
        ++begin;  // strtod takes a plus sign; from_chars does not
    RealPrefix r;
    const auto result = std::from_chars(begin, end, r.value, std::chars_format::general);
    r.any = (result.ec == std::errc() || result.ec == std::errc::result_out_of_range) && result.ptr != begin;
    if (!r.any)
        r.value = 0;
    // Trailing blanks count as something following: "12" is whole, while "12 " and "12abc" give 12
    // but are not.
    r.whole = r.any && result.ptr == end;
    return r;
}

int truncatedInt(double v)
{
    // The limits lie one outside the int range because the fraction is cut off afterwards:
    // 2147483647.9 gives 2147483647, while 2147483648.0 gives 0. The negated test also sends NaN
    // to 0.
    if (!(v > double(std::numeric_limits<int>::min()) - 1 && v < double(std::numeric_limits<int>::max()) + 1))
        return 0;
    return int(std::trunc(v));
}

}  // namespace

QString trimmedReal(double value, int decimals)
{
    QString text = QString::asprintf("%.*f", decimals, value);
    // The point ends this loop: 100.0000 becomes "100." and then "100". So decimals must be at
    // least 1, or the zeros of the whole part would go too.
    while (text.size() > 1 && text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.isEmpty() || text == QLatin1String("-") ? QStringLiteral("0") : text;
}

int leadingInt(const QString& text)
{
    const QByteArray bytes = text.trimmed().toUtf8();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    if (begin < end && *begin == '+')
        ++begin;
    long long value = 0;
    const auto result = std::from_chars(begin, end, value);
    // A number past the int range gives the range's nearer end, as the peers' atoi does (never a wrapped value).
    if (result.ec == std::errc::result_out_of_range)
        return begin < end && *begin == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    // Values that fit 64 bits but not an int are cut here: "3000000000" gives 2147483647. Text
    // without a leading number leaves value at 0.
    return int(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double leadingReal(const QString& text)
{
    return parseReal(text).value;
}

bool wholeReal(const QString& text, double& value)
{
    const RealPrefix r = parseReal(text);
    value = r.value;
    return r.whole;
}

QString valueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Short: case QMetaType::Int: case QMetaType::UShort: case QMetaType::UInt:
        return QString::number(value.toLongLong());
    case QMetaType::LongLong: case QMetaType::ULongLong:
        // 4294967297 becomes "1", and 4294967295 becomes "-1".
        return QString::number(qint32(quint32(value.toULongLong())));  // the low 32 bits
    case QMetaType::Float: return trimmedReal(value.toFloat(), 4);
    case QMetaType::Double: return trimmedReal(value.toDouble(), 8);
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QString: return value.toString();
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray: return QStringLiteral("[BLOB]");
    default: return QStringLiteral("UN_KNOW");
    }
}

int valueInt(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Short: case QMetaType::Int: case QMetaType::UShort: case QMetaType::UInt:
        return int(value.toLongLong());
    case QMetaType::ULongLong: return int(quint32(value.toULongLong()));
    case QMetaType::Float: case QMetaType::Double: return truncatedInt(value.toDouble());
    // True is -1, as in ADO's VARIANT_BOOL, so callers should test for non-zero and not for 1.
    case QMetaType::Bool: return value.toBool() ? -1 : 0;
    case QMetaType::QString: return leadingInt(value.toString());
    default: return 0;
    }
}

double valueReal(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Short: case QMetaType::Int: return value.toInt();
    // The bits are read as a signed number of the same width: 65535 gives -1 here, while valueInt
    // answers 65535.
    case QMetaType::UShort: return qint16(value.toUInt());
    case QMetaType::UInt: return qint32(value.toUInt());
    case QMetaType::Float: case QMetaType::Double: return value.toDouble();
    case QMetaType::Bool: return value.toBool() ? -1 : 0;
    case QMetaType::QString: return leadingReal(value.toString());
    default: return 0;
    }
}

}  // namespace ado
