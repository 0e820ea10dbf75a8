#pragma once
// The engine's user texts and the one printf-style filler they share.
#include <QString>
#include <QStringList>

namespace engine {

// Fills each "%s" or "%d" of the text, left to right, with the next argument; missing arguments leave the
// rest as it stands.
QString FormatText(QString text, const QStringList& args);

// "<path>:   <text of the code>": the form of every per-file problem record.
QString PathAndCodeText(const QString& path, int code, const QString& defaultText);

}  // namespace engine
