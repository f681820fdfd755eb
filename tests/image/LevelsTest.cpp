// The levels table's rules for the five numbers the Levels dialog edits,
// its automatic setting from histograms, and the dialog's arithmetic that
// ties the mid marker to the gamma.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "image/Levels.h"

namespace {

// Red takes the lowest byte and the top byte stays 0, so Packed(0x11, 0x22, 0x33) is 0x00332211.
// Each channel is widened before its shift.
uint32_t Packed(uint8_t red, uint8_t green, uint8_t blue)
{
    return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16);
}

// The input range must be at least 1, so 9 to 10 passes and 10 to 10 does not, while the output
// range may be 0 but not negative. Gamma may be 0 but neither negative nor NaN.
TEST(LevelsUniform, ParametersTheTableRefusesOrAccepts)
{
    // NaN needs its own row because a test such as gamma < 0 is false for it and would let it
    // through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        int inBlack, inWhite;
        float gamma;
        int outBlack, outWhite;
        bool valid;
    } cases[] = {
        {"input black equal to input white", 10, 10, 1.0f, 0, 255, false},
        {"input black above input white", 200, 100, 1.0f, 0, 255, false},
        {"output white below output black", 0, 255, 1.0f, 255, 0, false},
        {"negative gamma", 0, 255, -0.5f, 0, 255, false},
        {"gamma not a number", 0, 255, nan, 0, 255, false},
        {"gamma 0", 10, 200, 0.0f, 0, 255, true},
        {"output black equal to output white", 0, 255, 1.0f, 90, 90, true},
        {"input 9 to 10", 9, 10, 1.0f, 0, 255, true},
    };
    for (const auto& c : cases) {
        LevelsTable table;
        BuildUniformLevels(table, c.inBlack, c.inWhite, c.gamma, c.outBlack, c.outWhite);
        EXPECT_EQ(table.valid, c.valid ? 1 : 0) << c.what;
        // The record keeps what it was built from, valid or not.
        EXPECT_EQ(table.inputBlack, PackedGrey(c.inBlack)) << c.what;
        EXPECT_EQ(table.outputWhite, PackedGrey(c.outWhite)) << c.what;
    }
}

TEST(LevelsUniform, GammaZeroSendsInputBlackAndAboveToOutputWhite)
{
    LevelsTable table;
    BuildUniformLevels(table, 40, 200, 0.0f, 20, 230);
    ASSERT_EQ(table.valid, 1);
    for (int v = 0; v < 256; ++v) {
        // A hard step at the black point: level 39 gives 20 and level 40 already gives 230. Input
        // white at 200 has no influence, as there is no ramp left between the points.
        const int expected = v < 40 ? 20 : 230;
        ASSERT_EQ(table.red[v], expected) << "level " << v;
        ASSERT_EQ(table.blue[v], expected) << "level " << v;
    }
}

TEST(LevelsUniform, EqualOutputsMapEveryLevelToThatValue)
{
    LevelsTable table;
    // The input points and gamma are ordinary values on purpose: with an output range of 0 they
    // must make no difference.
    BuildUniformLevels(table, 30, 220, 1.7f, 90, 90);
    ASSERT_EQ(table.valid, 1);
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(table.green[v], 90) << "level " << v;
}

TEST(LevelsTable, MapColorKeepsChannelsApart)
{
    LevelsTable table;
    const float gammas[3] = {1.0f, 2.0f, 0.5f};
    table.Build(Packed(0, 0, 0), Packed(255, 255, 255), gammas, Packed(0, 0, 0), Packed(255, 255, 255));
    ASSERT_EQ(table.valid, 1);
    // 0.5 of the way up: red as it is, green squared, blue square-rooted.
    const uint32_t c = table.MapColor(127.5f, 127.5f, 127.5f);
    EXPECT_EQ(PackedChannel(c, 0), 127);
    EXPECT_EQ(PackedChannel(c, 1), 63);
    EXPECT_EQ(PackedChannel(c, 2), 180);
    EXPECT_EQ(c >> 24, 0u) << "the top byte of a packed colour stays 0";
    // The tables are the map at whole levels.
    for (int v = 0; v < 256; v += 51) {
        const uint32_t m = table.MapColor(float(v), float(v), float(v));
        EXPECT_EQ(table.red[v], PackedChannel(m, 0)) << v;
        EXPECT_EQ(table.green[v], PackedChannel(m, 1)) << v;
        EXPECT_EQ(table.blue[v], PackedChannel(m, 2)) << v;
    }
}

