/*
 * Builds two dialog texts, a grouped number and a colour-depth label that falls back on it.
 */
#include "pellion/ControlTexts.h"

namespace pellion {

QString ThousandsText(qint64 value)
{
    QString digits = QString::number(value);
    const int start = digits.startsWith('-') ? 1 : 0;
    // 1234567 gets commas at 4, then 1; "-123" stops at the sign.
    for (int i = digits.size() - 3; i > start; i -= 3)
        digits.insert(i, ',');
    return digits;
}

QString ColourDepthText(int bits)
{
    switch (bits) {
    case 16: return QStringLiteral("增强色(16 位)");
    case 24: return QStringLiteral("真彩色(24 位)");
    case 32: return QStringLiteral("真彩色(32 位)");
    // 8 bits give "256 色".
    default: return ThousandsText(bits >= 0 && bits < 63 ? qint64(1) << bits : 0) + QStringLiteral(" 色");
    }
}

}  // namespace pellion
