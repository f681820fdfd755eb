// PNG reading and writing over libpng.
#ifndef ORVANE_IMAGE_IMAGEPNG_H
#define ORVANE_IMAGE_IMAGEPNG_H

#include "image/Image.h"

class CPxStream;

// The PNG format option word (slot IMAGE_TYPE_PNG): 1 writes Adam7
// interlaced, anything else writes plain rows. A decode stores 1 or 0 there
// so that a loaded image is saved with the interlacing it came with.
class CPxImagePNG : public CPxImage {
public:
    CPxImagePNG();
    ~CPxImagePNG() override;

    bool Decode(CPxStream* stream);
    bool Encode(CPxStream* stream);
};

#endif
