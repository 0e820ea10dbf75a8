/*
 * Picks a candidate paper for a drawing window. A paper's printable size is its stored size less
 * the printer's and the added margins; the window's permitted orientations are measured against it
 * and turned into one score per paper, and the smallest score wins. Match scores by paper spent
 * first and by shrinkage only when nothing fits. No state is kept between calls.
 */
#include "platform/framework/CandidatePaperMatch.h"

#include "platform/framework/HlError.h"
#include "platform/framework/QMGeometry.h"

#include <algorithm>
#include <limits>

namespace {

constexpr double kEps = 1e-9;

bool isRoll(const CCandidatePaper& paper) { return paper.m_nMediaType == 0; }

// The orientations a window may take on the paper: (across, along).
QList<QMSize> orientations(const CCandidatePaper& paper, double width, double height, int cannotRotate)
{
    // A 420 x 297 window gives (420, 297) and (297, 420); a printer that can turn the paper lifts
    // cannotRotate.
    QList<QMSize> shapes{{width, height}};
    if (!cannotRotate || paper.m_bPrinterCanTurn)
        shapes.append({height, width});
    return shapes;
}

// How far the window must shrink to fit: 1 when it fits as it is, else the best factor below 1.
double fitFactor(const CCandidatePaper& paper, const QMSize& shape)
{
    // Measured unturned, because the turn is already in the shape.
    const double across = paper.GetPrintableWidth(0);
    const double along = paper.GetPrintableLength(0);
    // Margins can use up the paper; 0 then marks it as unusable at whatever scale. A roll has no
    // length limit.
    if (across <= kEps || (!isRoll(paper) && along <= kEps))
        return 0;
    // 287 mm printable against 297 mm wanted gives 0.966; the cap at 1 prevents enlarging.
    double factor = std::min(1.0, across / shape.cx);
    if (!isRoll(paper))
        factor = std::min(factor, along / shape.cy);
    return factor;
}

// Paper spent on the window when it fits (mm²), else infinity.
double spentPaper(const CCandidatePaper& paper, const QMSize& shape)
{
    if (fitFactor(paper, shape) < 1 - kEps)
        return std::numeric_limits<double>::infinity();
    const double width = paper.m_nWidth * 0.1;
    // A roll is charged its full width: 594 x 841 on a 914 mm roll costs 914 * 841, turned only
    // 914 * 594. A sheet costs the same either way.
    return isRoll(paper) ? width * shape.cy : width * paper.m_nLength * 0.1;
}

// The index with the smallest score (ties: the lower index); -1 when every score is infinite.
template <class Score>
int bestPaper(const CCandidatePaperList& list, Score score)
{
    int best = -1;
    double bestScore = std::numeric_limits<double>::infinity();
    for (int i = 0; i < list.m_papers.size(); ++i) {
        if (!list.m_papers[i].m_bEnabled)
            continue;
        const double s = score(list.m_papers[i]);
        // Infinity less kEps is still infinity, so an infinite score is never taken.
        if (s < bestScore - kEps) {
            best = i;
            bestScore = s;
        }
    }
    return best;
}

}  // namespace

const CCandidatePaper& CandidatePaperAt(const CCandidatePaperList& list, int index)
{
    if (index < 0 || index >= list.m_papers.size())
        throw HlErrorInvalidArgs(QStringLiteral("CCandidatePaperList: paper index %1").arg(index));
    return list.m_papers[index];
}

double CCandidatePaper::GetPrintableWidth(int turned) const
{
    const double size = (turned ? m_nLength : m_nWidth) * 0.1;
    // Margins lie in pairs, the even index for unturned paper and the odd one for turned. The
    // added margins do not change with the turn.
    const int t = turned ? 1 : 0;
    return size - m_dPrinterMargins[0 + t] - m_dPrinterMargins[2 + t] - m_dAddMarginLeft -
           m_dAddMarginRight;
}

double CCandidatePaper::GetPrintableLength(int turned) const
{
    const double size = (turned ? m_nWidth : m_nLength) * 0.1;
    const int t = turned ? 1 : 0;
    return size - m_dPrinterMargins[4 + t] - m_dPrinterMargins[6 + t] - m_dAddMarginTop -
           m_dAddMarginBottom;
}

void CCandidatePaper::GetAdditionalMargin(double& left, double& right, double& top, double& bottom) const
{
    left = m_dAddMarginLeft;
    right = m_dAddMarginRight;
    top = m_dAddMarginTop;
    bottom = m_dAddMarginBottom;
}

int CCandidatePaperList::Match(double width, double height, int cannotRotate, int autoShrink) const
{
    const CCandidatePaperList& list = *this;
    const int fitting = bestPaper(list, [&](const CCandidatePaper& paper) {
        double spent = std::numeric_limits<double>::infinity();
        for (const QMSize& shape : orientations(paper, width, height, cannotRotate))
            spent = std::min(spent, spentPaper(paper, shape));
        return spent;
    });
    if (fitting >= 0 || !autoShrink)
        return fitting;
    // Negated because bestPaper seeks the smallest: factors 0.7 and 0.9 score -0.7 and -0.9, so
    // the second paper wins.
    return bestPaper(list, [&](const CCandidatePaper& paper) {
        double factor = 0;
        for (const QMSize& shape : orientations(paper, width, height, cannotRotate))
            factor = std::max(factor, fitFactor(paper, shape));
        return factor > 0 ? -factor : std::numeric_limits<double>::infinity();
    });
}

int CandidateMaxWidthPaper(const CCandidatePaperList& list, int enabledOnly)
{
    int best = -1;
    for (int i = 0; i < list.m_papers.size(); ++i) {
        const CCandidatePaper& paper = list.m_papers[i];
        // The strict comparison keeps the earlier of two equally wide papers.
        if ((!enabledOnly || paper.m_bEnabled) && (best < 0 || paper.m_nWidth > list.m_papers[best].m_nWidth))
            best = i;
    }
    return best;
}
