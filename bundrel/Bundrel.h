#pragma once
// Bundrel: packs a bill-of-materials project (a ".prj" file and the table files it lists) into one ".bom"
// package and unpacks it. Results: 1 success; 2001 or 2002, the id of the error text that was shown;
// -1 unusable arguments or a failure already reported.
#include "bundrel/BundrelExport.h"

#include <QString>

// projectPath (in), packagePath (in; out: the package written), carriedPath (in: stored in the package).
BUNDREL_EXPORT int ZipBomFile(QString& projectPath, QString& packagePath, QString& carriedPath);

// packagePath (in; out: the unpacked project file), targetFolder (in; empty: the package's folder),
// carriedPath (out). Asks before overwriting files.
BUNDREL_EXPORT int UnZipBomFile(QString& packagePath, QString& targetFolder, QString& carriedPath);

// As UnZipBomFile. flags & 2: quiet (the final message goes to "<package>.log"), overwrite mode flags & 1;
// otherwise the overwrite mode is flags. Overwrite mode 1 replaces existing files without asking.
BUNDREL_EXPORT int UnZipBomFileNew(QString& packagePath, QString& targetFolder, QString& carriedPath, int flags);
