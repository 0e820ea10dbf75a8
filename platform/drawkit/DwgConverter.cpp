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
#include <vector>

namespace drawkit::dwg {
namespace {

std::atomic<int> g_timeoutSeconds{60};

bool isDxfText(const QByteArray& data)
{
    const QByteArray start = data.left(64).trimmed();
    return start.startsWith("0") || start.startsWith("999");
}

// The resident converters not converting at the moment. A thread takes one, or starts one when none is
// idle, and gives it back when its drawing is done (unless it ended). One that ended or spoke while idle
// is ended and left out, so it fails no drawing.
class ConverterPool {
public:
    std::unique_ptr<ResidentConverter> take(const QString& node, const QString& script)
    {
        std::unique_ptr<ResidentConverter> found;
        std::vector<std::unique_ptr<ResidentConverter>> others;  // of another script, or gone: ended outside the lock
        {
            const std::lock_guard lock(m_mutex);
            const auto other = std::partition(m_idle.begin(), m_idle.end(),
                                              [&](const auto& c) { return c->runs(node, script) && c->ready(); });
            std::move(other, m_idle.end(), std::back_inserter(others));
            m_idle.erase(other, m_idle.end());
            if (!m_idle.empty()) {
                found = std::move(m_idle.back());
                m_idle.pop_back();
            }
        }
        return found ? std::move(found) : std::make_unique<ResidentConverter>(node, script);
    }

    void giveBack(std::unique_ptr<ResidentConverter> converter)
    {
        if (!converter->alive())
            return;
        const std::lock_guard lock(m_mutex);
        m_idle.push_back(std::move(converter));
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<ResidentConverter>> m_idle;
};

// Lives as long as the process: the converters end when it does, as their input closes.
ConverterPool& pool()
{
    static ConverterPool* const converters = new ConverterPool;
    return *converters;
}

// A converter taken for one drawing, given back when the drawing is done.
struct Lease {
    std::unique_ptr<ResidentConverter> converter;
    ~Lease() { pool().giveBack(std::move(converter)); }
};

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
    Lease lease{pool().take(node, script)};
    const Converted result = lease.converter->convert(dwg, deadline);
    if (!isDxfText(result.dxf))
        refuse(QStringLiteral("the DWG converter gave no DXF"));
    return result;
}

}  // namespace drawkit::dwg
