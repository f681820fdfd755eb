// Negative, threshold, tone tables, dilation, pencil, RGB shift, noise,
// frosted glass, blending and the histogram.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "image/Image.h"
#include "tests/image/PixelHelpers.h"
#include "tests/image/TestUtil.h"

namespace {

using testutil::Quad;
using testutil::Describe;
using testutil::SameRgb;
using testutil::MakeUniform;

// A picture of the given depth with many distinct values (paletted: a
// non-grey palette unless greyPalette).
void MakePatterned(CPxImage* image, int32_t width, int32_t height, uint32_t depth, bool greyPalette = false)
{
    // A fatal assertion leaves this helper alone, not the calling test. If the allocation fails,
    // the caller goes on with an image that has no pixels, and the failure is then already on
    // record.
    ASSERT_NE(image->AllocateDib(width, height, depth, IMAGE_TYPE_BMP), nullptr);
    testutil::FillPattern(image);
    // The grey palette is set after the fill, so it replaces whatever palette the pattern left. In
    // the other order the fill could overwrite it, and the grey cases would no longer test grey
    // images.
    if (greyPalette)
        image->SetGreyPalette();
}

// "" when every pixel's colour (and index, for paletted images) matches.
std::string SamePicture(const CPxImage& expected, const CPxImage& actual)
{
    // The depth has to be compared first. The comparison below works on RGBA copies, in which a
    // 1-bit and a 24-bit picture with the same colours look alike.
    if (expected.BitsPerPixel() != actual.BitsPerPixel())
        return "depth " + std::to_string(actual.BitsPerPixel()) + ", expected " +
               std::to_string(expected.BitsPerPixel());
    return testutil::CompareRgba(testutil::ToRgba(expected), testutil::ToRgba(actual), 0, true);
}

// Which stop requests an operation honours before touching a pixel.
enum class Stops { Nothing, Abort, AbortAndEscape };

// Every operation of this file that reports a boolean, as one call each.
struct Operation {
    // The name is more than a label for messages. The stop and selection tests compare it with
    // "Threshold" and "BlendImage" to skip those operations, so a renamed entry must be renamed
    // there too.
    const char* name;
    // What the stop test expects. Nothing means that the operation runs on with either request
    // set, Abort that it heeds the abort byte but not the escape code, AbortAndEscape that it
    // heeds both.
    Stops stops;
    // The first argument is the image worked on, the second the destination. A null destination
    // asks for the result in place.
    std::function<bool(CPxImage&, CPxImage*)> run;
};

// The overlay is a function-local static that is filled on the first call and then shared.
// BlendImage gets its address, so the object has to outlive the lambda that asks for it, and
// callers get it as const so that no test can alter it for the next one.
const CPxImage& RedOverlay()
{
    static CPxImage overlay;
    if (!overlay.HasPixels())
        MakeUniform(&overlay, 4, 3, Quad(255, 0, 0));
    return overlay;
}

// Builds the table that the shared tests walk through. An operation added here is checked for
// empty input, destination handling, stop requests and selection at once. Its arguments must
// visibly change the pattern and the marked square, because those tests also fail when an
// operation that should run leaves the picture as it was.
std::vector<Operation> AllOperations()
{
    // The lambda below uses this table after the function has returned, so it needs static
    // storage. That also lets the lambda name it without a capture.
    static const uint8_t allBlack[256] = {};
    return {
        {"Negative", Stops::Nothing, [](CPxImage& i, CPxImage* d) { return i.Negative(d); }},
        {"Threshold", Stops::AbortAndEscape, [](CPxImage& i, CPxImage* d) { return i.Threshold(100, d); }},
        {"BrightnessContrast", Stops::Abort,
         [](CPxImage& i, CPxImage* d) { return i.BrightnessContrast(10, 20, d); }},
        {"GammaCorrect", Stops::Abort, [](CPxImage& i, CPxImage* d) { return i.GammaCorrect(2.0f, d); }},
        {"ApplyLookupTable", Stops::Abort, [](CPxImage& i, CPxImage* d) { return i.ApplyLookupTable(allBlack, d); }},
        {"Dilate", Stops::AbortAndEscape, [](CPxImage& i, CPxImage* d) { return i.Dilate(3, d); }},
        {"Pencil", Stops::AbortAndEscape, [](CPxImage& i, CPxImage* d) { return i.Pencil(3, d); }},
        {"AdjustRgb", Stops::Abort, [](CPxImage& i, CPxImage* d) { return i.AdjustRgb(10, -10, 5, d); }},
        {"AddNoise", Stops::Abort, [](CPxImage& i, CPxImage* d) { return i.AddNoise(40, d); }},
        {"FrostedGlass", Stops::AbortAndEscape, [](CPxImage& i, CPxImage* d) { return i.FrostedGlass(3, d); }},
        {"BlendImage", Stops::Nothing,
         [](CPxImage& i, CPxImage* d) { return i.BlendImage(&RedOverlay(), 1, 1, 128, d); }},
    };
}

// ---- Tables ----

TEST(ToneTables, NeutralSettingsGiveTheIdentity)
{
    uint8_t brightness[256], gamma[256];
    CPxImage::BrightnessContrastTable(0, 0, brightness);
    // GammaTable can refuse its argument, so this is a fatal check: after a refusal the loop could
    // read an array that was never filled. The contrast table has no such result to check.
    ASSERT_TRUE(CPxImage::GammaTable(1.0f, gamma));
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(brightness[v], v) << "brightness/contrast (0, 0) moved value " << v;
        EXPECT_EQ(gamma[v], v) << "gamma 1 moved value " << v;
    }
}

