#include "ordrane/ado/Connection.h"

#include "ordrane/ado/AdoTypes.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <utility>

namespace ado {

namespace {

StatementLog* g_statementLog = nullptr;

// How long one statement may run, or wait for a lock another session holds.
constexpr int kCommandTimeoutMs = 120 * 1000;

// PostgreSQL: binary values larger than this are sent in parts of this size.
constexpr qsizetype kPartBytes = qsizetype(1) << 20;

// "Key=Value;" pairs, keys without regard to case; the last of a repeated key wins.
QMap<QString, QString> parsePairs(const QString& text)
{
    QMap<QString, QString> pairs;
    for (const QString& piece : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        if (eq > 0)
            pairs.insert(piece.left(eq).trimmed().toLower(), piece.mid(eq + 1).trimmed());
    }
    return pairs;
}

QString firstOf(const QMap<QString, QString>& pairs, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const auto it = pairs.find(QString::fromLatin1(key));
        if (it != pairs.end())
            return it.value();
    }
    return {};
}

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("ordrane-%1").arg(++counter);
}

}  // namespace

bool isPlainIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

void setStatementLog(StatementLog* log)
{
    g_statementLog = log;
}

Connection::~Connection()
{
    close();
}

void Connection::open(const QString& connectionString)
{
    close();
    const QMap<QString, QString> pairs = parsePairs(connectionString);
    m_secrets.clear();
    addSecret(connectionString);
    const QString password = firstOf(pairs, {"password", "pwd"});
    addSecret(password);

    const QString engine = firstOf(pairs, {"engine"}).toLower();
    QString driver = QStringLiteral("QSQLITE");
    m_dialect = Dialect::Sqlite;
    if (engine == QLatin1String("postgresql") || engine == QLatin1String("postgres")) {
        driver = QStringLiteral("QPSQL");
        m_dialect = Dialect::Postgres;
    } else if (engine == QLatin1String("odbc")) {
        driver = QStringLiteral("QODBC");
        m_dialect = Dialect::Odbc;
    } else if (!engine.isEmpty() && engine != QLatin1String("sqlite")) {
        throw DbError(QStringLiteral("不支持的数据库类型：%1").arg(engine));
    } else if (engine.isEmpty() && pairs.contains(QStringLiteral("provider"))) {
        // An OLE DB string names a server, not a file: never open (and create) a file of that name.
        throw DbError(QStringLiteral("不支持 OLE DB 提供程序的连接字符串，请用 Engine=sqlite|postgresql|odbc 指定数据库"));
    }

    m_name = nextConnectionName();
    const QString failure = connect(driver, pairs, password);
    if (!failure.isEmpty()) {
        close();
        throw DbError(failure);
    }
}

// Sets the session up and opens it; answers the reason when it cannot be opened.
QString Connection::connect(const QString& driver, const QMap<QString, QString>& pairs, const QString& password)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_name);
    if (m_dialect == Dialect::Odbc) {
        // Everything but our own key is the ODBC driver's connection string.
        QStringList odbc;
        for (auto it = pairs.begin(); it != pairs.end(); ++it)
            if (it.key() != QLatin1String("engine"))
                odbc << it.key() + QLatin1Char('=') + it.value();
        const QString driverString = odbc.join(QLatin1Char(';'));
        addSecret(driverString);  // a driver manager may echo it in its errors
        db.setDatabaseName(driverString);
    } else {
        const QString database = firstOf(pairs, {"database", "data source", "initial catalog"});
        if (database.isEmpty())
            return QStringLiteral("连接字符串没有指定数据库");  // SQLite would open a throw-away one
        // SQLite creates a missing file: a mistyped path would quietly give an empty database.
        if (m_dialect == Dialect::Sqlite && !QFileInfo::exists(database))
            return QStringLiteral("数据库文件 %1 不存在").arg(database);
        db.setDatabaseName(database);
        db.setHostName(firstOf(pairs, {"host", "server"}));
        const QString port = firstOf(pairs, {"port"});
        if (!port.isEmpty())
            db.setPort(port.toInt());
        db.setUserName(firstOf(pairs, {"user", "user id", "uid"}));
        db.setPassword(password);
        if (m_dialect == Dialect::Postgres) {
            // Server options (such as a search path) go to libpq quoted, as its connection strings want;
            // the statement time-out comes first, so the caller's own options can change it.
            QString serverOptions = QStringLiteral("-cstatement_timeout=%1").arg(kCommandTimeoutMs);
            if (const QString own = firstOf(pairs, {"options"}); !own.isEmpty())
                serverOptions += QLatin1Char(' ') + own;
            serverOptions.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
            db.setConnectOptions(QStringLiteral("connect_timeout=60;options='%1'").arg(serverOptions));
        } else {
            // A lock another session holds is waited for, up to the command time-out.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kCommandTimeoutMs));
        }
    }
    if (!db.isValid())
        return QStringLiteral("数据库驱动 %1 不可用").arg(driver);
    return db.open() ? QString() : redact(db.lastError().text());
}

