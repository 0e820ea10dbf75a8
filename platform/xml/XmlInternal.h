#pragma once
// Shared plumbing of the wrapper's sources; not part of the API.
#include "platform/xml/XmlDocument.h"

#include <libxml/tree.h>
#include <libxml/xmlerror.h>

namespace xml::detail {

// libxml2 set up once per process: parser initialised, "GB2312" read as GBK (the Windows code page that
// files naming GB2312 were really written in), and every outside resource refused.
void ensureInitialised();

// What every parse uses: no network, no entity substitution, no DTD loading.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOWARNING;

inline const xmlChar* xmlText(const QByteArray& utf8) { return reinterpret_cast<const xmlChar*>(utf8.constData()); }
inline QString fromXml(const xmlChar* s) { return QString::fromUtf8(reinterpret_cast<const char*>(s)); }
// Takes a string libxml2 allocated, frees it.
QString takeXml(xmlChar* s);

Error errorWith(const QString& message);
void setError(Error* out, const Error& error);

// Collects the errors libxml2 reports on this thread while alive (none reach stderr).
class ErrorCapture {
public:
    ErrorCapture();
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    const QList<Error>& errors() const { return m_errors; }
    // The first error, or one with `fallback` as its message when libxml2 gave none.
    Error first(const QString& fallback) const;

private:
    static void collect(void* self, xmlErrorPtr error);
    xmlStructuredErrorFunc m_previous;
    void* m_previousContext;
    QList<Error> m_errors;
};

// Reads a whole file for parsing; false with *error filled when it cannot be read.
bool readFile(const QString& path, QByteArray* bytes, Error* error);

// The document (node null) or one node as markup in the encoding; save options are xmlSaveOption flags.
QByteArray serialise(xmlDoc* doc, xmlNode* node, const char* encoding, int options, Error* error);

// Why the document (or subtree) under `top` cannot be written so that it reads back in the encoding;
// an empty message when it can.
Error saveFlaw(const xmlNode* top, bool gbk);

// libxml2 takes lengths as int.
bool fitsParser(const QByteArray& bytes, Error* error);

}  // namespace xml::detail
