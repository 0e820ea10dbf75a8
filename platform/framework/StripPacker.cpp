#include "platform/framework/StripPacker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kEps = 1e-9;

// Sizes below are "inflated": a window takes its size plus one gap in each direction, and the strip is one
// horizontal gap wider than it is. Gaps then fall between neighbours and never at the strip's edges.
struct Shape {
    double a = 0, b = 0;  // across, along (inflated)
    bool turned = false;
};

struct Placed {
    int item = 0;
    double x = 0, y = 0;  // inside the band, inflated (x equals the real x)
    bool turned = false;
};

struct Band {
    double height = 0;  // real: the longest window of the band
    double area = 0;    // inflated area of its windows
    std::vector<Placed> windows;
    void add(int item, double x, double y, const Shape& shape, double vertGap)
    {
        windows.push_back({item, x, y, shape.turned});
        area += shape.a * shape.b;
        height = std::max(height, y + shape.b - vertGap);
    }
};

// Choices of the dense and one-layer modes; PackStrip tries each and keeps the shortest strip.
struct Strategy {
    bool lowBands = false;  // open bands on the window's shortest fitting side
    bool byArea = false;    // fill a segment with the largest window rather than the widest
    bool densestBand = false;  // open each band with the window that fills it best ...
    double openerRatio = 1;    // ... among those at least this fraction as long as the usual opener
};

// Tried in turn by PackStrip; each wins on some mixes of sizes and strip widths.
constexpr Strategy kStrategies[] = {
    {false, false, false, 1}, {true, false, false, 1}, {false, true, false, 1}, {true, true, false, 1},
    {false, false, true, 0.7}, {false, true, true, 0.7}, {false, false, true, 0},
};

class Packer {
public:
    Packer(const std::vector<PackItem>& items, const PackSettings& s, Strategy strategy = {})
        : m_items(items), m_s(s), m_strategy(strategy)
    {
        m_width = s.stripWidth + s.horzGap;
    }

    // The shapes an item may take that fit across the strip.
    std::vector<Shape> fittingShapes(const PackItem& item) const
    {
        std::vector<Shape> shapes;
        const Shape asIs{item.w + m_s.horzGap, item.h + m_s.vertGap, false};
        const Shape turned{item.h + m_s.horzGap, item.w + m_s.vertGap, true};
        if (asIs.a <= m_width + kEps)
            shapes.push_back(asIs);
        if (item.canTurn && item.w != item.h && turned.a <= m_width + kEps)
            shapes.push_back(turned);
        return shapes;
    }

    // A window that fits across neither way: as it stands, or, when it will be shrunk, the way that needs
    // the least shrinking.
    Shape oversizeShape(const PackItem& item) const
    {
        const Shape asIs{item.w + m_s.horzGap, item.h + m_s.vertGap, false};
        if (m_s.autoShrink && item.canTurn && item.h < item.w)
            return {item.h + m_s.horzGap, item.w + m_s.vertGap, true};
        return asIs;
    }

    Band aloneInBand(int item) const
    {
        Band band;
        band.add(item, 0, 0, oversizeShape(m_items[item]), m_s.vertGap);
        return band;
    }

    std::vector<PackPlace> stack(const std::vector<Band>& bands) const
    {
        std::vector<PackPlace> places(m_items.size());
        double y = 0;
        for (const Band& band : bands) {
            for (const Placed& p : band.windows)
                places[p.item] = {p.x, y + p.y, p.turned};
            y += band.height + m_s.vertGap;
        }
        return places;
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
            bands.back().add(i, x, 0, shape, m_s.vertGap);
            x += shape.a;
            open = !alone;
        }
        return stack(bands);
    }

    std::vector<PackPlace> inBands(bool oneLayer)
    {
        groupIntoClasses();
        std::vector<Band> bands;
        for (int i = 0; i < int(m_items.size()); ++i)
            if (fittingShapes(m_items[i]).empty())
                bands.push_back(aloneInBand(i));
        while (m_left > 0)
            bands.push_back(nextBand(oneLayer));
        return stack(bands);
    }

