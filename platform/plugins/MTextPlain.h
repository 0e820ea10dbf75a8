#pragma once
// The characters of a multi-line text without its formatting codes: paragraph breaks become line breaks,
// stacked fractions become "a/b", font, height, colour and other switches are dropped.
#include <QString>

namespace plugins {

QString mtextPlain(const QString& contents);

}  // namespace plugins
