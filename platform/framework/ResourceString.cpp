#include "platform/framework/ResourceString.h"

namespace {
CResourceString::Lookup& lookupSlot()
{
    static CResourceString::Lookup lookup;
    return lookup;
}
}  // namespace

CResourceString::CResourceString(int id, const QString& defaultText)
{
    const auto& lookup = lookupSlot();
    if (lookup) {
        if (std::optional<QString> text = lookup(id)) {
            m_text = *text;
            return;
        }
    }
    m_text = defaultText;
}

void CResourceString::SetResourceLookup(Lookup lookup)
{
    lookupSlot() = std::move(lookup);
}
