// ZSoft PCX files: run-length coded planes of 1, 2, 4 or 8 bits.
#ifndef ORVANE_IMAGE_IMAGEPCX_H
#define ORVANE_IMAGE_IMAGEPCX_H

#include "image/Image.h"

class CPxStream;

class CPxImagePCX : public CPxImage {
public:
    CPxImagePCX();

    bool Decode(CPxStream* stream);
    bool Encode(CPxStream* stream);
};

#endif
