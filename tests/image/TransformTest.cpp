// Turns, flips, free rotation, crop, grey conversion, shear, circular
// distortions and mosaic.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "image/Image.h"
#include "image/Interpolation.h"
#include "tests/image/PixelHelpers.h"
#include "tests/image/TestUtil.h"

namespace {

using testutil::Quad;
using testutil::Describe;

struct Shape {
    int32_t width;
    int32_t height;
    uint32_t depth;
    bool alpha;
};

std::string Name(const Shape& s)
{
    return std::to_string(s.depth) + "-bit " + std::to_string(s.width) + "x" + std::to_string(s.height) +
           (s.alpha ? " with alpha" : "");
}

// A pattern image whose row padding is deliberately dirty, so that an
// operation that copies padding bits into pixels shows up.
void MakeImage(const Shape& s, CPxImage* image)
{
    // A failed ASSERT leaves only this helper, which must return void for that, and the calling
    // test goes on.
    ASSERT_NE(image->AllocateDib(s.width, s.height, s.depth, IMAGE_TYPE_BMP), nullptr);
    // This has to come before the pattern, which overwrites the pixels and leaves the ones in the
    // padding. In the other order the pattern would be lost.
    image->FillBits(0xFF);
    testutil::FillPattern(image);
    if (s.alpha) {
        ASSERT_TRUE(image->CreateAlpha());
        // Neighbours differ by 13 along a row and by 7 between rows, so a shifted or transposed
        // alpha plane no longer matches. The cast wraps at 256: pixel (69, 65) of the 70x66 shape
        // gives 1353, stored as 73.
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x)
                image->WriteAlpha(x, y, static_cast<uint8_t>(x * 13 + y * 7 + 1));
    }
}

// "" when both images hold the same pixels and alpha, else the first
// difference.
std::string SamePicture(const CPxImage& expected, const CPxImage& actual)
{
    if (expected.Width() != actual.Width() || expected.Height() != actual.Height())
        return "size " + std::to_string(actual.Width()) + "x" + std::to_string(actual.Height()) + ", expected " +
               std::to_string(expected.Width()) + "x" + std::to_string(expected.Height());
    // Colours alone could match after a conversion, for instance a 1-bit picture returned as
    // 24-bit, so the depth has to agree too.
    if (expected.BitsPerPixel() != actual.BitsPerPixel())
        return "depth " + std::to_string(actual.BitsPerPixel());
    if (expected.HasAlpha() != actual.HasAlpha())
        return actual.HasAlpha() ? "alpha plane appeared" : "alpha plane lost";
    return testutil::CompareRgba(testutil::ToRgba(expected), testutil::ToRgba(actual), 0, true);
}

// Bits of a 1-bit or 4-bit row past the last pixel must be zero.
std::string PaddingIsClean(const CPxImage& image)
{
    const uint32_t depth = image.BitsPerPixel();
    // Rows are packed from the highest bit down. Thirteen 1-bit pixels use bits 0 to 12, so the
    // scan starts at bit 13: byte 1, mask 0x80 >> 5 = 0x04. It runs to the end of the stride,
    // which takes in the alignment bytes as well as the rest of the last pixel byte.
    const size_t usedBits = static_cast<size_t>(image.Width()) * depth;
    for (int32_t y = 0; y < image.Height(); ++y) {
        const uint8_t* row = image.RowPointer(y);
        for (size_t bit = usedBits; bit < static_cast<size_t>(image.RowStride()) * 8; ++bit) {
            if (row[bit / 8] & (0x80 >> (bit % 8)))
                return "padding bit " + std::to_string(bit) + " set in row " + std::to_string(y);
        }
    }
    return "";
}

// Widths 5, 13 and 17 at 1 bit and 7, 9 and 33 at 4 bits end inside a byte, so the padding rules
// come into play. The list also holds a single pixel, a single column, a single row and two
// pictures larger than 64 in both directions. Each depth appears with and without alpha.
const Shape kShapes[] = {
    {5, 3, 1, false},  {13, 7, 1, true},   {17, 9, 1, false}, {9, 4, 4, false},  {7, 5, 4, true},
    {7, 5, 8, false},  {70, 66, 8, true},  {7, 5, 24, true},  {65, 130, 24, false}, {1, 1, 24, false},
    {1, 9, 1, false},  {33, 1, 4, false},
};

// ---- Quarter and half turns, flips ----

