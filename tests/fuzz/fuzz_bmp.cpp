// Feeds arbitrary bytes to the BMP decoder for the dimensions only, then at
// full and at reduced sizes, and writes what was decoded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/ImageBMP.h"
#include "image/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    {
        CPxImageBMP probe;
        probe.SetEscapeCode(1);
        CPxMemoryStream stream(copy.data(), uint32_t(copy.size()));
        probe.Decode(&stream);
        // Huge but valid headers only measure the allocator.
        if (uint64_t(uint32_t(probe.Width())) * uint64_t(uint32_t(probe.Height())) > (uint64_t(1) << 18)) return 0;
    }
    // A scale chosen by the last byte, and always a quarter, which sends
    // true-colour files through the area kernel.
    const uint8_t scales[2] = {size ? static_cast<uint8_t>(data[size - 1] % 5) : uint8_t(0), 4};
    for (uint8_t scale : scales) {
        CPxImageBMP image;
        image.SetDecodeScale(scale);
        CPxMemoryStream stream(copy.data(), uint32_t(copy.size()));
        if (image.Decode(&stream) && image.HasPixels()) {
            CPxMemoryStream out;
            out.OpenGrowable();
            image.Encode(&out);
        }
    }
    return 0;
}
