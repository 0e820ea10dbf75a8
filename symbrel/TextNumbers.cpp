/*
 * Reads a number from the start of a text and ignores whatever follows it. Both readers skip
 * blanks and take one sign first, then collect digits until a character does not fit.
 */
#include "symbrel/TextNumbers.h"

#include <limits>

namespace symbrel {
namespace {

qsizetype skipBlanks(QStringView text, qsizetype i)
{
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'
                               || text[i] == u'\v' || text[i] == u'\f'))
        ++i;
    return i;
}

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

}  // namespace

int32_t leadingInt(QStringView text)
{
    qsizetype i = skipBlanks(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int64_t v = 0;
    // The cap of 4294967296 lies beyond both int limits, so long digit strings still saturate with
    // either sign while v * 10 cannot overflow 64 bits.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        v = std::min<int64_t>(v * 10 + (text[i].unicode() - u'0'), int64_t(1) << 32);
    v = negative ? -v : v;
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

std::optional<uint32_t> leadingHex(QStringView text)
{
    qsizetype i = skipBlanks(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // The prefix is skipped only when a digit follows it; a bare "0x" therefore reads as 0 and
    // stops at the x.
    if (i + 2 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')
        && hexDigit(text[i + 2]) >= 0)
        i += 2;
    if (i >= text.size() || hexDigit(text[i]) < 0)
        return std::nullopt;
    uint32_t v = 0;
    for (; i < text.size() && hexDigit(text[i]) >= 0; ++i)
        v = v * 16u + uint32_t(hexDigit(text[i]));
    // Negation wraps, so "-1" gives 0xFFFFFFFF.
    return negative ? uint32_t(0u - v) : v;
}

}  // namespace symbrel
