// The common body of the codec harnesses: decode for the dimensions only,
// then in full, and write back whatever was decoded.
#ifndef ORVANE_TESTS_FUZZ_CODECFUZZ_H
#define ORVANE_TESTS_FUZZ_CODECFUZZ_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/Stream.h"

template <class Codec>
int FuzzDecodeThenEncode(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    {
        Codec probe;
        probe.SetEscapeCode(1);
        CPxMemoryStream stream(copy.data(), uint32_t(copy.size()));
        probe.Decode(&stream);
        // Huge but valid headers only measure the allocator.
        if (uint64_t(uint32_t(probe.Width())) * uint64_t(uint32_t(probe.Height())) > (uint64_t(1) << 22))
            return 0;
    }
    Codec image;
    CPxMemoryStream stream(copy.data(), uint32_t(copy.size()));
    if (image.Decode(&stream) && image.HasPixels()) {
        CPxMemoryStream out;
        out.OpenGrowable();
        image.Encode(&out);
    }
    return 0;
}

#endif