// The expected values follow (v - 128) * (100 + contrast) / 100 + 128 + brightness, cut to a whole
// number and clamped to 0..255. Contrast thus turns around 128: with contrast 100, value 160
// becomes 32 * 2 + 128 = 192, and 200 becomes 272, clamped to 255. With brightness 10 and contrast
// -50, value 255 gives 63.5 + 138 = 201.5, stored as 201.
TEST(ToneTables, BrightnessAndContrastFollowTheLinearRule)
{
    // The last three rows use the limits of int32_t. Their products, such as 128 times 2147483747,
    // do not fit in 32 bits, so a table computed in that width could wrap and clamp to the wrong
    // end.
    struct Case {
        int32_t brightness, contrast;
        int v;
        int expected;
    } cases[] = {
        {0, -100, 0, 128},   {0, -100, 255, 128}, {50, 0, 10, 60},    {50, 0, 240, 255},
        {-50, 0, 20, 0},     {0, 100, 64, 0},     {0, 100, 160, 192}, {0, 100, 200, 255},
        {10, -50, 0, 74},    {10, -50, 255, 201},
        {2147483647, 2147483647, 0, 0}, {2147483647, 0, 0, 255}, {-2147483647 - 1, 0, 255, 0},
    };
    for (const Case& c : cases) {
        uint8_t table[256];
        CPxImage::BrightnessContrastTable(c.brightness, c.contrast, table);
        EXPECT_EQ(table[c.v], c.expected) << "brightness " << c.brightness << " contrast " << c.contrast
                                          << " at value " << c.v;
    }
}

TEST(ToneTables, GammaKeepsBlackAndWhiteAndBendsTheMiddle)
{
    // The extremes flatten the curve. Gamma 0.001 raises 128 / 255 to the power 1000, which is
    // practically 0, while gamma 1000 brings it up to almost 255. Black and white have to stay
    // fixed even there.
    for (float g : {0.001f, 0.2f, 0.5f, 1.7f, 2.2f, 8.0f, 1000.0f}) {
        uint8_t table[256];
        ASSERT_TRUE(CPxImage::GammaTable(g, table)) << "gamma " << g;
        EXPECT_EQ(table[0], 0) << "gamma " << g << " moved black";
        EXPECT_EQ(table[255], 255) << "gamma " << g << " moved white";
        // The exponent is 1 / g, so a gamma above 1 brightens: 2.2 takes 128 to about 186, and 0.5
        // takes it to about 64. The tolerance of 1 accepts a table that rounds as well as one that
        // truncates.
        const double expected = 255.0 * std::pow(128 / 255.0, 1.0 / g);
        EXPECT_NEAR(table[128], expected, 1.0) << "gamma " << g << " at 128";
        // Equal neighbours are allowed, since a steep curve sends a long range of values to the
        // same entry. The loop starts at 1 because each entry is compared with the one before it.
        for (int v = 1; v < 256; ++v)
            EXPECT_LE(table[v - 1], table[v]) << "gamma " << g << " table not monotonic at " << v;
    }
}

TEST(ToneTables, NonPositiveGammaIsRefusedAndLeavesTheImage)
{
    // NaN and infinity need cases of their own. NaN compares false with everything, so a plain
    // test for g <= 0 lets it through, and infinity is positive but makes the exponent 1 / g zero.
    for (float g : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        CPxImage image;
        MakePatterned(&image, 5, 4, 24);
        CPxImage before(image, true, true, true);
        EXPECT_FALSE(image.GammaCorrect(g)) << "gamma " << g << " accepted";
        EXPECT_STRNE(image.LastError(), "") << "gamma " << g << " left no reason";
        EXPECT_EQ(SamePicture(before, image), "") << "gamma " << g;
    }
}

// ---- Whole-image behaviour shared by every operation ----

TEST(Filters, EveryOperationRefusesAnImageWithoutPixels)
{
    // The overlay inside the BlendImage entry does have pixels, so a refusal there comes from the
    // empty base image and not from the overlay.
    for (const Operation& op : AllOperations()) {
        CPxImage empty;
        EXPECT_FALSE(op.run(empty, nullptr)) << op.name << " succeeded on an empty image";
    }
    CPxImage empty;
    // One array can serve for all four channels because the test looks at the return value alone.
    // The array is never read, so it needs no initial values.
    int32_t counts[256];
    EXPECT_EQ(empty.ComputeHistogram(counts, counts, counts, counts), 0);
}

TEST(Filters, DestinationReceivesTheResultAndTheSourceStaysAsItWas)
{
    for (const Operation& op : AllOperations()) {
        for (uint32_t depth : {8u, 24u}) {
            CPxImage image;
            MakePatterned(&image, 9, 7, depth);
            CPxImage original(image, true, true, true);
            // The destination starts as a copy of the source. An operation that reported success
            // without writing to it would leave the original there, which differs from the
            // in-place result and fails the last comparison.
            CPxImage viaDestination(image, true, true, true);
            CPxImage inPlace(image, true, true, true);

            // Noise and frosted glass are random. Both runs start from the same seed, so they draw
            // the same numbers and can be compared pixel by pixel. Without the second srand call
            // they would differ even when both are right.
            srand(7);
            ASSERT_TRUE(op.run(image, &viaDestination)) << op.name << " at " << depth << " bits";
            srand(7);
            ASSERT_TRUE(op.run(inPlace, nullptr)) << op.name << " at " << depth << " bits";

            EXPECT_EQ(SamePicture(original, image), "") << op.name << " at " << depth << " bits changed its source";
            EXPECT_EQ(SamePicture(inPlace, viaDestination), "")
                << op.name << " at " << depth << " bits: destination differs from the in-place result";
        }
    }
}

