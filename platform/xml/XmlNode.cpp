/*
 * Reads, edits and queries a libxml2 tree through Node, a handle around one raw xmlNode pointer.
 * Reading calls return an empty result on a null handle or the wrong kind of node, and editing
 * calls do nothing or return false or a null Node. Names are compared in qualified form, prefix
 * included, so callers pass them as they stand in the markup. New nodes are built unlinked and
 * belong to the tree once added; removing one frees it, so other handles to it or to nodes below
 * it must not be used afterwards.
 */
#include "platform/xml/XmlInternal.h"

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <libxml/xmlsave.h>

namespace xml {

using namespace detail;

namespace {

// The 0 allows no blanks around the name. A colon is allowed, so "a:b" passes, while "1a" and "a
// b" do not.
bool isValidName(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    return !name.isEmpty() && xmlValidateName(xmlText(utf8), 0) == 0;
}

QString qualifiedName(const xmlChar* name, const xmlNs* ns)
{
    const QString local = fromXml(name);
    return ns && ns->prefix ? fromXml(ns->prefix) + QLatin1Char(':') + local : local;
}

// Anything but an element gives null, so callers need not check the handle first. The prefix
// counts: "id" does not find x:id.
xmlAttr* findAttribute(const xmlNode* element, const QString& name)
{
    if (!element || element->type != XML_ELEMENT_NODE)
        return nullptr;
    for (xmlAttr* a = element->properties; a; a = a->next)
        if (qualifiedName(a->name, a->ns) == name)
            return a;
    return nullptr;
}

bool canHoldElements(const xmlNode* node)
{
    return node && (node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE);
}

// The result is not linked yet, so the caller must add it to the tree. No namespace is looked up:
// for "a:b" the whole string becomes the element's name.
xmlNode* newElement(xmlNode* parent, const QString& name)
{
    if (!canHoldElements(parent) || !isValidName(name))
        return nullptr;
    if (parent->type == XML_DOCUMENT_NODE && xmlDocGetRootElement(parent->doc))
        return nullptr;  // a document holds one element
    return xmlNewDocNode(parent->doc, nullptr, xmlText(name.toUtf8()), nullptr);
}

// Returns an empty list both on failure and when nothing matches; only *error tells the two apart.
// Variables are bound as XPath strings, so a value holding quotes needs no escaping.
QList<Node> evaluate(xmlNode* context, const QString& xpath, const XPathVariables& variables, Error* error)
{
    ensureInitialised();
    if (!context) {
        setError(error, errorWith(QStringLiteral("no node to select from")));
        return {};
    }
    // Must exist before the expression is compiled, so that a syntax error lands here and can be
    // reported below.
    ErrorCapture capture;
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> ctx(xmlXPathNewContext(context->doc),
                                                                          &xmlXPathFreeContext);
    if (!ctx) {
        setError(error, errorWith(QStringLiteral("out of memory")));
        return {};
    }
    // Relative paths start at this node, while a path beginning with / still starts at the
    // document.
    ctx->node = context;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
        xmlXPathObjectPtr value = xmlXPathNewString(xmlText(it.value().toUtf8()));
        // Once registered, the value belongs to the context and is freed with it; only a refused
        // one is freed here.
        if (xmlXPathRegisterVariable(ctx.get(), xmlText(it.key().toUtf8()), value) != 0)
            xmlXPathFreeObject(value);
    }
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
        xmlXPathEvalExpression(xmlText(xpath.toUtf8()), ctx.get()), &xmlXPathFreeObject);
    if (!result) {
        Error failure = capture.first(QStringLiteral("invalid XPath expression"));
        failure.message += QStringLiteral(" in XPath: %1").arg(xpath);
        setError(error, failure);
        return {};
    }
    // An expression such as count(a) evaluates well but gives a number, which cannot be returned
    // as nodes.
    if (result->type != XPATH_NODESET) {
        setError(error, errorWith(QStringLiteral("XPath expression does not select nodes: %1").arg(xpath)));
        return {};
    }
    QList<Node> nodes;
    // The set may be null when nothing matched, which is a success with an empty list.
    if (const xmlNodeSet* set = result->nodesetval) {
        // Namespace entries are xmlNs records, not tree nodes, and the set holds its own copies of
        // them, so a Node on one would dangle once the result is freed.
        for (int i = 0; i < set->nodeNr; ++i)
            if (set->nodeTab[i]->type != XML_NAMESPACE_DECL)
                nodes.append(Node(set->nodeTab[i]));
    }
    setError(error, Error{});
    return nodes;
}

}  // namespace

