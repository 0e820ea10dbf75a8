#pragma once
// Folder and file helpers of packaging. Paths may use either separator.
#include <QString>

// Creates every folder along the path; nonzero when the last one was created (0 when it existed already
// or could not be made).
int CreateDirectoryPath(const QString& path);
// Nonzero when the path names an existing folder.
int IsExistingFolder(const QString& path);
// Copies a file. When the destination exists, the copy takes "<name> (2).<ext>", "(3)" ... instead of
// replacing it; a destination that is a folder receives the file under its own name. 1 when copied.
int ShellCopyFile(const QString& source, const QString& destination);
// The same copy; the path it was written to, empty when nothing was copied.
QString CopyFileToFreeName(const QString& source, const QString& destination);
