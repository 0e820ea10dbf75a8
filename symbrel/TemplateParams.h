#pragma once
// The welding code's digits for the host: one pair per code byte, nine pairs, zeros after its end.
#include <QString>

namespace symbrel {

constexpr int WeldingTemplateId = 801;

QString weldCodeDigits(const QString& code);

}  // namespace symbrel
