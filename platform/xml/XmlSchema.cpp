#include "platform/xml/XmlSchema.h"
#include "platform/xml/XmlInternal.h"

#include <libxml/xmlschemas.h>

namespace xml {

using namespace detail;

void Schema::Free::operator()(xmlSchema* schema) const
{
    xmlSchemaFree(schema);
}

Schema::Schema() = default;
Schema::~Schema() = default;
Schema::Schema(Schema&&) noexcept = default;
Schema& Schema::operator=(Schema&&) noexcept = default;

Schema Schema::fromMemory(const QByteArray& xsd, Error* error)
{
    ensureInitialised();
    Schema schema;
    if (!fitsParser(xsd, error))
        return schema;
    ErrorCapture capture;
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> ctxt(
        xmlSchemaNewMemParserCtxt(xsd.constData(), int(xsd.size())), &xmlSchemaFreeParserCtxt);
    if (ctxt)
        schema.m_schema.reset(xmlSchemaParse(ctxt.get()));
    setError(error, schema.isNull() ? capture.first(QStringLiteral("not a valid XML schema")) : Error{});
    return schema;
}

QList<Error> Schema::validate(const Document& document) const
{
    if (!m_schema || document.isNull())
        return {errorWith(m_schema ? QStringLiteral("no document to validate")
                                   : QStringLiteral("no schema to validate against"))};
    ErrorCapture capture;
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> ctxt(
        xmlSchemaNewValidCtxt(m_schema.get()), &xmlSchemaFreeValidCtxt);
    const int rc = ctxt ? xmlSchemaValidateDoc(ctxt.get(), document.raw()) : -1;
    if (rc == 0)
        return {};
    QList<Error> errors = capture.errors();
    if (errors.isEmpty())
        errors.append(errorWith(QStringLiteral("the document could not be validated")));
    return errors;
}

}  // namespace xml
