// The common body of the PGX, PNM and Sun raster harnesses: read arbitrary
// bytes into planes, and every frame of the file through the family codec;
// planes of 8-bit samples are written back in the same
// format and must read back unchanged.
#ifndef ORVANE_TESTS_FUZZ_PLANEFUZZ_H
#define ORVANE_TESTS_FUZZ_PLANEFUZZ_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/ImagePnmCodecs.h"
#include "image/Stream.h"
#include "tests/fuzz/FrameFuzz.h"

typedef const char* (*PlaneReader)(CPxStream*, std::vector<pxfamily::Component>*, pxfamily::PictureSize*);
typedef const char* (*PlaneWriter)(CPxStream*, const std::vector<pxfamily::Component>&);

inline int FuzzPlaneRoundTrip(const uint8_t* data, size_t size, PlaneReader read, PlaneWriter write,
                              uint32_t format)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    std::vector<uint8_t> copy(data, data + size);
    CPxMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()));
    std::vector<pxfamily::Component> planes;
    if (read(&stream, &planes, nullptr) != nullptr)
        return 0;
    // What read as planes is small enough for the codec's frames too.
    FuzzLaterFrames(copy, format, UINT64_MAX);
    // Only 8-bit planes are written (bilevel files and other sample ranges
    // are not; mapped raster files come back as three planes).
    if (planes[0].maxValue != 255)
        return 0;
    CPxMemoryStream out;
    out.OpenGrowable();
    if (write(&out, planes) != nullptr)
        __builtin_trap();
    const int32_t length = out.Length();
    CPxMemoryStream back(out.TakeBuffer(false), static_cast<uint32_t>(length));
    std::vector<pxfamily::Component> again;
    if (read(&back, &again, nullptr) != nullptr || again.size() != planes.size())
        __builtin_trap();
    for (size_t i = 0; i < planes.size(); ++i)
        if (again[i].width != planes[i].width || again[i].height != planes[i].height ||
            again[i].samples != planes[i].samples)
            __builtin_trap();
    return 0;
}

#endif