bool Connection::isOpen() const
{
    return !m_name.isEmpty() && QSqlDatabase::database(m_name, false).isOpen();
}

void Connection::close()
{
    if (m_name.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
    m_depth = 0;
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

QSqlQuery Connection::run(const QString& sql, const QVariantList& values)
{
    if (!isOpen())
        throw DbError(QStringLiteral("数据库连接未打开"));
    if (g_statementLog)
        g_statementLog->statement(sql, values);
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // A statement without values runs as it stands (PostgreSQL prepares no DDL or transaction control).
    bool ok = values.isEmpty() ? query.exec(sql) : query.prepare(sql);
    if (ok && !values.isEmpty()) {
        for (const QVariant& value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok)
        throw DbError(redact(query.lastError().text()));
    return query;
}

QSqlQuery Connection::runAlone(const QString& sql, const QVariantList& values)
{
    if (m_depth == 0)
        return run(sql, values);
    begin();
    try {
        QSqlQuery query = run(sql, values);
        commit();
        return query;
    } catch (const DbError&) {
        rollback();
        throw;
    }
}

int Connection::begin()
{
    // SQLite takes the write lock at once: a session that read first could not get it later, and would
    // fail at once instead of waiting its turn.
    if (m_depth == 0)
        run(m_dialect == Dialect::Sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    else
        run(QStringLiteral("SAVEPOINT ordrane_%1").arg(m_depth));
    return ++m_depth;
}

void Connection::commit()
{
    if (m_depth == 0)
        return;
    --m_depth;
    if (m_depth > 0) {
        run(QStringLiteral("RELEASE SAVEPOINT ordrane_%1").arg(m_depth));
        return;
    }
    if (m_dialect == Dialect::Postgres)
        requireOpenTransaction();
    run(QStringLiteral("COMMIT"));
}

// PostgreSQL answers COMMIT of a transaction it has aborted (a statement in it failed) with a quiet
// rollback, and COMMIT outside any transaction with a warning: neither is an error. A savepoint can only
// be set in a transaction that is open and sound, so setting one tells whether there is anything to commit.
void Connection::requireOpenTransaction()
{
    try {
        run(QStringLiteral("SAVEPOINT ordrane_commit"));
        run(QStringLiteral("RELEASE SAVEPOINT ordrane_commit"));
    } catch (const DbError& e) {
        try {
            run(QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {  // the reason below is the one that counts
        }
        throw DbError(QStringLiteral("事务没有提交，其中的修改已被数据库撤销：") + e.description());
    }
}

QString Connection::placeholder(const QVariant& value, QVariantList& values)
{
    const bool large = m_dialect == Dialect::Postgres && value.typeId() == QMetaType::QByteArray &&
                       value.toByteArray().size() > kPartBytes;
    if (!large) {
        values << value;
        return QStringLiteral("?");
    }
    const QByteArray bytes = value.toByteArray();
    if (QSqlQuery missing = run(QStringLiteral("SELECT to_regclass('pg_temp.ordrane_parts') IS NULL"));
        missing.next() && missing.value(0).toBool())
        run(QStringLiteral("CREATE TEMP TABLE ordrane_parts (slot INTEGER, n INTEGER, part BYTEA)"));
    m_partsSent = true;
    const int slot = ++m_partsSlot;
    for (qsizetype at = 0, n = 0; at < bytes.size(); at += kPartBytes, ++n)
        run(QStringLiteral("INSERT INTO pg_temp.ordrane_parts (slot, n, part) VALUES (?, ?, ?)"),
            {slot, n, bytes.mid(at, kPartBytes)});
    return QStringLiteral("(SELECT string_agg(part, ''::bytea ORDER BY n) FROM pg_temp.ordrane_parts WHERE slot = %1)")
        .arg(slot);
}

void Connection::releaseParts()
{
    if (std::exchange(m_partsSent, false))
        run(QStringLiteral("DELETE FROM pg_temp.ordrane_parts"));
}

void Connection::rollback()
{
    m_partsSent = false;  // parts sent inside are gone with it
    if (m_depth == 0)
        return;
    --m_depth;
    if (m_depth == 0)
        run(QStringLiteral("ROLLBACK"));
    else
        run(QStringLiteral("ROLLBACK TO SAVEPOINT ordrane_%1").arg(m_depth));
}

// Longer secrets first: a password replaced first would leave the rest of a string that holds it readable.
void Connection::addSecret(const QString& secret)
{
    if (secret.isEmpty())
        return;
    const auto at = std::find_if(m_secrets.begin(), m_secrets.end(),
                                 [&](const QString& s) { return s.size() < secret.size(); });
    m_secrets.insert(at, secret);
}

QString Connection::redact(const QString& text) const
{
    QString clean = text;
    for (const QString& secret : m_secrets)
        clean.replace(secret, QStringLiteral("***"));
    return clean;
}

}  // namespace ado
