/*
 * Copies bytes between devices and opens files that come from outside, telling the user why an
 * open was refused. copyFileReplacing joins the two: openOutsideFile checks and opens the source,
 * then copyBytes runs inside the atomic writer's callback, where a result other than Done turns
 * into false and keeps the old target.
 */
#include "bundrel/FileOps.h"

#include "bundrel/BundrelStrings.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/InputFile.h"
#include "platform/system/Prompt.h"

#include <QFile>
#include <QFileInfo>

namespace bundrel {
namespace {

constexpr qint64 kChunk = 100000;
constexpr qsizetype kMaxNameInMessage = 255;

// Writing is refused by permissions rather than by a missing folder, a full disk or the like.
bool accessDenied(const QString& path)
{
    const QFileInfo file(path);
    // A folder counts as denied here just when it is unreadable; its write permission is not
    // looked at.
    if (file.exists())
        return !file.isReadable() || (!file.isDir() && !file.isWritable());
    const QFileInfo folder(file.absolutePath());
    return folder.exists() && !folder.isWritable();
}

}  // namespace

CopyResult copyBytes(QIODevice& from, QIODevice& to, qint64 size)
{
    while (size > 0) {
        const QByteArray chunk = from.read(std::min(size, kChunk));
        // With 250001 bytes to copy the requests are 100000, 100000 and 50001; fewer bytes than
        // requested means the source ended early or failed.
        if (chunk.size() < std::min(size, kChunk))
            return CopyResult::ShortRead;
        if (to.write(chunk) != chunk.size())
            return CopyResult::WriteFailed;
        size -= chunk.size();
    }
    return CopyResult::Done;
}

bool copyFileReplacing(const QString& from, const QString& to)
{
    // A missing source shows no message, so the caller has just the false result to report it by.
    const std::unique_ptr<QFile> source = openOutsideFile(from, kMaxFileBytes, true);
    if (!source)
        return false;
    return sys::writeFileAtomically(
        to, [&](QIODevice& out) { return copyBytes(*source, out, source->size()) == CopyResult::Done; });
}

void showMemberError(const QString& path, const QString& reason)
{
    const QString name = path.left(kMaxNameInMessage);
    const QString text = accessDenied(path)
        ? QStringLiteral("拒绝访问 %1。").arg(name) + QStringLiteral("\n\n请去掉写保护或另换一张磁盘。")
        : QStringLiteral("无法打开文件 %1：%2").arg(name, reason);
    bundrelMessage(text, sys::MB_OK | sys::MB_ICONERROR);
}

std::unique_ptr<QFile> openOutsideFile(const QString& path, qint64 maxBytes, bool missingIsQuiet)
{
    sys::InputFileError refusal;
    std::unique_ptr<QFile> file = sys::openInputFile(path, maxBytes, &refusal);
    if (!file && !(refusal.missing && missingIsQuiet))
        showMemberError(path, refusal.reason);
    return file;
}

}  // namespace bundrel
