#pragma once
// The OPS markup file: GBK text with CR LF line ends, a signature line, a version section and the section of
// opinions, one group of lines per opinion.
#include "pellion/PostilLists.h"
#include "platform/system/InputFile.h"

namespace pellion {

class PELLION_EXPORT COpsFile {
public:
    static const QByteArray Signature;
    // The largest markup file read: far beyond what reviewers write, far below what memory holds.
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    // The head of every markup file: the signature, the version section and the opening of the opinions.
    static QByteArray Head();

    // Reads a markup file (a regular file of at most MaxFileSize bytes). With lists the opinions are appended to them, owned by `file`; without, they are
    // only read and counted. Result 1, or 0 when the file cannot be read, its signature differs or a group
    // fails (reading stops there; opinions appended before stay). `groups` receives the groups read;
    // `refusal` why the file was not opened (no regular file, too large), when that was the cause.
    static int Load(const QString& path, const CPostilFileInfo& file, CPostilLists* lists, int* groups = nullptr,
                    sys::InputFileError* refusal = nullptr);
    // The same over the file's bytes; an empty file reads as one without opinions.
    static int Read(const QByteArray& data, const CPostilFileInfo& file, CPostilLists* lists, int* groups = nullptr);

    // The whole file of one markup file's opinions. A file that may not be marked up keeps the boxes its
    // opinions were read with.
    static QByteArray Compose(CPostilLists& lists, const CPostilFileInfo& file);
};

}  // namespace pellion
