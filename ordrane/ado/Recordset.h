#pragma once
// A client-side record set: the rows of one statement held in memory with a current row, a filter and a
// sort evaluated here, pending changes, and a batch write of those changes to the table the statement
// read. It stands where the library used ADO's static, batch-optimistic record set.
#include "ordrane/ado/Connection.h"
#include "ordrane/ado/RowFilter.h"

#include <QVariant>
#include <memory>
#include <vector>

namespace ado {

class Recordset {
public:
    // Reads every row of the statement; throws DbError. The values are bound to the "?" placeholders.
    void open(const ConnectionPtr& connection, const QString& sql, const QVariantList& values = {});
    bool isOpen() const { return m_open; }
    void close();
    // The connection batch writes go to; null detaches (the rows stay readable and editable).
    void setActiveConnection(const ConnectionPtr& connection) { m_connection = connection; }

    int columnCount() const { return int(m_columns.size()); }
    const Column& column(int index) const { return m_columns.at(size_t(index)); }
    int columnIndex(const QString& name) const;  // without regard to case; -1 when absent

    bool bof() const { return m_view.empty() || m_pos < 0; }
    bool eof() const { return m_view.empty() || m_pos >= int(m_view.size()); }
    // Moves throw DbError where ADO refuses them (past either end, or on an empty set).
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    long recordCount() const { return long(m_view.size()); }
    // Identifies the current row across filters and sorts; -1 when there is none.
    int currentRow() const;
    // Makes the row currentRow() named current again (after the view changed); false when it is hidden.
    bool moveToRow(int row);

    QVariant value(int column) const;  // a null value is an invalid QVariant; throws without a current row
    void setValue(int column, const QVariant& value);
    void addNew();
    void deleteCurrent();

    void setFilter(const RowFilter& filter);
    const RowFilter& filter() const { return m_filter; }
    void setSort(const QString& sort);
    const QString& sort() const { return m_sortText; }
    // Searches from the current row forward for the first row whose column equals the value; ends at EOF
    // when there is none.
    bool findForward(int column, const QVariant& value);

    // Writes every pending change in one transaction (inside the host's own transaction when one is open)
    // and forgets them; nothing is written when any row fails. Throws DbError.
    // Rows hidden by the filter keep their changes pending.
    void updateBatch();
    // Writes the pending change of the current row only; a detached set keeps it for the batch.
    void updateCurrent();

    // The value as the column's kind holds it (Qt hands SQLite integers as 64-bit, booleans as numbers).
    static QVariant normalise(const QVariant& value, const Column& column);

private:
    struct Row {
        enum class Status { Unchanged, Modified, New, Deleted } status = Status::Unchanged;
        std::vector<QVariant> values;
        std::vector<QVariant> original;
        std::vector<bool> changed;
        bool stored = true;  // the row exists in the table (read from it, or written since)
    };

    Row& current();
    const Row& current() const;
    void rebuildView();
    void writeRows(const std::vector<size_t>& rows);
    void writeRow(Connection& connection, Row& row);
    void insertDefaults(Connection& connection, Row& row);
    std::vector<int> keyColumns() const;
    QString whereClause(const Row& row, QVariantList& values) const;

    ConnectionPtr m_connection;
    bool m_open = false;
    QString m_table;  // the table changes go to; empty for statements that read no single table
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    std::vector<size_t> m_view;  // rows shown under the filter and sort
    int m_pos = -1;
    bool m_currentDeleted = false;  // the current row was deleted: the next MoveNext stays
    RowFilter m_filter;
    QString m_sortText;
    std::vector<SortKey> m_sort;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

}  // namespace ado