private:
    // Windows of one size, taken in list order so that equal windows keep the order they were given in.
    struct SizeClass {
        std::vector<Shape> shapes;
        std::vector<int> items;
        size_t next = 0;
        bool empty() const { return next == items.size(); }
    };

    struct Segment {
        double x, w, y;
    };

    void groupIntoClasses()
    {
        for (int i = 0; i < int(m_items.size()); ++i) {
            const PackItem& item = m_items[i];
            std::vector<Shape> shapes = fittingShapes(item);
            if (shapes.empty())
                continue;
            auto same = std::find_if(m_classes.begin(), m_classes.end(), [&](const SizeClass& c) {
                return c.shapes.size() == shapes.size() && c.shapes[0].a == shapes[0].a && c.shapes[0].b == shapes[0].b &&
                       c.shapes[0].turned == shapes[0].turned;
            });
            if (same == m_classes.end())
                same = m_classes.insert(m_classes.end(), SizeClass{std::move(shapes), {}, 0});
            same->items.push_back(i);
            ++m_left;
        }
    }

    // The band starts with the longest window left, on its longest fitting side, or with the window whose
    // shortest fitting side is longest, on that side (low bands), as the strategy says.
    std::pair<SizeClass*, Shape> opener() const
    {
        SizeClass* best = nullptr;
        Shape bestShape;
        for (const SizeClass& c : m_classes) {
            if (c.empty())
                continue;
            Shape shape = c.shapes.front();
            for (const Shape& other : c.shapes)
                if (m_strategy.lowBands ? other.b < shape.b : other.b > shape.b)
                    shape = other;
            if (!best || shape.b > bestShape.b + kEps ||
                (shape.b > bestShape.b - kEps && shape.a * shape.b > bestShape.a * bestShape.b + kEps)) {
                best = const_cast<SizeClass*>(&c);
                bestShape = shape;
            }
        }
        return {best, bestShape};
    }

    // The window that fits the segment best: in two dimensions the widest or the largest (as the strategy
    // says), then the longest; in one layer the longest, then the widest, so that the band's length is used.
    std::pair<SizeClass*, Shape> bestFit(const Segment& seg, double bandLength, bool oneLayer)
    {
        const auto score = [&](const Shape& s) -> std::pair<double, double> {
            if (oneLayer)
                return {s.b, s.a};
            return {m_strategy.byArea ? s.a * s.b : s.a, s.b};
        };
        SizeClass* best = nullptr;
        std::pair<double, double> bestScore;
        Shape bestShape;
        for (SizeClass& c : m_classes) {
            if (c.empty())
                continue;
            for (const Shape& shape : c.shapes) {
                if (shape.a > seg.w + kEps || seg.y + shape.b > bandLength + kEps)
                    continue;
                const std::pair<double, double> s = score(shape);
                if (!best || s.first > bestScore.first + kEps ||
                    (s.first > bestScore.first - kEps && s.second > bestScore.second + kEps)) {
                    best = &c;
                    bestScore = s;
                    bestShape = shape;
                }
            }
        }
        return {best, bestShape};
    }

    // The next band: opened as the strategy says, or, for the densest-band strategy, with whichever window
    // and side among the longest windows left fills its band best.
    Band nextBand(bool oneLayer)
    {
        const auto [first, firstShape] = opener();
        if (!m_strategy.densestBand)
            return fillBand(*first, firstShape, oneLayer);
        std::vector<size_t> cursors;
        for (const SizeClass& c : m_classes)
            cursors.push_back(c.next);
        const int left = m_left;
        const auto rewind = [&] {
            for (size_t i = 0; i < m_classes.size(); ++i)
                m_classes[i].next = cursors[i];
            m_left = left;
        };
        SizeClass* best = nullptr;
        Shape bestShape;
        double bestDensity = -1;
        for (SizeClass& c : m_classes) {
            if (c.empty())
                continue;
            for (const Shape& shape : c.shapes) {
                if (shape.b < firstShape.b * m_strategy.openerRatio - kEps)
                    continue;
                const double density = fillBand(c, shape, oneLayer).area / (m_width * shape.b);
                rewind();
                if (density > bestDensity + kEps) {
                    best = &c;
                    bestShape = shape;
                    bestDensity = density;
                }
            }
        }
        return fillBand(*best, bestShape, oneLayer);
    }

    int take(SizeClass& c)
    {
        --m_left;
        return c.items[c.next++];
    }

    static void merge(std::vector<Segment>& line)
    {
        for (size_t i = 1; i < line.size();) {
            if (std::abs(line[i].y - line[i - 1].y) <= kEps) {
                line[i - 1].w += line[i].w;
                line.erase(line.begin() + long(i));
            } else {
                ++i;
            }
        }
    }

    static void occupy(std::vector<Segment>& line, size_t at, const Shape& shape)
    {
        Segment& seg = line[at];
        const Segment rest{seg.x + shape.a, seg.w - shape.a, seg.y};
        seg = {seg.x, shape.a, seg.y + shape.b};
        if (rest.w > kEps)
            line.insert(line.begin() + long(at) + 1, rest);
        merge(line);
    }

    // Two dimensions: a skyline across the band, always filling its lowest segment (leftmost first) with
    // the best fitting window; a segment nothing fits is raised to its lower neighbour. One layer: windows
    // side by side along the band's top edge only.
    Band fillBand(SizeClass& first, const Shape& firstShape, bool oneLayer)
    {
        Band band;
        const double length = firstShape.b;
        std::vector<Segment> line{{0, m_width, 0}};
        band.add(take(first), 0, 0, firstShape, m_s.vertGap);
        occupy(line, 0, firstShape);
        while (m_left > 0) {
            size_t at = line.size();
            for (size_t i = 0; i < line.size(); ++i)
                if (line[i].y < length - kEps && (at == line.size() || line[i].y < line[at].y - kEps))
                    at = i;
            if (at == line.size() || (oneLayer && line[at].y > kEps))
                break;
            const auto [c, shape] = bestFit(line[at], length, oneLayer);
            if (c) {
                band.add(take(*c), line[at].x, line[at].y, shape, m_s.vertGap);
                occupy(line, at, shape);
                continue;
            }
            if (oneLayer || line.size() == 1)
                break;
            const double left = at > 0 ? line[at - 1].y : std::numeric_limits<double>::max();
            const double right = at + 1 < line.size() ? line[at + 1].y : std::numeric_limits<double>::max();
            line[at].y = std::min(left, right);
            merge(line);
        }
        return band;
    }

    const std::vector<PackItem>& m_items;
    PackSettings m_s;
    Strategy m_strategy;
    double m_width = 0;
    std::vector<SizeClass> m_classes;
    int m_left = 0;
};

double stripLength(const std::vector<PackItem>& items, const std::vector<PackPlace>& places)
{
    double length = 0;
    for (size_t i = 0; i < items.size(); ++i)
        length = std::max(length, places[i].y + (places[i].turned ? items[i].w : items[i].h));
    return length;
}

}  // namespace

std::vector<PackPlace> PackStrip(const std::vector<PackItem>& items, int mode, const PackSettings& settings)
{
    if (mode == kPackInOrder)
        return Packer(items, settings).inOrder();
    std::vector<PackPlace> best;
    double bestLength = 0;
    for (const Strategy& strategy : kStrategies) {
        std::vector<PackPlace> places = Packer(items, settings, strategy).inBands(mode == kPackEasyCutting);
        const double length = stripLength(items, places);
        if (best.empty() || length < bestLength - kEps) {
            best = std::move(places);
            bestLength = length;
        }
    }
    return best;
}
