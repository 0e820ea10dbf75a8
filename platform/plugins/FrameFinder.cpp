/*
 * Finds the sheet frames drawn in a scene and tells the paper form, scale and orientation of each.
 * FrameFinder::find takes the axis-parallel rectangles from findRectangles, largest first, and
 * tries each as a sheet's outer edge (matchOuter), then as an inner frame whose margins must be
 * added (matchInner). Both go through every usable scale and form and let MatchScore keep the
 * best. An accepted frame hides the rectangles inside it, so the order by size matters. The
 * constructor fills m_forms, in millimetres, which the matching and naming read; pageFrame builds
 * a frame from a known page size without searching. Since y grows upwards, a QRectF's top() is
 * here the lower edge.
 */
#include "platform/plugins/FrameFinder.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace plugins {

namespace {

constexpr double kToleranceMm = 1.0;  // paper millimetres a drawn frame may be off its form
constexpr double kSnap = 0.01;        // drawing units that count as the same coordinate
// The highest multiple of a form's short side that the constructor adds as a lengthened form.
constexpr int kMaxLengthening = 9;
constexpr qsizetype kMaxGroup = 1000;  // equal horizontal segments considered per span (a frame has two)
// Paper millimetres; a rectangle further than this from the outer edge is not taken as its inner
// frame.
constexpr double kMaxMarginMm = 35;
// Slack for rounding, so that values equal but for floating-point noise count as ties.
constexpr double kTie = 1e-6;

// The better of two matches. A size within the tolerance at a scale nearer to 1:1 wins over a closer fit at
// an enlarging or reducing scale (an A3 drawn 0.8 mm long is an A3 at 1:1, not an A1 at 2:1); at the same
// distance from 1:1 the smaller error wins. A fit only at the tolerance's edge counts after every fit
// inside it, and among such fits the smaller error wins, the scale nearer to 1:1 on a tie.
struct MatchScore {
    double error = kToleranceMm;
    double scaleDistance = HUGE_VAL;
    bool inside = false;
    bool found = false;

    // Returns true when the new match is better and has been stored as the best; the caller must
    // then keep its own data for that match.
    bool improvedBy(double otherError, double unitsPerMm)
    {
        if (otherError > kToleranceMm + kTie)
            return false;
        // The logarithm makes enlarging and reducing count alike: 2:1 and 1:2 both lie 0.693 from
        // 1:1.
        const double distance = std::abs(std::log(unitsPerMm));
        // An error of exactly 1 mm is accepted by the test above but does not count as inside.
        const bool otherInside = otherError < kToleranceMm - kTie;
        if (found && !beatenBy(otherError, distance, otherInside))
            return false;
        error = otherError;
        scaleDistance = distance;
        inside = otherInside;
        found = true;
        return true;
    }

private:
    bool beatenBy(double otherError, double distance, bool otherInside) const
    {
        if (otherInside != inside)
            return otherInside;
        // Three-way comparisons with kTie as slack: better, equal or worse. A full tie returns
        // false, so the match found first stays.
        const bool smallerError = otherError < error - kTie, sameError = !smallerError && otherError <= error + kTie;
        const bool nearer = distance < scaleDistance - kTie, sameDistance = !nearer && distance <= scaleDistance + kTie;
        if (inside)
            return nearer || (sameDistance && smallerError);
        return smallerError || (sameError && nearer);
    }
};

// The long side of a lengthened form as the standard's table gives it (A4×4 is 297 × 841, not 4 × 210 = 840),
// by the lengthened form's short side (the base form's long side) and the multiple; 0 for a form outside it.
double standardLengthenedSide(double shortSide, int multiple)
{
    struct Row { double shortSide; int multiple; double longSide; };
    static constexpr Row kTable[] = {
        {1189, 2, 1682}, {1189, 3, 2523}, {841, 3, 1783}, {841, 4, 2378}, {594, 3, 1261}, {594, 4, 1682},
        {594, 5, 2102}, {420, 3, 891}, {420, 4, 1189}, {420, 5, 1486}, {420, 6, 1783}, {420, 7, 2080},
        {297, 3, 630}, {297, 4, 841}, {297, 5, 1051}, {297, 6, 1261}, {297, 7, 1471}, {297, 8, 1682},
        {297, 9, 1892}};
    // The short side is compared with a tolerance, so forms with slightly different sizes still
    // find their row. For 297 and 4 this gives 841; for 297 and 2 there is no row and the result
    // is 0.
    for (const Row& row : kTable)
        if (row.multiple == multiple && std::abs(row.shortSide - shortSide) <= kToleranceMm)
            return row.longSide;
    return 0;
}

// Turns a coordinate into a whole number of 0.01 steps, 12.344 into 1234, so that it can serve as
// an exact key in the hash and the sets.
qint64 snap(double v) { return qint64(std::llround(v / kSnap)); }

// Margins in paper millimetres, by the sheet's short side: 297 gives 10 without a binding edge and
// 5 beside one, 420 gives 10 for both, 594 gives 20 and 10.
double marginAllRound(const PaperForm& form) { return form.shortSide >= 594 ? 20 : 10; }
double marginBesideBinding(const PaperForm& form) { return form.shortSide >= 420 ? 10 : 5; }

bool inside(const QRectF& small, const QRectF& big)
{
    // Touching edges count as inside, so a rectangle is also inside itself; callers that mind must
    // exclude it.
    const double e = kSnap;
    return small.left() >= big.left() - e && small.right() <= big.right() + e && small.top() >= big.top() - e
           && small.bottom() <= big.bottom() + e;
}

}  // namespace

