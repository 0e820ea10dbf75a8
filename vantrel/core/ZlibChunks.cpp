/*
 * Compresses and expands whole buffers with zlib, passing at most kZlibChunk bytes of input and of
 * output space per call. Both loops track the input in a local count and the output in zlib's
 * total_out, which a reset sets back to zero for the next buffer. The stream is initialised on
 * first use, and Z_STREAM_END is the only outcome that counts as success.
 */
#include "vantrel/core/ZlibChunks.h"

#include <zlib.h>

#include <algorithm>

namespace vnt {

namespace {

uInt chunkOf(qint64 remaining) { return uInt(std::clamp<qint64>(remaining, 0, kZlibChunk)); }

}  // namespace

// make_unique zeroes the z_stream, and zlib takes null zalloc and zfree as a request for its
// default allocators.
Deflater::Deflater() : m_zs(std::make_unique<z_stream>()) {}

Deflater::~Deflater()
{
    if (m_started)
        deflateEnd(m_zs.get());
}

bool Deflater::Deflate(const QByteArray& raw, QByteArray* compressed)
{
    z_stream& zs = *m_zs;
    if (!m_started)
        m_started = deflateInit(&zs, Z_DEFAULT_COMPRESSION) == Z_OK;
    else if (deflateReset(&zs) != Z_OK)
        return false;
    if (!m_started)
        return false;
    // For 100000 raw bytes this is 106762 + 32768 = 139530.
    QByteArray out(InflateBound(raw.size()) + kZlibChunk, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const Bytef*>(raw.constData());
    qint64 consumed = 0;
    int rc = Z_OK;
    do {
        const uInt offered = chunkOf(raw.size() - consumed);
        const uInt space = chunkOf(out.size() - qint64(zs.total_out));
        if (space == 0)
            break;
        zs.next_in = const_cast<Bytef*>(in + consumed);
        zs.avail_in = offered;
        zs.next_out = reinterpret_cast<Bytef*>(out.data()) + zs.total_out;
        zs.avail_out = space;
        // Input of 70000 bytes goes in as 32768, 32768 and 4464, the last with Z_FINISH; empty
        // input finishes at once.
        rc = deflate(&zs, consumed + offered == raw.size() ? Z_FINISH : Z_SYNC_FLUSH);
        consumed += offered - zs.avail_in;
    } while (rc == Z_OK);
    if (rc != Z_STREAM_END)
        return false;
    out.truncate(qsizetype(zs.total_out));
    *compressed = std::move(out);
    return true;
}

Inflater::Inflater() : m_zs(std::make_unique<z_stream>()) {}

Inflater::~Inflater()
{
    if (m_started)
        inflateEnd(m_zs.get());
}

InflateResult Inflater::Inflate(QByteArrayView compressed, qint64 bound, QByteArray* raw)
{
    z_stream& zs = *m_zs;
    if (!m_started)
        m_started = inflateInit(&zs) == Z_OK;
    else if (inflateReset(&zs) != Z_OK)
        return InflateResult::Corrupt;
    if (!m_started)
        return InflateResult::Corrupt;
    const qint64 limit = std::clamp<qint64>(bound, 0, kMaxInflated) + kZlibChunk;
    QByteArray& out = *raw;
    out.resize(0);  // keeps the capacity
    const auto* in = reinterpret_cast<const Bytef*>(compressed.data());
    qint64 consumed = 0;
    int rc = Z_OK;
    bool full = false;
    do {
        const qint64 written = qint64(zs.total_out);
        if (written == limit) {
            full = true;
            break;
        }
        // Grows to 32768, 65536, 131072 and so on up to limit, leaving room for the step below.
        // The resize can move the buffer, so next_out is worked out afresh each time.
        if (out.size() - written < kZlibChunk)
            out.resize(qsizetype(std::min(limit, std::max<qint64>(2 * out.size(), written + kZlibChunk))));
        const uInt offered = chunkOf(compressed.size() - consumed);
        zs.next_in = const_cast<Bytef*>(in + consumed);
        zs.avail_in = offered;
        zs.next_out = reinterpret_cast<Bytef*>(out.data()) + written;
        zs.avail_out = chunkOf(limit - written);
        // Input that runs out early ends the loop with Z_BUF_ERROR, hence Corrupt.
        rc = inflate(&zs, Z_SYNC_FLUSH);
        consumed += offered - zs.avail_in;
    } while (rc == Z_OK);
    if (rc != Z_STREAM_END)
        return full ? InflateResult::OverBound : InflateResult::Corrupt;
    out.truncate(qsizetype(zs.total_out));
    return InflateResult::Ok;
}

}  // namespace vnt
