/*
 * Keeps a document as an array in document order where each entry records the index at which its
 * subtree ends, so moving between nodes is index arithmetic. parse() tries the quick scan first
 * and otherwise copies libxml2's tree through assignNode(). Filling needs openElement() and
 * closeElement() in matched pairs, with m_open as the stack of elements still open. Names and
 * texts are offsets into two shared strings, and an element's ranges are complete only once it is
 * closed, so handles should read a finished tree.
 */
#include "platform/xml/FlatTree.h"

#include "platform/xml/FlatScan.h"
#include "platform/xml/XmlInternal.h"

#include <cstring>

namespace xml {

using detail::setError;

namespace {

QByteArrayView bytesOf(const xmlChar* s) { return s ? QByteArrayView(reinterpret_cast<const char*>(s)) : QByteArrayView(); }

// Where a node keeps its content: text that joins its element's text goes to the text store.
bool joinsElementText(NodeType type)
{
    return type == NodeType::Element || type == NodeType::Text || type == NodeType::CData ||
           type == NodeType::EntityReference;
}

}  // namespace

// ---- FlatNode ----

NodeType FlatNode::type() const { return m_tree ? m_tree->m_nodes[m_index].type : NodeType::None; }

QByteArrayView FlatNode::name() const
{
    if (!m_tree)
        return {};
    const FlatTree::Entry& e = m_tree->m_nodes[m_index];
    // assignNode() stores no name for the first three kinds, so their fixed DOM names come from
    // here.
    switch (e.type) {
    case NodeType::Text: return "#text";
    case NodeType::CData: return "#cdata-section";
    case NodeType::Comment: return "#comment";
    default: return QByteArrayView(m_tree->m_strings.data() + e.name, e.nameSize);
    }
}

QByteArrayView FlatNode::textUtf8() const { return m_tree ? m_tree->textOf(m_tree->m_nodes[m_index]) : QByteArrayView(); }

FlatNode FlatNode::firstChild() const
{
    // A first child sits directly after its parent, so an end of m_index + 1 means there is none.
    if (!m_tree || m_index + 1 >= m_tree->m_nodes[m_index].end)
        return {};
    return FlatNode(m_tree, m_index + 1);
}

FlatNode FlatNode::nextSibling() const
{
    if (!m_tree)
        return {};
    const FlatTree::Entry& e = m_tree->m_nodes[m_index];
    // The next sibling starts where this subtree ends, and a last child ends where its parent
    // does. If a holds b (with one text) and then c, the ends of a, b, text and c are 4, 3, 3 and
    // 4: b goes on to index 3, c stops.
    if (e.parent < 0 || e.end >= m_tree->m_nodes[e.parent].end)
        return {};
    return FlatNode(m_tree, e.end);
}

FlatNode FlatNode::firstChildElement(QByteArrayView name) const
{
    return m_tree ? m_tree->elementIn(m_index + 1, m_tree->m_nodes[m_index].end, name) : FlatNode();
}

FlatNode FlatNode::nextSiblingElement(QByteArrayView name) const
{
    if (!m_tree)
        return {};
    const FlatTree::Entry& e = m_tree->m_nodes[m_index];
    return e.parent < 0 ? FlatNode() : m_tree->elementIn(e.end, m_tree->m_nodes[e.parent].end, name);
}

// ---- FlatTree ----

bool FlatTree::parse(const QByteArray& bytes, const ParseOptions& options, Error* error)
{
    clear();
    if (detail::scanFlat(bytes, options, *this)) {
        setError(error, Error{});
        return true;
    }
    // Anything the scan leaves alone libxml2 decides, and its tree is read as it is.
    const Document document = Document::parseMemory(bytes, options, error);
    // assign() clears first, so nothing the scan added before giving up remains. A failed parse
    // has a null root, which leaves the tree empty.
    assign(document.root());
    return !document.isNull();
}

void FlatTree::assign(const Node& node)
{
    clear();
    if (node)
        assignNode(node.raw());
}

void FlatTree::assignNode(const _xmlNode* node)
{
    switch (node->type) {
    case XML_ELEMENT_NODE: {
        // Only a prefix enters the name; an element in a default namespace keeps its bare name.
        if (node->ns && node->ns->prefix)
            openElement(bytesOf(node->ns->prefix).toByteArray() + ':' + bytesOf(node->name).toByteArray());
        else
            openElement(bytesOf(node->name));
        for (const xmlNode* child = node->children; child; child = child->next)
            assignNode(child);
        closeElement();
        return;
    }
    case XML_TEXT_NODE: addLeaf(NodeType::Text, {}, bytesOf(node->content)); return;
    case XML_CDATA_SECTION_NODE: addLeaf(NodeType::CData, {}, bytesOf(node->content)); return;
    case XML_COMMENT_NODE: addLeaf(NodeType::Comment, {}, bytesOf(node->content)); return;
    default: {
        // Other kinds become leaves and their children are not walked: those of an entity
        // reference lead into the entity's declaration.
        const Node handle(const_cast<xmlNode*>(node));
        addLeaf(handle.type(), handle.name().toUtf8(), handle.text().toUtf8());
        return;
    }
    }
}

void FlatTree::clear()
{
    m_nodes.clear();
    m_open.clear();
    m_strings.clear();  // keeps the capacity for the next document
    m_chars.clear();
}

FlatTree::Entry& FlatTree::add(NodeType type, QByteArrayView name)
{
    const qsizetype at = qsizetype(m_strings.size());
    m_strings.append(name.data(), size_t(name.size()));
    const int index = int(m_nodes.size());
    // An end of index + 1 is final for a leaf; closeElement() moves it for an element. The name is
    // kept as an offset because a growing m_strings may move its bytes.
    m_nodes.push_back({type, m_open.empty() ? -1 : m_open.back(), index + 1, at, name.size(), 0, 0});
    return m_nodes.back();
}

void FlatTree::openElement(QByteArrayView name)
{
    Entry& e = add(NodeType::Element, name);
    e.text = qsizetype(m_chars.size());
    m_open.push_back(int(m_nodes.size()) - 1);
}

void FlatTree::closeElement()
{
    // Needs an open element. All text added to m_chars since openElement() came from descendants,
    // so one range covers it.
    Entry& e = m_nodes[m_open.back()];
    e.end = int(m_nodes.size());
    e.textEnd = qsizetype(m_chars.size());
    m_open.pop_back();
}

void FlatTree::addLeaf(NodeType type, QByteArrayView name, QByteArrayView content)
{
    std::string& store = joinsElementText(type) ? m_chars : m_strings;
    // add() must run before the offset is taken: for a comment or PI the name goes into the same
    // store, ahead of the content.
    Entry& e = add(type, name);
    e.text = qsizetype(store.size());
    store.append(content.data(), size_t(content.size()));
    e.textEnd = qsizetype(store.size());
}

// The first element named `name` among the siblings in [from, limit).
FlatNode FlatTree::elementIn(int from, int limit, QByteArrayView name) const
{
    // Stepping by end skips each sibling's descendants.
    for (int i = from; i < limit; i = m_nodes[i].end) {
        const Entry& e = m_nodes[i];
        if (e.type == NodeType::Element && e.nameSize == name.size() &&
            std::memcmp(m_strings.data() + e.name, name.data(), size_t(name.size())) == 0)
            return FlatNode(this, i);
    }
    return {};
}

QByteArrayView FlatTree::textOf(const Entry& entry) const
{
    const std::string& store = joinsElementText(entry.type) ? m_chars : m_strings;
    return QByteArrayView(store.data() + entry.text, entry.textEnd - entry.text);
}

}  // namespace xml
