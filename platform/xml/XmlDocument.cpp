/*
 * Turns bytes or text into an owned libxml2 document and back. The parse functions of Document all
 * end in the local parse(), which checks the size, runs the parser, applies the entity limits and
 * only then changes the tree as the options ask. Saving first looks for content XML cannot carry,
 * then serialises to memory, and saveFile() touches the disk only after that has succeeded.
 * Queries and edits pass through Node handles that borrow from the Document, so they must not
 * outlive it.
 */
#include "platform/xml/XmlInternal.h"
#include "platform/system/AtomicFile.h"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>
#include <utility>

namespace xml {

using namespace detail;

QString Error::toString() const
{
    if (line <= 0)
        return message;
    if (column <= 0)
        return QStringLiteral("line %1: %2").arg(line).arg(message);
    // The message goes in last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(message);
}

namespace detail {

// Writes `node` alone when it is given, else the whole of `doc`.
QByteArray serialise(xmlDoc* doc, xmlNode* node, const char* encoding, int options, Error* error)
{
    ensureInitialised();
    ErrorCapture capture;
    const QString failure = QStringLiteral("cannot write XML in %1").arg(QLatin1String(encoding));
    std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), &xmlBufferFree);
    xmlSaveCtxtPtr save = buffer ? xmlSaveToBuffer(buffer.get(), encoding, options) : nullptr;
    if (!save) {
        setError(error, errorWith(failure));
        return {};
    }
    const long written = node ? xmlSaveTree(save, node) : xmlSaveDoc(save, doc);
    // xmlSaveClose() flushes pending output and frees the context, so it stands first in the
    // condition: it must run even after a failed write, and before the buffer is read.
    if (xmlSaveClose(save) < 0 || written < 0) {
        setError(error, capture.first(failure));
        return {};
    }
    setError(error, Error{});
    // Copies the bytes, as the buffer is freed on return.
    return QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())), xmlBufferLength(buffer.get()));
}

}  // namespace detail

namespace {

bool isBlank(const xmlNode* text)
{
    // The type test keeps CDATA sections, which xmlIsBlankNode() would also report as blank.
    return text->type == XML_TEXT_NODE && xmlIsBlankNode(text);
}

// Removes white-space-only text below the element, except where xml:space="preserve" holds.
void dropBlankText(xmlNode* element)
{
    // The nearest xml:space on the element or its ancestors counts, so this is asked again at each
    // level: a "default" inside a "preserve" turns dropping back on.
    const bool preserve = xmlNodeGetSpacePreserve(element) == 1;
    xmlNode* child = element->children;
    while (child) {
        // Taken before the child may be freed.
        xmlNode* next = child->next;
        if (!preserve && isBlank(child)) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            dropBlankText(child);
        }
        child = next;
    }
}

// Entities are counted (and substituted when asked) before anything else looks at the tree.
xmlDoc* parse(const QByteArray& bytes, const char* encoding, int extraOptions, const ParseOptions& options,
              Error* error)
{
    ensureInitialised();
    if (!fitsParser(bytes, error))
        return nullptr;
    ErrorCapture capture;
    // Declared before the context that is given it, so it is destroyed after it.
    EntityBudget budget(bytes.size());
    const ParserContext ctxt = newParserContext(bytes, encoding, extraOptions, budget);
    if (!ctxt) {
        setError(error, capture.first(QStringLiteral("cannot start the XML reader")));
        return nullptr;
    }
    xmlParseDocument(ctxt.get());
    // Takes the tree out of the context, so that a single owner frees it on every early return.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(std::exchange(ctxt->myDoc, nullptr), &xmlFreeDoc);
    // Tested before well-formedness, so a document stopped by the budget reports that reason and
    // not a syntax error.
    if (budget.exceeded() || (ctxt->wellFormed && !budget.chargeReferences(doc.get()))) {
        setError(error, budget.error());
        return nullptr;
    }
    if (!ctxt->wellFormed || !doc) {
        setError(error, capture.first(QStringLiteral("not well-formed XML")));
        return nullptr;
    }
    // Substitution comes first, so the blank-text pass sees the nodes that replaced the
    // references.
    if (options.substituteEntities)
        substituteEntities(doc.get());
    if (options.dropBlankText)
        if (xmlNode* root = xmlDocGetRootElement(doc.get()))
            dropBlankText(root);
    setError(error, Error{});
    return doc.release();
}

}  // namespace

void Document::Free::operator()(xmlDoc* doc) const
{
    xmlFreeDoc(doc);
}

Document::Document() = default;
Document::Document(xmlDoc* doc) : m_doc(doc) {}
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

Document Document::create()
{
    ensureInitialised();
    return Document(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
}

Document Document::parseFile(const QString& path, const ParseOptions& options, Error* error)
{
    QByteArray bytes;
    if (!readFile(path, &bytes, error))
        return {};
    return parseMemory(bytes, options, error);
}

Document Document::parseMemory(const QByteArray& bytes, const ParseOptions& options, Error* error)
{
    return Document(parse(bytes, nullptr, 0, options, error));
}

Document Document::parseText(const QString& text, const ParseOptions& options, Error* error)
{
    // The bytes are now UTF-8 whatever the declaration says; obeying encoding="GBK" here would
    // garble them.
    return Document(parse(text.toUtf8(), "UTF-8", XML_PARSE_IGNORE_ENC, options, error));
}

Node Document::root() const
{
    return Node(m_doc ? xmlDocGetRootElement(m_doc.get()) : nullptr);
}

Node Document::node() const
{
    // libxml2 lays out a document's leading fields as a node's, which makes the cast work. A null
    // document gives a null handle.
    return Node(reinterpret_cast<xmlNode*>(m_doc.get()));
}

Node Document::createRoot(const QString& name)
{
    return node().appendElement(name);
}

QList<Node> Document::selectNodes(const QString& xpath, const XPathVariables& variables, Error* error) const
{
    return node().selectNodes(xpath, variables, error);
}

Node Document::selectSingleNode(const QString& xpath, const XPathVariables& variables, Error* error) const
{
    return node().selectSingleNode(xpath, variables, error);
}

QByteArray Document::save(Encoding encoding, Error* error) const
{
    if (!m_doc) {
        setError(error, errorWith(QStringLiteral("no document to save")));
        return {};
    }
    const bool gbk = encoding == Encoding::Gbk;
    // An empty message means no flaw was found.
    if (const Error flaw = saveFlaw(reinterpret_cast<xmlNode*>(m_doc.get()), gbk); !flaw.message.isEmpty()) {
        setError(error, flaw);
        return {};
    }
    return serialise(m_doc.get(), nullptr, gbk ? "GBK" : "UTF-8", 0, error);
}

bool Document::saveFile(const QString& path, Encoding encoding, Error* error) const
{
    Error failure;
    const QByteArray bytes = save(encoding, &failure);
    // A successful save holds at least the declaration, so empty bytes can only mean failure.
    if (bytes.isEmpty()) {
        setError(error, failure);
        return false;
    }
    QString message;
    if (!sys::writeFileAtomically(path, bytes, &message)) {
        setError(error, errorWith(message));
        return false;
    }
    setError(error, Error{});
    return true;
}

QString Document::xml() const
{
    return node().xml();
}

}  // namespace xml
