#pragma once
// New files in shared folders (the temporary folder): created exclusively, owner-only, never through a
// symbolic link, so nobody can plant a file or link under the name we are about to write.
#include <QFile>
#include <QString>

namespace basnell {

// Creates `stem + suffix` in folder, or `stem.XXXXXX + suffix` (a unique name) when that name is taken, and
// opens `file` for writing on it. Returns the new file's path, or empty when no file could be created.
QString createExclusiveFile(const QString& folder, const QString& stem, const QString& suffix, QFile& file);

}  // namespace basnell
