/*
 * Writes a package's trailer as GBK text and reads it back. Reading begins at the end: the
 * position line in the last 50 bytes tells where the trailer starts, and from there the member
 * list and the path lines are read in file order. These steps share the device's read position, so
 * their order is fixed, and the first one that fails makes the whole trailer damaged.
 */
#include "bundrel/PackageTrailer.h"

#include "platform/system/Gbk.h"

#include <limits>
#include <optional>

namespace bundrel {
namespace {

const QString kListBegin = QStringLiteral("[文件列表开始]");
const QString kListEnd = QStringLiteral("[文件列表结束]");
const QString kPathsBegin = QStringLiteral("[文件路径开始]");
const QString kPathsEnd = QStringLiteral("[文件路径结束]");
const QString kVersion = QStringLiteral("文件版本号----1.0");
const QString kPosition = QStringLiteral("[文件列表位置]");

constexpr qint64 kTailBytes = 50;      // the position line starts within the package's last 50 bytes
constexpr qint64 kMarkerLineBytes = 16;  // a marker line: 14 GBK bytes and CR LF
constexpr qint64 kMaxLineBytes = 64 * 1024;
constexpr int kPathLines = 4;

// Trailer lines one by one, trimmed; nothing at the end of the file or at a line longer than any trailer has.
class LineReader {
public:
    explicit LineReader(QIODevice& device) : m_device(device) {}
    std::optional<QString> next()
    {
        QByteArray line = m_device.readLine(kMaxLineBytes);
        // A line that fills the limit without a line feed was cut off and ends the reading. A
        // shorter last line without a line feed is still accepted.
        if (line.isEmpty() || (line.size() >= kMaxLineBytes - 1 && !line.endsWith('\n')))
            return std::nullopt;
        return sys::fromGbk(line).trimmed();
    }
    // The next line that is not empty.
    std::optional<QString> nextFilled()
    {
        std::optional<QString> line;
        do
            line = next();
        while (line && line->isEmpty());
        return line;
    }
    bool skip(qint64 bytes) { return m_device.seek(m_device.pos() + bytes); }

private:
    QIODevice& m_device;
};

// The position written after "[文件列表位置]" on a line that begins within the last 50 bytes.
qint64 trailerPosition(QIODevice& package)
{
    const QByteArray marker = sys::toGbk(kPosition);
    if (package.size() < kTailBytes || !package.seek(package.size() - kTailBytes))
        return 0;
    // The first piece is usually the tail of some earlier line, which is why the marker must stand
    // at the start of a piece. Splitting at line feeds cannot cut a GBK character, as its second
    // byte is 0x40 or higher.
    for (const QByteArray& line : package.read(kTailBytes).split('\n'))
        if (line.startsWith(marker))
            return cLong(QByteArrayView(line).sliced(marker.size()));
    return 0;
}

bool readEntries(LineReader& lines, PackageTrailer& trailer)
{
    for (std::optional<QString> line = lines.nextFilled(); line; line = lines.nextFilled()) {
        if (line->compare(kListEnd, Qt::CaseInsensitive) == 0)
            return true;
        // The last colon separates the offset, so "a:b.xls:10" gives the name "a:b.xls" and the
        // offset 10. A line without a colon is passed over.
        const qsizetype colon = line->lastIndexOf(QLatin1Char(':'));
        if (colon >= 0)
            trailer.entries.append({line->left(colon), cLong(sys::toGbk(line->mid(colon + 1)))});
    }
    return false;
}

bool readPaths(LineReader& lines, PackageTrailer& trailer)
{
    for (std::optional<QString> line = lines.next(); line; line = lines.next()) {
        if (*line == kPathsEnd) {
            // A shorter block is filled up with empty strings, so after success paths has exactly
            // four entries; lines beyond the fourth were dropped below.
            trailer.paths.resize(kPathLines);
            return true;
        }
        if (trailer.paths.size() < kPathLines)
            trailer.paths.append(*line);
    }
    return false;
}

bool offsetsInOrder(const PackageTrailer& trailer)
{
    // Starting from 0 also refuses negative offsets. Equal neighbours pass, as does an offset
    // equal to the position: 0, 10, 10 with position 10 is in order.
    qint64 previous = 0;
    for (const TrailerEntry& e : trailer.entries) {
        if (e.offset < previous || e.offset > trailer.position)
            return false;
        previous = e.offset;
    }
    return true;
}

}  // namespace

qint64 cLong(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    qint64 value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Stops while value * 10 + 9 still fits, so the multiplication below cannot overflow;
        // larger numbers end at the limit of their sign.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

QByteArray formatTrailer(const PackageTrailer& trailer)
{
    QStringList lines{kListBegin};
    for (const TrailerEntry& e : trailer.entries)
        lines << e.name + QLatin1Char(':') + QString::number(e.offset);
    lines << kListEnd << kPathsBegin;
    // value(i) gives an empty string for an absent path, so four lines are written even when fewer
    // paths are set.
    for (int i = 0; i < kPathLines; ++i)
        lines << trailer.paths.value(i);
    lines << kPathsEnd << kVersion << kPosition + QString::number(trailer.position);
    return sys::toGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

int readTrailer(QIODevice& package, PackageTrailer& trailer)
{
    constexpr int kDamaged = 2002;
    trailer = {};
    trailer.position = trailerPosition(package);
    if (trailer.position <= 0 || trailer.position >= package.size())
        return kDamaged;
    LineReader lines(package);
    // Both opening markers are stepped over by their length of 16 bytes, not compared. The second
    // skip relies on readEntries having stopped right behind the list's end marker.
    if (!package.seek(trailer.position + kMarkerLineBytes) || !readEntries(lines, trailer)
        || !lines.skip(kMarkerLineBytes) || !readPaths(lines, trailer) || !offsetsInOrder(trailer))
        return kDamaged;
    return 1;
}

}  // namespace bundrel
