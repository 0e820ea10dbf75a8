#include "platform/xml/XmlInternal.h"

#include "platform/system/InputFile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <libxml/encoding.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>

namespace xml::detail {

namespace {

xmlParserInputPtr refuseOutsideResource(const char*, const char*, xmlParserCtxtPtr)
{
    return nullptr;  // the parser reports the entity as not loaded
}

EntityBudget& budgetOf(void* ctx)
{
    return *static_cast<EntityBudget*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
}

// The look-ups libxml2 makes when it expands a reference, charged to the parse's budget; past it the entity
// is not found and the parse has been stopped.
xmlEntityPtr chargedEntity(void* ctx, xmlEntityPtr entity)
{
    return budgetOf(ctx).charge(entity) ? entity : nullptr;
}

// Declarations look their entity up too: only references are charged.
xmlEntityPtr getGeneralEntity(void* ctx, const xmlChar* name)
{
    xmlEntityPtr entity = xmlSAX2GetEntity(ctx, name);
    return static_cast<xmlParserCtxtPtr>(ctx)->inSubset ? entity : chargedEntity(ctx, entity);
}

xmlEntityPtr getParameterEntity(void* ctx, const xmlChar* name)
{
    return chargedEntity(ctx, xmlSAX2GetParameterEntity(ctx, name));
}

// Elements remember the column where their start tag ends (its '>' or "/>"; libxml2 keeps the line there,
// and no column), so the errors a schema finds in them name both.
void startElementRecordingColumn(void* ctx, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                                 int namespaceCount, const xmlChar** namespaces, int attributeCount,
                                 int defaultedCount, const xmlChar** attributes)
{
    xmlSAX2StartElementNs(ctx, localName, prefix, uri, namespaceCount, namespaces, attributeCount, defaultedCount,
                          attributes);
    const auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    if (ctxt->node && ctxt->input)
        ctxt->node->_private = reinterpret_cast<void*>(std::intptr_t(ctxt->input->col));
}

// The column an element (or the element of an attribute) was recorded at; 0 for other nodes.
int recordedColumn(const xmlNode* node)
{
    if (node && node->type == XML_ATTRIBUTE_NODE)
        node = node->parent;
    return node && node->type == XML_ELEMENT_NODE ? int(reinterpret_cast<std::intptr_t>(node->_private)) : 0;
}

// Entities nested deeper than this are refused by libxml2 already; the count gives up there too.
constexpr int kEntityDepth = 40;

// Moves a walk over the tree on from `node` (children first, then siblings, then up); attribute values are
// entered from their element, and a reference's children (its entity's nodes) never.
xmlNode* nextInDocument(xmlNode* node, xmlNode* top)
{
    if (node->type == XML_ELEMENT_NODE && node->properties)
        return reinterpret_cast<xmlNode*>(node->properties);
    if (node->type != XML_ENTITY_REF_NODE && node->children)
        return node->children;
    for (; node && node != top; node = node->parent) {
        if (node->next)
            return node->next;
        if (node->type == XML_ATTRIBUTE_NODE && node->parent->children)
            return node->parent->children;  // the element's attributes are done: its content follows
    }
    return nullptr;
}

}  // namespace

qint64 entityExpansionLimit(qsizetype documentBytes)
{
    return std::max<qint64>(1'000'000, 5 * qint64(documentBytes));
}

void EntityBudget::attach(xmlParserCtxtPtr ctxt, bool countGeneral)
{
    m_ctxt = ctxt;
    ctxt->_private = this;
    ctxt->sax->getParameterEntity = getParameterEntity;
    if (countGeneral)
        ctxt->sax->getEntity = getGeneralEntity;
}

bool EntityBudget::charge(const xmlEntity* entity)
{
    return !entity || !entity->content || add(entity->length);
}

bool EntityBudget::add(qint64 bytes)
{
    m_spent += bytes;
    if (!exceeded())
        return true;
    if (m_ctxt)
        xmlStopParser(m_ctxt);
    return false;
}

Error EntityBudget::error() const
{
    return errorWith(QStringLiteral("entities expand to more than %1 bytes").arg(m_limit));
}

bool EntityBudget::chargeReferences(xmlDoc* doc)
{
    for (xmlNode* reference : entityReferences(doc))
        if (!add(expansionOf(doc, xmlGetDocEntity(doc, reference->name), 0)))
            return false;
    return true;
}

// The entity's text with the text of the references in it, in bytes; past the limit (or too deep) as soon as
// that is known.
qint64 EntityBudget::expansionOf(xmlDoc* doc, const xmlEntity* entity, int depth)
{
    if (!entity || !entity->content)
        return 0;
    if (depth > kEntityDepth)
        return m_limit + 1;
    if (const auto known = m_expansions.constFind(entity); known != m_expansions.cend())
        return *known;
    m_expansions.insert(entity, m_limit + 1);  // a loop counts as too much
    qint64 total = entity->length;
    const char* text = reinterpret_cast<const char*>(entity->content);
    for (const char* amp = std::strchr(text, '&'); amp && total <= m_limit; amp = std::strchr(amp + 1, '&')) {
        const char* end = std::strchr(amp, ';');
        if (!end)
            break;
        if (amp[1] != '#') {
            const QByteArray name(amp + 1, end - amp - 1);
            total += expansionOf(doc, xmlGetDocEntity(doc, xmlText(name)), depth + 1);
        }
    }
    m_expansions.insert(entity, total);
    return total;
}

QList<xmlNode*> entityReferences(xmlDoc* doc)
{
    QList<xmlNode*> references;
    if (!doc || !doc->intSubset || !doc->intSubset->entities)
        return references;  // nothing declared, nothing to refer to
    xmlNode* top = xmlDocGetRootElement(doc);
    for (xmlNode* node = top; node; node = nextInDocument(node, top))
        if (node->type == XML_ENTITY_REF_NODE)
            references.append(node);
    return references;
}

namespace {

// A copy of an entity's nodes stands where its reference stood: its elements take the line and column of
// the element holding the reference.
xmlNode* placedAt(xmlNode* copy, const xmlNode* reference)
{
    const xmlNode* holder = reference->parent;
    if (holder && holder->type == XML_ATTRIBUTE_NODE)
        holder = holder->parent;
    for (xmlNode* node = copy; node && holder; node = nextInDocument(node, copy)) {
        if (node->type == XML_ELEMENT_NODE) {
            node->line = holder->line;
            node->_private = holder->_private;
        }
    }
    return copy;
}

}  // namespace

void substituteEntities(xmlDoc* doc)
{
    QList<xmlNode*> references = entityReferences(doc);
    for (int depth = 0; depth <= kEntityDepth && !references.isEmpty(); ++depth) {
        for (xmlNode* reference : std::as_const(references)) {
            const xmlEntity* entity = xmlGetDocEntity(doc, reference->name);
            for (xmlNode* part = entity ? entity->children : nullptr; part; part = part->next)
                xmlAddPrevSibling(reference, placedAt(xmlDocCopyNode(part, doc, 1), reference));
            xmlUnlinkNode(reference);
            xmlFreeNode(reference);
        }
        references = entityReferences(doc);  // those the copies brought
    }
}

ParserContext newParserContext(const QByteArray& bytes, const char* encoding, int extraOptions,
                               EntityBudget& budget, const xmlSAXHandler* sax)
{
    ParserContext ctxt(xmlCreateMemoryParserCtxt(bytes.constData(), int(bytes.size())));
    if (!ctxt)
        return ctxt;
    if (sax)
        *ctxt->sax = *sax;
    else
        ctxt->sax->startElementNs = startElementRecordingColumn;
    xmlCtxtUseOptions(ctxt.get(), kParseOptions | extraOptions);
    if (encoding)
        if (xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encoding))
            xmlSwitchToEncoding(ctxt.get(), handler);
    budget.attach(ctxt.get(), sax != nullptr);
    return ctxt;
}