TEST(QuarterTurns, FourTurnsEitherWayAreTheIdentity)
{
    // Four turns would also restore the picture if the two directions were swapped, so this loop
    // is about lost pixels, alpha and padding. TurnsMatchImageMagick and
    // SmallExampleLandsWhereExpected pin the direction.
    for (const Shape& s : kShapes) {
        CPxImage image;
        MakeImage(s, &image);
        CPxImage cw;
        cw.CopyFrom(image, true, true, true);
        CPxImage ccw;
        ccw.CopyFrom(image, true, true, true);
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(cw.Rotate90Cw(nullptr)) << Name(s);
            ASSERT_TRUE(ccw.Rotate90Ccw(nullptr)) << Name(s);
            // Checked after each turn, because a 13x7 picture has 7 pixels in a row after odd
            // turns and 13 after even ones, and both leave unused bits. Only depths below 8 have
            // pixels that share a byte.
            if (s.depth < 8) {
                EXPECT_EQ(PaddingIsClean(cw), "") << Name(s) << " after " << i + 1 << " clockwise turns";
                EXPECT_EQ(PaddingIsClean(ccw), "") << Name(s) << " after " << i + 1 << " counter-clockwise turns";
            }
        }
        EXPECT_EQ(SamePicture(image, cw), "") << Name(s) << ", four clockwise turns";
        EXPECT_EQ(SamePicture(image, ccw), "") << Name(s) << ", four counter-clockwise turns";
    }
}

// ImageMagick acts as the reference, so orientation is settled by an independent program. Its
// -flip exchanges top and bottom, its -flop left and right.
TEST(QuarterTurns, TurnsMatchImageMagick)
{
    const Shape shapes[] = {{3, 2, 24, false}, {67, 70, 24, true}, {11, 6, 8, false}, {13, 7, 1, false}};
    struct Turn {
        const char* name;
        const char* oracle;
        std::function<bool(CPxImage&, CPxImage*)> run;
    } turns[] = {
        {"clockwise", "-rotate 90", [](CPxImage& i, CPxImage* d) { return i.Rotate90Cw(d); }},
        {"counter-clockwise", "-rotate -90", [](CPxImage& i, CPxImage* d) { return i.Rotate90Ccw(d); }},
        {"half turn", "-rotate 180", [](CPxImage& i, CPxImage* d) { return i.Rotate180(d); }},
        {"vertical flip", "-flip", [](CPxImage& i, CPxImage* d) { return i.FlipVertically(d); }},
        {"horizontal flip", "-flop", [](CPxImage& i, CPxImage* d) { return i.FlipHorizontally(d); }},
    };
    for (const Shape& s : shapes) {
        CPxImage image;
        MakeImage(s, &image);
        // Taken once before the turns: it is the input of all five commands and later shows
        // whether an operation with a separate destination altered its source.
        const testutil::RgbaImage source = testutil::ToRgba(image);
        testutil::TempDir dir;
        const std::string in = dir.File("in.pam");
        ASSERT_TRUE(testutil::WritePnm(in, source, true));
        for (const Turn& t : turns) {
            const std::string out = dir.File("out.pam");
            const std::string command = std::string(testutil::kConvert) + " " + testutil::Quote(in) + " " + t.oracle +
                                        " " + testutil::Quote(out);
            ASSERT_EQ(testutil::RunCommand(command), 0) << command;
            testutil::RgbaImage expected;
            ASSERT_TRUE(testutil::ReadPnm(out, &expected));

            CPxImage result;
            result.CopyFrom(image, true, true, true);
            ASSERT_TRUE(t.run(image, &result)) << Name(s) << " " << t.name;
            EXPECT_EQ(testutil::CompareRgba(expected, testutil::ToRgba(result), 0, true), "")
                << Name(s) << " " << t.name;
            EXPECT_EQ(testutil::CompareRgba(source, testutil::ToRgba(image), 0, true), "")
                << Name(s) << " " << t.name << " changed its source";
        }
    }
}

// Row 0 is the bottom row, so source (0, 0) is the bottom left corner. Clockwise it moves to the
// top left, which in a 2x3 result is (0, 2); counter-clockwise it moves to the bottom right, (1,
// 0).
TEST(QuarterTurns, SmallExampleLandsWhereExpected)
{
    CPxImage image;
    ASSERT_NE(image.AllocateDib(3, 2, 24, IMAGE_TYPE_BMP), nullptr);
    image.FillBits(0);
    image.WritePixelColor(0, 0, Quad(255, 0, 0));
    CPxImage cw, ccw;
    ASSERT_TRUE(image.Rotate90Cw(&cw));
    ASSERT_TRUE(image.Rotate90Ccw(&ccw));
    ASSERT_EQ(cw.Width(), 2);
    ASSERT_EQ(cw.Height(), 3);
    EXPECT_EQ(cw.ReadPixelColor(0, 2, false).rgbRed, 255) << "clockwise turn misplaces source (0, 0)";
    EXPECT_EQ(ccw.ReadPixelColor(1, 0, false).rgbRed, 255) << "counter-clockwise turn misplaces source (0, 0)";
}

