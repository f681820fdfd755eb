// Arbitrary bytes through the TGA decoder and back out through its encoder.
#include "image/ImageTGA.h"
#include "tests/fuzz/CodecFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzDecodeThenEncode<CPxImageTGA>(data, size);
}
