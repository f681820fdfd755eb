// The effect dialogs' formulas: gamma positions, angle dials, skew gains,
// the combo codes of free rotation and resizing, and the image size
// dialog's arithmetic and limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "editor/core/EffectDialogMath.h"
#include "image/Image.h"

namespace {

// Up to position 100 a step adds 0.01 to the gamma. Above 100 the gamma is 1.05 + 0.25 x (position
// - 101), so position 300 gives 1.05 + 199 x 0.25 = 50.8. The cases sit on both sides of that
// bend, where an off-by-one would show first.
TEST(GammaSlot, PositionsGiveTheGammaTheWorkerApplies)
{
    // The worker applies slot x 0.001f, formed in double.
    struct Case
    {
        int32_t position;
        double gamma;
    } const cases[] = {
        {0, 0.0},      // refused by the library: the image stays as it is
        {50, 0.5},
        {100, 1.0},
        {101, 1.05},   // the steps widen to 0.25 above 1.00
        {102, 1.30},
        {300, 50.8},
    };
    for (const Case& c : cases)
    {
        // 0.001f widened to double is slightly more than 0.001, and the error grows with the slot:
        // about 0.0000024 at gamma 50.8. The tolerance of 1e-5 leaves room for that but not for a
        // slot that is off by one, which would move the gamma by 0.001.
        const double gamma = static_cast<double>(GammaSlotForPosition(c.position)) * static_cast<double>(0.001f);
        EXPECT_NEAR(c.gamma, gamma, 1e-5) << "position " << c.position;
    }
}

// A position is a whole number of hundredths of a degree. Values beyond int32_t must end at its
// limits and NaN at 0, because converting such a float directly to an integer is undefined in C++.
TEST(DialAngle, TypedDegreesBecomeHundredthsTowardZero)
{
    struct Case
    {
        float degrees;
        int32_t position;
    } const cases[] = {
        {0.0f, 0},
        {12.5f, 1250},
        {0.1f, 10},
        {-30.25f, -3025},
        {1e12f, std::numeric_limits<int32_t>::max()},
        {-1e12f, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.position, DialPositionForDegrees(c.degrees)) << c.degrees;
    // The way back divides by 100, so a stored position can be shown as degrees again.
    EXPECT_FLOAT_EQ(123.45f, DialDegrees(12345));
}

// The remainder after whole turns of 36000 hundredths has to come from the decimal text itself,
// since a float has too few digits. 12345678901 is 34293552 turns and 181 degrees, hence 18100.
// The sign survives: -720.5 leaves -50, not 35950. For 5e1000000, 5 x 28000 = 140000, less three
// turns of 36000, is 32000. Text that is not entirely a decimal number is refused, apart from
// blanks around it.
TEST(DialAngle, TypedRotationAnglesLoseTheirWholeTurnsExactly)
{
    struct Case
    {
        const char* text;
        bool valid;
        int32_t position;
    } const cases[] = {
        {"30", true, 3000},
        {"-30.25", true, -3025},
        {"1.15", true, 115},         // a float holds 1.1499999 and would give 114
        {"359.999", true, 35999},    // toward zero
        {"360", true, 0},
        {"-720.5", true, -50},
        {"99999999", true, 27900},   // 279 degrees past its turns
        {"12345678901", true, 18100},  // not its first 8 digits (19800)
        {"1000000000000000000000000000000000000000000000001", true, 28100},  // beyond a float's range
        {"123456789.87654321", true, 18987},
        {"2.79e2", true, 27900},
        {"1E-2", true, 1},
        {"1e-3", true, 0},
        {"5e1000000", true, 32000},  // 10^k leaves 28000 for every k from 5 on
        {" +12. ", true, 1200},
        {".5", true, 50},
        {"-0", true, 0},
        {"", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"1e", false, 0},
        {"12a", false, 0},
        {"1.2.3", false, 0},
        {"0x10", false, 0},
        {"inf", false, 0},
    };
    for (const Case& c : cases) {
        // No valid case expects -7, so it reveals whether the position was written.
        int32_t position = -7;
        EXPECT_EQ(c.valid, DialPositionForAngleText(c.text, &position)) << "\"" << c.text << "\"";
        // Refused text must leave the caller's position untouched, so the earlier angle survives a
        // typing error.
        EXPECT_EQ(c.valid ? c.position : -7, position) << "\"" << c.text << "\"";
    }
}

// A gain is the shear position divided by the side of its own axis: 320 / 640 = 0.5. The pivot
// uses integer division, so a side of 641 gives 320 and not 320.5.
TEST(SkewSlots, GainsArePositionsOverTheSideAndThePivotIsTheCentre)
{
    struct Case
    {
        int32_t x, y, width, height;
        float gainX, gainY, pivotX, pivotY;
    } const cases[] = {
        {320, 0, 640, 480, 0.5f, 0.0f, 320.0f, 240.0f},
        {-640, 480, 640, 480, -1.0f, 1.0f, 320.0f, 240.0f},
        {0, -120, 641, 481, 0.0f, -120.0f / 481.0f, 320.0f, 240.0f},  // integer halves
        {5, 5, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f},                        // no image: no division by zero
    };
    for (const Case& c : cases)
    {
        // The -9 filling makes a slot that was left unwritten fail, also in the case without an
        // image, where zeros are expected.
        float slots[5] = {-9, -9, -9, -9, -9};
        SkewSlots(c.x, c.y, c.width, c.height, slots);
        EXPECT_EQ(1.0f, slots[0]) << "interpolation on";
        EXPECT_FLOAT_EQ(c.gainX, slots[1]) << c.x << "/" << c.width;
        EXPECT_FLOAT_EQ(c.gainY, slots[2]) << c.y << "/" << c.height;
        EXPECT_EQ(c.pivotX, slots[3]);
        EXPECT_EQ(c.pivotY, slots[4]);
    }
}

// Choices are list indexes, while the codes have gaps and another order, so an index must not be
// passed on as a code. An index outside the list falls back to code 0 for both rotation combos,
// but to code 2, the same as choice 1, for the resample mode.
TEST(ComboCodes, ChoicesMapToTheWorkersCodes)
{
    struct Case
    {
        float (*map)(int32_t);
        int32_t choice;
        float slot;
    } const cases[] = {
        // free rotation, new pixels: colour, wrap, repeat, mirror
        {FreeRotateFillSlot, 0, 0.0f},
        {FreeRotateFillSlot, 1, 3.0f},
        {FreeRotateFillSlot, 2, 4.0f},
        {FreeRotateFillSlot, 3, 5.0f},
        {FreeRotateFillSlot, -1, 0.0f},
        {FreeRotateFillSlot, 4, 0.0f},
        // free rotation, interpolation: fast, good, best
        {FreeRotateInterpolationSlot, 0, 0.0f},
        {FreeRotateInterpolationSlot, 1, 1.0f},
        {FreeRotateInterpolationSlot, 2, 3.0f},
        {FreeRotateInterpolationSlot, -1, 0.0f},
        // image size: "Nearest Pixel" 1, "Bicubic" 2, "Bilinear" 0
        {ResampleModeSlot, 0, 1.0f},
        {ResampleModeSlot, 1, 2.0f},
        {ResampleModeSlot, 2, 0.0f},
        {ResampleModeSlot, -1, 2.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.slot, c.map(c.choice)) << "choice " << c.choice;
}

// The two ways of resizing round differently: a side that follows the aspect is rounded to the
// nearest pixel, a side made from a percentage is truncated.
TEST(ResizeArithmetic, SidesFollowTheAspectAndTheScale)
{
    const float aspect = 640.0f / 480.0f;
    EXPECT_EQ(240u, ResizeHeightForWidth(320, aspect));
    EXPECT_EQ(320u, ResizeWidthForHeight(240, aspect));
    EXPECT_EQ(480u, ResizeHeightForWidth(640, aspect));
    EXPECT_EQ(1u, ResizeHeightForWidth(1, aspect)) << "0.75 rounds to 1";
    EXPECT_EQ(0u, ResizeHeightForWidth(0, aspect));
    EXPECT_FLOAT_EQ(50.0f, ResizeScaleForWidth(320, 640));
    // Percent with two decimals, rounded down: 213 / 640 = 33.28125 %.
    EXPECT_FLOAT_EQ(33.28f, ResizeScaleForWidth(213, 640));
    EXPECT_EQ(0.0f, ResizeScaleForWidth(320, 0));

    // Both sides truncated: 213.31 and 159.98.
    EXPECT_EQ(213u, ResizeSideForScale(640, 33.33f));
    EXPECT_EQ(159u, ResizeSideForScale(480, 33.33f));
    EXPECT_EQ(640u, ResizeSideForScale(640, 100.0f));
    EXPECT_EQ(0u, ResizeSideForScale(640, 0.0f));
    EXPECT_EQ(0u, ResizeSideForScale(640, -50.0f));
}

// Intermediate results can exceed uint32_t: UINT32_MAX x 4/3 is about 5.7 billion. Wrapping would
// turn a huge request into a small, plausible size. An aspect of 0 or NaN gives 0.
TEST(ResizeArithmetic, OutOfRangeInputsSaturateInsteadOfWrapping)
{
    const float aspect = 640.0f / 480.0f;
    EXPECT_EQ(UINT32_MAX, ResizeWidthForHeight(UINT32_MAX, aspect));
    EXPECT_EQ(UINT32_MAX, ResizeSideForScale(640, 1e30f));
    EXPECT_EQ(0u, ResizeSideForScale(640, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(0u, ResizeHeightForWidth(320, 0.0f));
    EXPECT_EQ(0u, ResizeWidthForHeight(320, std::numeric_limits<float>::quiet_NaN()));
}

TEST(ResizeLimits, TheLargestHeightIsTheLastTheLibraryCanAllocate)
{
    const uint32_t widths[] = {1, 3, 640, 4000, 100000, kMaxResizeSide};
    for (uint32_t width : widths)
    {
        // Bytes of a 24-bit row, padded to a multiple of four: 3 pixels take 72 bits, which makes
        // 12 bytes, and 1 pixel takes 4. The 64-bit type keeps the products below from
        // overflowing.
        const uint64_t stride = (uint64_t(width) * 24 + 31) / 32 * 4;
        const uint32_t height = MaxResizeHeight(width);
        ASSERT_GT(height, 0u) << width;
        EXPECT_LE(height, kMaxResizeSide) << width;
        EXPECT_LE(stride * height, kPxMaxImageBytes) << width;
        // Where the side limit decides, one more row might still fit in memory, so the byte limit
        // is tested only below it.
        if (height < kMaxResizeSide)
            EXPECT_GT(stride * (height + 1), kPxMaxImageBytes) << width;
    }
    EXPECT_EQ(0u, MaxResizeHeight(0));
    EXPECT_EQ(0u, MaxResizeHeight(kMaxResizeSide + 1));
    // Sizes up to the limit travel exactly in the float slot.
    EXPECT_EQ(kMaxResizeSide, static_cast<uint32_t>(static_cast<float>(kMaxResizeSide)));
}

// A side's limit when the other side follows it: the size it makes fits,
// one pixel more does not (or the side's own limit is reached).
TEST(ResizeLimits, EachSidesLimitForAnAspectIsTheLastSizeThatFits)
{
    // A height of 0 counts as fitting here, a width of 0 does not.
    const auto fits = [](uint32_t width, uint32_t height) {
        return width >= 1 && width <= kMaxResizeSide && height <= MaxResizeHeight(width);
    };
    const struct
    {
        uint32_t width, height;
    } images[] = {{640, 480}, {480, 640}, {1, 1}, {100000, 3}, {3, 100000}, {kMaxResizeSide, 1}};
    for (const auto& image : images)
    {
        const float aspect = static_cast<float>(image.width) / static_cast<float>(image.height);
        const uint32_t width = MaxResizeWidthForAspect(aspect);
        ASSERT_GT(width, 0u) << image.width << "x" << image.height;
        EXPECT_TRUE(fits(width, ResizeHeightForWidth(width, aspect))) << image.width << "x" << image.height;
        if (width < kMaxResizeSide)
            EXPECT_FALSE(fits(width + 1, ResizeHeightForWidth(width + 1, aspect))) << image.width << "x" << image.height;

        const uint32_t height = MaxResizeHeightForAspect(aspect);
        ASSERT_GT(height, 0u) << image.width << "x" << image.height;
        const uint32_t widthThere = ResizeWidthForHeight(height, aspect);
        // For a tall image the width that follows can round to 0, which the lambda rejects; it is
        // allowed separately.
        EXPECT_TRUE(widthThere == 0 || fits(widthThere, height)) << image.width << "x" << image.height;
        if (height < kMaxResizeSide)
            EXPECT_FALSE(fits(ResizeWidthForHeight(height + 1, aspect), height + 1)) << image.width << "x" << image.height;
    }
    // 640 x 480: the limits the Image Size dialog names.
    EXPECT_EQ(21845u, MaxResizeWidthForAspect(640.0f / 480.0f));
    // 21845 pixels make rows of 65536 bytes, and the height that follows is 16383.75, rounded to
    // 16384: 1073741824 bytes in all. One pixel wider, the rows grow to 65540 bytes and the image
    // no longer fits.
    EXPECT_EQ(16384u, MaxResizeHeightForAspect(640.0f / 480.0f));
    EXPECT_EQ(0u, MaxResizeWidthForAspect(0.0f));
    EXPECT_EQ(0u, MaxResizeHeightForAspect(-1.0f));
}

// The longer side decides the scale. It must not drop below 100 percent, or an image already at
// the side limit could not keep its own size; an image without area gets exactly 100.
TEST(ResizeLimits, TheLargestScaleKeepsBothSidesWithinTheLimit)
{
    const uint32_t sizes[][2] = {{640, 480}, {480, 640}, {1, 1}, {4000, 3000}, {kMaxResizeSide, 1}};
    for (const auto& size : sizes)
    {
        const float scale = MaxResizeScale(size[0], size[1]);
        EXPECT_LE(ResizeSideForScale(size[0], scale), kMaxResizeSide) << size[0] << "x" << size[1];
        EXPECT_LE(ResizeSideForScale(size[1], scale), kMaxResizeSide) << size[0] << "x" << size[1];
        EXPECT_GE(scale, 100.0f);
    }
    EXPECT_EQ(100.0f, MaxResizeScale(0, 0));
}

} // namespace