QList<FoundRectangle> findRectangles(const Scene& scene, const QStringList& layers)
{
    struct Horizontal {
        double y;
        SceneTurn turn;
    };
    // A rectangle is two horizontals with the same x span and two verticals joining their ends.
    // Grouping by span means that only horizontals which can belong together are paired.
    QHash<QPair<qint64, qint64>, QList<Horizontal>> horizontals;  // by x span: the y of each segment
    std::set<std::tuple<qint64, qint64, qint64>> verticals;    // x, lower y, upper y
    for (const ScenePath& path : scene.paths()) {
        if (path.curve || (!layers.isEmpty() && !layers.contains(path.layer, Qt::CaseInsensitive)))
            continue;  // curves are never a frame's straight edges
        const qsizetype n = path.points.size();
        // A closed path has one more segment, from the last point back to the first, which the
        // modulo supplies.
        for (qsizetype i = 0; i + 1 < n + (path.closed ? 1 : 0); ++i) {
            const QPointF a = path.points[i], b = path.points[(i + 1) % n];
            const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
            // Points that coincide have no direction and would pass the horizontal test below.
            if (len <= kSnap)
                continue;
            // The tolerance grows with the length: a segment of 1000 units may be off by 0.001.
            if (std::abs(a.y() - b.y()) <= 1e-6 * len)
                horizontals[{snap(std::min(a.x(), b.x())), snap(std::max(a.x(), b.x()))}].append({a.y(), path.turn});
            else if (std::abs(a.x() - b.x()) <= 1e-6 * len)
                verticals.insert({snap(a.x()), snap(std::min(a.y(), b.y())), snap(std::max(a.y(), b.y()))});
        }
    }
    QList<FoundRectangle> out;
    std::set<std::tuple<qint64, qint64, qint64, qint64>> seen;
    for (auto it = horizontals.cbegin(); it != horizontals.cend(); ++it) {
        QList<Horizontal> ys = it.value();
        // Pairing grows with the square of the group, so very large groups such as dense hatching
        // or tables are left out.
        if (ys.size() < 2 || ys.size() > kMaxGroup)
            continue;
        // Ascending y makes y1 the lower edge in each pair, matching the order in which the
        // verticals are stored.
        std::sort(ys.begin(), ys.end(), [](const Horizontal& a, const Horizontal& b) { return a.y < b.y; });
        const auto [x1, x2] = it.key();
        for (qsizetype i = 0; i < ys.size(); ++i)
            for (qsizetype j = i + 1; j < ys.size(); ++j) {
                const qint64 y1 = snap(ys[i].y), y2 = snap(ys[j].y);
                // Both sides must be single segments that reach exactly from one horizontal to the
                // other on the snapped grid.
                if (y1 == y2 || !verticals.count({x1, y1, y2}) || !verticals.count({x2, y1, y2}))
                    continue;
                // A rectangle drawn twice is reported once. Its turn is taken from the lower edge.
                if (seen.insert({x1, x2, y1, y2}).second)
                    out.append({QRectF(QPointF(x1 * kSnap, y1 * kSnap), QPointF(x2 * kSnap, y2 * kSnap)), ys[i].turn});
            }
    }
    return out;
}

