/*
 * Converts template libraries between UTF-8 source text and the scrambled, line-based GBK file.
 * Packing checks each line before scrambling it, and unpacking goes through the same line reader
 * that applies the file's limits.
 */
#include "symbrel/LibraryCodec.h"

#include "platform/system/Gbk.h"

namespace symbrel::library {
namespace {

constexpr char kKeyText[] = "Symbrel-template-lib";  // 20 characters
constexpr char kKeyTable[] = "0123456789";
constexpr int kKeyPick = 6;

bool isBlank(QStringView line)
{
    return line.trimmed().isEmpty();
}

}  // namespace

QByteArray key()
{
    return QByteArray(kKeyText) + kKeyTable[kKeyPick];
}

// Combining a byte with each key character in turn equals one exclusive-or with all of them
// combined, which is why a second pass restores the line.
QByteArray scramble(QByteArrayView line)
{
    const QByteArray k = key();
    QByteArray out(line.toByteArray());
    for (char& b : out)
        for (const char kc : k)
            b = char(b ^ kc);
    return out;
}

QList<QByteArray> readLines(QByteArrayView raw)
{
    // Read in text mode: a CR LF line end counts as LF (no scrambled byte is a CR).
    const QByteArray text = raw.toByteArray().replace("\r\n", "\n");
    const QByteArrayView file(text);
    QList<QByteArray> lines;
    qsizetype pos = 0;
    while (pos < file.size()) {
        qsizetype end = pos;
        while (end < file.size() && end - pos < MaxLineBytes && file[end] != '\n')
            ++end;
        // At the length limit the line feed is left for the next round. A line of exactly 279
        // bytes is thus followed by a blank entry, which unpack() drops, and one of 300 bytes
        // comes back as pieces of 279 and 21.
        if (end < file.size() && file[end] == '\n' && end - pos < MaxLineBytes)
            ++end;  // the line feed belongs to the line read
        QByteArrayView line = file.sliced(pos, end - pos);
        pos = end;
        if (const qsizetype nul = line.indexOf('\0'); nul >= 0)
            line = line.first(nul);  // a C string ends there
        if (line.isEmpty())
            continue;
        if (line.endsWith('\r') || line.endsWith('\n'))
            line.chop(1);
        lines.append(line.isEmpty() ? QByteArray("\n") : scramble(line));
    }
    return lines;
}

std::optional<QByteArray> pack(QByteArrayView source, QString* error)
{
    auto refuse = [error](int lineNo, const QString& why) -> std::optional<QByteArray> {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(lineNo).arg(why);
        return std::nullopt;
    };
    const QByteArray k = key();
    char combined = 0;
    for (const char kc : k)
        combined = char(combined ^ kc);
    QByteArray out;
    int stored = 0;
    const QList<QByteArray> lines = source.toByteArray().split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray utf8 = lines[i];
        if (utf8.endsWith('\r'))
            utf8.chop(1);
        const QString text = QString::fromUtf8(utf8);
        if (isBlank(text))
            continue;
        const int lineNo = int(i + 1);
        // Decoding replaces malformed bytes, so only valid text survives the round trip unchanged;
        // the GBK check below works the same way.
        if (text.toUtf8() != utf8)
            return refuse(lineNo, QStringLiteral("not UTF-8 text"));
        const QByteArray gbk = sys::toGbk(text);
        if (sys::fromGbk(gbk) != text)
            return refuse(lineNo, QStringLiteral("not GBK text"));
        if (gbk.size() > MaxLineBytes)
            return refuse(lineNo, QStringLiteral("%1 bytes, longer than %2").arg(gbk.size()).arg(MaxLineBytes));
        // These are the byte values that would scramble to NUL, LF or CR and so cut or split the
        // stored line when it is read.
        for (const char b : gbk)
            if (b == combined || b == char(combined ^ '\n') || b == char(combined ^ '\r'))
                return refuse(lineNo, QStringLiteral("holds a control character the library cannot store"));
        if (++stored > MaxLines)
            return refuse(lineNo, QStringLiteral("more than %1 lines").arg(MaxLines));
        out += scramble(gbk);
        out += '\n';
    }
    return out;
}

QByteArray unpack(QByteArrayView file)
{
    QByteArray out;
    for (const QByteArray& line : readLines(file)) {
        if (line == "\n")
            continue;
        out += sys::fromGbk(line).toUtf8();
        out += '\n';
    }
    return out;
}

}  // namespace symbrel::library
