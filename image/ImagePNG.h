// PNG reading and writing over libpng.
#ifndef ORVANE_IMAGE_IMAGEPNG_H
#define ORVANE_IMAGE_IMAGEPNG_H

#include "image/Image.h"

class CPxStream;
struct png_struct_def;

// The PNG format option word (slot IMAGE_TYPE_PNG): 1 writes Adam7
// interlaced, anything else writes plain rows. A decode stores 1 or 0 there
// so that a loaded image is saved with the interlacing it came with.
class CPxImagePNG : public CPxImage {
public:
    CPxImagePNG();
    ~CPxImagePNG() override;

    // Transparency is kept, never composited: an alpha channel or the colour
    // key of a grey or true-colour file gives 24 bits with an alpha plane.
    // With a decode scale above 1 a non-interlaced file comes out 24-bit at
    // the size ScaledDecodeSize gives, area-averaged as it streams past.
    bool Decode(CPxStream* stream);
    bool Encode(CPxStream* stream);

    // Called with every read structure a decode makes, after the decoder's
    // own settings and before the first chunk is read; none by default. The
    // fuzz harness relaxes libpng's checksum checks with it. Process-wide:
    // set it before any decode starts.
    typedef void (*ReadHook)(png_struct_def* png);
    static void SetReadHook(ReadHook hook);
};

#endif
