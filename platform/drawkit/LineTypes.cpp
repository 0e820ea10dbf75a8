/*
 * Turns a line type's signed lengths into an alternating pattern that opens with a dash, and cuts
 * polylines by it. LinePatterns looks a name up, has runsOf merge neighbours and patternOf turn
 * the result, and keeps the answer. dashedLine then checks that the pattern suits the line before
 * a Dasher walks it, carrying the state of the current element from one segment to the next so
 * that dashes bend round corners.
 */
#include "platform/drawkit/LineTypes.h"

#include <cmath>
#include <numeric>

namespace drawkit {

namespace {

constexpr double kMaxPieces = 100000;

struct Element {
    bool dash;
    double length;
};

// The file's pattern (positive dashes, negative gaps, 0 dots) as runs of dashes and gaps, each run merged.
std::vector<Element> runsOf(const std::vector<double>& file)
{
    // The lengths 2, 1, -0.5, -0.5, 0 become a dash of 3, a gap of 1 and a dash of 0, the dot. One
    // length that is not finite empties the list, and the line type then counts as continuous.
    std::vector<Element> runs;
    for (const double v : file) {
        if (!std::isfinite(v))
            return {};
        const Element e{v >= 0, std::abs(v)};
        if (!runs.empty() && runs.back().dash == e.dash)
            runs.back().length += e.length;
        else
            runs.push_back(e);
    }
    return runs;
}

// Runs as a pattern that opens with a dash: turned to start at a dash that follows a gap, the runs that met
// at the ends merged, the phase where the file's pattern began.
std::optional<LinePattern> patternOf(const std::vector<Element>& runs)
{
    // Dash 2, gap 1, dash 3 is turned to start at the last dash, which meets the first: lengths 5
    // and 1, phase 3, so a line still begins with the file's dash of 2.
    const size_t n = runs.size();
    size_t k = 0;
    while (k < n && !(runs[k].dash && !runs[(k + n - 1) % n].dash))
        ++k;
    if (k == n)
        return std::nullopt;  // all dashes or all gaps
    LinePattern p;
    bool lastDash = false;
    for (size_t j = 0; j < n; ++j) {
        const Element& e = runs[(k + j) % n];
        if (j > 0 && e.dash == lastDash)
            p.lengths.back() += e.length;
        else
            p.lengths.push_back(e.length);
        lastDash = e.dash;
        if (k + j >= n)
            continue;
        p.phase += e.length;  // runs before the file's first one
    }
    // Without a turn the loop has added up a whole period, which is the same place as 0.
    if (k == 0)
        p.phase = 0;
    if (p.lengths.size() % 2)
        p.lengths.push_back(0);
    if (!(p.period() > 0))
        return std::nullopt;
    return p;
}

double lengthOf(const Points& line)
{
    double length = 0;
    for (size_t i = 1; i < line.size(); ++i)
        length += std::hypot(line[i].x() - line[i - 1].x(), line[i].y() - line[i - 1].y());
    return length;
}

// Walks a line through a pattern, collecting what its dashes and dots draw.
class Dasher {
public:
    // Uses up the phase before the walk: lengths 5 and 1 with phase 3 at scale 2 leave 4 of the
    // first dash's 10. The lengths are held by reference, so the pattern must outlive the walk.
    Dasher(const LinePattern& pattern, double scale) : m_lengths(pattern.lengths), m_scale(scale)
    {
        m_left = m_lengths[0] * scale;
        double skip = std::fmod(pattern.phase, pattern.period()) * scale;
        while (skip > 0) {
            if (skip < m_left) {
                m_left -= skip;
                break;
            }
            skip -= m_left;
            next();
        }
    }

