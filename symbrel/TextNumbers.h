#pragma once
// The C library's number readers as template text uses them, on Unicode text and without overflow.
#include <QStringView>
#include <cstdint>
#include <optional>

namespace symbrel {

// atoi: blanks, an optional sign, decimal digits; 0 when no digit follows. Saturates at the int range.
int32_t leadingInt(QStringView text);

// sscanf "%x" into 32 bits: blanks, an optional sign, an optional 0x, hexadecimal digits; none when no
// digit can be read. Wraps as the 32-bit conversion did.
std::optional<uint32_t> leadingHex(QStringView text);

}  // namespace symbrel
