#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace testkit {

QString sandboxDir()
{
    return QString::fromLocal8Bit(qgetenv("VANTREL_TEST_SANDBOX"));
}

QString sourceDir()
{
    return QStringLiteral(VANTREL_SOURCE_DIR);
}

bool haveTool(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

int runTool(const QString& program, const QStringList& args, QByteArray* out, const QByteArray& input)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted())
        return -1;
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (out)
        *out = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace testkit