TEST(Flips, TwiceIsTheIdentityAndHalfTurnIsBothFlips)
{
    for (const Shape& s : kShapes) {
        CPxImage image;
        MakeImage(s, &image);
        CPxImage v, h, half, both;
        v.CopyFrom(image, true, true, true);
        h.CopyFrom(image, true, true, true);
        half.CopyFrom(image, true, true, true);
        both.CopyFrom(image, true, true, true);
        ASSERT_TRUE(v.FlipVertically(nullptr));
        ASSERT_TRUE(v.FlipVertically(nullptr));
        ASSERT_TRUE(h.FlipHorizontally(nullptr));
        // This has to look between the two flips. A flip that mirrored whole bytes, padding
        // included, would push unused bits in front of the pixels, and the second flip would put
        // everything back and hide it.
        if (s.depth < 8) {
            EXPECT_EQ(PaddingIsClean(h), "") << Name(s) << " after a horizontal flip";
        }
        ASSERT_TRUE(h.FlipHorizontally(nullptr));
        EXPECT_EQ(SamePicture(image, v), "") << Name(s) << ", vertical flip twice";
        EXPECT_EQ(SamePicture(image, h), "") << Name(s) << ", horizontal flip twice";

        ASSERT_TRUE(half.Rotate180(nullptr));
        ASSERT_TRUE(both.FlipVertically(nullptr));
        ASSERT_TRUE(both.FlipHorizontally(nullptr));
        EXPECT_EQ(SamePicture(both, half), "") << Name(s) << ", half turn against two flips";
    }
}

// The destination begins at 2x2, 8 bits and no alpha, so size, depth and alpha plane all have to
// be taken over from the 9x6 source. The expected picture comes from the in-place flip, which ties
// the two ways of calling together.
TEST(Flips, DestinationOfAnotherSizeIsReshapedNotOverrun)
{
    CPxImage image;
    MakeImage({9, 6, 24, true}, &image);
    CPxImage expected;
    expected.CopyFrom(image, true, true, true);
    ASSERT_TRUE(expected.FlipVertically(nullptr));
    CPxImage small;
    ASSERT_NE(small.AllocateDib(2, 2, 8, IMAGE_TYPE_BMP), nullptr);
    ASSERT_TRUE(image.FlipVertically(&small));
    EXPECT_EQ(SamePicture(expected, small), "");
}

// ---- Free rotation ----

TEST(RotateFreeAngle, RightAnglesTakeTheExactTurns)
{
    // With the sixth argument at 1, angles that amount to whole quarter turns must give the exact
    // pixels even though a bicubic filter is named. Resampling could blend neighbouring colours.
    for (const Shape& s : kShapes) {
        CPxImage image;
        MakeImage(s, &image);
        // Positive angles turn clockwise, so 270 has to equal one counter-clockwise turn. An angle
        // as small as 0.01 counts as no turn, hence its exact operation does nothing.
        struct Case {
            float angle;
            std::function<bool(CPxImage&)> exact;
        } cases[] = {
            {90.0f, [](CPxImage& i) { return i.Rotate90Cw(nullptr); }},
            {-90.0f, [](CPxImage& i) { return i.Rotate90Ccw(nullptr); }},
            {180.0f, [](CPxImage& i) { return i.Rotate180(nullptr); }},
            {270.0f, [](CPxImage& i) { return i.Rotate90Ccw(nullptr); }},
            {0.01f, [](CPxImage&) { return true; }},
        };
        for (const Case& c : cases) {
            CPxImage expected;
            expected.CopyFrom(image, true, true, true);
            ASSERT_TRUE(c.exact(expected));
            CPxImage result;
            result.CopyFrom(image, true, true, true);
            ASSERT_TRUE(image.RotateFreeAngle(c.angle, &result, SampleFilterBicubic, EdgeRuleColour, nullptr, 1, 0));
            EXPECT_EQ(SamePicture(expected, result), "") << Name(s) << " by " << c.angle << " degrees";
        }
    }
}

