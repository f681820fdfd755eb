#pragma once

#include <cstdint>

// The levels record that the editor's levels dialog, its Levels, Auto Levels
// and Sepia commands and the batch tools build and hand to
// CAppImage::ApplyLevels and CAppImage::Sepia. The effects read only the four
// tables; the header fields record what the tables came from. Packed colours
// keep red in the lowest byte, then green, then blue (a COLORREF's order).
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

    // Fills the record in place. When any channel's output white is below its
    // output black, its input black is not below its input white, or its
    // gamma is negative or not a number, the flag is cleared and no table is
    // written. Output black equal to output white is allowed (a flat channel),
    // and so is gamma 0 (every level from input black up gives output white).
    void Build(uint32_t inBlack, uint32_t inWhite, const float gammas[3],
               uint32_t outBlack, uint32_t outWhite);

    // A table whose gamma maps each channel's mean to the middle of the output
    // range: inputs low..high stretched to 0..255, gamma log base
    // (mean - low) / (high - low) of 0.5 limited to 0.1..10, or 1 when the
    // mean is not strictly between low and high.
    void BuildAuto(uint32_t low, uint32_t mean, uint32_t high);

    // The packed output colour for one input value per channel, by the
    // record's stored parameters (valid or not).
    uint32_t MapColor(float xRed, float xGreen, float xBlue) const;
};

// ln x / ln base.
double LogBase(double x, double base);
// low when v is not at least low (NaN included), high when above high.
double ClampDouble(double v, double low, double high);
// Writes the red, green and blue bytes of a packed colour to destination[0..2].
void StoreRgbBytes(uint8_t* destination, uint32_t colour);

// One channel byte of a packed red-lowest colour: 0 red, 1 green, 2 blue.
inline uint8_t PackedChannel(uint32_t packed, int channel)
{
    return static_cast<uint8_t>(packed >> (8 * channel));
}

// The same level in all three bytes of a packed colour.
inline uint32_t PackedGrey(int level)
{
    const uint32_t v = static_cast<uint8_t>(level);
    return v | (v << 8) | (v << 16);
}

// Entry v of one channel's table: below the input black gives the output
// black, at or above the input white the output white, between them the
// gamma curve scaled into the output range, limited to 0..255 and truncated.
uint8_t LevelsValue(int v, int inBlack, int inWhite, double gamma, int outBlack, int outWhite);

// The automatic setting's three points per channel, from red, green and
// blue histograms (256 counts each), as packed colours:
// low: the first level whose running count exceeds 0.5 % of the pixels;
// high: the first whose running count exceeds 99.5 %; both 0 when no level
// does (an empty histogram). mean: the sum of count x level over
// (1 + pixel count), summed in 64 bits so that large images do not overflow.
struct AutoLevelPoints
{
    uint32_t low = 0;
    uint32_t mean = 0;
    uint32_t high = 0;
};
AutoLevelPoints FindAutoLevelPoints(const int32_t red[256], const int32_t green[256], const int32_t blue[256]);

// ---- The levels dialog's arithmetic ----

// One value for all three channels: each level spread into the three bytes
// of its packed colour, the gamma into the three floats.
void BuildUniformLevels(LevelsTable& table, int inBlack, int inWhite, float gamma, int outBlack, int outWhite);

// The output level the input's mid-point maps to:
// trunc(0.5 ^ gamma x (outWhite - outBlack) + outBlack).
int LevelsMidPosition(double gamma, int outBlack, int outWhite);
// The gamma that puts the mid-point at `mid` between outBlack and outWhite:
// 1 / log base (mid - outBlack) / (outWhite - outBlack) of 0.5, limited to
// 0.1..10 and truncated to three decimals. At the white end 0.1, at the
// black end 10.
float LevelsGammaFromMid(int mid, int outBlack, int outWhite);
// The average of the non-zero bytes of a packed colour (integer division);
// 0 when all three are 0.
int AverageNonZeroBytes(uint32_t packed);
// The average of the gammas of the channels whose byte in `mask` is
// non-zero; 1.0 when none is.
double AverageMaskedGamma(const float gammas[3], uint32_t mask);
// x truncated to three decimals, in single precision.
float TruncateToThousandths(double x);
