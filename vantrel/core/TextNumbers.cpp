/*
 * Both readers share one overflow-proof digit loop; leadingInteger only steps over white space
 * before it.
 */
#include "vantrel/core/TextNumbers.h"

#include <limits>

namespace vnt {

qint64 parseDecimal(QByteArrayView text)
{
    qsizetype i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // The bound is tested before multiplying, so no step overflows; once at kMax the value
        // stays there, and a negative text ends at -kMax.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return negative ? -value : value;
}

qint64 leadingInteger(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    return parseDecimal(text.sliced(i));
}

}  // namespace vnt
