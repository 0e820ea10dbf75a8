/*
 * Measures, converts and cuts Unicode text by its GBK byte length, answering ASCII text directly
 * and leaving the rest to the platform codec.
 */
#include "symbrel/GbkText.h"

#include "platform/system/Gbk.h"

namespace symbrel {

GbkChar gbkChar(QChar ch)
{
    if (ch.unicode() < 0x80)
        return {1, ch.unicode()};
    const QByteArray b = sys::toGbk(QStringView(&ch, 1));
    if (b.size() >= 2)
        return {2, uint16_t((uint8_t(b[0]) << 8) | uint8_t(b[1]))};
    return {1, b.isEmpty() ? uint16_t('?') : uint16_t(uint8_t(b[0]))};
}

namespace {

bool isAscii(QStringView text)
{
    for (const QChar ch : text)
        if (ch.unicode() >= 0x80)
            return false;
    return true;
}

}  // namespace

qsizetype gbkSize(QStringView text)
{
    return isAscii(text) ? text.size() : sys::gbkLength(text);
}

QByteArray gbkBytes(QStringView text)
{
    return isAscii(text) ? text.toLatin1() : sys::toGbk(text);
}

QString gbkCut(QStringView text, qsizetype maxBytes)
{
    // A UTF-16 unit takes at most two GBK bytes, so text of up to half the limit fits without
    // being examined: 10 units always fit in 20 bytes.
    if (text.size() * 2 <= maxBytes || (text.size() <= maxBytes && isAscii(text)))
        return text.toString();
    return sys::gbkLeft(text, maxBytes);
}

QString firstOutsideGbk(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() < 0x80)
            continue;
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView ch = text.mid(i, length);
        const QByteArray bytes = sys::toGbk(ch);
        // Surrogate pairs are reported without regard to the codec's answer; for other characters
        // an empty result or "?" means no GBK code exists.
        if (length == 2 || bytes.isEmpty() || bytes == "?")
            return ch.toString();
    }
    return {};
}

}  // namespace symbrel
