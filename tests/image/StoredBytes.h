// Building stored structures byte by byte in the bitmap, icon and clipboard
// tests: little-endian fields written into a byte vector.
#ifndef ORVANE_TESTS_IMAGE_STOREDBYTES_H
#define ORVANE_TESTS_IMAGE_STOREDBYTES_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace storedbytes {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes* b, size_t at, uint32_t v)
{
    (*b)[at] = uint8_t(v);
    (*b)[at + 1] = uint8_t(v >> 8);
}

inline void Put32(Bytes* b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) (*b)[at + i] = uint8_t(v >> (8 * i));
}

inline uint32_t Get32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace storedbytes

#endif
