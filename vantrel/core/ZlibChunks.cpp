#include "vantrel/core/ZlibChunks.h"

#include <zlib.h>

#include <algorithm>

namespace vnt {

namespace {

uInt chunkOf(qint64 remaining) { return uInt(std::clamp<qint64>(remaining, 0, kZlibChunk)); }

}  // namespace

bool DeflateToMemory(const QByteArray& raw, QByteArray* compressed)
{
    z_stream zs{};
    if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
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
        rc = deflate(&zs, consumed + offered == raw.size() ? Z_FINISH : Z_SYNC_FLUSH);
        consumed += offered - zs.avail_in;
    } while (rc == Z_OK);
    out.truncate(qsizetype(zs.total_out));
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        return false;
    *compressed = std::move(out);
    return true;
}

InflateResult InflateToMemory(QByteArrayView compressed, qint64 bound, QByteArray* raw)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return InflateResult::Corrupt;
    const qint64 limit = std::clamp<qint64>(bound, 0, kMaxInflated) + kZlibChunk;
    QByteArray out;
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
        if (out.size() - written < kZlibChunk)
            out.resize(qsizetype(std::min(limit, std::max<qint64>(2 * out.size(), written + kZlibChunk))));
        const uInt offered = chunkOf(compressed.size() - consumed);
        zs.next_in = const_cast<Bytef*>(in + consumed);
        zs.avail_in = offered;
        zs.next_out = reinterpret_cast<Bytef*>(out.data()) + written;
        zs.avail_out = chunkOf(limit - written);
        rc = inflate(&zs, Z_SYNC_FLUSH);
        consumed += offered - zs.avail_in;
    } while (rc == Z_OK);
    out.truncate(qsizetype(zs.total_out));
    inflateEnd(&zs);
    if (rc == Z_STREAM_END) {
        *raw = std::move(out);
        return InflateResult::Ok;
    }
    return full ? InflateResult::OverBound : InflateResult::Corrupt;
}

}  // namespace vnt
