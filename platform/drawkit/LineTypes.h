#pragma once
// Line types as drawn: the dashes of an entity's line type (its own, by layer or by block) and a line cut
// into them. Every road strokes an entity's outlines through here, after any plot style that replaces the
// line type by its own.
#include "platform/drawkit/Curves.h"
#include "platform/drawkit/Database.h"

#include <map>
#include <memory>
#include <optional>

namespace drawkit {

// A line type's pattern in drawing units: dash and gap lengths alternating, a dash first (a dash of 0 is a
// dot); `phase` is how far into the pattern a line starts (a pattern that opens with a gap starts there).
struct LinePattern {
    std::vector<double> lengths;
    double phase = 0;
    double period() const;
};

// The line type name an entity draws with: its own, its layer's for "BYLAYER", `blockLinetype` (the
// reference's) for "BYBLOCK".
QString linetypeName(const Entity& e, const Layer* layer, const QString& blockLinetype);

// The patterns of a drawing's line types, each made once; none for a continuous line.
class LinePatterns {
public:
    explicit LinePatterns(const Database& db) : m_db(db) {}
    std::shared_ptr<const LinePattern> of(const QString& linetype);
    // The pattern an entity's outlines are stroked with (`layer` the one it is drawn on); none for a hatch,
    // whose pattern lines carry dashes of their own.
    std::shared_ptr<const LinePattern> of(const Entity& e, const Layer* layer, const QString& blockLinetype);
    // What an entity's length is multiplied by: the drawing's $LTSCALE and the entity's own scale.
    double scaleOf(const Entity& e) const { return m_db.linetypeScale * e.linetypeScale; }

private:
    const Database& m_db;
    std::map<QString, std::shared_ptr<const LinePattern>> m_made;
};

// The pieces of `line` (device units) its pattern (times `scale`, to device units) draws, walked along the
// whole line: dashes as polylines, dots as single points. None when the line is better drawn solid: a
// pattern shorter than a device unit (no dash would show), or one so fine for the line that it would give
// more than 100,000 pieces.
std::optional<std::vector<Points>> dashedLine(const Points& line, const LinePattern& pattern, double scale);

}  // namespace drawkit
