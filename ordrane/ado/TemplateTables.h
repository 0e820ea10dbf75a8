#pragma once
// What the stored table definitions say about a template's data: its identifier and the buffer tables its
// grids and cell groups keep their rows in. The table-definition model reads the same rows through these.
#include "ordrane/ado/ADOConnection.h"

#include <QMap>
#include <QString>

namespace ordrane {

// FID of the first valid template (FVALID = 1, in FTYPE, FORDER order) whose name matches without regard
// to case; empty when there is none. Database errors leave the text in *error.
QString FindTemplateId(CADOConnection& connection, const QString& name, QString* error = nullptr);

// Grid and cell group name -> buffer table (FDBTABLE) of every table of the template; a later row of the
// same name replaces an earlier one. The map is not emptied first. 0, or -707 when the database fails.
int ReadTableMapping(CADOConnection& connection, const QString& templateId, QMap<QString, QString>& map);

}  // namespace ordrane
