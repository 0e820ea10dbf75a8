/*
 * Checks an XML file against a schema in a fixed order: both files exist, the XML parses, the
 * schema loads, the document obeys it. The first stage that fails ends the run with its result
 * code and an explanation in errorText.
 */
#include "ordrane/XmlValidation.h"

#include "ordrane/XmlUtils.h"
#include "platform/system/Paths.h"
#include "platform/xml/XmlSchema.h"

#include <QFile>

namespace ordrane {

namespace {

QString failureText(const QString& xmlFile, const xml::Error& error)
{
    // Both values go into one arg call, so a %2 inside the file name stays as it is instead of
    // being replaced by the error text.
    return QStringLiteral("校验文件名:%1\r\n%2").arg(xmlFile, GetParseErrorText(&error));
}

}  // namespace

QString GetParseErrorText(const xml::Error* error)
{
    if (!error || (error->code == 0 && error->message.isEmpty()))
        return {};
    // The code is printed as unsigned hexadecimal, so -1 shows as ffffffff.
    return QStringLiteral("错误所在位置: 行%1, 列%2 \r\n错误(%3)信息: %4")
        .arg(QString::number(error->line), QString::number(error->column),
             QString::number(quint32(error->code), 16), error->message);
}

// Paths come in as the peers wrote them (backslashes too) and are normalised once here; the texts name them
// as given. Entities are substituted (bounded), as a validating reader does.
int ValidateXmlFile(const QString& xmlFile, const QString& schemaFile, QString& errorText)
{
    errorText.clear();
    if (!FileExists(xmlFile)) {
        errorText = QStringLiteral("XML文件【%1】不存在。\r\nXML校验失败!").arg(xmlFile);
        return kFileMissing;
    }
    if (!FileExists(schemaFile)) {
        errorText = QStringLiteral("Schema文件【%1】不存在。\r\nXML校验失败!").arg(schemaFile);
        return kFileMissing;
    }

    xml::Error error;
    const xml::Document document =
        xml::Document::parseFile(sys::path::normalized(xmlFile), {.substituteEntities = true}, &error);
    if (document.isNull()) {
        errorText = failureText(xmlFile, error);
        return kNotValidInfoFile;
    }
    QFile schemaSource(sys::path::normalized(schemaFile));
    // A schema file that exists but cannot be opened gives empty bytes, which go through the same
    // schema check below.
    const QByteArray xsd = schemaSource.open(QIODevice::ReadOnly) ? schemaSource.readAll() : QByteArray();
    const xml::Schema schema = xml::Schema::fromMemory(xsd, &error);
    if (schema.isNull()) {
        errorText = failureText(schemaFile, error);  // the schema's own line and column
        return kNotValidInfoFile;
    }
    const QList<xml::Error> errors = schema.validate(document);
    if (!errors.isEmpty()) {
        // Only the first violation is reported, even when validation returns several.
        errorText = failureText(xmlFile, errors.first());
        return kNotValidInfoFile;
    }
    return 0;
}

}  // namespace ordrane
