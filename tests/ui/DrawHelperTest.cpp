// The draw helper: colour arithmetic, gradients with their flat parts and
// angles, lightening and greying with transparent colours, mirroring, and
// the drop shadow's runs and cache, checked at chosen pixels of memory DCs.
#include <gtest/gtest.h>

#include <windows.h>

#include "LookTestSupport.h"
#include "framework/Gdi.h"
#include "ui/frame/DrawHelper.h"
#include "ui/frame/GlobalUIData.h"

using looktest::Near;
using looktest::Rgb;
using looktest::Surface;

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
// The gradient tests paint their surfaces red first and use no pure red in the gradient, so a
// pixel that is still red was not drawn on.
const COLORREF kRed = RGB(255, 0, 0);

// The pixel tests run on the true colour fixture. The arithmetic tests need no surface and use
// plain TEST under another suite name, since gtest does not allow TEST and TEST_F to share one.
typedef looktest::TrueColorTest DrawHelperTest;

TEST(DrawHelperColors, ChannelArithmeticTruncatesAndCaps)
{
    // Fractions are dropped, not rounded: 101 at 50% gives 50, 3 gives 1, and 10 * 1.19 = 11.9
    // gives 11. The percentage in MixColors is the weight of the first colour: 200 * 25% = 50 in
    // red, 200 * 75% = 150 in green. Of 64 bands, the last reaches 63 * 255 / 64 = 251, never the
    // finish colour itself.
    struct Case
    {
        const char* what;
        COLORREF got;
        COLORREF want;
    } cases[] = {
        {"scale 50%", CDrawHelper::ScaleColorByPercent(RGB(200, 101, 3), 50), RGB(100, 50, 1)},
        {"scale above 255 caps", CDrawHelper::ScaleColorByPercent(RGB(200, 100, 250), 150), RGB(255, 150, 255)},
        {"channel factors truncate", CDrawHelper::ScaleColorChannels(RGB(10, 10, 10), 1.19, 0.5, 2.0),
         RGB(11, 5, 20)},
        {"channel factors cap", CDrawHelper::ScaleColorChannels(RGB(200, 200, 200), 1.3, 1.3, 1.0),
         RGB(255, 255, 200)},
        {"mix 25%", CDrawHelper::MixColors(RGB(200, 0, 100), RGB(0, 200, 100), 25), RGB(50, 150, 100)},
        {"gradient band 0 is the start", CDrawHelper::GradientBandColor(kBlack, kWhite, 0), kBlack},
        {"gradient band 63 stops short of the finish", CDrawHelper::GradientBandColor(kBlack, kWhite, 63),
         RGB(251, 251, 251)},
        {"gradient downwards", CDrawHelper::GradientBandColor(kWhite, kBlack, 32), RGB(127, 127, 127)},
        {"blend with no weight is black", CDrawHelper::BlendColors(kRed, kWhite, 1.0, 0, 0), kBlack},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rgb(c.want), Rgb(c.got)) << c.what;
}

TEST(DrawHelperColors, HlsAndHsvRoundTripsKeepTheColour)
{
    const COLORREF colors[] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(10, 20, 200), RGB(128, 128, 128),
                               RGB(250, 240, 10), RGB(1, 2, 3), RGB(200, 100, 150)};
    for (COLORREF c : colors) {
        double h, s, l;
        // Mind the argument order: RgbToHls hands back hue, saturation, lightness, while HlsToRgb
        // takes hue, lightness, saturation. Each channel may come back 1 off, because the way
        // through floating point ends in whole numbers.
        CDrawHelper::RgbToHls(c, &h, &s, &l);
        EXPECT_TRUE(h >= 0 && h <= 1) << Rgb(c) << " hue " << h;
        EXPECT_TRUE(Near(CDrawHelper::HlsToRgb(h, l, s), c, 1)) << "HLS round trip of " << Rgb(c) << " gave "
                                                                << Rgb(CDrawHelper::HlsToRgb(h, l, s));
        // The HLS hue runs from 0 to 1, and this variant wants degrees, hence the factor 360.
        // RgbToHsv gives its hue in degrees already, so it goes back unscaled.
        EXPECT_TRUE(Near(CDrawHelper::HlsDegreesToRgb(h * 360, l, s), c, 1))
            << "HLS degrees round trip of " << Rgb(c);
        double hh, ss, v;
        CDrawHelper::RgbToHsv(c, &hh, &ss, &v);
        EXPECT_TRUE(Near(CDrawHelper::HsvToRgb(hh, ss, v), c, 1)) << "HSV round trip of " << Rgb(c) << " gave "
                                                                  << Rgb(CDrawHelper::HsvToRgb(hh, ss, v));
    }
    double h, s, v;
    // A negative hue marks a colour without one, so callers must look at the sign before using it
    // as an angle. The test fixes only the sign, not the value.
    CDrawHelper::RgbToHsv(kBlack, &h, &s, &v);
    EXPECT_LT(h, 0) << "black has no hue";
    EXPECT_EQ(0, s);
    CDrawHelper::RgbToHsv(RGB(0, 255, 0), &h, &s, &v);
    EXPECT_DOUBLE_EQ(120.0, h) << "pure green sits at 120 degrees";
}