NodeType Node::type() const
{
    if (!m_node)
        return NodeType::None;
    switch (m_node->type) {
    case XML_ELEMENT_NODE: return NodeType::Element;
    case XML_ATTRIBUTE_NODE: return NodeType::Attribute;
    case XML_TEXT_NODE: return NodeType::Text;
    case XML_CDATA_SECTION_NODE: return NodeType::CData;
    case XML_COMMENT_NODE: return NodeType::Comment;
    case XML_PI_NODE: return NodeType::ProcessingInstruction;
    case XML_ENTITY_REF_NODE: return NodeType::EntityReference;
    case XML_DOCUMENT_NODE: return NodeType::Document;
    default: return NodeType::Other;
    }
}

QString Node::name() const
{
    switch (type()) {
    case NodeType::None: return {};
    case NodeType::Element: return qualifiedName(m_node->name, m_node->ns);
    // An attribute is really an xmlAttr, which shares only its leading fields with xmlNode, so its
    // namespace is read through its own type.
    case NodeType::Attribute: return qualifiedName(m_node->name, reinterpret_cast<xmlAttr*>(m_node)->ns);
    case NodeType::Text: return QStringLiteral("#text");
    case NodeType::CData: return QStringLiteral("#cdata-section");
    case NodeType::Comment: return QStringLiteral("#comment");
    case NodeType::Document: return QStringLiteral("#document");
    default: return m_node->name ? fromXml(m_node->name) : QString();
    }
}

QString Node::localName() const
{
    const NodeType t = type();
    return t == NodeType::Element || t == NodeType::Attribute ? fromXml(m_node->name) : QString();
}

QString Node::namespaceUri() const
{
    const NodeType t = type();
    if (t != NodeType::Element && t != NodeType::Attribute)
        return {};
    const xmlNs* ns = t == NodeType::Element ? m_node->ns : reinterpret_cast<xmlAttr*>(m_node)->ns;
    return ns && ns->href ? fromXml(ns->href) : QString();
}

// For an element this joins the text of everything below it: <a>x<b>y</b></a> gives "xy". libxml2
// allocates the string and takeXml frees it.
QString Node::text() const
{
    return m_node ? takeXml(xmlNodeGetContent(m_node)) : QString();
}

void Node::setText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    switch (type()) {
    case NodeType::Element:
        // On an element xmlNodeSetContent would read & as the start of a reference, so it only
        // empties the element here and the text follows as a node of its own, where "a&b" stays as
        // it is.
        xmlNodeSetContent(m_node, nullptr);  // frees the children
        if (!text.isEmpty())
            xmlAddChild(m_node, xmlNewDocText(m_node->doc, xmlText(utf8)));
        break;
    case NodeType::Attribute: {
        auto* attr = reinterpret_cast<xmlAttr*>(m_node);
        // The value is replaced through the owning element, which keeps the same xmlAttr, so this
        // handle stays valid.
        if (attr->parent)
            xmlSetNsProp(attr->parent, attr->ns, attr->name, xmlText(utf8));
        break;
    }
    case NodeType::Text:
    case NodeType::CData:
    case NodeType::Comment:
    case NodeType::ProcessingInstruction:
        xmlNodeSetContent(m_node, xmlText(utf8));  // literal for these kinds
        break;
    default:
        break;
    }
}

bool Node::hasAttribute(const QString& name) const
{
    return findAttribute(m_node, name) != nullptr;
}

// A missing attribute and one with an empty value both come back empty; hasAttribute tells them
// apart.
QString Node::attribute(const QString& name) const
{
    const xmlAttr* a = findAttribute(m_node, name);
    return a ? Node(reinterpret_cast<xmlNode*>(const_cast<xmlAttr*>(a))).text() : QString();
}

bool Node::setAttribute(const QString& name, const QString& value)
{
    if (!isElement() || !isValidName(name))
        return false;
    const QByteArray utf8 = value.toUtf8();
    // An existing attribute keeps its namespace and its place in the list; only its value changes.
    if (xmlAttr* existing = findAttribute(m_node, name))
        return xmlSetNsProp(m_node, existing->ns, existing->name, xmlText(utf8)) != nullptr;
    return xmlNewProp(m_node, xmlText(name.toUtf8()), xmlText(utf8)) != nullptr;  // value taken literally
}

// Frees the attribute, so handles taken from attributes() to it are no longer usable. False when
// there is none of that name.
bool Node::removeAttribute(const QString& name)
{
    xmlAttr* a = findAttribute(m_node, name);
    return a && xmlRemoveProp(a) == 0;
}

QList<Node> Node::attributes() const
{
    QList<Node> list;
    if (isElement())
        for (xmlAttr* a = m_node->properties; a; a = a->next)
            list.append(Node(reinterpret_cast<xmlNode*>(a)));
    return list;
}

