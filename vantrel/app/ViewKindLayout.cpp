/*
 * Starts from the struct's defaults, which serve the layout and any kind not listed, and changes
 * only the bars and panes that differ for the browser or a BOM view.
 */
#include "vantrel/app/ViewKindLayout.h"

ViewKindLayout LayoutForViewKind(int kind, bool extracts)
{
    ViewKindLayout layout;
    switch (kind) {
    case kBrowserView:
        layout.standardToolBar = false;
        layout.browseToolBar = true;
        if (extracts)
            layout.informationPanes = true;
        else
            layout.informationPanes.reset();  // left as they are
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
