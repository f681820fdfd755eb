// Feeds arbitrary bytes to the PSD reader, for the dimensions only and in
// full.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/ImagePSD.h"
#include "image/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    {
        CPxImagePSD probe;
        probe.SetEscapeCode(1);
        CPxMemoryStream stream(copy.data(), uint32_t(copy.size()));
        probe.Decode(&stream);
        // Huge but valid headers only measure the allocator.
        if (uint64_t(uint32_t(probe.Width())) * uint64_t(uint32_t(probe.Height())) > (uint64_t(1) << 22)) return 0;
    }
    CPxImagePSD image;
    CPxMemoryStream stream(copy.data(), uint32_t(copy.size()));
    image.Decode(&stream);
    return 0;
}
