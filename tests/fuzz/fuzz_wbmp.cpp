// Arbitrary bytes through the WBMP decoder and back out through its encoder.
#include "image/ImageWBMP.h"
#include "tests/fuzz/CodecFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzDecodeThenEncode<CPxImageWBMP>(data, size);
}
