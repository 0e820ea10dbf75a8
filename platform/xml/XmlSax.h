#pragma once
// An event reader for large or partly-read files: start element with attributes, end element, characters.
// The same safety as the DOM: no network, no external entities, no DTD loading.
#include "platform/xml/XmlDocument.h"

namespace xml {

struct SaxAttribute {
    QString localName;
    QString qName;
    QString namespaceUri;
    QString value;  // entity and character references already replaced
};
using SaxAttributes = QList<SaxAttribute>;

// Override what you need. Each event returns true to go on; false stops the parse at once.
class SaxHandler {
public:
    virtual ~SaxHandler() = default;
    virtual bool startDocument() { return true; }
    virtual bool startElement(const QString& localName, const QString& qName, const SaxAttributes& attributes);
    virtual bool endElement(const QString& localName, const QString& qName);
    // One event per run of text between two tags (CDATA sections and references joined into it).
    virtual bool characters(const QString& text);
};

enum class SaxResult { Completed, Stopped, Failed };

class SaxReader {
public:
    // Failed for a missing file or a document that is not well-formed (*error says why); events reported
    // before the error stand.
    static SaxResult parseFile(const QString& path, SaxHandler& handler, Error* error = nullptr);
    static SaxResult parseMemory(const QByteArray& bytes, SaxHandler& handler, Error* error = nullptr);
};

}  // namespace xml
