/*
 * Reads the properties of each window that opens into a record and folds these records into one.
 * The first such window supplies the values; later ones only clear mask bits where they differ, so
 * a cleared bit never comes back. Once all windows are compared, the fields whose bits are gone
 * are blanked, so mask and values agree in the result.
 */
#include "vantrel/core/DrawingProperties.h"

#include "platform/framework/DrawingWindow.h"
#include "platform/framework/ViewPort.h"

#include <algorithm>
#include <cmath>

namespace {

// An absolute tolerance, used both to compare numbers and to keep a near-zero size from becoming a
// divisor.
constexpr double kSameReal = 1e-10;

// How much larger the window is than the size its drawing recommends (a form other than the drawing's own
// changes it): part of the scale the drawing is output at.
double SizeFactor(const CDrawingWindow& window)
{
    const HlSmartPtr<CViewPort> viewPort = window.GetViewPort();
    if (!viewPort)
        return 1;
    const QMSize recommended = viewPort->GetRecomendDrawingWindowSize(1);
    const double longer = std::max(recommended.cx, recommended.cy);
    // With a recommended size of 420 by 297 and a longer side of 840 the factor is 2; without a
    // usable recommended size it stays 1.
    return longer > kSameReal ? window.GetLonger(0) / longer : 1;
}

// One window's values in the record's form, every bit set.
tagDRAWINGPROPSTRUCT PropertiesOf(const CDrawingWindow& window)
{
    tagDRAWINGPROPSTRUCT p;
    // The bits stay set even without a view port; size and scale pair then keep their default -1,
    // which differs from the positive values of a window that has one.
    p.mask = 0xFF;
    p.fileName = window.GetFileName();
    p.originalFormName = window.GetOriginalFormName();
    if (const HlSmartPtr<CViewPort> viewPort = window.GetViewPort()) {
        const QMSize size = viewPort->GetRecomendDrawingWindowSize(1);
        p.recommendedWidth = size.cx;
        p.recommendedHeight = size.cy;
        p.scaleFirst = viewPort->m_dPaperUnits;
        p.scaleSecond = viewPort->m_dDrawingUnits;
    }
    p.outputFormName = window.GetOutputFormName();
    // Three factors multiply: a fit of 0.5, an output scale of 2 and a size factor of 1.5 give
    // 1.5.
    p.outputScale = window.GetAutoFitScale() * window.GetOutputScale() * SizeFactor(window);
    return p;
}

// Clears the bits of every property in which `other` differs from `first`.
void Blend(tagDRAWINGPROPSTRUCT& first, const tagDRAWINGPROPSTRUCT& other)
{
    const auto differs = [](double a, double b) { return std::fabs(a - b) > kSameReal; };
    if (first.fileName != other.fileName)
        first.mask &= ~tagDRAWINGPROPSTRUCT::kFileName;
    if (first.originalFormName != other.originalFormName)
        first.mask &= ~tagDRAWINGPROPSTRUCT::kOriginalFormName;
    // Width and height stand or fall together: 420 by 297 against 420 by 594 drops both, although
    // the widths agree.
    if (first.recommendedWidth != other.recommendedWidth || first.recommendedHeight != other.recommendedHeight)
        first.mask &= ~(tagDRAWINGPROPSTRUCT::kRecommendedWidth | tagDRAWINGPROPSTRUCT::kRecommendedHeight);
    if (differs(first.scaleFirst, other.scaleFirst) || differs(first.scaleSecond, other.scaleSecond))
        first.mask &= ~(tagDRAWINGPROPSTRUCT::kScaleFirst | tagDRAWINGPROPSTRUCT::kScaleSecond);
    if (first.outputFormName != other.outputFormName)
        first.mask &= ~tagDRAWINGPROPSTRUCT::kOutputFormName;
    if (differs(first.outputScale, other.outputScale))
        first.mask &= ~tagDRAWINGPROPSTRUCT::kOutputScale;
}

// Mixed values: numbers -1, texts empty.
void ClearMixed(tagDRAWINGPROPSTRUCT& p)
{
    // A generic lambda, because the fields are texts and numbers; a field whose bit is still set
    // is left alone.
    const auto keep = [&p](int bit, auto& field, auto blank) {
        if (!(p.mask & bit))
            field = blank;
    };
    keep(tagDRAWINGPROPSTRUCT::kFileName, p.fileName, QString());
    keep(tagDRAWINGPROPSTRUCT::kOriginalFormName, p.originalFormName, QString());
    keep(tagDRAWINGPROPSTRUCT::kRecommendedWidth, p.recommendedWidth, -1.0);
    keep(tagDRAWINGPROPSTRUCT::kRecommendedHeight, p.recommendedHeight, -1.0);
    keep(tagDRAWINGPROPSTRUCT::kScaleFirst, p.scaleFirst, -1.0);
    keep(tagDRAWINGPROPSTRUCT::kScaleSecond, p.scaleSecond, -1.0);
    keep(tagDRAWINGPROPSTRUCT::kOutputFormName, p.outputFormName, QString());
    keep(tagDRAWINGPROPSTRUCT::kOutputScale, p.outputScale, -1.0);
}

}  // namespace

std::optional<tagDRAWINGPROPSTRUCT> BuildDrawingProperties(const QList<CInforDbObjectID>& windows,
                                                           const QList<CInforDbObjectID>& others)
{
    QList<CInforDbObjectID> all = windows;
    all.append(others);
    std::optional<tagDRAWINGPROPSTRUCT> result;
    for (const CInforDbObjectID& id : all) {
        const HlSmartPtr<CDrawingWindow> window(id.SafeOpenObject(0));
        if (!window)
            continue;
        // The reference is the first window that opens, not necessarily the first id; if none
        // opens, the result stays empty.
        if (!result)
            result = PropertiesOf(*window);
        else
            Blend(*result, PropertiesOf(*window));
    }
    if (result)
        ClearMixed(*result);
    return result;
}
