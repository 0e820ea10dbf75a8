#pragma once
// The declared columns of one table (kind, declared size, key), as the database itself describes them.
#include "ordrane/ado/AdoTypes.h"
#include "ordrane/ado/Connection.h"

#include <QSqlField>
#include <vector>

namespace ado {

// Columns of a table in declaration order; empty when the table is unknown. The name must be a plain
// identifier (the caller checks it).
std::vector<Column> readTableColumns(Connection& connection, const QString& table);

// The kind of a result column that belongs to no known table, from the value type Qt reports.
Column columnFromField(const QSqlField& field);

// The single table a "SELECT ... FROM <table> [WHERE|ORDER ...]" statement reads, or empty (joins,
// sub-queries and other statements have none and cannot be written back).
QString baseTableOf(const QString& statement);

}  // namespace ado
