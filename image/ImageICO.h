// Windows icon and cursor files: one image of the directory is read; a
// one-image icon is written.
#ifndef ORVANE_IMAGE_IMAGEICO_H
#define ORVANE_IMAGE_IMAGEICO_H

#include "image/Image.h"

class CPxStream;

class CPxImageICO : public CPxImage {
public:
    CPxImageICO();
    ~CPxImageICO() override;

    // Reads the directory entry selected by `frame`; frameCount becomes the
    // number of entries. The AND mask becomes a transparent palette index, a
    // transparent colour or the alpha plane.
    bool Decode(CPxStream* stream);
    // Images of 256 pixels or more on a side are refused.
    bool Encode(CPxStream* stream);
};

#endif