TEST(DrawHelperColors, DibPixelRowsAreStoredBottomUp)
{
    DWORD pixels[3 * 2] = {};
    // The array is 3 wide and 2 high, so point (1, 0) goes to index (2 - 1 - 0) * 3 + 1 = 4. Red
    // moves from the low byte of a COLORREF to bits 16 to 23 of the pixel.
    CDrawHelper::SetDibPixel(reinterpret_cast<LPBYTE>(pixels), 3, 2, 1, 0, RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(0x00112233u, pixels[3 + 1]) << "row 0 lives in the last stored row, blue in the low byte";
    // Both points lie just outside: by the bottom-up sum, (3, 0) gives 3 + 3 = 6 and (0, -1) gives
    // 2 * 3 + 0 = 6, one past the last of the six elements.
    CDrawHelper::SetDibPixel(reinterpret_cast<LPBYTE>(pixels), 3, 2, 3, 0, kWhite);
    CDrawHelper::SetDibPixel(reinterpret_cast<LPBYTE>(pixels), 3, 2, 0, -1, kWhite);
    EXPECT_EQ(0u, pixels[0] | pixels[1] | pixels[2]) << "points outside the array are not set";
}

TEST_F(DrawHelperTest, VerticalBandsGiveOneColumnPerBandEndingShortOfWhite)
{
    Surface s(64, 4, kRed);
    CDrawHelper(s.dc()).FillGradient(CRect(0, 0, 64, 4), kBlack, kWhite, FALSE);
    for (int x = 0; x < 64; x++) {
        // With 64 columns for 64 bands, column x is band x. Black contributes the zero term and
        // the division truncates: column 32 gives 127 and column 63 gives 251.
        const int v = (64 * 0 + x * 255) / 64;
        ASSERT_EQ(Rgb(RGB(v, v, v)), Rgb(s.At(x, 2))) << "column " << x;
    }
    EXPECT_EQ(Rgb(RGB(251, 251, 251)), Rgb(s.At(63, 0)));
}

// The 128 rows give each of the 64 bands two rows, counted from the bottom: row y shows band (127
// - y) / 2. Row 127 is band 0, row 63 is band 32 and row 0 is band 63.
TEST_F(DrawHelperTest, HorizontalBandsRunFromStartAtTheBottomToFinishAtTheTop)
{
    Surface s(4, 128, kRed);
    CDrawHelper(s.dc()).FillGradient(CRect(0, 0, 4, 128), kBlack, kWhite, TRUE);
    EXPECT_EQ(Rgb(kBlack), Rgb(s.At(1, 127)));
    EXPECT_EQ(Rgb(CDrawHelper::GradientBandColor(kBlack, kWhite, 63)), Rgb(s.At(1, 0)));
    EXPECT_EQ(Rgb(CDrawHelper::GradientBandColor(kBlack, kWhite, 32)), Rgb(s.At(1, 63)));
}

TEST_F(DrawHelperTest, FlatPartsFillTheEndsAndOverlongOnesLeaveTheMiddleAlone)
{
    // On 100 columns a flat part of 25% covers 25 columns at its end. With 60 and 50 the start
    // part takes columns 0 to 59, the end part half of the remaining 40, which is 80 to 99, and
    // columns 60 to 79 keep the red ground.
    struct Case
    {
        int startFlat, endFlat;
        int x;
        COLORREF want;
        const char* what;
    } cases[] = {
        {25, 0, 10, RGB(0, 0, 255), "start part in the start colour"},
        {0, 25, 90, RGB(0, 255, 0), "end part in the finish colour"},
        {60, 50, 10, RGB(0, 0, 255), "60/50: start part drawn"},
        {60, 50, 90, RGB(0, 255, 0), "60/50: end part is 50% of what remains (the last 20 columns)"},
        {60, 50, 70, kRed, "60/50: no gradient between the flat parts"},
    };
    for (const Case& c : cases) {
        Surface s(100, 2, kRed);
        CDrawHelper(s.dc()).FillGradient(CRect(0, 0, 100, 2), RGB(0, 0, 255), RGB(0, 255, 0), FALSE, c.startFlat,
                                         c.endFlat);
        EXPECT_EQ(Rgb(c.want), Rgb(s.At(c.x, 1))) << c.what;
    }
}

TEST_F(DrawHelperTest, AngleOf180EqualsVerticalBandsWithColoursExchanged)
{
    Surface a(40, 10, kRed), b(40, 10, kRed);
    CDrawHelper(a.dc()).FillGradientAtAngle(CRect(0, 0, 40, 10), RGB(10, 20, 30), RGB(200, 150, 100), 180);
    CDrawHelper(b.dc()).FillGradient(CRect(0, 0, 40, 10), RGB(200, 150, 100), RGB(10, 20, 30), FALSE);
    // Whole surfaces are compared. The 40 columns are fewer than the bands, so both calls must
    // also round the band edges alike.
    EXPECT_TRUE(a.All() == b.All());
}

TEST_F(DrawHelperTest, SlantedGradientCoversTheRectangleAndRunsFromStartToFinish)
{
    Surface s(60, 20, kRed);
    CDrawHelper(s.dc()).FillGradientAtAngle(CRect(0, 0, 60, 20), kBlack, kWhite, 45);
    int red = 0;
    for (COLORREF c : s.All())
        red += c == kRed;
    EXPECT_EQ(0, red) << "every pixel belongs to a band";
    // Both samples lie on the middle row, so only their distance from the start side differs. Band
    // edges are slanted, and exact values are left unchecked.
    EXPECT_LT(GetRValue(s.At(1, 10)), GetRValue(s.At(58, 10))) << "dark on the start side, light on the other";
}

TEST_F(DrawHelperTest, HighlightLightensEveryPixelButTheTransparentOnes)
{
    // The highlight colour follows the system's settings, so the default case works out its
    // expectation from it: one part highlight and two parts pixel, which is where 180 = 2 * 90
    // comes from.
    const COLORREF hl = GetGlobalData().colorButtonHighlight;
    const COLORREF base = RGB(90, 60, 30);
    // A pixel counts as transparent when every channel differs by less than the tolerance: 9 off
    // with tolerance 10 is kept, 10 off in red alone is not. Tolerance 0 asks for an exact match.
    // The value -1 means no transparent colour, as RGB() never sets the top byte. Percentages
    // scale each channel: 90, 60, 30 at 110% give 99, 66, 33.
    struct Case
    {
        const char* what;
        int percentage;
        COLORREF transparent;
        int tolerance;
        COLORREF pixel;
        COLORREF want;
    } cases[] = {
        {"100% changes nothing", 100, (COLORREF)-1, 0, base, base},
        {"default: a third of the way to highlight", -1, (COLORREF)-1, 0, base,
         RGB((GetRValue(hl) + 180) / 3, (GetGValue(hl) + 120) / 3, (GetBValue(hl) + 60) / 3)},
        {"110% lightens by a tenth", 110, (COLORREF)-1, 0, base, RGB(99, 66, 33)},
        {"90% darkens", 90, (COLORREF)-1, 0, base, RGB(81, 54, 27)},
        {"exact transparent colour kept", 110, base, 0, base, base},
        {"near miss without tolerance changes", 110, RGB(91, 60, 30), 0, base, RGB(99, 66, 33)},
        {"within tolerance 10 (9 in every channel) kept", 110, RGB(99, 69, 39), 10, base, base},
        {"10 off in one channel changes", 110, RGB(100, 60, 30), 10, base, RGB(99, 66, 33)},
    };
    for (const Case& c : cases) {
        Surface s(6, 6, c.pixel);
        EXPECT_TRUE(CDrawHelper(s.dc()).HighlightRect(CRect(1, 1, 5, 5), c.percentage, c.transparent, c.tolerance));
        EXPECT_EQ(Rgb(c.want), Rgb(s.At(2, 2))) << c.what;
        EXPECT_EQ(Rgb(c.pixel), Rgb(s.At(0, 0))) << c.what << ": outside the rectangle";
    }
}

TEST_F(DrawHelperTest, LowColourScreensGetTheLightBrushWhateverThePercentage)
{
    // The override comes before the refresh, so that the global brushes are made with 8 bits per
    // pixel in force. Reference and result are then filled from the same corner at the same size,
    // which keeps a patterned brush aligned in both.
    CGlobalUIData::OverrideBitsPerPixel(8);
    GetGlobalData().RefreshSystemColors();
    Surface reference(4, 4, kBlack);
    RECT all = {0, 0, 4, 4};
    ::FillRect(reference.dc()->GetSafeHdc(), &all, (HBRUSH)GetGlobalData().brushHalftone.GetSafeHandle());
    for (int percentage : {-1, 50, 130}) {
        Surface s(4, 4, kBlack);
        EXPECT_TRUE(CDrawHelper(s.dc()).HighlightRect(CRect(0, 0, 4, 4), percentage));
        EXPECT_TRUE(s.All() == reference.All()) << "percentage " << percentage;
    }
}

TEST_F(DrawHelperTest, GreyKeepsLuminanceAndTheTransparentColour)
{
    // The grey level is the mean of the largest and the smallest channel, not a weighting by
    // brightness: (200 + 0) / 2 = 100 for the red and (0 + 255) / 2 = 127 for the blue. The third
    // pixel would turn into grey 105 if it were not the transparent colour.
    Surface s(4, 1, kBlack);
    s.Set(0, 0, RGB(200, 0, 0));
    s.Set(1, 0, RGB(0, 0, 255));
    s.Set(2, 0, RGB(10, 200, 10));
    EXPECT_TRUE(CDrawHelper(s.dc()).GrayRect(CRect(0, 0, 4, 1), 100, RGB(10, 200, 10)));
    EXPECT_EQ(Rgb(RGB(100, 100, 100)), Rgb(s.At(0, 0))) << "red 200 has luminance 100/255";
    EXPECT_EQ(Rgb(RGB(127, 127, 127)), Rgb(s.At(1, 0)));
    EXPECT_EQ(Rgb(RGB(10, 200, 10)), Rgb(s.At(2, 0))) << "transparent pixel";
}

TEST_F(DrawHelperTest, MirrorSwapsRowsOrColumnsInPlace)
{
    // Each pixel carries its column in red and its row in green, so a sample tells where it came
    // from. The second flip works on the result of the first: (0, 0) ends up with the pixel of
    // column 2, row 3.
    Surface s(3, 4, kBlack);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 3; x++)
            s.Set(x, y, RGB(x * 10, y * 10, 0));
    CDrawHelper(s.dc()).MirrorRect(CRect(0, 0, 3, 4), FALSE);
    for (int y = 0; y < 4; y++)
        EXPECT_EQ(Rgb(RGB(0, (3 - y) * 10, 0)), Rgb(s.At(0, y))) << "row " << y << " after a vertical flip";
    CDrawHelper(s.dc()).MirrorRect(CRect(0, 0, 3, 4), TRUE);
    EXPECT_EQ(Rgb(RGB(20, 30, 0)), Rgb(s.At(0, 0)));
    EXPECT_EQ(Rgb(RGB(10, 30, 0)), Rgb(s.At(1, 0))) << "the middle column stays";
}

