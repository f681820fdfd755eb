// PNG decoder on arbitrary bytes; whatever decodes is written again and
// must read back as the same picture. Plain files are also read reduced,
// which must give the reduced size and agree with the full read on whether
// the file decodes at all. libpng's chunk CRCs and zlib's Adler-32 are not
// checked here: a mutation would almost never get past them.
#include <png.h>

#include <cstddef>
#include <cstdint>

#include "image/ImagePNG.h"
#include "image/Stream.h"

namespace {

void RelaxChecksums(png_structp png)
{
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
}

// Pictures the library accepts but that take long to fill only slow the
// fuzzer down.
const uint64_t kMaxPixels = uint64_t(1) << 22;
const uint8_t kReducedScale = 4;

bool SamePicture(const CPxImage& a, const CPxImage& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.HasAlpha() != b.HasAlpha())
        return false;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x) {
            const PxRGBQuad p = a.PeekPixelColor(x, y);
            const PxRGBQuad q = b.PeekPixelColor(x, y);
            if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue)
                return false;
            if (a.HasAlpha() && a.PeekAlpha(x, y) != b.PeekAlpha(x, y))
                return false;
        }
    return true;
}

// Writes the image and reads it back; traps unless the same picture returns.
void CheckRoundTrip(CPxImagePNG& image)
{
    CPxImagePNG writer;
    writer.ShareFrom(&image);
    CPxMemoryStream out;
    if (!out.OpenGrowable() || !writer.Encode(&out))
        __builtin_trap();
    out.SeekTo(0, 0);
    CPxImagePNG back;
    if (!back.Decode(&out))
        __builtin_trap();
    // Paletted pictures with an alpha palette come back as the same
    // palette; all others must match pixel for pixel.
    if (!SamePicture(image, back))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CPxImagePNG::SetReadHook(RelaxChecksums);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    int32_t width = 0;
    int32_t height = 0;
    {
        CPxMemoryStream stream(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
        CPxImagePNG probe;
        probe.SetEscapeCode(1);
        if (!probe.Decode(&stream))
            return 0;
        width = probe.Width();
        height = probe.Height();
        if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxPixels)
            return 0;
    }

    CPxMemoryStream stream(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
    CPxImagePNG image;
    const bool decoded = image.Decode(&stream);
    if (decoded)
        CheckRoundTrip(image);

    CPxMemoryStream again(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
    CPxImagePNG reduced;
    reduced.SetDecodeScale(kReducedScale);
    const bool reducedDecoded = reduced.Decode(&again);
    int32_t reducedWidth = 0;
    int32_t reducedHeight = 0;
    const bool reducible = reduced.ReducedDecodeSize(width, height, &reducedWidth, &reducedHeight) > 1;
    // Interlaced files are read at full size whatever the scale.
    const bool interlaced = decoded && image.FormatOption(IMAGE_TYPE_PNG) == 1;
    if (reducedDecoded != decoded)
        __builtin_trap();
    if (!reducedDecoded)
        return 0;
    if (reducible && !interlaced &&
        (reduced.Width() != reducedWidth || reduced.Height() != reducedHeight || reduced.BitsPerPixel() != 24))
        __builtin_trap();
    CheckRoundTrip(reduced);
    return 0;
}
