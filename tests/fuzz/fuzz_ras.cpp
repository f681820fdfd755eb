// The Sun raster reader of the JPEG 2000 family on arbitrary bytes; planes of
// 8-bit samples are written back in the same format and must read back
// unchanged.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/ImagePnmCodecs.h"
#include "image/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    std::vector<uint8_t> copy(data, data + size);
    CPxMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()));
    std::vector<pxfamily::Component> planes;
    if (pxfamily::ReadRas(&stream, &planes) != nullptr)
        return 0;
    // Bilevel files are not written; mapped ones come back as three planes.
    if (planes[0].maxValue != 255)
        return 0;
    CPxMemoryStream out;
    out.OpenGrowable();
    if (pxfamily::WriteRas(&out, planes) != nullptr)
        __builtin_trap();
    const int32_t length = out.Length();
    CPxMemoryStream back(out.TakeBuffer(false), static_cast<uint32_t>(length));
    std::vector<pxfamily::Component> again;
    if (pxfamily::ReadRas(&back, &again) != nullptr || again.size() != planes.size())
        __builtin_trap();
    for (size_t i = 0; i < planes.size(); ++i)
        if (again[i].width != planes[i].width || again[i].height != planes[i].height ||
            again[i].samples != planes[i].samples)
            __builtin_trap();
    return 0;
}
