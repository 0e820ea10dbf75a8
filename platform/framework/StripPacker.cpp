#include "platform/framework/StripPacker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

namespace {

constexpr double kEps = 1e-9;
constexpr size_t kDensestCandidates = 6;  // opening sizes tried per band by the densest-band strategy
// Trying openers pays on sets of a few standard sizes; with more distinct sizes than this it would cost
// more time than the paper it saves, and those bands open the usual way.
constexpr size_t kDensestClassLimit = 64;

// Sizes below are "inflated": a window takes its size plus one gap in each direction, and the strip is one
// horizontal gap wider than it is. Gaps then fall between neighbours and never at the strip's edges.
struct Shape {
    double a = 0, b = 0;  // across, along (inflated)
};

struct Placed {
    int item = 0;
    double x = 0, y = 0;  // inside the band, inflated (x equals the real x)
    Shape shape;
};

struct Band {
    double length = 0;  // inflated: the vertical gap below included
    double area = 0;    // inflated area of its windows
    std::vector<Placed> windows;
    void add(int item, double x, double y, const Shape& shape)
    {
        windows.push_back({item, x, y, shape});
        length = std::max(length, y + shape.b);
        area += shape.a * shape.b;
    }
};

struct Segment {
    double x, w, y;
};

// The filled outline of one band: segments across it, each at the depth filled so far.
class Skyline {
public:
    explicit Skyline(double width) : m_line{{0, width, 0}} {}

    // The lowest segment not yet at the band's length (leftmost of equals), or null.
    const Segment* Lowest(double length) const
    {
        const Segment* lowest = nullptr;
        for (const Segment& seg : m_line)
            if (seg.y < length - kEps && (!lowest || seg.y < lowest->y - kEps))
                lowest = &seg;
        return lowest;
    }

    // A window at the left end of the segment.
    void Occupy(const Segment& at, const Shape& shape)
    {
        const size_t i = size_t(&at - m_line.data());
        const Segment rest{at.x + shape.a, at.w - shape.a, at.y};
        m_line[i] = {at.x, shape.a, at.y + shape.b};
        if (rest.w > kEps)
            m_line.insert(m_line.begin() + long(i) + 1, rest);
        merge();
    }

    // Gives up a segment nothing fits: it rises to its lower neighbour. False when it has none.
    bool Raise(const Segment& at)
    {
        if (m_line.size() == 1)
            return false;
        const size_t i = size_t(&at - m_line.data());
        const double left = i > 0 ? m_line[i - 1].y : std::numeric_limits<double>::max();
        const double right = i + 1 < m_line.size() ? m_line[i + 1].y : std::numeric_limits<double>::max();
        m_line[i].y = std::min(left, right);
        merge();
        return true;
    }

private:
    void merge()
    {
        for (size_t i = 1; i < m_line.size();) {
            if (std::abs(m_line[i].y - m_line[i - 1].y) <= kEps) {
                m_line[i - 1].w += m_line[i].w;
                m_line.erase(m_line.begin() + long(i));
            } else {
                ++i;
            }
        }
    }

    std::vector<Segment> m_line;
};

// Choices of the band modes; PackStrip tries each and keeps the shortest strip.
struct Strategy {
    bool lowBands = false;     // open bands on the window's shortest fitting side
    bool byArea = false;       // fill a segment with the largest window rather than the widest
    bool densestBand = false;  // open each band with the size that fills it best ...
    double openerRatio = 1;    // ... among those at least this fraction as long as the usual opener
};

constexpr Strategy kStrategies[] = {
    {false, false, false, 1}, {true, false, false, 1}, {false, true, false, 1}, {true, true, false, 1},
    {false, false, true, 0.7}, {false, true, true, 0.7}, {false, false, true, 0},
};

class Packer {
public:
    Packer(const std::vector<PackItem>& items, const PackSettings& s, Strategy strategy = {})
        : m_items(items), m_s(s), m_strategy(strategy), m_width(s.stripWidth + s.horzGap)
    {
    }

