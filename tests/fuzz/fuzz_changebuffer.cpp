// Feeds arbitrary bytes to the directory change report walk: the first two
// bytes (little-endian) give the length of a first read into a 4 KB buffer,
// the next bytes are that read; a trailing old name is kept as the monitor
// keeps it, and the rest of the input is the read behind it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/core/ChangeBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint32_t capacity = 4096;
    if (size < 2)
        return 0;
    size_t first = size_t(data[0] | data[1] << 8);
    data += 2;
    size -= 2;
    if (first > size)
        first = size;
    if (first > capacity)
        first = capacity;
    // Exactly the buffer's size, so that any read past its end shows.
    std::vector<uint8_t> buffer(capacity, 0xCD);
    memcpy(buffer.data(), data, first);
    const appcore::ChangeBufferScan scan = appcore::ScanChangeBuffer(buffer.data(), uint32_t(first));
    if (scan.keptBytes == 0)
        return 0;
    const uint32_t start = appcore::KeepPendingRename(buffer.data(), capacity, scan.keptOffset, scan.keptBytes);
    if (start == 0)
        return 0;
    const size_t rest = size - first < capacity - start ? size - first : capacity - start;
    memcpy(buffer.data() + start, data + first, rest);
    appcore::ScanChangeBuffer(buffer.data(), uint32_t(start + rest));
    return 0;
}