TEST(Filters, StopRequestsAreHonouredWhereTheyApply)
{
    for (const Operation& op : AllOperations()) {
        // The threshold always delivers a new 1-bit picture; what it holds
        // after a stop is checked below.
        if (std::string(op.name) == "Threshold")
            continue;
        // Each request is tried alone on a new image, so that one cannot hide that the other is
        // ignored.
        for (bool escape : {false, true}) {
            CPxImage image;
            MakePatterned(&image, 6, 6, 24);
            CPxImage before(image, true, true, true);
            if (escape)
                image.SetEscapeCode(1);
            else
                image.m_abort = 1;
            srand(1);
            // A stopped operation still returns true. A stop request is not an error, so callers
            // cannot tell from the result whether the work was carried out.
            EXPECT_TRUE(op.run(image, nullptr)) << op.name;
            // Worked out for BrightnessContrast, marked Abort: it is honoured with the abort byte
            // and not with the escape code. Dilate is honoured in both rounds and Negative in
            // neither.
            const bool honoured = escape ? op.stops == Stops::AbortAndEscape : op.stops != Stops::Nothing;
            const bool unchanged = SamePicture(before, image).empty();
            // The check works in both directions: a heeded request must leave the picture
            // untouched, and an ignored one must let the operation change it. Testing only for the
            // unchanged picture would miss an operation that begins to stop where it should run
            // on.
            EXPECT_EQ(unchanged, honoured) << op.name << (escape ? " with the escape code" : " with the abort byte")
                                           << (honoured ? " went on" : " stopped");
        }
    }
    CPxImage image;
    MakePatterned(&image, 6, 6, 24);
    // At level 0 a pixel of any grey above 0 turns into index 1, so index 0 shows that no pixel
    // was evaluated. This rests on the pattern not being black at (3, 3).
    image.SetEscapeCode(1);
    ASSERT_TRUE(image.Threshold(0));
    EXPECT_EQ(image.ReadPixelIndex(3, 3), 0) << "the threshold went on after the escape code was set";
}

TEST(Filters, SelectionLimitsTheChangeToSelectedPixels)
{
    for (const Operation& op : AllOperations()) {
        const std::string name = op.name;
        // The threshold and the blend work on the whole picture.
        if (name == "Threshold" || name == "BlendImage")
            continue;
        CPxImage image;
        MakeUniform(&image, 8, 8, Quad(90, 140, 200));
        // Pencil and dilate need an edge inside their window to change anything.
        image.WritePixelColor(3, 3, Quad(250, 10, 10), false);
        // The copy is taken after the marked pixel is written, so the marked pixel does not count
        // as a change.
        CPxImage before(image, true, true, true);
        // Two squares, so the selection box also holds unselected pixels.
        ASSERT_TRUE(image.ExtendSelection(2, 2, 5, 5));
        // The right and lower bounds of a selection are exclusive. The two calls select columns
        // and rows 2 to 4 and then 6 to 7, 9 + 4 = 13 pixels. The box around both also holds
        // pixels such as (5, 5) and (6, 2), which must stay as they are.
        ASSERT_TRUE(image.ExtendSelection(6, 6, 8, 8));
        // Frosted glass can only show a change here when the marked pixel is moved or replaced,
        // which depends on the numbers drawn. A fixed seed makes the outcome the same on each run.
        srand(3);
        ASSERT_TRUE(op.run(image, nullptr)) << name;
        int changedInside = 0;
        for (int32_t y = 0; y < 8; ++y) {
            for (int32_t x = 0; x < 8; ++x) {
                const bool inside = (x >= 2 && x < 5 && y >= 2 && y < 5) || (x >= 6 && y >= 6);
                const bool same = SameRgb(before.ReadPixelColor(x, y), image.ReadPixelColor(x, y));
                if (!inside)
                    EXPECT_TRUE(same) << name << " changed unselected pixel (" << x << ", " << y << ")";
                else if (!same)
                    ++changedInside;
            }
        }
        // Without this check an operation that did nothing at all would pass, because it also
        // leaves the unselected pixels alone.
        EXPECT_GT(changedInside, 0) << name << " changed nothing inside the selection";
    }
}

// ---- Negative ----

TEST(Negative, TwiceRestoresEveryDepth)
{
    // Palettes with and without grey take different ways through Negative, as the next two tests
    // show, so the paletted depths come in both kinds. The width of 11 leaves the last byte of a
    // row partly used at 4 bits and at 1 bit.
    struct Case {
        uint32_t depth;
        bool grey;
    } cases[] = {{24, false}, {8, false}, {8, true}, {4, false}, {4, true}, {1, false}, {1, true}};
    for (const Case& c : cases) {
        CPxImage image;
        MakePatterned(&image, 11, 5, c.depth, c.grey);
        CPxImage before(image, true, true, true);
        ASSERT_TRUE(image.Negative());
        // The check between the two calls matters: a Negative that did nothing would also restore
        // the picture.
        EXPECT_NE(SamePicture(before, image), "") << c.depth << " bits grey " << c.grey << ": nothing inverted";
        ASSERT_TRUE(image.Negative());
        EXPECT_EQ(SamePicture(before, image), "") << c.depth << " bits grey " << c.grey;
    }
}