    std::vector<PackPlace> inOrder() const
    {
        std::vector<Band> bands;
        double x = 0;
        bool open = false;  // the last band takes more windows
        for (int i = 0; i < int(m_items.size()); ++i) {
            const std::vector<Shape> shapes = fittingShapes(m_items[i]);
            if (shapes.empty()) {
                bands.push_back(aloneInBand(i));
                open = false;
                continue;
            }
            const Shape& shape = shapes.front();  // as it stands whenever that fits
            const bool alone = shape.b - m_s.vertGap > m_s.lengthLimit + kEps;
            if (!open || alone || x + shape.a > m_width + kEps) {
                bands.emplace_back();
                x = 0;
            }
            bands.back().add(i, x, 0, shape);
            x += shape.a;
            open = !alone;
        }
        return stack(bands);
    }

    std::vector<PackPlace> inBands(bool oneLayer)
    {
        m_oneLayer = oneLayer;
        std::vector<Band> bands;
        for (int i = 0; i < int(m_items.size()); ++i)
            if (fittingShapes(m_items[i]).empty())
                bands.push_back(aloneInBand(i));
        groupIntoClasses();
        while (m_left > 0)
            bands.push_back(nextBand());
        return stack(bands);
    }

private:
    // Windows of one size (either way round when they may turn), taken in list order so that equal
    // windows keep the order they were given in.
    struct SizeClass {
        std::vector<Shape> shapes;
        std::vector<int> items;
        size_t next = 0;
        bool empty() const { return next == items.size(); }
    };

    // A class in one of its shapes, with the keys it is ranked by (larger first, then the lower class).
    struct Ranked {
        int cls;
        Shape shape;
        double key1, key2;
        bool operator<(const Ranked& o) const { return std::tie(o.key1, o.key2, cls) < std::tie(key1, key2, o.cls); }
    };

    // The shapes an item may take that fit across the strip, as it stands first.
    std::vector<Shape> fittingShapes(const PackItem& item) const
    {
        std::vector<Shape> shapes;
        const Shape asIs{item.w + m_s.horzGap, item.h + m_s.vertGap};
        const Shape turned{item.h + m_s.horzGap, item.w + m_s.vertGap};
        if (asIs.a <= m_width + kEps)
            shapes.push_back(asIs);
        if (item.canTurn && item.w != item.h && turned.a <= m_width + kEps)
            shapes.push_back(turned);
        return shapes;
    }

    // A window that fits across neither way: as it stands, or, when it will be shrunk, the way that needs
    // the least shrinking.
    Band aloneInBand(int item) const
    {
        const PackItem& i = m_items[item];
        const bool turn = m_s.autoShrink && i.canTurn && i.h < i.w;
        Band band;
        band.add(item, 0, 0, turn ? Shape{i.h + m_s.horzGap, i.w + m_s.vertGap} : Shape{i.w + m_s.horzGap, i.h + m_s.vertGap});
        return band;
    }

    std::vector<PackPlace> stack(const std::vector<Band>& bands) const
    {
        std::vector<PackPlace> places(m_items.size());
        double y = 0;
        for (const Band& band : bands) {
            for (const Placed& p : band.windows) {
                const PackItem& item = m_items[p.item];
                const bool turned = std::abs(p.shape.a - (item.w + m_s.horzGap)) > kEps ||
                                    std::abs(p.shape.b - (item.h + m_s.vertGap)) > kEps;
                places[p.item] = {p.x, y + p.y, turned};
            }
            y += band.length;
        }
        return places;
    }

