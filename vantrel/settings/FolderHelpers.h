#pragma once
// Folder and name helpers of the configuration manager, the summary-table definitions and the report writer.
#include <QString>

// Raises the trailing run of the digits 1 to 9 by one ("配置9" -> "配置10", "配置10" -> "配置101": a 0 ends
// the run), or appends "1" when there is no such run (also to an empty text). Runs of any length work.
QString IncrementTrailingNumber(const QString& text);

// Deletes the folder with everything below it; failures of single entries are passed over. A symbolic link
// is removed as a link, never followed. True when the folder itself is gone.
bool DeleteDirectory(const QString& folder);

// Copies the folder tree `source` to the path `destination`; when that exists already, the copy takes the
// first free name "<destination> (2)", "(3)" ... Symbolic links in the source are not copied. True when
// every entry was copied.
bool CopyFolderWithShell(const QString& source, const QString& destination);

// A configuration name that can become a folder of the configuration folder: not empty, no "/" or "\\",
// not "." or "..", no control characters, and not " LastSettings" in any letter case (the current settings).
bool IsValidConfigName(const QString& name);
