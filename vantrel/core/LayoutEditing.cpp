/*
 * Turns a requested scale, form or size into new window sizes and settings. The entry points first
 * ask the export queue whether the layout may change, then hand the selection to the OnChange
 * methods, which go window by window and report 1 when they altered something. The combined result
 * goes to finish, which updates the project, the layout and the property display once per edit.
 * The OnChange methods neither ask the queue nor call finish, so code that calls them directly
 * gets neither step.
 */
#include "vantrel/core/LayoutEditing.h"

#include "platform/framework/DrawingWindow.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/framework/ViewPort.h"
#include "vantrel/core/DrawingProperties.h"
#include "vantrel/core/LayoutDrawings.h"
#include "vantrel/core/VantrelProject.h"
#include "vantrel/layout/LayoutModel.h"

#include <algorithm>
#include <cmath>

namespace {

// Sizes and scales come out of multiplications and divisions, so values meant to be equal can
// differ in their last bits; this margin keeps such noise from counting as a change. It is also
// the lower limit for a usable size or output scale.
constexpr double kTolerance = 1e-10;

bool Differs(double a, double b) { return std::fabs(a - b) > kTolerance; }

// A window's size for a size in the drawing's own orientation: turned windows take it turned.
void SetOrientedSize(CDrawingWindow& window, QMSize size)
{
    // A 420 by 210 drawing in a turned window is stored as 210 by 420. Callers must pass the size
    // unturned, or it is swapped twice.
    if (window.IsRotated())
        std::swap(size.cx, size.cy);
    window.SetSize(size);
}

}  // namespace

// Takes the combined result of an edit. Zero leaves the project unmarked and the layout as it was.
// The property display comes last so that it shows the values after the layout has been
// re-arranged.
void CLayoutEditing::finish(int changed)
{
    if (!changed)
        return;
    m_layout.Model().Project().MarkModified();
    m_layout.ReArrange(nullptr);
    m_updatePropDisplay();
}

void CLayoutEditing::OnPropertyChanged(const tagDRAWINGPROPSTRUCT& record)
{
    if (!m_layout.ExportQueue().TryChangeLayout()) {
        m_updatePropDisplay();  // the grid shows the selection's values again
        return;
    }
    const QList<CInforDbObjectID> selection = m_layout.SelectionList();
    int changed = 0;
    // Either bit passes both numbers on, so a record with just one bit set still needs a positive
    // value in the other field; with a zero there the scale stays as it is.
    if (record.mask & (tagDRAWINGPROPSTRUCT::kScaleFirst | tagDRAWINGPROPSTRUCT::kScaleSecond))
        changed = OnChangeDrawingScale(selection, record.scaleFirst, record.scaleSecond);
    // This path fits the drawing inside the form through OnChangeOutputSize, while
    // ChangeOutputForm sizes by the form's first side alone. A form whose size cannot be queried
    // changes nothing, and the defaults are not used in its place.
    if (record.mask & tagDRAWINGPROPSTRUCT::kOutputFormName) {
        double width = 297, height = 420;
        if (CSharedGlobals::QueryFormSize(record.outputFormName, &width, &height))
            changed |= OnChangeOutputSize(selection, width, height);
    }
    if (record.mask & tagDRAWINGPROPSTRUCT::kOutputScale)
        changed |= OnChangeOutputScale(selection, record.outputScale);
    finish(changed);
}

void CLayoutEditing::OnFormBacktoOriginal()
{
    if (!m_layout.ExportQueue().TryChangeLayout())
        return;
    finish(OnChangeFormBack2Original(m_layout.SelectionList()));
}

int CLayoutEditing::ChangeOutputForm(const QString& form)
{
    if (!m_layout.ExportQueue().TryChangeLayout())
        return 0;
    // The result is 0 when the form is not found or no window needed a change, the same value a
    // refusal by the export queue gives.
    const int changed = OnChangeOutputForm(m_layout.SelectionList(), form);
    finish(changed);
    return changed;
}

// The scale belongs to the view port, which several windows can share. A first pass therefore
// changes the view ports of the given windows, and a second resizes the laid-out windows that show
// them, including those not in the given list.
int CLayoutEditing::OnChangeDrawingScale(const QList<CInforDbObjectID>& windows, double first, double second)
{
    // The negated form refuses NaN along with zero and negative values.
    if (!(first > 0 && second > 0))
        return 0;
    QList<CViewPort*> changed;  // each once; the windows hold them
    for (const CInforDbObjectID& id : windows) {
        const HlSmartPtr<CDrawingWindow> window = OpenWindow(id);
        const HlSmartPtr<CViewPort> viewPort = window ? window->GetViewPort() : HlSmartPtr<CViewPort>();
        // Once a view port has the new scale, a further window that shares it stops here, so the
        // paper size is not scaled twice.
        if (!viewPort || !(Differs(viewPort->m_dPaperUnits, first) || Differs(viewPort->m_dDrawingUnits, second)))
            continue;
        // The paper the drawing needs follows the scale: at 1:2 the frame needs half the paper it needed at 1:1.
        const double factor = viewPort->DrawingUnitsPerMm() / (second / first);
        viewPort->m_paperSize = {viewPort->m_paperSize.cx * factor, viewPort->m_paperSize.cy * factor};
        // The units are overwritten only after the factor has been worked out from the old scale.
        viewPort->m_dPaperUnits = first;
        viewPort->m_dDrawingUnits = second;
        if (!changed.contains(viewPort.get()))
            changed.append(viewPort.get());
    }
    int resized = 0;
    // Every laid-out copy of a changed drawing takes the size its drawing recommends.
    for (const CViewPort* viewPort : changed)
        for (const CInforDbObjectID& id : m_layout.LayoutList())
            if (const HlSmartPtr<CDrawingWindow> window = OpenWindow(id, 1); window && window->IsReferenced(viewPort)) {
                SetOrientedSize(*window, viewPort->GetRecomendDrawingWindowSize(1));
                resized = 1;
            }
    return resized;
}

