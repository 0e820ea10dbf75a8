/*
 * Orders texts by keyword group first and by content inside a group: KeywordOrderCompare returns a
 * callable that owns its keyword list and asks KeywordRank for the group of each trimmed text.
 */
#include "vantrel/bomviews/KeywordCompare.h"

#include "platform/framework/BlendCompare.h"
#include "vantrel/core/NaturalOrder.h"

int KeywordRank(const QString& text, const QStringList& keywords)
{
    int rank = int(keywords.size());
    qsizetype longest = -1;
    for (int i = 0; i < keywords.size(); ++i)
        if (text.startsWith(keywords[i]) && keywords[i].size() > longest) {
            longest = keywords[i].size();
            rank = i;
        }
    return rank;
}

UserCompare KeywordOrderCompare(QStringList keywords, bool ascending)
{
    return [keywords = std::move(keywords), ascending](const QString& a, const QString& b) {
        const QString first = a.trimmed(), second = b.trimmed();
        if (first.isEmpty() || second.isEmpty())
            return first.isEmpty() ? (second.isEmpty() ? 0 : -1) : 1;
        if (first == second)
            return 0;
        if (!keywords.isEmpty()) {
            const int rankA = KeywordRank(first, keywords), rankB = KeywordRank(second, keywords);
            // Ranks 0 and 1 give -1 ascending and 1 descending, so a sort that reverses the result
            // still puts group 0 first.
            if (rankA != rankB)
                return (rankA > rankB ? 1 : -1) * (ascending ? 1 : -1);
        }
        const auto x = natural::WholeNumber(first), y = natural::WholeNumber(second);
        if (x && y)
            return *x <= *y ? -1 : 1;
        return natural::CompareRuns(first, second, BlendCompare);
    };
}