Node Node::parent() const
{
    return Node(m_node ? m_node->parent : nullptr);
}

Node Node::firstChild() const
{
    return Node(m_node ? m_node->children : nullptr);
}

Node Node::nextSibling() const
{
    // A document has no siblings, so a walk stops there.
    return Node(m_node && m_node->type != XML_DOCUMENT_NODE ? m_node->next : nullptr);
}

QList<Node> Node::children() const
{
    QList<Node> list;
    for (Node c = firstChild(); c; c = c.nextSibling())
        list.append(c);
    return list;
}

// Walks the whole sibling chain on each call, and counts text and comments as well as elements.
int Node::childCount() const
{
    int n = 0;
    for (Node c = firstChild(); c; c = c.nextSibling())
        ++n;
    return n;
}

namespace {

// Whether an element's qualified name is `utf8` (empty: any element), compared as libxml2 holds it, so a
// walk over many children converts no names.
bool isElementNamed(const xmlNode* node, const QByteArray& utf8)
{
    if (node->type != XML_ELEMENT_NODE)
        return false;
    if (utf8.isEmpty())
        return true;
    QByteArrayView rest(utf8);
    if (node->ns && node->ns->prefix) {
        const QByteArrayView prefix(reinterpret_cast<const char*>(node->ns->prefix));
        // With prefix "a", the name "a:b" must start with "a" and have ':' at index 1; sliced(2)
        // then leaves "b" for the local name. The size test keeps the index in range when the name
        // is just "a".
        if (!rest.startsWith(prefix) || rest.size() <= prefix.size() || rest[prefix.size()] != ':')
            return false;
        rest = rest.sliced(prefix.size() + 1);
    }
    return rest == QByteArrayView(reinterpret_cast<const char*>(node->name));
}

}  // namespace

QList<Node> Node::childElements(const QString& name) const
{
    QList<Node> list;
    const QByteArray utf8 = name.toUtf8();
    for (Node c = firstChild(); c; c = c.nextSibling())
        if (isElementNamed(c.m_node, utf8))
            list.append(c);
    return list;
}

Node Node::firstChildElement(const QString& name) const
{
    const QByteArray utf8 = name.toUtf8();
    for (Node c = firstChild(); c; c = c.nextSibling())
        if (isElementNamed(c.m_node, utf8))
            return c;
    return {};
}

Node Node::appendElement(const QString& name)
{
    return insertElementBefore(name, Node());
}

// A null reference means append. The parent check comes before the element is made, so a refusal
// leaves nothing to free.
Node Node::insertElementBefore(const QString& name, const Node& reference)
{
    if (reference && reference.m_node->parent != m_node)
        return {};
    xmlNode* element = newElement(m_node, name);
    if (!element)
        return {};
    return Node(reference ? xmlAddPrevSibling(reference.m_node, element) : xmlAddChild(m_node, element));
}

Node Node::appendText(const QString& text)
{
    if (!canHoldElements(m_node) || m_node->type == XML_DOCUMENT_NODE)
        return {};
    // When the last child is already text, libxml2 merges the new text into it and returns that
    // node: adding "cd" after "ab" gives a Node reading "abcd".
    return Node(xmlAddChild(m_node, xmlNewDocText(m_node->doc, xmlText(text.toUtf8()))));
}

void Node::remove()
{
    switch (type()) {
    case NodeType::None:
    case NodeType::Document:
        return;
    case NodeType::Attribute:
        xmlRemoveProp(reinterpret_cast<xmlAttr*>(m_node));
        break;
    default:
        // xmlFreeNode does not detach the node, so it has to be unlinked first or its neighbours
        // would point at freed memory.
        xmlUnlinkNode(m_node);
        xmlFreeNode(m_node);
        break;
    }
    m_node = nullptr;
}

QList<Node> Node::selectNodes(const QString& xpath, const XPathVariables& variables, Error* error) const
{
    return evaluate(m_node, xpath, variables, error);
}

// Evaluates the full expression and takes the first node. No match gives a null Node with *error
// cleared.
Node Node::selectSingleNode(const QString& xpath, const XPathVariables& variables, Error* error) const
{
    const QList<Node> nodes = selectNodes(xpath, variables, error);
    return nodes.isEmpty() ? Node() : nodes.first();
}

QString Node::xml() const
{
    if (!m_node)
        return {};
    // A null node asks serialise for the whole document.
    xmlNode* subtree = m_node->type == XML_DOCUMENT_NODE ? nullptr : m_node;
    return QString::fromUtf8(serialise(m_node->doc, subtree, "UTF-8", XML_SAVE_NO_DECL, nullptr));
}

}  // namespace xml
