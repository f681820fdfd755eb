// Wireless bitmaps (WBMP type 0): 1-bit rows behind a tiny header whose
// width and height are multi-byte integers (7 bits a byte, high bit set on
// every byte but the last).
#ifndef ORVANE_IMAGE_IMAGEWBMP_H
#define ORVANE_IMAGE_IMAGEWBMP_H

#include <cstdint>

#include "image/Image.h"

class CPxStream;

class CPxImageWBMP : public CPxImage {
public:
    CPxImageWBMP();

    bool Decode(CPxStream* stream);
    bool Encode(CPxStream* stream);

    // False at the end of the stream or for a number of more than 32 bits.
    static bool ReadMultiByte(CPxStream* stream, uint32_t* value);
    static void WriteMultiByte(CPxStream* stream, uint32_t value);
};

#endif
