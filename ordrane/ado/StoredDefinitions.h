#pragma once
// The table definitions stored in the database as files: the names of the stored tables and the download
// of a table's .CHA or .DEF file. The C interface uses these; the table-definition library offers them too.
#include "ordrane/ado/ADOConnection.h"

#include <QStringList>

namespace ordrane {

// FNAME of every CAPP_TF_CHA row (only FVALID = 1 when validOnly), in FORDER order. 0, or -801 when the
// database refuses the statement.
int ReadTableNames(CADOConnection& connection, bool validOnly, QStringList& names);

// Writes the stored file "<table>.CHA" (FCONTENT of the table's row) or "<table>.DEF" (FCONTENT of the
// CAPP_TF_FILE row with the table's FID) to targetPath. 0; -4 for a name without '.' or another extension;
// -512 when nothing is stored (no row, or no content: the target is left as it is); the long-field result (-801, -803) after a warning naming only the file.
int DownLoadTable(CADOConnection& connection, const QString& fileName, const QString& targetPath);

// Writes FCONTENT of the CAPP_TF_FILE row with that FID (a table's .DEF, a template's file) to targetPath, with
// DownLoadTable's results and warning.
int DownLoadStoredFile(CADOConnection& connection, const QString& fid, const QString& targetPath);

}  // namespace ordrane
