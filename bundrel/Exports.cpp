/*
 * The exported entry points pass their arguments to the one application object and turn its result
 * code into a message. Both unpacking exports share unpack, which picks between a message box and
 * a log file; packing always uses a box.
 */
#include "bundrel/Bundrel.h"

#include "bundrel/BundrelApp.h"
#include "bundrel/BundrelStrings.h"
#include "platform/system/Gbk.h"
#include "platform/system/Prompt.h"

#include <QFile>

namespace {

constexpr int kQuiet = 2;

// Quiet calls keep their final message in a log beside the package, GBK lines ending in CR LF.
void appendToLog(const QString& packagePath, const QString& text)
{
    QFile log(packagePath + QStringLiteral(".log"));
    // If the log cannot be opened, the message is dropped and the caller still gets the result
    // code.
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(sys::toGbk(text) + "\r\n");
}

int unpack(QString& packagePath, QString& targetFolder, QString& carriedPath, int overwriteMode, bool quiet)
{
    // Copied first because UnpackPackage may replace packagePath with the unpacked project file,
    // while the log belongs beside the package.
    const QString package = packagePath;
    const int result = bundrel::theApp().UnpackPackage(packagePath, targetFolder, carriedPath, overwriteMode);
    // Only codes above 1 are string ids; 1 and -1 return without a message.
    const QString text = result > 1 ? bundrel::bundrelString(result) : QString();
    if (text.isEmpty())
        return result;
    if (quiet)
        appendToLog(package, text);
    else
        bundrel::bundrelMessage(text, sys::MB_OK | sys::MB_ICONWARNING);
    return result;
}

}  // namespace

int ZipBomFile(QString& projectPath, QString& packagePath, QString& carriedPath)
{
    const int result = bundrel::theApp().PackProject(projectPath, packagePath, carriedPath);
    if (const QString text = result > 1 ? bundrel::bundrelString(result) : QString(); !text.isEmpty())
        bundrel::bundrelMessage(text, sys::MB_OKCANCEL | sys::MB_ICONWARNING);
    return result;
}

int UnZipBomFile(QString& packagePath, QString& targetFolder, QString& carriedPath)
{
    return unpack(packagePath, targetFolder, carriedPath, 0, false);
}

int UnZipBomFileNew(QString& packagePath, QString& targetFolder, QString& carriedPath, int flags)
{
    const bool quiet = flags & kQuiet;
    // Flags 3 means quiet with mode 1, and 2 means quiet with mode 0. Without the quiet bit the
    // whole value is the mode, and UnpackPackage treats anything but 1 as 0.
    return unpack(packagePath, targetFolder, carriedPath, quiet ? flags & 1 : flags, quiet);
}
