#pragma once
// File steps shared by packing and unpacking.
#include <QIODevice>
#include <QString>

namespace bundrel {

enum class CopyResult { Done, ShortRead, WriteFailed };

// Copies `size` bytes from the current positions in chunks of 100000 bytes.
CopyResult copyBytes(QIODevice& from, QIODevice& to, qint64 size);

// Replaces `to` with a copy of `from`; the previous file survives a failed copy.
bool copyFileReplacing(const QString& from, const QString& to);

// The message of a member file that cannot be opened or written (stop icon).
void showMemberError(const QString& path, const QString& reason);

}  // namespace bundrel
