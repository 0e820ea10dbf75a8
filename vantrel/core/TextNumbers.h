#pragma once
// Decimal numbers as the Windows run time's atoi/atol read them: leading white space, an optional sign,
// the digits up to the first other byte; no digits read as 0. Values beyond 64 bits saturate.
#include <QByteArrayView>
#include <QtGlobal>

namespace vnt {

// Sign and digits from the first byte on (no white space skipped).
qint64 parseDecimal(QByteArrayView text);
// White space (blank, tab, line feed, vertical tab, form feed, carriage return) skipped first.
qint64 leadingInteger(QByteArrayView text);

}  // namespace vnt