// The new size is the bounding box of the turned rectangle, rounded to nearest. For 20x10 by 30
// degrees the width is 20 * 0.866 + 10 * 0.5 = 22.3, so 22, and the height 20 * 0.5 + 10 * 0.866 =
// 18.7, so 19. With keepSize at 1 the old size stays.
TEST(RotateFreeAngle, SizeOfTheTurnedImage)
{
    struct Case {
        int32_t width, height;
        float angle;
        uint8_t keepSize;
        int32_t newWidth, newHeight;
    } cases[] = {
        {10, 10, 45.0f, 0, 14, 14}, {10, 10, 45.0f, 1, 10, 10}, {20, 10, 90.0f, 0, 10, 20},
        {20, 10, 30.0f, 0, 22, 19}, {20, 10, 30.0f, 1, 20, 10}, {1, 1, 45.0f, 0, 1, 1},
    };
    for (const Case& c : cases) {
        CPxImage image;
        MakeImage({c.width, c.height, 24, false}, &image);
        // Without the shortcut a right angle still goes through the sampler.
        ASSERT_TRUE(image.RotateFreeAngle(c.angle, nullptr, SampleFilterBilinear, EdgeRuleColour, nullptr, 0,
                                          c.keepSize));
        EXPECT_EQ(image.Width(), c.newWidth) << c.width << "x" << c.height << " by " << c.angle;
        EXPECT_EQ(image.Height(), c.newHeight) << c.width << "x" << c.height << " by " << c.angle;
    }
}

// Blending equal colours gives the same colour only if the filter weights are scaled to a sum of
// 1. A filter whose weights add up to more or less would show as a grey other than 100.
TEST(RotateFreeAngle, UniformPictureKeepsItsBrightnessUnderEveryFilter)
{
    const PxRGBQuad grey = Quad(100, 100, 100);
    for (int32_t filter = 1; filter <= 16; ++filter) {
        CPxImage image;
        ASSERT_NE(image.AllocateDib(40, 40, 24, IMAGE_TYPE_BMP), nullptr);
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 40; ++x)
                image.WritePixelColor(x, y, grey, false);
        // The last argument keeps the 40x40 size, so the tested range stays around the centre at
        // 19.5. Its farthest pixel lies about 7.8 away, which leaves some 12 source pixels to the
        // nearest edge for wide filters.
        ASSERT_TRUE(image.RotateFreeAngle(30.0f, nullptr, filter, EdgeRuleRepeat, nullptr, 1, 1));
        // The middle of the turned square is covered whatever the edge rule.
        for (int32_t y = 14; y < 26; ++y) {
            for (int32_t x = 14; x < 26; ++x) {
                const PxRGBQuad q = image.ReadPixelColor(x, y, false);
                ASSERT_TRUE(q.rgbRed == 100 && q.rgbGreen == 100 && q.rgbBlue == 100)
                    << "filter " << filter << " turns grey 100 into " << Describe(q) << " at (" << x << ", " << y
                    << ")";
            }
        }
    }
}

TEST(RotateFreeAngle, UncoveredCornersTakeTheReplacementAndAlphaSurvives)
{
    CPxImage image;
    MakeImage({20, 20, 24, true}, &image);
    // One alpha value throughout leaves interpolation nothing to blend, so the centre must come
    // out at exactly 200.
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            image.WriteAlpha(x, y, 200);
    // Its alpha is 0 while the picture's is 200, so the corner check also shows that the
    // replacement's alpha reaches the result. At 45 degrees the 20x20 picture grows to 28x28 and
    // its corners lie outside the turned square.
    const PxRGBQuad replacement = Quad(0, 255, 0, 0);
    ASSERT_TRUE(image.RotateFreeAngle(45.0f, nullptr, SampleFilterBilinear, EdgeRuleColour, &replacement, 1, 0));
    ASSERT_TRUE(image.HasAlpha()) << "the alpha plane was dropped";
    const int32_t w = image.Width();
    const int32_t h = image.Height();
    const int32_t corners[][2] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
    for (const auto& c : corners) {
        const PxRGBQuad q = image.ReadPixelColor(c[0], c[1], true);
        EXPECT_TRUE(PxQuadEqual(q, replacement)) << "corner (" << c[0] << ", " << c[1] << ") is " << Describe(q);
    }
    EXPECT_EQ(image.ReadAlpha(w / 2, h / 2), 200) << "alpha at the centre";

    // A paletted picture's opacity lives in its alpha plane, not in the
    // reserved bytes of its palette.
    const int32_t filters[] = {SampleFilterNearest, SampleFilterBilinear, SampleFilterCatmullRom, SampleFilterLanczos};
    for (int32_t filter : filters) {
        CPxImage paletted;
        MakeImage({12, 8, 8, true}, &paletted);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 12; ++x)
                paletted.WriteAlpha(x, y, 180);
        ASSERT_TRUE(paletted.RotateFreeAngle(20.0f, nullptr, filter, EdgeRuleRepeat, nullptr, 1, 0));
        EXPECT_EQ(paletted.BitsPerPixel(), 8);
        ASSERT_TRUE(paletted.HasAlpha());
        EXPECT_EQ(paletted.ReadAlpha(paletted.Width() / 2, paletted.Height() / 2), 180)
            << "filter " << filter << " loses a paletted image's opacity";
    }
}

