/*
 * Turns the text values of a record's code and value pairs into numbers, strings and points. The
 * reader scans the record from its start at each call, so its calls need no order; the cursor
 * keeps a position, and its reads step on only when the code matches.
 */
#include "platform/drawkit/Pairs.h"

namespace drawkit {

double pairReal(const QString& value, double fallback)
{
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

int pairInt(const QString& value, int fallback, int lo, int hi)
{
    bool ok = false;
    // Parsed in 64 bits so that the range is tested before narrowing: "3000000000" parses, fails v
    // <= INT_MAX and gives the fallback.
    const qlonglong v = value.trimmed().toLongLong(&ok);
    return ok && v >= lo && v <= hi ? int(v) : fallback;
}

bool PairReader::has(int code) const
{
    for (const auto& p : record)
        if (p.code == code)
            return true;
    return false;
}

double PairReader::real(int code, double fallback, int nth) const
{
    // Only a matching code counts nth down, since && stops first. With nth 1 the first match
    // leaves 0 and the second is read.
    for (const auto& p : record)
        if (p.code == code && nth-- == 0)
            return pairReal(p.value, fallback);
    return fallback;
}

int PairReader::integer(int code, int fallback) const
{
    for (const auto& p : record)
        if (p.code == code)
            return pairInt(p.value, fallback, INT_MIN, INT_MAX);
    return fallback;
}

QString PairReader::text(int code, const QString& fallback) const
{
    for (const auto& p : record)
        if (p.code == code)
            return p.value;
    return fallback;
}

std::vector<double> PairReader::reals(int code) const
{
    std::vector<double> out;
    for (const auto& p : record)
        if (p.code == code)
            out.push_back(pairReal(p.value));
    return out;
}

std::vector<QPointF> PairReader::points(int xCode) const
{
    std::vector<QPointF> out;
    for (size_t i = 0; i + 1 < record.size(); ++i)
        if (record[i].code == xCode && record[i + 1].code == xCode + 10)
            out.emplace_back(pairReal(record[i].value), pairReal(record[i + 1].value));
    return out;
}

bool PairCursor::seek(int code)
{
    while (!atEnd() && m_record[m_at].code != code)
        ++m_at;
    return !atEnd();
}

double PairCursor::real(int code, double fallback)
{
    if (this->code() != code)
        return fallback;
    // The cursor steps over a matching group even when its text is no number.
    return pairReal(m_record[m_at++].value, fallback);
}

int PairCursor::integer(int code, int fallback, int lo, int hi)
{
    if (this->code() != code)
        return fallback;
    return pairInt(m_record[m_at++].value, fallback, lo, hi);
}

QPointF PairCursor::point(int xCode)
{
    // Each read moves the cursor, so x, y and z must be read in this order; a missing one gives 0
    // and moves nothing.
    const double x = real(xCode);
    const double y = real(xCode + 10);
    real(xCode + 20);  // a z, where the file gives one
    return {x, y};
}

}  // namespace drawkit
