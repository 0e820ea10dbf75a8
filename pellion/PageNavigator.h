#pragma once
// Paging through the page groups of the control's documents: page steps, page modes, the display-mode
// mirror and the page queries. Window effects go to a sink that the control implements.
#include "pellion/ControlDocuments.h"
#include "pellion/PellionExport.h"

namespace pellion {

class CRasterDocument;

class PELLION_EXPORT CPageSink {
public:
    virtual ~CPageSink() = default;
    virtual void SelectTreeNode() = 0;
    // Mapping and origin again, modified, repaint, and PageExchanged(mirror, page).
    virtual void RefreshAfterPageChange(int page) = 0;
    virtual void ModifiedAndRepaint() = 0;
    virtual void ZoomFull() = 0;
    virtual void RaisePageExchanged(short pageType, short pageNumber) = 0;
};

class PELLION_EXPORT CPageNavigator {
public:
    CPageNavigator(CControlDocuments& docs, CPageSink& sink) : m_docs(docs), m_sink(sink) {}
    void SetRaster(CRasterDocument* raster) { m_pRaster = raster; }

    // The raster document is the active one (selector 'y' with a raster document present).
    bool RasterActive() const;
    bool NavigationKeysEnabled() const;

    void First();
    void Last();
    void Previous();
    void Next();

    void GotoFirst();
    void GotoPre();
    void GotoNext();
    void GotoLast();
    void GotoPage(short page);

    void SwitchToMode(int mode);
    void Cover();
    void ProcessCards();
    void OperationCards();
    void TechnicalDocument();  // command 32769
    void ProcessDocument();    // command 32768
    void Group(int group);     // commands 32791 to 32824
    void ExchangeToCover();
    void ExchangeToGxk();
    void ExchangeToGchk();
    void ExchangeGxkAndGchk();

    short DisplayMode();
    void SetDisplayMode(short value);

    short CurrentPageNo() const;
    short PageNumber(short hostMode) const;
    short CurrentModePageCount() const;
    QString DocType() const;
    QString DocInformation(const QString& name) const;

    // Update rules of the page steps (commands 32777 to 32780).
    bool CanStepBack() const;
    bool CanStepForward() const;
    // The group of the current page mode, or null for a negative or unknown mode.
    const osd::PageGroup* CurrentGroup() const;
    bool IsProcessLike() const;  // drawing type "GXK" or "OVT"

private:
    using BaseStep = int (CPageNavigator::*)(const osd::PageGroup&) const;
    void Step(BaseStep base, int rasterPage);
    int FirstOf(const osd::PageGroup& g) const { return g.first; }
    int LastOf(const osd::PageGroup& g) const { return g.last; }
    int PreviousOf(const osd::PageGroup& g) const;
    int NextOf(const osd::PageGroup& g) const;
    void OnProcessDocument(void (CPageNavigator::*step)(), const char* error);

    CControlDocuments& m_docs;
    CPageSink& m_sink;
    CRasterDocument* m_pRaster = nullptr;
};

}  // namespace pellion
