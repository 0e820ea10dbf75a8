/*
 * Reads, queries and packs tolerance tables stored as a text header followed by fixed-width cells.
 * parse accepts a table only when the header and all rows are complete, and the query methods rely
 * on that: they clamp their arguments and then index without further checks. A characteristic
 * letter picks the table file, value turns one cell into millimetres, and formatTolerance makes
 * the text. packToleranceTable goes the other way and writes the layout that parse expects, using
 * 7-byte cells from cellText.
 */
#include "symbrel/ToleranceTable.h"

#include "symbrel/CStreamCursor.h"
#include "symbrel/SourceText.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>

namespace symbrel {

std::optional<ToleranceTable> ToleranceTable::parse(const QByteArray& bytes)
{
    CStreamCursor c(bytes, 0);
    int32_t n = 0;
    if (!c.integer(n) || !c.literal(',') || n < 1 || n > MaxRanges)
        return std::nullopt;
    ToleranceTable t;
    // n ranges need n + 1 bounds, hence the <=. rangeText depends on it when it reads the bound
    // after the last range.
    for (int i = 0; i <= n; ++i) {
        int32_t bound = 0;
        if (!c.integer(bound) || !c.literal(','))
            return std::nullopt;
        t.m_bounds.append(bound);
    }
    // mid returns fewer bytes when the data ends early, so the size check below detects a
    // truncated table. Bytes after the last row are ignored.
    t.m_rows = bytes.mid(c.position(), qsizetype(n) * RowBytes);
    if (t.m_rows.size() < qsizetype(n) * RowBytes)
        return std::nullopt;
    return t;
}

std::optional<ToleranceTable> ToleranceTable::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

int ToleranceTable::clampRange(int range) const
{
    // parse refuses a count below 1, so the upper limit is at least 0 for a parsed table.
    return std::clamp(range, 0, rangeCount() - 1);
}

QString ToleranceTable::rangeText(int range) const
{
    const int r = clampRange(range);
    return QStringLiteral("%1--%2").arg(m_bounds[r]).arg(m_bounds[r + 1]);
}

double ToleranceTable::value(int grade, int range) const
{
    const int g = std::clamp(grade, 1, Grades);
    // Rows follow each other without separators. Grade 6 in range 2 starts at 2 * 84 + 5 * 7 = 203
    // and takes bytes 203 to 209; the copy ends there, so atof cannot run on into the next cell.
    const QByteArray cell = m_rows.mid(qsizetype(clampRange(range)) * RowBytes + (g - 1) * CellBytes, CellBytes);
    return std::atof(cell.constData()) / 1000;
}

QString toleranceTableFile(QChar letter)
{
    switch (letter.unicode()) {
    case 'A': case 'B': return QStringLiteral("ov00f.lib");
    case 'C': case 'D': return QStringLiteral("ov010.lib");
    case 'G': case 'H': case 'I': return QStringLiteral("ov011.lib");
    case 'J': case 'K': case 'M': case 'N': return QStringLiteral("ov012.lib");
    default: return {};
    }
}

QString formatTolerance(double value, bool coaxial)
{
    // 0.0125 prints as "0.012500" and becomes "0.0125"; 2 prints as "2.000000", loses its zeros
    // and then the bare point. Zeros go only when there is a point, since otherwise they would be
    // digits of a whole number.
    QString text = QString::asprintf("%f", value);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return coaxial ? u'@' + text : text;
}

namespace {

// A value in the fewest of its 7 bytes that keep two decimals, else one, else none.
QByteArray cellText(double v)
{
    // 1234.5 fits as "1234.50", while 12345.678 would need 8 bytes with two decimals and is stored
    // as "12345.7". A value too long even without decimals gives an empty result, which the caller
    // reports as an error.
    for (const int decimals : {2, 1, 0}) {
        const QByteArray text = QByteArray::number(v, 'f', decimals);
        if (text.size() <= ToleranceTable::CellBytes)
            return text.rightJustified(ToleranceTable::CellBytes, ' ');
    }
    return {};
}

bool parseTableSource(QByteArrayView source, QList<int>& bounds, QByteArray& rows, QString* error)
{
    int lastLine = 0;
    for (const auto& [lineNo, line] : sourceLines(source)) {
        lastLine = lineNo;
        if (line.startsWith("ranges ")) {
            for (const QByteArray& b : line.mid(7).split(',')) {
                bool ok = false;
                bounds.append(b.trimmed().toInt(&ok));
                if (!ok)
                    return sourceError(error, lineNo, QStringLiteral("bad bound"));
            }
            continue;
        }
        const QList<QByteArray> cells = line.simplified().split(' ');
        if (cells.size() != ToleranceTable::Grades)
            return sourceError(error, lineNo, QStringLiteral("a row needs 12 grade values"));
        for (const QByteArray& cell : cells) {
            bool ok = false;
            const QByteArray text = cellText(cell.toDouble(&ok));
            if (!ok || text.isEmpty())
                return sourceError(error, lineNo, QStringLiteral("bad value ") + QString::fromLatin1(cell));
            rows += text;
        }
    }
    // Without a "ranges" line n is -1 and the table is refused. These checks concern the source as
    // a whole, so they wait for its end and report the last line read.
    const int n = int(bounds.size()) - 1;
    if (n < 1 || n > ToleranceTable::MaxRanges || !std::is_sorted(bounds.begin(), bounds.end()))
        return sourceError(error, lastLine, QStringLiteral("1 to 16 ascending size ranges expected"));
    if (rows.size() != qsizetype(n) * ToleranceTable::RowBytes)
        return sourceError(error, lastLine, QStringLiteral("one row per size range expected"));
    return true;
}

}  // namespace

std::optional<QByteArray> packToleranceTable(QByteArrayView source, QString* error)
{
    QList<int> bounds;
    QByteArray rows;
    if (!parseTableSource(source, bounds, rows, error))
        return std::nullopt;
    // "ranges 0,10,50" gives the header "2,0,10,50," and the cells start right after its last
    // comma.
    QByteArray bytes = QByteArray::number(bounds.size() - 1) + ',';
    for (const int b : bounds)
        bytes += QByteArray::number(b) + ',';
    return bytes + rows;
}

}  // namespace symbrel

namespace symbrel {

const QStringList& toleranceNames()
{
    static const QStringList names{
        {}, "直线度", "平面度", "圆度", "圆柱度", "线轮廓度", "面轮廓度", "平行度", "垂直度", "倾斜度",
        "同轴度", "对称度", "位置度", "圆跳动", "全跳动", {}, {}, {}, "轴承形位公差", {}};
    return names;
}

}  // namespace symbrel
