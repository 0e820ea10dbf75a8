// The packing object over stored drawing windows: positions, turns, scales and what it leaves alone.
#include "platform/framework/ArrangeHelper.h"
#include "platform/framework/DrawingWindow.h"
#include "platform/framework/InforProject.h"
#include "platform/framework/SettingConfig.h"

#include <gtest/gtest.h>

namespace {

CInforDbObjectID addWindow(CInforProject& store, double w, double h)
{
    auto* viewPort = new CViewPort;
    viewPort->m_paperSize = {w, h};
    return CInforDbObjectID(store.AppendInforObject(new CDrawingWindow(HlSmartPtr<CViewPort>(viewPort), "a.dxf", 1)));
}

HlSmartPtr<CDrawingWindow> open(const CInforDbObjectID& id) { return id.SafeOpenObject(0); }

}  // namespace

TEST(ArrangeHelper, PlacesPrintableWindowsTurnsWhereNeededAndResetsTheFitScale)
{
    CInforProject store;
    const CInforDbObjectID a = addWindow(store, 420, 297);
    const CInforDbObjectID lying = addWindow(store, 600, 400);  // fits the 500 strip only turned
    const CInforDbObjectID off = addWindow(store, 100, 100);
    open(a)->SetAutoFitScale(0.5);
    open(off)->SetEnablePrint(0);
    open(off)->SetPosition({7, 8});

    CArrangeHelper helper;
    helper.InitSetting({500, 65535}, 5, 5, 3200);
    helper.Arrange({a, lying, off}, 0, 1);

    EXPECT_EQ(open(a)->GetAutoFitScale(), 1);
    EXPECT_TRUE(open(lying)->IsRotated());
    EXPECT_EQ(open(lying)->GetSize(1), (QMSize{400, 600}));
    EXPECT_EQ(open(lying)->GetPosition(), (QMPoint{0, 0}));  // the longest window opens the strip
    EXPECT_EQ(open(a)->GetPosition().y, 605);
    EXPECT_EQ(open(off)->GetPosition(), (QMPoint{7, 8}));

    // Arranging again turns nothing back and forth: the turned window already fits.
    helper.Arrange({a, lying, off}, 0, 1);
    EXPECT_TRUE(open(lying)->IsRotated());
}

TEST(ArrangeHelper, OtherObjectsThanWindowsAreRefused)
{
    CInforProject store;
    const CInforDbObjectID config(store.AppendInforObject(new CPrintSettingConfig));
    CArrangeHelper helper;
    helper.InitSetting({500, 65535}, 5, 5, 3200);
    EXPECT_THROW(helper.Arrange({config}, 0, 0), HlErrorNotThatKindOfClass);
}