void ensureInitialised()
{
    static const bool done = [] {
        xmlInitParser();
        xmlAddEncodingAlias("GBK", "GB2312");
        xmlSetExternalEntityLoader(refuseOutsideResource);
        return true;
    }();
    (void)done;
}

QString takeXml(xmlChar* s)
{
    const QString text = fromXml(s);
    xmlFree(s);
    return text;
}

Error errorWith(const QString& message)
{
    Error e;
    e.message = message;
    return e;
}

void setError(Error* out, const Error& error)
{
    if (out)
        *out = error;
}


ErrorCapture::ErrorCapture()
    : m_previous(xmlStructuredError), m_previousContext(xmlStructuredErrorContext)
{
    xmlSetStructuredErrorFunc(this, &ErrorCapture::collect);
}

ErrorCapture::~ErrorCapture()
{
    xmlSetStructuredErrorFunc(m_previousContext, m_previous);
}

void ErrorCapture::collect(void* self, xmlErrorPtr error)
{
    if (!error || error->level < XML_ERR_ERROR)
        return;
    Error e;
    e.line = error->line;
    e.column = error->int2 ? error->int2 : recordedColumn(static_cast<const xmlNode*>(error->node));
    e.code = error->code;
    e.message = QString::fromUtf8(error->message ? error->message : "").trimmed();
    static_cast<ErrorCapture*>(self)->m_errors.append(e);
}

Error ErrorCapture::first(const QString& fallback) const
{
    return m_errors.isEmpty() ? errorWith(fallback) : m_errors.first();
}

bool readFile(const QString& path, QByteArray* bytes, Error* error)
{
    // No larger than the parser takes; a FIFO, device or folder is refused without waiting on it.
    sys::InputFileError refusal;
    std::optional<QByteArray> read = sys::readInputFile(path, INT_MAX, &refusal);
    if (!read) {
        setError(error, errorWith(QStringLiteral("cannot open %1: %2").arg(path, refusal.reason)));
        return false;
    }
    *bytes = std::move(*read);
    return true;
}

bool fitsParser(const QByteArray& bytes, Error* error)
{
    if (bytes.size() <= INT_MAX)
        return true;
    setError(error, errorWith(QStringLiteral("document too large")));
    return false;
}

}  // namespace xml::detail
