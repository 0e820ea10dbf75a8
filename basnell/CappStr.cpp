/*
 * Splits and parses small text formats, and cuts byte buffers in place. The key and value
 * functions and the unlimited list splits rest on splitPieces, so they agree about empty pieces;
 * GetStrList with a positive count runs its own loop and treats a trailing separator differently.
 * Integers go through leadingInteger, which clamps, and GetPageNo and IsNewInfoBegin build on it.
 * The separating buffer functions share separateTwo, which allocates nothing: it writes
 * terminators into the caller's bytes, so the results live as long as that buffer and its earlier
 * content is gone afterwards.
 */
#include "basnell/CappStr.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

namespace {

// White space as the C library's isspace sees it: wider Unicode spaces are text, not padding.
bool isBlank(QChar c)
{
    // The range takes in tab, line feed, vertical tab, form feed and carriage return.
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

QString trimRight(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && isBlank(s[end - 1]))
        --end;
    return s.left(end);
}

QString trimBoth(const QString& s)
{
    // For a text of blanks alone, begin reaches the end, mid gives an empty string and trimRight
    // has nothing left to do.
    qsizetype begin = 0;
    while (begin < s.size() && isBlank(s[begin]))
        ++begin;
    return trimRight(s.mid(begin));
}

// An empty separator matches nowhere, so no split loop can stall on it.
qsizetype findSeparator(const QString& text, const QString& separator)
{
    return separator.isEmpty() ? -1 : text.indexOf(separator);
}

// Every piece before a separator (empty ones included), then the rest when it is not empty.
QStringList splitPieces(QString rest, const QString& separator)
{
    QStringList pieces;
    // With ";" the text "a;;b;" gives "a", "" and "b": after the last separator the rest is empty
    // and the loop ends. An empty text gives no pieces at all.
    while (!rest.isEmpty()) {
        const qsizetype at = findSeparator(rest, separator);
        if (at < 0) {
            pieces.append(rest);
            break;
        }
        pieces.append(rest.left(at));
        // findSeparator never reports a match for an empty separator, so the rest gets shorter on
        // each round.
        rest = rest.mid(at + separator.size());
    }
    return pieces;
}

// Calls store(key, value) for every "key=value" piece, in text order.
template <typename Store>
void forEachKeyValue(const QString& text, const QString& separator, Store store)
{
    for (const QString& raw : splitPieces(text, separator)) {
        // The first "=" divides the piece: " a = b=c " becomes key "a" and value " b=c", the blank
        // after the "=" staying with the value. A piece without "=" is stored as a value under the
        // empty key, and so is an empty piece between two separators.
        const QString piece = trimBoth(raw);
        const qsizetype eq = piece.indexOf(u'=');
        if (eq < 0)
            store(QString(), piece);
        else
            store(trimRight(piece.left(eq)), trimRight(piece.mid(eq + 1)));
    }
}

// The C library's conversions, always in the "C" locale whatever the process locale is.
locale_t cLocale()
{
    // Created once on first use and kept for the life of the process, so callers must not free it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

template <typename Int>
Int leadingInteger(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // strtoll_l stops at the long long limits on overflow, so the tests below still see a value on
    // the right side and pick the matching end.
    const long long v = strtoll_l(bytes.constData(), nullptr, 10, cLocale());
    // For int, "3000000000" gives 2147483647. Where Int is as wide as long long, neither test can
    // hold and the value passes through.
    if (v > std::numeric_limits<Int>::max())
        return std::numeric_limits<Int>::max();
    if (v < std::numeric_limits<Int>::min())
        return std::numeric_limits<Int>::min();
    return Int(v);
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Splits the buffer at the first mark. The cut is written on the mark's first byte; with keepMark the mark
// opens the second part and the cut goes on the byte before it. A mark at the start gives no first part.
void separateTwo(const char* text, const char* mark, bool keepMark, char** first, char** second)
{
    *first = *second = nullptr;
    // Both outputs are already null here, so callers can tell an empty text from one without the
    // mark, which comes back whole as the first part.
    if (!text || !*text)
        return;
    char* buffer = const_cast<char*>(text);
    char* at = mark ? std::strstr(buffer, mark) : nullptr;
    if (!at) {
        *first = buffer;
        return;
    }
    *second = keepMark ? at : at + std::strlen(mark);
    // Without keepMark, "ab==cd" and "==" give "ab" and "cd". With keepMark the byte before the
    // mark is given up, which suits marks that open a line: "ab\n#c" and "#" give "ab" and "#c".
    if (at == buffer)
        return;
    *first = buffer;
    (keepMark ? at[-1] : at[0]) = '\0';
}

// Cuts at mark2 first and looks for mark1 only in what stands before it, so a mark1 after mark2 is
// not found. Without mark2 the whole text is the head and third stays null; with mark2 at the very
// start there is no head, and first and second stay null.
void separateThree(const char* text, const char* mark1, const char* mark2, bool keepMark, char** first,
                   char** second, char** third)
{
    *first = *second = *third = nullptr;
    char* head = nullptr;
    separateTwo(text, mark2, keepMark, &head, third);
    if (head)
        separateTwo(head, mark1, keepMark, first, second);
}

bool hasText(char** text)
{
    return text && *text && **text;
}

const char* const kInfoMarkers[] = {
    "#表格顺序号#", "#图形信息#", "#填写内容#", "#简图信息#", "#对应工序号#", "#对应行号#",
    "{结束:封面信息}", "{结束:过程卡}", "{结束:过程卡附页}", "{结束:工序卡}",
    "{开始:封面信息}", "{开始:过程卡}", "{开始:过程卡附页}", "{开始:工序卡}",
};

}  // namespace

bool CCappStr::GetTwoStr(QString text, QString& first, QString& second)
{
    first.clear();
    second.clear();
    // The first "==" counts: "a==b==c" gives "a" and "b==c". The text is taken by value, so the
    // caller may pass the same string as input and output.
    const qsizetype at = text.indexOf(QLatin1String("=="));
    if (at < 0)
        return false;
    first = text.left(at);
    second = text.mid(at + 2);
    return true;
}

bool CCappStr::GetStrList(QString text, int& count, QStringList& list, QString separator)
{
    list.clear();
    if (count < 1) {
        list = splitPieces(text, separator);
        count = int(list.size());
        return true;
    }
    QString rest = text;
    // With count 2, "a;b;c" gives "a" and "b;c", while "a" gives one piece and false. A trailing
    // separator does yield an empty last piece here: "a;" gives "a" and "" and counts as two.
    for (int piece = 1; piece <= count; ++piece) {
        const qsizetype at = findSeparator(rest, separator);
        if (at < 0 || piece == count) {
            list.append(rest);
            break;
        }
        list.append(rest.left(at));
        rest = rest.mid(at + separator.size());
    }
    return list.size() == count;
}

bool CCappStr::IsNumeric(QString text)
{
    const QString t = trimBoth(text);
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        // A sign is accepted at the first place only. Dots are not counted, so "1.2.3" passes as
        // well and a true result does not promise one well-formed number.
        const bool sign = i == 0 && (c == u'+' || c == u'-');
        if (!sign && c != u'.' && !(c >= u'0' && c <= u'9'))
            return false;
    }
    return true;
}

int CCappStr::stoi(QString text)
{
    return leadingInteger<int>(text);
}

long CCappStr::stol(QString text)
{
    return leadingInteger<long>(text);
}

float CCappStr::stof(QString text)
{
    // The fixed locale keeps the dot as decimal point; under a process locale with a decimal
    // comma, "1.5" would be read as 1.
    return float(strtod_l(text.toUtf8().constData(), nullptr, cLocale()));
}

bool CCappStr::GetPageNo(QString text, int& page)
{
    static const QString marker = QStringLiteral("[页面:");
    page = -1;
    const qsizetype at = text.indexOf(marker);
    if (at < 0 || !text.endsWith(u']'))
        return false;
    // The marker holds no "]", so the closing bracket lies at or after this position and the
    // length below cannot turn negative, which mid would take as "to the end". "[页面:12]" leaves
    // "12"; "[页面:]" leaves nothing and gives page 0.
    const qsizetype from = at + marker.size();
    page = stoi(text.mid(from, text.size() - 1 - from));
    return true;
}

bool CCappStr::IsNewInfoBegin(QString line)
{
    for (const char* marker : kInfoMarkers)
        if (line == QString::fromUtf8(marker))
            return true;
    int page = 0;
    return GetPageNo(line, page);
}

QString CCappStr::itos(int value)
{
    return QString::number(value);
}

int CCappStr::IsCAPPDBSelfField(QString fieldName)
{
    static const QStringList managed = {QStringLiteral("F_DOCID"), QStringLiteral("F_VERSION"),
                                        QStringLiteral("前空行数"), QStringLiteral("卡片组索引")};
    // The length test keeps a field named just "ID" out.
    if (fieldName.size() > 2 && fieldName.startsWith(QLatin1String("ID")))
        return 1;
    return managed.contains(fieldName) ? 1 : 0;
}

int CCappStr::ReadLine(QString& line, const QString& text, int n)
{
    if (n < 1)
        return 0;
    qsizetype start = 0;
    qsizetype end = -1;
    for (int i = 1; i <= n; ++i) {
        start = end + 1;
        end = text.indexOf(u'\n', start);
        if (end < 0)
            return 0;
    }
    line = trimRight(text.mid(start, end - start));
    return 1;
}

bool CCappStr::GetArrayFromString(const QString& text, const QString& separator, QStringList& list)
{
    list = splitPieces(text, separator);
    return true;
}

bool CCappStr::GetStringFromArray(const QStringList& list, const QString& separator, QString& text)
{
    // Splitting again does not restore an empty last entry: "a" and "" join to "a;", which splits
    // into "a" alone.
    text = list.join(separator);
    return true;
}

bool CCappStr::GetKeyValueFromString(const QString& text, QMap<QString, QString>& map)
{
    return GetKeyValueFromString(text, QStringLiteral(";"), map);
}

bool CCappStr::GetKeyValueFromString(const QString& text, const QString& separator, QMap<QString, QString>& map)
{
    map.clear();
    // A repeated key keeps its last value, and pieces without "=" replace each other under the
    // empty key. The overload with two lists keeps them all, in text order.
    forEachKeyValue(text, separator, [&](const QString& k, const QString& v) { map.insert(k, v); });
    return true;
}

bool CCappStr::GetKeyValueFromString(const QString& text, const QString& separator, QStringList& keys,
                                     QStringList& values)
{
    keys.clear();
    values.clear();
    forEachKeyValue(text, separator, [&](const QString& k, const QString& v) {
        keys.append(k);
        values.append(v);
    });
    return true;
}

int CCappStr::HugeStr_TrimLeft(char** text, const char* pattern)
{
    if (hasText(text) && pattern && std::strstr(*text, pattern))
        *text += std::strlen(pattern);
    return 1;
}

int CCappStr::HugeStr_TrimRight(char** text, const char* pattern)
{
    if (!hasText(text) || !pattern)
        return 1;
    // The cut goes on the byte before the pattern; a pattern at the start leaves an empty text.
    if (char* at = std::strstr(*text, pattern))
        (at == *text ? at[0] : at[-1]) = '\0';
    return 1;
}

int CCappStr::HugeStr_TrimEnter(char** text)
{
    if (!hasText(text))
        return 1;
    // Two steps are enough for one CR LF. The terminator is no line end, so the pointer cannot run
    // past a text that holds nothing else.
    for (int i = 0; i < 2 && isLineEnd(**text); ++i)
        ++*text;
    // Terminators are only written inside the remaining text.
    const size_t length = std::strlen(*text);
    for (size_t back = 1; back <= 2 && back <= length; ++back)
        if (isLineEnd((*text)[length - back]))
            (*text)[length - back] = '\0';
    return 1;
}

int CCappStr::HugeStr_SeprateTwo(const char* text, const char* separator, char** first, char** second)
{
    separateTwo(text, separator, false, first, second);
    return 1;
}

int CCappStr::HugeStr_SeprateThree(const char* text, const char* separator1, const char* separator2,
                                   char** first, char** second, char** third)
{
    separateThree(text, separator1, separator2, false, first, second, third);
    return 1;
}

int CCappStr::HugeStr_SeprateTwo_AddFlag(const char* text, const char* flag, char** first, char** second)
{
    separateTwo(text, flag, true, first, second);
    return 1;
}

int CCappStr::HugeStr_SeprateThree_AddFlag(const char* text, const char* flag1, const char* flag2, char** first,
                                           char** second, char** third)
{
    separateThree(text, flag1, flag2, true, first, second, third);
    return 1;
}
