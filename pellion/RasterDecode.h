#pragma once
// Decoders of the raster image class: JPEG-2000 codestreams and JP2 files (through OpenJPEG) and PGX
// files (read here), into plain component planes.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace pellion {

struct DecodedComponent {
    int width = 0, height = 0;
    int precision = 0;  // bits per sample
    bool isSigned = false;
    std::vector<int> samples;  // rows top-down

    // The sample at (x, y) as an unsigned value of `precision` bits.
    int Unsigned(int x, int y) const;
    // The same scaled to 0..255.
    int Scaled8(int x, int y) const;
};

struct DecodedImage {
    std::vector<DecodedComponent> components;
    QString error;  // set when decoding failed
};

// Samples of all components that a decode may allocate; larger images are refused before decoding.
inline constexpr long long MaxDecodedSamples = 1LL << 28;

// Recognises the kind by content: "PG" (PGX), the codestream marker FF 4F FF 51, or the JP2 signature box.
DecodedImage DecodeRaster(const QByteArray& bytes);
DecodedImage DecodePgx(const QByteArray& bytes);
DecodedImage DecodeJpeg2000(const QByteArray& bytes, bool jp2);

}  // namespace pellion
