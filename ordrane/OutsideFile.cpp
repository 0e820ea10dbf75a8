/*
 * Opens or reads a file through the platform's checked opener and reduces its error to a
 * FileRefusal. Both functions also set *why on success, to None.
 */
#include "ordrane/OutsideFile.h"

#include "platform/system/InputFile.h"

#include <unistd.h>

namespace ordrane {

namespace {

FileRefusal refusalOf(const sys::InputFileError& error)
{
    return error.missing ? FileRefusal::Missing : FileRefusal::NotReadable;
}

}  // namespace

FilePtr OpenOutsideFile(const QString& path, qint64 maxBytes, FileRefusal* why)
{
    FileRefusal refusal = FileRefusal::None;
    sys::InputFileError error;
    FILE* stream = nullptr;
    if (const std::unique_ptr<QFile> file = sys::openInputFile(path, maxBytes, &error); !file) {
        // The QFile closes its own descriptor at the end of this statement, so the stream gets a
        // duplicate. That duplicate is closed by hand only when fdopen did not take it over.
        refusal = refusalOf(error);
    } else if (const int fd = ::dup(file->handle()); fd < 0 || !(stream = ::fdopen(fd, "r"))) {
        if (fd >= 0)
            ::close(fd);
        refusal = FileRefusal::NotReadable;
    }
    if (why)
        *why = refusal;
    return FilePtr(stream, &std::fclose);
}

std::optional<QByteArray> ReadOutsideFile(const QString& path, qint64 maxBytes, FileRefusal* why)
{
    sys::InputFileError error;
    std::optional<QByteArray> bytes = sys::readInputFile(path, maxBytes, &error);
    if (why)
        *why = bytes ? FileRefusal::None : refusalOf(error);
    return bytes;
}

}  // namespace ordrane