int CLayoutEditing::OnChangeOutputSize(const QList<CInforDbObjectID>& windows, double a, double b)
{
    if (a < kTolerance || b < kTolerance)
        return 0;
    // Sorting makes the order of the two arguments irrelevant; the drawing's own proportions
    // decide which side lies across.
    const double shorter = std::min(a, b), longer = std::max(a, b);
    int result = 0;
    for (const CInforDbObjectID& id : windows) {
        const HlSmartPtr<CDrawingWindow> window = OpenWindow(id, 1);
        const HlSmartPtr<CViewPort> viewPort = window ? window->GetViewPort() : HlSmartPtr<CViewPort>();
        if (!viewPort || (!Differs(window->GetShort(0), shorter) && !Differs(window->GetLonger(0), longer)))
            continue;
        const double dx = std::fabs(viewPort->m_frame.Width()), dy = viewPort->m_frame.Height();
        if (dx < kTolerance || dy < kTolerance)
            continue;
        // The drawing keeps its proportions and fits the form's box in its own orientation.
        const double ratio = dx / dy;
        // A 200 by 100 frame on a 297 by 420 form has ratio 2 and a box of 420 by 297. Since 420
        // is less than 297 * 2 = 594, the width is the limit and the size becomes 420 by 210. A
        // square frame takes the upright box.
        const double boxWidth = dx <= dy ? shorter : longer, boxHeight = dx <= dy ? longer : shorter;
        const QMSize size = boxWidth < boxHeight * ratio ? QMSize{boxWidth, boxWidth / ratio}
                                                         : QMSize{boxHeight * ratio, boxHeight};
        SetOrientedSize(*window, size);
        result = 1;
    }
    return result;
}

int CLayoutEditing::OnChangeOutputForm(const QList<CInforDbObjectID>& windows, const QString& form)
{
    double width = 297, height = 420;
    if (!CSharedGlobals::QueryFormSize(form, &width, &height))
        return 0;
    int result = 0;
    for (const CInforDbObjectID& id : windows) {
        const HlSmartPtr<CDrawingWindow> window = OpenWindow(id, 1);
        const HlSmartPtr<CViewPort> viewPort = window ? window->GetViewPort() : HlSmartPtr<CViewPort>();
        if (!viewPort || window->GetOutputFormName().compare(form, Qt::CaseInsensitive) == 0)
            continue;
        // A recommended size of 100 by 200 on a form whose first size is 297 gives 297 by 594: the
        // shorter side is fixed, and the longer one may go past the form's second size.
        const QMSize recommended = viewPort->GetRecomendDrawingWindowSize(1);
        const double a = recommended.cx, b = recommended.cy;
        if (a < kTolerance || b < kTolerance)
            continue;
        // The side the form names is the form's first size; the other keeps the recommended proportion.
        SetOrientedSize(*window, a <= b ? QMSize{width, width * b / a} : QMSize{width * a / b, width});
        result = 1;
    }
    return result;
}

int CLayoutEditing::OnChangeOutputScale(const QList<CInforDbObjectID>& windows, double scale)
{
    if (scale < kTolerance)
        return 0;
    int result = 0;
    for (const CInforDbObjectID& id : windows)
        if (const HlSmartPtr<CDrawingWindow> window = OpenWindow(id, 1); window && Differs(window->GetOutputScale(), scale)) {
            window->SetOutputScale(scale);
            result = 1;
        }
    return result;
}

int CLayoutEditing::OnChangeFormBack2Original(const QList<CInforDbObjectID>& windows)
{
    int result = 0;
    for (const CInforDbObjectID& id : windows) {
        const HlSmartPtr<CDrawingWindow> window = OpenWindow(id, 1);
        const HlSmartPtr<CViewPort> viewPort = window ? window->GetViewPort() : HlSmartPtr<CViewPort>();
        if (!viewPort)
            continue;
        QMSize target = viewPort->GetRecomendDrawingWindowSize(1);
        // The target is turned before the comparison because the window's size is held in its
        // turned state; otherwise a turned window already at its recommended size would be set
        // again and reported as changed.
        if (window->IsRotated())
            std::swap(target.cx, target.cy);
        if (window->GetSize(0) != target) {
            window->SetSize(target);
            result = 1;
        }
    }
    return result;
}
