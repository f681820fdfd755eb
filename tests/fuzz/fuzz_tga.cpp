// Feeds arbitrary bytes to the TGA decoder, for the dimensions only and in
// full, then writes what was decoded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/ImageTGA.h"
#include "image/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    {
        CPxImageTGA probe;
        probe.SetEscapeCode(1);
        CPxMemoryStream stream(copy.data(), uint32_t(copy.size()));
        probe.Decode(&stream);
        // Huge but valid headers only measure the allocator.
        if (uint64_t(uint32_t(probe.Width())) * uint64_t(uint32_t(probe.Height())) > (uint64_t(1) << 22)) return 0;
    }
    CPxImageTGA image;
    CPxMemoryStream stream(copy.data(), uint32_t(copy.size()));
    if (image.Decode(&stream) && image.HasPixels()) {
        CPxMemoryStream out;
        out.OpenGrowable();
        image.Encode(&out);
    }
    return 0;
}
