// Truevision TGA files: colour-mapped, true-colour and grey, raw or
// run-length coded; written uncompressed.
#ifndef ORVANE_IMAGE_IMAGETGA_H
#define ORVANE_IMAGE_IMAGETGA_H

#include "image/Image.h"

class CPxStream;

class CPxImageTGA : public CPxImage {
public:
    CPxImageTGA();

    bool Decode(CPxStream* stream);
    bool Encode(CPxStream* stream);

private:
    void ReadRawPixels(CPxStream* stream, uint8_t* destination, int32_t count, int32_t x,
                       int32_t fileRow, uint32_t depth);
    uint8_t ReadCompressedRow(CPxStream* stream, uint8_t* destination, int32_t width, int32_t fileRow,
                              uint32_t depth, uint8_t leftover);
};

#endif
