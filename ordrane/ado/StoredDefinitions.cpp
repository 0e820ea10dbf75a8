#include "ordrane/ado/StoredDefinitions.h"
#include "ordrane/ResultCodes.h"

#include "ordrane/ado/OvCappRecordSet.h"
#include "platform/system/Paths.h"
#include "platform/system/Prompt.h"

using namespace ordrane::codes;

namespace ordrane {

namespace {

// Writes FCONTENT of the record set's first row to the path; a failure is shown, naming only the file. A row
// without content, or with an empty one, has nothing stored: the path is not touched.
int writeContent(COvCappRecordSet& rows, const QString& targetPath)
{
    const ado::FieldPtr content = rows.FieldOf(QStringLiteral("FCONTENT"));
    if (!content || content->actualSize() <= 0)
        return kNoData;
    QString path = targetPath;
    const int r = rows.GetFeild("FCONTENT", path, 1);
    if (r == 0)
        return 0;
    const QString file = sys::path::fileName(targetPath);
    const QString text = r == kBlobToDisk
        ? QStringLiteral("从数据库大字段取出数据后写入文件 %1 时出错，原因可能是：打开文件出错或写入的数据不完整。详细原因：\n")
        : QStringLiteral("从数据库大字段取数据写入文件 %1 过程中出错。详细原因：\n");
    sys::prompts().messageBox(text.arg(file) + rows.GetLastError(), QString(), sys::MB_ICONWARNING);
    return r;
}

}  // namespace

int ReadTableNames(CADOConnection& connection, bool validOnly, QStringList& names)
{
    names.clear();
    COvCappRecordSet rows(connection);
    const QString sql = validOnly ? QStringLiteral("SELECT FNAME FROM CAPP_TF_CHA WHERE FVALID = 1 ORDER BY FORDER")
                                  : QStringLiteral("SELECT FNAME FROM CAPP_TF_CHA ORDER BY FORDER");
    const int r = rows.Open(sql, {}, 0);
    if (r < 0)
        return r;
    for (rows.MoveFirst(); !rows.isEOF(); rows.MoveNext()) {
        QString name;
        rows.GetFeild("FNAME", name, 0);
        names << name;
    }
    return 0;
}

int DownLoadTable(CADOConnection& connection, const QString& fileName, const QString& targetPath)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return kInvalidArgument;
    const QString extension = fileName.mid(dot).toUpper();
    COvCappRecordSet table(connection);
    if (table.Open(QStringLiteral("SELECT FCONTENT, FID FROM CAPP_TF_CHA WHERE FNAME = ?"), {fileName.left(dot)}, 0) < 0 ||
        table.GetRecordCount() <= 0)
        return kNoData;
    table.MoveFirst();
    if (extension == QLatin1String(".CHA"))
        return writeContent(table, targetPath);
    if (extension != QLatin1String(".DEF"))
        return kInvalidArgument;
    QString fid;
    table.GetFeild("FID", fid, 0);
    return DownLoadStoredFile(connection, fid, targetPath);
}

int DownLoadStoredFile(CADOConnection& connection, const QString& fid, const QString& targetPath)
{
    COvCappRecordSet file(connection);
    if (file.Open(QStringLiteral("SELECT FCONTENT FROM CAPP_TF_FILE WHERE FID = ?"), {fid}, 0) < 0 ||
        file.GetRecordCount() <= 0)
        return kNoData;
    file.MoveFirst();
    return writeContent(file, targetPath);
}

}  // namespace ordrane
