#include "vantrel/app/ViewKindLayout.h"

ViewKindLayout LayoutForViewKind(int kind, bool extracts)
{
    ViewKindLayout layout;
    switch (kind) {
    case kBrowserView:
        layout.standardToolBar = false;
        layout.browseToolBar = true;
        layout.informationPanes = extracts ? std::optional<bool>(true) : std::nullopt;
        break;
    case kBomView:
        layout.standardToolBar = false;
        layout.bomToolBar = true;
        layout.informationPanes = true;
        break;
    default:
        break;
    }
    return layout;
}
