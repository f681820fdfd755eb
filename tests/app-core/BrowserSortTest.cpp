// The browser list's row comparison: the sign it gives for each column when
// the second item's key is the larger, and how each key is ordered.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/core/BrowserSort.h"

namespace {

using appcore::BrowserSortKeys;

BrowserSortKeys Keys(const char* name, uint32_t size, const char* type, int32_t width, int32_t frames,
                     int32_t created)
{
    BrowserSortKeys k;
    k.name = name;
    k.fileSize = size;
    k.typeName = type;
    k.width = width;
    k.frameCount = frames;
    k.creationTime = created;
    return k;
}

// Negative means the first row sorts before the second, so the toolkit's
// ascending sort (the result used as it is) runs from the smallest key up.
TEST(BrowserSort, ComparesTheFirstItemWithTheSecond)
{
    struct Case
    {
        int column;
        BrowserSortKeys first, second;
        int sign;
    };
    // 2020-01-01 10:00 and 2020-01-06 10:00.
    const BrowserSortKeys early = Keys("a.jpg", 10, "BMP", 100, 1, 1577872800);
    const BrowserSortKeys late = Keys("b.jpg", 20, "JPEG", 200, 2, 1578304800);
    const Case cases[] = {
        {0, early, late, -1}, {0, late, early, 1}, {0, early, early, 0},
        {1, early, late, -1}, {2, early, late, -1},  {3, early, late, -1},
        {4, early, late, -1}, {5, early, late, -1},  {5, late, early, 1},
        // Columns the list does not have compare equal.
        {6, early, late, 0}, {-1, early, late, 0},
        // Width as an unsigned number: a width read as -1 is the largest.
        {3, Keys("a", 0, "", -1, 1, 0), Keys("b", 0, "", 5, 1, 0), 1},
        // Frames as a signed number.
        {4, Keys("a", 0, "", 0, -1, 0), Keys("b", 0, "", 0, 1, 0), -1},
        // Size unsigned: 3 GB is larger than 1 byte.
        {1, Keys("a", 3000000000u, "", 0, 1, 0), Keys("b", 1, "", 0, 1, 0), 1},
        // Creation time signed: before 1970 is earlier.
        {5, Keys("a", 0, "", 0, 1, -86400), Keys("b", 0, "", 0, 1, 0), -1},
        // Byte-wise names: upper case before lower case, bytes above 127 last,
        // a name before its longer continuation.
        {0, Keys("B", 0, "", 0, 1, 0), Keys("a", 0, "", 0, 1, 0), -1},
        {0, Keys("\xE9", 0, "", 0, 1, 0), Keys("z", 0, "", 0, 1, 0), 1},
        {0, Keys("a", 0, "", 0, 1, 0), Keys("a.jpg", 0, "", 0, 1, 0), -1},
        {2, Keys("a", 0, "png", 0, 1, 0), Keys("b", 0, "PNG", 0, 1, 0), 1},
    };
    for (const Case& c : cases) {
        const int result = appcore::CompareBrowserKeys(c.first, c.second, c.column);
        const int sign = result < 0 ? -1 : (result > 0 ? 1 : 0);
        EXPECT_EQ(c.sign, sign) << "column " << c.column << ": " << c.first.name << " vs " << c.second.name;
    }
}

} // namespace
