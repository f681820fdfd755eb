// The JPEG 2000 family: JP2 and JPEG 2000 code streams (through OpenJPEG)
// and the uncompressed PGX, PNM and Sun raster formats. One class serves all
// five; the format number is an argument of both operations.
#ifndef ORVANE_IMAGE_IMAGEJASPER_H
#define ORVANE_IMAGE_IMAGEJASPER_H

#include <cstdint>
#include <vector>

#include "image/Image.h"

class CPxStream;

namespace pxfamily {
struct Component;
}

class CPxImageJasPer : public CPxImage {
public:
    CPxImageJasPer();

    // The file's own format is found from its first bytes whatever `format`
    // says; `format` (0 while probing) becomes the image's type. Three
    // planes of one size give a 24-bit image, any other layout one grey
    // image per plane, of which `frame` is delivered.
    bool Decode(CPxStream* stream, uint32_t format);
    // format: IMAGE_TYPE_JP2 .. IMAGE_TYPE_RAS. The save quality / 100 is the
    // JPEG 2000 rate (a fraction of the uncompressed size; 1 and above is
    // lossless).
    bool Encode(CPxStream* stream, uint32_t format);

private:
    // Throws its message as a const char*.
    void BuildImage(const std::vector<pxfamily::Component>& components, uint32_t format);
};

#endif
