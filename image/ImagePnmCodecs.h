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

// A picture's width and height as its header gives them.
struct PictureSize {
    uint64_t width = 0;
    uint64_t height = 0;
};

// The failure of a header asking for more than the planes or the bitmap
// may hold; the
// reader then stores the picture's size in *refused, when given, for the
// message that names it. The size is checked before the data's length, so
// that a picture too large is called so whether or not its data is all there.
extern const char kTooLarge[];
// Null when `count` planes of that size, with samples up to maxValue, fit
// in memory and in the bitmap they become; else kTooLarge (with *refused
// set when given).
const char* CheckPlaneSize(uint32_t count, uint32_t maxValue, uint64_t width, uint64_t height, PictureSize* refused);

// Each returns null on success, else the failure message. Readers start at
// the stream's position; a file that ends early or breaks its own header
// rules fails.
const char* ReadPgx(CPxStream* stream, std::vector<Component>* components, PictureSize* refused = nullptr);
const char* ReadPnm(CPxStream* stream, std::vector<Component>* components, PictureSize* refused = nullptr);
const char* ReadRas(CPxStream* stream, std::vector<Component>* components, PictureSize* refused = nullptr);

// Writers take one (grey) or three (red, green, blue) planes of 8-bit
// samples of equal size.
const char* WritePgx(CPxStream* stream, const std::vector<Component>& components);
const char* WritePnm(CPxStream* stream, const std::vector<Component>& components);
const char* WriteRas(CPxStream* stream, const std::vector<Component>& components);

}  // namespace pxfamily

#endif
