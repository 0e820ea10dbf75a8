#pragma once
// Decoders of the raster image class: JPEG-2000 codestreams and JP2 files (through OpenJPEG) and PGX
// files (read here), into plain component planes. The planes are the decoder's own buffers (OpenJPEG's
// image, or the one plane PGX is read into), held by the decoded image: nothing is copied a second time.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace pellion {

struct DecodedComponent {
    int width = 0, height = 0;
    int precision = 0;  // bits per sample
    bool isSigned = false;
    const int* samples = nullptr;  // width x height, rows top-down; held by the image it belongs to

    // The sample at (x, y) as an unsigned value of `precision` bits.
    int Unsigned(int x, int y) const;
    // The same scaled to 0..255.
    int Scaled8(int x, int y) const;
};

struct DecodedImage {
    std::vector<DecodedComponent> components;
    QString error;  // set when decoding failed
    std::shared_ptr<const void> storage;  // holds the components' samples
};

// Samples of all components that a decode may allocate; larger images are refused before decoding.
inline constexpr long long MaxDecodedSamples = 1LL << 28;

// Recognises the kind by content: "PG" (PGX), the codestream marker FF 4F FF 51, or the JP2 signature box.
DecodedImage DecodeRaster(const QByteArray& bytes);
DecodedImage DecodePgx(const QByteArray& bytes);
DecodedImage DecodeJpeg2000(const QByteArray& bytes, bool jp2);

}  // namespace pellion
