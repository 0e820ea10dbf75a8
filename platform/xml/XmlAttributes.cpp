/*
 * Looks up an attribute's value by name, through a DOM node or by scanning a SAX list in order.
 */
#include "platform/xml/XmlAttributes.h"

namespace xml {

QString XmlGetAttribute(const Node& element, const QString& name)
{
    return element.attribute(name);
}

QString XmlGetSaxAttribute(const SaxAttributes& attributes, const QString& name)
{
    for (const SaxAttribute& a : attributes)
        if (a.localName == name)
            return a.value;
    return {};
}

}  // namespace xml
