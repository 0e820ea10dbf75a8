/*
 * Turns page and mode commands into a new current page and page mode of the base document, or into
 * ShowPage calls while the raster document is active. Page steps go through Step, and changes
 * between cover, process cards and operation cards go through SwitchToMode. Both store the new
 * position first and tell the sink afterwards, because the sink's tree, zoom and mapping work from
 * the document's state. Host types and page modes number the same three groups in opposite order,
 * so values crossing that border are converted.
 */
#include "pellion/PageNavigator.h"

#include "pellion/ControlSites.h"

#include <algorithm>

namespace pellion {

namespace {
// Host page types: 0 operation cards, 1 process cards, 2 cover; page modes swap 0 and 2.
int ModeOfHostType(int type)
{
    // Its own inverse: host 2 (cover) gives mode 0, host 0 gives mode 2, and 1 stays 1. Callers
    // test the range 0 to 2 first, since other values map outside it.
    return 2 - type;
}
}  // namespace

bool CPageNavigator::RasterActive() const
{
    return m_docs.m_cActiveDoc == 'y' && m_pRaster;
}

bool CPageNavigator::IsProcessLike() const
{
    const QString& t = m_docs.m_baseDoc.m_strDrawingType;
    return t == "GXK" || t == "OVT";
}

bool CPageNavigator::NavigationKeysEnabled() const
{
    if (RasterActive())
        return m_pRaster->PageCount() > 1;
    // PIM is left out here, although the base document counts it among the list documents.
    const QString& t = m_docs.m_baseDoc.m_strDrawingType;
    return IsProcessLike() || t == "PRJ" || t == "BOM";
}

const osd::PageGroup* CPageNavigator::CurrentGroup() const
{
    // The mode indexes m_groups directly; GotoPage and CurrentPageNo ask ModeGroup instead, which
    // goes by the document's type.
    const int mode = m_docs.m_baseDoc.m_nPageMode;
    if (mode < 0 || mode >= int(m_docs.m_baseDoc.m_groups.size()))
        return nullptr;
    return &m_docs.m_baseDoc.m_groups[size_t(mode)];
}

int CPageNavigator::PreviousOf(const osd::PageGroup& g) const
{
    const int page = m_docs.m_baseDoc.m_nCurrentPage;
    // Wraps round: in a group of pages 3 to 6, page 5 gives 4 and page 3 gives 6.
    return page > g.first ? page - 1 : g.last;
}

int CPageNavigator::NextOf(const osd::PageGroup& g) const
{
    const int page = m_docs.m_baseDoc.m_nCurrentPage;
    return page < g.last ? page + 1 : g.first;
}

// The caller works out rasterPage, where a negative value means no move; base picks the target
// inside the current group. Raster paging therefore stops at its ends, while group paging wraps.
void CPageNavigator::Step(BaseStep base, int rasterPage)
{
    if (RasterActive()) {
        if (rasterPage < 0)
            return;
        m_pRaster->ShowPage(rasterPage);
        m_sink.ModifiedAndRepaint();
        return;
    }
    const osd::PageGroup* g = CurrentGroup();
    if (!g)
        return;
    m_docs.m_baseDoc.m_nCurrentPage = (this->*base)(*g);
    m_sink.SelectTreeNode();
    m_sink.RefreshAfterPageChange(m_docs.m_baseDoc.m_nCurrentPage);
    m_sink.ModifiedAndRepaint();
}

void CPageNavigator::First()
{
    Step(&CPageNavigator::FirstOf, 0);
}

void CPageNavigator::Last()
{
    // An empty page set gives 0 - 1 = -1, which Step takes as no move.
    Step(&CPageNavigator::LastOf, m_pRaster ? m_pRaster->PageCount() - 1 : -1);
}

void CPageNavigator::Previous()
{
    const int page = m_pRaster ? m_pRaster->CurrentPage() : -1;
    const int count = m_pRaster ? m_pRaster->PageCount() : 0;
    // Raster pages count from 0: with 3 pages, page 2 gives 1, while page 0 gives -1 and stays.
    Step(&CPageNavigator::PreviousOf, page >= 1 && page <= count - 1 ? page - 1 : -1);
}

void CPageNavigator::Next()
{
    const int page = m_pRaster ? m_pRaster->CurrentPage() : -1;
    const int count = m_pRaster ? m_pRaster->PageCount() : 0;
    Step(&CPageNavigator::NextOf, page >= 0 && page <= count - 2 ? page + 1 : -1);
}

void CPageNavigator::OnProcessDocument(void (CPageNavigator::*step)(), const char* error)
{
    // Cleared before the type test, so an error from an earlier call does not outlive a successful
    // one.
    m_docs.m_strLastError.clear();
    if (IsProcessLike())
        (this->*step)();
    else
        m_docs.m_strLastError = QString::fromUtf8(error);
}

void CPageNavigator::GotoFirst()
{
    OnProcessDocument(&CPageNavigator::First, "GotoFirst错误！\n");
}

void CPageNavigator::GotoPre()
{
    OnProcessDocument(&CPageNavigator::Previous, "GotoPre错误！\n");
}

void CPageNavigator::GotoLast()
{
    OnProcessDocument(&CPageNavigator::Last, "GotoLast错误！\n");
}

void CPageNavigator::GotoNext()
{
    // Unlike its siblings this entry leaves the last-error text alone.
    if (IsProcessLike())
        Next();
}

void CPageNavigator::GotoPage(short page)
{
    const int mode = m_docs.m_baseDoc.m_nPageMode;
    const osd::PageGroup* g = m_docs.m_baseDoc.ModeGroup(mode);
    if (!g)
        return;
    // The host counts from 1 within the group. The inner max keeps the upper bound at 1 or more,
    // as std::clamp needs ordered bounds even for an empty group. With 3 pages starting at page 4,
    // a request for 9 becomes 3 and shows page 6.
    const long long n = std::clamp<long long>(page, 1, std::max<long long>(1, g->PageCount()));
    m_docs.m_baseDoc.m_nCurrentPage = int(g->first + n - 1);
    m_sink.SelectTreeNode();
    m_sink.ModifiedAndRepaint();
}

void CPageNavigator::SwitchToMode(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    COvBaseDoc& doc = m_docs.m_baseDoc;
    const osd::PageGroup& g = doc.m_groups[size_t(mode)];
    // The first operation card is the part drawing: the cards proper start on the second page.
    doc.m_nCurrentPage = mode == osd::ModeOperationCard && g.PageCount() >= 2 ? g.first + 1 : g.first;
    doc.m_nPageMode = mode;
    m_sink.ZoomFull();
    m_sink.SelectTreeNode();
    // The event carries the mirror as it stands. This method does not write it, so a caller that
    // wants another value there sets it beforehand, as SetDisplayMode does.
    m_sink.RaisePageExchanged(m_docs.m_nDisplayMode, 1);
}

void CPageNavigator::Cover()
{
    // Unlike the two card commands, this one has no test for the mode already shown: it goes back
    // to the cover's first page and full zoom each time.
    m_docs.m_baseDoc.m_nPageMode = osd::ModeCover;
    SwitchToMode(osd::ModeCover);
}

void CPageNavigator::ProcessCards()
{
    if (m_docs.m_baseDoc.m_nPageMode != osd::ModeProcessCard)
        SwitchToMode(osd::ModeProcessCard);
}

void CPageNavigator::OperationCards()
{
    if (m_docs.m_baseDoc.m_nPageMode != osd::ModeOperationCard)
        SwitchToMode(osd::ModeOperationCard);
}

void CPageNavigator::TechnicalDocument()
{
    if (m_docs.m_baseDoc.m_strDrawingType == "OVT")
        OperationCards();
}

void CPageNavigator::ProcessDocument()
{
    if (m_docs.m_nDocKind == osd::KindProcess)
        SwitchToMode(osd::ModeCover);
}

void CPageNavigator::Group(int group)
{
    COvBaseDoc& doc = m_docs.m_baseDoc;
    // The number must exist among both the content entries and the groups, because it indexes
    // m_groups and then becomes the page mode.
    if (group < 0 || group >= int(doc.m_contents.size()) || group >= int(doc.m_groups.size()))
        return;
    doc.m_nCurrentPage = doc.m_groups[size_t(group)].first;
    doc.m_nPageMode = group;
    m_sink.ZoomFull();
    m_sink.SelectTreeNode();
    m_sink.RaisePageExchanged(m_docs.m_nDisplayMode, 1);
}

void CPageNavigator::ExchangeToCover()
{
    OnProcessDocument(&CPageNavigator::Cover, "切换到封面有错！\n");
}

void CPageNavigator::ExchangeToGxk()
{
    OnProcessDocument(&CPageNavigator::OperationCards, "ExchangeToGxk有错误！\n");
}

void CPageNavigator::ExchangeToGchk()
{
    m_docs.m_strLastError.clear();
    // Only GXK is accepted, so an OVT document gets the error text here, although ExchangeToGxk
    // takes both types.
    if (m_docs.m_baseDoc.m_strDrawingType == "GXK")
        ProcessCards();
    else
        m_docs.m_strLastError = QStringLiteral("ExchangeToGchk有错误！");
}

void CPageNavigator::ExchangeGxkAndGchk()
{
    m_docs.m_strLastError.clear();
    if (m_docs.m_nDocKind != osd::KindProcess) {
        m_docs.m_strLastError = QStringLiteral("参数类型不准确\n");
        return;
    }
    const COvBaseDoc& doc = m_docs.m_baseDoc;
    const bool cover = doc.GroupLink(osd::ModeCover), process = doc.GroupLink(osd::ModeProcessCard),
               operation = doc.GroupLink(osd::ModeOperationCard);
    // Host types: 0 operation cards, 1 process cards, 2 cover.
    switch (doc.m_nPageMode) {
    case osd::ModeOperationCard:
        if (!cover && !process) {
            m_docs.m_strLastError += QStringLiteral("工序卡时不能切换到封面或过程卡\n");
            return;
        }
        SetDisplayMode(cover ? 2 : 1);
        break;
    case osd::ModeProcessCard:
        if (!operation && !cover) {
            m_docs.m_strLastError += QStringLiteral("过程卡时不能切换到封面或过程卡\n");
            return;
        }
        SetDisplayMode(operation ? 0 : 2);
        break;
    default:
        if (process || operation)
            SetDisplayMode(process ? 1 : 0);
        break;
    }
    m_sink.SelectTreeNode();
    m_sink.RaisePageExchanged(m_docs.m_nDisplayMode, 1);
}

short CPageNavigator::DisplayMode()
{
    if (m_docs.m_nDocKind != osd::KindProcess)
        return -1;
    const int mode = m_docs.m_baseDoc.m_nPageMode;
    // Worked out anew on each read, because the mode commands change the page mode without
    // updating the mirror.
    m_docs.m_nDisplayMode = mode == osd::ModeCover ? 2 : mode == osd::ModeOperationCard ? 0 : 1;
    return m_docs.m_nDisplayMode;
}

void CPageNavigator::SetDisplayMode(short value)
{
    if (value == m_docs.m_nDisplayMode)
        return;
    if (m_docs.m_nDocKind != osd::KindProcess) {
        // The same -1 that DisplayMode returns for documents of other kinds.
        m_docs.m_nDisplayMode = -1;
        return;
    }
    if (value < 0 || value > 2)
        return;
    // The mirror takes the page mode here, and the host number again on the next read.
    m_docs.m_nDisplayMode = short(ModeOfHostType(value));
    SwitchToMode(ModeOfHostType(value));
    m_sink.ModifiedAndRepaint();
}

short CPageNavigator::CurrentPageNo() const
{
    const COvBaseDoc& doc = m_docs.m_baseDoc;
    const int mode = doc.m_nPageMode;
    if ((mode < 0 || mode > 2) && !doc.IsListDocument())
        return 1;
    const osd::PageGroup* g = doc.ModeGroup(mode);
    // Counts from 1: page 7 in a group starting at 5 gives 3. A mode without a group gives 0.
    return g ? short(doc.m_nCurrentPage - g->first + 1) : 0;
}

short CPageNavigator::PageNumber(short hostMode) const
{
    if (m_docs.m_nDocKind != osd::KindProcess || hostMode < 0 || hostMode > 2)
        return 1;
    const osd::PageGroup* g = m_docs.m_baseDoc.GroupLink(ModeOfHostType(hostMode));
    return g ? short(g->PageCount()) : 1;
}

short CPageNavigator::CurrentModePageCount() const
{
    if (m_docs.m_nDocKind != osd::KindProcess)
        return 1;
    const osd::PageGroup* g = CurrentGroup();
    if (!g)
        return 1;
    const long long count = g->PageCount();
    // A count is used only from 1 up to the document's page count; otherwise the answer is 1.
    return count > 0 && count <= m_docs.m_baseDoc.m_nPageCount ? short(count) : 1;
}

QString CPageNavigator::DocType() const
{
    if (m_docs.m_nDocKind != osd::KindProcess)
        return {};
    const QString& t = m_docs.m_baseDoc.m_strDrawingType;
    return t == "GXK" ? QStringLiteral("p") : t == "OVT" ? QStringLiteral("j") : QString();
}

QString CPageNavigator::DocInformation(const QString& name) const
{
    int mode = -1;
    if (name == QStringLiteral("有无封面"))
        mode = osd::ModeCover;
    else if (name == QStringLiteral("有无过程卡"))
        mode = osd::ModeProcessCard;
    else if (name == QStringLiteral("有无工序卡"))
        mode = osd::ModeOperationCard;
    return m_docs.m_baseDoc.GroupLink(mode) ? QStringLiteral("Yes") : QStringLiteral("No");
}

bool CPageNavigator::CanStepBack() const
{
    if (RasterActive()) {
        const int page = m_pRaster->CurrentPage();
        return page >= 1 && page <= m_pRaster->PageCount() - 1;
    }
    const osd::PageGroup* g = CurrentGroup();
    // False on the group's first page, although Previous itself would wrap to the last one.
    return g && m_docs.m_baseDoc.m_nCurrentPage > g->first;
}

bool CPageNavigator::CanStepForward() const
{
    if (RasterActive())
        return m_pRaster->CurrentPage() < m_pRaster->PageCount() - 1;
    const osd::PageGroup* g = CurrentGroup();
    return g && m_docs.m_baseDoc.m_nCurrentPage < g->last;
}

}  // namespace pellion
