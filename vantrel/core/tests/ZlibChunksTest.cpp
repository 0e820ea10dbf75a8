// The records' zlib streams, checked against zlib's own one-call functions.
#include "vantrel/core/ZlibChunks.h"

#include <gmock/gmock.h>

#include <QRandomGenerator>

#include <zlib.h>

namespace {

// The spare byte lets a stream that inflates one byte too long show up as a mismatch; anything
// longer overflows the buffer and comes back as "<refused>", which equals none of the inputs.
QByteArray oneCallInflate(const QByteArray& stream, qsizetype size)
{
    QByteArray out(size + 1, '\0');
    uLongf length = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(stream.constData()),
                   uLong(stream.size())) != Z_OK)
        return "<refused>";
    out.truncate(qsizetype(length));
    return out;
}

QByteArray oneCallDeflate(const QByteArray& raw)
{
    uLongf length = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(length), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(raw.constData()),
              uLong(raw.size()), Z_DEFAULT_COMPRESSION);
    out.truncate(qsizetype(length));
    return out;
}

// The fixed seed gives the same bytes on every run. Random bytes barely compress, so they exercise
// streams about as long as their input.
QByteArray noise(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// Each direction is paired with zlib's own counterpart, so an error shared by Deflater and
// Inflater can't cancel itself out.
TEST(ZlibChunks, StreamsOfEverySizeReadBackWithZlibItself)
{
    vnt::Deflater deflater;  // one state for every stream, as for the records of one file
    vnt::Inflater inflater;
    // The empty input comes first and the long ones follow short ones, so state carried over from
    // one stream to the next would show.
    const QByteArray inputs[] = {QByteArray(), QByteArray("<Item/>"), QByteArray(100000, 'a'), noise(70000),
                                 noise(32768)};
    for (const QByteArray& raw : inputs) {
        QByteArray stream;
        ASSERT_TRUE(deflater.Deflate(raw, &stream)) << raw.size();
        EXPECT_EQ(oneCallInflate(stream, raw.size()), raw) << raw.size();
        EXPECT_LE(stream.size(), vnt::InflateBound(raw.size()) + vnt::kZlibChunk);
        QByteArray back;
        EXPECT_EQ(inflater.Inflate(oneCallDeflate(raw), vnt::InflateBound(raw.size()), &back),
                  vnt::InflateResult::Ok);
        EXPECT_EQ(back, raw) << raw.size();
    }
}

TEST(ZlibChunks, InflationStopsAtItsBoundAndAtDamage)
{
    const QByteArray raw(200000, 'z');
    const QByteArray stream = oneCallDeflate(raw);
    vnt::Inflater inflater;
    QByteArray out;
    // The bound may be exceeded by up to one chunk: 200000 bytes pass with a bound exactly one
    // chunk lower, and a bound one less is refused.
    EXPECT_EQ(inflater.Inflate(stream, 200000 - vnt::kZlibChunk, &out), vnt::InflateResult::Ok) << "bound + one chunk";
    EXPECT_EQ(inflater.Inflate(stream, 200000 - vnt::kZlibChunk - 1, &out), vnt::InflateResult::OverBound);
    // A negative bound is refused too; it doesn't mean "no limit".
    EXPECT_EQ(inflater.Inflate(stream, -5, &out), vnt::InflateResult::OverBound);
    // All the data is still there, but without its checksum the stream counts as unfinished.
    EXPECT_EQ(inflater.Inflate(stream.left(stream.size() - 4), 200000, &out), vnt::InflateResult::Corrupt)
        << "no Adler-32 trailer";
    // Empty input is not a stream of nothing: even that has a zlib header and a checksum.
    EXPECT_EQ(inflater.Inflate(QByteArray(), 100, &out), vnt::InflateResult::Corrupt);
    QByteArray damaged = stream;
    damaged[0] = '\0';  // no zlib header
    EXPECT_EQ(inflater.Inflate(damaged, 200000, &out), vnt::InflateResult::Corrupt);
    // The same inflater has just failed five times, so this shows that each call starts afresh and
    // that out holds only the new data.
    EXPECT_EQ(inflater.Inflate(stream, 200000, &out), vnt::InflateResult::Ok) << "the state recovers";
    EXPECT_EQ(out, raw);
}

}  // namespace
