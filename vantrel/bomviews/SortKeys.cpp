/*
 * Keeps the sort columns in a map from column to flag, with at most one flagged.
 */
#include "vantrel/bomviews/SortKeys.h"

void CSortKeys::Fill(int columnCount, int sortColumn)
{
    m_keys.clear();
    // Three columns sorted by 2 give {1: false, 2: true}; sort column 0 flags none.
    for (int column = 1; column < columnCount; ++column)
        m_keys[column] = column == sortColumn;
}

int CSortKeys::FlaggedColumn() const
{
    for (const auto& [column, flagged] : m_keys)
        if (flagged)
            return column;
    return 0;
}

bool CSortKeys::IsFlagged(int column) const
{
    const auto found = m_keys.find(column);
    return found != m_keys.end() && found->second;
}

bool CSortKeys::MoveFlag(int column)
{
    // Cleared before the lookup, so an unknown column also drops the old flag.
    for (auto& entry : m_keys)
        entry.second = false;
    const auto found = m_keys.find(column);
    if (found == m_keys.end())
        return false;
    found->second = true;
    return true;
}
