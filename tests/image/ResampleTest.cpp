// Resize, thumbnails, canvas margins, the sampler and its kernels.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "image/AreaShrink.h"
#include "image/Image.h"
#include "image/Interpolation.h"
#include "tests/image/PixelHelpers.h"
#include "tests/image/TestUtil.h"

namespace {

using testutil::Quad;
using testutil::Describe;
using testutil::MakeUniform;

// These lists hold filter numbers as plain integers, so a loop over them reaches the sampler by
// number alone. A new filter has to be added here before the loops below cover it.
const int32_t kAllFilters[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Leaves out 1 and 2, which the sampler tests exercise through SampleInterpolated; no test here
// asks FilterTapWeights for their weights.
const int32_t kTapFilters[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// A paletted image whose every pixel is the last index of a palette that
// holds the colour only there.
void MakeUniformPaletted(CPxImage* image, int32_t width, int32_t height, uint32_t depth, PxRGBQuad colour)
{
    // An ASSERT inside a void helper returns from the helper only. The calling test carries on, so
    // a failed allocation shows up there as further failures on an image without pixels.
    ASSERT_NE(image->AllocateDib(width, height, depth, IMAGE_TYPE_BMP), nullptr);
    // The counter is 32 bits wide because a palette of 256 entries would make an 8-bit counter
    // wrap to 0 and loop for ever. The entries are black, so a pixel that drifts to a neighbouring
    // index reads as a plainly wrong colour, not as a near miss.
    for (uint32_t i = 0; i < image->PaletteEntryCount(); ++i)
        image->SetPaletteColour(static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0, 0, 0);
    const uint8_t last = static_cast<uint8_t>(image->PaletteEntryCount() - 1);
    image->SetPaletteQuad(last, colour);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image->WritePixelIndex(x, y, last);
}

// Gives neighbouring pixels different alpha, 17 apart along a row and 31 apart between rows, so a
// value taken from the next column or row is noticed. The sum wraps at 256: in a 12 x 9 image the
// last pixel has 11 * 17 + 8 * 31 = 435, stored as 179.
void FillAlphaPattern(CPxImage* image)
{
    ASSERT_TRUE(image->CreateAlpha());
    for (int32_t y = 0; y < image->Height(); ++y)
        for (int32_t x = 0; x < image->Width(); ++x)
            image->WriteAlpha(x, y, static_cast<uint8_t>(x * 17 + y * 31));
}

// ---- Kernels and weights ----

TEST(InterpolationWeights, TapsOfEveryFilterSumToOne)
{
    // The negative positions matter most: there, rounding down and cutting off the fraction choose
    // different pixels, and a wrong offset feeds the kernels distances outside their support, so
    // the sum falls away from 1.
    const float positions[] = {0.0f, 0.25f, 0.5f, 0.75f, 0.999f, 3.3f, -0.4f, -2.0f, -7.6f};
    for (int32_t filter : kTapFilters) {
        for (float pos : positions) {
            // Twelve floats hold the widest filter, Lanczos with its 12 taps. A filter with more
            // taps would write past this array and the two like it below, so all three must grow
            // with it.
            float w[12];
            FilterTapWeights(filter, pos, w);
            float sum = 0.0f;
            for (int32_t i = 0; i < SampleFilterTaps(filter); ++i)
                sum += w[i];
            // A sum other than 1 would brighten or darken flat areas. The tolerance allows a shift
            // of about 0.003 on level 255, too little to matter once rounded to a byte.
            EXPECT_NEAR(sum, 1.0f, 1e-5f) << "filter " << filter << " at " << pos << " scales brightness by " << sum;
        }
    }
}

// The first tap is the position rounded down, less one for the four taps of filter 4 and less five
// for the twelve of filter 6. At 2.5 that gives 2 - 1 = 1 and 2 - 5 = -3. At -0.5 it gives -1 - 1
// = -2 and -1 - 5 = -6, where cutting the fraction off would give -1 and -5 and shift the picture
// by a pixel left of zero.
TEST(InterpolationWeights, FirstTapSitsBeforeTheSamplePosition)
{
    struct Case {
        int32_t filter;
        float pos;
        int32_t first;
    } cases[] = {{4, 2.5f, 1}, {4, 0.0f, -1}, {4, -2.0f, -4}, {4, -0.5f, -2}, {6, 2.5f, -3}, {6, -0.5f, -6}};
    for (const Case& c : cases) {
        float w[12];
        EXPECT_EQ(FilterTapWeights(c.filter, c.pos, w), c.first) << "filter " << c.filter << " at " << c.pos;
    }
}

// The list is limited to kernels that interpolate. A smoothing kernel such as the B-spline, 2/3 at
// 0 and 1/6 at 1, mixes in the neighbours even at a whole position and could not meet these
// expectations.
TEST(InterpolationWeights, InterpolatingKernelsPickTheCentreTapAtWholePositions)
{
    // Kernels that are 1 at 0 and 0 at the other integers reproduce a pixel.
    const int32_t filters[] = {4, 5, 6, 7, 10, 11, 16};
    for (int32_t filter : filters) {
        float w[12];
        const int32_t first = FilterTapWeights(filter, 5.0f, w);
        // Tap i stands for pixel first + i, so the weight of 1 is expected where that sum is 5.
        // For filter 4 first is 4 and the weights should read 0, 1, 0, 0; for filter 6 first is 0
        // and the sixth weight is the 1.
        for (int32_t i = 0; i < SampleFilterTaps(filter); ++i)
            EXPECT_NEAR(w[i], first + i == 5 ? 1.0f : 0.0f, 1e-6f) << "filter " << filter << " tap " << first + i;
    }
}

// Pins the raw kernels, apart from any scaling to a sum of 1. Hamming at 0.5 is 0.54, so two taps
// half a pixel to either side already add up to 1.08. The negative arguments check that a kernel
// is symmetric, and the box pair that its support includes -0.5 but not 0.5, so a sample halfway
// between two pixels is not counted twice.
TEST(InterpolationWeights, KernelValuesAtKnownPoints)
{
    struct Case {
        const char* name;
        float value;
        float expected;
    } cases[] = {
        {"B-spline at 0", BSplineWeight(0.0f), 2.0f / 3.0f},
        {"B-spline at 1", BSplineWeight(1.0f), 1.0f / 6.0f},
        {"B-spline at 2", BSplineWeight(2.0f), 0.0f},
        {"cubic at 0.5", CubicWeight(0.5f), 0.625f},
        {"cubic at 1.5", CubicWeight(-1.5f), -0.125f},
        {"cubic a=-0.5 at 0.5", GeneralCubicWeight(0.5f, -0.5f), 0.5625f},
        {"cubic a=-0.5 at 1.5", GeneralCubicWeight(1.5f, -0.5f), -0.0625f},
        {"Lanczos at 0", LanczosWeight(0.0f, 6.0f), 1.0f},
        {"Lanczos beyond radius", LanczosWeight(6.5f, 6.0f), 0.0f},
        {"box at -0.5", BoxWeight(-0.5f), 1.0f},
        {"box at 0.5", BoxWeight(0.5f), 0.0f},
        {"Hermite at 0.5", HermiteWeight(0.5f), 0.5f},
        {"Hamming at 0.5", HammingWeight(0.5f), 0.54f},
        {"sinc at 0.5", SincWeight(0.5f), 0.63661977f},
        {"Blackman at 0", BlackmanWeight(0.0f), 1.0f},
        {"Blackman at 1", BlackmanWeight(1.0f), 0.0f},
        {"Blackman at 2", BlackmanWeight(2.0f), 0.0f},
        {"Bessel at 0", BesselWeight(0.0f), 0.7853982f},
        {"Gaussian at 0", GaussianWeight(0.0f), 0.7978846f},
        {"quadratic at 0", QuadraticWeight(0.0f), 0.75f},
        {"quadratic at 1", QuadraticWeight(1.0f), 0.125f},
        {"Mitchell at 0", MitchellWeight(0.0f), 0.8888889f},
        {"Mitchell at 1", MitchellWeight(-1.0f), 0.0555556f},
        {"Catmull-Rom at 0", CatmullRomWeight(0.0f), 1.0f},
        {"Catmull-Rom at 0.5", CatmullRomWeight(0.5f), 0.5625f},
        {"Catmull-Rom at 1.5", CatmullRomWeight(1.5f), -0.0625f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.value, c.expected, 1e-5f) << c.name;
}

// Compares over small, large and negative arguments. The points 7.9, 8.0 and 8.1 would show a jump
// if the approximation changes its form near 8, and 3.8317 lies next to a zero of the function,
// where a relative error could hide but an absolute one cannot.
TEST(InterpolationWeights, BesselOrderOneMatchesTheLibraryFunction)
{
    const double points[] = {0.1, 0.5, 1.0, 2.5, 3.8317, 7.9, 8.0, 8.1, 12.0, 30.0, 100.0, -1.0, -9.5};
    for (double x : points) {
        // The library function is defined for arguments from 0 upwards only. J1 is odd, so the
        // value for a negative x is the negated value at -x.
        const double expected = x < 0 ? -std::cyl_bessel_j(1.0, -x) : std::cyl_bessel_j(1.0, x);
        EXPECT_NEAR(BesselOrder1(x), expected, 1e-6) << "J1(" << x << ")";
    }
    // Zero is checked for equality, since a formula that divides by x would give NaN here.
    EXPECT_EQ(BesselOrder1(0.0), 0.0);
}

TEST(InterpolationWeights, OutOfRangeNumbersFallBackToBilinearAndColour)
{
    // Numbers just outside the valid range, 0 and 17, stand beside ones far outside it, so a bound
    // that is off by one fails as surely as no bound at all.
    const int32_t filters[] = {0, -1, 17, 1000};
    for (int32_t f : filters)
        EXPECT_EQ(NormaliseSampleFilter(f), SampleFilterBilinear) << "filter " << f;
    // Because rule 0 becomes the colour rule, the sampler test below can pass 0 and expect the
    // replacement colour.
    const int32_t rules[] = {0, -3, 7, 99};
    for (int32_t r : rules)
        EXPECT_EQ(NormaliseEdgeRule(r), EdgeRuleColour) << "rule " << r;
}

TEST(EdgeMapping, IntegerCoordinatesMapByRule)
{
    // Mirror is not symmetric. On the low side pixel 0 is the axis, so -1 gives 1 and -10 gives 10
    // mod 10 = 0; on the high side the edge pixel is repeated, so 10 gives 9 and 12 gives 10 - 1 -
    // 2 = 7. Wrap must cope with the negative remainder of C++: -11 % 10 is -1 and becomes 9, but
    // -20 % 10 is 0 and must stay 0, not become 10. The colour and background rules return the
    // coordinate unchanged, still outside, so the caller can tell.
    struct Case {
        int64_t c;
        int64_t size;
        int32_t rule;
        int64_t expected;
    } cases[] = {
        {-1, 10, EdgeRuleMirror, 1},   {10, 10, EdgeRuleMirror, 9},  {12, 10, EdgeRuleMirror, 7},
        {-10, 10, EdgeRuleMirror, 0},  {-1, 10, EdgeRuleWrap, 9},    {-11, 10, EdgeRuleWrap, 9},
        {23, 10, EdgeRuleWrap, 3},     {-20, 10, EdgeRuleWrap, 0},   {-5, 10, EdgeRuleRepeat, 0},
        {15, 10, EdgeRuleRepeat, 9},   {4, 10, EdgeRuleMirror, 4},   {-3, 10, EdgeRuleColour, -3},
        {-3, 10, EdgeRuleBackground, -3}, {0, 1, EdgeRuleMirror, 0}, {-1, 1, EdgeRuleMirror, 0},
        {5, 1, EdgeRuleMirror, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapOutsideCoordinate(c.c, c.size, c.rule), c.expected)
            << "coordinate " << c.c << " size " << c.size << " rule " << c.rule;
}

TEST(EdgeMapping, RealCoordinatesLandInsideForMappingRules)
{
    // The value -1e-7 is the trap: added to 10 in float it rounds to exactly 10, which is already
    // outside. -10 tests the same border from an exact multiple, where the remainder is zero and
    // adding the size would again give 10.
    const float coords[] = {-0.5f, -1.0f, -9.99f, -10.0f, -25.3f, 10.0f, 10.5f, 19.9f, 37.25f, -1e-7f};
    const int32_t rules[] = {EdgeRuleWrap, EdgeRuleRepeat};
    for (int32_t rule : rules) {
        for (float c : coords) {
            const float m = MapOutsideCoordinate(c, 10, rule);
            EXPECT_TRUE(m >= 0.0f && m < 10.0f) << c << " maps to " << m << " with rule " << rule;
        }
    }
    // Real coordinates follow the integer rules: wrapping gives -2.5 + 10 = 7.5, and mirroring
    // 10.25 gives 10 - 1 - 0.25 = 8.75, in step with 10 going to 9. A coordinate already inside,
    // such as 3.5, comes back as it is.
    EXPECT_FLOAT_EQ(MapOutsideCoordinate(-2.5f, 10, EdgeRuleWrap), 7.5f);
    EXPECT_FLOAT_EQ(MapOutsideCoordinate(-2.5f, 10, EdgeRuleMirror), 2.5f);
    EXPECT_FLOAT_EQ(MapOutsideCoordinate(10.25f, 10, EdgeRuleMirror), 8.75f);
    EXPECT_FLOAT_EQ(MapOutsideCoordinate(3.5f, 10, EdgeRuleMirror), 3.5f);
}

// ---- Sampler ----

TEST(SampleInterpolated, UniformImageStaysUniformUnderEveryFilterAndRule)
{
    CPxImage image;
    const PxRGBQuad grey = Quad(100, 150, 200);
    MakeUniform(&image, 20, 15, grey);
    // At (5.5, 7.25) even 12 taps stay inside, columns 0 to 11 and rows 2 to 13 of the 20 x 15
    // image. The other positions make the wide filters reach over an edge, so the edge rule has to
    // supply part of the sum.
    const float positions[][2] = {{5.5f, 7.25f}, {0.3f, 0.6f}, {18.7f, 13.9f}, {10.0f, 3.0f}, {1.2f, 12.8f}};
    // Only rules that take a pixel of the image itself can keep a uniform image uniform. The
    // colour rule would blend the replacement into samples near the border.
    const int32_t rules[] = {EdgeRuleWrap, EdgeRuleRepeat, EdgeRuleMirror};
    for (int32_t filter : kAllFilters) {
        for (int32_t rule : rules) {
            for (const auto& p : positions) {
                const PxRGBQuad q = image.SampleInterpolated(p[0], p[1], filter, rule, nullptr);
                EXPECT_TRUE(q.rgbRed == 100 && q.rgbGreen == 150 && q.rgbBlue == 200)
                    << "filter " << filter << " rule " << rule << " at (" << p[0] << ", " << p[1] << ") gives "
                    << Describe(q);
            }
        }
    }
}

TEST(SampleInterpolated, WholePositionsReproduceThePixel)
{
    CPxImage image;
    ASSERT_NE(image.AllocateDib(30, 30, 24, IMAGE_TYPE_BMP), nullptr);
    testutil::FillPattern(&image);
    const int32_t filters[] = {1, 2, 4, 5, 6, 7, 10, 11, 16};
    for (int32_t filter : filters) {
        // The range keeps all taps inside the image, so no edge rule takes part: the widest filter
        // reads from 5 before to 6 after the position, which for 8 to 20 means pixels 3 to 26 of
        // 30.
        for (int32_t y = 8; y < 22; y += 3) {
            for (int32_t x = 8; x < 22; x += 4) {
                const PxRGBQuad expected = image.PeekPixelColor(x, y);
                const PxRGBQuad q = image.SampleInterpolated(static_cast<float>(x), static_cast<float>(y), filter,
                                                             EdgeRuleRepeat, nullptr);
                EXPECT_TRUE(PxQuadEqual(q, expected))
                    << "filter " << filter << " at (" << x << ", " << y << ") gives " << Describe(q) << ", pixel is "
                    << Describe(expected);
            }
        }
    }
}

TEST(SampleInterpolated, FarOutsideTakesTheEdgeRule)
{
    CPxImage image;
    ASSERT_NE(image.AllocateDib(4, 4, 24, IMAGE_TYPE_BMP), nullptr);
    testutil::FillPattern(&image);
    // All four bytes differ from white and from zero, so a lost or swapped channel shows, the
    // fourth byte included. White with a zero fourth byte is what the sampler must give when no
    // replacement is passed.
    const PxRGBQuad replacement = Quad(1, 2, 3, 4);
    const PxRGBQuad white = Quad(255, 255, 255, 0);
    struct Case {
        int32_t filter;
        int32_t rule;
        const PxRGBQuad* replacement;
        PxRGBQuad expected;
    } cases[] = {
        {2, EdgeRuleColour, &replacement, replacement},
        {2, EdgeRuleColour, nullptr, white},
        {4, EdgeRuleColour, &replacement, replacement},
        {6, EdgeRuleColour, &replacement, replacement},
        {1, EdgeRuleColour, &replacement, replacement},
        {2, 0, &replacement, replacement},
        {2, EdgeRuleBackground, &replacement, replacement},
        // Wrapping (-5, -5) on a 4 x 4 image lands on pixel (3, 3).
        {2, EdgeRuleWrap, &replacement, image.PeekPixelColor(3, 3)},
        {1, EdgeRuleRepeat, &replacement, image.PeekPixelColor(0, 0)},
        {2, EdgeRuleRepeat, &replacement, image.PeekPixelColor(0, 0)},
        // Nearest rounds -5 to (long)(-4.5) = -4, which mirrors to 0.
        {1, EdgeRuleMirror, &replacement, image.PeekPixelColor(0, 0)},
    };
    for (const Case& c : cases) {
        // Far enough that even the 12 Lanczos taps miss the image.
        const float at = c.filter == 6 ? -20.0f : -5.0f;
        // At -20 the Lanczos taps cover -25 to -14. At -5 they would cover -10 to 1 and mix pixels
        // 0 and 1 into the result, so the replacement colour would not come back exactly.
        const PxRGBQuad q = image.SampleInterpolated(at, at, c.filter, c.rule, c.replacement);
        EXPECT_TRUE(PxQuadEqual(q, c.expected)) << "filter " << c.filter << " rule " << c.rule << " gives "
                                                << Describe(q) << ", expected " << Describe(c.expected);
    }
}

TEST(SampleWithEdge, BackgroundAndTransparentRules)
{
    CPxImage paletted;
    ASSERT_NE(paletted.AllocateDib(4, 4, 8, IMAGE_TYPE_GIF), nullptr);
    testutil::FillPattern(&paletted);
    // With a background index set, both the background and the transparent rule answer with that
    // palette entry and pass over the replacement handed in. Once the index is -1 the background
    // rule falls back to the replacement.
    paletted.SetBackgroundIndex(7);
    const PxRGBQuad replacement = Quad(9, 8, 7, 6);
    EXPECT_TRUE(PxQuadEqual(paletted.SampleWithEdge(-1, 2, EdgeRuleBackground, &replacement),
                            paletted.PaletteColour(7)));
    EXPECT_TRUE(PxQuadEqual(paletted.SampleWithEdge(9, 2, EdgeRuleTransparent, &replacement),
                            paletted.PaletteColour(7)));
    paletted.SetBackgroundIndex(-1);
    EXPECT_TRUE(PxQuadEqual(paletted.SampleWithEdge(-1, 2, EdgeRuleBackground, &replacement), replacement));

    CPxImage withAlpha;
    MakeUniform(&withAlpha, 4, 4, Quad(10, 20, 30));
    ASSERT_TRUE(withAlpha.CreateAlpha());
    // Column 4 is the first one outside a 4-pixel row. With an alpha plane the transparent rule
    // keeps the red, green and blue of the replacement but forces its alpha from 6 to 0.
    const PxRGBQuad q = withAlpha.SampleWithEdge(4, 0, EdgeRuleTransparent, &replacement);
    EXPECT_TRUE(PxQuadEqual(q, Quad(9, 8, 7, 0))) << "transparent edge gives " << Describe(q);
    // The alpha of 255 here shows that CreateAlpha starts with an opaque plane, which the inside
    // pixel reports although nothing was written to it.
    const PxRGBQuad inside = withAlpha.SampleWithEdge(1, 1, EdgeRuleTransparent, &replacement);
    EXPECT_TRUE(PxQuadEqual(inside, Quad(10, 20, 30, 255))) << "inside pixel reads " << Describe(inside);
}

TEST(SampleInterpolated, AlphaIsInterpolatedOnlyWithAnAlphaPlane)
{
    CPxImage image;
    MakeUniform(&image, 10, 10, Quad(50, 60, 70));
    // Without an alpha plane the fourth byte must stay 0; a filter that accumulated it like a
    // colour with a default of 255 would appear to add transparency data to the picture.
    for (int32_t filter : kAllFilters)
        EXPECT_EQ(image.SampleInterpolated(4.5f, 4.5f, filter, EdgeRuleRepeat, nullptr).rgbReserved, 0)
            << "filter " << filter << " invents alpha";
    ASSERT_TRUE(image.CreateAlpha());
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            image.WriteAlpha(x, y, 120);
    // Around 4.5 the widest filter covers pixels -1 to 10 of a row of 10, so the repeat rule has
    // to serve alpha as well as colour. If outside taps counted as 0, the result would move away
    // from 120.
    for (int32_t filter : kAllFilters)
        EXPECT_EQ(image.SampleInterpolated(4.5f, 4.5f, filter, EdgeRuleRepeat, nullptr).rgbReserved, 120)
            << "filter " << filter << " loses a uniform alpha";
}

TEST(SampleInterpolated, NonFinitePositionsAreOutside)
{
    CPxImage image;
    MakeUniform(&image, 4, 4, Quad(10, 20, 30));
    const PxRGBQuad replacement = Quad(1, 2, 3, 0);
    // 3e38 is finite but far beyond any integer type, and converting such a float, or a NaN or an
    // infinity, to an integer is undefined in C++. The position must therefore be judged before it
    // is cast, and a test with isfinite alone is not enough.
    const float bad[] = {std::nanf(""), INFINITY, -INFINITY, 3e38f, -3e38f};
    for (int32_t filter : kAllFilters) {
        for (float v : bad) {
            const PxRGBQuad q = image.SampleInterpolated(v, 1.0f, filter, EdgeRuleColour, &replacement);
            EXPECT_TRUE(PxQuadEqual(q, replacement)) << "filter " << filter << " at x=" << v << " gives " << Describe(q);
        }
    }
}

// ---- Resize ----

TEST(Resize, UniformImageStaysUniformForEveryModeAndSize)
{
    // Covers shrinking, enlarging and one side of each: 40 x 30 to 80 x 11 grows in width and
    // shrinks in height. The paletted sizes have odd widths such as 17, where a 1-bit row ends
    // within a byte.
    struct Case {
        uint32_t depth;
        int32_t width, height, newWidth, newHeight;
    } cases[] = {
        {24, 40, 30, 13, 7},   {24, 40, 30, 97, 61}, {24, 40, 30, 80, 11}, {24, 7, 5, 3, 2}, {24, 1, 1, 9, 4},
        {24, 640, 480, 3, 2},  {8, 40, 30, 13, 7},   {8, 40, 30, 97, 61},  {4, 17, 9, 5, 30}, {1, 17, 9, 40, 3},
    };
    // 7 stands for a mode number outside 0 to 2 and must still give a correct picture. The colour
    // puts one channel at the top of the range, where an overshoot would wrap, and one at 1, where
    // a value rounded down becomes 0.
    const int32_t modes[] = {0, 1, 2, 7};
    const PxRGBQuad colour = Quad(255, 128, 1);
    for (const Case& c : cases) {
        for (int32_t mode : modes) {
            CPxImage image;
            if (c.depth == 24)
                MakeUniform(&image, c.width, c.height, colour);
            else
                MakeUniformPaletted(&image, c.width, c.height, c.depth, colour);
            ASSERT_TRUE(image.Resize(c.newWidth, c.newHeight, mode, nullptr));
            ASSERT_EQ(image.Width(), c.newWidth);
            ASSERT_EQ(image.Height(), c.newHeight);
            int wrong = 0;
            PxRGBQuad first = {};
            for (int32_t y = 0; y < c.newHeight; ++y) {
                for (int32_t x = 0; x < c.newWidth; ++x) {
                    PxRGBQuad q = image.ReadPixelColor(x, y, false);
                    // Only the colours are under test, so the fourth byte is cleared before the
                    // comparison, which looks at the whole quad.
                    q.rgbReserved = 0;
                    // The order of the two conditions counts: wrong is raised only for a pixel
                    // that differs, and its old value of 0 marks the first one, kept for the
                    // message.
                    if (!PxQuadEqual(q, colour) && wrong++ == 0)
                        first = q;
                }
            }
            EXPECT_EQ(wrong, 0) << c.depth << "-bit " << c.width << "x" << c.height << " -> " << c.newWidth << "x"
                                << c.newHeight << " mode " << mode << ": " << wrong << " pixels drift, e.g. "
                                << Describe(first);
        }
    }
}

TEST(Resize, AreaShrinkAveragesEachBlock)
{
    CPxImage image;
    ASSERT_NE(image.AllocateDib(4, 4, 24, IMAGE_TYPE_BMP), nullptr);
    testutil::FillPattern(&image);
    CPxImage result;
    ASSERT_TRUE(image.Resize(2, 2, 0, &result));
    ASSERT_EQ(result.Width(), 2);
    for (int32_t v = 0; v < 2; ++v) {
        for (int32_t u = 0; u < 2; ++u) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += image.PixelPointer(2 * u + dx, 2 * v + dy)[c];
                // The kernel cuts the mean off instead of rounding it, and the integer division
                // here does the same: bytes 10, 11, 11 and 11 add up to 43 and give 10. Changing
                // either side to round to nearest breaks the match.
                EXPECT_EQ(result.PixelPointer(u, v)[c], sum / 4) << "pixel (" << u << ", " << v << ") byte " << c;
            }
        }
    }
}

TEST(Resize, LargeReductionsKeepWhiteWhiteAndGreyGrey)
{
    // Sums for one target pixel reach 420 x 400 x 255 x 1000, beyond 32 bits;
    // and the truncated scale pushes a white quotient past 255.
    struct Case {
        // In the first case each target pixel gathers 2940 / 7 = 420 by 2000 / 5 = 400 source
        // pixels, and the sum reaches about 42.8 thousand million, ten times what 32 bits hold.
        // Level 77 is there because clamping to 255 can hide a wrong sum for white but not for
        // grey.
        int32_t width, height, newWidth, newHeight;
        uint8_t level;
    } cases[] = {
        {2940, 2000, 7, 5, 255}, {2940, 2000, 7, 5, 77}, {3001, 1999, 13, 11, 255}, {700, 300, 3, 7, 255},
        {10, 10, 3, 3, 255},     {999, 7, 10, 2, 255},
    };
    for (const Case& c : cases) {
        CPxImage image;
        MakeUniform(&image, c.width, c.height, Quad(c.level, c.level, c.level));
        ASSERT_TRUE(image.Resize(c.newWidth, c.newHeight, 0, nullptr));
        for (int32_t y = 0; y < c.newHeight; ++y) {
            const uint8_t* row = image.RowPointer(y);
            // Stops at 3 bytes per pixel, since DIB rows are padded to a multiple of 4: 13 pixels
            // fill 39 bytes of a 40-byte row, and the last byte has no defined level.
            for (int32_t i = 0; i < 3 * c.newWidth; ++i) {
                ASSERT_EQ(row[i], c.level) << c.width << "x" << c.height << " -> " << c.newWidth << "x" << c.newHeight
                                           << " of level " << int(c.level) << " gives " << int(row[i]) << " at row "
                                           << y << " byte " << i;
            }
        }
    }
}

TEST(Resize, AreaShrinkMatchesImageMagickBoxFilter)
{
    // Whole-number ratios on a picture with sharp edges must agree to the
    // rounding; other ratios only on a smooth picture, where the two ways of
    // weighing a partly covered pixel cannot differ much.
    struct Case {
        int32_t width, height, newWidth, newHeight;
        bool smooth;
        int tolerance;
    } cases[] = {{64, 48, 16, 12, false, 1}, {90, 60, 30, 20, false, 1}, {100, 75, 37, 29, true, 3},
                 {250, 190, 33, 17, true, 3}};
    for (const Case& c : cases) {
        testutil::TempDir dir;
        testutil::RgbaImage pattern = testutil::MakePattern(c.width, c.height, false);
        if (c.smooth) {
            for (int32_t y = 0; y < c.height; ++y) {
                for (int32_t x = 0; x < c.width; ++x) {
                    uint8_t* p = pattern.At(x, y);
                    p[0] = static_cast<uint8_t>(x);
                    p[1] = static_cast<uint8_t>(2 * y);
                    p[2] = static_cast<uint8_t>((x + y) / 2);
                    p[3] = 255;
                }
            }
        }
        const std::string source = dir.File("source.ppm");
        ASSERT_TRUE(testutil::WritePnm(source, pattern, false));
        const std::string expectedPath = dir.File("expected.ppm");
        // The exclamation mark makes ImageMagick use exactly the given size. Without it the aspect
        // ratio is kept, and 100 x 75 fitted into 37 x 29 would come out 28 rows high and not be
        // comparable.
        const std::string command = std::string(testutil::kConvert) + " " + testutil::Quote(source) +
                                    " -filter box -resize " + std::to_string(c.newWidth) + "x" +
                                    std::to_string(c.newHeight) + "! " + testutil::Quote(expectedPath);
        ASSERT_EQ(testutil::RunCommand(command), 0) << command;
        testutil::RgbaImage expected;
        ASSERT_TRUE(testutil::ReadPnm(expectedPath, &expected));

        CPxImage image;
        ASSERT_TRUE(testutil::FromRgba(pattern, &image));
        ASSERT_TRUE(image.Resize(c.newWidth, c.newHeight, 0, nullptr));
        EXPECT_EQ(testutil::CompareRgba(expected, testutil::ToRgba(image), c.tolerance, false), "")
            << c.width << "x" << c.height << " -> " << c.newWidth << "x" << c.newHeight;
    }
}

// Alpha is taken from a single source pixel whatever the mode, even where colours are averaged.
// From 12 to 5 columns the scale is 2.4, so target column 4 reads source column 9, the whole part
// of 9.6.
TEST(Resize, AlphaPlaneFollowsEveryMode)
{
    struct Case {
        uint32_t depth;
        int32_t newWidth, newHeight;
        int32_t mode;
    } cases[] = {
        {24, 5, 4, 0}, {24, 30, 21, 0}, {24, 5, 4, 1}, {24, 30, 21, 2}, {24, 25, 4, 0}, {8, 5, 4, 0}, {8, 31, 20, 2},
    };
    for (const Case& c : cases) {
        CPxImage image;
        ASSERT_NE(image.AllocateDib(12, 9, c.depth, IMAGE_TYPE_PNG), nullptr);
        testutil::FillPattern(&image);
        FillAlphaPattern(&image);
        CPxImage result;
        ASSERT_TRUE(image.Resize(c.newWidth, c.newHeight, c.mode, &result));
        ASSERT_TRUE(result.HasAlpha()) << c.depth << "-bit mode " << c.mode << " drops the alpha plane";
        // The scale is a float quotient multiplied by the coordinate afterwards. For 30 columns
        // the scale is 0.4, and column 5 lands on 2.0, where the last bit decides between pixels 1
        // and 2; computing the expected value in another way could disagree with a correct resize.
        const float xScale = 12.0f / c.newWidth;
        const float yScale = 9.0f / c.newHeight;
        for (int32_t y = 0; y < c.newHeight; ++y) {
            for (int32_t x = 0; x < c.newWidth; ++x) {
                const uint8_t expected = image.ReadAlpha(static_cast<int32_t>(x * xScale), static_cast<int32_t>(y * yScale));
                ASSERT_EQ(result.ReadAlpha(x, y), expected)
                    << c.depth << "-bit mode " << c.mode << " alpha at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(Resize, SameSizeCopiesIntoTheDestinationOrChangesNothing)
{
    CPxImage image;
    ASSERT_NE(image.AllocateDib(7, 5, 24, IMAGE_TYPE_BMP), nullptr);
    testutil::FillPattern(&image);
    FillAlphaPattern(&image);
    ASSERT_TRUE(image.ExtendSelection(1, 1, 4, 3));
    // Kept so that the end of the test can show that a same-size resize without a destination
    // leaves the pixel buffer where it was, keeping pointers into it valid.
    const uint8_t* before = image.PackedDib();

    CPxImage copy;
    ASSERT_TRUE(image.Resize(7, 5, 0, &copy));
    ASSERT_TRUE(copy.HasPixels());
    // The size check must come before memcmp, which reads that many bytes from both images.
    ASSERT_EQ(copy.DibSize(), image.DibSize());
    EXPECT_EQ(memcmp(copy.PackedDib(), image.PackedDib(), image.DibSize()), 0) << "pixels differ from the source";
    ASSERT_TRUE(copy.HasAlpha());
    // The alpha and selection planes hold one byte per pixel without row padding, so 7 x 5 pixels
    // make 35 bytes.
    EXPECT_EQ(memcmp(copy.m_alpha, image.m_alpha, 35), 0) << "alpha differs from the source";
    ASSERT_TRUE(copy.HasSelection());
    EXPECT_EQ(memcmp(copy.m_selection, image.m_selection, 35), 0) << "selection differs from the source";

    EXPECT_TRUE(image.Resize(7, 5, 2, nullptr));
    EXPECT_EQ(image.PackedDib(), before) << "a same-size resize re-allocated the image";
}

TEST(Resize, RefusesEmptySizesAndEmptyImages)
{
    CPxImage image;
    MakeUniform(&image, 6, 4, Quad(1, 2, 3));
    const int32_t sizes[][2] = {{0, 4}, {6, 0}, {-3, 4}, {6, -1}};
    // The image is checked after each refusal because the resize works in place here: a failure
    // must be found before the old picture is given up.
    for (const auto& s : sizes) {
        EXPECT_FALSE(image.Resize(s[0], s[1], 0, nullptr)) << s[0] << "x" << s[1];
        EXPECT_EQ(image.Width(), 6);
        EXPECT_EQ(image.Height(), 4);
    }
    CPxImage empty;
    EXPECT_FALSE(empty.Resize(3, 3, 0, nullptr));
    CPxImage huge;
    MakeUniform(&huge, 2, 2, Quad(1, 2, 3));
    // 100000 x 100000 pixels at 3 bytes are 30 thousand million bytes, and even the pixel count
    // exceeds 32 bits, so a size computed in 32 bits would wrap to something that looks
    // acceptable.
    EXPECT_FALSE(huge.Resize(100000, 100000, 0, nullptr)) << "a 30 GB target was accepted";
    EXPECT_EQ(huge.Width(), 2);
    EXPECT_STREQ(huge.LastError(), "The picture is too large: 100000 x 100000 pixels; this program holds at most 1024 MB of pixels (about 357 million pixels in colour)");
}

TEST(Resize, DestinationLeavesTheSourceAlone)
{
    CPxImage image;
    ASSERT_NE(image.AllocateDib(9, 6, 24, IMAGE_TYPE_BMP), nullptr);
    testutil::FillPattern(&image);
    // A copy of the pixels taken beforehand, compared with tolerance 0 afterwards. Checking the
    // width and height of the source alone would miss pixels overwritten in place.
    const testutil::RgbaImage before = testutil::ToRgba(image);
    CPxImage result;
    ASSERT_TRUE(image.Resize(4, 3, 0, &result));
    EXPECT_EQ(result.Width(), 4);
    EXPECT_EQ(result.Height(), 3);
    EXPECT_EQ(testutil::CompareRgba(before, testutil::ToRgba(image), 0, true), "");
}

namespace {
// The progress callback receives two integers and no pointer to its image, so the image to abort
// has to be handed over through a global.
CPxImage* g_abortTarget = nullptr;
// Sets the abort flag of the image from within its own resize, as a user pressing cancel would.
// Every later report sets it again, which changes nothing.
int32_t AbortAfterFirstReport(int32_t, int32_t)
{
    if (g_abortTarget)
        g_abortTarget->m_abort = 1;
    return 0;
}
}  // namespace

TEST(Resize, AbortStillDeliversTheNewSize)
{
    const int32_t modes[] = {0, 1, 2};
    for (int32_t mode : modes) {
        CPxImage image;
        MakeUniform(&image, 300, 200, Quad(9, 9, 9));
        image.m_progressProc = AbortAfterFirstReport;
        // Must be set before Resize starts reporting and cleared before the image goes out of
        // scope at the end of the loop body. That is also why the check between the two is an
        // EXPECT: an ASSERT would leave the test with the global pointing at a destroyed image.
        g_abortTarget = &image;
        EXPECT_TRUE(image.Resize(100, 50, mode, nullptr)) << "mode " << mode;
        g_abortTarget = nullptr;
        EXPECT_EQ(image.Width(), 100) << "mode " << mode;
        EXPECT_EQ(image.Height(), 50) << "mode " << mode;
        // An abort is not a failure: Resize returns true and the new size is in place, but the
        // percentage below 100 shows that the work was cut short.
        EXPECT_LT(image.ProgressPercent(), 100) << "mode " << mode << " ran to the end after the abort";
    }
}

// ---- Thumbnails and canvas ----

// Bounds of the pixels that differ from the canvas colour, in stored rows.
struct Bounds {
    // Right and top are exclusive, so right - left is the width. An image wholly in the canvas
    // colour leaves left at INT32_MAX and right at -1, which no expected rectangle matches.
    int32_t left = INT32_MAX, right = -1, bottom = INT32_MAX, top = -1;
};

// A picture pixel that has the canvas colour counts as margin, so callers must choose a canvas
// colour that does not occur in the picture.
Bounds ContentBounds(const CPxImage& image, PxRGBQuad canvas)
{
    Bounds b;
    for (int32_t y = 0; y < image.Height(); ++y) {
        for (int32_t x = 0; x < image.Width(); ++x) {
            PxRGBQuad q = image.ReadPixelColor(x, y, false);
            q.rgbReserved = 0;
            if (PxQuadEqual(q, canvas))
                continue;
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x + 1);
            b.bottom = std::min(b.bottom, y);
            b.top = std::max(b.top, y + 1);
        }
    }
    return b;
}

TEST(MakeThumbnail, FitsTheBoxKeepingAspectAndCentres)
{
    // The picture is scaled by the tighter side: 101 x 100 in a box of 100 becomes 100 x 99, as
    // 100 * 100 / 101 is 99.0. Small pictures are centred but not enlarged, as 50 x 40 shows. A
    // side never falls to zero: 7 x 2000 in a height of 60 would be 0.21 pixels wide and is kept
    // at 1.
    struct Case {
        int32_t width, height, box, boxHeight;
        int32_t contentWidth, contentHeight;
    } cases[] = {
        {400, 300, 100, 100, 100, 75}, {300, 400, 100, 100, 75, 100}, {1000, 10, 96, 96, 96, 1},
        {50, 40, 100, 100, 50, 40},    {101, 100, 100, 100, 100, 99}, {640, 480, 160, 120, 160, 120},
        {3000, 1, 100, 80, 100, 1},    {7, 2000, 90, 60, 1, 60},      {333, 222, 120, 90, 120, 80},
    };
    const PxRGBQuad canvas = Quad(0, 0, 255);
    for (const Case& c : cases) {
        CPxImage image;
        MakeUniform(&image, c.width, c.height, Quad(200, 30, 30));
        ASSERT_TRUE(image.MakeThumbnail(c.box, c.boxHeight, canvas, nullptr));
        ASSERT_EQ(image.Width(), c.box) << c.width << "x" << c.height;
        ASSERT_EQ(image.Height(), c.boxHeight) << c.width << "x" << c.height;
        const Bounds b = ContentBounds(image, canvas);
        const int32_t left = (c.box - c.contentWidth) / 2;
        const int32_t top = (c.boxHeight - c.contentHeight) / 2;
        // Rows are stored from the bottom up, so the expected rows start at the bottom margin,
        // which takes the odd spare row. For 400 x 300 in a box of 100 the spare is 25: 12 rows
        // above, 13 below, and the picture fills stored rows 13 to 87.
        const int32_t bottom = c.boxHeight - c.contentHeight - top;
        EXPECT_TRUE(b.left == left && b.right == left + c.contentWidth && b.bottom == bottom &&
                    b.top == bottom + c.contentHeight)
            << c.width << "x" << c.height << " in " << c.box << "x" << c.boxHeight << ": picture at x " << b.left
            << ".." << b.right << " rows " << b.bottom << ".." << b.top << ", expected " << c.contentWidth << "x"
            << c.contentHeight << " at x " << left << " rows " << bottom;
    }
}

TEST(MakeThumbnail, DestinationGetsTheThumbnailAndPalettedImagesComeOutInTrueColour)
{
    // Every depth must come out as 24 bits, since the mean of two palette colours is usually not
    // in the palette. The source has to keep its own size and depth because a destination is
    // given.
    const uint32_t depths[] = {1, 4, 8, 24};
    for (uint32_t depth : depths) {
        CPxImage image;
        ASSERT_NE(image.AllocateDib(50, 20, depth, IMAGE_TYPE_BMP), nullptr);
        testutil::FillPattern(&image);
        CPxImage thumb;
        ASSERT_TRUE(image.MakeThumbnail(32, 32, Quad(255, 255, 255), &thumb)) << depth << "-bit";
        EXPECT_EQ(thumb.Width(), 32) << depth << "-bit";
        EXPECT_EQ(thumb.Height(), 32) << depth << "-bit";
        EXPECT_EQ(thumb.BitsPerPixel(), 24) << depth << "-bit";
        EXPECT_EQ(image.Width(), 50) << depth << "-bit source changed";
        EXPECT_EQ(image.BitsPerPixel(), depth) << depth << "-bit source changed";
    }
}

// Averaging palette colours is what keeps thumbnails of GIFs and grey
// pictures free of aliasing: the paletted picture must shrink exactly as its
// true-colour copy does.
TEST(MakeThumbnail, PalettedPicturesShrinkLikeTheirTrueColourCopy)
{
    // 203 x 77 does not divide evenly into a box of 40 x 30, so source pixels are split between
    // target pixels and the partial weights are compared too.
    const uint32_t depths[] = {1, 4, 8};
    for (uint32_t depth : depths) {
        CPxImage image;
        ASSERT_NE(image.AllocateDib(203, 77, depth, IMAGE_TYPE_GIF), nullptr);
        testutil::FillPattern(&image);
        CPxImage copy;
        ASSERT_TRUE(image.RaiseDepth(24, &copy));
        const PxRGBQuad canvas = Quad(0, 0, 255);
        CPxImage thumb, expected;
        ASSERT_TRUE(image.MakeThumbnail(40, 30, canvas, &thumb));
        ASSERT_TRUE(copy.MakeThumbnail(40, 30, canvas, &expected));
        // Despite its name this counts the pixels that differ; any difference at all fails the
        // test, as both thumbnails must come from the same arithmetic.
        int32_t worst = 0;
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 40; ++x)
                worst += testutil::SameRgb(thumb.ReadPixelColor(x, y, false), expected.ReadPixelColor(x, y, false)) ? 0 : 1;
        EXPECT_EQ(worst, 0) << depth << "-bit: pixels that differ from the true-colour thumbnail";
    }
}

TEST(MakeThumbnail, TransparentIndexAndAlphaPaletteBecomeAnAlphaPlane)
{
    CPxImage image;
    ASSERT_NE(image.AllocateDib(64, 64, 8, IMAGE_TYPE_GIF), nullptr);
    image.SetPaletteColour(0, 10, 20, 30);
    image.SetPaletteColour(1, 200, 100, 50);
    // The border between the halves at column 32 falls on target column 8, because each target
    // pixel covers 4 source pixels. No target pixel mixes the two halves, and columns 2 and 13 lie
    // well within them.
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            image.WritePixelIndex(x, y, x < 32 ? 0 : 1);
    image.SetBackgroundIndex(0);
    CPxImage thumb;
    ASSERT_TRUE(image.MakeThumbnail(16, 16, Quad(0, 0, 0), &thumb));
    ASSERT_TRUE(thumb.HasAlpha());
    // The thumbnail is in true colour and has no palette to index, so the transparency must move
    // entirely to the alpha plane and the index be reset.
    EXPECT_EQ(thumb.BackgroundIndex(), -1);
    EXPECT_EQ(thumb.ReadAlpha(2, 8), 0) << "transparent half";
    EXPECT_EQ(thumb.ReadAlpha(13, 8), 255) << "opaque half";
    const PxRGBQuad opaque = thumb.ReadPixelColor(13, 8, false);
    EXPECT_TRUE(opaque.rgbRed == 200 && opaque.rgbGreen == 100 && opaque.rgbBlue == 50);

    // The transparent index is switched off first so that the palette's own alpha values are the
    // only source of transparency in this second part. The thumbnail is written into the same
    // object again, whose old alpha plane must be replaced: the left half changes from 0 to 128.
    image.SetBackgroundIndex(-1);
    image.m_info.alphaPaletteEnabled = 1;
    image.SetPaletteColour(0, 10, 20, 30, 128);
    image.SetPaletteColour(1, 200, 100, 50, 255);
    ASSERT_TRUE(image.MakeThumbnail(16, 16, Quad(0, 0, 0), &thumb));
    ASSERT_TRUE(thumb.HasAlpha());
    EXPECT_EQ(thumb.ReadAlpha(2, 8), 128);
    EXPECT_EQ(thumb.ReadAlpha(13, 8), 255);
}

// The kernel takes rows from either end of the picture; a picture fed from
// the top must come out as the same picture fed from the bottom.
TEST(AreaShrink, RowsFromTheTopGiveTheSamePictureAsRowsFromTheBottom)
{
    // source width, height, target width, height
    const int32_t sizes[][4] = {{37, 23, 9, 5}, {1, 40, 1, 7}, {40, 1, 9, 1}, {100, 75, 33, 25}, {8, 8, 8, 8}};
    // The sizes include a single column, a single row and a target equal to the source, where no
    // averaging happens at all, besides ratios that split rows between two target rows, such as 23
    // to 5.
    for (const auto& size : sizes) {
        CPxImage source;
        ASSERT_NE(source.AllocateDib(size[0], size[1], 24, IMAGE_TYPE_BMP), nullptr);
        testutil::FillPattern(&source);
        CPxImage bottomUp, topDown;
        ASSERT_NE(bottomUp.AllocateDib(size[2], size[3], 24, IMAGE_TYPE_BMP), nullptr);
        ASSERT_NE(topDown.AllocateDib(size[2], size[3], 24, IMAGE_TYPE_BMP), nullptr);
        bottomUp.CreateAlpha();
        topDown.CreateAlpha();
        std::vector<uint8_t> alpha(static_cast<size_t>(size[0]));
        // The fourth argument states the end the rows come from, false for the bottom and true for
        // the top, and must agree with the order of the loops below. The fifth asks for alpha, for
        // which both targets already have a plane.
        CPxAreaShrink up(size[0], size[1], bottomUp, false, true);
        CPxAreaShrink down(size[0], size[1], topDown, true, true);
        ASSERT_TRUE(up.Ready() && down.Ready());
        for (int32_t y = 0; y < size[1]; ++y) {
            for (int32_t x = 0; x < size[0]; ++x)
                alpha[x] = static_cast<uint8_t>(x * 7 + y);
            up.AddRow(source.RowPointer(y), alpha.data());
        }
        for (int32_t y = size[1] - 1; y >= 0; --y) {
            // Alpha is computed from the stored row number y, not from the order of feeding, so a
            // given source row carries the same alpha in both passes.
            for (int32_t x = 0; x < size[0]; ++x)
                alpha[x] = static_cast<uint8_t>(x * 7 + y);
            down.AddRow(source.RowPointer(y), alpha.data());
        }
        // Both pictures are closed with Finish after the last row and before any pixel is read.
        up.Finish();
        down.Finish();
        CPxImage resized;
        ASSERT_TRUE(source.Resize(size[2], size[3], 0, &resized));
        for (int32_t y = 0; y < size[3]; ++y)
            for (int32_t x = 0; x < size[2]; ++x) {
                ASSERT_TRUE(testutil::SameRgb(bottomUp.ReadPixelColor(x, y, false), topDown.ReadPixelColor(x, y, false)))
                    << size[0] << "x" << size[1] << " pixel " << x << "," << y;
                ASSERT_EQ(bottomUp.ReadAlpha(x, y), topDown.ReadAlpha(x, y)) << x << "," << y;
                // Resize takes the area path only when both sides shrink.
                const bool areaResize = size[2] < size[0] && size[3] < size[1];
                // Written as an implication: the comparison counts only if both sides shrink. That
                // holds for 37 x 23 and 100 x 75; the single column, the single row and the 8 x 8
                // case skip it.
                ASSERT_TRUE(!areaResize ||
                            testutil::SameRgb(bottomUp.ReadPixelColor(x, y, false), resized.ReadPixelColor(x, y, false)))
                    << "differs from Resize at " << x << "," << y;
            }
    }
}

TEST(AreaShrink, RefusesTargetsLargerThanTheSourceOrNotTrueColour)
{
    CPxImage big, paletted;
    ASSERT_NE(big.AllocateDib(20, 20, 24, IMAGE_TYPE_BMP), nullptr);
    ASSERT_NE(paletted.AllocateDib(5, 5, 8, IMAGE_TYPE_BMP), nullptr);
    // Each refusal has one cause: width 10 or height 10 is less than 20, a zero width is no
    // picture, and 30 x 30 would be large enough for the 5 x 5 target if that were not paletted.
    // The last line shows that the same source size is accepted with a true-colour target.
    EXPECT_FALSE(CPxAreaShrink(10, 30, big, true, false).Ready());
    EXPECT_FALSE(CPxAreaShrink(30, 10, big, true, false).Ready());
    EXPECT_FALSE(CPxAreaShrink(0, 30, big, true, false).Ready());
    EXPECT_FALSE(CPxAreaShrink(30, 30, paletted, true, false).Ready());
    EXPECT_TRUE(CPxAreaShrink(30, 30, big, true, false).Ready());
}

TEST(MakeThumbnail, RefusesEmptyBoxesAndImages)
{
    CPxImage image;
    MakeUniform(&image, 10, 10, Quad(1, 1, 1));
    const int32_t boxes[][2] = {{0, 10}, {10, 0}, {-5, 10}};
    for (const auto& b : boxes)
        EXPECT_FALSE(image.MakeThumbnail(b[0], b[1], Quad(0, 0, 0), nullptr)) << b[0] << "x" << b[1];
    CPxImage empty;
    EXPECT_FALSE(empty.MakeThumbnail(10, 10, Quad(0, 0, 0), nullptr));
}

TEST(CentreOnCanvas, OddSpareGoesToTheRightAndBottom)
{
    CPxImage image;
    MakeUniform(&image, 3, 3, Quad(10, 10, 10));
    ASSERT_TRUE(image.CentreOnCanvas(6, 6, Quad(0, 255, 0), nullptr));
    const Bounds b = ContentBounds(image, Quad(0, 255, 0));
    // Left 1, right 2; top 1, bottom 2 (bottom margin = stored rows 0 and 1).
    EXPECT_EQ(b.left, 1);
    EXPECT_EQ(b.right, 4);
    EXPECT_EQ(b.bottom, 2);
    EXPECT_EQ(b.top, 5);

    CPxImage small;
    MakeUniform(&small, 5, 5, Quad(1, 1, 1));
    // One side fits and the other does not, in both arrangements, so a check that looks at one
    // side only fails here. The picture is neither cropped nor changed.
    EXPECT_FALSE(small.CentreOnCanvas(4, 10, Quad(0, 0, 0), nullptr));
    EXPECT_FALSE(small.CentreOnCanvas(10, 4, Quad(0, 0, 0), nullptr));
    EXPECT_EQ(small.Width(), 5);
}

TEST(ExpandCanvas, KeepsPixelsAtEveryDepthAndPaintsTheMargins)
{
    const uint32_t depths[] = {1, 4, 8, 24};
    for (uint32_t depth : depths) {
        CPxImage image;
        ASSERT_NE(image.AllocateDib(9, 5, depth, IMAGE_TYPE_BMP), nullptr);
        testutil::FillPattern(&image);
        FillAlphaPattern(&image);
        // Entry 0 gets the canvas colour so that the palette has an exact match for it; otherwise
        // the margins could only be painted with some other entry. Pixels already using index 0
        // change colour too, which does no harm as the expected values are read from the image
        // afterwards.
        if (depth != 24)
            image.SetPaletteQuad(0, Quad(255, 0, 255));
        const PxRGBQuad canvas = depth == 24 ? Quad(255, 0, 255) : image.PaletteColour(0);
        CPxImage result;
        // The margins are given as left, top, right and bottom: 9 + 3 + 1 = 13 columns and 5 + 2 +
        // 4 = 11 rows.
        ASSERT_TRUE(image.ExpandCanvas(3, 2, 1, 4, Quad(255, 0, 255), &result)) << depth << "-bit";
        ASSERT_EQ(result.Width(), 13);
        ASSERT_EQ(result.Height(), 11);
        for (int32_t y = 0; y < 11; ++y) {
            for (int32_t x = 0; x < 13; ++x) {
                // In stored rows the bottom margin of 4 comes first, so the old picture occupies
                // rows 4 to 8 and columns 3 to 11, and pixel (x, y) came from (x - 3, y - 4).
                const bool inside = x >= 3 && x < 12 && y >= 4 && y < 9;
                PxRGBQuad q = result.ReadPixelColor(x, y, false);
                PxRGBQuad e = inside ? image.ReadPixelColor(x - 3, y - 4, false) : canvas;
                q.rgbReserved = e.rgbReserved = 0;
                ASSERT_TRUE(PxQuadEqual(q, e)) << depth << "-bit pixel (" << x << ", " << y << ") is " << Describe(q)
                                               << ", expected " << Describe(e);
                // The new margins are opaque even though the picture carries an alpha plane of its
                // own.
                const uint8_t alpha = inside ? image.ReadAlpha(x - 3, y - 4) : 255;
                ASSERT_EQ(result.ReadAlpha(x, y), alpha) << depth << "-bit alpha at (" << x << ", " << y << ")";
            }
        }
    }
    CPxImage image;
    MakeUniform(&image, 2, 2, Quad(0, 0, 0));
    EXPECT_FALSE(image.ExpandCanvas(-1, 0, 0, 0, Quad(0, 0, 0), nullptr));
    // Height 2 plus INT32_MAX does not fit into 32 bits; a sum that wrapped to a negative number
    // or a small one must not reach the allocation.
    EXPECT_FALSE(image.ExpandCanvas(0, 0, 0, INT32_MAX, Quad(0, 0, 0), nullptr));
    EXPECT_EQ(image.Height(), 2);
}

TEST(ExpandCanvas, KeepsTheImageSettings)
{
    // The canvas grows in place here, so the image's pixels are replaced by a larger set. The
    // resolution, the save quality and the type are not part of the pixels and must be carried
    // over to it.
    CPxImage image;
    MakeUniform(&image, 4, 4, Quad(0, 0, 0));
    image.SetHorizontalDpi(300);
    image.SetSaveQuality(55);
    ASSERT_TRUE(image.ExpandCanvas(1, 1, 1, 1, Quad(0, 0, 0), nullptr));
    EXPECT_EQ(image.HorizontalDpi(), 300);
    EXPECT_EQ(image.SaveQuality(), 55);
    EXPECT_EQ(image.Type(), static_cast<uint32_t>(IMAGE_TYPE_BMP));
}

}  // namespace