// ---- Crop ----

TEST(Crop, KeepsTheRectangleCountedFromTheTop)
{
    const uint32_t depths[] = {1, 4, 8, 24};
    // The first four values count from the top, with right and bottom excluded; the kept values
    // count stored rows from the bottom. So keptFirstRow is 10 minus the larger vertical bound
    // after clamping: {1, 2, 8, 9} keeps rows 2 to 8 from the top, which are stored rows 1 to 7.
    struct Case {
        int32_t left, top, right, bottom;
        int32_t keptLeft, keptFirstRow, keptWidth, keptHeight;
    } cases[] = {
        {2, 0, 5, 3, 2, 7, 3, 3},       // columns 2-4, stored rows 7-9
        {5, 3, 2, 0, 2, 7, 3, 3},       // corners in any order
        {-4, -2, 30, 40, 0, 0, 10, 10}, // clamped to the image
        {9, 9, 10, 10, 9, 0, 1, 1},
        {1, 2, 8, 9, 1, 1, 7, 7},
    };
    for (uint32_t depth : depths) {
        for (const Case& c : cases) {
            CPxImage image;
            MakeImage({10, 10, depth, depth == 24}, &image);
            CPxImage result;
            ASSERT_TRUE(image.Crop(c.left, c.top, c.right, c.bottom, &result))
                << depth << "-bit crop " << c.left << "," << c.top << "," << c.right << "," << c.bottom;
            ASSERT_EQ(result.Width(), c.keptWidth);
            ASSERT_EQ(result.Height(), c.keptHeight);
            ASSERT_EQ(result.HasAlpha(), image.HasAlpha());
            for (int32_t y = 0; y < c.keptHeight; ++y) {
                for (int32_t x = 0; x < c.keptWidth; ++x) {
                    const PxRGBQuad e = image.ReadPixelColor(c.keptLeft + x, c.keptFirstRow + y, true);
                    const PxRGBQuad q = result.ReadPixelColor(x, y, true);
                    ASSERT_TRUE(PxQuadEqual(q, e)) << depth << "-bit crop " << c.left << "," << c.top << ","
                                                   << c.right << "," << c.bottom << ": pixel (" << x << ", " << y
                                                   << ") is " << Describe(q) << ", expected " << Describe(e);
                }
            }
            // Three columns from column 2 start and end inside a byte at 1 bit, so the crop has to
            // shift bits and clear the ones after the third pixel.
            if (depth < 8) {
                EXPECT_EQ(PaddingIsClean(result), "") << depth << "-bit crop";
            }
        }
    }
}

TEST(Crop, EmptyRectanglesAreRefused)
{
    // In order: no width, no height, wholly to the right, wholly to the left and wholly below a
    // 10x10 picture. The last three have an area of their own and become empty only when clamped.
    const int32_t rects[][4] = {{3, 0, 3, 5}, {0, 4, 5, 4}, {12, 0, 15, 5}, {-5, 0, -1, 5}, {0, 11, 5, 20}};
    for (const auto& r : rects) {
        CPxImage image;
        MakeImage({10, 10, 24, false}, &image);
        EXPECT_FALSE(image.Crop(r[0], r[1], r[2], r[3], nullptr)) << r[0] << "," << r[1] << "," << r[2] << "," << r[3];
        EXPECT_EQ(image.Width(), 10);
    }
}

// ---- Grey ----