// An image with a non-grey palette is inverted through its colours: an entry (10, 20, 30) becomes
// (245, 235, 225) while the pixels keep their indices. Changing both would be wrong, because the
// moved indices would then point at the complements of other colours.
TEST(Negative, NonGreyPaletteImageChangesOnlyItsPalette)
{
    CPxImage image;
    MakePatterned(&image, 7, 3, 8);
    CPxImage before(image, true, true, true);
    ASSERT_TRUE(image.Negative());
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 7; ++x)
            EXPECT_EQ(image.ReadPixelIndex(x, y), before.ReadPixelIndex(x, y)) << "index moved at " << x << "," << y;
    // The counter is wider than the index type on purpose. A uint8_t would wrap from 255 to 0 and
    // the loop would never end.
    for (uint32_t i = 0; i < 256; ++i) {
        const PxRGBQuad a = before.PaletteColour(static_cast<uint8_t>(i));
        const PxRGBQuad b = image.PaletteColour(static_cast<uint8_t>(i));
        EXPECT_TRUE(SameRgb(b, Quad(255 - a.rgbRed, 255 - a.rgbGreen, 255 - a.rgbBlue))) << "entry " << i;
    }
}

TEST(Negative, GreyPaletteImageComplementsItsIndices)
{
    // The complement is taken within the range of the depth, that is the highest index minus the
    // index: 255 - 200 = 55 at 8 bits, 15 - 3 = 12 at 4 bits. At 4 bits the colour (3, 3, 3)
    // therefore becomes (12, 12, 12) and not (252, 252, 252).
    struct Case {
        uint32_t depth;
        uint8_t index, expected;
    } cases[] = {{8, 0, 255}, {8, 200, 55}, {4, 3, 12}, {4, 15, 0}, {1, 0, 1}, {1, 1, 0}};
    for (const Case& c : cases) {
        CPxImage image(4, 2, c.depth, IMAGE_TYPE_BMP);
        // Grey in the strict sense: entry i is (i, i, i).
        for (uint32_t i = 0; i < image.PaletteEntryCount(); ++i)
            image.SetPaletteColour(static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i),
                                   static_cast<uint8_t>(i));
        image.FillBits(0);
        image.WritePixelIndex(1, 1, c.index);
        ASSERT_TRUE(image.Negative());
        EXPECT_EQ(image.ReadPixelIndex(1, 1), c.expected) << c.depth << " bits, index " << int(c.index);
        EXPECT_TRUE(image.HasGreyPalette()) << c.depth << " bits: palette changed";
    }
}

TEST(Negative, MatchesImageMagickNegate)
{
    testutil::TempDir dir;
    const testutil::RgbaImage pattern = testutil::MakePattern(23, 17, false);
    // PPM stores the 8-bit channels without loss, so the comparison at the end can ask for exact
    // equality. The width of 23 makes a 24-bit row of 69 bytes, which a DIB pads to 72, so a wrong
    // row stride would show.
    ASSERT_TRUE(testutil::WritePnm(dir.File("in.ppm"), pattern, false));
    ASSERT_EQ(testutil::RunCommand(std::string(testutil::kConvert) + " " + testutil::Quote(dir.File("in.ppm")) +
                                   " -negate " + testutil::Quote(dir.File("out.ppm"))),
              0);
    testutil::RgbaImage expected;
    ASSERT_TRUE(testutil::ReadPnm(dir.File("out.ppm"), &expected));

    CPxImage image;
    ASSERT_TRUE(testutil::FromRgba(pattern, &image));
    ASSERT_TRUE(image.Negative());
    EXPECT_EQ(testutil::CompareRgba(expected, testutil::ToRgba(image), 0, false), "");
}

// ---- Threshold ----

TEST(Threshold, SplitsAtTheLevelOnTheLibraryGrey)
{
    // Greys of (306 R + 601 G + 117 B) >> 10.
    struct Case {
        // A pixel turns white only if its grey is strictly above the level. Pure red has grey 306
        // * 255 >> 10 = 76, so level 76 gives 0 and level 75 gives 1. The weights add up to 1024,
        // so equal channels keep their value, and at level 255 even white becomes 0.
        PxRGBQuad colour;
        uint8_t level;
        uint8_t expected;
    } cases[] = {
        {Quad(127, 127, 127), 127, 0}, {Quad(128, 128, 128), 127, 1}, {Quad(255, 0, 0), 76, 0},
        {Quad(255, 0, 0), 75, 1},      {Quad(0, 255, 0), 149, 0},     {Quad(0, 0, 255), 28, 1},
        {Quad(255, 255, 255), 255, 0}, {Quad(0, 0, 0), 0, 0},
    };
    for (const Case& c : cases) {
        CPxImage image;
        MakeUniform(&image, 3, 2, c.colour);
        ASSERT_TRUE(image.Threshold(c.level));
        // The result has 1 bit per pixel whatever the depth was before. This check comes first,
        // because the index and palette checks below mean something else at another depth.
        ASSERT_EQ(image.BitsPerPixel(), 1);
        EXPECT_EQ(image.ReadPixelIndex(2, 1), c.expected) << Describe(c.colour) << " at level " << int(c.level);
        EXPECT_TRUE(SameRgb(image.PaletteColour(0), Quad(0, 0, 0)));
        EXPECT_TRUE(SameRgb(image.PaletteColour(1), Quad(255, 255, 255)));
    }
}

