/*
 * Orders two rows by the single key that the column number selects, giving a negative, zero or
 * positive result.
 */
#include "app/core/BrowserSort.h"

namespace appcore {

namespace {

// Compares instead of subtracting, because a difference of two 32-bit keys may not fit an int.
template <typename T>
int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

int CompareBrowserKeys(const BrowserSortKeys& first, const BrowserSortKeys& second, int column)
{
    switch (column) {
    case 0:
        return first.name.compare(second.name);
    case 1:
        return Order<uint32_t>(first.fileSize, second.fileSize);
    case 2:
        return first.typeName.compare(second.typeName);
    case 3:
        // As unsigned values, negative widths sort last: -1 counts as 4294967295.
        return Order<uint32_t>(uint32_t(first.width), uint32_t(second.width));
    case 4:
        return Order<int32_t>(first.frameCount, second.frameCount);
    case 5:
        // By the time itself: the date text's order is its day name's.
        return Order<int32_t>(first.creationTime, second.creationTime);
    default:
        return 0;
    }
}

} // namespace appcore
