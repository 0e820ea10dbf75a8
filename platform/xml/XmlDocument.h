#pragma once
// A small RAII DOM over libxml2. Text crosses the API as QString (UTF-8 inside libxml2).
// Parsing never touches the network and never loads external entities or DTDs: files from peers and users
// are outside input.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>

struct _xmlNode;
struct _xmlDoc;

namespace xml {

// A parser, XPath or validation message with its position (1-based; 0 when unknown) and libxml2's code.
struct Error {
    int line = 0;
    int column = 0;
    int code = 0;
    QString message;

    // "line L, column C: message" (the position left out when unknown).
    QString toString() const;
};

enum class NodeType { None, Element, Attribute, Text, CData, Comment, ProcessingInstruction, EntityReference,
                      Document, Other };

enum class Encoding { Utf8, Gbk };

// Values for XPath variables: selectNodes("//item[@name=$n]", {{"n", value}}). Values are never pasted into
// the expression, so quotes in them need no escaping.
using XPathVariables = QMap<QString, QString>;

// A handle to a node of a Document; it does not own the node and is valid while the node is in its document.
// A null handle answers every question with an empty result and ignores every change.
class Node {
public:
    Node() = default;
    bool isNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const Node&) const = default;  // the same node

    NodeType type() const;
    bool isElement() const { return type() == NodeType::Element; }
    // DOM node name: the qualified name of elements and attributes, "#text", "#comment", "#cdata-section" ...
    QString name() const;
    QString localName() const;
    QString namespaceUri() const;

    // The text of the node and all its descendants (an attribute's or a text node's value).
    QString text() const;
    // Replaces the children of an element by one text node (no markup is interpreted), or sets the value of an
    // attribute, text, CDATA or comment node.
    void setText(const QString& text);

    // Attributes of an element, by qualified name.
    bool hasAttribute(const QString& name) const;
    QString attribute(const QString& name) const;
    bool setAttribute(const QString& name, const QString& value);  // false on a bad name or a non-element
    bool removeAttribute(const QString& name);                     // false when there was none
    QList<Node> attributes() const;  // attribute nodes in document order (name() and text() of each)

    Node parent() const;
    Node firstChild() const;
    Node nextSibling() const;
    QList<Node> children() const;  // every kind of child, in order
    int childCount() const;
    // Child elements, all or those with the given qualified name.
    QList<Node> childElements(const QString& name = {}) const;
    Node firstChildElement(const QString& name = {}) const;

    // A new element appended as the last child; null when the name is not a valid XML name or this is not an
    // element or document.
    Node appendElement(const QString& name);
    // A new element inserted before `reference`, a child of this node; appended when `reference` is null.
    Node insertElementBefore(const QString& name, const Node& reference);
    Node appendText(const QString& text);
    // Unlinks and frees the node with its subtree; every handle to them becomes invalid.
    void remove();

    // XPath from this node as the context node. A bad expression or a result that is not a node-set gives
    // an empty list and fills *error.
    QList<Node> selectNodes(const QString& xpath, const XPathVariables& variables = {},
                            Error* error = nullptr) const;
    Node selectSingleNode(const QString& xpath, const XPathVariables& variables = {},
                          Error* error = nullptr) const;

    // The node's markup as it would be saved (no declaration).
    QString xml() const;

    _xmlNode* raw() const { return m_node; }
    explicit Node(_xmlNode* node) : m_node(node) {}

private:
    _xmlNode* m_node = nullptr;
};

struct ParseOptions {
    // Drop text nodes made of white space only (outside xml:space="preserve"), as a DOM that does not preserve
    // white space does.
    bool dropBlankText = false;
    // Replace entity references by their entities' text and nodes, as a parse that substitutes entities
    // does (schema validation refuses references left in the tree). Bounded as every expansion is.
    bool substituteEntities = false;
};

// Owns one libxml2 document. Move-only; a default-constructed Document is null.
class Document {
public:
    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;

    // A new, empty document (no root yet).
    static Document create();
    // Null on failure, with the reason in *error. A missing or unreadable file is an error too.
    static Document parseFile(const QString& path, const ParseOptions& options = {}, Error* error = nullptr);
    // Bytes in the encoding their declaration names (UTF-8 without one; a "GB2312" declaration reads as GBK).
    static Document parseMemory(const QByteArray& bytes, const ParseOptions& options = {},
                                Error* error = nullptr);
    // Text already decoded: any encoding in its declaration is ignored.
    static Document parseText(const QString& text, const ParseOptions& options = {}, Error* error = nullptr);

    bool isNull() const { return !m_doc; }
    explicit operator bool() const { return bool(m_doc); }

    Node root() const;                      // the document element
    Node node() const;                      // the document node itself (children include comments and PIs)
    // Creates the document element; null when there is one already or the name is not a valid XML name.
    Node createRoot(const QString& name);

    QList<Node> selectNodes(const QString& xpath, const XPathVariables& variables = {},
                            Error* error = nullptr) const;
    Node selectSingleNode(const QString& xpath, const XPathVariables& variables = {},
                          Error* error = nullptr) const;

    // The document with an XML declaration naming the encoding (encoding="UTF-8" or encoding="GBK").
    // Characters GBK cannot hold are written as character references, so nothing is lost.
    QByteArray save(Encoding encoding = Encoding::Utf8, Error* error = nullptr) const;
    // save() written atomically: the previous file survives any failure.
    bool saveFile(const QString& path, Encoding encoding = Encoding::Utf8, Error* error = nullptr) const;
    // The markup without the declaration, as text.
    QString xml() const;

    _xmlDoc* raw() const { return m_doc.get(); }

private:
    struct Free { void operator()(_xmlDoc* doc) const; };
    explicit Document(_xmlDoc* doc);
    std::unique_ptr<_xmlDoc, Free> m_doc;
};

}  // namespace xml