FrameFinder::FrameFinder(const CPredefineDrawingFormList& forms, const CProportionList& scales, double bindingEdge)
    : m_scales(scales.m_proportions), m_bindingEdge(bindingEdge)
{
    for (const CPredefineDrawingForm& form : forms.m_forms) {
        // Forms that are not metric are given in inches.
        const double unit = form.m_nMetric ? 1.0 : 25.4;
        // The short side goes first whatever way the list has the form, as the matching compares
        // short with short and long with long.
        const double a = std::min(form.m_dWidth, form.m_dLength) * unit;
        const double b = std::max(form.m_dWidth, form.m_dLength) * unit;
        if (a > 0)
            m_forms.append({form.m_strName, a, b});
    }
    // Lengthened forms, unless a form of the list already has that size.
    const QList<PaperForm> base = m_forms;
    // Goes over a copy, because m_forms grows inside the loop and lengthened forms must not be
    // lengthened again.
    for (const PaperForm& form : base)
        for (int n = 2; n <= kMaxLengthening; ++n) {
            const double standard = standardLengthenedSide(form.longSide, n);
            const PaperForm longer{QStringLiteral("%1×%2").arg(form.name).arg(n), form.longSide,
                                   standard > 0 ? standard : form.shortSide * n};
            // Doubling A4 gives 297 × 420, which is A3; without this test the same size could be
            // found under two names.
            const bool known = std::any_of(m_forms.cbegin(), m_forms.cend(), [&](const PaperForm& f) {
                return std::abs(f.shortSide - longer.shortSide) <= kToleranceMm
                       && std::abs(f.longSide - longer.longSide) <= kToleranceMm;
            });
            if (!known)
                m_forms.append(longer);
        }
}

std::optional<FoundFrame> FrameFinder::matchOuter(const FoundRectangle& found) const
{
    const QRectF& rect = found.rect;
    std::optional<FoundFrame> best;
    MatchScore score;
    for (const CDrawingProportion& scale : m_scales) {
        // A scale with a zero or negative part would break the division here and the logarithm in
        // MatchScore.
        if (scale.m_dPaperUnits <= 0 || scale.m_dDrawingUnits <= 0)
            continue;
        // Drawing units per paper millimetre. At 1:100 this is 100, so a rectangle of 42000 ×
        // 29700 measures 420 × 297 on paper and fits A3 with no error.
        const double unitsPerMm = scale.m_dDrawingUnits / scale.m_dPaperUnits;
        const double w = rect.width() / unitsPerMm, h = rect.height() / unitsPerMm;
        for (const PaperForm& form : m_forms) {
            // The worse of the two sides counts, so both have to be within the tolerance.
            const double error = std::max(std::abs(std::min(w, h) - form.shortSide),
                                          std::abs(std::max(w, h) - form.longSide));
            if (!score.improvedBy(error, unitsPerMm))
                continue;
            const QSizeF paper = w >= h ? QSizeF(form.longSide, form.shortSide) : QSizeF(form.shortSide, form.longSide);
            // The rectangle stands in as its own inner frame until find replaces it.
            best = FoundFrame{rect, rect, form.name, scale.m_dPaperUnits, scale.m_dDrawingUnits, paper, found.turn};
        }
    }
    return best;
}

