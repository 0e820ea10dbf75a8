#pragma once
// The one rule by which a task compares drawing paths, for adding (duplicates) and removing alike.
#include <QString>

// Both separators count as one; "." and ".." pieces and doubled separators are folded; letter case counts,
// as it does on the file systems the program runs on.
QString NormalizedDrawingPath(const QString& path);
bool SameDrawingPath(const QString& a, const QString& b);
