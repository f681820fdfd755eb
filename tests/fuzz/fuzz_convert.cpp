// Saving in another format than the one read, as Save As and the batch
// conversion do: any file the load path reads is written in the format the
// first input byte names and read back. A save that fails says why; what a
// save wrote loads as a picture of the same size; a lossless format gives
// back every colour a pixel showed (where the pixel was not transparent).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/Image.h"
#include "image/ImageType.h"
#include "image/Stream.h"

namespace {

// Valid but huge pictures only measure the allocator.
const uint64_t kMaxPixels = uint64_t(1) << 18;

struct Target {
    uint32_t type;
    bool keepsPalettes;    // every colour of a paletted picture
    bool keepsTrueColour;  // every colour of a 24-bit picture
};

// A TIFF of a picture that was not read from one is written with the
// depth's own compression, JPEG for true colour.
const Target kTargets[] = {
    {IMAGE_TYPE_BMP, true, true},    {IMAGE_TYPE_PNG, true, true},    {IMAGE_TYPE_TIF, true, false},
    {IMAGE_TYPE_TGA, true, true},    {IMAGE_TYPE_PCX, true, true},    {IMAGE_TYPE_ICO, true, true},
    {IMAGE_TYPE_GIF, false, false},  {IMAGE_TYPE_JPG, false, false},  {IMAGE_TYPE_WBMP, false, false},
    {IMAGE_TYPE_JP2, false, false},  {IMAGE_TYPE_JPC, false, false},  {IMAGE_TYPE_PGX, false, false},
    {IMAGE_TYPE_PNM, false, false},  {IMAGE_TYPE_RAS, false, false},
};

bool Opaque(const CPxImage& image, int32_t x, int32_t y)
{
    return !image.HasAlpha() || image.PeekAlpha(x, y) == 255;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 0xFFFFFFFFu)
        return 0;
    const Target& target = kTargets[data[0] % (sizeof(kTargets) / sizeof(kTargets[0]))];
    std::vector<uint8_t> file(data + 1, data + size);

    {
        CPxImage dimensions;
        dimensions.SetEscapeCode(1);
        CPxMemoryStream stream(file.data(), static_cast<uint32_t>(file.size()));
        if (dimensions.LoadFromStream(&stream, IMAGE_TYPE_UNKNOWN) &&
            uint64_t(uint32_t(dimensions.Width())) * uint64_t(uint32_t(dimensions.Height())) > kMaxPixels)
            return 0;
    }
    CPxImage source;
    CPxMemoryStream stream(file.data(), static_cast<uint32_t>(file.size()));
    if (!source.LoadFromStream(&stream, IMAGE_TYPE_UNKNOWN) || !source.HasPixels() ||
        uint64_t(source.Width()) * uint64_t(source.Height()) > kMaxPixels)
        return 0;

    // The picture a save gets is the editor's, which saving must not change.
    CPxImage picture(source, true, true, true);
    CPxMemoryStream out;
    out.OpenGrowable();
    if (!picture.WriteStream(&out, target.type)) {
        if (picture.LastError()[0] == '\0')
            __builtin_trap();
        return 0;
    }
    const int32_t length = out.Length();
    CPxMemoryStream back(out.TakeBuffer(false), static_cast<uint32_t>(length));
    CPxImage again;
    if (!again.ReadStream(&back, target.type) || again.Width() != source.Width() ||
        again.Height() != source.Height())
        __builtin_trap();
    const bool kept = source.IsPaletted() ? target.keepsPalettes
                                          : source.BitsPerPixel() == 24 && target.keepsTrueColour;
    if (!kept)
        return 0;
    for (int32_t y = 0; y < source.Height(); ++y)
        for (int32_t x = 0; x < source.Width(); ++x) {
            if (!Opaque(source, x, y))
                continue;
            const PxRGBQuad p = source.PeekPixelColor(x, y);
            const PxRGBQuad q = again.PeekPixelColor(x, y);
            if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue || !Opaque(again, x, y))
                __builtin_trap();
        }
    return 0;
}
