#pragma once
// Reads numbers out of data files the way the C stream functions read "%d" and "%x": leading white space
// skipped, at least one digit, values saturated at the int range. The data files were written for them.
#include <QByteArray>
#include <algorithm>
#include <climits>
#include <cstdint>

namespace symbrel {

class CStreamCursor {
public:
    CStreamCursor(const QByteArray& bytes, int64_t pos) : m_bytes(bytes), m_pos(qsizetype(pos)) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    qsizetype position() const { return m_pos; }
    char next() { return m_bytes[m_pos++]; }
    void skipSpace()
    {
        while (!atEnd() && isSpace(m_bytes[m_pos]))
            ++m_pos;
    }
    bool literal(char c)
    {
        if (atEnd() || m_bytes[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }
    bool number(int64_t& value, int base)
    {
        skipSpace();
        const bool negative = base == 10 && literal('-');
        if (!negative && base == 10)
            literal('+');
        if (base == 16 && m_pos + 1 < m_bytes.size() && m_bytes[m_pos] == '0' && (m_bytes[m_pos + 1] | 0x20) == 'x')
            m_pos += 2;
        int64_t v = 0;
        int digits = 0;
        for (int d; !atEnd() && (d = digit(m_bytes[m_pos], base)) >= 0; ++m_pos, ++digits)
            v = std::min<int64_t>(v * base + d, int64_t(UINT_MAX));
        value = negative ? -v : v;
        return digits > 0;
    }
    bool integer(int32_t& value)
    {
        int64_t v = 0;
        if (!number(v, 10))
            return false;
        value = int32_t(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
        return true;
    }
    // ",n,n,..." of a record; false at the first part that does not read.
    bool fields(int32_t* values, int count)
    {
        for (int i = 0; i < count; ++i)
            if (!literal(',') || !integer(values[i]))
                return false;
        return true;
    }

private:
    static bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static int digit(char c, int base)
    {
        const int d = c >= '0' && c <= '9' ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10 : 99;
        return d < base ? d : -1;
    }

    const QByteArray& m_bytes;
    qsizetype m_pos;
};

}  // namespace symbrel
