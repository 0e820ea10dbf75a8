#pragma once
// Saves never destroy the previous good file: the new content goes to a temporary file beside the target
// and replaces it by rename only once it is complete.
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

namespace sys {

// A target that exists and is no regular file (a folder, a device node, a link to one) is refused: the rename
// would put a file in its place.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// The writer fills the device; returning false (or throwing) abandons the write and keeps the old file.
bool writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& writer,
                         QString* error = nullptr);

// The name to try at each attempt of publishing a file (0 the wanted one); an empty name ends the search.
using NameSequence = std::function<QString(int attempt)>;

// Puts the finished file `from` into `folder` under the first name of `names` that is free, each name taken
// atomically: whatever exists under a name (a file of another run, a folder, a device node) stays and the next
// name is tried. Within one file system the file is renamed; across file systems it is copied into the folder
// under a temporary name (every write checked, flushed, synced and closed), renamed there, and `from` removed
// only then. The path it got; empty, with `error` saying why, when it could not be put there: then nothing is
// left under any of the names and `from` stays as it was.
QString moveToFreeName(const QString& from, const QString& folder, const NameSequence& names,
                       QString* error = nullptr);

// A new file in `folder` named `prefix`, 16 random hexadecimal digits and `suffix`, created exclusively and
// open for writing, with the permissions any new file gets (unlike QTemporaryFile's owner-only ones): the
// partial file of an output written under another name and renamed when complete. Null when the folder
// refuses new files.
std::unique_ptr<QFile> createUniqueFile(const QString& folder, const QString& prefix, const QString& suffix);

// New files in shared folders (the temporary folder): created exclusively, owner-only (0600), never through
// a symbolic link, so nobody can plant a file or link under the name about to be written. Creates
// `stem + suffix` in folder, or `stem.XXXXXX + suffix` (a unique name) when that name is taken, and opens
// `file` for writing on it. Returns the new file's path, or empty when no file could be created.
QString createExclusiveFile(const QString& folder, const QString& stem, const QString& suffix, QFile& file);

// Writes all `size` bytes to the descriptor, going on after an interruption; false on any failure.
bool writeAll(int fd, const char* data, qint64 size);

}  // namespace sys