TEST(LevelsHelpers, ClampAndLogarithm)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ClampDouble(nan, 0.1, 10.0), 0.1) << "NaN goes to the low end";
    EXPECT_EQ(ClampDouble(-5.0, 0.0, 255.0), 0.0);
    EXPECT_EQ(ClampDouble(300.0, 0.0, 255.0), 255.0);
    EXPECT_EQ(ClampDouble(12.5, 0.0, 255.0), 12.5);
    // The value comes first and the base second. A quotient of two logarithms carries rounding
    // error, hence the small tolerance where the clamp checks are exact.
    EXPECT_NEAR(LogBase(8.0, 2.0), 3.0, 1e-12);
    EXPECT_NEAR(LogBase(0.5, 0.25), 0.5, 1e-12);
    // The nines are markers: the fourth must still be there afterwards, which matters when the
    // target is a row of three-byte pixels.
    uint8_t bytes[4] = {9, 9, 9, 9};
    StoreRgbBytes(bytes, 0x00332211);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x33);
    EXPECT_EQ(bytes[3], 9) << "only three bytes are written";
}

// ---- The mid marker of the output slider and the gamma ----

TEST(LevelsMidMarker, GammaFromTheMidMarker)
{
    // Gamma is ln(place) / ln(0.5), with place = (mid - black) / (white - black): 64 / 256 = 0.25
    // gives 2, and 127 / 255 gives 1.00567, cut to 1.005. At the white end the result 0 is raised
    // to 0.1; at the black end it is unbounded and held to 10.
    const struct {
        const char* what;
        int mid, black, white;
        float gamma;
    } cases[] = {
        {"at the white end", 255, 0, 255, 0.1f},
        {"at the black end", 0, 0, 255, 10.0f},
        {"at a raised white end", 200, 50, 200, 0.1f},
        {"at a raised black end", 50, 50, 200, 10.0f},
        {"near the middle, truncated to thousandths", 127, 0, 255, 1.005f},
        {"at a quarter", 64, 0, 256, 2.0f},
        {"one level above the black end: ln 255 / ln 2", 1, 0, 255, 7.994f},
        {"a zero range", 40, 40, 40, 0.1f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(LevelsGammaFromMid(c.mid, c.black, c.white), c.gamma) << c.what;
}

TEST(LevelsMidMarker, MidPositionFromTheGamma)
{
    // The way back: black + (white - black) x 0.5 ^ gamma, truncated. Gamma 0.1 gives 237.9, so
    // 237, and gamma 10 gives 255 / 1024, so 0. Truncation makes the round trip inexact: gamma 2
    // puts the marker at 63, which reads back as about 2.017.
    const struct {
        double gamma;
        int black, white, mid;
    } cases[] = {
        {1.0, 0, 255, 127}, {2.0, 0, 255, 63}, {0.5, 0, 255, 180},
        {1.0, 100, 200, 150}, {0.1, 0, 255, 237}, {10.0, 0, 255, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LevelsMidPosition(c.gamma, c.black, c.white), c.mid)
            << "gamma " << c.gamma << " over " << c.black << ".." << c.white;
}

TEST(LevelsAutoValues, SingleValuesShownAfterAuto)
{
    // The divisor is the number of channels that are not zero, here (20 + 40) / 2. With all three
    // at zero there is nothing to divide by, and the result is 0.
    EXPECT_EQ(AverageNonZeroBytes(Packed(20, 0, 40)), 30) << "zero channels are left out";
    EXPECT_EQ(AverageNonZeroBytes(Packed(10, 11, 12)), 11);
    EXPECT_EQ(AverageNonZeroBytes(Packed(1, 2, 2)), 1) << "integer division";
    EXPECT_EQ(AverageNonZeroBytes(0), 0);
    // The mask uses the packed colour layout: 0x0000FF picks the first gamma, red, and 0xFF0000
    // the third, blue. An empty mask gives the neutral 1.0.
    const float gammas[3] = {0.5f, 1.0f, 2.0f};
    EXPECT_DOUBLE_EQ(AverageMaskedGamma(gammas, 0xFFFFFF), 3.5 / 3);
    EXPECT_DOUBLE_EQ(AverageMaskedGamma(gammas, 0x0000FF), 0.5);
    EXPECT_DOUBLE_EQ(AverageMaskedGamma(gammas, 0xFF0000), 2.0);
    EXPECT_DOUBLE_EQ(AverageMaskedGamma(gammas, 0), 1.0);
    EXPECT_FLOAT_EQ(TruncateToThousandths(3.5 / 3), 1.166f);
}

// ---- The automatic setting ----

struct Histograms
{
    std::vector<int32_t> red = std::vector<int32_t>(256), green = std::vector<int32_t>(256),
                         blue = std::vector<int32_t>(256);
};

// The running count up to and including level.
int64_t RunningCount(const std::vector<int32_t>& counts, int level)
{
    // Level -1 runs no iteration and gives 0, so the checks may ask for the count below level 0.
    // The sum is 64-bit, as large counts could pass a 32-bit total.
    int64_t sum = 0;
    for (int i = 0; i <= level; ++i)
        sum += counts[i];
    return sum;
}

TEST(LevelsAuto, RedSpanning20To230GetsItsPercentilesAndMeanToMidGrey)
{
    Histograms h;
    int64_t total = 0;
    // A red channel from 20 to 230 weighted toward the dark end; green and
    // blue spread evenly over the whole range.
    for (int v = 20; v <= 230; ++v) {
        // The counts fall from 422 at level 20 to 2 at level 230, 44732 in all. Half a percent is
        // 223.66, which level 20 alone exceeds, so the black point is 20; the white point comes
        // out at 216.
        h.red[v] = 2 * (231 - v);
        total += h.red[v];
    }
    for (int v = 0; v < 256; ++v)
        h.green[v] = h.blue[v] = 40;

    const AutoLevelPoints p = FindAutoLevelPoints(h.red.data(), h.green.data(), h.blue.data());
    // Red is channel 0, the one with a shape worth testing. Its mean is 89, well under the middle
    // of the range.
    const int low = PackedChannel(p.low, 0), mean = PackedChannel(p.mean, 0), high = PackedChannel(p.high, 0);
    // The black point is the first level past 0.5 % of the pixels, the white
    // point the first past 99.5 %.
    EXPECT_LE(RunningCount(h.red, low - 1), total * 0.005);
    EXPECT_GT(RunningCount(h.red, low), total * 0.005);
    EXPECT_LE(RunningCount(h.red, high - 1), total * 0.995);
    EXPECT_GT(RunningCount(h.red, high), total * 0.995);
    EXPECT_GE(low, 20);
    EXPECT_LE(high, 230);
    EXPECT_LT(mean, 125) << "the dark weight pulls the mean below the middle";

    LevelsTable table;
    table.BuildAuto(p.low, p.mean, p.high);
    ASSERT_EQ(table.valid, 1);
    EXPECT_EQ(PackedChannel(table.inputBlack, 0), low);
    EXPECT_EQ(PackedChannel(table.inputWhite, 0), high);
    EXPECT_EQ(table.outputBlack, 0u);
    EXPECT_EQ(table.outputWhite, 0xFFFFFFu);
    EXPECT_EQ(table.red[low], 0);
    EXPECT_EQ(table.red[high], 255);
    EXPECT_LT(table.gamma[0], 1.0f) << "a dark mean is lifted";
    // A table entry is a whole number, so it can miss 127.5 by half a level or more; one level is
    // allowed.
    EXPECT_NEAR(table.red[mean], 127.5, 1.0) << "the red mean maps to mid-grey";
}

TEST(LevelsAuto, GammaIsLimitedAndOneWhenTheMeanIsNotInside)
{
    // The mean's place between the points is 0.5 ^ (1 / gamma); byte levels
    // can reach the upper limit of 10 but not the lower one of 0.1.
    const struct {
        const char* what;
        int low, mean, high;
        float gamma;
    } cases[] = {
        {"mean at the middle", 10, 130, 250, 1.0f},
        {"mean one level above the black point: ln 0.5 / ln (1 / 240)", 10, 11, 250, 0.126472f},
        {"mean one level below the white point: limited", 10, 249, 250, 10.0f},
        {"mean at the black point", 10, 10, 250, 1.0f},
        {"mean at the white point", 10, 250, 250, 1.0f},
        {"mean below the black point", 10, 5, 250, 1.0f},
    };
    for (const auto& c : cases) {
        LevelsTable table;
        table.BuildAuto(PackedGrey(c.low), PackedGrey(c.mean), PackedGrey(c.high));
        EXPECT_NEAR(table.gamma[0], c.gamma, 1e-5) << c.what;
        EXPECT_FLOAT_EQ(table.gamma[2], table.gamma[0]) << c.what;
        // A mean outside the points does not spoil the table: black is still below white and gamma
        // has fallen back to 1.
        EXPECT_EQ(table.valid, 1) << c.what;
    }
}

TEST(LevelsAuto, MeanOfMoreThan8Point4MegapixelsDoesNotOverflow)
{
    Histograms h;
    // 10 million pixels: count x level sums to 2.25e9, past a signed 32-bit
    // sum.
    h.red[200] = 5000000;
    // 5e6 x 200 + 5e6 x 250 = 2.25e9, above the signed 32-bit limit of 2147483647. Dividing by one
    // more than the count gives 224.99998, which truncates to 224.
    h.red[250] = 5000000;
    h.green[255] = 10000000;
    h.blue[0] = 10000000;
    const AutoLevelPoints p = FindAutoLevelPoints(h.red.data(), h.green.data(), h.blue.data());
    EXPECT_EQ(PackedChannel(p.mean, 0), 224) << "2.25e9 / (1e7 + 1)";
    EXPECT_EQ(PackedChannel(p.mean, 1), 254) << "2.55e9 / (1e7 + 1)";
    EXPECT_EQ(PackedChannel(p.mean, 2), 0);
    // Level 200 holds half the pixels, which is past 0.5 % but short of 99.5 %, so the low point
    // stops there and the high point moves on to 250.
    EXPECT_EQ(PackedChannel(p.low, 0), 200);
    EXPECT_EQ(PackedChannel(p.high, 0), 250);
}

TEST(LevelsAuto, EmptyHistogramsGiveZeroPointsAndARefusedTable)
{
    // With no pixels no running count passes its threshold, so the points stay at 0, and the extra
    // 1 in the mean's divisor avoids a division by zero.
    Histograms h;
    const AutoLevelPoints p = FindAutoLevelPoints(h.red.data(), h.green.data(), h.blue.data());
    EXPECT_EQ(p.low, 0u);
    EXPECT_EQ(p.mean, 0u);
    EXPECT_EQ(p.high, 0u);
    LevelsTable table;
    // Black and white are both 0, an empty input range, which the table refuses just as it does
    // equal points set by hand.
    table.BuildAuto(p.low, p.mean, p.high);
    EXPECT_EQ(table.valid, 0) << "black and white points at 0 leave the image alone";
}

} // namespace
