#pragma once
// A table view of a task document (a user BOM view or the product-structure view). The document keeps the
// views it was given and walks them; the views themselves live in vantrel/bomviews.
#include <QString>

class CBOMTable;

class CDocView {
public:
    virtual ~CDocView() = default;
    // The summed table a user BOM view shows; null for other views and for a BOM view without table.
    virtual CBOMTable* GetBomTable() const { return nullptr; }
    virtual bool IsProductStructureView() const { return false; }
    // The product-structure view's reset after a configuration change and its rebuild.
    virtual void ResetView() {}
    virtual void OnUpdate() {}
};
