// The picture model shared by the JPEG 2000 family codec: planes of samples
// (components), and the readers and writers of the three uncompressed
// formats of the family (PGX, PNM, Sun raster), which work on it.
#ifndef ORVANE_IMAGE_IMAGEPNMCODECS_H
#define ORVANE_IMAGE_IMAGEPNMCODECS_H

#include <cstddef>
#include <cstdint>
#include <vector>

class CPxStream;

namespace pxfamily {

// One plane; samples run 0..maxValue, rows from the top.
struct Component {
    int32_t width = 0;
    int32_t height = 0;
    uint32_t maxValue = 255;
    std::vector<uint16_t> samples;
};

enum Format { kFormatNone, kFormatJp2, kFormatJpc, kFormatPgx, kFormatPnm, kFormatRas };

// By the first bytes of a file (12 are enough).
Format DetectFormat(const uint8_t* head, size_t size);

// Planes of width x height samples cost this much at most, summed over the
// planes of one picture; a header asking for more is refused before
// anything is allocated.
const uint64_t kMaxComponentBytes = uint64_t(4) << 30;

// Each returns null on success, else the failure message. Readers start at
// the stream's position; a file that ends early or breaks its own header
// rules fails.
const char* ReadPgx(CPxStream* stream, std::vector<Component>* components);
const char* ReadPnm(CPxStream* stream, std::vector<Component>* components);
const char* ReadRas(CPxStream* stream, std::vector<Component>* components);

// Writers take one (grey) or three (red, green, blue) planes of 8-bit
// samples of equal size.
const char* WritePgx(CPxStream* stream, const std::vector<Component>& components);
const char* WritePnm(CPxStream* stream, const std::vector<Component>& components);
const char* WriteRas(CPxStream* stream, const std::vector<Component>& components);

}  // namespace pxfamily

#endif
