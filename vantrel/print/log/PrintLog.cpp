#include "vantrel/print/log/PrintLog.h"

#include "platform/system/Folders.h"
#include "platform/system/Prompt.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <optional>

namespace {

// The table's layout is what readers of existing logs expect: keep the statement as it stands.
const char* const kCreateTable =
    "CREATE   TABLE   PrintLog(PrintTime   VARCHAR(16),PrintName   VARCHAR(255),PrintSize VARCHAR(255))";
// Another process printing at the same time holds the file only for one insert. (The driver's default is
// the same 5 s; named here so the sharing does not rest on a default.)
const char* const kBusyTimeout = "QSQLITE_BUSY_TIMEOUT=5000";

struct Failure {
    QString reason;
    int code = -1;
};

Failure FailureOf(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return {error.text(), ok ? code : -1};
}

// Each use opens its own connection: two logs (or a reader) in one process never share one.
QString NextConnectionName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("vantrel-printlog-%1").arg(++counter);
}

bool HasTable(const QSqlDatabase& db)
{
    return db.tables().contains(QStringLiteral("PrintLog"), Qt::CaseInsensitive);
}

std::optional<Failure> EnsureTable(QSqlDatabase& db)
{
    if (HasTable(db))
        return std::nullopt;
    QSqlQuery create(db);
    if (create.exec(QString::fromLatin1(kCreateTable)))
        return std::nullopt;
    // A second process may have created it between our look and our statement.
    const Failure failure = FailureOf(create.lastError());
    return HasTable(db) ? std::nullopt : std::optional<Failure>(failure);
}

std::optional<Failure> WriteRow(QSqlDatabase& db, const QString& time, const QString& name, const QString& size)
{
    if (!db.isValid())
        return Failure{QStringLiteral("数据库驱动 QSQLITE 不可用"), -1};
    db.setConnectOptions(QString::fromLatin1(kBusyTimeout));
    if (!db.open())
        return FailureOf(db.lastError());
    if (auto failure = EnsureTable(db))
        return failure;
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral("INSERT INTO PrintLog(PrintTime,PrintName,PrintSize) VALUES(?,?,?)")))
        return FailureOf(insert.lastError());
    insert.addBindValue(time);
    insert.addBindValue(name);
    insert.addBindValue(size);
    if (!insert.exec())
        return FailureOf(insert.lastError());
    return std::nullopt;
}

}  // namespace

QString CPrintLog::DefaultPath()
{
    return sys::folders::localAppData() + QStringLiteral("/Harlune/Vantrel/plot.mdb");
}

CPrintLog::CPrintLog(QString path) : m_path(std::move(path)) {}

QString CPrintLog::FormatTime(const QDateTime& localTime)
{
    if (!localTime.isValid())
        return QStringLiteral("0-00-00 -1:-1");
    const QDateTime local = localTime.toLocalTime();  // a clock's UTC time is written as the local time
    const QDate d = local.date();
    const QTime t = local.time();
    return QString::asprintf("%d-%02d-%02d %02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute());
}

bool CPrintLog::AddRow(const QDateTime& localTime, const QString& printName, const QString& printSize)
{
    std::optional<Failure> failure;
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!sys::folders::ensure(folder)) {
        failure = Failure{QStringLiteral("无法创建文件夹 %1").arg(folder), -1};
    } else {
        const QString connection = NextConnectionName();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(m_path);
            failure = WriteRow(db, FormatTime(localTime), printName, printSize);
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
    if (!failure)
        return true;
    sys::prompts().messageBox(
        QStringLiteral("创建数据库失败！ 原因：%1 (%2)\n\n").arg(failure->reason).arg(failure->code),
        QStringLiteral("Vantrel"), sys::MB_OK | sys::MB_ICONWARNING);
    return false;
}
