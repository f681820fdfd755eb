// GIF decoder on arbitrary bytes: the first and the last frame. Whatever
// decodes is written again and read back. A paletted result goes to the
// encoder that a hash of the input picks (LZW, uncompressed, run-length, or
// raised to true colour for the mosaic) and must come back with the same
// indices; a true-colour result goes to the mosaic as it is.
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
// The mosaic searches a 256-entry table for every pixel.
const uint64_t kMaxMosaicPixels = uint64_t(1) << 14;

// What the written file is made with: the three option words, and the
// paletted picture raised to 24 bits.
enum Writer { kLzw = 0, kUncompressed = 1, kRunLength = 2, kTrueColour = 3, kWriterCount = 4 };

// Every byte of a decodable file counts, unlike its first one (always 'G')
// or its last (usually the trailer).
uint32_t Fnv1a(const uint8_t* data, size_t size)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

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

bool SameColours(const CPxImage& a, const CPxImage& b)
{
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x) {
            const PxRGBQuad p = a.PeekPixelColor(x, y);
            const PxRGBQuad q = b.PeekPixelColor(x, y);
            if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue)
                return false;
        }
    return true;
}

// Writes the image and reads the file back; traps when either fails.
void WriteAndRead(CPxImage& image, uint32_t option, CPxImageGIF* back)
{
    CPxImageGIF writer;
    writer.ShareFrom(&image);
    writer.SetFormatOption(option, IMAGE_TYPE_GIF);
    CPxMemoryStream out;
    if (!out.OpenGrowable() || !writer.Encode(&out))
        __builtin_trap();
    out.SeekTo(0, 0);
    if (!back->Decode(&out) || back->Width() != image.Width() || back->Height() != image.Height())
        __builtin_trap();
}

bool FitsMosaic(const CPxImage& image)
{
    return uint64_t(uint32_t(image.Width())) * uint64_t(uint32_t(image.Height())) <= kMaxMosaicPixels;
}

// The mosaic reads back as true colour when its cells neither span the
// width nor the height; a single row or column of cells is one paletted
// canvas that keeps only the last cell's table, so only its size is checked.
void CheckMosaic(CPxImage& trueColour)
{
    CPxImageGIF back;
    WriteAndRead(trueColour, 0, &back);
    if (back.BitsPerPixel() == 24 && !SameColours(trueColour, back))
        __builtin_trap();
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

    const Writer writer = static_cast<Writer>(Fnv1a(data, size) % kWriterCount);
    for (const int32_t frame : {0, frames - 1}) {
        CPxMemoryStream stream(const_cast<uint8_t*>(data), static_cast<uint32_t>(size));
        CPxImageGIF image;
        image.SelectFrame(frame);
        if (!image.Decode(&stream))
            continue;

        if (!image.IsPaletted()) {
            if (FitsMosaic(image))
                CheckMosaic(image);
        } else if (writer == kTrueColour) {
            CPxImage raised;
            if (FitsMosaic(image)) {
                if (!image.RaiseDepth(24, &raised) || raised.BitsPerPixel() != 24)
                    __builtin_trap();
                CheckMosaic(raised);
            }
        } else {
            CPxImageGIF back;
            WriteAndRead(image, writer, &back);
            if (!SameIndices(image, back))
                __builtin_trap();
        }
        if (frames == 1)
            break;
    }
    return 0;
}
