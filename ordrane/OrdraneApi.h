#pragma once
// The library's C interface. Plain-C functions take UTF-8 text; the two that take strings keep C++ linkage
// with QString. Codes are those of the process-planning error table (texts through Ordrane_GetErrorInfo).
#include "ordrane/OrdraneExport.h"

#include <QString>

class CADOConnection;  // the database connection; owned by the host from ConnectDB until DisConnectDB

// Replaces *text with the message of code; returns text.
ORDRANE_EXPORT QString* Ordrane_GetErrorInfo(int code, QString* text);

// XML Schema validation of a file: 0 valid, -101 a file missing, -520 invalid or unreadable, with the
// explanation in errorText. The fourth argument is not used.
ORDRANE_EXPORT int Ordrane_noDP_ValidateXML(QString xmlFile, QString schemaFile, QString& errorText, QString unused);

extern "C" {

ORDRANE_EXPORT int Ordrane_Init(const char* first, const char* second);  // always -10
ORDRANE_EXPORT int Ordrane_Quit();                                        // always -10
ORDRANE_EXPORT int Ordrane_isDBLinkSuccess();                             // always -10

// Null when the connection cannot be opened.
ORDRANE_EXPORT CADOConnection* Ordrane_ConnectDB(const char* connectionString);
// 0, or -10 for a connection this library did not hand out.
ORDRANE_EXPORT int Ordrane_DisConnectDB(CADOConnection* connection);
// Writes the stored definition tableFileName (".CHA" or ".DEF") to targetPath; -505 without a connection,
// -508 for one that is not open, -4 a bad name, -512 nothing stored.
ORDRANE_EXPORT int Ordrane_DownLoadFile(CADOConnection* connection, const char* tableFileName,
                                        const char* targetPath, int unused);
// The names of the stored table definitions, each followed by separator, into buffer; *length is the
// buffer's capacity in bytes on entry and the text's length on return. -505 without a connection, -508
// for a connection that is not open or not ours, -104 (buffer left empty, *length the text's length) when
// the text and its terminating zero do not fit.
ORDRANE_EXPORT int Ordrane_GetChaListFromDB(CADOConnection* connection, const char* separator, char* buffer,
                                            int* length, int validOnly);
// "<source>||||<database>": source "gxk" or "数据库", database "sqlserver", "oracle" or "access", letter case
// ignored. 0, or -4 for an unknown part (a known source stays chosen when only the database is unknown).
ORDRANE_EXPORT int Ordrane_SetTableDefVersion(const char* versionText);

}  // extern "C"
