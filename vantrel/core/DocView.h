#pragma once
// A view of a task document (a user BOM view, the product-structure view or the browser view). The document
// keeps the views it was given and walks them; the views themselves live in vantrel/bomviews and vantrel/panes.
#include <QString>

class CBOMTable;

class CDocView {
public:
    virtual ~CDocView() = default;
    // The summed table a user BOM view shows; null for other views and for a BOM view without table.
    virtual CBOMTable* GetBomTable() const { return nullptr; }
    virtual bool IsProductStructureView() const { return false; }
    virtual bool IsBrowserView() const { return false; }
    // The product-structure view's reset after a configuration change and its rebuild.
    virtual void ResetView() {}
    virtual void OnUpdate() {}
};
