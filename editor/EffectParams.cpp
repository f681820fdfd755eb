#include "editor/EffectParams.h"

#include <cmath>

EffectParams g_effectParams;

int32_t TruncSlot(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
