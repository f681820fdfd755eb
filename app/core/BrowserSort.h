// The browser list's row comparison over the keys of two items.
#pragma once

#include <cstdint>
#include <string_view>

namespace appcore {

// The keys a row is sorted by; the texts are viewed, not copied.
struct BrowserSortKeys
{
    std::string_view name;
    std::string_view typeName;
    uint32_t fileSize = 0;
    int32_t width = 0;
    int32_t frameCount = 0;
    int32_t creationTime = 0;
};

// The first item against the second: negative when the first has the
// smaller key, so that the toolkit's ascending sort (the result used as it
// is) orders from the smallest key up. Columns: 0 name
// and 2 type name (byte-wise), 1 size and 3 width (unsigned), 4 frames
// (signed), 5 creation time; others compare equal.
int CompareBrowserKeys(const BrowserSortKeys& first, const BrowserSortKeys& second, int column);

} // namespace appcore
