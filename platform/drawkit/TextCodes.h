#pragma once
// The characters a text draws, its control codes resolved once for every road.
#include <QString>

namespace drawkit {

// A single-line text (TEXT, ATTRIB): %%c Ø, %%d °, %%p ±, %%% %, %%nnn the character numbered nnn; the
// underline, overline and strike-through switches %%u, %%o and %%k dropped.
QString plainText(const QString& text);

// A multi-line text (MTEXT): paragraph breaks \P and \X as line breaks, \~ a blank, \\ \{ \} as such, stacked
// fractions \Sa^b; (or a/b, a#b) as "a/b", \U+XXXX its character, the letters of a "gdt" font as the
// tolerance symbols they draw; switches of font, height, colour, width, tracking, slant, alignment and
// decorations dropped (one with no closing ';' takes the rest); the single-line codes resolved too.
QString plainMText(const QString& contents);

}  // namespace drawkit