TEST(Threshold, MatchesImageMagickOnTheLibraryGrey)
{
    testutil::TempDir dir;
    const testutil::RgbaImage pattern = testutil::MakePattern(31, 19, false);
    ASSERT_TRUE(testutil::WritePnm(dir.File("in.ppm"), pattern, false));
    for (int level : {0, 60, 127, 200}) {
        const std::string out = dir.File("out" + std::to_string(level) + ".ppm");
        // In -fx the channels run from 0 to 1, so floor(r*255+0.5) recovers the byte. Dividing by
        // 1024 and rounding down equals the library's shift by 10. The formula holds characters
        // such as > and *, so it has to go through Quote before the shell sees it.
        const std::string fx = "floor((306*floor(r*255+0.5)+601*floor(g*255+0.5)+117*floor(b*255+0.5))/1024) > " +
                               std::to_string(level) + " ? 1 : 0";
        ASSERT_EQ(testutil::RunCommand(std::string(testutil::kConvert) + " " + testutil::Quote(dir.File("in.ppm")) +
                                       " -fx " + testutil::Quote(fx) + " " + testutil::Quote(out)),
                  0);
        testutil::RgbaImage expected;
        ASSERT_TRUE(testutil::ReadPnm(out, &expected));

        CPxImage image;
        ASSERT_TRUE(testutil::FromRgba(pattern, &image));
        ASSERT_TRUE(image.Threshold(static_cast<uint8_t>(level)));
        EXPECT_EQ(testutil::CompareRgba(expected, testutil::ToRgba(image), 0, false), "") << "level " << level;
    }
}

TEST(Threshold, PalettedImageUsesThePaletteColours)
{
    // The palette order is the reverse of the brightness order: index 2 is light and index 5 dark.
    // Both indices lie below the level of 100, so a threshold on the indices would make both
    // pixels 0. The expected 1 at the first pixel proves that the colours decide.
    CPxImage image(4, 1, 4, IMAGE_TYPE_BMP);
    image.SetPaletteColour(2, 200, 200, 200);
    image.SetPaletteColour(5, 20, 20, 20);
    image.FillBits(0);
    image.WritePixelIndex(0, 0, 2);
    image.WritePixelIndex(1, 0, 5);
    ASSERT_TRUE(image.Threshold(100));
    EXPECT_EQ(image.ReadPixelIndex(0, 0), 1);
    EXPECT_EQ(image.ReadPixelIndex(1, 0), 0);
}

// ---- Lookup tables, brightness, gamma, RGB shift ----

TEST(LookupTable, NeutralAdjustmentsChangeNothing)
{
    uint8_t identity[256];
    for (int v = 0; v < 256; ++v)
        identity[v] = static_cast<uint8_t>(v);
    // A neutral setting must report success, not refuse for lack of work. The number in a failure
    // message is the position in this list: 0 is the identity table, 5 the frosted glass with
    // radius 0.
    const std::function<bool(CPxImage&)> neutral[] = {
        [&](CPxImage& i) { return i.ApplyLookupTable(identity); },
        [](CPxImage& i) { return i.BrightnessContrast(0, 0); },
        [](CPxImage& i) { return i.GammaCorrect(1.0f); },
        [](CPxImage& i) { return i.AdjustRgb(0, 0, 0); },
        [](CPxImage& i) { return i.AddNoise(0); },
        [](CPxImage& i) { return i.FrostedGlass(0); },
    };
    for (uint32_t depth : {1u, 4u, 8u, 24u}) {
        for (size_t n = 0; n < sizeof(neutral) / sizeof(neutral[0]); ++n) {
            CPxImage image;
            MakePatterned(&image, 13, 6, depth);
            CPxImage before(image, true, true, true);
            ASSERT_TRUE(neutral[n](image));
            EXPECT_EQ(SamePicture(before, image), "") << "neutral adjustment " << n << " at " << depth << " bits";
        }
    }
}

TEST(LookupTable, PalettedImagesMapThePaletteNotThePixels)
{
    uint8_t table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<uint8_t>(v / 2);
    // The picture is paletted and not grey, so the mapping goes into the palette. The halves are
    // rounded down both in the table and in the expected colour, so 201 becomes 100 on both sides.
    CPxImage image;
    MakePatterned(&image, 5, 5, 8);
    CPxImage before(image, true, true, true);
    ASSERT_TRUE(image.ApplyLookupTable(table));
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            ASSERT_EQ(image.ReadPixelIndex(x, y), before.ReadPixelIndex(x, y));
            const PxRGBQuad b = before.ReadPixelColor(x, y);
            EXPECT_TRUE(SameRgb(image.ReadPixelColor(x, y), Quad(b.rgbRed / 2, b.rgbGreen / 2, b.rgbBlue / 2)));
        }
    EXPECT_FALSE(image.ApplyLookupTable(nullptr)) << "a missing table was accepted";
}

TEST(LookupTable, GreyImageWithSelectionMapsIndices)
{
    uint8_t table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<uint8_t>(255 - v);
    // Mapping the palette would change each pixel that uses an entry, selected or not. With a
    // selection on a grey image the indices have to change instead: 10 becomes 245 in columns 0
    // and 1, while column 3 keeps 10.
    CPxImage image(4, 4, 8, IMAGE_TYPE_BMP);
    image.SetGreyPalette();
    image.FillBits(10);
    ASSERT_TRUE(image.ExtendSelection(0, 0, 2, 4));
    ASSERT_TRUE(image.ApplyLookupTable(table));
    EXPECT_TRUE(image.HasGreyPalette()) << "the palette was mapped instead of the indices";
    EXPECT_EQ(image.ReadPixelIndex(1, 2), 245);
    EXPECT_EQ(image.ReadPixelIndex(3, 2), 10);
}

