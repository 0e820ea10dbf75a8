#pragma once
// The zlib streams inside task file records (zlib header and Adler-32 trailer), worked in 32 KiB steps with
// a sync flush between steps, as the file format sizes its buffers. One Deflater or Inflater serves every
// record of a file: its zlib state is made once and reset per record.
#include <QByteArray>
#include <QtGlobal>

#include <memory>

struct z_stream_s;

namespace vnt {

constexpr qint64 kZlibChunk = 32768;
// What real tasks need, with room to spare: one object's XML, and the XML of all a task's objects. A task
// file past either is refused as no task file; the writer never makes one.
constexpr qint64 kMaxInflated = qint64(128) << 20;
constexpr qint64 kMaxTaskInflated = qint64(512) << 20;

// The inflate bound a record line carries for `rawLength` bytes of XML.
constexpr qint64 InflateBound(qint64 rawLength) { return rawLength + rawLength / 16 + 512; }

class Deflater {
public:
    Deflater();
    ~Deflater();
    // One stream at zlib's default level; false when zlib fails or the output outgrows bound + one chunk.
    bool Deflate(const QByteArray& raw, QByteArray* compressed);

private:
    std::unique_ptr<z_stream_s> m_zs;
    bool m_started = false;
};

enum class InflateResult { Ok, Corrupt, OverBound };

class Inflater {
public:
    Inflater();
    ~Inflater();
    // Inflates one complete stream into *raw, whose storage is reused. The output may never exceed bound +
    // one chunk (OverBound); a stream that is damaged or ends early is Corrupt (*raw then holds no result).
    // Memory grows with the output, never with the bound alone.
    InflateResult Inflate(QByteArrayView compressed, qint64 bound, QByteArray* raw);

private:
    std::unique_ptr<z_stream_s> m_zs;
    bool m_started = false;
};

}  // namespace vnt
