// Unpacks arbitrary bytes as a zip archive (a package or configuration file from outside): never a crash,
// and never a file outside the target folder.
#include "vantrel/layout/FolderZipper.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstdint>

namespace {

// True when the folder holds nothing but the allowed names.
bool holdsOnly(const QString& folder, const QSet<QString>& allowed)
{
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                     QDir::NoDotAndDotDot);
    return std::all_of(names.begin(), names.end(), [&](const QString& n) { return allowed.contains(n); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir root;
    const QString archive = root.filePath(QStringLiteral("in.zip"));
    QFile file(archive);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    CFolderZipper().UnzipToFolder(root.filePath(QStringLiteral("out/inner")), archive);
    if (!holdsOnly(root.path(), {QStringLiteral("in.zip"), QStringLiteral("out")}) ||
        !holdsOnly(root.filePath(QStringLiteral("out")), {QStringLiteral("inner")}))
        __builtin_trap();  // something was written outside the target
    QDir(root.filePath(QStringLiteral("out"))).removeRecursively();
    return 0;
}
