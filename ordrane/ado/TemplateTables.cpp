#include "ordrane/ado/TemplateTables.h"
#include "ordrane/ResultCodes.h"

#include "ordrane/ado/OvCappRecordSet.h"

using namespace ordrane::codes;

namespace ordrane {

namespace {

const QString kTablesOfTemplate = QStringLiteral(
    "SELECT FCHAID FROM CAPP_TF_TABLE_INGROUP WHERE FTABLEGROUPID IN "
    "(SELECT FID FROM CAPP_TF_TABLEGROUP WHERE FGCHID = ?)");

// Reads FNAME -> FDBTABLE of every row of the statement into the map.
int readNameTable(CADOConnection& connection, const QString& sql, const QString& templateId,
                  QMap<QString, QString>& map)
{
    COvCappRecordSet rows(connection);
    if (rows.Open(sql, {templateId}, 0) < 0)
        return kXmlError;
    for (rows.MoveFirst(); !rows.isEOF(); rows.MoveNext()) {
        QString name, table;
        rows.GetFeild("FNAME", name, 0);
        rows.GetFeild("FDBTABLE", table, 0);
        map.insert(name, table);
    }
    return 0;
}

}  // namespace

QString FindTemplateId(CADOConnection& connection, const QString& name, QString* error)
{
    COvCappRecordSet templates(connection);
    if (templates.Open(QStringLiteral("SELECT FID, FNAME FROM CAPP_TF_GCHTYPE WHERE FVALID = 1 ORDER BY FTYPE, FORDER"),
                       {}, 1) < 0) {
        if (error)
            *error = templates.GetLastError();
        return {};
    }
    for (templates.MoveFirst(); !templates.isEOF(); templates.MoveNext()) {
        QString fid, fname;
        templates.GetFeild("FNAME", fname, 0);
        if (fname.compare(name, Qt::CaseInsensitive) == 0) {
            templates.GetFeild("FID", fid, 0);
            return fid;
        }
    }
    return {};
}

int ReadTableMapping(CADOConnection& connection, const QString& templateId, QMap<QString, QString>& map)
{
    const QString grids = QStringLiteral(
        "SELECT FID, FNAME, FDBTABLE FROM CAPP_TF_GRID WHERE FBLOCKID IN "
        "(SELECT FID FROM CAPP_TF_BLOCK WHERE FCHAID IN (%1)) ORDER BY FID").arg(kTablesOfTemplate);
    const QString cellGroups = QStringLiteral(
        "SELECT FID, FNAME, FDBTABLE FROM CAPP_TF_CELLGROUP WHERE FCHAID IN (%1) ORDER BY FID").arg(kTablesOfTemplate);
    const int r = readNameTable(connection, grids, templateId, map);
    return r < 0 ? r : readNameTable(connection, cellGroups, templateId, map);
}

}  // namespace ordrane
