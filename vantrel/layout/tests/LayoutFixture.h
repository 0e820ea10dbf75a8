#pragma once
// A task store with its configurations and a layout over it; windows are made over plain view ports of a
// given paper size.
#include "platform/framework/Configs.h"
#include "platform/framework/DrawingWindow.h"
#include "platform/framework/Report.h"
#include "vantrel/core/VantrelProject.h"
#include "vantrel/layout/SheetArrangement.h"

#include <gtest/gtest.h>

class LayoutFixture : public testing::Test {
protected:
    LayoutFixture();

    // A window of w x h mm, appended to the store and to the layout list.
    CInforDbObjectID AddWindow(double w, double h, const QString& fileName = QStringLiteral("/d/a.dxf"));
    static HlSmartPtr<CDrawingWindow> Window(const CInforDbObjectID& id) { return id.SafeOpenObject(0); }

    CPrintSettingConfig& Print();
    CCandidatePaperList& Papers();
    CPdfConvertConfig& Pdf();
    // Print settings for one paper of w x l mm without margins, gaps g, arrange mode and media.
    void OnePaper(int widthTenths, int lengthTenths, int media, int mode = 0, int gap = 5);
    static CCandidatePaper Paper(int widthTenths, int lengthTenths, int media);

    // The number of printable windows on each sheet, in sheet order.
    std::vector<int> WindowsPerSheet() const;

    CVantrelProject project;
    CLayoutModel layout{project};
    CSheetArrangement arrangement{layout};
    CReport report;
};
