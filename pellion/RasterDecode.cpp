/*
 * Turns PGX or JPEG 2000 bytes into planes of integer samples. DecodeRaster picks the decoder from
 * the leading bytes, and each decoder checks the announced size against MaxDecodedSamples before
 * it creates or decodes the planes. Failures come back as a DecodedImage with its error text set.
 * Components only point at their samples, while the image's storage owns them, so storage must be
 * kept for as long as a component is read. Unsigned and Scaled8 then bring samples of differing
 * sign and precision to a common range.
 */
#include "pellion/RasterDecode.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <utility>
#include <openjpeg.h>

namespace pellion {

namespace {

const char* const LoadFailed = "error: cannot load image data";

DecodedImage Failure(const char* text)
{
    DecodedImage d;
    d.error = QString::fromUtf8(text);
    return d;
}

// A read-only OpenJPEG stream over bytes in memory.
struct MemoryStream {
    const QByteArray* bytes;
    qsizetype position = 0;

    // Hands out at most what is left, so a short read is normal near the end; -1 is OpenJPEG's
    // signal for end of stream.
    static OPJ_SIZE_T Read(void* buffer, OPJ_SIZE_T size, void* data)
    {
        auto* s = static_cast<MemoryStream*>(data);
        const qsizetype left = s->bytes->size() - s->position;
        if (left <= 0)
            return OPJ_SIZE_T(-1);
        const qsizetype n = std::min<qsizetype>(left, qsizetype(size));
        std::memcpy(buffer, s->bytes->constData() + s->position, size_t(n));
        s->position += n;
        return OPJ_SIZE_T(n);
    }
    // The target is clamped to the buffer and the distance really moved is returned: with 10 bytes
    // left, a skip of 25 moves and reports 10.
    static OPJ_OFF_T Skip(OPJ_OFF_T count, void* data)
    {
        auto* s = static_cast<MemoryStream*>(data);
        const qsizetype target = std::clamp<qsizetype>(s->position + qsizetype(count), 0, s->bytes->size());
        const OPJ_OFF_T moved = OPJ_OFF_T(target - s->position);
        s->position = target;
        return moved;
    }
    static OPJ_BOOL Seek(OPJ_OFF_T offset, void* data)
    {
        auto* s = static_cast<MemoryStream*>(data);
        if (offset < 0 || offset > s->bytes->size())
            return OPJ_FALSE;
        s->position = qsizetype(offset);
        return OPJ_TRUE;
    }
};

// Swallows the codec's messages; failures are noticed through return values instead.
void Quiet(const char*, void*) {}

}  // namespace

// Signed samples are shifted up by half their range, so at precision 8 the values -128 to 127
// become 0 to 255; results outside the range are clamped. The caller must keep x and y inside the
// plane, as no bounds are checked.
int DecodedComponent::Unsigned(int x, int y) const
{
    const int v = samples[size_t(y) * size_t(width) + size_t(x)];
    const long long max = (1LL << std::min(precision, 31)) - 1;
    const long long u = isSigned ? (long long)v + (1LL << std::min(precision - 1, 30)) : v;
    return int(std::clamp<long long>(u, 0, max));
}

// Adding half of max before dividing rounds to the nearest step: at precision 10, 512 gives
// (130560 + 511) / 1023 = 128.
int DecodedComponent::Scaled8(int x, int y) const
{
    const long long u = Unsigned(x, y);
    const long long max = (1LL << std::min(precision, 31)) - 1;
    return max <= 0 ? 0 : int((u * 255 + max / 2) / max);
}

DecodedImage DecodeRaster(const QByteArray& bytes)
{
    if (bytes.startsWith("PG"))
        return DecodePgx(bytes);
    if (bytes.startsWith(QByteArray::fromHex("ff4fff51")))
        return DecodeJpeg2000(bytes, false);
    if (bytes.startsWith(QByteArray::fromHex("0000000c6a5020200d0a870a")))
        return DecodeJpeg2000(bytes, true);
    return Failure(LoadFailed);
}

DecodedImage DecodePgx(const QByteArray& bytes)
{
    // "PG" endianness [sign] depth width height, one white-space byte, then the samples.
    const qsizetype end = bytes.indexOf('\n');
    // The limit of 200 bytes keeps the pattern from running over a long stretch of arbitrary data.
    if (end < 0 || end > 200)
        return Failure(LoadFailed);
    static const QRegularExpression head(R"(^PG\s*(ML|LM)\s*([+-]?)\s*(\d{1,2})\s+(\d{1,9})\s+(\d{1,9})\s*$)");
    const QRegularExpressionMatch m = head.match(QString::fromLatin1(bytes.left(end)));
    if (!m.hasMatch())
        return Failure(LoadFailed);
    DecodedComponent c;
    c.precision = m.captured(3).toInt();
    c.isSigned = m.captured(2) == "-";
    c.width = m.captured(4).toInt();
    c.height = m.captured(5).toInt();
    const int sampleBytes = c.precision <= 8 ? 1 : c.precision <= 16 ? 2 : 4;
    const long long count = (long long)c.width * c.height;
    // Dividing the bytes present by the sample size, rather than multiplying the count, leaves out
    // a partial last sample; surplus bytes after the last sample are accepted.
    if (c.precision < 1 || c.precision > 31 || count <= 0 || count > MaxDecodedSamples ||
        (bytes.size() - end - 1) / sampleBytes < count)
        return Failure(LoadFailed);
    const bool bigEndian = m.captured(1) == "ML";
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + end + 1);
    auto plane = std::make_shared<std::vector<int>>(size_t(count));
    for (long long i = 0; i < count; ++i, p += sampleBytes) {
        std::uint32_t v = 0;
        // Assembles the sample from its most significant byte down: the bytes 01 02 give 258 for
        // ML and 513 for LM.
        for (int b = 0; b < sampleBytes; ++b)
            v |= std::uint32_t(p[bigEndian ? b : sampleBytes - 1 - b]) << (8 * (sampleBytes - 1 - b));
        const std::uint32_t mask = c.precision >= 32 ? 0xFFFFFFFFu : (1u << c.precision) - 1;
        // Bits above the precision are dropped first, so the sign test sees the top bit. At
        // precision 8, a signed 254 becomes 254 - 255 - 1 = -2.
        v &= mask;
        // Signed samples are stored in two's complement of their precision.
        (*plane)[size_t(i)] = c.isSigned && (v >> (c.precision - 1)) ? int(v) - int(mask) - 1 : int(v);
    }
    c.samples = plane->data();
    DecodedImage d;
    d.components.push_back(c);
    d.storage = std::move(plane);
    return d;
}