QList<FrameFinder::Margins> FrameFinder::marginsOf(const PaperForm& form, SceneTurn turn) const
{
    const double c = marginBesideBinding(form), e = marginAllRound(form);
    // The margins with a binding edge come first: standardInnerFrame takes the first entry, and on
    // a tie matchInner keeps it. Equal margins need no turning.
    return {turned({m_bindingEdge, c, c, c}, turn), {e, e, e, e}};
}

FrameFinder::Margins FrameFinder::turned(const Margins& own, SceneTurn turn)
{
    // The sides counter-clockwise from the right; the mirror trades left and right, each quarter turn moves
    // a side to the next.
    double sides[4] = {own.right, own.top, own.left, own.bottom};
    // The mirror is applied before the quarter turns; the other order would put the binding edge
    // on the wrong side for odd turns.
    if (turn.mirrored)
        std::swap(sides[0], sides[2]);
    double placed[4];
    // With one quarter turn the left side, index 2, moves to index 3, so a binding edge on the
    // left ends up at the bottom.
    for (int i = 0; i < 4; ++i)
        placed[(i + turn.quarters) % 4] = sides[i];
    return {placed[2], placed[0], placed[1], placed[3]};
}

std::optional<FoundFrame> FrameFinder::matchInner(const FoundRectangle& found) const
{
    const QRectF& rect = found.rect;
    std::optional<FoundFrame> best;
    MatchScore score;
    for (const CDrawingProportion& scale : m_scales) {
        if (scale.m_dPaperUnits <= 0 || scale.m_dDrawingUnits <= 0)
            continue;
        const double u = scale.m_dDrawingUnits / scale.m_dPaperUnits;
        const double w = rect.width() / u, h = rect.height() / u;
        for (const PaperForm& form : m_forms)
            for (const Margins& m : marginsOf(form, found.turn)) {
                // Adds the margins back to get the sheet: 390 × 287 with margins of 25 and 5 at
                // the sides and 5 above and below gives 420 × 297, an A3.
                const double paperW = w + m.left + m.right, paperH = h + m.top + m.bottom;
                const double error = std::max(std::abs(std::min(paperW, paperH) - form.shortSide),
                                              std::abs(std::max(paperW, paperH) - form.longSide));
                if (!score.improvedBy(error, u))
                    continue;
                // Margins are in paper millimetres, so u brings them to drawing units. The
                // rectangle's top() is its lower edge and therefore takes the bottom margin.
                const QRectF outer(QPointF(rect.left() - m.left * u, rect.top() - m.bottom * u),
                                   QPointF(rect.right() + m.right * u, rect.bottom() + m.top * u));
                const QSizeF paper = paperW >= paperH ? QSizeF(form.longSide, form.shortSide)
                                                      : QSizeF(form.shortSide, form.longSide);
                best = FoundFrame{outer, rect, form.name, scale.m_dPaperUnits, scale.m_dDrawingUnits, paper,
                                  found.turn};
            }
    }
    return best;
}

QRectF FrameFinder::innerFrameOf(const FoundFrame& frame, const QList<FoundRectangle>& candidates) const
{
    const double u = frame.drawingUnits / frame.paperUnits;
    const double limit = kMaxMarginMm * u;
    QRectF best;
    for (const FoundRectangle& candidate : candidates) {
        const QRectF& r = candidate.rect;
        // The outer rectangle is among the candidates and would pass the inside test.
        if (r == frame.outer || !inside(r, frame.outer))
            continue;
        const double margins[] = {r.left() - frame.outer.left(), frame.outer.right() - r.right(),
                                  r.top() - frame.outer.top(), frame.outer.bottom() - r.bottom()};
        // All four sides must lie strictly inside and within the limit, 3500 units at 1:100. Of
        // those the largest wins, so a table or title block does not displace the frame around it.
        if (std::all_of(std::begin(margins), std::end(margins), [&](double m) { return m > 0 && m <= limit; })
            && r.width() * r.height() > best.width() * best.height())
            best = r;
    }
    return best.isNull() ? standardInnerFrame(frame) : best;
}

