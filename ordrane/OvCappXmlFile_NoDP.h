#pragma once
// Process information files: the document's type, template name and public information read in one quick
// pass, XML Schema validation, and signing for a role. The class keeps no data; every operation works on
// the path it is given.
#include "ordrane/OrdraneExport.h"

#include <QMap>
#include <QString>

class ORDRANE_EXPORT COvCappXmlFile_NoDP {
public:
    COvCappXmlFile_NoDP();
    COvCappXmlFile_NoDP(const COvCappXmlFile_NoDP& other);
    COvCappXmlFile_NoDP& operator=(const COvCappXmlFile_NoDP& other);
    ~COvCappXmlFile_NoDP();

    // The data elements of 数据 before its first other child, key 标识 and value the text; 0, or -503 when
    // the file is missing or cannot be read.
    int a_GetXMLFilePubInfo(QString file, QMap<QString, QString>& info);
    // The text of the first 文档类型 element; -503 (and an empty name) when there is none or it is empty.
    int a_GetTemplateName(QString file, QString& name);
    // The text of the first 文件类型 element; -503 as above.
    int a_GetDocType(QString file, QString& type);
    // 0 valid, -101 a file missing, -520 not valid or not readable, with the explanation in errorText.
    int a_ValidateXML(QString xmlFile, QString schemaFile, QString& errorText, QString unused);
    // Signs the file for the role: 0 signed and saved, -705 no role set or no data element (the file is not
    // touched), -707 the file could not be saved (the previous file stays as it was).
    int a_Signature(QString file, QString roleIdentity, QString signerName, int colour);
};