    void groupIntoClasses()
    {
        std::map<std::vector<std::pair<double, double>>, size_t> known;
        for (int i = 0; i < int(m_items.size()); ++i) {
            std::vector<Shape> shapes = fittingShapes(m_items[i]);
            if (shapes.empty())
                continue;
            std::sort(shapes.begin(), shapes.end(), [](const Shape& x, const Shape& y) { return x.a < y.a; });
            std::vector<std::pair<double, double>> key;
            for (const Shape& shape : shapes)
                key.emplace_back(shape.a, shape.b);
            const auto [at, added] = known.try_emplace(std::move(key), m_classes.size());
            if (added)
                m_classes.push_back({std::move(shapes), {}, 0});
            m_classes[at->second].items.push_back(i);
            ++m_left;
        }
        for (int c = 0; c < int(m_classes.size()); ++c) {
            const std::vector<Shape>& shapes = m_classes[c].shapes;
            for (const Shape& shape : shapes) {
                if (m_oneLayer)
                    m_fitOrder.push_back({c, shape, shape.b, shape.a});
                else
                    m_fitOrder.push_back({c, shape, m_strategy.byArea ? shape.a * shape.b : shape.a, shape.b});
            }
            // The opening shape: the longest one, or for low bands the shortest.
            const Shape opening = *std::max_element(shapes.begin(), shapes.end(), [&](const Shape& x, const Shape& y) {
                return m_strategy.lowBands ? x.b > y.b : x.b < y.b;
            });
            m_openOrder.push_back({c, opening, opening.b, opening.a * opening.b});
        }
        std::stable_sort(m_fitOrder.begin(), m_fitOrder.end());
        std::stable_sort(m_openOrder.begin(), m_openOrder.end());
        rankingChanged();
    }

    // Drops the classes that ran out from the rankings once they are half of them.
    void compact()
    {
        if (m_emptied * 2 <= m_openOrder.size())
            return;
        const auto gone = [&](const Ranked& r) { return m_classes[r.cls].empty(); };
        std::erase_if(m_fitOrder, gone);
        std::erase_if(m_openOrder, gone);
        m_emptied = 0;
        rankingChanged();
    }

    // The smallest width and length from each place of the fit ranking on: a segment that no size from
    // there on fits is known at once (empty classes still count, which only makes the test weaker).
    void rankingChanged()
    {
        m_smallestAfter.assign(m_fitOrder.size() + 1, Shape{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()});
        for (size_t i = m_fitOrder.size(); i-- > 0;)
            m_smallestAfter[i] = {std::min(m_smallestAfter[i + 1].a, m_fitOrder[i].shape.a),
                                  std::min(m_smallestAfter[i + 1].b, m_fitOrder[i].shape.b)};
    }

    const Ranked* opener() const
    {
        for (const Ranked& r : m_openOrder)
            if (!m_classes[r.cls].empty())
                return &r;
        return nullptr;
    }

    // The window that fits the segment best: the first in the fit ranking that fits. In two dimensions the
    // widest (or largest) first, then the longest; in one layer the longest, then the widest. Sizes whose
    // first key alone rules them out are skipped at once.
    const Ranked* bestFit(const Segment& seg, double bandLength) const
    {
        const double room = bandLength - seg.y;
        const double bound = m_oneLayer ? room : m_strategy.byArea ? seg.w * room : seg.w;
        auto it = std::partition_point(m_fitOrder.begin(), m_fitOrder.end(),
                                       [&](const Ranked& r) { return r.key1 > bound + kEps; });
        for (; it != m_fitOrder.end(); ++it) {
            const Shape& smallest = m_smallestAfter[size_t(it - m_fitOrder.begin())];
            if (smallest.a > seg.w + kEps || smallest.b > room + kEps)
                break;
            if (!m_classes[it->cls].empty() && it->shape.a <= seg.w + kEps && it->shape.b <= room + kEps)
                return &*it;
        }
        return nullptr;
    }

    int take(int cls)
    {
        SizeClass& c = m_classes[cls];
        --m_left;
        const int item = c.items[c.next++];
        if (c.empty())
            ++m_emptied;
        return item;
    }

