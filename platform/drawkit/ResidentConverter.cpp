#include "platform/drawkit/ResidentConverter.h"

#include "platform/drawkit/DwgFrames.h"
#include "platform/drawkit/Errors.h"

#include <algorithm>

namespace drawkit::dwg {
namespace {

QString firstLine(const QString& text)
{
    const QString line = text.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    return line.isEmpty() ? QStringLiteral("no reason given") : line.left(300);
}

QString noAnswer() { return QStringLiteral("the DWG converter gave no answer within %1 s").arg(timeoutSeconds()); }

// Node optimises a WebAssembly function once it has run for a while (its tiering budget), in every converter
// again, one per worker. With node's budget a batch on several workers spent more processor time optimising
// the same functions than converting and ran slower than on one; with no optimising at all, a drawing that
// keeps the converter busy for half a minute took half as long again. A budget a thousand times node's keeps
// the functions of an ordinary drawing in baseline code and still optimises those a long drawing runs.
const QStringList& tieringBudget()
{
    static const QStringList flags{QStringLiteral("--wasm-tiering-budget=1800000000")};
    return flags;
}

}  // namespace

ResidentConverter::ResidentConverter(const QString& node, const QString& script) : m_node(node), m_script(script)
{
    QString error;
    m_child = ChildProcess::start(node, tieringBudget() + QStringList{script, QStringLiteral("--serve")}, error);
    if (!m_child)
        refuse(QStringLiteral("node did not start: %1").arg(error));
}

Converted ResidentConverter::convert(const QByteArray& dwg, Deadline deadline)
{
    Q_ASSERT(alive());
    SigpipeHold hold;
    AnswerReader answer;
    QByteArray errors;  // what the converter says on its way out
    const bool inTime = m_child->exchange(
        requestFrame(dwg), ChildProcess::Input::KeepOpen, [&](const char* d, qsizetype n) { answer.take(d, n); },
        [&](const char* d, qsizetype n) { errors.append(d, std::min(n, kMaxLineBytes - errors.size())); },
        [&] { return answer.complete(); }, deadline);
    switch (answer.state()) {
    case AnswerReader::Converted:
        return {answer.dxf(), answer.warning()};
    case AnswerReader::Failed:
        refuse(firstLine(answer.reason()));
    case AnswerReader::OutOfProtocol:
        m_child.reset();
        refuse(QStringLiteral("the DWG converter answered out of protocol: %1").arg(answer.reason()));
    case AnswerReader::Reading:
        break;
    }
    if (!inTime) {
        m_child.reset();
        refuse(noAnswer());
    }
    fail(errors, deadline);
}

bool ResidentConverter::ready() const { return m_child && m_child->quiet(); }

// The converter ended its output without an answer: how it ended is the reason.
void ResidentConverter::fail(const QByteArray& errors, Deadline deadline)
{
    const std::unique_ptr<ChildProcess> child = std::move(m_child);
    int exitCode = 0;
    switch (child->finish(deadline, exitCode)) {
    case ChildProcess::Crashed:
        refuse(QStringLiteral("the DWG converter crashed"));
    case ChildProcess::TimedOut:
        refuse(noAnswer());
    case ChildProcess::Exited:
        break;
    }
    refuse(exitCode != 0 ? firstLine(QString::fromUtf8(errors)) : QStringLiteral("the DWG converter ended without an answer"));
}

}  // namespace drawkit::dwg
