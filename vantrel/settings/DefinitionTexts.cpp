/*
 * Works on the texts of a definition without keeping any state: each function takes the text and
 * returns a new one or a list. Most of them first get the bracketed names through References and
 * decide from those what to append, report or remove. Display entries carry a title and a source
 * divided by "/", and it is the source that is compared with the sum references.
 * RenumberConditions stands apart and scans its expression character by character.
 */
#include "vantrel/settings/DefinitionTexts.h"

#include "platform/framework/SharedGlobals.h"

namespace deftext {

namespace {

// Must agree with kSum1 to kSum5 in Target.
constexpr int kSumCount = 5;

QString SumReference(int n) { return QStringLiteral("-Sum%1-").arg(n); }

// The source of a display entry: after its first "/", surrounding "/" trimmed; empty without "/".
QString DisplaySource(const QString& entry)
{
    // "Sum1/-Sum1-" gives "-Sum1-", "a//b/" gives "b", and "a/b/c" gives "b/c".
    const qsizetype slash = entry.indexOf(u'/');
    if (slash < 0)
        return {};
    QString source = entry.mid(slash + 1);
    while (source.startsWith(u'/'))
        source.remove(0, 1);
    while (source.endsWith(u'/'))
        source.chop(1);
    return source;
}

QStringList References(const QString& text)
{
    QStringList names;
    ExtractFields(text, names);
    return names;
}

// n counts from 1 while the list counts from 0; a list shorter than n counts as not filled.
bool SumFilled(const QStringList& sums, int n) { return n <= sums.size() && !sums[n - 1].isEmpty(); }

// Removes "[entry]" together with the "," before it (or, for the first entry, after it).
void RemoveEntry(QString& text, const QString& entry)
{
    const QString token = u'[' + entry + u']';
    qsizetype at = text.indexOf(token);
    if (at < 0)
        return;
    qsizetype length = token.size();
    // Exactly one "," goes with the entry, so the rest stays a proper list: from "[a],[b],[c]",
    // removing b leaves "[a],[c]" and removing a leaves "[b],[c]".
    if (at > 0 && text[at - 1] == u',')
        --at, ++length;
    else if (at + length < text.size() && text[at + length] == u',')
        ++length;
    text.remove(at, length);
}

}  // namespace

QStringList SummaryReferences()
{
    QStringList refs{QStringLiteral("-Type-")};
    for (int n = 1; n <= kSumCount; ++n)
        refs.append(SumReference(n));
    return refs;
}

QStringList Operators()
{
    return {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/"),
            QStringLiteral("\\"), QStringLiteral("Mod"), QStringLiteral("^")};
}

QString DisplayEntry(const QString& title, const QString& source) { return u'[' + title + u'/' + source + u']'; }

// Turns "-Sum1-" into "[Sum1/-Sum1-]"; the copy keeps the reference whole for the source part.
QString MakeDisplayToken(const QString& reference) { return DisplayEntry(QString(reference).remove(u'-'), reference); }

QString InsertField(const QString& text, const QString& name, const QString& token, Target target)
{
    const QStringList refs = References(text);
    for (const QString& ref : refs) {
        // In the display fields only the part after the last "/" counts, so a changed title does
        // not allow the same source twice. Without "/" the whole entry is compared.
        const QString named = target == kDisplay ? ref.mid(ref.lastIndexOf(u'/') + 1) : ref;
        if (named == name)
            return text;
    }
    QString out = text;
    // After an operator no "," is wanted: "[a]+" with "[b]" gives "[a]+[b]", while "[a]" gives
    // "[a],[b]".
    if (!refs.isEmpty() && out.endsWith(u']'))
        out += u',';
    return out + token;
}

// "[a]" with "+" gives "[a]+", but "[-Sum1-]" with "-" stays as it is, since the reference itself
// contains "-".
QString InsertOperator(const QString& text, const QString& op)
{
    const QStringList refs = References(text);
    if (refs.isEmpty() || std::any_of(refs.cbegin(), refs.cend(), [&](const QString& r) { return r.contains(op); }))
        return text;
    return text + op;
}

// Goes by display entry, so a source shown twice is reported twice.
QStringList MissingSumExpressions(const QString& display, const QStringList& sums)
{
    QStringList missing;
    for (const QString& entry : References(display)) {
        const QString source = DisplaySource(entry);
        for (int n = 1; n <= kSumCount; ++n)
            if (source == SumReference(n) && !SumFilled(sums, n))
                missing.append(source);
    }
    return missing;
}

QString MatchSumExpressions(const QString& display, const QStringList& sums)
{
    // Starts with every sum entry as a candidate for removal; the loop takes out those whose
    // expression is filled, and what is left is removed at the end. With only Sum1 filled,
    // "[Type/-Type-],[Sum2/-Sum2-]" becomes "[Type/-Type-],[Sum1/-Sum1-]".
    QStringList remembered;
    for (const QString& entry : References(display))
        if (DisplaySource(entry).startsWith(QLatin1String("-Sum")))
            remembered.append(entry);
    QString out = display;
    for (int n = 1; n <= kSumCount; ++n) {
        if (!SumFilled(sums, n))
            continue;
        const qsizetype before = remembered.size();
        remembered.removeIf([&](const QString& e) { return e.endsWith(SumReference(n)); });
        // An unchanged size means that no entry shows this sum yet.
        if (remembered.size() == before)
            out += (out.isEmpty() ? QString() : QStringLiteral(",")) + MakeDisplayToken(SumReference(n));
    }
    for (const QString& entry : std::as_const(remembered))
        RemoveEntry(out, entry);
    return out;
}

// Runs once over the old text, so a rewritten number is not mapped again: with 1, 0, 2 as new
// numbers, "#3" becomes "#2" and does not go on to "#0".
QString RenumberConditions(const QString& expression, const QList<int>& newNumbers)
{
    QString out;
    qsizetype i = 0;
    while (i < expression.size()) {
        const QChar c = expression[i];
        // Field references and quoted texts are copied whole: a "#" there names no condition.
        if (c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? u']' : u'"';
            qsizetype end = expression.indexOf(close, i + 1);
            // Without a closing character the rest of the expression is copied unchanged.
            end = end < 0 ? expression.size() : end + 1;
            out += expression.mid(i, end - i);
            i = end;
            continue;
        }
        if (c != u'#') {
            out += c, ++i;
            continue;
        }
        qsizetype end = i + 1;
        // isDigit also accepts the digits of other scripts; the range test keeps to 0 to 9.
        while (end < expression.size() && expression[end].isDigit() && expression[end].unicode() < 0x80)
            ++end;
        bool ok = false;
        const int n = expression.mid(i + 1, end - i - 1).toInt(&ok);
        out += u'#';
        // A bare "#", a number too large for an int and one without a row keep their text.
        out += ok && n >= 1 && n <= newNumbers.size() ? QString::number(newNumbers[n - 1])
                                                       : expression.mid(i + 1, end - i - 1);
        i = end;
    }
    return out;
}

}  // namespace deftext
