#include "ordrane/ado/TableSchema.h"

#include <QRegularExpression>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

namespace ado {

namespace {

void setKind(Column& c, int type, bool isLong = false)
{
    c.type = type;
    c.isLong = isLong;
}

// SQLite keeps the declared type text; the kinds follow its affinity rules with the usual type names.
Column sqliteColumn(const QString& name, const QString& declared)
{
    Column c;
    c.name = name;
    const QString t = declared.toUpper();
    static const QRegularExpression sizeRe(QStringLiteral("\\(\\s*(\\d+)"));
    const auto size = sizeRe.match(t);
    if (size.hasMatch())
        c.definedSize = size.captured(1).toInt();
    if (t.startsWith(QLatin1String("BOOL")))
        setKind(c, adBoolean);
    else if (t.startsWith(QLatin1String("SMALLINT")))
        setKind(c, adSmallInt);
    else if (t.startsWith(QLatin1String("BIGINT")))
        setKind(c, adBigInt);
    else if (t.contains(QLatin1String("INT")))
        setKind(c, adInteger);
    else if (t.startsWith(QLatin1String("NVARCHAR")) || t.startsWith(QLatin1String("NCHAR")))
        setKind(c, adVarWChar);
    else if (t.contains(QLatin1String("CHAR")))
        setKind(c, adVarChar);
    else if (t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB")))
        setKind(c, adLongVarWChar, true);
    else if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("BYTEA")) || t.isEmpty())
        setKind(c, adLongVarBinary, true);
    else if (t.startsWith(QLatin1String("REAL")) || t.startsWith(QLatin1String("FLOAT4")))
        setKind(c, adSingle);
    else if (t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("FLOA")))
        setKind(c, adDouble);
    else if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        setKind(c, adDBTimeStamp);
    else
        setKind(c, adNumeric);
    return c;
}

// PostgreSQL type ids and ODBC SQL type codes, as Qt reports them in QSqlField::typeID().
Column serverColumn(const QSqlField& field, Dialect dialect)
{
    Column c;
    c.name = field.name();
    c.definedSize = field.length() > 0 ? field.length() : 0;
    const int id = field.typeID();
    if (dialect == Dialect::Postgres) {
        switch (id) {
        case 16: setKind(c, adBoolean); return c;
        case 20: setKind(c, adBigInt); return c;
        case 21: setKind(c, adSmallInt); return c;
        case 23: setKind(c, adInteger); return c;
        case 700: setKind(c, adSingle); return c;
        case 701: setKind(c, adDouble); return c;
        case 1700: setKind(c, adNumeric); return c;
        case 1042: case 1043: setKind(c, adVarChar); return c;
        case 25: setKind(c, adLongVarWChar, true); c.definedSize = 0; return c;
        case 17: setKind(c, adLongVarBinary, true); c.definedSize = 0; return c;
        case 1082: case 1114: case 1184: setKind(c, adDBTimeStamp); return c;
        default: break;
        }
    } else if (dialect == Dialect::Odbc) {
        switch (id) {
        case -7: setKind(c, adBoolean); return c;
        case -5: setKind(c, adBigInt); return c;
        case 5: setKind(c, adSmallInt); return c;
        case 4: setKind(c, adInteger); return c;
        case 7: setKind(c, adSingle); return c;
        case 6: case 8: setKind(c, adDouble); return c;
        case 2: case 3: setKind(c, adNumeric); return c;
        case 1: case 12: setKind(c, adVarChar); return c;
        case -8: case -9: setKind(c, adVarWChar); return c;
        case -1: case -10: setKind(c, adLongVarWChar, true); return c;
        case -2: case -3: case -4: setKind(c, adLongVarBinary, true); return c;
        case 91: case 93: setKind(c, adDBTimeStamp); return c;
        default: break;
        }
    }
    return columnFromField(field);
}

}  // namespace

Column columnFromField(const QSqlField& field)
{
    Column c;
    c.name = field.name();
    c.definedSize = field.length() > 0 ? field.length() : 0;
    switch (field.metaType().id()) {
    case QMetaType::Bool: setKind(c, adBoolean); break;
    case QMetaType::Short: setKind(c, adSmallInt); break;
    case QMetaType::Int: case QMetaType::UInt: setKind(c, adInteger); break;
    case QMetaType::LongLong: case QMetaType::ULongLong: setKind(c, adBigInt); break;
    case QMetaType::Float: setKind(c, adSingle); break;
    case QMetaType::Double: setKind(c, adDouble); break;
    case QMetaType::QByteArray: setKind(c, adLongVarBinary, true); break;
    case QMetaType::QDate: case QMetaType::QDateTime: setKind(c, adDBTimeStamp); break;
    default: setKind(c, adVarWChar); break;
    }
    return c;
}

std::vector<Column> readTableColumns(Connection& connection, const QString& table)
{
    std::vector<Column> columns;
    if (connection.dialect() == Dialect::Sqlite) {
        // PRAGMA takes no parameters; the name is a checked plain identifier.
        QSqlQuery q = connection.run(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (q.next()) {
            Column c = sqliteColumn(q.value(1).toString(), q.value(2).toString());
            c.isKey = q.value(5).toInt() > 0;
            columns.push_back(c);
        }
        return columns;
    }
    QSqlDatabase db = connection.database();
    const QString name = connection.dialect() == Dialect::Postgres ? table.toLower() : table;
    const QSqlRecord record = db.record(name);
    const QSqlIndex key = db.primaryIndex(name);
    for (int i = 0; i < record.count(); ++i) {
        Column c = serverColumn(record.field(i), connection.dialect());
        c.isKey = key.contains(c.name);
        columns.push_back(c);
    }
    return columns;
}

QString baseTableOf(const QString& statement)
{
    static const QRegularExpression single(
        QStringLiteral("^\\s*SELECT\\s+.+?\\s+FROM\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(?:$|WHERE\\s|ORDER\\s)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = single.match(statement);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace ado
