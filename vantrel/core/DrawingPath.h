#pragma once
// The one rule by which a task compares drawing paths, for adding (duplicates) and removing alike.
#include <QString>

// Both separators count as one; "." and ".." pieces and doubled separators are folded; letter case counts,
// as it does on the file systems the program runs on.
QString NormalizedDrawingPath(const QString& path);
bool SameDrawingPath(const QString& a, const QString& b);

// Where a drawing of a task file that is not at its stored path may be now that the task's folder moved:
// the task file's folder followed by the stored path's last pieces, the most pieces first. Empty when no
// such file exists.
QString MovedDrawingPath(const QString& stored, const QString& taskFolder);
