// TIFF decoder on arbitrary bytes: the dimension read, every page it
// reports (a few at most), a re-save with the file's own compression and
// one with LZW that must read back as the same picture, and a reduced
// read at the size the caller is promised.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/ImageTIF.h"
#include "image/Stream.h"

namespace {

// Valid but huge pictures only measure the allocator.
const uint64_t kMaxPixels = uint64_t(1) << 22;

bool SamePicture(const CPxImage& a, const CPxImage& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x) {
            const PxRGBQuad p = a.PeekPixelColor(x, y);
            const PxRGBQuad q = b.PeekPixelColor(x, y);
            if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue)
                return false;
        }
    return true;
}

// The page read at a quarter of its size, at the size the caller was
// promised. Its pixels are not held against the full read: on damaged data
// libtiff mends a strip differently when asked for it a row at a time than
// whole, and the tests compare the two on sound files.
void CheckReducedRead(const std::vector<uint8_t>& file, int32_t page, const CPxImage& full)
{
    CPxImageTIF reduced;
    reduced.SelectFrame(page);
    reduced.SetDecodeScale(4);
    CPxMemoryStream stream(const_cast<uint8_t*>(file.data()), static_cast<uint32_t>(file.size()));
    if (!reduced.Decode(&stream) || !reduced.HasPixels())
        return;
    int32_t width = 0, height = 0;
    reduced.ReducedDecodeSize(full.Width(), full.Height(), &width, &height);
    if (reduced.Width() != width || reduced.Height() != height)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    std::vector<uint8_t> copy(data, data + size);
    int32_t pages = 0;
    {
        CPxImageTIF probe;
        probe.SetEscapeCode(-1);
        CPxMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()));
        if (!probe.Decode(&stream))
            return 0;
        if (uint64_t(uint32_t(probe.Width())) * uint64_t(uint32_t(probe.Height())) > kMaxPixels)
            return 0;
        pages = probe.FrameCount();
    }
    for (int32_t page = 0; page < pages && page < 3; ++page) {
        CPxImageTIF image;
        image.SelectFrame(page);
        CPxMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()));
        if (!image.Decode(&stream) || !image.HasPixels() ||
            uint64_t(image.Width()) * uint64_t(image.Height()) > kMaxPixels)
            continue;
        CheckReducedRead(copy, page, image);
        // Saved as the editor saves it, with the compression the file had
        // (which the encoder may only swap for the depth's own), then with
        // LZW, which keeps every bit of any depth.
        const uint32_t own = image.FormatOption(IMAGE_TYPE_TIF);
        for (const uint32_t compression : {own, 5u}) {
            image.SetFormatOption(compression, IMAGE_TYPE_TIF);
            CPxMemoryStream out;
            out.OpenGrowable();
            if (!image.Encode(&out))
                __builtin_trap();
            const int32_t length = out.Length();
            CPxImageTIF again;
            CPxMemoryStream back(out.TakeBuffer(false), static_cast<uint32_t>(length));
            if (!again.Decode(&back))
                __builtin_trap();
            // JPEG (old and new) loses detail; premultiplied alpha does not
            // survive exactly.
            const bool lossy = compression == 6 || compression == 7;
            if (!lossy && !image.HasAlpha() && !SamePicture(image, again))
                __builtin_trap();
            if (lossy && (again.Width() != image.Width() || again.Height() != image.Height()))
                __builtin_trap();
            if (own == 5)
                break;
        }
    }
    return 0;
}