TEST(ToGrayscale, PrimariesAndPalettesGiveTheLibraryGreyLevels)
{
    // The levels fit the usual weights 0.299, 0.587 and 0.114 with the fraction dropped: green
    // gives 149.7, so 149. White has to be 255 although 76 + 149 + 29 is 254, so the fraction may
    // be dropped only after the channels are added.
    struct Case {
        PxRGBQuad colour;
        uint8_t grey;
    } cases[] = {{Quad(255, 0, 0), 76}, {Quad(0, 255, 0), 149}, {Quad(0, 0, 255), 29}, {Quad(255, 255, 255), 255},
                 {Quad(0, 0, 0), 0}};
    const uint32_t depths[] = {1, 4, 8, 24};
    for (uint32_t depth : depths) {
        for (const Case& c : cases) {
            CPxImage image;
            ASSERT_NE(image.AllocateDib(5, 3, depth, IMAGE_TYPE_BMP), nullptr);
            if (depth == 24) {
                for (int32_t y = 0; y < 3; ++y)
                    for (int32_t x = 0; x < 5; ++x)
                        image.WritePixelColor(x, y, c.colour, false);
            } else {
                // Only entry 1 gets the colour and all pixels point to it, so the same steps work
                // down to 1 bit, where 1 is the highest index.
                image.SetPaletteQuad(1, c.colour);
                for (int32_t y = 0; y < 3; ++y)
                    for (int32_t x = 0; x < 5; ++x)
                        image.WritePixelIndex(x, y, 1);
                image.SetBackgroundIndex(1);
            }
            CPxImage result;
            ASSERT_TRUE(image.ToGrayscale(&result));
            ASSERT_EQ(result.BitsPerPixel(), 8) << depth << "-bit";
            EXPECT_TRUE(result.HasGreyPalette()) << depth << "-bit result lacks the grey ramp";
            EXPECT_EQ(result.ReadPixelIndex(4, 2), c.grey) << depth << "-bit " << Describe(c.colour);
            // The result's palette is a grey ramp, so index 1 would mean nearly black there. The
            // background index has to follow its colour to the grey level, 76 for red.
            if (depth != 24) {
                EXPECT_EQ(result.BackgroundIndex(), c.grey) << depth << "-bit background index";
            }
            EXPECT_EQ(image.BitsPerPixel(), depth) << "the source changed";
        }
    }
}

TEST(ToGrayscale, SelectionAndAlphaComeAlong)
{
    CPxImage image;
    MakeImage({6, 4, 24, true}, &image);
    // Pixel (2, 2) lies inside this rectangle and (5, 3), the last of the 6x4 picture, outside, so
    // a selection that came back empty or full is noticed.
    ASSERT_TRUE(image.ExtendSelection(1, 1, 3, 3));
    ASSERT_TRUE(image.ToGrayscale(nullptr));
    EXPECT_TRUE(image.HasAlpha());
    EXPECT_TRUE(image.HasSelection());
    EXPECT_TRUE(image.IsSelected(2, 2));
    EXPECT_FALSE(image.IsSelected(5, 3));
}

// ---- Shear, circular distortions, mosaic ----

TEST(Skew, ZeroGainsLeaveThePictureUnchanged)
{
    const Shape shapes[] = {{9, 7, 24, true}, {9, 7, 8, false}, {9, 7, 4, false}, {9, 7, 1, false}};
    for (const Shape& s : shapes) {
        // At zero gains the arguments 3 and 2 must have no effect. The interpolating path must
        // also return the source colours at the source depth, because SamePicture compares both.
        for (uint8_t interpolate = 0; interpolate <= 1; ++interpolate) {
            CPxImage image;
            MakeImage(s, &image);
            CPxImage result;
            ASSERT_TRUE(image.Skew(0.0f, 0.0f, 3, 2, interpolate, &result));
            EXPECT_EQ(SamePicture(image, result), "") << Name(s) << (interpolate ? " interpolated" : "");
        }
    }
}

TEST(Skew, ShiftsRowsByTheGain)
{
    CPxImage image;
    MakeImage({12, 6, 24, false}, &image);
    CPxImage result;
    // With a gain of 1, target (4, 3) reads source (7, 3). In row 5 only x from 0 to 6 is
    // compared, since later columns would read past source column 11.
    ASSERT_TRUE(image.Skew(1.0f, 0.0f, 0, 0, 0, &result));
    // Target (x, y) reads source (x + y, y).
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x + y < 12; ++x)
            ASSERT_TRUE(PxQuadEqual(result.ReadPixelColor(x, y, false), image.ReadPixelColor(x + y, y, false)))
                << "pixel (" << x << ", " << y << ")";
}

