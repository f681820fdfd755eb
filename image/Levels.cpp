/*
 * Builds lookup tables for a levels adjustment, which maps an input range through a gamma curve
 * onto an output range for each of three channels. Colours travel packed, with channel c in bits
 * 8c and up. Build checks the settings and fills the tables through MapColor, which runs
 * MapChannel per channel. For automatic levels, FindAutoLevelPoints reduces three histograms to
 * low, mean and high colours, and BuildAuto derives gammas from those and calls Build. The
 * remaining functions convert between a gamma and a midpoint position and average packed values.
 */
#include "image/Levels.h"

#include <cmath>

double LogBase(double x, double base)
{
    return std::log(x) / std::log(base);
}

double ClampDouble(double v, double low, double high)
{
    // Written as a negated test so that NaN, which fails every comparison, also ends at the low
    // limit.
    if (!(v >= low))
        return low;
    if (v > high)
        return high;
    return v;
}

void StoreRgbBytes(uint8_t* destination, uint32_t colour)
{
    destination[0] = PackedChannel(colour, 0);
    destination[1] = PackedChannel(colour, 1);
    destination[2] = PackedChannel(colour, 2);
}

namespace {

// One channel of MapColor. The offset from input black is a float, as the
// dialog's values are; the curve itself is evaluated in double.
uint8_t MapChannel(float x, int inBlack, int inWhite, float gamma, int outBlack, int outWhite)
{
    const float r = x - static_cast<float>(inBlack);
    if (r < 0.0f)
        return static_cast<uint8_t>(outBlack);
    // Together with the test above this keeps the divisor below positive: if inWhite is not above
    // inBlack, any x that reaches this line is already at or past inWhite.
    if (x >= static_cast<float>(inWhite))
        return static_cast<uint8_t>(outWhite);
    const float ratio = r / static_cast<float>(inWhite - inBlack);
    // A gamma above 1 darkens: for 0..255 on both sides, gamma 2 takes 128 to 0.502 squared * 255
    // = 64.2, stored as 64 because the cast truncates.
    const double v = outBlack + (outWhite - outBlack) * std::pow(static_cast<double>(ratio), static_cast<double>(gamma));
    return static_cast<uint8_t>(ClampDouble(v, 0.0, 255.0));
}

} // namespace

uint8_t LevelsValue(int v, int inBlack, int inWhite, double gamma, int outBlack, int outWhite)
{
    // Gamma is narrowed to float, the type the table uses, so a single value agrees with the table
    // built from the same settings.
    return MapChannel(static_cast<float>(v), inBlack, inWhite, static_cast<float>(gamma), outBlack, outWhite);
}

uint32_t LevelsTable::MapColor(float xRed, float xGreen, float xBlue) const
{
    const float x[3] = {xRed, xGreen, xBlue};
    uint32_t colour = 0;
    for (int c = 0; c < 3; ++c) {
        const uint8_t v = MapChannel(x[c], PackedChannel(inputBlack, c), PackedChannel(inputWhite, c), gamma[c],
                                     PackedChannel(outputBlack, c), PackedChannel(outputWhite, c));
        colour |= static_cast<uint32_t>(v) << (8 * c);
    }
    return colour;
}

void LevelsTable::Build(uint32_t inBlack, uint32_t inWhite, const float gammas[3],
                        uint32_t outBlack, uint32_t outWhite)
{
    inputBlack = inBlack;
    inputWhite = inWhite;
    outputBlack = outBlack;
    outputWhite = outWhite;
    for (int c = 0; c < 3; ++c)
        gamma[c] = gammas[c];
    valid = 1;

    for (int c = 0; c < 3; ++c) {
        const float g = gammas[c];
        // Equal output ends are allowed and give a flat channel, but equal input ends are not. The
        // negated test refuses NaN as well as negative gammas. One bad channel rejects the whole
        // table: the settings are already stored, but the lookup arrays keep their old contents.
        if (PackedChannel(outBlack, c) > PackedChannel(outWhite, c) ||
            PackedChannel(inBlack, c) >= PackedChannel(inWhite, c) || !(g >= 0.0f)) {
            valid = 0;
            return;
        }
    }
    for (int x = 0; x < 256; ++x) {
        uint8_t rgb[3];
        const float level = static_cast<float>(x);
        StoreRgbBytes(rgb, MapColor(level, level, level));
        red[x] = rgb[0];
        green[x] = rgb[1];
        blue[x] = rgb[2];
        reserved[x] = static_cast<uint8_t>(x);
    }
}

