// Windows and OS/2 bitmap files, and headerless packed bitmaps.
#ifndef ORVANE_IMAGE_IMAGEBMP_H
#define ORVANE_IMAGE_IMAGEBMP_H

#include <cstdint>

#include "image/Image.h"

class CPxStream;

// Little-endian fields of the stored bitmap and icon structures.
inline uint16_t PxLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t PxLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void PxPutLe16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PxPutLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// What a stored bitmap header carries besides the BITMAPINFOHEADER fields.
struct BmpHeaderExtras {
    uint32_t storedSize;  // 12 for an OS/2 core header, 40, 52, 56, 64, 108, 124 ...
    uint8_t hasMasks;     // the header itself held the red, green and blue masks
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
};

class CPxImageBMP : public CPxImage {
public:
    CPxImageBMP();
    ~CPxImageBMP() override;

    bool Decode(CPxStream* stream);
    bool Encode(CPxStream* stream);

    // Reads the bitmap header at the stream's position and leaves the stream
    // after it. An OS/2 core header comes back as a 40-byte header with its
    // colour count filled in. Fails on short data, an unknown header size, an
    // unsupported depth, a width below 1 or a zero height.
    static bool ReadInfoHeader(CPxStream* stream, PxBitmapInfoHeader* header,
                               BmpHeaderExtras* extras = nullptr);

    // Run-length data (compression 1 = 8-bit runs, 2 = 4-bit runs) from the
    // stream into the rows of `image`, which must already have the target
    // size and depth. Pixels the data never reaches keep their values.
    static void DecodeRunLength(CPxStream* stream, CPxImage* image, uint32_t compression);
};

#endif
