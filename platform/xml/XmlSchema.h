#pragma once
// XML Schema (XSD) validation with the schema held in memory. The schema may not include or import other
// files: nothing outside is ever loaded.
#include "platform/xml/XmlDocument.h"

struct _xmlSchema;

namespace xml {

class Schema {
public:
    Schema();
    ~Schema();
    Schema(Schema&&) noexcept;
    Schema& operator=(Schema&&) noexcept;

    // Null when the XSD does not parse or is not a valid schema, with the reason in *error.
    static Schema fromMemory(const QByteArray& xsd, Error* error = nullptr);

    bool isNull() const { return !m_schema; }

    // Empty when the document is valid; otherwise the validity errors in document order.
    QList<Error> validate(const Document& document) const;

private:
    struct Free { void operator()(_xmlSchema* schema) const; };
    Document m_source;  // the schema's own document, which the schema points into: freed after it
    std::unique_ptr<_xmlSchema, Free> m_schema;
};

}  // namespace xml
