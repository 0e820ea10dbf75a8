#pragma once
// A document read into one flat list of nodes in document order, for reading many small documents quickly:
// no tree of allocated nodes is built and the storage is reused from one parse to the next. It holds what
// Document holds for the same bytes and options: the same nodes, names and texts.
#include "platform/xml/XmlDocument.h"

#include <QByteArrayView>
#include <string>
#include <vector>

namespace xml {

class FlatTree;

// A handle to a node of a FlatTree, valid until the tree is parsed again or destroyed. A null handle answers
// with empty results.
class FlatNode {
public:
    FlatNode() = default;
    explicit operator bool() const { return m_tree != nullptr; }

    NodeType type() const;
    // As Node::name(), in UTF-8: the qualified name of an element, "#text", "#comment", a PI's target ...
    QByteArrayView name() const;
    // As Node::text(): an element's text is that of all its descendants.
    QByteArrayView textUtf8() const;
    QString text() const { return QString::fromUtf8(textUtf8()); }

    FlatNode firstChild() const;
    FlatNode nextSibling() const;
    // The first child element (after this node: the next sibling element) with that qualified name.
    FlatNode firstChildElement(QByteArrayView name) const;
    FlatNode nextSiblingElement(QByteArrayView name) const;

private:
    friend class FlatTree;
    FlatNode(const FlatTree* tree, int index) : m_tree(tree), m_index(index) {}

    const FlatTree* m_tree = nullptr;
    int m_index = 0;
};

class FlatTree {
public:
    // Parses as Document::parseMemory does; false (and an empty tree) for bytes that are not well-formed.
    bool parse(const QByteArray& bytes, const ParseOptions& options = {}, Error* error = nullptr);
    // The subtree of a document's node (empty for a null node).
    void assign(const Node& node);

    // The first node taken: the document element after a parse.
    FlatNode root() const { return m_nodes.empty() ? FlatNode() : FlatNode(this, 0); }

    // Filling, in document order: open and close elements around their content.
    void clear();
    void openElement(QByteArrayView name);
    void closeElement();
    // Text, CDATA and entity references join their element's text; comments and PIs keep theirs apart.
    void addLeaf(NodeType type, QByteArrayView name, QByteArrayView content);
    int depth() const { return int(m_open.size()); }

private:
    friend class FlatNode;
    struct Entry {
        NodeType type;
        int parent;          // -1 for the first node
        int end;             // the index after the node's subtree
        qsizetype name, nameSize;  // in m_strings
        qsizetype text, textEnd;   // in m_strings for comments and PIs, else in m_chars
    };
    Entry& add(NodeType type, QByteArrayView name);
    void assignNode(const _xmlNode* node);
    FlatNode elementIn(int from, int limit, QByteArrayView name) const;
    QByteArrayView textOf(const Entry& entry) const;

    std::vector<Entry> m_nodes;
    std::vector<int> m_open;
    std::string m_strings;  // names, comments and PIs
    std::string m_chars;    // text in document order: an element's text is one range of it
};

}  // namespace xml
