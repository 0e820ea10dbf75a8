#include "platform/plugins/PdfFile.h"

#include "platform/plugins/AcceptError.h"
#include "platform/system/Paths.h"

#include <QFile>
#include <dlfcn.h>

namespace plugins {

namespace {

// The module stands beside the suite's shared libraries, of which the system library is one. Its full name is
// given: a sanitizer runtime that wraps dlopen would search its own library path, not the program's.
QByteArray ModuleFile()
{
    const QString folder = sys::path::moduleFolder(reinterpret_cast<const void*>(&sys::path::moduleFolder));
    return QFile::encodeName(sys::path::join(folder, QString::fromLatin1(kPdfModuleName)));
}

// Loads the module once per process and keeps it: poppler keeps state of its own until the process ends.
OpenPdfFunction OpenFunction(QString& failure)
{
    static const auto loaded = []() -> std::pair<OpenPdfFunction, QString> {
        void* module = dlopen(ModuleFile().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module)
            return {nullptr, QString::fromLocal8Bit(dlerror())};
        if (void* entry = dlsym(module, kOpenPdfSymbol))
            return {reinterpret_cast<OpenPdfFunction>(entry), QString()};
        return {nullptr, QString::fromLocal8Bit(dlerror())};
    }();
    failure = loaded.second;
    return loaded.first;
}

}  // namespace

std::unique_ptr<PdfFile> openPdf(const QString& path)
{
    QString reason;
    const OpenPdfFunction open = OpenFunction(reason);
    if (!open)
        throw AcceptError(QStringLiteral("无法加载PDF读取模块(%1)").arg(reason));
    std::unique_ptr<PdfFile> file(open(path, reason));
    if (!file)
        throw AcceptError(reason);
    return file;
}

}  // namespace plugins
