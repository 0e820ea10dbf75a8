#include "ordrane/ado/Counter.h"

#include "ordrane/ado/FieldValue.h"
#include "ordrane/ado/OvCappRecordSet.h"

#include <limits>

namespace ordrane {

namespace {

// The counter's statements, run inside the open transaction; empty with the reason in error.
std::optional<int> raise(CADOConnection& db, const QString& table, const QString& column, QString& error)
{
    const auto run = [&](const QString& sql, const QVariantList& values = {}) {
        if (db.Excute(sql, values) >= 0)
            return true;
        error = db.GetLastError();
        return false;
    };
    // Two sessions that both find no row would both make one: on PostgreSQL they take turns on the table
    // (readers are not held up). On SQLite the first write below holds the database until the commit.
    if (db.connection()->dialect() == ado::Dialect::Postgres &&
        !run(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table)))
        return std::nullopt;
    // Makes the row when there is none: MAX over no rows is a NULL of the column's own type.
    if (!run(QStringLiteral("INSERT INTO %1 (%2) SELECT MAX(%2) FROM %1 HAVING COUNT(*) = 0").arg(table, column)) ||
        !run(QStringLiteral("UPDATE %1 SET %2 = %2").arg(table, column)))  // locks the row where nothing else does
        return std::nullopt;

    COvCappRecordSet rows(db);
    if (rows.Open(QStringLiteral("SELECT %1 FROM %2").arg(column, table), {}, 1) < 0) {
        error = rows.GetLastError();
        return std::nullopt;
    }
    QString last;
    if (rows.GetRecordCount() > 0) {
        rows.MoveFirst();
        rows.GetFeild(column.toUtf8().constData(), last, 0);
    }
    rows.Close();
    const int current = last.trimmed().isEmpty() ? 0 : ado::leadingInt(last);
    if (current == std::numeric_limits<int>::max()) {
        error = QStringLiteral("%1.%2 已到最大编号 %3，无法再分配").arg(table, column).arg(current);
        return std::nullopt;
    }
    const int next = current + 1;
    if (!run(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, column), {QString::number(next)}))
        return std::nullopt;
    return next;
}

}  // namespace

std::optional<int> ReserveNextNumber(CADOConnection& connection, const QString& table, const QString& column,
                                     QString& error)
{
    if (!ado::isPlainIdentifier(table) || !ado::isPlainIdentifier(column)) {
        error = QStringLiteral("计数表名或字段名无效：%1.%2").arg(table, column);
        return std::nullopt;
    }
    if (connection.BeginTrans() <= 0) {
        error = connection.GetLastError();
        return std::nullopt;
    }
    const std::optional<int> next = raise(connection, table, column, error);
    if (!next) {
        connection.RollbackTrans();
        return std::nullopt;
    }
    if (connection.CommitTrans() < 0) {
        error = connection.GetLastError();
        return std::nullopt;
    }
    return next;
}

}  // namespace ordrane
