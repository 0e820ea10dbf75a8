#pragma once
// Which toolbars and panes the main frame shows for the kind of the active view: the layout (and any other
// view), the browser, or a BOM view. The drawing list and properties are always shown.
#include <optional>

enum ViewKind : int { kOtherView = 0, kBrowserView = 1, kBomView = 2 };

struct ViewKindLayout {
    bool standardToolBar = true;
    bool browseToolBar = false;
    bool bomToolBar = false;
    // The node properties and information-table panes; none: left as they are.
    std::optional<bool> informationPanes = false;
};

// `extracts`: the task extracts drawing information.
ViewKindLayout LayoutForViewKind(int kind, bool extracts);
