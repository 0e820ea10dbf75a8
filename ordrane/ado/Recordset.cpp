/*
 * Loads the result of a statement into memory, lets callers walk and edit it, and writes the edits
 * back as INSERT, UPDATE and DELETE. open() fills m_rows; rebuildView() derives m_view, the
 * indexes of the rows that pass the filter, in sort order; m_pos is a place in m_view, not in
 * m_rows. Edits mark a row with a status and changed flags. updateBatch() and updateCurrent() hand
 * marked rows to writeRows(), which writes them in one transaction and then clears the marks.
 * Deleted rows stay in m_rows until close(), so its indexes keep naming the same rows.
 */
#include "ordrane/ado/Recordset.h"

#include "ordrane/ado/TableSchema.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace ado {

namespace {

const QString kNoCurrentRow = QStringLiteral("BOF 或 EOF 中有一个为真，或者当前记录已被删除，所需的操作要求一个当前的记录。");

}  // namespace

// Nulls become an invalid QVariant here, which lets whereClause() tell NULL by isValid() alone.
QVariant Recordset::normalise(const QVariant& value, const Column& column)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (column.type) {
    case adBoolean:
        // Text is true when it reads "true" in any letter case or converts to a non-zero integer:
        // "TRUE" and "-1" give true, "0" and "yes" give false.
        return value.typeId() == QMetaType::QString ? QVariant(value.toString().toLower() == QLatin1String("true") ||
                                                               value.toString().toInt() != 0)
                                                    : QVariant(value.toBool());
    case adSmallInt: return QVariant::fromValue<short>(short(value.toInt()));
    case adInteger: return value.toInt();
    case adBigInt: return value.toLongLong();
    case adSingle: return value.toFloat();
    case adDouble:
    case adNumeric: return value.toDouble();
    case adLongVarBinary:
    case adVarBinary: return value.toByteArray();
    case adDBTimeStamp:
        return value.typeId() == QMetaType::QString ? QVariant(QDateTime::fromString(value.toString(), Qt::ISODate))
                                                    : QVariant(value.toDateTime());
    default: return value.toString();
    }
}

void Recordset::open(const ConnectionPtr& connection, const QString& sql, const QVariantList& values)
{
    // Closing first means that a failure below leaves the set closed and empty: the results are
    // built in locals and reach the members only once every row has been read.
    close();
    if (!connection || !connection->isOpen())
        throw DbError(QStringLiteral("数据库连接未打开"));
    QString table = baseTableOf(sql);
    std::vector<Column> declared;
    if (!table.isEmpty())
        declared = readTableColumns(*connection, table);

    QSqlQuery query = connection->run(sql, values);
    const QSqlRecord record = query.record();
    std::vector<Column> columns;
    for (int i = 0; i < record.count(); ++i) {
        const auto match = std::find_if(declared.begin(), declared.end(), [&](const Column& c) {
            return c.name.compare(record.fieldName(i), Qt::CaseInsensitive) == 0;
        });
        if (match == declared.end())
            table.clear();  // a computed column: the rows cannot be written back
        columns.push_back(match != declared.end() ? *match : columnFromField(record.field(i)));
    }
    std::vector<Row> rows;
    while (query.next()) {
        Row row;
        for (int i = 0; i < record.count(); ++i)
            row.values.push_back(normalise(query.value(i), columns[size_t(i)]));
        row.original = row.values;
        row.changed.assign(row.values.size(), false);
        rows.push_back(std::move(row));
    }
    m_connection = connection;
    m_table = table;
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    m_open = true;
    rebuildView();
}

void Recordset::close()
{
    m_open = false;
    m_table.clear();
    m_columns.clear();
    m_rows.clear();
    m_view.clear();
    m_pos = -1;
    m_currentDeleted = false;
    m_filter = {};
    m_sortText.clear();
    m_sort.clear();
}

