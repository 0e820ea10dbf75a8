#pragma once
// Inside the library: a file from outside (a definition file, a file for a long field) opened for reading
// through the suite's checked road (platform/system/InputFile.h: opened without blocking, the descriptor
// checked to be a regular file, no FIFO, device or folder nor a link to one, of at most the size the caller
// allows), as the C stream the definition readers take.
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