// No inner frame drawn: the standard one with a binding edge.
QRectF FrameFinder::standardInnerFrame(const FoundFrame& frame) const
{
    const double u = frame.drawingUnits / frame.paperUnits;
    // marginsOf looks only at the form's sides, so they are rebuilt from the paper size with the
    // shorter one first.
    const PaperForm form{frame.formName, std::min(frame.paperSize.width(), frame.paperSize.height()),
                         std::max(frame.paperSize.width(), frame.paperSize.height())};
    const Margins m = marginsOf(form, frame.turn).first();
    // For an A3 lying at 1:1 with a binding edge of 25 and no turn, the outer 0 to 420 by 0 to 297
    // gives an inner frame from (25, 5) to (415, 292).
    return QRectF(QPointF(frame.outer.left() + m.left * u, frame.outer.top() + m.bottom * u),
                  QPointF(frame.outer.right() - m.right * u, frame.outer.bottom() - m.top * u));
}

QList<FoundFrame> FrameFinder::find(const Scene& scene) const
{
    QList<FoundRectangle> candidates = findRectangles(scene, m_frameLayers);
    std::sort(candidates.begin(), candidates.end(), [](const FoundRectangle& a, const FoundRectangle& b) {
        return a.rect.width() * a.rect.height() > b.rect.width() * b.rect.height();
    });
    QList<FoundFrame> frames;
    // Captures the list by reference, so it sees the frames accepted so far.
    auto covered = [&frames](const QRectF& r) {
        return std::any_of(frames.cbegin(), frames.cend(), [&](const FoundFrame& f) { return inside(r, f.outer); });
    };
    // Largest first, so a frame's inner frame and everything drawn in it are never taken as frames.
    for (const FoundRectangle& r : candidates) {
        if (covered(r.rect))
            continue;
        // The outer reading goes first; only a rectangle that fits no form as it stands is tried
        // as an inner frame.
        if (std::optional<FoundFrame> frame = matchOuter(r)) {
            frame->inner = innerFrameOf(*frame, candidates);
            frames.append(*frame);
        } else if (std::optional<FoundFrame> drawnInner = matchInner(r)) {
            // This match already carries its computed outer edge, which covered uses from now on.
            frames.append(*drawnInner);
        }
    }
    // Reading order: upper frames first, those level with each other from left to right. bottom()
    // is the upper edge here.
    std::sort(frames.begin(), frames.end(), [](const FoundFrame& a, const FoundFrame& b) {
        if (std::abs(a.outer.bottom() - b.outer.bottom()) > kSnap)
            return a.outer.bottom() > b.outer.bottom();
        return a.outer.left() < b.outer.left();
    });
    return frames;
}

FoundFrame FrameFinder::pageFrame(const QSizeF& paperMm) const
{
    FoundFrame frame;
    frame.outer = QRectF(QPointF(0, 0), paperMm);
    frame.formName = formNameOf(paperMm);
    frame.paperSize = paperMm;
    // Comes last because it reads the outer edge and paper size set above; scale and turn keep
    // FoundFrame's defaults.
    frame.inner = standardInnerFrame(frame);
    return frame;
}

QString FrameFinder::formNameOf(const QSizeF& paperMm) const
{
    // Sorting the sides makes the lookup independent of orientation.
    const double a = std::min(paperMm.width(), paperMm.height()), b = std::max(paperMm.width(), paperMm.height());
    for (const PaperForm& form : m_forms)
        if (std::abs(form.shortSide - a) <= kToleranceMm && std::abs(form.longSide - b) <= kToleranceMm)
            return form.name;
    // No form fits: the rounded size serves as the name, width first, such as 500x300 for 500.4 by
    // 300.
    return QStringLiteral("%1x%2").arg(std::round(paperMm.width())).arg(std::round(paperMm.height()));
}

}  // namespace plugins