int Recordset::columnIndex(const QString& name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void Recordset::moveFirst()
{
    if (m_view.empty())
        throw DbError(kNoCurrentRow);
    m_pos = 0;
    m_currentDeleted = false;
}

void Recordset::moveLast()
{
    if (m_view.empty())
        throw DbError(kNoCurrentRow);
    m_pos = int(m_view.size()) - 1;
    m_currentDeleted = false;
}

void Recordset::moveNext()
{
    if (eof())
        throw DbError(kNoCurrentRow);
    // Deletion has already closed the gap, so m_pos names the following row and must not advance.
    // With m_view {4, 7, 9} and m_pos 1, deleting 7 leaves {4, 9}; m_pos 1 is now row 9, and
    // stepping on would skip it.
    if (!m_currentDeleted)
        ++m_pos;
    m_currentDeleted = false;
}

void Recordset::movePrevious()
{
    if (bof())
        throw DbError(kNoCurrentRow);
    --m_pos;
    m_currentDeleted = false;
}

int Recordset::currentRow() const
{
    // After a deletion m_pos already points at the next row, so the flag is tested too; without it
    // an edit would land on a row the caller never moved to.
    return bof() || eof() || m_currentDeleted ? -1 : int(m_view[size_t(m_pos)]);
}

bool Recordset::moveToRow(int row)
{
    const auto it = std::find(m_view.begin(), m_view.end(), size_t(row));
    if (it == m_view.end())
        return false;
    m_pos = int(it - m_view.begin());
    m_currentDeleted = false;
    return true;
}

Recordset::Row& Recordset::current()
{
    const int row = currentRow();
    if (row < 0)
        throw DbError(kNoCurrentRow);
    return m_rows[size_t(row)];
}

const Recordset::Row& Recordset::current() const
{
    return const_cast<Recordset*>(this)->current();
}

QVariant Recordset::value(int column) const
{
    return current().values.at(size_t(column));
}

void Recordset::setValue(int column, const QVariant& value)
{
    Row& row = current();
    row.values.at(size_t(column)) = normalise(value, m_columns[size_t(column)]);
    row.changed[size_t(column)] = true;
    if (row.status == Row::Status::Unchanged)
        row.status = Row::Status::Modified;
}

void Recordset::addNew()
{
    // The row goes to the end of the view whatever the filter and sort say, until rebuildView()
    // next runs. With no changed flags set, the later INSERT names only the columns given a value.
    Row row;
    row.status = Row::Status::New;
    row.stored = false;
    row.values.assign(m_columns.size(), QVariant());
    row.original = row.values;
    row.changed.assign(m_columns.size(), false);
    m_rows.push_back(std::move(row));
    m_view.push_back(m_rows.size() - 1);
    m_pos = int(m_view.size()) - 1;
    m_currentDeleted = false;
}

void Recordset::deleteCurrent()
{
    // current() throws before anything is altered when there is no row. The row leaves only the
    // view: m_rows keeps it, with the original values that the DELETE will search by.
    current().status = Row::Status::Deleted;
    m_view.erase(m_view.begin() + m_pos);
    m_currentDeleted = true;
}

void Recordset::rebuildView()
{
    m_view.clear();
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const Row& row = m_rows[r];
        if (row.status == Row::Status::Deleted)
            continue;
        if (m_filter.matches([&](int c) { return row.values[size_t(c)]; },
                             [&](int c) -> const Column& { return m_columns[size_t(c)]; }))
            m_view.push_back(r);
    }
    // Keys are tried in order until one differs, and the stable sort leaves full ties in the order
    // of m_rows. compareValues() puts nulls first, so a descending key puts them last.
    std::stable_sort(m_view.begin(), m_view.end(), [&](size_t a, size_t b) {
        for (const SortKey& key : m_sort) {
            const Column& col = m_columns[size_t(key.column)];
            const int c = compareValues(m_rows[a].values[size_t(key.column)], m_rows[b].values[size_t(key.column)], col);
            if (c != 0)
                return key.descending ? c > 0 : c < 0;
        }
        return false;
    });
    m_pos = 0;
    m_currentDeleted = false;
}

void Recordset::setFilter(const RowFilter& filter)
{
    m_filter = filter;
    rebuildView();
}

void Recordset::setSort(const QString& sort)
{
    m_sort = parseSort(sort, [this](const QString& name) { return columnIndex(name); });
    m_sortText = sort;
    rebuildView();
}

bool Recordset::findForward(int column, const QVariant& value)
{
    // The current row itself is tested first, so a caller looking for the next match must call
    // moveNext() before searching again. A null value finds a null field.
    for (; !eof(); ++m_pos) {
        m_currentDeleted = false;
        if (compareValues(m_rows[m_view[size_t(m_pos)]].values[size_t(column)], value, m_columns[size_t(column)]) == 0)
            return true;
    }
    return false;
}

std::vector<int> Recordset::keyColumns() const
{
    std::vector<int> keys;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].isKey)
            keys.push_back(int(i));
    if (!keys.empty())
        return keys;
    // Without a primary key a row is found by all its original short values.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (!m_columns[i].isLong)
            keys.push_back(int(i));
    return keys;
}

QString Recordset::whereClause(const Row& row, QVariantList& values) const
{
    QStringList terms;
    for (int c : keyColumns()) {
        // The original value is used because the table still holds it: when an edit turns key 5
        // into 8, the row must be found as 5. NULL needs IS NULL, since in SQL "= NULL" is true
        // for no row.
        const QVariant& v = row.original[size_t(c)];
        if (!v.isValid()) {
            terms << m_columns[size_t(c)].name + QStringLiteral(" IS NULL");
        } else {
            terms << m_columns[size_t(c)].name + QStringLiteral(" = ?");
            values << v;
        }
    }
    return terms.join(QStringLiteral(" AND "));
}

