// Every frame of a file of the JPEG 2000 family through the family codec:
// a file whose planes are not one colour picture shows each plane as a
// frame of its own, and a frame after the first is read on its own call.
#ifndef ORVANE_TESTS_FUZZ_FRAMEFUZZ_H
#define ORVANE_TESTS_FUZZ_FRAMEFUZZ_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/ImageJasPer.h"
#include "image/Stream.h"

// The first frame's read gives the count; the next few frames must read as
// the first did, each at its own plane's size (which a header may make
// differ from the first's).
inline void FuzzLaterFrames(std::vector<uint8_t>& file, uint32_t format, uint64_t maxPixels)
{
    int32_t frames = 0;
    {
        CPxImageJasPer first;
        CPxMemoryStream stream(file.data(), static_cast<uint32_t>(file.size()));
        if (!first.Decode(&stream, format))
            return;
        frames = first.FrameCount();
    }
    for (int32_t frame = 1; frame < frames && frame < 4; ++frame) {
        CPxImageJasPer image;
        image.SelectFrame(frame);
        CPxMemoryStream stream(file.data(), static_cast<uint32_t>(file.size()));
        if (!image.Decode(&stream, format) || !image.HasPixels() || image.FrameCount() != frames)
            __builtin_trap();
        if (uint64_t(image.Width()) * uint64_t(image.Height()) > maxPixels)
            __builtin_trap();
    }
    // A frame past the last is refused with a reason.
    CPxImageJasPer beyond;
    beyond.SelectFrame(frames > 0 ? frames : 1);
    CPxMemoryStream stream(file.data(), static_cast<uint32_t>(file.size()));
    if (!beyond.Decode(&stream, format) && beyond.LastError()[0] == '\0')
        __builtin_trap();
}

#endif
