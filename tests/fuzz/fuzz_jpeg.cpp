// JPEG decoder (and the encoder on whatever decodes). The last input byte
// picks the decode settings: libjpeg ignores bytes after the end-of-image
// marker, so the picture itself is unchanged by it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/ImageJPG.h"
#include "image/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    const uint8_t selector = bytes.back();

    // A header of a few bytes can announce a 65500 x 65500 frame; decoding
    // that costs time but adds no coverage, so ask for the size first.
    CPxImageJPG probe;
    probe.SetEscapeCode(1);
    probe.SetDecodeScale(selector & 0x0F);
    CPxMemoryStream probeStream(bytes.data(), static_cast<uint32_t>(size));
    if (!probe.Decode(&probeStream))
        return 0;
    if (static_cast<uint64_t>(probe.Width()) * static_cast<uint64_t>(probe.Height()) > (4u << 20))
        return 0;

    static const uint32_t kOptions[4] = {
        0, JPEG_OPTION_GREY_OUTPUT, JPEG_OPTION_QUANTIZE, JPEG_OPTION_QUANTIZE | JPEG_OPTION_ONE_PASS};
    CPxImageJPG image;
    image.SetDecodeScale(selector & 0x0F);
    image.SetFormatOption(
        kOptions[(selector >> 4) & 3] | ((selector & 0x40) ? JPEG_OPTION_NO_FANCY_UPSAMPLING : 0), IMAGE_TYPE_JPG);
    image.SetSaveQuality(static_cast<uint8_t>(2 + (selector % 200)));
    CPxMemoryStream stream(bytes.data(), static_cast<uint32_t>(size));
    if (!image.Decode(&stream))
        return 0;

    CPxImageJPG encoder;
    encoder.ShareFrom(&image);
    CPxMemoryStream out;
    if (out.OpenGrowable())
        encoder.Encode(&out);
    return 0;
}
