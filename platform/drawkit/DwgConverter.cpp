#include "platform/drawkit/DwgConverter.h"

#include "platform/drawkit/DwgFrames.h"
#include "platform/drawkit/Errors.h"
#include "platform/drawkit/ResidentConverter.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <mutex>

namespace drawkit::dwg {
namespace {

std::atomic<int> g_timeoutSeconds{60};

bool isDxfText(const QByteArray& data)
{
    const QByteArray start = data.left(64).trimmed();
    return start.startsWith("0") || start.startsWith("999");
}

// The resident converter of this process: started on first need, and again when the last one has ended (or
// another converter is asked for). It lives as long as the process; it ends with it, as its input closes.
class ConverterSlot {
public:
    std::shared_ptr<ResidentConverter> take(const QString& node, const QString& script)
    {
        std::shared_ptr<ResidentConverter> replaced;  // ended outside the lock, once its last drawing is done
        const std::lock_guard lock(m_mutex);
        if (!m_current || m_current->ended() || !m_current->runs(node, script)) {
            replaced = std::move(m_current);
            m_current = std::make_shared<ResidentConverter>(node, script);
        }
        return m_current;
    }

private:
    std::mutex m_mutex;
    std::shared_ptr<ResidentConverter> m_current;
};

ConverterSlot& slot()
{
    static ConverterSlot* const converter = new ConverterSlot;
    return *converter;
}

}  // namespace

void refuse(const QString& reason) { throw Error(ErrorCode::NotADrawing, reason); }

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

Converted toDxf(const QByteArray& dwg)
{
    const QString node = nodeProgram(), script = converterScript();
    if (node.isEmpty())
        refuse(QStringLiteral("DWG needs node (Debian package nodejs), which is not installed"));
    if (!QFileInfo(script).isFile() || !QFileInfo(QFileInfo(script).dir().filePath(QStringLiteral("node_modules"))).isDir())
        refuse(QStringLiteral("the DWG converter is not installed (%1 and its node_modules; run scripts/bootstrap.sh)")
                   .arg(script));
    if (dwg.size() > kMaxDrawingBytes)
        refuse(QStringLiteral("the drawing is larger than the DWG converter takes (%1 MiB)").arg(kMaxDrawingBytes >> 20));
    const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds());
    const Converted result = slot().take(node, script)->convert(dwg, deadline);
    if (!isDxfText(result.dxf))
        refuse(QStringLiteral("the DWG converter gave no DXF"));
    return result;
}

}  // namespace drawkit::dwg
