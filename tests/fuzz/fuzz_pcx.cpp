// Arbitrary bytes through the PCX decoder and back out through its encoder.
#include "image/ImagePCX.h"
#include "tests/fuzz/CodecFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzDecodeThenEncode<CPxImagePCX>(data, size);
}
