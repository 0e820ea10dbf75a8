#include "vantrel/print/log/PrintLog.h"

#include "platform/system/Folders.h"
#include "platform/system/Prompt.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>
#include <atomic>
#include <functional>
#include <optional>
#include <utility>

namespace {

// The table's layout is what readers of existing logs expect: keep the statement as it stands.
const char* const kCreateTable =
    "CREATE   TABLE   PrintLog(PrintTime   VARCHAR(16),PrintName   VARCHAR(255),PrintSize VARCHAR(255))";
// Another process printing at the same time holds the file only for one insert. (The driver's default is
// the same 5 s; named here so the sharing does not rest on a default.)
const char* const kBusyTimeout = "QSQLITE_BUSY_TIMEOUT=5000";
const char* const kWindow = " WHERE PrintTime >= ? AND PrintTime <= ?";

struct Failure {
    QString reason;
    int code = -1;
};
using Outcome = std::optional<Failure>;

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

// Runs the statement with its values bound, never spliced into the SQL.
Outcome Exec(QSqlQuery& query, const QString& sql, const QStringList& values = {})
{
    if (!query.prepare(sql))
        return FailureOf(query.lastError());
    for (const QString& value : values)
        query.addBindValue(value);
    if (!query.exec())
        return FailureOf(query.lastError());
    return std::nullopt;
}

// Asked of the file itself, so a file that is no database fails here rather than passing for one without
// the table.
Outcome LookForTable(QSqlDatabase& db, bool& found)
{
    QSqlQuery look(db);
    if (auto failure = Exec(look, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND "
                                                 "name='PrintLog' COLLATE NOCASE")))
        return failure;
    found = look.next() && look.value(0).toInt() > 0;
    return std::nullopt;
}

Outcome EnsureTable(QSqlDatabase& db)
{
    bool found = false;
    if (auto failure = LookForTable(db, found); failure || found)
        return failure;
    QSqlQuery create(db);
    const Outcome failure = Exec(create, QString::fromLatin1(kCreateTable));
    if (!failure)
        return std::nullopt;
    // A second process may have created it between our look and our statement.
    return !LookForTable(db, found) && found ? std::nullopt : failure;
}

enum class OpenMode { Create, ReadOnly, ReadWrite };

// The one place that opens the log: a connection of its own per call with the busy timeout, closed and
// removed when the work is done. The modes for an existing file never create one, even when it goes
// between the caller's look and the open.
Outcome WithLog(const QString& path, OpenMode mode, const std::function<Outcome(QSqlDatabase&)>& work)
{
    const QString connection = NextConnectionName();
    Outcome failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        if (!db.isValid()) {
            failure = Failure{QStringLiteral("数据库驱动 QSQLITE 不可用"), -1};
        } else {
            QString options = QString::fromLatin1(kBusyTimeout);
            if (mode == OpenMode::Create) {
                db.setDatabaseName(path);
            } else {
                const QString uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
                db.setDatabaseName(uri + (mode == OpenMode::ReadOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
                options += QStringLiteral(";QSQLITE_OPEN_URI");
            }
            db.setConnectOptions(options);
            failure = db.open() ? work(db) : Outcome(FailureOf(db.lastError()));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return failure;
}

// The window's two PrintTime texts, earlier first.
QStringList WindowValues(const QDateTime& from, const QDateTime& to)
{
    QString low = CPrintLog::FormatTime(from);
    QString high = CPrintLog::FormatTime(to);
    if (low > high)
        std::swap(low, high);
    return {low, high};
}

// Work on an existing file's table; a missing file or table leaves the answer empty.
CPrintLog::Answer OnExistingLog(const QString& path, OpenMode mode,
                                const std::function<Outcome(QSqlDatabase&, CPrintLog::Answer&)>& work)
{
    CPrintLog::Answer answer;
    if (!QFileInfo(path).isFile()) {
        answer.missing = true;
        return answer;
    }
    const Outcome failure = WithLog(path, mode, [&](QSqlDatabase& db) -> Outcome {
        bool found = false;
        if (auto lookFailure = LookForTable(db, found); lookFailure || !found)
            return lookFailure;
        return work(db, answer);
    });
    if (failure)
        answer.error = QStringLiteral("%1 (%2)").arg(failure->reason).arg(failure->code);
    return answer;
}

CPrintLog::Answer Change(const QString& path, const QString& sql, const QStringList& values)
{
    return OnExistingLog(path, OpenMode::ReadWrite, [&](QSqlDatabase& db, CPrintLog::Answer&) {
        QSqlQuery change(db);
        return Exec(change, sql, values);
    });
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
    const std::optional<QString> failure = AddRows({{FormatTime(localTime), printName, printSize}});
    if (failure)
        ShowFailure(*failure);
    return !failure;
}

std::optional<QString> CPrintLog::AddRows(const QList<PrintLogRow>& rows) const
{
    Outcome failure;
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!sys::folders::ensure(folder)) {
        failure = Failure{QStringLiteral("无法创建文件夹 %1").arg(folder), -1};
    } else {
        failure = WithLog(m_path, OpenMode::Create, [&](QSqlDatabase& db) -> Outcome {
            if (auto tableFailure = EnsureTable(db))
                return tableFailure;
            if (!db.transaction())
                return FailureOf(db.lastError());
            for (const PrintLogRow& row : rows) {
                QSqlQuery insert(db);
                if (auto insertFailure = Exec(insert, QStringLiteral("INSERT INTO PrintLog(PrintTime,PrintName,PrintSize) VALUES(?,?,?)"),
                                              {row.time, row.name, row.size})) {
                    db.rollback();
                    return insertFailure;
                }
            }
            return db.commit() ? Outcome() : Outcome(FailureOf(db.lastError()));
        });
    }
    if (!failure)
        return std::nullopt;
    return QStringLiteral("%1 (%2)").arg(failure->reason).arg(failure->code);
}

void CPrintLog::ShowFailure(const QString& reason)
{
    sys::prompts().messageBox(QStringLiteral("创建数据库失败！ 原因：%1\n\n").arg(reason), QStringLiteral("Vantrel"),
                              sys::MB_OK | sys::MB_ICONWARNING);
}

// The driver library stays loaded once a connection has made one, so this makes and drops one.
void CPrintLog::LoadDriver()
{
    const QString connection = NextConnectionName();
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    QSqlDatabase::removeDatabase(connection);
}

CPrintLog::Answer CPrintLog::Rows(const QDateTime& from, const QDateTime& to) const
{
    return OnExistingLog(m_path, OpenMode::ReadOnly, [&](QSqlDatabase& db, Answer& answer) -> Outcome {
        QSqlQuery select(db);
        select.setForwardOnly(true);
        if (auto failure = Exec(select,
                                QStringLiteral("SELECT PrintTime,PrintName,PrintSize FROM PrintLog") + QLatin1String(kWindow) +
                                    QStringLiteral(" ORDER BY PrintTime ASC"),
                                WindowValues(from, to)))
            return failure;
        while (select.next())
            answer.rows.append({select.value(0).toString(), select.value(1).toString(), select.value(2).toString()});
        return std::nullopt;
    });
}

CPrintLog::Answer CPrintLog::DeleteRows(const QDateTime& from, const QDateTime& to) const
{
    return Change(m_path, QStringLiteral("DELETE FROM PrintLog") + QLatin1String(kWindow), WindowValues(from, to));
}

CPrintLog::Answer CPrintLog::DeleteAll() const { return Change(m_path, QStringLiteral("DELETE FROM PrintLog"), {}); }
