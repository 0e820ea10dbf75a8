#pragma once
// The attribute readers the process-planning libraries share.
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlSax.h"

namespace xml {

// The value of the first attribute of the element whose name equals `name` exactly (case matters);
// empty when there is none or the node is null.
QString XmlGetAttribute(const Node& element, const QString& name);

// The value of the first attribute in a start-element list whose local name equals `name`; empty when none.
QString XmlGetSaxAttribute(const SaxAttributes& attributes, const QString& name);

}  // namespace xml