TEST_F(DrawHelperTest, ShadowRunsDarkenBelowAndRightOfTheRectangle)
{
    // D = 4, minimum 100, maximum 60: runs of 60, 70, 80, 90 % outwards.
    const int L = 10, T = 10, W = 30, H = 20, D = 4;
    Surface s(60, 50, kWhite);
    EXPECT_TRUE(CDrawHelper(s.dc()).DrawShadow(CRect(L, T, L + W, T + H), D, 100, 60));
    // Columns and rows count from the rectangle's top left corner. The bottom band covers rows H -
    // 1 to H + D - 2, thus 19 to 22, and so overlaps the rectangle by one row. The side band
    // covers columns W to W + 3 and has no such overlap.
    struct Case
    {
        int col, row;
        int percent;
        const char* what;
    } cases[] = {
        {15, H - 1, 60, "bottom band's first row is the rectangle's last"},
        {15, H, 70, "second bottom row"},
        {15, H + D - 2, 90, "outermost bottom row"},
        {W, 10, 60, "side band next to the rectangle"},
        {W + 3, 10, 90, "outermost side column"},
        {15, H + D - 1, 100, "below the shadow"},
        {W + D, 10, 100, "right of the shadow"},
        {W - 1, 10, 100, "inside the rectangle above its last row"},
        {W + 1, 0, 100, "the side band starts D - 1 rows down"},
    };
    for (const Case& c : cases) {
        const int v = 255 * c.percent / 100;
        EXPECT_EQ(Rgb(RGB(v, v, v)), Rgb(s.At(L + c.col, T + c.row))) << c.what;
    }
}

