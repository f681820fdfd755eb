// The load path every browsed file takes: a load by the type its name
// gives, which falls back to probing every decoder, on arbitrary bytes,
// from memory and from a file on disk as the browser opens it. The
// first input byte says how the file is named and read, the rest is the
// file. A failed load always says why, and a file that a probe reads also
// loads under any name.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/Image.h"
#include "image/ImageType.h"
#include "image/Stream.h"

namespace {

// Valid but huge pictures only measure the allocator.
const uint64_t kMaxPixels = uint64_t(1) << 20;

// The type a file name gives: none (0), one of the table, or what an
// unknown extension gives (-1 as a type outside the table).
uint32_t TypeFrom(uint8_t control)
{
    const uint32_t type = control % (IMAGE_TYPE_COUNT + 1);
    return type < IMAGE_TYPE_COUNT ? type : 0xFFFFFFFFu;
}

// How the browser reads: the listing's header read, whose code the TIFF
// decoder takes as a stop unless it is its own -1; or a thumbnail or view
// decode, whole or reduced while it streams.
struct Reading {
    int32_t escape;
    uint8_t decodeScale;
};

Reading ReadingFrom(uint8_t control, uint32_t type)
{
    switch (control >> 6) {
    case 0: return {type == IMAGE_TYPE_TIF ? -1 : 1, 0};
    case 1: return {0, 0};
    case 2: return {0, 3};
    default: return {0, 8};
    }
}

bool Load(const std::vector<uint8_t>& file, uint32_t type, const Reading& reading, CPxImage* image)
{
    CPxMemoryStream stream(const_cast<uint8_t*>(file.data()), static_cast<uint32_t>(file.size()));
    image->SetEscapeCode(reading.escape);
    image->SetDecodeScale(reading.decodeScale);
    const bool loaded = image->LoadFromStream(&stream, type);
    if (!loaded && image->LastError()[0] == '\0')
        __builtin_trap();
    if (loaded && reading.escape == 0 && !image->HasPixels())
        __builtin_trap();
    return loaded;
}

// Whether a decode of the picture that the load would find stays small:
// the dimensions-only read that every decoder offers comes first.
bool SmallEnough(const std::vector<uint8_t>& file, uint32_t type)
{
    CPxImage dimensions;
    if (!Load(file, type, {-1, 0}, &dimensions))
        return true;
    return uint64_t(uint32_t(dimensions.Width())) * uint64_t(uint32_t(dimensions.Height())) <= kMaxPixels;
}

// The bytes as a file of their own, written once per input; the same file
// name is reused, as the browser reads one file after another.
const std::string& ScratchPath()
{
    static const std::string path = [] {
        const char* folder = getenv("TMPDIR");
        std::string name = std::string(folder && *folder ? folder : "/tmp") + "/fuzz_dispatch_XXXXXX";
        const int fd = mkstemp(&name[0]);
        if (fd >= 0)
            close(fd);
        return name;
    }();
    return path;
}

// The file read through the path the browser uses must give what the
// memory read gave: the same outcome and, when it loads, the same picture.
void LoadFromDisk(const std::vector<uint8_t>& file, uint32_t type, const Reading& reading, const CPxImage& memory,
                  bool memoryLoaded)
{
    FILE* out = fopen(ScratchPath().c_str(), "wb");
    if (!out)
        return;
    const bool written = fwrite(file.data(), 1, file.size(), out) == file.size();
    if (fclose(out) != 0 || !written)
        return;
    CPxImage image;
    image.SetEscapeCode(reading.escape);
    image.SetDecodeScale(reading.decodeScale);
    const bool loaded = image.LoadFromFile(ScratchPath().c_str(), type);
    if (!loaded && image.LastError()[0] == '\0')
        __builtin_trap();
    if (loaded != memoryLoaded)
        __builtin_trap();
    if (loaded && (image.Width() != memory.Width() || image.Height() != memory.Height() ||
                   image.BitsPerPixel() != memory.BitsPerPixel()))
        __builtin_trap();
    if (!loaded || reading.escape != 0 || !image.HasPixels() || !memory.HasPixels())
        return;
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x) {
            const PxRGBQuad p = image.PeekPixelColor(x, y);
            const PxRGBQuad q = memory.PeekPixelColor(x, y);
            if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue)
                __builtin_trap();
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0xFFFFFFFFu)
        return 0;
    const uint32_t type = TypeFrom(data[0]);
    const Reading reading = ReadingFrom(data[0], type);
    const std::vector<uint8_t> file(data + 1, data + size);
    const bool named = type > IMAGE_TYPE_UNKNOWN && type < IMAGE_TYPE_COUNT;
    if (reading.escape == 0 && (!SmallEnough(file, type) || (named && !SmallEnough(file, IMAGE_TYPE_UNKNOWN))))
        return 0;

    CPxImage typed;
    const bool typedLoaded = Load(file, type, reading, &typed);
    LoadFromDisk(file, type, reading, typed, typedLoaded);
    if (!named)
        return 0;
    // A name that does not fit the bytes costs a failed decode, never the
    // picture.
    CPxImage probed;
    if (Load(file, IMAGE_TYPE_UNKNOWN, reading, &probed) && !typedLoaded)
        __builtin_trap();
    return 0;
}
