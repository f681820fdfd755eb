// Exif reader: the input is walked once as the head of a JPEG file and once
// as a bare Exif block, so that directory parsing is reached without the
// section framing around it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/Exif.h"
#include "image/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    {
        CPxMemoryStream stream(bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(size));
        CPxExifReader reader(nullptr);
        reader.ReadJpegSections(&stream, CPxExifReader::kParseExif);
    }
    // A section holds at most 65535 bytes, its two length bytes included.
    if (size + 8 <= 65535) {
        std::vector<uint8_t> block = {'E', 'x', 'i', 'f', 0, 0};
        block.insert(block.end(), bytes.begin(), bytes.end());
        CPxExifReader reader(nullptr);
        reader.ParseExifBlock(block.data(), static_cast<uint32_t>(block.size() + 2));
    }
    return 0;
}