    std::vector<Points> walk(const Points& line)
    {
        // Equal only when the phase ended right at the start of an element; a dot is drawn at the
        // line's start only then.
        enter(line.front(), m_left == m_lengths[m_at] * m_scale);
        for (size_t i = 1; i < line.size(); ++i)
            along(line[i - 1], line[i]);
        // A dash left open at the line's end is kept if it has two points, since a single one
        // would pass for a dot.
        if (m_piece.size() >= 2)
            m_out.push_back(std::move(m_piece));
        return std::move(m_out);
    }

private:
    bool inDash() const { return m_at % 2 == 0; }
    void next()
    {
        m_at = (m_at + 1) % m_lengths.size();
        m_left = m_lengths[m_at] * m_scale;
    }
    // At `p` the walk is in element m_at; `fresh` when that element starts there.
    void enter(QPointF p, bool fresh)
    {
        if (!inDash())
            return;
        if (m_lengths[m_at] > 0)
            m_piece = {p};
        else if (fresh)
            m_out.push_back({p});  // a dot
    }
    void along(QPointF a, QPointF b)
    {
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        double t = 0;
        // Dash 3 and gap 1 on a segment of 10 draw 0 to 3 and 4 to 7, and leave a dash open from 8
        // with 1 still to go. A segment of no length never enters the loop, so the division by
        // length holds.
        while (length - t > m_left) {
            t += m_left;
            const QPointF p = a + (b - a) * (t / length);
            if (inDash() && !m_piece.empty()) {
                m_piece.push_back(p);
                m_out.push_back(std::move(m_piece));
                // A moved-from container need not be empty, and the empty() tests here rely on it.
                m_piece.clear();
            }
            next();
            enter(p, true);
        }
        m_left -= length - t;
        if (inDash() && !m_piece.empty())
            m_piece.push_back(b);
    }

    const std::vector<double>& m_lengths;
    const double m_scale;
    size_t m_at = 0;
    double m_left = 0;
    Points m_piece;
    std::vector<Points> m_out;
};

}  // namespace

double LinePattern::period() const { return std::accumulate(lengths.begin(), lengths.end(), 0.0); }

QString linetypeName(const Entity& e, const Layer* layer, const QString& blockLinetype)
{
    if (e.linetype.compare(QLatin1String("BYLAYER"), Qt::CaseInsensitive) == 0)
        return layer ? layer->linetype : QStringLiteral("Continuous");
    if (e.linetype.compare(QLatin1String("BYBLOCK"), Qt::CaseInsensitive) == 0)
        return blockLinetype;
    return e.linetype;
}

std::shared_ptr<const LinePattern> LinePatterns::of(const QString& linetype)
{
    // Upper case lets different spellings of a name share one entry.
    const QString key = linetype.toUpper();
    if (const auto found = m_made.find(key); found != m_made.end())
        return found->second;
    std::shared_ptr<const LinePattern> made;
    if (const Linetype* t = m_db.linetypes.find(linetype))
        if (const auto p = patternOf(runsOf(t->pattern)))
            made = std::make_shared<const LinePattern>(*p);
    // A null result is stored too, so a continuous or unknown name is looked up only once.
    m_made.emplace(key, made);
    return made;
}

std::shared_ptr<const LinePattern> LinePatterns::of(const Entity& e, const Layer* layer, const QString& blockLinetype)
{
    const auto* unknown = entity_cast<UnknownEntity>(&e);
    if (unknown && unknown->name == QLatin1String("HATCH"))
        return nullptr;
    return of(linetypeName(e, layer, blockLinetype));
}

std::optional<std::vector<Points>> dashedLine(const Points& line, const LinePattern& pattern, double scale)
{
    const double period = pattern.period() * scale;
    if (line.empty() || !(period >= 1) || !std::isfinite(period))
        return std::nullopt;
    // Each pair of lengths draws one piece: a line of 3,000 with a period of 6 and two lengths
    // gives 500. This bounds the walk before it starts.
    const double pieces = lengthOf(line) / period * double(pattern.lengths.size() / 2);
    if (!(pieces <= kMaxPieces))
        return std::nullopt;
    return Dasher(pattern, scale).walk(line);
}

}  // namespace drawkit
