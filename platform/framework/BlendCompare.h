#pragma once
// Order of names as users read them: Chinese collation (pinyin order for Han characters), digits and Latin
// letters by the same rules; never the process locale.
#include <QString>

// Negative, 0 or positive as a sorts before, with or after b.
int BlendCompare(const QString& a, const QString& b);
