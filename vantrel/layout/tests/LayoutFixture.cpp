/*
 * Sets up a project store and a layout over it for the layout tests, and fills both with windows
 * and paper settings. The configuration accessors return references to objects of the store, so
 * what a test changes through them is what the layout code reads later.
 */
#include "LayoutFixture.h"

LayoutFixture::LayoutFixture()
{
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
    EXPECT_GE(project.Initial(CInforProject::kLastSettings), 0);
    // Comes after Initial so that no margins from loaded settings shift the expected positions.
    project.m_sheetMargins = {};
}

CInforDbObjectID LayoutFixture::AddWindow(double w, double h, const QString& fileName)
{
    auto* viewPort = new CViewPort;
    viewPort->m_paperSize = {w, h};
    const CInforDbObjectID id(project.AppendInforObject(new CDrawingWindow(HlSmartPtr<CViewPort>(viewPort), fileName, 1)));
    layout.m_layoutList.append(id);
    return id;
}

CPrintSettingConfig& LayoutFixture::Print()
{
    return *HlSmartPtr<CPrintSettingConfig>(project.PrintSettingConfig().SafeOpenObject(1));
}

CCandidatePaperList& LayoutFixture::Papers()
{
    return *HlSmartPtr<CCandidatePaperList>(project.CandidatePaperList().SafeOpenObject(1));
}

CPdfConvertConfig& LayoutFixture::Pdf()
{
    return *HlSmartPtr<CPdfConvertConfig>(project.PdfConvertConfig().SafeOpenObject(1));
}

// Paper sizes are in tenths of a millimetre, so 3000 by 4000 gives a sheet of 300 x 400 mm.
void LayoutFixture::OnePaper(int widthTenths, int lengthTenths, int media, int mode, int gap)
{
    CPrintSettingConfig& p = Print();
    p.m_nPaperMode = 0;
    p.m_nPaperWidth = widthTenths;
    p.m_nPaperLength = lengthTenths;
    p.m_nMediaType = media;
    p.m_nArrangeMode = mode;
    p.m_nHorzGap = p.m_nVertGap = gap;
    p.m_bAdditionalMargins = 0;
    p.m_bPlotFile = 0;
    p.m_nSortOrder = 0;
    p.m_nAlignment = 0;
}

CCandidatePaper LayoutFixture::Paper(int widthTenths, int lengthTenths, int media)
{
    CCandidatePaper paper;
    paper.m_nWidth = widthTenths;
    paper.m_nLength = lengthTenths;
    paper.m_nMediaType = media;
    return paper;
}

std::vector<int> LayoutFixture::WindowsPerSheet() const
{
    std::vector<int> counts;
    for (const auto& sheet : layout.m_sheets) {
        // A sheet without windows still adds its 0, so indexes match the sheets.
        int n = 0;
        for (const auto& row : sheet->Rows())
            n += int(row->m_windows.size());
        counts.push_back(n);
    }
    return counts;
}
