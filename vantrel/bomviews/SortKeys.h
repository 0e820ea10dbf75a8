#pragma once
// The sort columns a view offers (dynamic menu items, one per data column) with the one that is flagged.
#include <map>

class CSortKeys {
public:
    bool IsEmpty() const { return m_keys.empty(); }
    void Clear() { m_keys.clear(); }
    // One entry per data column 1 .. columnCount - 1, flagged for sortColumn.
    void Fill(int columnCount, int sortColumn);
    // The flagged column; 0 when none is.
    int FlaggedColumn() const;
    bool IsFlagged(int column) const;
    // Clears the current flag and flags column; false (and no flag) when the column has no entry.
    bool MoveFlag(int column);
    const std::map<int, bool>& Keys() const { return m_keys; }

    // The dynamic sort commands of a view: ids base + column, handled for the first 20 data columns only.
    static constexpr int kHandledColumns = 20;
    static int ColumnOfCommand(int id, int base) { return id >= base && id <= base + kHandledColumns ? id - base : -1; }

private:
    std::map<int, bool> m_keys;
};
