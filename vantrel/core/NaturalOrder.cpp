/*
 * Orders texts the way a reader expects, with numbers inside them compared by value. Compare
 * settles missing, blank and equal texts first, then compares two pure numbers as doubles, and
 * hands the rest to CompareRuns. That splits both texts into digit and non-digit runs and compares
 * them pair by pair, with the caller's collation for the non-digit ones.
 */
#include "vantrel/core/NaturalOrder.h"

#include "platform/framework/BlendCompare.h"

#include <charconv>

namespace natural {

// The entire text must be a number, though not an integer: "12.5" and "1e3" pass, "12a" and values
// out of a double's range do not.
std::optional<double> WholeNumber(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x7f)
            return std::nullopt;
    QByteArray bytes = text.toLatin1();
    // A decimal conversion takes one leading sign; from_chars takes only '-'.
    if (bytes.startsWith('+') && !bytes.startsWith("+-"))
        bytes.remove(0, 1);
    if (bytes.isEmpty())
        return std::nullopt;
    double value = 0;
    const char* end = bytes.constData() + bytes.size();
    const auto [stop, error] = std::from_chars(bytes.constData(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// End of the run that starts at `from`.
qsizetype RunEnd(const QString& text, qsizetype from)
{
    const bool digits = IsDigit(text[from]);
    qsizetype end = from + 1;
    while (end < text.size() && IsDigit(text[end]) == digits)
        ++end;
    return end;
}

// Works on the characters, so runs of any length cannot overflow. Without leading zeros the longer
// run is the larger number, and "007" equals "7".
int CompareDigitRuns(QStringView a, QStringView b)
{
    while (a.startsWith(u'0'))
        a = a.mid(1);
    while (b.startsWith(u'0'))
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() > b.size() ? 1 : -1;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : -1;
    return 0;
}

}  // namespace

int CompareRuns(const QString& a, const QString& b, Collate collate)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const qsizetype endA = RunEnd(a, i), endB = RunEnd(b, j);
        const bool digitsA = IsDigit(a[i]), digitsB = IsDigit(b[j]);
        // A digit run against a text run has no numeric order, so collation decides on both
        // remainders and its value is returned as it is; callers should test the sign only.
        if (digitsA != digitsB)
            return collate(a.mid(i), b.mid(j));
        const int order = digitsA ? CompareDigitRuns(QStringView(a).sliced(i, endA - i), QStringView(b).sliced(j, endB - j))
                                  : collate(a.sliced(i, endA - i), b.sliced(j, endB - j));
        if (order != 0)
            return order < 0 ? -1 : 1;
        i = endA;
        j = endB;
    }
    // When all shared runs are equal, the text that ends first sorts first.
    if (i >= a.size())
        return j < b.size() ? -1 : 0;
    return 1;
}

int Compare(const QString* a, const QString* b, Missing missing)
{
    if (!a || !b) {
        if (missing == Missing::Equal || (!a && !b))
            return 0;
        return a ? 1 : -1;
    }
    const QString first = a->trimmed(), second = b->trimmed();
    if (first.isEmpty() || second.isEmpty())
        return first.isEmpty() ? (second.isEmpty() ? 0 : -1) : 1;
    if (first.compare(second, Qt::CaseInsensitive) == 0)
        return 0;
    const auto x = WholeNumber(first), y = WholeNumber(second);
    // Run by run, "1.5" would come before "1.25" because 5 is less than 25; as numbers they sort
    // the other way round.
    if (x && y)
        return *x <= *y ? -1 : 1;
    return CompareRuns(first, second, BlendCompareNoCase);
}

}  // namespace natural
