/*
 * Checks, before a tree is written, whether its names and text would survive being saved and read
 * back. saveFlaw walks the nodes under its start and stops at the first flaw, which it reports
 * with the name of the element concerned. Characters XML cannot hold are a flaw in either mode;
 * characters outside GBK count only when saving as GBK, and only in markup, since ordinary text
 * can use character references.
 */
#include "platform/xml/XmlInternal.h"
#include "platform/system/Gbk.h"

namespace xml::detail {

namespace {

bool gbkHolds(const xmlChar* utf8)
{
    const QString text = fromXml(utf8);
    // ASCII is the same in GBK, so the round trip is made only once a character from 0x80 up turns
    // up, and it then settles the whole text.
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return sys::fromGbk(sys::toGbk(text)) == text;
    return true;
}

// XML 1.0 has no form at all, not even a reference, for C0 controls other than tab, LF and CR, nor for
// U+FFFE and U+FFFF: a file holding them does not read back.
bool xmlCanCarry(const xmlChar* utf8)
{
    // Testing single bytes is enough: UTF-8 uses only bytes from 0x80 up in longer sequences, and
    // U+FFFE is EF BF BE. The && stops at the terminating zero.
    for (const xmlChar* p = utf8; *p; ++p) {
        if (*p < 0x20 && *p != '\t' && *p != '\n' && *p != '\r')
            return false;
        if (p[0] == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF))
            return false;
    }
    return true;
}

enum class Flaw { None, ControlCharacter, NotInGbk };

// Markup (names, comments, PIs, CDATA) cannot use character references, so GBK must hold it as it is.
Flaw flawOf(const xmlChar* utf8, bool markup, bool gbk)
{
    if (!utf8)
        return Flaw::None;
    if (!xmlCanCarry(utf8))
        return Flaw::ControlCharacter;
    return gbk && markup && !gbkHolds(utf8) ? Flaw::NotInGbk : Flaw::None;
}

Flaw nameFlaw(const xmlChar* name, const xmlNs* ns, bool gbk)
{
    const Flaw flaw = flawOf(name, true, gbk);
    return flaw != Flaw::None || !ns ? flaw : flawOf(ns->prefix, true, gbk);
}

Flaw elementFlaw(const xmlNode* element, bool gbk)
{
    if (const Flaw flaw = nameFlaw(element->name, element->ns, gbk); flaw != Flaw::None)
        return flaw;
    for (const xmlAttr* a = element->properties; a; a = a->next) {
        if (const Flaw flaw = nameFlaw(a->name, a->ns, gbk); flaw != Flaw::None)
            return flaw;
        // A value can be split over several nodes, so each one is checked.
        for (const xmlNode* value = a->children; value; value = value->next)
            if (const Flaw flaw = flawOf(value->content, false, gbk); flaw != Flaw::None)
                return flaw;
    }
    return Flaw::None;
}

Flaw nodeFlaw(const xmlNode* node, bool gbk)
{
    switch (node->type) {
    case XML_ELEMENT_NODE:
        return elementFlaw(node, gbk);
    case XML_TEXT_NODE:
        return flawOf(node->content, false, gbk);
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
        return flawOf(node->content, true, gbk);
    case XML_PI_NODE: {
        const Flaw flaw = flawOf(node->name, true, gbk);
        return flaw != Flaw::None ? flaw : flawOf(node->content, true, gbk);
    }
    default:
        return Flaw::None;
    }
}

}  // namespace

Error saveFlaw(const xmlNode* top, bool gbk)
{
    const xmlNode* n = top->children;
    while (n) {
        if (const Flaw flaw = nodeFlaw(n, gbk); flaw != Flaw::None) {
            // Text, comments and the like are reported under their parent; for a comment outside
            // the root that is "#document".
            const xmlNode* element = n->type == XML_ELEMENT_NODE ? n : n->parent;
            const QString where = Node(const_cast<xmlNode*>(element)).name();
            return errorWith(flaw == Flaw::NotInGbk
                                 ? QStringLiteral("%1 holds names or markup GBK cannot hold").arg(where)
                                 : QStringLiteral("%1 holds a control character XML cannot carry").arg(where));
        }
        // Only elements are entered: a reference's children belong to the entity's declaration,
        // and climbing from there would not lead back to top.
        if (n->type == XML_ELEMENT_NODE && n->children) {
            n = n->children;
            continue;
        }
        // Climbs to the nearest ancestor with a next sibling. Reaching top means every node was
        // visited without a flaw.
        while (!n->next) {
            n = n->parent;
            if (!n || n == top)
                return {};
        }
        n = n->next;
    }
    return {};
}

}  // namespace xml::detail
