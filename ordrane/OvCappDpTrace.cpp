#include "ordrane/OvCappDpTrace.h"

#include "ordrane/ModuleState.h"
#include "ordrane/TraceLogFile.h"
#include "platform/system/Clock.h"
#include "platform/system/Gbk.h"

#include <QList>
#include <mutex>

namespace {

enum TraceKind { kBanner = 0, kError = 1, kWarning = 2, kNormal = 3, kTimerStart = 4, kTimerEnd = 5 };

const char* const kDefaultUser = "OvCapp";
const char* const kRule = "════════════════════\n";

// One open timer: when its start entry was written (monotonic milliseconds) and that entry's number.
struct TRACE_TIMER {
    qint64 start;
    int step;
};

// One writer at a time: entries, start and close from several threads are serialised (the numbering, the open
// timers and the file are shared). Constant-initialised and never torn down, so the unload entry can take it.
std::mutex g_traceLock;

}  // namespace

class __attribute__((visibility("hidden"))) COvCappDpTrace::CTraceFactoryInfo {
public:
    void CloseLogFile();
    int OpenLogFile();
    int WriteEntry(const QString& message, int kind, const QString& user);
    static QString GetTimeText(int form);  // 1 date and time, 2 time of day

private:
    QString FormatEntry(const QString& message, int kind, const QString& user);
    QString GetIndent(int kind) const;
    static QString GetKindText(int kind);

    int m_nCount = 0;
    QList<TRACE_TIMER> m_arrTimers;
    ordrane::TraceLogFile m_file;
};

COvCappDpTrace::CTraceFactoryInfo* COvCappDpTrace::m_pFactoryInfo = nullptr;

void COvCappDpTrace::CTraceFactoryInfo::CloseLogFile()
{
    m_nCount = 0;
    m_arrTimers.clear();
    m_file.close();
}

int COvCappDpTrace::CTraceFactoryInfo::OpenLogFile()
{
    CloseLogFile();
    return m_file.open(COvCappDpTrace::GetLogDefaultFileName()) ? 1 : 0;
}

int COvCappDpTrace::CTraceFactoryInfo::WriteEntry(const QString& message, int kind, const QString& user)
{
    if (!m_file.isOpen() && !OpenLogFile())
        return 0;
    if (m_file.append(sys::toGbk(FormatEntry(message, kind, user))))
        return 1;
    // A failed write: open the log once more and leave at least the bare message in it.
    if (!OpenLogFile())
        return 0;
    m_file.append(sys::toGbk(message));
    return 1;
}

QString COvCappDpTrace::CTraceFactoryInfo::FormatEntry(const QString& message, int kind, const QString& user)
{
    if (kind == kBanner)
        return QString::fromUtf8(kRule) + QStringLiteral("新的日志开始 : %1   \n备注 : %2\n").arg(GetTimeText(1), message)
               + QString::fromUtf8(kRule);

    const QString indent = GetIndent(kind);
    const QString time = GetTimeText(2);
    ++m_nCount;
    QString entry = QStringLiteral("%1【%2】%3:%4 ||%5\n%1  时间:%6\n")
                        .arg(indent, QString::number(m_nCount), GetKindText(kind), message, user, time);
    if (kind == kTimerStart) {
        m_arrTimers.append({sys::clock().tickMs(), m_nCount});
    } else if (kind == kTimerEnd && !m_arrTimers.isEmpty()) {
        const TRACE_TIMER timer = m_arrTimers.takeLast();
        const double seconds = double(sys::clock().tickMs() - timer.start) / 1000.0;
        entry += QStringLiteral("%1  开始步骤号:%2\n%1  总时间:%3秒\n")
                     .arg(indent, QString::number(timer.step), QString::asprintf("%2.3f", seconds));
    }
    return entry;
}

// Entries line up with the start entry of the innermost open timer; a start entry is indented by the
// number of timers already open.
QString COvCappDpTrace::CTraceFactoryInfo::GetIndent(int kind) const
{
    const qsizetype depth = m_arrTimers.size() - (kind == kTimerStart ? 0 : 1);
    return depth > 0 ? QStringLiteral(" │").repeated(depth) : QString();
}

QString COvCappDpTrace::CTraceFactoryInfo::GetTimeText(int form)
{
    return sys::clock().now().toString(form == 1 ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("HH:mm:ss"));
}

QString COvCappDpTrace::CTraceFactoryInfo::GetKindText(int kind)
{
    switch (kind) {
    case kError: return QStringLiteral("错误");
    case kWarning: return QStringLiteral("警告");
    case kNormal: return QStringLiteral("正常");
    case kTimerStart: return QStringLiteral("计时开始");
    case kTimerEnd: return QStringLiteral("计时结束");
    default: return QStringLiteral("类型未知");
    }
}

COvCappDpTrace::COvCappDpTrace() : m_strUserName(QString::fromUtf8(kDefaultUser)) {}
COvCappDpTrace::COvCappDpTrace(const QString& userName) : m_strUserName(userName) {}
COvCappDpTrace::COvCappDpTrace(const COvCappDpTrace& other) = default;
COvCappDpTrace& COvCappDpTrace::operator=(const COvCappDpTrace& other) = default;
COvCappDpTrace::~COvCappDpTrace() = default;

void COvCappDpTrace::set_UserName(const QString& user)
{
    m_strUserName = user;
}

int COvCappDpTrace::TraceInfo(QString text, int kind)
{
    const std::lock_guard lock(g_traceLock);
    if (!m_pFactoryInfo)
        return 0;
    m_pFactoryInfo->WriteEntry(text, kind, m_strUserName);
    return 1;
}

int COvCappDpTrace::LogStart(const QString& note)
{
    const std::lock_guard lock(g_traceLock);
    if (!m_pFactoryInfo)
        m_pFactoryInfo = new CTraceFactoryInfo;
    m_pFactoryInfo->OpenLogFile();  // a failure is retried by the write below
    m_pFactoryInfo->WriteEntry(note, kBanner, QString::fromUtf8(kDefaultUser));
    return 1;
}

int COvCappDpTrace::LogClose()
{
    const std::lock_guard lock(g_traceLock);
    if (!m_pFactoryInfo)
        return 1;
    using namespace ordrane;
    const QString exit = QString::fromUtf8(kRule)
                         + QStringLiteral("备注 : 应用程序退出：%1，文件版本：%2，产品版本：%3\n时间:%4\n")
                               .arg(g_strAppPath, g_strAppFileVersion, g_strAppProductVersion,
                                    CTraceFactoryInfo::GetTimeText(1))
                         + QString::fromUtf8(kRule) + QLatin1Char('\n');
    m_pFactoryInfo->WriteEntry(exit, kNormal, QString::fromUtf8(kDefaultUser));
    delete m_pFactoryInfo;  // closes the file
    m_pFactoryInfo = nullptr;
    return 1;
}

// Empty when the program's path cannot be read: then no log is opened anywhere else.
QString COvCappDpTrace::GetLogDefaultFileName()
{
    const QString program = ordrane::hostExecutablePath();
    const qsizetype slash = program.lastIndexOf(u'/');
    return slash < 0 ? QString() : program.left(slash) + QStringLiteral("/OvCappLog.txt");
}
