/*
 * Packs the printable windows of a list onto a strip of paper. Arrange gathers their sizes, lets
 * PackStrip choose the places and writes turns and positions back to the windows. InitSetting has
 * to come first, since the strip is 0 wide until then, and its values hold for later calls.
 */
#include "platform/framework/ArrangeHelper.h"

#include "platform/framework/DrawingWindow.h"
#include "platform/framework/StripPacker.h"

#include <vector>

namespace {

// A quarter turn that keeps the window's present size (a resized or trimmed window stays so).
void turn(CDrawingWindow& window)
{
    const QMSize size = window.GetSize(1);
    // The size is read before the turn and set after it with its sides exchanged: 120 by 80
    // becomes 80 by 120.
    window.SetRotated(window.IsRotated() ? 0 : 1, 1);
    window.SetSize({size.cy, size.cx});
}

}  // namespace

void CArrangeHelper::InitSetting(const QMSize& strip, double horzGap, double vertGap, double lengthLimit)
{
    m_stripWidth = strip.cx;
    m_horzGap = horzGap;
    m_vertGap = vertGap;
    m_lengthLimit = lengthLimit;
}

void CArrangeHelper::Arrange(const QList<CInforDbObjectID>& windows, int mode, int autoShrink)
{
    std::vector<HlSmartPtr<CDrawingWindow>> placed;
    std::vector<PackItem> items;
    for (const CInforDbObjectID& id : windows) {
        HlSmartPtr<CDrawingWindow> window = id.SafeOpenObject(1);
        if (!window || !window->EnablePrint())
            continue;
        window->SetAutoFitScale(1);
        const QMSize size = window->GetSize(1);
        // Items and windows grow together, so places[i] below belongs to placed[i]; a skipped
        // window enters neither list.
        items.push_back({size.cx, size.cy, window->CanRotate()});
        placed.push_back(std::move(window));
    }
    const PackSettings settings{m_stripWidth, m_horzGap, m_vertGap, m_lengthLimit, autoShrink != 0};
    const std::vector<PackPlace> places = PackStrip(items, mode, settings);
    for (size_t i = 0; i < placed.size(); ++i) {
        if (places[i].turned)
            turn(*placed[i]);
        placed[i]->SetPosition({places[i].x, places[i].y});
    }
}
