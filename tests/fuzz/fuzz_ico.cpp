// Feeds arbitrary bytes to the icon decoder, for the first and the second
// image of the directory, then writes what was decoded as an icon.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/ImageICO.h"
#include "image/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    for (int32_t frame = 0; frame < 2; ++frame) {
        CPxImageICO image;
        image.SelectFrame(frame);
        CPxMemoryStream stream(copy.data(), uint32_t(copy.size()));
        if (image.Decode(&stream) && image.HasPixels()) {
            CPxMemoryStream out;
            out.OpenGrowable();
            image.Encode(&out);
        }
    }
    return 0;
}
