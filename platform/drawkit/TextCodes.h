#pragma once
// The characters a text draws, its control codes resolved once for every road.
#include <QString>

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

// A single-line text (TEXT, ATTRIB): %%c Ø, %%d °, %%p ±, %%% %, %%nnn the character numbered nnn; the
// underline and overline switches %%u and %%o give `marks` (each on until switched off or the text ends),
// the strike-through switch %%k is dropped.
QString plainText(const QString& text, std::vector<TextMark>* marks = nullptr);

// A multi-line text (MTEXT): paragraph breaks \P and \X as line breaks, \~ a blank, \\ \{ \} as such, stacked
// fractions \Sa^b; (or a/b, a#b) as "a/b", \U+XXXX its character, the letters of a "gdt" font as the
// tolerance symbols they draw; \L…\l and \O…\o (and %%u, %%o) give `marks`; switches of font, height,
// colour, width, tracking, slant, alignment and strike-through dropped (one with no closing ';' takes the
// rest); the single-line codes resolved too.
QString plainMText(const QString& contents, std::vector<TextMark>* marks = nullptr);

// The marks that fall on a line of a text whose characters begin at `lineStart` in it, as indices into the
// line.
std::vector<TextMark> marksOnLine(const std::vector<TextMark>& marks, qsizetype lineStart, qsizetype length);

}  // namespace drawkit
