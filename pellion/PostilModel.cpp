/*
 * Converts an opinion to and from its group of markup lines, and holds small helpers of the file,
 * reply and opinion records. TextWrite emits the P, F, T, K and N lines, then the leader points,
 * then an r and an R line for each reply; TextRead expects the same order and walks the lines with
 * one index. Number fields are read leniently: one that does not scan keeps the record's value or
 * becomes 0. Opinion and reply texts travel as hex, so commas and line breaks in them cannot split
 * a line.
 */
#include "pellion/PostilModel.h"

#include "pellion/ControlDocuments.h"
#include "platform/system/Clock.h"
#include "platform/system/Gbk.h"

#include <QList>
#include <algorithm>
#include <cstring>
#include <limits>

namespace pellion {

const QString CPostilOpinion::DefaultFont = QStringLiteral("宋体 (CHINESE_GB2312)");

QString PostilTimeNow()
{
    return sys::clock().now().toString(QStringLiteral("yyyy-MM-dd-HH:mm"));
}

namespace {

QByteArrayView SkipBlanks(QByteArrayView s)
{
    while (!s.isEmpty() && (s.front() == ' ' || s.front() == '\t'))
        s = s.sliced(1);
    return s;
}

// The number at the start of a field, as the C scanner reads it; `fallback` when there is none.
int ScanInt(QByteArrayView field, int fallback)
{
    field = SkipBlanks(field);
    qsizetype n = !field.isEmpty() && (field.front() == '-' || field.front() == '+') ? 1 : 0;
    const qsizetype signEnd = n;
    while (n < field.size() && field[n] >= '0' && field[n] <= '9')
        ++n;
    // A sign with no digit after it counts as no number.
    if (n == signEnd)
        return fallback;
    // Scanning in 64 bits lets the clamp act: 3000000000 becomes 2147483647. Characters after the
    // digits are ignored, so 12abc gives 12.
    const qlonglong v = field.first(n).toByteArray().toLongLong();
    return int(std::clamp<qlonglong>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float ScanFloat(QByteArrayView field, float fallback)
{
    field = SkipBlanks(field);
    qsizetype n = 0;
    const auto take = [&](const char* set) {
        const qsizetype start = n;
        // strchr also matches the zero that ends set, so a zero byte in the field has to be ruled
        // out separately.
        while (n < field.size() && std::strchr(set, field[n]) && field[n])
            ++n;
        return n > start;
    };
    take("+-");
    bool digits = take("0123456789");
    if (n < field.size() && field[n] == '.') {
        ++n;
        // take must run before digits is tested, or the fraction of 1.5 would be left unread.
        digits = take("0123456789") || digits;
    }
    if (!digits)
        return fallback;
    // An exponent without digits is dropped: 1.5e+ goes back to the mantissa and reads as 1.5.
    const qsizetype mantissa = n;
    if (n < field.size() && (field[n] == 'e' || field[n] == 'E')) {
        ++n;
        take("+-");
        if (!take("0123456789"))
            n = mantissa;
    }
    bool ok = false;
    const double v = field.first(n).toByteArray().toDouble(&ok);
    return ok ? float(v) : fallback;
}

// The comma-separated fields of a line after its first `skip` characters.
QList<QByteArray> Fields(const QByteArray& line, int skip)
{
    return line.mid(skip).split(',');
}

QByteArray Real(float v)
{
    return QByteArray::number(double(v), 'f', 6);
}

QByteArray Whole(int v)
{
    return QByteArray::number(v);
}

// A field written as it stands (a name, a font, a time the host gave): a line break in it would split the
// record, so CR and LF become blanks.
QByteArray Plain(const QString& field)
{
    return sys::toGbk(field).replace('\r', ' ').replace('\n', ' ');
}

// The rest of a line after its n-th comma, or null when it has fewer.
QByteArray AfterComma(const QByteArray& line, int n)
{
    qsizetype at = -1;
    for (int i = 0; i < n; ++i) {
        at = line.indexOf(',', at + 1);
        if (at < 0)
            return {};
    }
    // The result is the whole remainder, later commas included. A comma at the very end gives an
    // empty but not null array, which is how callers tell an empty field from a missing one.
    return line.mid(at + 1);
}

void ReadBoxLine(CPostilOpinion& o, const QByteArray& line)
{
    // Dropping the P leaves 0,mode,page and so on, so field 0 is the digit after the P and the
    // display mode is field 1.
    const QList<QByteArray> f = Fields(line, 1);
    const auto field = [&](int i) { return i < f.size() ? QByteArrayView(f[i]) : QByteArrayView(); };
    // The group carries no serial; the list gives one when the opinion is added.
    o.m_nSerial = 0;
    o.m_nDisplayMode = short(ScanInt(field(1), o.m_nDisplayMode));
    o.m_nPage = short(ScanInt(field(2), o.m_nPage));
    o.m_nReserved = short(ScanInt(field(3), o.m_nReserved));
    float* box[4] = {&o.m_fLeft, &o.m_fTop, &o.m_fRight, &o.m_fBottom};
    for (int i = 0; i < 4; ++i) {
        *box[i] = ScanFloat(field(4 + i), *box[i]);
        o.m_fBoxAsRead[i] = *box[i];
    }
}

// "F,height,font": a font name with blanks is everything after the last comma.
void ReadFontLine(CPostilOpinion& o, const QByteArray& line)
{
    if (line.contains(' ')) {
        const qsizetype last = line.lastIndexOf(',');
        if (last < 0)
            return;
        // For "F,12,Times New Roman" the part before the last comma is "F,12", and its first comma
        // leads to the height.
        o.m_fHeight = ScanFloat(AfterComma(line.left(last), 1), o.m_fHeight);
        o.m_strFont = sys::fromGbk(line.mid(last + 1));
        return;
    }
    o.m_fHeight = ScanFloat(AfterComma(line, 1), o.m_fHeight);
    const QByteArray font = AfterComma(line, 2);
    if (!font.isNull())
        o.m_strFont = sys::fromGbk(font);
}

CPostilLeaderPoint ReadPointLine(const QByteArray& line)
{
    const QList<QByteArray> f = Fields(line, 1);
    const auto field = [&](int i) { return i < f.size() ? QByteArrayView(f[i]) : QByteArrayView(); };
    CPostilLeaderPoint p;
    p.m_fX = ScanFloat(field(1), 0);
    p.m_fY = ScanFloat(field(2), 0);
    p.m_nRegion = short(ScanInt(field(3), 0));
    p.m_fRadiusX = ScanFloat(field(4), 0);
    p.m_fRadiusY = ScanFloat(field(5), 0);
    return p;
}

// "r<index>,replier,time,state", split from the right so a replier may hold commas and blanks. A line that
// does not split keeps its index and the text of its R line.
CPostilReply ReadReply(const QByteArray& rLine, const QByteArray& textLine)
{
    CPostilReply r;
    r.m_nStored = 1;
    r.m_nIndex = short(ScanInt(QByteArrayView(rLine).sliced(1), 0));
    const QByteArray rest = AfterComma(rLine, 1);
    const qsizetype stateComma = rest.lastIndexOf(',');
    // With the state comma at position 0 the search must not start from -1, which Qt takes as the
    // last character. For the rest "A, B,T,1" the replier is "A, B", the time T and the state 1.
    const qsizetype timeComma = stateComma > 0 ? rest.lastIndexOf(',', stateComma - 1) : -1;
    if (timeComma >= 0) {
        r.m_strReplier = sys::fromGbk(rest.left(timeComma));
        r.m_strTime = sys::fromGbk(rest.mid(timeComma + 1, stateComma - timeComma - 1));
        r.m_nQuickState = short(ScanInt(QByteArrayView(rest).sliced(stateComma + 1), 0));
    }
    // The R line is R,length,hex, and the length is skipped. With no R line the text is empty.
    r.m_strText = TextOfHex(AfterComma(textLine, 2));
    return r;
}

}  // namespace

void CPostilFileInfo::SetColourText(const QString& text)
{
    const QString numbers = text.startsWith(QLatin1String("RGB(")) ? text.mid(4) : QString();
    m_crColor = CControlDocuments::ParseColourText(numbers);
    // The text is rebuilt from the parsed colour, so both members agree whatever form the input
    // had.
    m_strColor = QStringLiteral("RGB(%1)").arg(CControlDocuments::ColourText(m_crColor));
}

QString CPostilReply::QuickStateText(int state)
{
    switch (state) {
    case Agreed: return QStringLiteral("同意");
    case Modified: return QStringLiteral("已修改");
    case NotAccepted: return QStringLiteral("不接受");
    default: return {};
    }
}

QString CPostilReply::ColumnText(int column) const
{
    switch (column) {
    case 0: return QString::number(m_nIndex);
    case 1: return m_strReplier;
    case 2: return m_strTime;
    case 3: return QuickStateText(m_nQuickState);
    case 4: return m_strText;
    default: return {};
    }
}

bool CPostilReply::SameContent(const CPostilReply& o) const
{
    return m_nIndex == o.m_nIndex && m_strReplier == o.m_strReplier && m_strTime == o.m_strTime &&
           m_nQuickState == o.m_nQuickState && m_strText == o.m_strText;
}

QString CPostilOpinion::ColumnText(int column) const
{
    switch (column) {
    case 0: return m_strAuthor;
    case 1: return m_strTime;
    case 2: return m_strText;
    default: return {};
    }
}

void CPostilOpinion::MarkRepliesStored()
{
    for (CPostilReply& r : m_replies)
        r.m_nStored = 1;
}

void CPostilOpinion::TextWrite(QByteArray& b) const
{
    // The author is not written; a loaded opinion gets it from the reviewer name of its file.
    b += "P0," + Whole(m_nDisplayMode) + ',' + Whole(m_nPage) + ',' + Whole(m_nReserved) + ',' + Real(m_fLeft) +
         ',' + Real(m_fTop) + ',' + Real(m_fRight) + ',' + Real(m_fBottom) + '\n';
    b += "F," + Real(m_fHeight) + ',' + Plain(m_strFont) + '\n';
    b += "T," + Plain(m_strTime) + '\n';
    b += "K," + Whole(int(sys::gbkLength(m_strText))) + ',' + HexText(m_strText) + '\n';
    b += "N," + Whole(int(m_points.size())) + ',' + Whole(int(m_replies.size())) + '\n';
    for (size_t i = 0; i < m_points.size(); ++i) {
        const CPostilLeaderPoint& p = m_points[i];
        b += 'D' + Whole(int(i)) + ',' + Real(p.m_fX) + ',' + Real(p.m_fY) + ',' + Whole(p.m_nRegion) + ',' +
             Real(p.m_fRadiusX) + ',' + Real(p.m_fRadiusY) + '\n';
    }
    for (const CPostilReply& r : m_replies) {
        b += 'r' + Whole(r.m_nIndex) + ',' + Plain(r.m_strReplier) + ',' + Plain(r.m_strTime) + ',' +
             Whole(r.m_nQuickState) + '\n';
        b += "R," + Whole(int(sys::gbkLength(r.m_strText))) + ',' + HexText(r.m_strText) + '\n';
    }
}

// The lists hold the D lines and r/R pairs present, never more than the N line announces, so a count never
// drives an allocation on its own.
bool CPostilOpinion::TextRead(const QByteArray& group)
{
    QList<QByteArray> lines = group.split('\n');
    // The line feed that ends the last line leaves one empty piece, which would otherwise count as
    // a line.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    // Tested before a field is touched, so a group that fails here leaves the opinion as it was.
    if (lines.size() < 5)
        return false;
    ReadBoxLine(*this, lines[0]);
    ReadFontLine(*this, lines[1]);
    const QByteArray time = AfterComma(lines[2], 1);
    if (!time.isNull())
        m_strTime = sys::fromGbk(time);
    m_strText = TextOfHex(AfterComma(lines[3], 2));
    const QList<QByteArray> counts = Fields(lines[4], 1);
    // The line is N,points,replies, so piece 0 is empty once the N is dropped. A negative or
    // missing count reads nothing.
    const int pointCount = counts.size() > 1 ? ScanInt(counts[1], 0) : 0;
    const int replyCount = counts.size() > 2 ? ScanInt(counts[2], 0) : 0;
    qsizetype at = 5;
    m_points.clear();
    for (; at < lines.size() && lines[at].startsWith('D') && int(m_points.size()) < pointCount; ++at)
        m_points.push_back(ReadPointLine(lines[at]));
    m_replies.clear();
    for (; at < lines.size() && lines[at].startsWith('r') && int(m_replies.size()) < replyCount; ++at) {
        // The loop steps past the r line and the body past its R line, if there is one, so a reply
        // without text does not swallow the next r line.
        const bool hasText = at + 1 < lines.size() && lines[at + 1].startsWith('R');
        m_replies.push_back(ReadReply(lines[at], hasText ? lines[at + 1] : QByteArray()));
        at += hasText ? 1 : 0;
    }
    return true;
}

QByteArray HexText(const QString& text)
{
    const QByteArray bytes = sys::toGbk(text);
    QByteArray hex;
    hex.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (!hex.isEmpty())
            hex += ',';
        // The cast keeps bytes above 7f from turning negative, and the padding gives each byte two
        // digits: a line feed is 0a.
        hex += QByteArray::number(uchar(c), 16).rightJustified(2, '0');
    }
    return hex;
}

QString TextOfHex(QByteArrayView field)
{
    QByteArray bytes;
    for (const QByteArray& piece : field.toByteArray().split(',')) {
        bool ok = false;
        // A piece longer than two characters leaves ok false and so ends the text: 41,2c,123,42
        // gives only the letter A and a comma.
        const int v = piece.size() <= 2 ? piece.toInt(&ok, 16) : -1;
        if (piece.isEmpty() || !ok)
            break;
        bytes += char(v);
    }
    return sys::fromGbk(bytes);
}

}  // namespace pellion
