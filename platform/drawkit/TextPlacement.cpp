#include "platform/drawkit/TextPlacement.h"

#include <algorithm>

namespace drawkit {

namespace {

bool plainLeft(const TextData& t) { return t.horizontalMode == 0 && t.verticalMode == 0; }
bool fitted(const TextData& t) { return t.horizontalMode == 3 || t.horizontalMode == 5; }
int attachment(const MText& m) { return std::clamp(m.attachment, 1, 9) - 1; }

}  // namespace

Point3 textAnchor(const TextData& t) { return plainLeft(t) || fitted(t) ? t.position : t.alignment; }

double textJustification(const TextData& t)
{
    if (plainLeft(t) || fitted(t))
        return 0;
    return t.horizontalMode == 2 ? 1 : t.horizontalMode == 1 || t.horizontalMode == 4 ? 0.5 : 0;
}

QPointF textOffset(const TextData& t, double width)
{
    if (plainLeft(t) || fitted(t))
        return {};
    const double dx = -width * textJustification(t);
    const double dy = t.horizontalMode == 4 || t.verticalMode == 2 ? -t.height / 2
                      : t.verticalMode == 3                       ? -t.height
                      : t.verticalMode == 1                       ? t.height * kDescent
                                                                  : 0;
    return {dx, dy};
}

double lineStep(const MText& m) { return m.height * kMTextLineStep * (m.lineSpacing > 0 ? m.lineSpacing : 1); }

double mtextJustification(const MText& m) { return (attachment(m) % 3) / 2.0; }

QPointF mtextLineAnchor(const MText& m, qsizetype lines, qsizetype index)
{
    const int row = attachment(m) / 3;
    const double below = double(std::max<qsizetype>(lines, 1) - 1) * lineStep(m);  // last baseline under the first
    const double first = row == 0 ? -m.height : row == 1 ? (below - m.height) / 2 : below + m.height * kDescent;
    return {0, first - double(index) * lineStep(m)};
}

}  // namespace drawkit
