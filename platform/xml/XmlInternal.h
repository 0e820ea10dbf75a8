#pragma once
// Shared plumbing of the wrapper's sources; not part of the API.
#include "platform/xml/XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <QHash>
#include <memory>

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

// What the entities of one document may expand to, in bytes: a million, or five times the document when that
// is more. libxml2 refuses deep nesting by itself, but repeats an internal entity's text on every reference
// (and a parameter entity's on every use): a 100 KB entity used 3,000 times would stand for 300 MB.
qint64 entityExpansionLimit(qsizetype documentBytes);

// Counts what the entities of one parse expand to and stops the parse once that passes the limit. It is the
// parser context's _private (the SAX road's run derives from it): libxml2 looks an entity up each time it
// expands it, and each look-up is charged with the entity's text.
class EntityBudget {
public:
    explicit EntityBudget(qsizetype documentBytes) : m_limit(entityExpansionLimit(documentBytes)) {}

    // Makes the context charge its look-ups here. countGeneral: general entities too (the SAX road, where each
    // reference parses the entity's text again); the tree keeps one parse and references to it, which
    // chargeReferences counts once the tree is built.
    void attach(xmlParserCtxtPtr ctxt, bool countGeneral);
    // Charges an entity looked up for expansion; false (and the parse stopped) once past the limit.
    bool charge(const xmlEntity* entity);
    // Charges the text each entity reference of the tree stands for (references inside entities included).
    bool chargeReferences(xmlDoc* doc);
    bool exceeded() const { return m_spent > m_limit; }
    Error error() const;

private:
    bool add(qint64 bytes);
    qint64 expansionOf(xmlDoc* doc, const xmlEntity* entity, int depth);

    const qint64 m_limit;
    qint64 m_spent = 0;
    xmlParserCtxtPtr m_ctxt = nullptr;
    QHash<const xmlEntity*, qint64> m_expansions;  // of the tree's entities, computed once each
};

// Every entity reference of the tree, attribute values included, in document order.
QList<xmlNode*> entityReferences(xmlDoc* doc);
// Replaces each entity reference by a copy of its entity's nodes (references in them too), as a parse that
// substitutes entities would have built the tree. The budget must have counted the references first.
void substituteEntities(xmlDoc* doc);

struct ParserContextFree {
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};
using ParserContext = std::unique_ptr<xmlParserCtxt, ParserContextFree>;

// A parser over the bytes with the wrapper's options (and extraOptions), the bytes read as `encoding` when it
// is given, the events of `sax` when it is given (libxml2's tree building otherwise) and the budget attached
// (charging general entities on the SAX road). Null when libxml2 cannot start one.
ParserContext newParserContext(const QByteArray& bytes, const char* encoding, int extraOptions,
                               EntityBudget& budget, const xmlSAXHandler* sax = nullptr);

}  // namespace xml::detail
