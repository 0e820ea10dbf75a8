#pragma once
// Saves never destroy the previous good file: the new content goes to a temporary file beside the target
// and replaces it by rename only once it is complete.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

namespace sys {

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// The writer fills the device; returning false (or throwing) abandons the write and keeps the old file.
bool writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& writer,
                         QString* error = nullptr);

}  // namespace sys
