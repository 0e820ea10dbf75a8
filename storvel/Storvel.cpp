#include "storvel/Storvel.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/Gbk.h"
#include "platform/system/ModuleCheck.h"
#include "platform/system/Paths.h"
#include "storvel/CompoundFile.h"

#include <QFileDevice>

namespace {

constexpr qsizetype kDescriptionBytes = 4;

// The library announces itself to the module check when it is loaded and unloaded.
struct ModuleAnnouncer {
    ModuleAnnouncer() { sys::moduleCheck(fileName()); }
    ~ModuleAnnouncer() { sys::moduleCheck(QLatin1Char('-') + fileName()); }
    static QString fileName()
    {
        return sys::path::fileName(sys::path::modulePath(reinterpret_cast<const void*>(&GetOriginFile)));
    }
} g_announcer;

// A path argument: given, not empty, and UTF-8 or the host's GBK (a path that is neither is refused).
bool pathArgument(const char* bytes, QString& path)
{
    return bytes && *bytes && sys::hostPath(bytes, path);
}

// Extracts the first stream of `storage`; the output file appears only once it is complete.
int extractMember(const char* containerPath, const char* outputPath, const char* storage)
{
    QString container, output;
    if (!pathArgument(containerPath, container) || !pathArgument(outputPath, output))
        return 0;
    const storvel::CompoundFileReader reader(container);
    if (!reader.isOpen())
        return 0;
    return sys::writeFileAtomically(output, [&](QIODevice& out) { return reader.copyFirstStream(storage, out); })
        ? 1
        : 0;
}

}  // namespace

extern "C" {

int CreateCompoundFile(const char* containerPath, const void* description, const char* sourcePath,
                       const char* knownPath)
{
    QString container, source, known;
    if (!description || !pathArgument(containerPath, container) || !pathArgument(sourcePath, source)
        || (knownPath && !pathArgument(knownPath, known)))
        return 0;
    const QByteArray descriptionBytes(static_cast<const char*>(description), kDescriptionBytes);
    // Built in a temporary file beside the target and renamed only when complete.
    const bool written = sys::writeFileAtomically(container, [&](QIODevice& out) {
        auto* file = dynamic_cast<QFileDevice*>(&out);
        if (!file)
            return false;
        storvel::CompoundFileWriter writer(file->handle());
        return writer.addStream("description", descriptionBytes)
            && writer.addStorageWithFile("origin", source)
            && (!knownPath || writer.addStorageWithFile("known", known))
            && writer.finish();
    });
    return written ? 1 : 0;
}

int GetCompoundFileDesc(const char* containerPath, void* description)
{
    QString path;
    if (!pathArgument(containerPath, path))
        return 0;
    const storvel::CompoundFileReader container(path);
    const std::optional<QByteArray> bytes = container.readRootStream("description", kDescriptionBytes);
    if (!bytes)
        return 0;
    if (description)
        std::copy(bytes->cbegin(), bytes->cend(), static_cast<char*>(description));
    return int(bytes->size());
}

int GetOriginFile(const char* containerPath, const char* outputPath)
{
    return extractMember(containerPath, outputPath, "origin");
}

int GetKnownFile(const char* containerPath, const char* outputPath)
{
    return extractMember(containerPath, outputPath, "known");
}

}
