/*
 * Finds elements by walking the sibling chain from the first child, and builds and reads text and
 * integer elements on top of that. The integer functions go through the text ones, so a missing
 * child or a failed append is handled in one place.
 */
#include "basnell/XmlHelpers.h"

#include <charconv>
#include <limits>

namespace basnell {
namespace {

bool isElementNamed(const xml::Node& node, const QString& name)
{
    return node.isElement() && node.name() == name;
}

// atoi's reading: leading white space, an optional sign, then digits up to the first other character;
// values beyond int are clamped.
int leadingInt(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    // from_chars takes a minus sign itself but rejects a plus, so the plus is skipped first.
    if (p < end && *p == '+')
        ++p;
    long long value = 0;
    const auto [stop, error] = std::from_chars(p, end, value);
    // On overflow from_chars leaves value unchanged, so the sign comes from the first character:
    // "-99999999999999999999" gives the smallest int.
    if (error == std::errc::result_out_of_range)
        return *p == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    // No digits at all, as in "abc" or an empty text.
    if (error != std::errc())
        return 0;
    // 3000000000 fits long long but not a 32-bit int, and becomes 2147483647.
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

}  // namespace

xml::Node XmlFindChildElement(const xml::Document& document, const QString& name)
{
    return XmlFindChildElement(document.node(), name);
}

xml::Node XmlFindChildElement(const xml::Node& parent, const QString& name)
{
    for (xml::Node child = parent.firstChild(); child; child = child.nextSibling())
        if (isElementNamed(child, name))
            return child;
    return {};
}

xml::Node XmlFindNextChildElement(const xml::Node& parent, const QString& name, const xml::Node& previous)
{
    if (!previous)
        return {};
    // Scans from the first child instead of from previous, so a node that belongs to another
    // parent gives null. With children A1, B, A2 and previous A1, passed turns true at A1, B is
    // skipped by name and A2 is returned.
    bool passed = false;
    for (xml::Node child = parent.firstChild(); child; child = child.nextSibling()) {
        if (!isElementNamed(child, name))
            continue;
        if (passed)
            return child;
        passed = child == previous;
    }
    return {};
}

int XmlGetChildCount(const xml::Node& node)
{
    return node.childCount();
}

xml::Node XmlGetChildElementAt(const xml::Node& node, int index)
{
    if (index < 0)
        return {};
    xml::Node child = node.firstChild();
    for (int i = 0; child && i < index; ++i)
        child = child.nextSibling();
    // An index past the last child ends the loop with a null child, so the result is null as well.
    return child.isElement() ? child : xml::Node();
}

xml::Node XmlGetChildElementAt(const xml::Node& node, int index, const QString& name)
{
    const xml::Node child = XmlGetChildElementAt(node, index);
    return isElementNamed(child, name) ? child : xml::Node();
}

xml::Node XmlAppendNewElement(xml::Document& document, const QString& name)
{
    return document.createRoot(name);
}

xml::Node XmlAppendTextElement(const xml::Node& parent, const QString& name, const QString& text)
{
    xml::Node element = xml::Node(parent).appendElement(name);
    // Empty text adds nothing, which leaves the element without child nodes.
    if (element && !text.isEmpty())
        element.setText(text);
    return element;
}

xml::Node XmlAppendIntElement(const xml::Node& parent, const QString& name, int value)
{
    return XmlAppendTextElement(parent, name, QString::number(value));
}

xml::Node XmlGetChildElementText(const xml::Node& node, const QString& name, QString* text)
{
    const xml::Node child = XmlFindChildElement(node, name);
    // A null text pointer is allowed and turns the call into a plain lookup.
    if (child && text)
        *text = child.text();
    return child;
}

xml::Node XmlGetChildElementInt(const xml::Node& node, const QString& name, int* value)
{
    QString text;
    const xml::Node child = XmlGetChildElementText(node, name, &text);
    // A missing child leaves text empty, which reads as 0. So, unlike the text version, this one
    // overwrites *value even when nothing is found; the returned node tells a missing child from a
    // stored 0.
    if (value)
        *value = leadingInt(text);
    return child;
}

}  // namespace basnell