TEST(AdjustRgb, ChannelsSaturate)
{
    struct Case {
        int32_t dr, dg, db;
        PxRGBQuad expected;
    } cases[] = {
        {300, 0, -300, Quad(255, 120, 0)},
        {-300, 300, 0, Quad(0, 255, 200)},
        {5, -5, 55, Quad(105, 115, 255)},
    };
    for (const Case& c : cases) {
        for (uint32_t depth : {8u, 24u}) {
            CPxImage image;
            MakeUniform(&image, 2, 2, Quad(100, 120, 200));
            // The reduction to 8 bits may not give exactly (100, 120, 200). The entry in use is
            // therefore overwritten, so that the same expected colours hold at both depths.
            if (depth == 8) {
                ASSERT_TRUE(image.ReduceDepth(8, 0, nullptr, 0));
                image.SetPaletteQuad(image.ReadPixelIndex(0, 0), Quad(100, 120, 200));
            }
            ASSERT_TRUE(image.AdjustRgb(c.dr, c.dg, c.db));
            EXPECT_TRUE(SameRgb(image.ReadPixelColor(1, 1), c.expected))
                << depth << " bits, offsets " << c.dr << "," << c.dg << "," << c.db << " gave "
                << Describe(image.ReadPixelColor(1, 1));
        }
    }
}

// ---- Neighbourhood filters ----

TEST(Dilate, GrowsABrightPixelByTheWindow)
{
    // For an output pixel at x the window starts at x - size / 2 and is size pixels wide. Size 4
    // covers x - 2 to x + 1, so the bright pixel at 4 reaches outputs 3 to 6. An even size thus
    // grows one pixel further to the higher coordinates, and size 0 acts like size 1.
    struct Case {
        int32_t size;
        int32_t from, to;  // the white square covers from..to in x and y
    } cases[] = {{1, 4, 4}, {0, 4, 4}, {2, 4, 5}, {3, 3, 5}, {4, 3, 6}, {5, 2, 6}};
    for (const Case& c : cases) {
        CPxImage image;
        MakeUniform(&image, 9, 9, Quad(0, 0, 0));
        image.WritePixelColor(4, 4, Quad(255, 255, 255), false);
        ASSERT_TRUE(image.Dilate(c.size));
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 9; ++x) {
                const bool white = x >= c.from && x <= c.to && y >= c.from && y <= c.to;
                EXPECT_EQ(image.ReadPixelColor(x, y).rgbGreen, white ? 255 : 0)
                    << "size " << c.size << " at (" << x << ", " << y << ")";
            }
    }
}

TEST(Dilate, WindowsBeyondThePictureFinishAndSeeTheBackground)
{
    // Outside the picture the colour of pixel (0, 0) is read, the brightest
    // here, so every window that reaches out takes it.
    for (int32_t size : {41, 1000000000, 2147483647}) {
        // Size 41 reaches 20 pixels to each side and already covers the whole 7 x 5 picture from
        // any pixel. The two larger sizes have to give the same result, so the work must not grow
        // with the window, and positions computed from it must not overflow.
        CPxImage image;
        MakeUniform(&image, 7, 5, Quad(0, 50, 0));
        image.WritePixelColor(0, 0, Quad(0, 200, 0), false);
        ASSERT_TRUE(image.Dilate(size)) << "size " << size;
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 7; ++x)
                ASSERT_EQ(image.ReadPixelColor(x, y).rgbGreen, 200) << "size " << size << " at (" << x << ", " << y << ")";
    }
}

TEST(Pencil, UniformGivesWhiteAndEdgesGiveDark)
{
    CPxImage image;
    MakeUniform(&image, 6, 6, Quad(30, 90, 150));
    ASSERT_TRUE(image.Pencil(3));
    // The loop covers the pixels whose 3 x 3 window lies wholly inside the picture. The border is
    // left out, so the test says nothing about how it is treated.
    for (int32_t y = 1; y < 5; ++y)
        for (int32_t x = 1; x < 5; ++x)
            EXPECT_TRUE(SameRgb(image.ReadPixelColor(x, y), Quad(255, 255, 255))) << "at " << x << "," << y;

    CPxImage edge;
    MakeUniform(&edge, 6, 6, Quad(0, 0, 0));
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 3; x < 6; ++x)
            edge.WritePixelColor(x, y, Quad(200, 200, 200), false);
    ASSERT_TRUE(edge.Pencil(3));
    // The window around column 3 sees a step from 0 in column 2 to 200, and the result is 255 -
    // 200 = 55. Around column 4 the window holds columns 3 to 5, all 200, so no difference darkens
    // the white.
    EXPECT_EQ(edge.ReadPixelColor(3, 3).rgbRed, 55) << "the edge column";
    EXPECT_EQ(edge.ReadPixelColor(4, 3).rgbRed, 255) << "inside the bright half";
}