    // The next band: opened as the strategy says, or, for the densest-band strategy, with whichever of the
    // longest sizes left, either way round, fills its band best.
    Band nextBand()
    {
        compact();
        const Ranked* first = opener();
        if (!m_strategy.densestBand || m_classes.size() > kDensestClassLimit)
            return fillBand(first->cls, first->shape);
        std::vector<size_t> cursors;
        for (const SizeClass& c : m_classes)
            cursors.push_back(c.next);
        const int left = m_left;
        const size_t emptied = m_emptied;
        const auto rewind = [&] {
            for (size_t i = 0; i < m_classes.size(); ++i)
                m_classes[i].next = cursors[i];
            m_left = left;
            m_emptied = emptied;
        };
        int bestClass = first->cls;
        Shape bestShape = first->shape;
        double bestDensity = -1;
        size_t tried = 0;
        for (const Ranked& r : m_openOrder) {
            if (m_classes[r.cls].empty())
                continue;
            if (tried++ == kDensestCandidates)
                break;
            for (const Shape& shape : m_classes[r.cls].shapes) {
                if (shape.b < first->shape.b * m_strategy.openerRatio - kEps)
                    continue;
                const double density = fillBand(r.cls, shape).area / (m_width * shape.b);
                rewind();
                if (density > bestDensity + kEps) {
                    bestClass = r.cls;
                    bestShape = shape;
                    bestDensity = density;
                }
            }
        }
        return fillBand(bestClass, bestShape);
    }

    // Two dimensions: a skyline across the band, always filling its lowest segment (leftmost first) with
    // the best fitting window; a segment nothing fits is raised to its lower neighbour. One layer: windows
    // side by side along the band's top edge only.
    Band fillBand(int firstClass, const Shape& firstShape)
    {
        Band band;
        const double length = firstShape.b;
        Skyline skyline(m_width);
        band.add(take(firstClass), 0, 0, firstShape);
        if (length <= kEps)  // a window of no height and no gap below: nothing else fits its band
            return band;
        skyline.Occupy(*skyline.Lowest(length), firstShape);
        while (m_left > 0) {
            const Segment* seg = skyline.Lowest(length);
            if (!seg || (m_oneLayer && seg->y > kEps))
                break;
            if (const Ranked* fit = bestFit(*seg, length)) {
                band.add(take(fit->cls), seg->x, seg->y, fit->shape);
                skyline.Occupy(*seg, fit->shape);
            } else if (m_oneLayer || !skyline.Raise(*seg)) {
                break;
            }
        }
        return band;
    }

    const std::vector<PackItem>& m_items;
    PackSettings m_s;
    Strategy m_strategy;
    double m_width = 0;
    bool m_oneLayer = false;
    std::vector<SizeClass> m_classes;
    std::vector<Ranked> m_fitOrder;   // every class in every fitting shape, best fit first
    std::vector<Ranked> m_openOrder;  // every class in its opening shape, longest first
    std::vector<Shape> m_smallestAfter;
    int m_left = 0;
    size_t m_emptied = 0;  // classes run out since the rankings were last compacted
};

double stripLength(const std::vector<PackItem>& items, const std::vector<PackPlace>& places)
{
    double length = 0;
    for (size_t i = 0; i < items.size(); ++i)
        length = std::max(length, places[i].y + (places[i].turned ? items[i].w : items[i].h));
    return length;
}

}  // namespace

std::vector<PackPlace> PackStrip(const std::vector<PackItem>& items, int mode, const PackSettings& given)
{
    // Gaps come from task files: a negative one is taken as none.
    PackSettings settings = given;
    settings.horzGap = std::max(0.0, settings.horzGap);
    settings.vertGap = std::max(0.0, settings.vertGap);
    if (mode == kPackInOrder)
        return Packer(items, settings).inOrder();
    // Saving paper keeps the shortest strip of all band layouts: one layer sometimes wins on few windows.
    std::vector<PackPlace> best;
    double bestLength = 0;
    for (const bool oneLayer : {true, false}) {
        if (!oneLayer && mode == kPackEasyCutting)
            break;
        for (const Strategy& strategy : kStrategies) {
            std::vector<PackPlace> places = Packer(items, settings, strategy).inBands(oneLayer);
            const double length = stripLength(items, places);
            if (best.empty() || length < bestLength - kEps) {
                best = std::move(places);
                bestLength = length;
            }
        }
    }
    return best;
}