TEST(CircleWarp, DistortionsKeepThePictureTheRightWayRound)
{
    // Left half red, right half blue: whatever the distortion does to
    // distances, a pixel near the centre must keep the colour of its side.
    CPxImage image;
    ASSERT_NE(image.AllocateDib(61, 61, 24, IMAGE_TYPE_BMP), nullptr);
    for (int32_t y = 0; y < 61; ++y)
        for (int32_t x = 0; x < 61; ++x)
            image.WritePixelColor(x, y, x < 30 ? Quad(255, 0, 0) : Quad(0, 0, 255), false);
    // Type 2 swirls, at factor 1 by as many radians as the distance from the centre. Ten radians
    // would carry (20, 30) across to the blue side, so that case uses 1.0e6, at which the sides
    // must stay in place.
    struct Case {
        int32_t type;
        float factor;
    } cases[] = {{0, 1.0f}, {1, 1.0f}, {2, 1.0e6f}};
    for (const Case& c : cases) {
        CPxImage result;
        ASSERT_TRUE(image.CircleWarp(c.type, 0, c.factor, &result)) << "type " << c.type;
        EXPECT_EQ(result.ReadPixelColor(20, 30, false).rgbRed, 255) << "type " << c.type << " mirrors the left side";
        EXPECT_EQ(result.ReadPixelColor(40, 30, false).rgbBlue, 255) << "type " << c.type << " mirrors the right side";
    }
}

TEST(CircleWarp, FactorZeroSwirlsLikeFactorOneAndBadTypesAreRefused)
{
    CPxImage image;
    MakeImage({31, 31, 24, false}, &image);
    CPxImage zero, one;
    ASSERT_TRUE(image.CircleWarp(2, 0, 0.0f, &zero));
    ASSERT_TRUE(image.CircleWarp(2, 0, 1.0f, &one));
    EXPECT_EQ(SamePicture(one, zero), "");
    // Two calls that did nothing would also agree with each other, so the swirl has to differ from
    // its source as well.
    EXPECT_NE(SamePicture(image, one), "") << "a swirl by r radians changed nothing";
    // The accepted types run from 0 to 4, so -1 and 5 are the nearest values outside.
    const int32_t badTypes[] = {-1, 5, 100};
    for (int32_t t : badTypes)
        EXPECT_FALSE(image.CircleWarp(t, 0, 1.0f, nullptr)) << "type " << t;
    const int32_t types[] = {3, 4};
    for (int32_t t : types) {
        CPxImage result;
        EXPECT_TRUE(image.CircleWarp(t, 0, 1.0f, &result)) << "type " << t;
        EXPECT_EQ(result.Width(), 31);
    }
}

TEST(CircleWarp, PixelsOutsideTheSelectionKeepTheirValues)
{
    CPxImage image;
    MakeImage({20, 20, 24, false}, &image);
    ASSERT_TRUE(image.ExtendSelection(5, 5, 15, 15));
    CPxImage result;
    // Starting from a full copy gives the unselected pixels a value to keep, whether the
    // distortion skips them or writes them back.
    result.CopyFrom(image, true, true, true);
    ASSERT_TRUE(image.CircleWarp(2, 0, 1.0f, &result));
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            if (!image.IsSelected(x, y)) {
                ASSERT_TRUE(PxQuadEqual(result.ReadPixelColor(x, y, false), image.ReadPixelColor(x, y, false)))
                    << "unselected pixel (" << x << ", " << y << ") changed";
            }
        }
    }
}

TEST(Mosaic, BlocksFromTheTopCoverEveryRow)
{
    struct Case {
        int32_t width, height, block;
    } cases[] = {{8, 7, 3}, {10, 10, 2}, {5, 4, 9}, {9, 6, 3}};
    for (const Case& c : cases) {
        CPxImage image;
        MakeImage({c.width, c.height, 24, true}, &image);
        CPxImage result;
        ASSERT_TRUE(image.Mosaic(c.block, &result));
        // Height 7 and block 3 give rows 6 to 4 the value of row 6, rows 3 to 1 that of row 3, and
        // row 0 its own. Counting blocks from row 0 instead would put the short block at the top.
        for (int32_t y = 0; y < c.height; ++y) {
            // Blocks start at rows height - 1, height - 1 - n, ...
            const int32_t b = c.height - 1 - ((c.height - 1 - y) / c.block) * c.block;
            for (int32_t x = 0; x < c.width; ++x) {
                // The block's top left pixel supplies colour and alpha, and its column is found by
                // rounding down: x = 7 gives 6 with blocks of 3.
                const int32_t x0 = (x / c.block) * c.block;
                const PxRGBQuad e = image.ReadPixelColor(x0, b, true);
                const PxRGBQuad q = result.ReadPixelColor(x, y, true);
                ASSERT_TRUE(PxQuadEqual(q, e)) << c.width << "x" << c.height << " block " << c.block << ": pixel (" << x
                                               << ", " << y << ") is " << Describe(q) << ", expected " << Describe(e);
            }
        }
    }
    CPxImage image;
    MakeImage({4, 4, 8, false}, &image);
    // A block of 1 would change nothing and 0 cannot divide a row into blocks, so 2 is the
    // smallest size accepted.
    EXPECT_FALSE(image.Mosaic(1, nullptr));
    EXPECT_FALSE(image.Mosaic(0, nullptr));
    EXPECT_TRUE(image.Mosaic(2, nullptr));
}