TEST_F(DrawHelperTest, ShadowOfDepthZeroDrawsNothingAndCachesAreDrawnBack)
{
    Surface s(40, 40, kWhite);
    // Depth 0 counts as success, not as a failure to draw.
    EXPECT_TRUE(CDrawHelper(s.dc()).DrawShadow(CRect(5, 5, 20, 20), 0, 100, 60));
    for (COLORREF c : s.All())
        ASSERT_EQ(kWhite, c) << "depth 0 draws nothing";

    CBitmap side, bottom;
    // The empty bitmaps are filled by this call and used by the later one with the same rectangle,
    // depth and percentages. The caller owns them. The samples lie in the second side column and
    // the third bottom row, clear of the corners.
    EXPECT_TRUE(CDrawHelper(s.dc()).DrawShadow(CRect(5, 5, 20, 20), 4, 100, 60, &side, &bottom));
    ASSERT_TRUE(side.GetSafeHandle() && bottom.GetSafeHandle()) << "caches filled after computing";
    const COLORREF sideSample = s.At(21, 12), bottomSample = s.At(12, 21);
    ASSERT_NE(kWhite, sideSample);

    // On a fresh surface the caches come back as they were saved, without
    // darkening the rectangle's last row again.
    Surface t(40, 40, kWhite);
    EXPECT_TRUE(CDrawHelper(t.dc()).DrawShadow(CRect(5, 5, 20, 20), 4, 100, 60, &side, &bottom));
    EXPECT_EQ(Rgb(sideSample), Rgb(t.At(21, 12)));
    EXPECT_EQ(Rgb(bottomSample), Rgb(t.At(12, 21)));
    // Row 19 is the rectangle's last row, which a computed shadow darkens to 60% but a cached one
    // does not touch.
    EXPECT_EQ(Rgb(kWhite), Rgb(t.At(12, 19))) << "the cached redraw leaves the rectangle alone";
}

