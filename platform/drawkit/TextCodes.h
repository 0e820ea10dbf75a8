#pragma once
// The characters a text draws, its control codes resolved once for every road.
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace drawkit {

// A stretch of a text's characters (indices into the characters it draws, from up to not including `to`)
// drawn with a line under it, or over it.
struct TextMark {
    qsizetype from = 0, to = 0;
    bool over = false;
    friend bool operator==(const TextMark&, const TextMark&) = default;
};

// A stretch of a multi-line text's characters (indices as a mark's) in the style its inline switches give.
struct TextRun {
    qsizetype from = 0, to = 0;
    double height = 1;       // times the text's own height: \H…x; relative, \H…; absolute
    int aci = -1;            // \C…; its colour index; -1 the text's own colour
    double widthFactor = 1;  // \W…; times the style's
    double oblique = 0;      // \Q…; degrees the characters slant to the right
    QString font;            // \f…; or \F…; the family or font file named; empty the style's font
    QChar stack;             // a stacked fraction's separator (/ bar, # slash, ^ none); null: in a row
    qsizetype split = 0;     // where the separator stands: the part before it over the part after
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// A single-line text (TEXT, ATTRIB): %%c Ø, %%d °, %%p ±, %%% %, %%nnn the character numbered nnn; the
// underline and overline switches %%u and %%o give `marks` (each on until switched off or the text ends),
// the strike-through switch %%k is dropped.
QString plainText(const QString& text, std::vector<TextMark>* marks = nullptr);

// A multi-line text (MTEXT): paragraph breaks \P and \X as line breaks, \~ a blank, \\ \{ \} as such, stacked
// fractions \Sa^b; (or a/b, a#b) as "a/b" in a run of their own that says so, \U+XXXX its character, the
// letters of a "gdt" font as the tolerance symbols they draw; \L…\l and \O…\o (and %%u, %%o) give `marks`; switches of font, height,
// colour, width and slant give `runs` (each switch holding to the end of its {} group; runs cover the
// characters in order, a text of its own height `height`); tracking, alignment and strike-through dropped
// (a switch with no closing ';' takes the rest); the single-line codes resolved too.
QString plainMText(const QString& contents, std::vector<TextMark>* marks = nullptr, std::vector<TextRun>* runs = nullptr,
                   double height = 1);

// The marks that fall on a line of a text whose characters begin at `lineStart` in it, as indices into the
// line.
std::vector<TextMark> marksOnLine(const std::vector<TextMark>& marks, qsizetype lineStart, qsizetype length);

// Where a stacked fraction's parts stand, in heights of its run above the baseline: each part this much
// smaller, the upper's baseline, the lower's and the bar between them.
struct StackLayout {
    static constexpr double kScale = 0.7, kUpper = 0.6, kLower = -0.5, kBar = 0.4;
};

// A run's characters on its line: a stacked fraction's two parts, upper and lower; otherwise one.
QStringList runParts(const QString& line, const TextRun& run);

// The runs that fall on such a line, as indices into the line and covering it in order (a run of the text's
// own style where `runs` says nothing).
std::vector<TextRun> runsOnLine(const std::vector<TextRun>& runs, qsizetype lineStart, qsizetype length);

}  // namespace drawkit