DecodedImage DecodeJpeg2000(const QByteArray& bytes, bool jp2)
{
    // The stream keeps a pointer to this local, so it must outlive the stream; done destroys the
    // stream before the function returns.
    MemoryStream source{&bytes};
    opj_stream_t* stream = opj_stream_create(1 << 16, OPJ_TRUE);
    opj_codec_t* codec = opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    opj_image_t* image = nullptr;
    // Every exit goes through here, so codec and stream are released once, along with the image if
    // it is still held.
    const auto done = [&](DecodedImage result) {
        if (image)
            opj_image_destroy(image);
        opj_destroy_codec(codec);
        opj_stream_destroy(stream);
        return result;
    };
    if (!stream || !codec)
        return done(Failure("cannot initialize jasper"));
    opj_stream_set_user_data(stream, &source, nullptr);
    // OpenJPEG needs the total length to work out how many bytes remain.
    opj_stream_set_user_data_length(stream, OPJ_UINT64(bytes.size()));
    opj_stream_set_read_function(stream, &MemoryStream::Read);
    opj_stream_set_skip_function(stream, &MemoryStream::Skip);
    opj_stream_set_seek_function(stream, &MemoryStream::Seek);
    opj_set_error_handler(codec, Quiet, nullptr);
    opj_set_warning_handler(codec, Quiet, nullptr);
    opj_set_info_handler(codec, Quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec, &parameters) || !opj_read_header(stream, codec, &image) || !image)
        return done(Failure(LoadFailed));
    if (image->numcomps > 64)
        return done(Failure("error: too much components"));
    // Only the header has been read so far, so oversized images are refused before the costly
    // decode. Components may be subsampled, hence the sum of their own sizes beside the image
    // area.
    long long samples = 0;
    for (OPJ_UINT32 i = 0; i < image->numcomps; ++i)
        samples += (long long)image->comps[i].w * image->comps[i].h;
    const long long area = (long long)(image->x1 - image->x0) * (image->y1 - image->y0);
    if (samples > MaxDecodedSamples || area > MaxDecodedSamples)
        return done(Failure(LoadFailed));
    if (!opj_decode(codec, stream, image) || !opj_end_decompress(codec, stream))
        return done(Failure(LoadFailed));
    DecodedImage d;
    for (OPJ_UINT32 i = 0; i < image->numcomps; ++i) {
        const opj_image_comp_t& src = image->comps[i];
        // Leaving here still destroys the image, since ownership has not yet moved to the result.
        if (!src.data || src.w == 0 || src.h == 0 || src.prec < 1 || src.prec > 31)
            return done(Failure(LoadFailed));
        DecodedComponent c;
        c.width = int(src.w);
        c.height = int(src.h);
        c.precision = int(src.prec);
        c.isSigned = src.sgnd != 0;
        c.samples = src.data;
        d.components.push_back(c);
    }
    // The decoder's planes become the image's: the image is handed over, not copied.
    d.storage = std::shared_ptr<const void>(std::exchange(image, nullptr), [](const void* held) {
        // Runs when the last copy of storage goes, which frees the planes the components point to.
        opj_image_destroy(static_cast<opj_image_t*>(const_cast<void*>(held)));
    });
    // The exchange left image null, so done frees codec and stream but not the planes the result
    // now owns.
    return done(std::move(d));
}

}  // namespace pellion
