#pragma once
// The quick road of FlatTree::parse; not part of the API.
#include "platform/xml/FlatTree.h"

namespace xml::detail {

// Reads the plain XML the suite writes (an optional UTF-8 declaration, elements without attributes, text with
// the predefined and character references) straight into `tree`. False for anything else (comments, CDATA,
// attributes, namespaces, a DTD, other encodings, CR, errors ...): libxml2 then decides. Whatever it accepts
// it reads as libxml2 would.
bool scanFlat(QByteArrayView bytes, const ParseOptions& options, FlatTree& tree);

}  // namespace xml::detail
