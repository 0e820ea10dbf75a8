/*
 * Hands the given path to the library's parser, schema validator or signer and passes the outcome
 * back as a code. The three readers run a CXmlInfoSaxHandler over the file, its mode deciding what
 * is collected, and turn a failed pass into kReadFailed. No result is cached, so asking for both
 * type and template name parses the file twice.
 */
#include "ordrane/OvCappXmlFile_NoDP.h"
#include "ordrane/ResultCodes.h"

#include "ordrane/InfoFileSigner.h"
#include "ordrane/XmlInfoSaxHandler.h"
#include "ordrane/XmlValidation.h"

using namespace ordrane::codes;

namespace {

// The value a single-key pass found; -503 when the pass failed or found nothing.
int readSingleValue(const QString& file, ordrane::CXmlInfoSaxHandler::Mode mode, QString& value)
{
    value.clear();
    ordrane::CXmlInfoSaxHandler handler(mode);
    if (!ordrane::ParseInfoFile(file, handler))
        return kReadFailed;
    // A key that was not found gives an empty string, so a missing element and an empty one both
    // end as kReadFailed.
    value = handler.values().value(handler.singleKey());
    return value.isEmpty() ? kReadFailed : 0;
}

}  // namespace

COvCappXmlFile_NoDP::COvCappXmlFile_NoDP() = default;
COvCappXmlFile_NoDP::COvCappXmlFile_NoDP(const COvCappXmlFile_NoDP&) = default;
COvCappXmlFile_NoDP& COvCappXmlFile_NoDP::operator=(const COvCappXmlFile_NoDP&) = default;
COvCappXmlFile_NoDP::~COvCappXmlFile_NoDP() = default;

int COvCappXmlFile_NoDP::a_GetXMLFilePubInfo(QString file, QMap<QString, QString>& info)
{
    info.clear();
    ordrane::CXmlInfoSaxHandler handler(ordrane::CXmlInfoSaxHandler::PublicInfo);
    if (!ordrane::ParseInfoFile(file, handler))
        return kReadFailed;
    // Unlike the single-value readers, a pass that found no entries still succeeds, with an empty
    // map.
    info = handler.values();
    return 0;
}

int COvCappXmlFile_NoDP::a_GetTemplateName(QString file, QString& name)
{
    return readSingleValue(file, ordrane::CXmlInfoSaxHandler::TemplateName, name);
}

int COvCappXmlFile_NoDP::a_GetDocType(QString file, QString& type)
{
    return readSingleValue(file, ordrane::CXmlInfoSaxHandler::DocType, type);
}

int COvCappXmlFile_NoDP::a_ValidateXML(QString xmlFile, QString schemaFile, QString& errorText, QString)
{
    return ordrane::ValidateXmlFile(xmlFile, schemaFile, errorText);
}

int COvCappXmlFile_NoDP::a_Signature(QString file, QString roleIdentity, QString signerName, int colour)
{
    return ordrane::InfoFileSigner(roleIdentity, signerName, colour).Sign(file);
}
