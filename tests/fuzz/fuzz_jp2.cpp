// JP2 and JPEG 2000 code streams (and whatever else of the family the
// bytes turn out to be) through the family codec, every frame of them; a grey or colour result is
// saved again as a lossless code stream and must read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/ImageJasPer.h"
#include "tests/fuzz/FrameFuzz.h"
#include "image/Stream.h"

namespace {

// A code stream whose size field asks for more samples than this is not
// decoded: valid but huge pictures only measure the allocator.
const uint64_t kMaxSamples = uint64_t(1) << 20;

uint32_t Be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The image header (SIZ) follows the start of the code stream: width and
// height less their offsets, and the number of components.
bool HugeCodeStream(const uint8_t* data, size_t size)
{
    for (size_t i = 0; i + 42 <= size; ++i) {
        if (data[i] != 0xFF || data[i + 1] != 0x4F || data[i + 2] != 0xFF || data[i + 3] != 0x51)
            continue;
        const uint8_t* siz = data + i + 6;
        const uint64_t width = Be32(siz + 2) - uint64_t(Be32(siz + 10) < Be32(siz + 2) ? Be32(siz + 10) : 0);
        const uint64_t height = Be32(siz + 6) - uint64_t(Be32(siz + 14) < Be32(siz + 6) ? Be32(siz + 14) : 0);
        const uint64_t components = uint64_t(siz[34]) << 8 | siz[35];
        return width * height * (components ? components : 1) > kMaxSamples;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu || HugeCodeStream(data, size))
        return 0;
    std::vector<uint8_t> copy(data, data + size);
    FuzzLaterFrames(copy, IMAGE_TYPE_JP2, kMaxSamples);
    CPxImageJasPer image;
    CPxMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()));
    if (!image.Decode(&stream, IMAGE_TYPE_JP2) || !image.HasPixels())
        return 0;
    if (image.IsPaletted() && !image.HasGreyPalette())
        return 0;  // bilevel and 16-level frames are not written
    image.SetSaveQuality(100);
    CPxMemoryStream out;
    out.OpenGrowable();
    if (!image.Encode(&out, IMAGE_TYPE_JPC))
        __builtin_trap();
    const int32_t length = out.Length();
    CPxImageJasPer again;
    CPxMemoryStream back(out.TakeBuffer(false), static_cast<uint32_t>(length));
    if (!again.Decode(&back, IMAGE_TYPE_JPC) || again.Width() != image.Width() || again.Height() != image.Height() ||
        again.BitsPerPixel() != image.BitsPerPixel())
        __builtin_trap();
    const size_t rowBytes = static_cast<size_t>(image.Width()) * image.BitsPerPixel() / 8;
    for (int32_t y = 0; y < image.Height(); ++y)
        if (memcmp(image.RowPointer(y), again.RowPointer(y), rowBytes) != 0)
            __builtin_trap();
    return 0;
}
