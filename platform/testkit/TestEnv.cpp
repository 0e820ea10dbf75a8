/*
 * Gives tests their folders, file helpers and outside programs that serve as independent readers
 * and converters. The wrappers for iconv, pdfinfo and SQLite go through runTool, which starts a
 * program, feeds it input, bounds its running time and collects its output; the wrappers then turn
 * the bytes into text or page records. The search for child processes reads /proc, so it depends
 * on Linux. Some helpers record a GoogleTest failure themselves, others report trouble through
 * their result.
 */
#include "platform/testkit/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace testkit {

QString sandboxDir()
{
    // The test main sets this variable before the tests run; without it the result is empty.
    return QString::fromLocal8Bit(qgetenv("VANTREL_TEST_SANDBOX"));
}

QString sourceDir()
{
    return QStringLiteral(VANTREL_SOURCE_DIR);
}

bool inCi()
{
    // Whatever non-empty value CI has counts, even "0" or "false".
    return !qEnvironmentVariableIsEmpty("CI");
}

QString python() { return QStringLiteral("/usr/bin/python3"); }

bool haveTool(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

int runTool(const QString& program, const QStringList& args, QByteArray* out, const QByteArray& input)
{
    QProcess p;
    // Error messages land in the same output as results, so *out also tells why a tool failed.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted())
        return -1;
    if (!input.isEmpty())
        p.write(input);
    // Without this, a tool that reads its input to the end, such as iconv, would wait for more.
    p.closeWriteChannel();
    // A program still running after two minutes is a failure, whatever it wrote: it is ended and answers -1
    // (an unfinished process reads as a normal exit with code 0).
    const bool finished = p.waitForFinished(120000);
    if (!finished) {
        p.kill();
        // Collects the killed process before p is destroyed; what it wrote until then still goes
        // to *out.
        p.waitForFinished();
    }
    if (out)
        *out = p.readAll();
    return finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

namespace {

// True while a thread of the process runs: its first thread shows as a zombie as soon as it ends, while the
// others may still hold the process's files.
bool running(const QString& pid)
{
    QDirIterator threads("/proc/" + pid + "/task", QDir::Dirs | QDir::NoDotAndDotDot);
    while (threads.hasNext()) {
        const QByteArray stat = readFile(threads.next() + "/stat");
        // The name may hold brackets itself, so the last one is sought: after "7 (a) b)" come a
        // space and the state. Without a bracket the sum is -1 + 2 = 1, which the next line
        // refuses, as it does the empty text of a thread that has just gone.
        const qsizetype state = stat.lastIndexOf(')') + 2;  // the state follows the name in brackets
        if (state > 1 && state < stat.size() && stat[state] != 'Z')
            return true;
    }
    return false;
}

}  // namespace

QList<int> childProcesses(const QByteArray& argument)
{
    QList<int> pids;
    // The kernel lists children under the thread that started them, so each thread of this process
    // is asked.
    QDirIterator threads(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (threads.hasNext())
        for (const QByteArray& child : readFile(threads.next() + QStringLiteral("/children")).split(' ')) {
            // The list ends with a space, so "12 15 " splits into "12", "15" and an empty piece,
            // which the test below drops.
            const QString pid = QString::fromLatin1(child.trimmed());
            const QByteArray commandLine = readFile("/proc/" + pid + "/cmdline");
            if (!pid.isEmpty() && running(pid) && (commandLine.isEmpty() || commandLine.contains(argument)))
                pids << pid.toInt();
        }
    // Children arrive grouped by thread; sorting gives callers an order they can compare.
    std::sort(pids.begin(), pids.end());
    return pids;
}

QByteArray readFile(const QString& path, const QByteArray& missing)
{
    QFile f(path);
    // An open that fails for another reason, such as missing rights, also gives the marker.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : missing;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT_ returns from this function only, which is why it must be void; the caller runs on
    // unless it checks for the failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

QByteArray gbkByIconv(const QString& text)
{
    QByteArray out;
    // A failed conversion fails the test here, while textByIconv answers with a null string
    // instead.
    EXPECT_EQ(runTool(QStringLiteral("iconv"), {"-f", "UTF-8", "-t", "GBK"}, &out, text.toUtf8()), 0);
    return out;
}

QList<PdfPage> pdfPages(const QString& pdf)
{
    QByteArray out;
    // pdfinfo prints a line for each page only when given a page range; the high end is cut to the
    // real page count.
    if (runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QStringLiteral("9999"), pdf}, &out) != 0)
        return {};
    // Matches lines such as "Page    1 size: 595.28 x 841.89 pts", which fills index 0 with that
    // size, and "Page    1 rot: 90", which has no second number.
    static const QRegularExpression line(
        QStringLiteral("^Page +(\\d+) (size|rot): +([\\d.]+)(?: x ([\\d.]+))?"), QRegularExpression::MultilineOption);
    QList<PdfPage> pages;
    for (auto it = line.globalMatch(QString::fromUtf8(out)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype index = m.captured(1).toInt() - 1;
        if (index < 0)
            continue;
        // Size and rotation come on separate lines, so whichever is first makes the entry and the
        // other finds it there.
        if (pages.size() <= index)
            pages.resize(index + 1);
        if (m.captured(2) == QLatin1String("size"))
            pages[index].size = QSizeF(m.captured(3).toDouble(), m.captured(4).toDouble());
        else
            pages[index].rotation = m.captured(3).toInt();
    }
    return pages;
}

QString textByIconv(const QByteArray& gbk)
{
    QByteArray out;
    if (runTool(QStringLiteral("iconv"), {"-f", "GBK", "-t", "UTF-8"}, &out, gbk) != 0)
        return {};
    return QString::fromUtf8(out);
}

bool haveSqliteReader() { return haveTool(QStringLiteral("sqlite3")) || haveTool(QStringLiteral("python3")); }

QString sqlite(const QString& file, const QString& sql)
{
    QByteArray out;
    if (haveTool(QStringLiteral("sqlite3"))) {
        EXPECT_EQ(runTool(QStringLiteral("sqlite3"), {file, sql}, &out), 0);
    } else {
        // Joins values with '|' as the sqlite3 shell does. The commit is needed because Python's
        // module holds data changes in an open transaction that is lost on exit.
        const QString script = QStringLiteral(
            "import sqlite3,sys\nc=sqlite3.connect(sys.argv[1])\n"
            "for r in c.execute(sys.argv[2]): print('|'.join(str(v) for v in r))\nc.commit()\n");
        EXPECT_EQ(runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, file, sql}, &out), 0);
    }
    return QString::fromUtf8(out).trimmed();
}

}  // namespace testkit
