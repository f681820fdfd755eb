/*
 * Takes the packed colours apart channel by channel, replaces the points of a channel without a
 * usable range, and packs the results again.
 */
#include "tools/core/AutoLevelsPlan.h"

namespace {

uint32_t Channel(uint32_t packed, int c)
{
    return (packed >> (8 * c)) & 0xFF;
}

}  // namespace

AutoLevelsPlan PlanAutoLevels(uint32_t low, uint32_t mean, uint32_t high)
{
    AutoLevelsPlan plan;
    for (int c = 0; c < 3; ++c) {
        uint32_t l = Channel(low, c), m = Channel(mean, c), h = Channel(high, c);
        if (l >= h) {
            l = 0;
            m = 128;
            h = 255;
            plan.keptChannels = static_cast<uint8_t>(plan.keptChannels | (1u << c));
        }
        // The plan's colours start at 0 and each channel fills only its own byte, so OR is enough.
        plan.low |= l << (8 * c);
        plan.mean |= m << (8 * c);
        plan.high |= h << (8 * c);
    }
    return plan;
}
