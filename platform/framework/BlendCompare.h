#pragma once
// Order of names as users read them: Chinese collation (pinyin order for Han characters), digits and Latin
// letters by the same rules; never the process locale.
#include <QString>

// Negative, 0 or positive as a sorts before, with or after b.
int BlendCompare(const QString& a, const QString& b);
// The same collation with case ignored ("a" and "A" are equal), for comparisons the user reads as case-blind.
int BlendCompareNoCase(const QString& a, const QString& b);