TEST(Filters, UniformImagesStayUniform)
{
    const std::function<bool(CPxImage&)> ops[] = {
        [](CPxImage& i) { return i.Dilate(5); },
        [](CPxImage& i) { return i.FrostedGlass(4); },
        [](CPxImage& i) { return i.FrostedGlass(2147483647); },  // offsets far past any edge
        [](CPxImage& i) { return i.AddNoise(0); },
    };
    for (size_t n = 0; n < sizeof(ops) / sizeof(ops[0]); ++n) {
        for (uint32_t depth : {8u, 24u}) {
            CPxImage image;
            MakeUniform(&image, 10, 7, Quad(77, 150, 20));
            if (depth == 8)
                ASSERT_TRUE(image.ReduceDepth(8, 0, nullptr, 0));
            // The reference colour is read after the depth change, since the reduction may have
            // replaced the original by a nearby colour.
            const PxRGBQuad colour = image.ReadPixelColor(0, 0);
            ASSERT_TRUE(ops[n](image));
            for (int32_t y = 0; y < 7; ++y)
                for (int32_t x = 0; x < 10; ++x)
                    ASSERT_TRUE(SameRgb(image.ReadPixelColor(x, y), colour))
                        << "operation " << n << " at " << depth << " bits, pixel (" << x << ", " << y << ")";
        }
    }
}

TEST(AddNoise, StaysWithinTheLevelAndKeepsTheMean)
{
    srand(11);
    CPxImage image;
    // A base of 128 keeps the noise away from the limits. Level 60 allows 30 to each side, so the
    // values stay within 98..158, where no clamping at 0 or 255 can shift the mean.
    MakeUniform(&image, 40, 40, Quad(128, 128, 128));
    ASSERT_TRUE(image.AddNoise(60));
    int64_t sum = 0;
    int changed = 0;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const PxRGBQuad c = image.ReadPixelColor(x, y);
            for (uint8_t v : {c.rgbRed, c.rgbGreen, c.rgbBlue}) {
                EXPECT_LE(std::abs(v - 128), 30) << "noise beyond half the level at " << x << "," << y;
                sum += v;
                changed += v != 128;
            }
        }
    // There are 40 * 40 * 3 = 4800 channel values, so this asks for changes in a little over a
    // fifth of them. The mean check below catches noise that leans to one side.
    EXPECT_GT(changed, 1000) << "hardly any noise added";
    EXPECT_NEAR(sum / (40.0 * 40 * 3), 128.0, 2.0);
}

TEST(FrostedGlass, MovesPixelsOnlyWithinTheRadiusAndCarriesAlpha)
{
    srand(5);
    // Both sizes fit in a byte, so the colour of a pixel can store its position without wrapping.
    // After the filter, red and green tell from which column and row the pixel came, and their
    // distance to the present place is the distance moved.
    const int32_t width = 30, height = 20, radius = 2;
    CPxImage image(width, height, 24, IMAGE_TYPE_BMP);
    ASSERT_TRUE(image.CreateAlpha());
    // Each pixel's colour names its own position, alpha mirrors red.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            image.WritePixelColor(x, y, Quad(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0), false);
            image.WriteAlpha(x, y, static_cast<uint8_t>(x));
        }
    ASSERT_TRUE(image.FrostedGlass(radius));
    int moved = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const PxRGBQuad c = image.ReadPixelColor(x, y);
            EXPECT_LE(std::abs(c.rgbRed - x), radius) << "at " << x << "," << y;
            EXPECT_LE(std::abs(c.rgbGreen - y), radius) << "at " << x << "," << y;
            EXPECT_EQ(image.ReadAlpha(x, y), c.rgbRed) << "alpha did not travel with its pixel at " << x << "," << y;
            moved += c.rgbRed != x || c.rgbGreen != y;
        }
    EXPECT_GT(moved, width * height / 3) << "hardly any pixel moved";
}

// ---- Blending ----

TEST(BlendImage, OpacityPositionAndClipping)
{
    // The overlay is 4 x 3 on a base of 8 x 5. At (6, 3) only its first two columns and two rows
    // fall inside, and the base must not grow to hold the rest. Opacity 0x180 has the low byte
    // 128, about half: 10 and 250 meet at 130.
    struct Case {
        int32_t x0, yFromTop, opacity;
        PxRGBQuad insideOverlay;
    } cases[] = {
        {0, 0, 0, Quad(10, 20, 30)},
        {0, 0, 255, Quad(250, 200, 150)},
        {2, 1, 255, Quad(250, 200, 150)},
        {6, 3, 255, Quad(250, 200, 150)},  // reaches beyond the right and bottom edges
        {1, 1, 0x180, Quad(130, 110, 90)},  // only the low byte counts: 128
    };
    for (const Case& c : cases) {
        CPxImage base, overlay;
        MakeUniform(&base, 8, 5, Quad(10, 20, 30));
        MakeUniform(&overlay, 4, 3, Quad(250, 200, 150));
        ASSERT_TRUE(base.BlendImage(&overlay, c.x0, c.yFromTop, c.opacity));
        ASSERT_EQ(base.Width(), 8);
        ASSERT_EQ(base.Height(), 5);
        for (int32_t t = 0; t < 5; ++t)
            for (int32_t x = 0; x < 8; ++x) {
                const bool inside = x >= c.x0 && x < c.x0 + 4 && t >= c.yFromTop && t < c.yFromTop + 3;
                const PxRGBQuad expected = inside ? c.insideOverlay : Quad(10, 20, 30);
                // The position of the overlay counts rows from the top, while pixels are read with
                // row 0 at the bottom. In a picture of five rows, row t from the top is row 4 - t.
                const PxRGBQuad actual = base.ReadPixelColor(x, 4 - t);
                EXPECT_TRUE(SameRgb(actual, expected))
                    << "overlay at " << c.x0 << "," << c.yFromTop << " opacity " << c.opacity << ": pixel " << x
                    << " row " << t << " from the top is " << Describe(actual);
            }
    }
    CPxImage base;
    MakeUniform(&base, 2, 2, Quad(1, 2, 3));
    EXPECT_FALSE(base.BlendImage(nullptr, 0, 0, 128)) << "a missing overlay was accepted";
}

