/*
 * Checks and converts the arguments of the library's exported calls and passes the work to the
 * database, validation and error-text code. A connection is recorded when it is handed out, and
 * later calls look its address up in that record before using it; disconnecting removes the record
 * and deletes the object. Failures come back as result codes, or as null from the connect call.
 * The record and the module-wide settings are shared by all callers without a lock.
 */
#include "ordrane/OrdraneApi.h"
#include "ordrane/ResultCodes.h"

#include "basnell/ErrorInfo.h"
#include "ordrane/ModuleState.h"
#include "ordrane/XmlValidation.h"
#include "ordrane/ado/ADOConnection.h"
#include "ordrane/ado/StoredDefinitions.h"

#include <cstring>
#include <memory>
#include <set>

using namespace ordrane::codes;

QString* Ordrane_GetErrorInfo(int code, QString* text)
{
    // Earlier text is dropped before the call, so none of it can remain in the message.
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

// The connections handed out and not yet given back: any other pointer a host passes is never touched.
static std::set<CADOConnection*>& handedOut()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static std::set<CADOConnection*> connections;
    return connections;
}

static bool isOurs(CADOConnection* connection)
{
    // Compares the address only and never reads through the pointer.
    return handedOut().count(connection) != 0;
}

CADOConnection* Ordrane_ConnectDB(const char* connectionString)
{
    auto connection = std::make_unique<CADOConnection>();
    if (connection->OpenDataBase(QString::fromUtf8(connectionString), 0) < 0)
        return nullptr;
    // Recorded while the unique_ptr still owns the connection: if the insert throws, the
    // connection is freed and not leaked.
    handedOut().insert(connection.get());
    return connection.release();
}

int Ordrane_DisConnectDB(CADOConnection* connection)
{
    if (!isOurs(connection))
        return kGeneralError;
    // Forgotten before it is deleted, so a second disconnect with the same pointer finds no record
    // and answers -10.
    handedOut().erase(connection);
    connection->CloseDataBase();
    delete connection;
    return 0;
}

int Ordrane_DownLoadFile(CADOConnection* connection, const char* tableFileName, const char* targetPath, int)
{
    if (!connection)
        return kNoConnection;
    // The order matters: IsOpen reads the object, so the address must be known first.
    if (!isOurs(connection) || !connection->IsOpen())
        return kConnectionFailed;
    return ordrane::DownLoadTable(*connection, QString::fromUtf8(tableFileName), QString::fromUtf8(targetPath));
}

int Ordrane_GetChaListFromDB(CADOConnection* connection, const char* separator, char* buffer, int* length,
                             int validOnly)
{
    // The capacity is saved before *length is cleared, because the same variable carries both
    // input and output.
    const int capacity = length ? *length : 0;
    if (length)
        *length = 0;
    if (buffer && capacity > 0)
        buffer[0] = '\0';
    if (!connection)
        return kNoConnection;
    if (!isOurs(connection) || !connection->IsOpen())
        return kConnectionFailed;
    QStringList names;
    const int r = ordrane::ReadTableNames(*connection, validOnly != 0, names);
    if (r < 0)
        return r;
    QByteArray text;
    // A null separator counts as empty, so the names run together. Names "A" and "B" with ";" give
    // "A;B;", four bytes that need a capacity of five.
    const QByteArray sep = separator ? QByteArray(separator) : QByteArray();
    for (const QString& name : names)
        text += name.toUtf8() + sep;
    // The text and its terminating zero must fit the caller's buffer: otherwise nothing is written and the
    // length tells the caller what it needs.
    if (!buffer || !length || text.size() + 1 > capacity) {
        if (length)
            *length = int(text.size());
        return kOutOfMemory;
    }
    // The extra byte copies the zero that QByteArray keeps behind its data.
    std::memcpy(buffer, text.constData(), size_t(text.size()) + 1);
    *length = int(text.size());
    return 0;
}

int Ordrane_SetTableDefVersion(const char* versionText)
{
    using namespace ordrane;
    // "GXK||||Oracle" becomes "gxk" and "oracle"; without the bars the source stays empty and is
    // refused below.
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
