#pragma once
// Row filters and sort orders of a client-side record set, in the ADO filter and sort syntax. They are
// parsed and evaluated here, over the rows in memory: no filter text ever reaches an SQL statement.
//   filter:  [COL] = 'text' AND (COL2 > 3 OR COL3 = NULL), operators = <> < > <= >= LIKE ('*' or '%')
//   sort:    COL [ASC|DESC], [COL2] DESC
#include "ordrane/ado/AdoTypes.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace ado {

// Finds a column's position by name (without regard to case); -1 when absent.
using ColumnLookup = std::function<int(const QString&)>;
// The value of a column (by position) in the row being tested, and that column's description.
using ValueAt = std::function<QVariant(int)>;
using ColumnAt = std::function<const Column&(int)>;

// Compares a stored value with another (a literal or another row's value): numbers as numbers, texts as
// texts, NULL before everything. Answers <0, 0 or >0.
int compareValues(const QVariant& stored, const QVariant& other, const Column& column);

// The value a literal stands for: 'text' (with '' for a quote) or #date# loses its marks, any other text
// is taken as it stands. Never an expression.
QVariant literalValue(const QString& text);

class RowFilter {
public:
    enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like };

    RowFilter() = default;  // no filter: every row passes
    // Parses filter text; throws DbError on a syntax error or an unknown column.
    static RowFilter parse(const QString& text, const ColumnLookup& lookup);
    // Every column equal to its value (the values taken as literals, see literalValue).
    static RowFilter allEqual(const std::vector<std::pair<int, QVariant>>& terms, const QString& text);

    bool isEmpty() const { return !m_root; }
    const QString& text() const { return m_text; }
    bool matches(const ValueAt& value, const ColumnAt& column) const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
    QString m_text;
};

struct SortKey {
    int column = 0;
    bool descending = false;
};

// Parses sort text; throws DbError for an unknown column or a bad direction.
std::vector<SortKey> parseSort(const QString& text, const ColumnLookup& lookup);

}  // namespace ado
