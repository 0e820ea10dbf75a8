#pragma once
// The row backgrounds and pictures of the table views. The alternation of the two row colours is one
// process-wide toggle per view class, so a row's colour depends on earlier fills as users of the program
// know it; tests reset the toggles.
#include "vantrel/bomviews/GridCtrl.h"

#include <utility>

constexpr COLORREF kRowYellow = RGB(255, 255, 224);
constexpr COLORREF kRowBlue = RGB(198, 198, 255);
constexpr COLORREF kComponentRow = RGB(128, 128, 255);
constexpr COLORREF kNewPartRow = RGB(238, 130, 238);

// A two-state toggle: Flip answers the state it leaves.
class CRowToggle {
public:
    bool Flip() { return std::exchange(m_state, !m_state); }
    void Restart() { m_state = false; }

private:
    bool m_state = false;
};

CRowToggle& ProductStructureRowToggle();
CRowToggle& UserBomRowToggle();
// Test hook: both toggles back to their first state.
void ResetRowTogglesForTest();

// The renumbering alternation: yellow, then blue.
COLORREF NextRenumberColour(CRowToggle& toggle);

// Background and picture (index into the view's pictures) of a product-structure node's row.
struct NodeLook {
    COLORREF background;
    int image;
};
// component: the node's component flag; hasParent: the node hangs under another unit (not the root);
// hasDesign: it has a design drawing; secondValue: its second value.
NodeLook LookOfNode(bool component, bool hasParent, bool hasDesign, const QString& secondValue);
