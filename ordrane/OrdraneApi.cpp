#include "ordrane/OrdraneApi.h"

#include "basnell/ErrorInfo.h"
#include "ordrane/ModuleState.h"
#include "ordrane/XmlValidation.h"

namespace {

constexpr int kGeneralError = -10;
constexpr int kInvalidArgument = -4;
constexpr int kNoConnection = -505;
constexpr int kConnectionFailed = -508;

}  // namespace

QString* Ordrane_GetErrorInfo(int code, QString* text)
{
    if (text)
        text->clear();
    return Basnell_GetErrorInfo(code, text);
}

int Ordrane_noDP_ValidateXML(QString xmlFile, QString schemaFile, QString& errorText, QString)
{
    return ordrane::ValidateXmlFile(xmlFile, schemaFile, errorText);
}

int Ordrane_Init(const char*, const char*)
{
    return kGeneralError;
}

int Ordrane_Quit()
{
    return kGeneralError;
}

int Ordrane_isDBLinkSuccess()
{
    return kGeneralError;
}

// The database layer is not part of this build yet: no connection can be opened, so every non-null
// pointer a host passes is not one of ours and is never touched.
CADOConnection* Ordrane_ConnectDB(const char*)
{
    return nullptr;
}

int Ordrane_DisConnectDB(CADOConnection*)
{
    return kGeneralError;
}

int Ordrane_DownLoadFile(CADOConnection* connection, const char*, const char*, int)
{
    return connection ? kConnectionFailed : kNoConnection;
}

int Ordrane_GetChaListFromDB(CADOConnection* connection, const char*, char* buffer, int* length, int)
{
    const int capacity = length ? *length : 0;
    if (length)
        *length = 0;
    if (buffer && capacity > 0)
        buffer[0] = '\0';
    return connection ? kConnectionFailed : kNoConnection;
}

int Ordrane_SetTableDefVersion(const char* versionText)
{
    using namespace ordrane;
    const QString text = QString::fromUtf8(versionText).toLower();
    const QString bars = QStringLiteral("||||");
    const qsizetype split = text.indexOf(bars);
    const QString source = split < 0 ? QString() : text.left(split);
    const QString database = split < 0 ? text : text.mid(split + bars.size());

    if (source == QStringLiteral("gxk"))
        g_iTableDefSource = kTableDefFromFiles;
    else if (source == QStringLiteral("数据库"))
        g_iTableDefSource = kTableDefFromDatabase;
    else
        return kInvalidArgument;

    if (database == QStringLiteral("sqlserver"))
        g_iDataBaseType = kDataBaseSqlServer;
    else if (database == QStringLiteral("oracle"))
        g_iDataBaseType = kDataBaseOracle;
    else if (database == QStringLiteral("access"))
        g_iDataBaseType = kDataBaseAccess;
    else
        return kInvalidArgument;
    return 0;
}
