#pragma once
// The family's DOM helpers: find, read and append elements by name. Names are compared exactly (letter case
// matters); values are a node's text. Null nodes go in and come out where nothing is found; nothing throws.
// The attribute readers XmlGetAttribute and XmlGetSaxAttribute live in platform/xml/XmlAttributes.h.
//
// Static library basnell_xml, linked into libbasnell.so without being exported; other modules of the family
// link the target itself.
#include "platform/xml/XmlDocument.h"

namespace basnell {

// The first child element of that name; a document's child is its root element.
xml::Node XmlFindChildElement(const xml::Document& document, const QString& name);
xml::Node XmlFindChildElement(const xml::Node& parent, const QString& name);

// The first child element of that name after `previous`; null when previous is null, is not a child of that
// name, or is the last one.
xml::Node XmlFindNextChildElement(const xml::Node& parent, const QString& name, const xml::Node& previous);

// Child nodes of every kind (text and comments too).
int XmlGetChildCount(const xml::Node& node);

// The child node at index (from 0, counting every kind) when it is an element (of that name).
xml::Node XmlGetChildElementAt(const xml::Node& node, int index);
xml::Node XmlGetChildElementAt(const xml::Node& node, int index, const QString& name);

// The document's root element; null when the document has one already or the name is not an XML name.
xml::Node XmlAppendNewElement(xml::Document& document, const QString& name);

// A new last child of that name holding the text; null when it cannot be made.
xml::Node XmlAppendTextElement(const xml::Node& parent, const QString& name, const QString& text);
xml::Node XmlAppendIntElement(const xml::Node& parent, const QString& name, int value);

// XmlFindChildElement's child; when found, *text receives its text (otherwise *text is left as it was).
xml::Node XmlGetChildElementText(const xml::Node& node, const QString& name, QString* text);
// The same, read as the C library's decimal conversion does ("12x" is 12): a missing child or a text
// without leading digits gives 0.
xml::Node XmlGetChildElementInt(const xml::Node& node, const QString& name, int* value);

}  // namespace basnell
