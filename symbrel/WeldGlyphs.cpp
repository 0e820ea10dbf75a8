#include "symbrel/WeldGlyphs.h"

#include "symbrel/TemplateLibrary.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <climits>

namespace symbrel {

namespace {

constexpr int64_t kRecordsAfterOffset = 153;
constexpr int64_t kMissingMargin = 129;

// Reads numbers the way the C stream functions read "%d" and "%x": leading white space skipped, at
// least one digit, values saturated at the int range.
class Cursor {
public:
    Cursor(const QByteArray& bytes, int64_t pos) : m_bytes(bytes), m_pos(qsizetype(pos)) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }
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

int fieldCount(char kind)
{
    return kind == 'l' ? 4 : kind == 'c' ? 3 : kind == 'a' ? 7 : 0;
}

QString g_pathOverride;
std::function<void(const WeldGlyphCall&)> g_observer;

}  // namespace

bool WeldGlyphLibrary::open(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_bytes = file.readAll();
    m_offsets.fill(-1);
    Cursor c(m_bytes, 0);
    for (int k = 1; k <= WeldGlyphCount; ++k) {
        int64_t v = 0;
        if (!c.number(v, 16) || !c.literal(','))
            break;
        m_offsets[size_t(k)] = v;
    }
    return true;
}

int64_t WeldGlyphLibrary::offset(int k) const
{
    return k >= 1 && k <= WeldGlyphCount ? m_offsets[size_t(k)] : -1;
}

std::optional<QList<WeldStroke>> WeldGlyphLibrary::strokesAt(int64_t offset) const
{
    if (offset < 0 || offset + kMissingMargin >= m_bytes.size())
        return std::nullopt;
    QList<WeldStroke> strokes;
    Cursor c(m_bytes, offset + kRecordsAfterOffset);
    int32_t number = 0, count = 0;
    if (!c.integer(number) || !c.literal(',') || !c.integer(count))
        return strokes;
    c.skipSpace();
    for (int32_t i = 0; i < count && !c.atEnd(); ++i) {
        WeldStroke s;
        s.kind = c.next();
        const int n = fieldCount(s.kind);
        if (n == 0)
            continue;  // counts as a record and adds nothing
        if (c.fields(s.v, n)) {
            strokes.append(s);
            c.skipSpace();
        }
    }
    return strokes;
}

QString weldGlyphLibraryPath()
{
    return g_pathOverride.isEmpty() ? moduleFolders().glyphBaseDirectory + QStringLiteral("lib/ov013s.lib")
                                    : g_pathOverride;
}

void setWeldGlyphLibraryPath(const QString& path)
{
    g_pathOverride = path;
}

void setWeldGlyphObserver(std::function<void(const WeldGlyphCall&)> observer)
{
    g_observer = std::move(observer);
}

void notifyWeldGlyphRead(const WeldGlyphCall& call)
{
    if (g_observer)
        g_observer(call);
}

namespace {

struct GlyphSource {
    QByteArray name;
    QList<QByteArray> records;
    bool seen = false;
};

bool sourceError(QString* error, int line, const QString& message)
{
    if (error)
        *error = QStringLiteral("line %1: %2").arg(line).arg(message);
    return false;
}

bool parseGlyphSource(const QByteArray& source, std::array<GlyphSource, WeldGlyphCount + 1>& glyphs, QString* error)
{
    GlyphSource* current = nullptr;
    const QList<QByteArray> lines = source.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int lineNo = int(i + 1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith("glyph ")) {
            const QList<QByteArray> parts = line.mid(6).trimmed().split(' ');
            bool ok = false;
            const int k = parts.value(0).toInt(&ok);
            if (!ok || k < 1 || k > WeldGlyphCount || glyphs[size_t(k)].seen)
                return sourceError(error, lineNo, QStringLiteral("bad or repeated glyph number"));
            current = &glyphs[size_t(k)];
            current->seen = true;
            current->name = parts.mid(1).join(' ');
            continue;
        }
        int32_t values[7];
        Cursor c(line, 1);
        const int n = fieldCount(line[0]);
        if (!current || n == 0 || !c.fields(values, n) || !c.atEnd())
            return sourceError(error, lineNo, QStringLiteral("not a record of a glyph: ") + QString::fromUtf8(line));
        current->records.append(line);
    }
    for (int k = 1; k <= WeldGlyphCount; ++k)
        if (!glyphs[size_t(k)].seen)
            return sourceError(error, int(lines.size()), QStringLiteral("glyph %1 is missing").arg(k));
    return true;
}

}  // namespace

std::optional<QByteArray> packWeldGlyphs(const QByteArray& source, QString* error)
{
    std::array<GlyphSource, WeldGlyphCount + 1> glyphs;
    if (!parseGlyphSource(source, glyphs, error))
        return std::nullopt;
    // Fixed-width offsets, so the header's length is known before the offsets are.
    constexpr int64_t headerSize = WeldGlyphCount * 7 + 1;
    QByteArray header, body;
    for (int k = 1; k <= WeldGlyphCount; ++k) {
        header += QByteArray::number(headerSize + body.size(), 16).rightJustified(6, '0') + ',';
        const GlyphSource& g = glyphs[size_t(k)];
        QByteArray lead = "glyph " + QByteArray::number(k) + ' ';
        lead += g.name.left(kRecordsAfterOffset - 1 - lead.size());
        body += lead.leftJustified(kRecordsAfterOffset - 1, ' ', true) + '\n';
        body += QByteArray::number(k) + ',' + QByteArray::number(g.records.size()) + '\n';
        for (const QByteArray& r : g.records)
            body += r + '\n';
    }
    return header + '\n' + body;
}

}  // namespace symbrel
