// GIF decoder on arbitrary bytes: the first and the last frame. A paletted
// result is written again with the encoder that the first byte picks and
// must read back with the same indices.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "image/ImageGIF.h"
#include "image/Stream.h"

namespace {

// Every frame copies the screen-sized canvas: keep screens and the work
// over all frames small enough for the fuzzer to stay fast.
const uint64_t kMaxPixels = uint64_t(1) << 18;
const uint64_t kMaxFramePixels = uint64_t(1) << 24;

bool SameIndices(const CPxImage& a, const CPxImage& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitsPerPixel() != b.BitsPerPixel())
        return false;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            if (a.PeekPixelIndex(x, y) != b.PeekPixelIndex(x, y))
                return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    int32_t frames = 0;
    {
        CPxMemoryStream stream(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
        CPxImageGIF probe;
        probe.SetEscapeCode(-1);
        if (!probe.Decode(&stream))
            return 0;
        const uint64_t pixels = static_cast<uint64_t>(probe.Width()) * static_cast<uint64_t>(probe.Height());
        frames = probe.FrameCount();
        if (pixels > kMaxPixels || pixels * static_cast<uint64_t>(frames) > kMaxFramePixels)
            return 0;
    }

    for (const int32_t frame : {0, frames - 1}) {
        CPxMemoryStream stream(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
        CPxImageGIF image;
        image.SelectFrame(frame);
        if (!image.Decode(&stream) || !image.IsPaletted())
            continue;

        CPxImageGIF writer;
        writer.ShareFrom(&image);
        writer.SetFormatOption(size > 0 ? data[0] % 3 : 0, IMAGE_TYPE_GIF);
        CPxMemoryStream out;
        if (!out.OpenGrowable() || !writer.Encode(&out))
            __builtin_trap();
        out.SeekTo(0, 0);
        CPxImageGIF back;
        if (!back.Decode(&out) || !SameIndices(image, back))
            __builtin_trap();
        if (frames == 1)
            break;
    }
    return 0;
}
