#pragma once

#include <cstdint>

// The levels record that the editor's levels dialog and the batch tools build
// and hand to CAppImage::ApplyLevels and CAppImage::Sepia. The effects read
// only the four tables; the header fields record what the tables came from.
// Packed colours keep red in the lowest byte, then green, then blue.
struct LevelsTable
{
    uint8_t valid = 0;  // 1 = tables built, 0 = the last parameters were rejected
    uint32_t inputBlack = 0;
    uint32_t inputWhite = 0;
    uint32_t outputBlack = 0;
    uint32_t outputWhite = 0;
    float gamma[3] = {1.0f, 1.0f, 1.0f};  // red, green, blue
    uint8_t red[256] = {};
    uint8_t green[256] = {};
    uint8_t blue[256] = {};
    uint8_t reserved[256] = {};  // applied to the pixel's reserved (alpha) byte

    // Fills the record in place. For a channel whose output white is below its
    // output black, whose input black is not below its input white, or whose
    // gamma is negative or not a number, the flag is cleared and the remaining
    // tables are left as they were.
    void Build(uint32_t inBlack, uint32_t inWhite, const float gammas[3],
               uint32_t outBlack, uint32_t outWhite);
};

// One channel byte of a packed red-lowest colour: 0 red, 1 green, 2 blue.
inline uint8_t PackedChannel(uint32_t packed, int channel)
{
    return static_cast<uint8_t>(packed >> (8 * channel));
}

// Entry v of one channel's table: below the input black gives the output
// black, at or above the input white the output white, between them the
// gamma curve scaled into the output range and truncated.
uint8_t LevelsValue(int v, int inBlack, int inWhite, double gamma, int outBlack, int outWhite);
