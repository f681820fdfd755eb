// The per-channel decision of the batch jobs' automatic levels, from the
// three points (low, mean, high) the image library finds in the histograms.
#ifndef ORVANE_TOOLS_CORE_AUTOLEVELSPLAN_H
#define ORVANE_TOOLS_CORE_AUTOLEVELSPLAN_H

#include <cstdint>

// Packed colours keep red in the lowest byte, then green, then blue.
struct AutoLevelsPlan {
    uint32_t low = 0;    // input black handed to the levels table
    uint32_t mean = 0;
    uint32_t high = 0;   // input white
    // Bit c (0 red, 1 green, 2 blue) set: the channel keeps its values. Its
    // points are replaced by 0, 128, 255 so that the table still builds for
    // the other channels, and its lookup table must be made the identity.
    uint8_t keptChannels = 0;
};

// A channel whose low is not below its high (one value only, or a picture
// too small for the 0.5 % tails) keeps its values; the others are levelled.
AutoLevelsPlan PlanAutoLevels(uint32_t low, uint32_t mean, uint32_t high);

inline bool AutoLevelsLevelsAny(const AutoLevelsPlan& plan)
{
    return plan.keptChannels != 7;
}

#endif