// ---- Histogram ----

TEST(Histogram, CountsEveryPixelOnceInEachChannel)
{
    for (uint32_t depth : {1u, 4u, 8u, 24u}) {
        CPxImage image;
        MakePatterned(&image, 17, 9, depth);
        int32_t red[256], green[256], blue[256], grey[256];
        const int32_t largest = image.ComputeHistogram(red, green, blue, grey);
        int64_t sums[4] = {};
        int32_t biggest = 0;
        for (int i = 0; i < 256; ++i) {
            const int32_t values[4] = {red[i], green[i], blue[i], grey[i]};
            for (int c = 0; c < 4; ++c) {
                sums[c] += values[c];
                // ComputeHistogram returns one number, the largest count found in any of the four
                // arrays. The test finds it again from the arrays, so a maximum taken over some
                // channels only would show.
                biggest = std::max(biggest, values[c]);
            }
        }
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(sums[c], 17 * 9) << depth << " bits, channel " << c << " does not sum to the pixel count";
        EXPECT_EQ(largest, biggest) << depth << " bits";
    }
}

TEST(Histogram, UniformImageAndNullArrays)
{
    CPxImage image;
    MakeUniform(&image, 2, 2, Quad(40, 50, 60));
    int32_t red[256], green[256], blue[256], grey[256];
    red[7] = 99;  // stale values must be cleared
    EXPECT_EQ(image.ComputeHistogram(red, green, blue, grey), 4);
    EXPECT_EQ(red[40], 4);
    EXPECT_EQ(red[7], 0);
    EXPECT_EQ(green[50], 4);
    EXPECT_EQ(blue[60], 4);
    // The grey is (12240 + 30050 + 7020) >> 10 = 48, so all four pixels fall into that one entry.
    EXPECT_EQ(grey[(306 * 40 + 601 * 50 + 117 * 60) >> 10], 4);
    // Any array may be null and is then left out. With none given there is nothing to count and
    // the result is 0. With green alone it is the largest green count, 4.
    EXPECT_EQ(image.ComputeHistogram(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(image.ComputeHistogram(nullptr, green, nullptr, nullptr), 4);
}

TEST(Histogram, SelectionCountsOnlySelectedPixels)
{
    CPxImage image;
    MakeUniform(&image, 6, 6, Quad(9, 9, 9));
    ASSERT_TRUE(image.ExtendSelection(1, 1, 4, 3));
    ASSERT_TRUE(image.ExtendSelection(5, 5, 6, 6));
    int32_t grey[256];
    // The bounds exclude their right and lower ends: 3 columns by 2 rows plus 1 pixel make 7. All
    // pixels share one grey, so the largest count equals the number of pixels counted.
    EXPECT_EQ(image.ComputeHistogram(nullptr, nullptr, nullptr, grey), 7);
}

TEST(Histogram, ColourSpacesConvertBeforeCounting)
{
    struct Case {
        // The stored bytes are taken as channels of the given space and turned into RGB before
        // counting. A hue of 30 stands for 30 / 255 * 360, about 42 degrees. In space 2 the
        // neutral chroma is 128: with 228 in the last channel red rises from 100 to 240, green
        // falls to 28 and blue stays.
        int32_t space;
        PxRGBQuad stored;
        PxRGBQuad counted;
    } cases[] = {
        {0, Quad(10, 20, 30), Quad(10, 20, 30)},
        {1, Quad(0, 0, 128), Quad(128, 128, 128)},     // HSL without saturation is grey
        {1, Quad(30, 200, 90), Quad(160, 119, 19)},    // hue 42: red high, green on the rising ramp
        {1, Quad(200, 100, 180), Quad(192, 150, 209)}, // hue 282: lightness above one half
        {2, Quad(100, 128, 128), Quad(100, 100, 100)}, // YUV without chroma
        {2, Quad(100, 128, 228), Quad(240, 28, 100)},
        {3, Quad(60, 128, 128), Quad(60, 60, 60)},     // YIQ without chroma
        {4, Quad(0, 0, 0), Quad(0, 0, 0)},
        {4, Quad(0, 100, 0), Quad(0, 187, 0)},
    };
    for (const Case& c : cases) {
        CPxImage image;
        MakeUniform(&image, 1, 1, c.stored);
        int32_t red[256], green[256], blue[256];
        // With a single pixel exactly one entry per channel is filled. Finding the 1 at the
        // expected place therefore settles the converted colour completely.
        ASSERT_EQ(image.ComputeHistogram(red, green, blue, nullptr, c.space), 1);
        EXPECT_EQ(red[c.counted.rgbRed], 1) << "space " << c.space << " red of " << Describe(c.stored);
        EXPECT_EQ(green[c.counted.rgbGreen], 1) << "space " << c.space << " green of " << Describe(c.stored);
        EXPECT_EQ(blue[c.counted.rgbBlue], 1) << "space " << c.space << " blue of " << Describe(c.stored);
    }
}

}  // namespace
