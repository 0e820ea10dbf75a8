#pragma once
// Inside the library: the one way a file from outside (a definition file, a file for a long field) is
// opened for reading. It is opened without blocking, and the opened descriptor is checked: a regular file
// (no FIFO, device or folder, nor a link to one) of at most the size the caller allows. Blocking is then
// restored and the file read.
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <memory>
#include <optional>

namespace ordrane {

using FilePtr = std::unique_ptr<FILE, int (*)(FILE*)>;

// A definition file (DEF, GXK, table-definition XML) larger than this is not one.
inline constexpr qint64 kMostDefinitionBytes = qint64(64) << 20;

// Why a file was refused.
enum class FileRefusal { None, Missing, NotReadable };

// The file as a stream; null when refused, with the reason in *why.
FilePtr OpenOutsideFile(const QString& path, qint64 maxBytes, FileRefusal* why = nullptr);
// The whole file; nothing when refused or when it cannot be read whole.
std::optional<QByteArray> ReadOutsideFile(const QString& path, qint64 maxBytes, FileRefusal* why = nullptr);

}  // namespace ordrane