void LevelsTable::BuildAuto(uint32_t low, uint32_t mean, uint32_t high)
{
    float gammas[3];
    for (int c = 0; c < 3; ++c) {
        const int l = PackedChannel(low, c), m = PackedChannel(mean, c), h = PackedChannel(high, c);
        double g = 1.0;
        if (l < m && m < h) {
            // Picks the gamma that sends the mean to the middle of the output: low 20, mean 70 and
            // high 220 give 50 / 200 = 0.25, so g = 0.5 and 0.25 to the power 0.5 is 0.5. The
            // strict order tested above keeps the ratio between 0 and 1, where its logarithm is
            // neither zero nor infinite.
            g = LogBase(0.5, static_cast<double>(m - l) / static_cast<double>(h - l));
            if (g < 0.1)
                g = 0.1;
            if (g > 10.0)
                g = 10.0;
        }
        gammas[c] = static_cast<float>(g);
    }
    // If low is not below high in some channel, Build marks the table invalid, so valid has to be
    // checked afterwards.
    Build(low, high, gammas, 0, 0xFFFFFF);
}

namespace {

// The first level whose running count exceeds the threshold; 0 when none.
int LevelAbove(const int32_t counts[256], double threshold)
{
    int64_t running = 0;
    for (int level = 0; level < 256; ++level) {
        running += counts[level];
        // Strictly above, so an empty histogram with a threshold of 0 never matches and yields 0.
        if (static_cast<double>(running) > threshold)
            return level;
    }
    return 0;
}

} // namespace

AutoLevelPoints FindAutoLevelPoints(const int32_t red[256], const int32_t green[256], const int32_t blue[256])
{
    const int32_t* channels[3] = {red, green, blue};
    AutoLevelPoints points;
    for (int c = 0; c < 3; ++c) {
        const int32_t* counts = channels[c];
        int64_t total = 0;
        int64_t weighted = 0;
        for (int level = 0; level < 256; ++level) {
            total += counts[level];
            weighted += static_cast<int64_t>(counts[level]) * level;
        }
        // The thresholds are single-precision fractions of the pixel count.
        const double lowAt = static_cast<float>(total) * 0.005f;
        const double highAt = static_cast<float>(total) * 0.995f;
        // The added 1 avoids a division by zero for an empty histogram and pulls small counts down
        // a little: 100 pixels of level 200 give 20000 / 101 = 198.
        const uint32_t mean = static_cast<uint32_t>(weighted / (1 + total));
        points.low |= static_cast<uint32_t>(LevelAbove(counts, lowAt)) << (8 * c);
        points.mean |= (mean & 0xFF) << (8 * c);
        points.high |= static_cast<uint32_t>(LevelAbove(counts, highAt)) << (8 * c);
    }
    return points;
}

void BuildUniformLevels(LevelsTable& table, int inBlack, int inWhite, float gamma, int outBlack, int outWhite)
{
    const float gammas[3] = {gamma, gamma, gamma};
    table.Build(PackedGrey(inBlack), PackedGrey(inWhite), gammas, PackedGrey(outBlack), PackedGrey(outWhite));
}

int LevelsMidPosition(double gamma, int outBlack, int outWhite)
{
    // The output that an input halfway along its range receives, truncated: gamma 1 over 0..255
    // gives 127.
    return static_cast<int>(std::pow(0.5, gamma) * (outWhite - outBlack) + outBlack);
}

float TruncateToThousandths(double x)
{
    return static_cast<float>(static_cast<int>(x * 1000.0) * 0.001);
}

float LevelsGammaFromMid(int mid, int outBlack, int outWhite)
{
    // The ends give a logarithm of 0 or of 1, which the limits catch: a zero
    // range would give NaN, which ClampDouble sends to the low end too.
    const double ratio = static_cast<double>(mid - outBlack) / static_cast<double>(outWhite - outBlack);
    // Inverts LevelsMidPosition, as the ratio is 0.5 to the power gamma: mid 64 over 0..255 gives
    // 0.251 and a gamma of 1.994.
    const double gamma = ClampDouble(1.0 / LogBase(0.5, ratio), 0.1, 10.0);
    return TruncateToThousandths(gamma);
}

int AverageNonZeroBytes(uint32_t packed)
{
    int sum = 0, count = 0;
    for (int c = 0; c < 3; ++c) {
        const int v = PackedChannel(packed, c);
        // Channels at zero are left out of the count as well as the sum: 30, 0 and 90 average to
        // 60, not 40.
        if (v != 0) {
            sum += v;
            ++count;
        }
    }
    return count == 0 ? 0 : sum / count;
}

double AverageMaskedGamma(const float gammas[3], uint32_t mask)
{
    double sum = 0.0;
    int count = 0;
    for (int c = 0; c < 3; ++c) {
        if (PackedChannel(mask, c) != 0) {
            sum += gammas[c];
            ++count;
        }
    }
    // With no channel selected by the mask the answer is the neutral gamma of 1.
    return count == 0 ? 1.0 : sum / count;
}