// ---- Common rules ----

TEST(Transforms, EmptyImagesAreRefused)
{
    // Each entry binds its arguments, so one loop can run operations with different signatures.
    // The crop rectangle has an area, the warp type is in range and the block is above 1, so those
    // calls are not refused for their arguments.
    struct Op {
        const char* name;
        std::function<bool(CPxImage&)> run;
    } ops[] = {
        {"ToGrayscale", [](CPxImage& i) { return i.ToGrayscale(nullptr); }},
        {"FlipVertically", [](CPxImage& i) { return i.FlipVertically(nullptr); }},
        {"FlipHorizontally", [](CPxImage& i) { return i.FlipHorizontally(nullptr); }},
        {"Rotate90Ccw", [](CPxImage& i) { return i.Rotate90Ccw(nullptr); }},
        {"Rotate90Cw", [](CPxImage& i) { return i.Rotate90Cw(nullptr); }},
        {"Rotate180", [](CPxImage& i) { return i.Rotate180(nullptr); }},
        {"RotateFreeAngle", [](CPxImage& i) { return i.RotateFreeAngle(10.0f, nullptr, 2, 1, nullptr, 1, 0); }},
        {"Crop", [](CPxImage& i) { return i.Crop(0, 0, 1, 1, nullptr); }},
        {"Skew", [](CPxImage& i) { return i.Skew(0.5f, 0.0f, 0, 0, 1, nullptr); }},
        {"CircleWarp", [](CPxImage& i) { return i.CircleWarp(0, 0, 1.0f, nullptr); }},
        {"Mosaic", [](CPxImage& i) { return i.Mosaic(3, nullptr); }},
    };
    for (const Op& op : ops) {
        CPxImage empty;
        EXPECT_FALSE(op.run(empty)) << op.name << " accepted an image without pixels";
        EXPECT_FALSE(empty.HasPixels()) << op.name;
    }
}

TEST(Transforms, InPlaceResultKeepsTheImageSettings)
{
    // The list mixes operations that change the size, the depth or neither. One that builds its
    // result in a new image and then takes it over has to carry resolution, save quality and type
    // across.
    struct Op {
        const char* name;
        std::function<bool(CPxImage&)> run;
    } ops[] = {
        {"Rotate90Cw", [](CPxImage& i) { return i.Rotate90Cw(nullptr); }},
        {"Rotate180", [](CPxImage& i) { return i.Rotate180(nullptr); }},
        {"RotateFreeAngle", [](CPxImage& i) { return i.RotateFreeAngle(10.0f, nullptr, 2, 1, nullptr, 1, 0); }},
        {"Crop", [](CPxImage& i) { return i.Crop(1, 1, 4, 4, nullptr); }},
        {"FlipHorizontally", [](CPxImage& i) { return i.FlipHorizontally(nullptr); }},
        {"ToGrayscale", [](CPxImage& i) { return i.ToGrayscale(nullptr); }},
    };
    for (const Op& op : ops) {
        CPxImage image;
        MakeImage({6, 5, 24, false}, &image);
        image.SetHorizontalDpi(300);
        image.SetSaveQuality(40);
        ASSERT_TRUE(op.run(image)) << op.name;
        EXPECT_EQ(image.HorizontalDpi(), 300) << op.name << " lost the resolution";
        EXPECT_EQ(image.SaveQuality(), 40) << op.name << " lost the save quality";
        EXPECT_EQ(image.Type(), static_cast<uint32_t>(IMAGE_TYPE_BMP)) << op.name << " lost the image type";
    }
}

}  // namespace
