/*
 * Reads the stroke glyphs of the welding symbol from a library file and builds that file from a
 * text source. open keeps the file in memory with a table of offsets; a caller takes a glyph's
 * place from offset and hands it to strokesAt, which parses the records anew on each call.
 * packWeldGlyphs checks the whole source before it lays out header and glyph blocks, with the same
 * record distance and field counts the reader uses. The path override and the observer are
 * process-wide.
 */
#include "symbrel/WeldGlyphs.h"

#include <algorithm>

#include "symbrel/CStreamCursor.h"
#include "symbrel/SourceText.h"
#include "symbrel/TemplateLibrary.h"

#include <QFile>
#include <QStringList>

namespace symbrel {

namespace {

constexpr int64_t kRecordsAfterOffset = 153;
constexpr int64_t kMissingMargin = 129;

int fieldCount(char kind)
{
    // Zero stands for an unknown kind: the reader then adds no stroke and the packer refuses the
    // line. A count above 7 would overrun the arrays the fields are read into.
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
    // Wiped first, so a header that becomes unreadable at entry 12 leaves entries 12 to 40 at -1,
    // while 1 to 11 stay usable and the result is still true.
    m_offsets.fill(-1);
    CStreamCursor c(m_bytes, 0);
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
    CStreamCursor c(m_bytes, offset + kRecordsAfterOffset);
    int32_t number = 0, count = 0;
    if (!c.integer(number) || !c.literal(',') || !c.integer(count))
        return strokes;
    c.skipSpace();
    // Each pass uses up one of count, even when the fields do not parse, so the list can be
    // shorter than the count line says.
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

int uprightShift(const QList<WeldStroke>& strokes)
{
    // Lines between y 10 and 30 give 40: drawn at y - 40 they cover -30 to -10, as their mirror
    // image would. Circles and arcs are ignored; without lines the shift is 0.
    std::optional<int32_t> low, high;
    for (const WeldStroke& stroke : strokes) {
        if (stroke.kind != 'l')
            continue;
        for (const int32_t y : {stroke.v[1], stroke.v[3]}) {
            low = std::min(low.value_or(y), y);
            high = std::max(high.value_or(y), y);
        }
    }
    return int(low.value_or(0)) + int(high.value_or(0));
}

QString weldGlyphLibraryPath()
{
    // No separator is added here, so the base directory has to end with one.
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

bool parseGlyphSource(QByteArrayView source, std::array<GlyphSource, WeldGlyphCount + 1>& glyphs, QString* error)
{
    GlyphSource* current = nullptr;
    int lastLine = 0;
    for (const auto& [lineNo, line] : sourceLines(source)) {
        lastLine = lineNo;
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
        CStreamCursor c(line, 1);
        const int n = fieldCount(line[0]);
        if (!current || n == 0 || !c.fields(values, n) || !c.atEnd())
            return sourceError(error, lineNo, QStringLiteral("not a record of a glyph: ") + QString::fromUtf8(line));
        current->records.append(line);
    }
    // Glyphs may come in any order, so a gap shows only after the last line.
    for (int k = 1; k <= WeldGlyphCount; ++k)
        if (!glyphs[size_t(k)].seen)
            return sourceError(error, lastLine, QStringLiteral("glyph %1 is missing").arg(k));
    return true;
}

}  // namespace

std::optional<QByteArray> packWeldGlyphs(QByteArrayView source, QString* error)
{
    std::array<GlyphSource, WeldGlyphCount + 1> glyphs;
    if (!parseGlyphSource(source, glyphs, error))
        return std::nullopt;
    // Fixed-width offsets, so the header's length is known before the offsets are.
    constexpr int64_t headerSize = WeldGlyphCount * 7 + 1;
    QByteArray header, body;
    for (int k = 1; k <= WeldGlyphCount; ++k) {
        // The header takes 40 * 7 + 1 = 281 bytes, so glyph 1's entry reads 000119.
        header += QByteArray::number(headerSize + body.size(), 16).rightJustified(6, '0') + ',';
        const GlyphSource& g = glyphs[size_t(k)];
        QByteArray lead = "glyph " + QByteArray::number(k) + ' ';
        lead += g.name.left(kRecordsAfterOffset - 1 - lead.size());
        // Padded or cut to 152 bytes plus the line end, which puts the count line exactly 153
        // bytes after the offset.
        body += lead.leftJustified(kRecordsAfterOffset - 1, ' ', true) + '\n';
        body += QByteArray::number(k) + ',' + QByteArray::number(g.records.size()) + '\n';
        for (const QByteArray& r : g.records)
            body += r + '\n';
    }
    return header + '\n' + body;
}

}  // namespace symbrel
