/*
 * Converts between Qt strings and GBK bytes, and measures or cuts text by its GBK byte count. Each
 * thread keeps its own pair of converters, reset before every use. File text is decoded by its
 * byte order mark alone, while host paths are tried as UTF-8 first and as strictly checked GBK
 * second.
 */
#include "platform/system/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>
#include <stdexcept>

namespace sys {
namespace {

constexpr char kGbk[] = "GBK";

QStringDecoder& decoder()
{
    thread_local QStringDecoder d(kGbk);
    if (!d.isValid())
        throw std::runtime_error("GBK codec missing: Qt was built without ICU");
    // A converter remembers an incomplete sequence; without the reset, a lone lead byte ending one
    // text would join the next text's first byte.
    d.resetState();
    return d;
}

QStringEncoder& encoder()
{
    thread_local QStringEncoder e(kGbk);
    if (!e.isValid())
        throw std::runtime_error("GBK codec missing: Qt was built without ICU");
    e.resetState();
    return e;
}

}  // namespace

QString fromGbk(QByteArrayView bytes)
{
    return decoder().decode(bytes);
}

QByteArray toGbk(QStringView text)
{
    return encoder().encode(text);
}

qsizetype gbkLength(QStringView text)
{
    return toGbk(text).size();
}

QString gbkLeft(QStringView text, qsizetype maxBytes)
{
    if (maxBytes <= 0)
        return {};
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // Keep surrogate pairs together: they are one character.
        const qsizetype step = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        // ASCII is one byte and skips the conversion. For "a中" the lengths are 1 and 2, so a
        // maxBytes of 2 keeps only "a".
        const qsizetype len = text[i].unicode() < 0x80 ? 1 : gbkLength(text.mid(i, step));
        if (bytes + len > maxBytes)
            break;
        bytes += len;
        i += step;
    }
    return text.left(i).toString();
}

QString decodeGbkFile(QByteArrayView bytes, bool* wasUtf8Bom)
{
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    if (wasUtf8Bom)
        *wasUtf8Bom = bom;
    return bom ? QString::fromUtf8(bytes.sliced(3)) : fromGbk(bytes);
}

namespace {

// GBK text that a Windows host could have meant: every byte sequence complete and mapped, and no character of
// the private-use area, where the decoder puts bytes the code page leaves unassigned.
std::optional<QString> strictFromGbk(QByteArrayView bytes)
{
    // A decoder of its own, so that hasError speaks of these bytes alone; Stateless makes a
    // sequence cut off at the end an error.
    QStringDecoder gbk(kGbk, QStringDecoder::Flag::Stateless);
    QString text = gbk.decode(bytes);
    if (gbk.hasError())
        return std::nullopt;
    for (const QChar c : std::as_const(text))
        if (c == QChar::ReplacementCharacter || c.category() == QChar::Other_PrivateUse)
            return std::nullopt;
    return text;
}

}  // namespace

bool hostPath(const char* bytes, QString& path)
{
    path.clear();
    if (!bytes)
        return false;
    const QByteArrayView view(bytes);
    // UTF-8 goes first because many of its sequences are also valid GBK pairs and would be
    // accepted as wrong characters. An empty string is valid UTF-8: the result is true with an
    // empty path.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(view);
    if (!utf8.hasError()) {
        path = std::move(decoded);
        return true;
    }
    std::optional<QString> gbk = strictFromGbk(view);
    if (!gbk)
        return false;
    path = std::move(*gbk);
    return true;
}

}  // namespace sys
