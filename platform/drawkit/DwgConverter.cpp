#include "platform/drawkit/DwgConverter.h"

#include "platform/drawkit/ChildProcess.h"
#include "platform/drawkit/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <cctype>

namespace drawkit::dwg {
namespace {

std::atomic<int> g_timeoutSeconds{60};

[[noreturn]] void refuse(const QString& reason) { throw Error(ErrorCode::NotADrawing, reason); }

bool isDxfText(const QByteArray& data)
{
    const QByteArray start = data.left(64).trimmed();
    return start.startsWith("0") || start.startsWith("999");
}

QString firstLine(const QByteArray& text)
{
    const QString line = QString::fromUtf8(text).trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    return line.isEmpty() ? QStringLiteral("no reason given") : line.left(300);
}

}  // namespace

bool isDwg(const QByteArray& data)
{
    if (data.size() < 6 || !data.startsWith("AC"))
        return false;
    for (int i = 2; i < 6; ++i)
        if (!(std::isdigit(static_cast<unsigned char>(data[i])) || data[i] == '.'))
            return false;
    return true;
}

int timeoutSeconds() { return g_timeoutSeconds; }
void setTimeoutSeconds(int seconds) { g_timeoutSeconds = std::max(1, seconds); }

QString nodeProgram() { return QStandardPaths::findExecutable(QStringLiteral("node")); }

QString converterScript()
{
    const QString given = qEnvironmentVariable("VANTREL_DWG_CONVERTER");
    if (!given.isEmpty())
        return given;
    // Beside the program, also when the kit sits in a library a host of its own has loaded.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(program).dir().filePath(QStringLiteral("dwg/dwg2dxf.mjs"));
}

QByteArray toDxf(const QByteArray& dwg)
{
    const QString node = nodeProgram(), script = converterScript();
    if (node.isEmpty())
        refuse(QStringLiteral("DWG needs node (Debian package nodejs), which is not installed"));
    if (!QFileInfo(script).isFile() || !QFileInfo(QFileInfo(script).dir().filePath(QStringLiteral("node_modules"))).isDir())
        refuse(QStringLiteral("the DWG converter is not installed (%1 and its node_modules; run scripts/bootstrap.sh)")
                   .arg(script));
    const ChildResult run = runChild(node, {script, QStringLiteral("-")}, dwg, timeoutSeconds() * 1000);
    switch (run.outcome) {
    case ChildResult::NotStarted:
        refuse(QStringLiteral("node did not start: %1").arg(run.startError));
    case ChildResult::TimedOut:
        refuse(QStringLiteral("the DWG converter gave no answer within %1 s").arg(timeoutSeconds()));
    case ChildResult::Crashed:
        refuse(QStringLiteral("the DWG converter crashed"));
    case ChildResult::Exited:
        break;
    }
    if (run.exitCode != 0)
        refuse(firstLine(run.err));
    if (!isDxfText(run.out))
        refuse(QStringLiteral("the DWG converter gave no DXF"));
    return run.out;
}

}  // namespace drawkit::dwg
