#pragma once
// File steps shared by packing and unpacking.
#include <QFile>
#include <QIODevice>
#include <QString>
#include <memory>

namespace bundrel {

enum class CopyResult { Done, ShortRead, WriteFailed };

// Copies `size` bytes from the current positions in chunks of 100000 bytes.
CopyResult copyBytes(QIODevice& from, QIODevice& to, qint64 size);

// Replaces `to` with a copy of `from`; the previous file survives a failed copy.
bool copyFileReplacing(const QString& from, const QString& to);

// The message of a member file that cannot be opened or written (stop icon).
void showMemberError(const QString& path, const QString& reason);

// The largest file packed or unpacked: far beyond any project's tables.
constexpr qint64 kMaxFileBytes = qint64(1) << 34;

// A file from outside (a project list, a member, a package) through the checked road: a regular file of at
// most maxBytes, never a FIFO or device that would block or never end. Null when refused, after the member
// error named the file and why; a missing file is refused quietly when missingIsQuiet (the caller reports it).
std::unique_ptr<QFile> openOutsideFile(const QString& path, qint64 maxBytes, bool missingIsQuiet);

}  // namespace bundrel
