// The PNM reader of the JPEG 2000 family on arbitrary bytes, with a write
// and read-back of what it read.
#include "tests/fuzz/PlaneFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzPlaneRoundTrip(data, size, pxfamily::ReadPnm, pxfamily::WritePnm, IMAGE_TYPE_PNM);
}
