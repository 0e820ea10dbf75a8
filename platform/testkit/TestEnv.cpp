#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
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

QByteArray readFile(const QString& path, const QByteArray& missing)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : missing;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

QByteArray gbkByIconv(const QString& text)
{
    QByteArray out;
    EXPECT_EQ(runTool(QStringLiteral("iconv"), {"-f", "UTF-8", "-t", "GBK"}, &out, text.toUtf8()), 0);
    return out;
}

QString textByIconv(const QByteArray& gbk)
{
    QByteArray out;
    if (runTool(QStringLiteral("iconv"), {"-f", "GBK", "-t", "UTF-8"}, &out, gbk) != 0)
        return {};
    return QString::fromUtf8(out);
}

}  // namespace testkit
