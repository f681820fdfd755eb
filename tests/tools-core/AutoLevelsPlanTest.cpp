// Which channels the automatic levels stretch: a channel whose low is not
// below its high keeps its values and gets points that let the levels
// table build for the others.
#include <gtest/gtest.h>

#include "tools/core/AutoLevelsPlan.h"

namespace {

// Red goes in the low byte, green in the next and blue in the third: Packed(10, 20, 30) is
// 0x1E140A.
uint32_t Packed(uint32_t r, uint32_t g, uint32_t b)
{
    return r | (g << 8) | (b << 16);
}

TEST(AutoLevelsPlan, KeepsOnlyChannelsWithoutASpread)
{
    struct Case {
        const char* what;
        // kept is a bit mask with 1 for red, 2 for green and 4 for blue, so 7 keeps all three. A
        // kept channel gets 0, 128 and 255 whatever its mean was, while the others pass through.
        // Equal low and high count as no spread; 5 and 6 do count as one.
        uint32_t low, mean, high;
        uint8_t kept;
        uint32_t planLow, planMean, planHigh;
    };
    const Case cases[] = {
        {"all spread", Packed(10, 20, 30), Packed(100, 110, 120), Packed(240, 230, 220), 0, Packed(10, 20, 30),
         Packed(100, 110, 120), Packed(240, 230, 220)},
        {"red single value", Packed(77, 20, 30), Packed(77, 110, 120), Packed(77, 230, 220), 1, Packed(0, 20, 30),
         Packed(128, 110, 120), Packed(255, 230, 220)},
        {"blue low above high", Packed(10, 20, 200), Packed(100, 110, 0), Packed(240, 230, 100), 4,
         Packed(10, 20, 0), Packed(100, 110, 128), Packed(240, 230, 255)},
        {"empty histograms", 0, 0, 0, 7, Packed(0, 0, 0), Packed(128, 128, 128), Packed(255, 255, 255)},
        {"one level apart is a spread", Packed(5, 5, 5), Packed(5, 5, 5), Packed(6, 6, 6), 0, Packed(5, 5, 5),
         Packed(5, 5, 5), Packed(6, 6, 6)},
    };
    for (const Case& c : cases) {
        const AutoLevelsPlan plan = PlanAutoLevels(c.low, c.mean, c.high);
        EXPECT_EQ(c.kept, plan.keptChannels) << c.what;
        EXPECT_EQ(c.planLow, plan.low) << c.what;
        EXPECT_EQ(c.planMean, plan.mean) << c.what;
        EXPECT_EQ(c.planHigh, plan.high) << c.what;
        // Only when all three channels are kept is there nothing left to stretch.
        EXPECT_EQ(c.kept != 7, AutoLevelsLevelsAny(plan)) << c.what;
    }
}

}  // namespace
