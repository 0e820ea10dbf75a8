#pragma once
// The one road by which a file from outside is opened for reading. The file is opened without blocking (a
// FIFO named as a document would otherwise wait for a writer for ever), then the opened descriptor itself is
// checked: a regular file (no FIFO, device, folder, nor a link to one) whose size is within the bound the
// caller gives for its format. Only then is blocking restored and the file read.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>
#include <optional>

namespace sys {

// Why a file was refused: its path and the reason ("文件不存在", "不是普通文件", "文件过大", "无法打开文件",
// "读取失败"); text() joins them as a message for the user. missing: there is no file of that name (the
// reason is "文件不存在"), for roads that have their own words for that.
struct InputFileError {
    QString path;
    QString reason;
    bool missing = false;
    QString text() const;  // 不能读取文件<path>：<reason>
};

// The file open for reading on the checked descriptor, for readers that stream it; null when refused.
// The QFile owns the descriptor; its fileName() is empty.
std::unique_ptr<QFile> openInputFile(const QString& path, qint64 maxBytes, InputFileError* error = nullptr);

// The whole file, at most maxBytes (a file that grew past the bound while it was read is refused too);
// nothing when refused.
std::optional<QByteArray> readInputFile(const QString& path, qint64 maxBytes, InputFileError* error = nullptr);

}  // namespace sys
