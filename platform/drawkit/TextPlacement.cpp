/*
 * Computes where single-line and multi-line texts stand relative to their anchor, and breaks
 * multi-line text into lines. For a single-line text the anchor, justification, offset and fit all
 * branch on the same two mode tests, so they agree on which point is meant. For an MTEXT, the
 * wrapped line count feeds the line anchors, whose row and column both come from the attachment
 * number. Nothing here keeps state; the font enters only through the caller's measure function.
 */
#include "platform/drawkit/TextPlacement.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace drawkit {

namespace {

bool plainLeft(const TextData& t) { return t.horizontalMode == 0 && t.verticalMode == 0; }
bool fitted(const TextData& t) { return t.horizontalMode == 3 || t.horizontalMode == 5; }
// Zero-based after clamping, so % 3 gives the column and / 3 the row: attachment 6 becomes 5,
// column 2 (right), row 1 (middle).
int attachment(const MText& m) { return std::clamp(m.attachment, 1, 9) - 1; }

// Characters a line may break between without a blank.
bool isCjk(char16_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF)
           || (c >= 0xFF00 && c <= 0xFFEF);
}

// A paragraph's pieces no line breaks inside: a word with the blanks after it, or one CJK character with
// them.
QStringList piecesOf(const QString& paragraph)
{
    QStringList pieces;
    QString piece;
    for (qsizetype i = 0; i < paragraph.size(); ++i) {
        const QChar c = paragraph[i];
        // A blank never starts a piece, so blanks stay with the word before them; blanks opening a
        // paragraph form a piece of their own.
        const bool startsPiece = !piece.isEmpty() && !c.isSpace()
                                 && (piece.back().isSpace() || isCjk(c.unicode()) || isCjk(piece.back().unicode()));
        if (startsPiece)
            pieces.append(std::exchange(piece, QString()));
        piece += c;
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces;
}

void wrapParagraph(const QString& paragraph, double width, const std::function<double(const QString&)>& measure,
                   QStringList& out)
{
    QString line;
    double used = 0;
    for (const QString& piece : piecesOf(paragraph)) {
        const double inked = measure(piece.trimmed());  // its blanks may hang past the width
        // The empty-line test lets an overwide piece stand alone instead of emitting an empty line
        // first. With one unit per character and width 10, "aaaa " uses 5, so a 5-letter word
        // still fits and a 6-letter one wraps.
        if (!line.isEmpty() && used + inked > width) {
            out.append(line.trimmed());
            line.clear();
            used = 0;
        }
        line += piece;
        used += measure(piece);
    }
    // Runs for an empty paragraph too, which keeps blank lines in the text.
    out.append(line.trimmed());
}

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

std::optional<TextFit> textFit(const TextData& t)
{
    if (!fitted(t))
        return std::nullopt;
    const double dx = t.alignment.x - t.position.x, dy = t.alignment.y - t.position.y, span = std::hypot(dx, dy);
    // Written as a negation so that a NaN span is turned away along with zero.
    if (!(span > 0) || !std::isfinite(span))
        return std::nullopt;
    return TextFit{span, std::atan2(dy, dx), t.horizontalMode == 3};
}

double lineStep(const MText& m) { return m.height * kMTextLineStep * (m.lineSpacing > 0 ? m.lineSpacing : 1); }

double mtextJustification(const MText& m) { return (attachment(m) % 3) / 2.0; }

QPointF mtextLineAnchor(const MText& m, qsizetype lines, qsizetype index)
{
    const int row = attachment(m) / 3;
    const double below = double(std::max<qsizetype>(lines, 1) - 1) * lineStep(m);  // last baseline under the first
    // Middle row, three lines, height 3, spacing 1: the step is 5, below is 10, and the baselines
    // fall at 3.5, -1.5 and -6.5, so the block spans 6.5 to -6.5.
    const double first = row == 0 ? -m.height : row == 1 ? (below - m.height) / 2 : below + m.height * kDescent;
    return {0, first - double(index) * lineStep(m)};
}

QStringList wrappedLines(const QString& plain, double width, const std::function<double(const QString&)>& measure)
{
    const QStringList paragraphs = plain.split(QLatin1Char('\n'));
    if (!(width > 0))
        return paragraphs;
    QStringList lines;
    for (const QString& paragraph : paragraphs)
        wrapParagraph(paragraph, width, measure, lines);
    return lines;
}

// The first division is an integer one, giving the row; only then is it halved.
double mtextRise(const MText& m) { return attachment(m) / 3 / 2.0; }

}  // namespace drawkit