void Recordset::writeRow(Connection& connection, Row& row)
{
    QVariantList values;
    QString sql;
    if (row.status == Row::Status::New) {
        QStringList names, marks;
        for (size_t c = 0; c < m_columns.size(); ++c) {
            if (!row.changed[c])
                continue;
            names << m_columns[c].name;
            marks << connection.placeholder(row.values[c], values);
        }
        if (names.isEmpty()) {
            insertDefaults(connection, row);
            return;
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table, names.join(QStringLiteral(", ")),
                                                                    marks.join(QStringLiteral(", ")));
    } else if (row.status == Row::Status::Modified) {
        QStringList sets;
        for (size_t c = 0; c < m_columns.size(); ++c) {
            if (!row.changed[c])
                continue;
            sets << m_columns[c].name + QStringLiteral(" = ") + connection.placeholder(row.values[c], values);
        }
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE ").arg(m_table, sets.join(QStringLiteral(", ")));
        // The WHERE values must be added after the SET values, because the placeholders are bound
        // by position.
        sql += whereClause(row, values);
    } else {
        sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(m_table);
        sql += whereClause(row, values);
    }
    QSqlQuery query = connection.run(sql, values);
    connection.releaseParts();
    // Exactly one row must be hit. Zero means that the row is gone or no longer holds its original
    // values; two can happen without a key, when the table holds identical rows. The exception
    // makes writeRows() roll back the whole batch.
    if (row.status != Row::Status::New && query.numRowsAffected() != 1)
        throw DbError(QStringLiteral("无法为更新定位行：一些值可能已在最后一次读取后被更改或删除（表 %1）").arg(m_table));
}

// A new row given no values is still a row: it takes the table's defaults, and reads them back, so a later
// change finds it by the values it really holds.
void Recordset::insertDefaults(Connection& connection, Row& row)
{
    QStringList names;
    for (const Column& c : m_columns)
        names << c.name;
    QSqlQuery query = connection.run(
        QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(m_table, names.join(QStringLiteral(", "))));
    if (!query.next())
        throw DbError(QStringLiteral("表 %1 的新行没有值，数据库也未返回其默认值：新行未写入").arg(m_table));
    for (size_t c = 0; c < m_columns.size(); ++c)
        row.values[c] = normalise(query.value(int(c)), m_columns[c]);
}

void Recordset::writeRows(const std::vector<size_t>& rows)
{
    if (rows.empty())
        return;
    if (!m_connection || !m_connection->isOpen())
        throw DbError(QStringLiteral("数据库连接未打开"));
    // Table and column names go into the SQL text as they stand, since only values can be bound,
    // so each must be a plain identifier. These checks come before begin(), leaving no transaction
    // to undo.
    if (m_table.isEmpty() || !isPlainIdentifier(m_table))
        throw DbError(QStringLiteral("记录集不能更新：语句没有读取单个数据表"));
    for (const Column& c : m_columns)
        if (!isPlainIdentifier(c.name))
            throw DbError(QStringLiteral("记录集不能更新：字段名“%1”无效").arg(c.name));
    Connection& connection = *m_connection;
    connection.begin();
    try {
        for (size_t r : rows)
            writeRow(connection, m_rows[r]);
        connection.commit();
    } catch (const DbError&) {
        connection.rollback();
        throw;
    }
    // Marks are cleared only after the commit, so after a failure the same rows are still pending
    // for another try. A deleted row keeps its status but loses stored, which is how updateBatch()
    // knows not to delete it twice.
    for (size_t r : rows) {
        Row& row = m_rows[r];
        row.original = row.values;
        row.changed.assign(row.values.size(), false);
        row.stored = row.status != Row::Status::Deleted;
        if (row.stored)
            row.status = Row::Status::Unchanged;
    }
}

void Recordset::updateBatch()
{
    std::vector<size_t> pending;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const Row& row = m_rows[r];
        // Covers a new row that was deleted before it was written and a row whose DELETE has
        // already gone through: neither has anything in the table to remove.
        const bool neverStored = row.status == Row::Status::Deleted && !row.stored;
        if (row.status == Row::Status::Unchanged || neverStored)
            continue;
        // A deleted row is tested by its original values, other rows by their edited ones. Under a
        // filter Code = 1, a row edited from 1 to 2 is therefore left pending here.
        const auto& values = row.status == Row::Status::Deleted ? row.original : row.values;
        if (m_filter.matches([&](int c) { return values[size_t(c)]; },
                             [&](int c) -> const Column& { return m_columns[size_t(c)]; }))
            pending.push_back(r);
    }
    writeRows(pending);
}

void Recordset::updateCurrent()
{
    if (!m_connection)
        return;  // detached: the edit stays in memory until the batch
    // Right after deleteCurrent() there is no current row, so the deletion is left for
    // updateBatch().
    const int row = currentRow();
    if (row >= 0 && m_rows[size_t(row)].status != Row::Status::Unchanged)
        writeRows({size_t(row)});
}

}  // namespace ado
