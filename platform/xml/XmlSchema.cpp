/*
 * Compiles an XSD held in memory into a libxml2 schema and checks parsed documents against it.
 * fromMemory() turns the bytes into a Document, compiles that tree and hands both to the returned
 * Schema. validate() then builds a new validation context for each call and returns what
 * ErrorCapture gathered while libxml2 ran.
 */
#include "platform/xml/XmlSchema.h"
#include "platform/xml/XmlInternal.h"

#include <libxml/xmlschemas.h>
#include <utility>

namespace xml {

using namespace detail;

void Schema::Free::operator()(xmlSchema* schema) const
{
    xmlSchemaFree(schema);
}

Schema::Schema() = default;
Schema::~Schema() = default;
Schema::Schema(Schema&&) noexcept = default;
// Swapped, so the schema given up is freed with its document in the right order.
Schema& Schema::operator=(Schema&& other) noexcept
{
    std::swap(m_source, other.m_source);
    std::swap(m_schema, other.m_schema);
    return *this;
}

// The schema is read as every document is (entities bounded and substituted) and kept: the schema points
// into it.
Schema Schema::fromMemory(const QByteArray& xsd, Error* error)
{
    Schema schema;
    Document source = Document::parseMemory(xsd, {.substituteEntities = true}, error);
    if (source.isNull())
        return schema;
    // Begins after the XSD has been read as XML; a failure there has returned already, with
    // parseMemory() given the same error pointer.
    ErrorCapture capture;
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> ctxt(
        xmlSchemaNewDocParserCtxt(source.raw()), &xmlSchemaFreeParserCtxt);
    if (ctxt)
        schema.m_schema.reset(xmlSchemaParse(ctxt.get()));
    // Moved in even when compiling failed: isNull() looks at m_schema alone, so such a result
    // still counts as null.
    schema.m_source = std::move(source);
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
    // 0 means valid, a positive code invalid and a negative one an internal failure; a context
    // that could not be made joins the last group as -1.
    const int rc = ctxt ? xmlSchemaValidateDoc(ctxt.get(), document.raw()) : -1;
    if (rc == 0)
        return {};
    QList<Error> errors = capture.errors();
    // An empty list means valid to the caller, so a failure that reported nothing still needs one
    // entry.
    if (errors.isEmpty())
        errors.append(errorWith(QStringLiteral("the document could not be validated")));
    return errors;
}

}  // namespace xml