TEST_F(DrawHelperTest, LeftShadowIsTheMirrorImage)
{
    const int L = 20, T = 10, W = 20, H = 20, D = 4;
    Surface s(60, 50, kWhite);
    // The last argument puts the side band on the left. Column L - D = 16 stays white, so at most
    // three columns show the shadow here, whereas on the right the fourth column is darkened as
    // well.
    EXPECT_TRUE(CDrawHelper(s.dc()).DrawShadow(CRect(L, T, L + W, T + H), D, 100, 60, nullptr, nullptr,
                                              (COLORREF)-1, FALSE));
    EXPECT_EQ(Rgb(kWhite), Rgb(s.At(L + W + 2, T + 10))) << "nothing on the right";
    EXPECT_NE(kWhite, s.At(L - 1, T + 10)) << "side band left of the rectangle";
    EXPECT_EQ(Rgb(kWhite), Rgb(s.At(L - D, T + 10))) << "the area's left-most column never changes";
}

TEST_F(DrawHelperTest, GradientRingNeedsRoomAndStartsWithTheStartColour)
{
    Surface s(40, 40, kWhite);
    // A rectangle only 4 pixels wide is refused with FALSE, although it is 30 high.
    EXPECT_FALSE(CDrawHelper(s.dc()).DrawGradientRing(CRect(0, 0, 4, 30), kRed, kBlack, (COLORREF)-1, 0, 1));
    EXPECT_TRUE(CDrawHelper(s.dc()).DrawGradientRing(CRect(0, 0, 40, 40), kRed, kBlack, (COLORREF)-1, 0, 2,
                                                      RGB(0, 0, 255)));
    EXPECT_EQ(Rgb(kRed), Rgb(s.At(38, 20))) << "angle 0 is at the right, in the start colour";
    EXPECT_EQ(Rgb(RGB(0, 0, 255)), Rgb(s.At(20, 20))) << "face fills the inside";
    EXPECT_EQ(Rgb(kWhite), Rgb(s.At(1, 1))) << "corners outside the ring stay";
    // The point facing the start lies half a turn away. Its red is only held below 20, since the
    // colour there may be a band short of pure black.
    const COLORREF opposite = s.At(2, 20);
    EXPECT_LT(GetRValue(opposite), 20) << "half-way round the colour reaches the finish, got " << Rgb(opposite);
}

} // namespace
