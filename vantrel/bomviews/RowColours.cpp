/*
 * Chooses row colours and pictures, with the alternation state held in two function-local static
 * toggles.
 */
#include "vantrel/bomviews/RowColours.h"

#include <QString>

CRowToggle& ProductStructureRowToggle()
{
    static CRowToggle toggle;
    return toggle;
}

CRowToggle& UserBomRowToggle()
{
    static CRowToggle toggle;
    return toggle;
}

void ResetRowTogglesForTest()
{
    ProductStructureRowToggle().Restart();
    UserBomRowToggle().Restart();
}

COLORREF NextRenumberColour(CRowToggle& toggle) { return toggle.Flip() ? kRowBlue : kRowYellow; }

NodeLook LookOfNode(bool component, bool hasParent, bool hasDesign, const QString& secondValue)
{
    if (component) {
        // Parts below a component start afresh: the first is blue, the next yellow.
        ProductStructureRowToggle().Restart();
        return {kComponentRow, hasParent ? 0 : (hasDesign ? 2 : 3)};
    }
    const int image = hasDesign ? 5 : 6;
    // Returns before Flip, so a new part does not advance the alternation of its neighbours.
    if (secondValue.startsWith(QStringLiteral("新零件")) || secondValue.startsWith(QStringLiteral("新部件")))
        return {kNewPartRow, image};
    return {ProductStructureRowToggle().Flip() ? kRowYellow : kRowBlue, image};
}
