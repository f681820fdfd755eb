// Kodak Photo CD image packs: one of the three uncompressed base
// resolutions, chosen by the decode scale, into a 24-bit image. Read only.
#ifndef ORVANE_IMAGE_IMAGEPCD_H
#define ORVANE_IMAGE_IMAGEPCD_H

#include <cstdint>

#include "image/Image.h"

class CPxStream;

class CPxImagePCD : public CPxImage {
public:
    CPxImagePCD();

    bool Decode(CPxStream* stream);
};

#endif
