// Placeable Windows metafiles and enhanced metafiles, played by GDI into an
// off-screen bitmap of the screen's depth. Read only; Winelib build only.
#ifndef ORVANE_IMAGE_IMAGEWMF_H
#define ORVANE_IMAGE_IMAGEWMF_H

#include <cstdint>

#include "image/Image.h"

class CPxStream;

class CPxImageWMF : public CPxImage {
public:
    CPxImageWMF();

    // The natural size: a placeable file's box at the screen's resolution,
    // an enhanced metafile's bounds.
    bool Decode(CPxStream* stream);
    // A forced width or height of 0 keeps the natural one. Either way the
    // raster is at most 4000 pixels in each direction.
    bool Decode(CPxStream* stream, int32_t forcedWidth, int32_t forcedHeight);
    // Always fails: metafiles are never written.
    bool Encode(CPxStream* stream);
};

#endif
