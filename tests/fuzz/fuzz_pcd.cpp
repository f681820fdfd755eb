// Feeds arbitrary bytes to the Photo CD reader: the dimensions-only read,
// then each resolution the decode scale can pick.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/ImagePCD.h"
#include "image/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    {
        CPxImagePCD probe;
        probe.SetEscapeCode(1);
        CPxMemoryStream stream(copy.data(), uint32_t(copy.size()));
        probe.Decode(&stream);
    }
    const uint8_t scales[] = {4, 2, 0};
    for (uint8_t scale : scales) {
        CPxImagePCD image;
        image.SetDecodeScale(scale);
        CPxMemoryStream stream(copy.data(), uint32_t(copy.size()));
        image.Decode(&stream);
    }
    return 0;
}
