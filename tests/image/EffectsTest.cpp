// The application's effects: levels and sepia, fit in box, the blurs,
// emboss, oil paint and the hue-saturation-lightness adjustment.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "image/AppImage.h"
#include "image/Levels.h"
#include "tests/image/PixelHelpers.h"
#include "tests/image/TestUtil.h"

namespace {

using testutil::Quad;
using testutil::Describe;
using testutil::SameRgb;
using testutil::MakeUniform;

// Puts red in the low byte and blue in the third, the COLORREF order that LevelsTable::Build is
// given its black and white points in. Packed(0, 0, 255) is therefore 0x00FF0000, the same blue
// that the FitInBox test passes as a literal.
uint32_t Packed(uint8_t red, uint8_t green, uint8_t blue)
{
    return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16);
}

// Converts both pictures to RGBA first, so images of different depths or classes go through one
// comparison. The result is a text that the tests expect to be empty when the pictures match, and
// it doubles as the failure message. Keep the expected picture as the first argument so that
// message reads the right way round.
std::string SamePicture(const CPxImage& expected, const CPxImage& actual)
{
    return testutil::CompareRgba(testutil::ToRgba(expected), testutil::ToRgba(actual), 0, true);
}

// The full input range, a gamma of 1 and the full output range map each value to itself. The first
// LevelsTable test checks this, and the later tests that start from this table depend on it.
LevelsTable IdentityLevels()
{
    LevelsTable table;
    const float gammas[3] = {1.0f, 1.0f, 1.0f};
    table.Build(Packed(0, 0, 0), Packed(255, 255, 255), gammas, Packed(0, 0, 0), Packed(255, 255, 255));
    return table;
}

// Starts from the identity so that the valid flag and the reserved table come from a real Build,
// then overwrites only the three colour tables. A value of 10 becomes 245 and 100 becomes 155,
// which are the numbers the ApplyLevels cases expect.
LevelsTable InvertingLevels()
{
    LevelsTable table = IdentityLevels();
    for (int v = 0; v < 256; ++v)
        table.red[v] = table.green[v] = table.blue[v] = static_cast<uint8_t>(255 - v);
    return table;
}

// One effect behind a uniform signature, so that the shared tests can loop over all of them. A
// null destination makes the effect work in place; otherwise the result goes to the destination.
// The name is used for messages and also for lookups, so it has to stay in step with the tests
// that compare it.
struct Effect {
    const char* name;
    std::function<bool(CAppImage&, CPxImage*)> run;
};

// Each entry fixes parameters strong enough to alter the test pattern visibly, because the
// destination test fails for an effect that changes nothing. Neutral values such as AdjustHsl(0,
// 100, 0) would not do here. An effect added to this list is also run by the tests for missing
// pixels, destination and abort.
std::vector<Effect> AllEffects()
{
    // Static because the lambdas hand out its address and run long after this function has
    // returned. A local table would leave them with a dangling pointer.
    static const LevelsTable inverting = InvertingLevels();
    return {
        {"ApplyLevels", [](CAppImage& i, CPxImage* d) { return i.ApplyLevels(&inverting, 0, d); }},
        {"Sepia", [](CAppImage& i, CPxImage* d) { return i.Sepia(&inverting, d); }},
        {"MotionBlur", [](CAppImage& i, CPxImage* d) { return i.MotionBlur(4, 30.0f, 0, d); }},
        {"GaussianBlur", [](CAppImage& i, CPxImage* d) { return i.GaussianBlur(2, d); }},
        {"RadialBlur", [](CAppImage& i, CPxImage* d) { return i.RadialBlur(20.0f, d); }},
        {"Emboss", [](CAppImage& i, CPxImage* d) { return i.Emboss(45.0f, d); }},
        {"OilPaint", [](CAppImage& i, CPxImage* d) { return i.OilPaint(2, 20, d); }},
        {"AdjustHsl", [](CAppImage& i, CPxImage* d) { return i.AdjustHsl(40, 80, 10, d); }},
    };
}

// ---- LevelsTable ----

TEST(LevelsTable, IdentityParametersGiveIdentityTables)
{
    const LevelsTable table = IdentityLevels();
    EXPECT_EQ(table.valid, 1);
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(table.red[v], v) << "red at " << v;
        EXPECT_EQ(table.green[v], v) << "green at " << v;
        EXPECT_EQ(table.blue[v], v) << "blue at " << v;
        // The reserved table has no range or gamma parameter of its own, yet a successful Build
        // fills it with the identity.
        EXPECT_EQ(table.reserved[v], v) << "reserved at " << v;
    }
}

// Traces the formula through the red channel: scale the input to 0..1, raise it to gamma, stretch
// it over the output range and cut off the fraction. With input 50..200, value 125 is 0.5, giving
// 127.5 and so 127. Gamma 2 makes that 0.25 and 63; gamma 0.5 makes it 0.707 and 180. Inputs
// outside the range clamp to its ends.
TEST(LevelsTable, ValuesFollowTheRangesAndGamma)
{
    // The last row covers gamma 0, which is accepted: 0.5 to the power 0 is 1, so value 15 lands
    // on the output white, 40.
    struct Case {
        int inBlack, inWhite;
        float gamma;
        int outBlack, outWhite;
        int v, expected;
    } cases[] = {
        {50, 200, 1.0f, 0, 255, 49, 0},    {50, 200, 1.0f, 0, 255, 50, 0},    {50, 200, 1.0f, 0, 255, 125, 127},
        {50, 200, 1.0f, 0, 255, 199, 253}, {50, 200, 1.0f, 0, 255, 200, 255}, {50, 200, 2.0f, 0, 255, 125, 63},
        {50, 200, 0.5f, 0, 255, 125, 180}, {0, 255, 1.0f, 100, 150, 0, 100},  {0, 255, 1.0f, 100, 150, 128, 125},
        {0, 255, 1.0f, 100, 150, 255, 150}, {10, 20, 0.0f, 30, 40, 15, 40},
    };
    for (const Case& c : cases) {
        LevelsTable table;
        const float gammas[3] = {c.gamma, 1.0f, 1.0f};
        // Only red receives the case's ranges. Green and blue keep 0..255, so the check on green
        // below shows that one channel's parameters do not leak into another.
        table.Build(Packed(uint8_t(c.inBlack), 0, 0), Packed(uint8_t(c.inWhite), 255, 255), gammas,
                    Packed(uint8_t(c.outBlack), 0, 0), Packed(uint8_t(c.outWhite), 255, 255));
        ASSERT_EQ(table.valid, 1);
        EXPECT_EQ(table.red[c.v], c.expected) << "input " << c.inBlack << ".." << c.inWhite << " gamma " << c.gamma
                                              << " output " << c.outBlack << ".." << c.outWhite << " at " << c.v;
        EXPECT_EQ(table.green[c.v], c.v) << "green is an identity channel here";
    }
}

// One bad channel must stop the whole build, including the channels before it in order. The cases
// spread the fault over red, green and blue so that a Build which writes each table as soon as its
// own channel passes would be caught.
TEST(LevelsTable, RejectedChannelClearsTheFlagAndWritesNoTable)
{
    // A NaN compares false with everything, so a check written only as gamma < 0 would let it
    // through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        uint32_t inBlack, inWhite, outBlack, outWhite;
        float gammas[3];
    } cases[] = {
        {"red output white below black", Packed(0, 0, 0), Packed(255, 255, 255), Packed(200, 0, 0),
         Packed(100, 255, 255), {1, 1, 1}},
        {"green input black at white", Packed(0, 90, 0), Packed(255, 90, 255), Packed(0, 0, 0),
         Packed(255, 255, 255), {1, 1, 1}},
        {"blue gamma negative", Packed(0, 0, 0), Packed(255, 255, 255), Packed(0, 0, 0), Packed(255, 255, 255),
         {1, 1, -0.5f}},
        {"green gamma not a number", Packed(0, 0, 0), Packed(255, 255, 255), Packed(0, 0, 0),
         Packed(255, 255, 255), {1, nan, 1}},
    };
    for (const Case& c : cases) {
        LevelsTable table;
        // Fills the tables with a marker before Build. At index 100 an identity channel would hold
        // 100, so finding 7 there afterwards proves the table was left alone.
        memset(table.red, 7, sizeof table.red);
        memset(table.green, 7, sizeof table.green);
        memset(table.blue, 7, sizeof table.blue);
        memset(table.reserved, 7, sizeof table.reserved);
        table.Build(c.inBlack, c.inWhite, c.gammas, c.outBlack, c.outWhite);
        EXPECT_EQ(table.valid, 0) << c.what;
        const uint8_t* tables[3] = {table.red, table.green, table.blue};
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(tables[t][100], 7) << c.what << ": table " << t << " was written";
        EXPECT_EQ(table.reserved[100], 7) << c.what << ": the reserved table was filled";
    }
}

// ---- Behaviour shared by every effect ----

TEST(Effects, EveryEffectRefusesAnImageWithoutPixels)
{
    for (const Effect& e : AllEffects()) {
        // A default-constructed image has no pixels allocated. The effects have to report that by
        // returning false.
        CAppImage empty;
        EXPECT_FALSE(e.run(empty, nullptr)) << e.name;
    }
    // The entries of AllEffects always pass a table, so the null table is tried separately, on an
    // image that does have pixels. That way the refusal can only come from the missing table.
    CAppImage image;
    MakeUniform(&image, 2, 2, Quad(1, 2, 3));
    EXPECT_FALSE(image.ApplyLevels(nullptr, 0)) << "levels without a table";
    EXPECT_FALSE(image.Sepia(nullptr)) << "sepia without a table";
}

TEST(Effects, DestinationReceivesTheResultAndTheSourceStaysAsItWas)
{
    for (const Effect& e : AllEffects()) {
        // Both a palette depth and a true-colour depth are run, since an effect may treat the two
        // differently.
        for (uint32_t depth : {8u, 24u}) {
            CAppImage image;
            ASSERT_NE(image.AllocateDib(12, 9, depth, IMAGE_TYPE_BMP), nullptr);
            testutil::FillPattern(&image);
            // The copies are taken before anything runs. The destination starts out equal to the
            // source, so an effect that returned true without writing to it would show up as a
            // difference from the in-place result.
            CPxImage original(image, true, true, true);
            CPxImage viaDestination(image, true, true, true);
            CAppImage inPlace;
            inPlace.CopyFrom(image, true, true, true);

            ASSERT_TRUE(e.run(image, &viaDestination)) << e.name;
            ASSERT_TRUE(e.run(inPlace, nullptr)) << e.name;
            // Compares the source with its earlier copy after the destination run only; the
            // in-place run worked on a separate image.
            EXPECT_EQ(SamePicture(original, image), "") << e.name << " at " << depth << " bits changed its source";
            EXPECT_EQ(SamePicture(inPlace, viaDestination), "")
                << e.name << " at " << depth << " bits: destination differs from the in-place result";
            // Guards the two checks above: an effect that did nothing would leave the source
            // intact and give equal results both ways.
            EXPECT_NE(SamePicture(original, inPlace), "") << e.name << " at " << depth << " bits changed nothing";
        }
    }
}

// An aborted effect still returns true, so the return value does not tell a stopped run from a
// finished one. Only the pixels do, which is why the picture is compared with a copy.
TEST(Effects, AbortStopsEveryEffectAndEscapeOnlyLevels)
{
    for (const Effect& e : AllEffects()) {
        const std::string name = e.name;
        // These two stop for the escape code as well as for the abort byte. The other effects must
        // ignore the escape code and complete their work.
        const bool honoursEscape = name == "ApplyLevels" || name == "Sepia";
        for (bool escape : {false, true}) {
            CAppImage image;
            ASSERT_NE(image.AllocateDib(10, 6, 24, IMAGE_TYPE_BMP), nullptr);
            testutil::FillPattern(&image);
            CPxImage before(image, true, true, true);
            if (escape)
                image.SetEscapeCode(1);
            else
                image.m_abort = 1;
            EXPECT_TRUE(e.run(image, nullptr)) << name;
            // The abort byte counts for every effect, the escape code only for the two above. For
            // GaussianBlur with the escape code this is false, so its picture has to differ from
            // the copy.
            const bool honoured = !escape || honoursEscape;
            // The stop request is set before the run, so an effect that honours it must leave
            // every pixel as it was, not just end early with some rows done.
            EXPECT_EQ(SamePicture(before, image).empty(), honoured)
                << name << (escape ? " with the escape code" : " with the abort byte")
                << (honoured ? " went on" : " stopped");
        }
    }
}

// The last progress report each effect makes, recorded by a plain function
// as the editor installs one.
int32_t g_lastDone = -1, g_lastTotal = -1, g_reports = 0;
// The counters are globals because the progress hook is a plain function pointer and cannot carry
// captured state.
int32_t RecordProgress(int32_t done, int32_t total)
{
    g_lastDone = done;
    g_lastTotal = total;
    ++g_reports;
    return 0;
}

// Pins the last pair of numbers each effect reports. Levels, sepia and motion blur count rows from
// zero, so nine rows end at 8 of 9, while the others finish on 100 of 100. Changing either scheme
// changes what a progress display sees at the end.
TEST(Effects, ProgressEndsWhereTheEditorExpectsIt)
{
    struct Case {
        const char* name;
        int32_t done, total;  // the last report
    } cases[] = {
        {"ApplyLevels", 8, 9}, {"Sepia", 8, 9},     {"MotionBlur", 8, 9}, {"GaussianBlur", 100, 100},
        {"RadialBlur", 100, 100}, {"Emboss", 100, 100}, {"OilPaint", 100, 100}, {"AdjustHsl", 100, 100},
    };
    const std::vector<Effect> effects = AllEffects();
    for (const Case& c : cases) {
        for (const Effect& e : effects) {
            // The name has to match an entry of AllEffects for the case to run.
            if (std::string(e.name) != c.name)
                continue;
            CAppImage image;
            ASSERT_NE(image.AllocateDib(12, 9, 24, IMAGE_TYPE_BMP), nullptr);
            testutil::FillPattern(&image);
            image.m_progressProc = RecordProgress;
            // With a step of 4, nine rows leave room for reports at 0, 4 and 8. That is the
            // minimum of three asked for below, and it makes 8 the last row reported.
            image.m_progressStep = 4;
            // Only the count is reset for each effect. The last pair may still hold an earlier
            // effect's numbers, so the count check also shows that the pair is fresh.
            g_reports = 0;
            ASSERT_TRUE(e.run(image, nullptr)) << c.name;
            EXPECT_GE(g_reports, 3) << c.name << " hardly reported";
            EXPECT_EQ(g_lastDone, c.done) << c.name;
            EXPECT_EQ(g_lastTotal, c.total) << c.name;
        }
    }
}

// An average of equal values must give that value back, at the borders too. A divisor that does
// not match the weights actually summed would show as a shifted colour. Motion blur is absent
// because it darkens slightly, as its own weight test records.
TEST(Effects, BlursKeepUniformImagesUniform)
{
    // Radius 40 reaches far beyond the 13 x 9 picture on all sides, so most of the window lies
    // outside it. The negative amount turns the radial blur the other way.
    const std::function<bool(CAppImage&)> blurs[] = {
        [](CAppImage& i) { return i.GaussianBlur(1); },
        [](CAppImage& i) { return i.GaussianBlur(4); },
        [](CAppImage& i) { return i.GaussianBlur(40); },
        [](CAppImage& i) { return i.RadialBlur(30.0f); },
        [](CAppImage& i) { return i.RadialBlur(-5.0f); },
        [](CAppImage& i) { return i.OilPaint(3, 50); },
    };
    for (size_t n = 0; n < sizeof(blurs) / sizeof(blurs[0]); ++n) {
        CAppImage image;
        MakeUniform(&image, 13, 9, Quad(201, 17, 99));
        ASSERT_TRUE(blurs[n](image));
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 13; ++x)
                ASSERT_TRUE(SameRgb(image.ReadPixelColor(x, y), Quad(201, 17, 99)))
                    << "blur " << n << " changed pixel (" << x << ", " << y << ") to "
                    << Describe(image.ReadPixelColor(x, y));
    }
}

// ---- Levels and sepia ----

TEST(ApplyLevels, IdentityChangesNothingAndChannelsMapAlone)
{
    const LevelsTable identity = IdentityLevels();
    const LevelsTable inverting = InvertingLevels();
    struct Case {
        const LevelsTable* table;
        int32_t channel;
        PxRGBQuad expected;
    } cases[] = {
        {&identity, 0, Quad(10, 100, 200)},  {&inverting, 1, Quad(245, 100, 200)},
        {&inverting, 2, Quad(10, 155, 200)}, {&inverting, 3, Quad(10, 100, 55)},
        {&inverting, 0, Quad(245, 155, 55)}, {&inverting, 9, Quad(245, 155, 55)},
    };
    for (const Case& c : cases) {
        for (uint32_t depth : {8u, 24u}) {
            CAppImage image;
            MakeUniform(&image, 4, 3, Quad(10, 100, 200));
            if (depth == 8) {
                ASSERT_TRUE(image.ReduceDepth(8, 0, nullptr, 0));
                // Depth reduction need not keep the colour exactly, so the palette entry the
                // pixels use is set back to the precise value before the levels are applied.
                image.SetPaletteQuad(image.ReadPixelIndex(0, 0), Quad(10, 100, 200));
            }
            ASSERT_TRUE(image.ApplyLevels(c.table, c.channel));
            EXPECT_TRUE(SameRgb(image.ReadPixelColor(3, 2), c.expected))
                << depth << " bits, channel " << c.channel << " gave " << Describe(image.ReadPixelColor(3, 2));
        }
    }
}

// The selection's right and bottom edges are exclusive: 1, 1, 3, 3 covers columns and rows 1 and
// 2, which is 4 of the 25 pixels. Black inverts to 255, so each pixel shows plainly whether it was
// touched.
TEST(ApplyLevels, SelectionLimitsTheChange)
{
    const LevelsTable inverting = InvertingLevels();
    CAppImage image;
    MakeUniform(&image, 5, 5, Quad(0, 0, 0));
    ASSERT_TRUE(image.ExtendSelection(1, 1, 3, 3));
    ASSERT_TRUE(image.ApplyLevels(&inverting, 0));
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(image.ReadPixelColor(x, y).rgbRed, inside ? 255 : 0) << "at " << x << "," << y;
        }
}

// The grey is 0.299 red + 0.587 green + 0.114 blue with the fraction dropped: pure green gives
// 149.7 and so 149. The fraction goes after the sum, not per channel, since 76 + 149 + 29 is only
// 254 while white must give 255.
TEST(Sepia, GreysThroughTheTables)
{
    struct Case {
        PxRGBQuad colour;
        uint8_t grey;
    } cases[] = {{Quad(255, 255, 255), 255}, {Quad(255, 0, 0), 76}, {Quad(0, 0, 255), 29}, {Quad(0, 255, 0), 149},
                 {Quad(0, 0, 0), 0}};
    const LevelsTable identity = IdentityLevels();
    // Each output channel looks the same grey up in its own table. Pure red has grey 76, so these
    // tables turn it into 76, 38 and 19.
    LevelsTable toned = IdentityLevels();
    for (int v = 0; v < 256; ++v) {
        toned.green[v] = static_cast<uint8_t>(v / 2);
        toned.blue[v] = static_cast<uint8_t>(v / 4);
    }
    for (const Case& c : cases) {
        CAppImage image;
        MakeUniform(&image, 2, 2, c.colour);
        CAppImage tonedImage;
        // The copy must be taken before the first Sepia call, which overwrites the image in place.
        tonedImage.CopyFrom(image, true, true, true);
        ASSERT_TRUE(image.Sepia(&identity));
        EXPECT_TRUE(SameRgb(image.ReadPixelColor(1, 1), Quad(c.grey, c.grey, c.grey)))
            << Describe(c.colour) << " gave " << Describe(image.ReadPixelColor(1, 1));
        ASSERT_TRUE(tonedImage.Sepia(&toned));
        EXPECT_TRUE(SameRgb(tonedImage.ReadPixelColor(0, 0), Quad(c.grey, c.grey / 2, c.grey / 4)))
            << Describe(c.colour) << " through toned tables gave " << Describe(tonedImage.ReadPixelColor(0, 0));
    }
}

// ---- Fit in box ----

TEST(FitInBox, ShrinksKeepingAspectAndCentresOnTheCanvas)
{
    // The first case scales by 100 / 400 to 100 x 50 and leaves (100 - 50) / 2 = 25 rows above.
    // The last one would shrink 2 rows to 0.02, so the height is held at 1 and the top margin is 9
    // / 2, cut to 4.
    struct Case {
        int32_t width, height, boxW, boxH;
        int32_t pictureLeft, pictureTop, pictureW, pictureH;  // picture coordinates from the top
    } cases[] = {
        {400, 200, 100, 100, 0, 25, 100, 50},
        {200, 400, 100, 100, 25, 0, 50, 100},
        {30, 20, 100, 50, 35, 15, 30, 20},  // already fits: only centred
        {1000, 2, 10, 10, 0, 4, 10, 1},     // a sliver keeps one row
    };
    for (const Case& c : cases) {
        CAppImage image;
        // A uniform picture keeps its colour when shrunk, so each canvas pixel is exactly either
        // the picture's colour or the background's, and the placement can be checked to the pixel.
        MakeUniform(&image, c.width, c.height, Quad(200, 50, 50));
        ASSERT_TRUE(image.FitInBox(c.boxW, c.boxH, 0x00FF0000 /* blue as COLORREF */, 1));
        ASSERT_EQ(image.Width(), c.boxW);
        ASSERT_EQ(image.Height(), c.boxH);
        for (int32_t t = 0; t < c.boxH; ++t)
            for (int32_t x = 0; x < c.boxW; ++x) {
                const bool picture = x >= c.pictureLeft && x < c.pictureLeft + c.pictureW && t >= c.pictureTop &&
                                     t < c.pictureTop + c.pictureH;
                const PxRGBQuad expected = picture ? Quad(200, 50, 50) : Quad(0, 0, 255);
                // Pixel rows are numbered from the bottom, while the cases count from the top,
                // hence the flip. Without it the sliver, with 4 rows above and 5 below, would be
                // looked for one row off.
                ASSERT_TRUE(SameRgb(image.ReadPixelColor(x, c.boxH - 1 - t), expected))
                    << c.width << "x" << c.height << " into " << c.boxW << "x" << c.boxH << ": pixel " << x
                    << " row " << t << " from the top";
            }
    }
}

TEST(FitInBox, RefusesEmptyBoxes)
{
    for (int32_t w : {0, -3, 5}) {
        CAppImage image;
        MakeUniform(&image, 4, 4, Quad(1, 2, 3));
        // Pairs each width with a height so that one side at a time is bad: 0 x 5, -3 x 5 and 5 x
        // 0.
        const int32_t h = w == 5 ? 0 : 5;
        EXPECT_FALSE(image.FitInBox(w, h, 0, 0)) << w << "x" << h;
        EXPECT_EQ(image.Width(), 4);
    }
}

// ---- Motion blur ----

TEST(MotionBlur, LineFollowsTheAngle)
{
    struct Case {
        int32_t distance;
        float angle;
        uint8_t centred;
        std::vector<int32_t> xs, ys;
    } cases[] = {
        {10, 20.0f, 0, {0, -1, -2, -3, -4, -5, -6, -7, -8, -9}, {0, 0, 1, 1, 1, 2, 2, 2, 3, 3}},
        {10, 20.0f, 1, {4, 3, 2, 1, 0, -1, -2, -3, -4}, {-1, -1, -1, 0, 0, 0, 0, 1, 1}},
        {6, 100.0f, 0, {0, 0, 0, 0, 1, 1}, {0, 1, 2, 3, 4, 5}},  // steep: y drives the steps
        {4, 45.0f, 0, {0, -1, -2}, {0, 1, 2}},                   // diagonal
        {1, 20.0f, 0, {0}, {0}},
        {0, 20.0f, 0, {0}, {0}},  // distance 0 counts as 1
        {1, 20.0f, 1, {0}, {0}},
        {5, std::numeric_limits<float>::quiet_NaN(), 0, {0}, {0}},  // no direction: the pixel alone
    };
    for (const Case& c : cases) {
        std::vector<int32_t> xs, ys;
        ASSERT_TRUE(CAppImage::MotionLine(c.distance, c.angle, c.centred, xs, ys));
        EXPECT_EQ(xs, c.xs) << "distance " << c.distance << " angle " << c.angle << " centred " << int(c.centred);
        EXPECT_EQ(ys, c.ys) << "distance " << c.distance << " angle " << c.angle << " centred " << int(c.centred);
    }
}

// Records a known loss of one level: white comes out as 254 even when the line is a single pixel.
// Column 10 of 20 lies far enough from the sides that a 10-pixel line stays inside the picture, so
// border handling plays no part.
TEST(MotionBlur, WeightDarkensWhiteSlightly)
{
    struct Case {
        int32_t distance;
        uint8_t centred;
        uint8_t expected;
    } cases[] = {{1, 1, 254}, {0, 0, 254}, {10, 0, 254}};
    for (const Case& c : cases) {
        CAppImage image;
        MakeUniform(&image, 20, 5, Quad(255, 255, 255));
        ASSERT_TRUE(image.MotionBlur(c.distance, 0.0f, c.centred));
        EXPECT_EQ(image.ReadPixelColor(10, 2).rgbRed, c.expected) << "distance " << c.distance;
    }
}

// A refusal returns false, leaves an error text and keeps the pixels. The second distance is far
// smaller than the first but still beyond what is accepted, so the limit is not only about values
// near the 32-bit range.
TEST(MotionBlur, AbsurdDistanceIsRefused)
{
    CAppImage image;
    MakeUniform(&image, 4, 4, Quad(5, 6, 7));
    EXPECT_FALSE(image.MotionBlur(2000000000, 10.0f, 0));
    EXPECT_FALSE(image.MotionBlur(70000, 20.0f, 1));
    EXPECT_STRNE(image.LastError(), "");
    EXPECT_TRUE(SameRgb(image.ReadPixelColor(1, 1), Quad(5, 6, 7)));
}

TEST(MotionBlur, SmearsAnEdgeAlongTheLine)
{
    CAppImage image;
    MakeUniform(&image, 12, 3, Quad(0, 0, 0));
    for (int32_t y = 0; y < 3; ++y)
        image.WritePixelColor(5, y, Quad(255, 255, 255), false);
    // Angle 180: each pixel averages itself and the three to its right.
    ASSERT_TRUE(image.MotionBlur(4, 180.0f, 0));
    // White stands in column 5, so the pixels that see it are columns 2 to 5. Each averages one
    // white among four, 255 / 4 = 63.75, stored as 63. A line running the wrong way would light
    // columns 5 to 8 instead.
    const uint8_t expected[12] = {0, 0, 63, 63, 63, 63, 0, 0, 0, 0, 0, 0};
    for (int32_t x = 0; x < 12; ++x)
        EXPECT_EQ(image.ReadPixelColor(x, 1).rgbRed, expected[x]) << "column " << x;
}

// ---- Tent blur ----

TEST(GaussianBlur, SpreadsAPointByTheTentWeights)
{
    CAppImage image;
    MakeUniform(&image, 9, 9, Quad(0, 0, 0));
    image.WritePixelColor(4, 4, Quad(255, 255, 255), false);
    ASSERT_TRUE(image.GaussianBlur(1));
    // Weights 1 2 1 in each direction, total 16: the centre keeps 4/16.
    struct Case {
        // The fractions are dropped: 4/16 of 255 is 63.75 and gives 63, a direct neighbour's 2/16
        // gives 31 and a diagonal's 1/16 gives 15. The last two points lie two pixels away,
        // outside the window, and must stay black.
        int32_t x, y;
        uint8_t expected;
    } cases[] = {{4, 4, 63}, {3, 4, 31}, {4, 5, 31}, {3, 3, 15}, {6, 4, 0}, {2, 2, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(image.ReadPixelColor(c.x, c.y).rgbGreen, c.expected) << "at " << c.x << "," << c.y;
    CAppImage zero;
    MakeUniform(&zero, 9, 9, Quad(0, 0, 0));
    zero.WritePixelColor(4, 4, Quad(255, 255, 255), false);
    ASSERT_TRUE(zero.GaussianBlur(0));
    EXPECT_EQ(SamePicture(image, zero), "") << "radius 0 does not act as radius 1";
}

// A tent of radius r has weights summing to (r + 1) squared in each direction, 4 for radius 1. At
// a radius of 2 to the power 30 that is about 2 to the power 60, far past 32 bits, so the call has
// to fail before it touches the picture.
TEST(GaussianBlur, HugeRadiusIsRefusedNotOverflowed)
{
    CAppImage image;
    MakeUniform(&image, 300, 300, Quad(9, 9, 9));
    EXPECT_FALSE(image.GaussianBlur(1 << 30));
    EXPECT_STRNE(image.LastError(), "");
    EXPECT_TRUE(SameRgb(image.ReadPixelColor(5, 5), Quad(9, 9, 9)));
}

// ---- Radial blur ----

TEST(RadialBlur, RotateStepApproximatesARotation)
{
    struct Case {
        double x, y;   // in pixels, 16.16 inside the step
        double angle;  // radians
    } cases[] = {
        {1, 0, 0.01},   {0, 1, 0.01},      {100, 50, -0.02},  {-80, 30, 0.03},
        // Large vectors whose 32-bit products overflow; the result still fits.
        {30000, 0, 0.1}, {-20000, 25000, 0.05}, {25000, -25000, 0.06},
    };
    for (const Case& c : cases) {
        int32_t x = static_cast<int32_t>(c.x * 65536), y = static_cast<int32_t>(c.y * 65536);
        const int32_t a = static_cast<int32_t>(c.angle * 65536);
        CAppImage::RotateStep(x, y, a);
        // The angle is read back from its fixed-point form, because 0.01 becomes 655 / 65536.
        // Comparing with the original angle would count that rounding as an error of the step.
        const double angle = a / 65536.0;
        const double ex = c.x * std::cos(angle) - c.y * std::sin(angle);
        const double ey = c.x * std::sin(angle) + c.y * std::cos(angle);
        const double tolerance = 0.002 * std::hypot(c.x, c.y) + 0.01;
        EXPECT_NEAR(x / 65536.0, ex, tolerance) << "x of (" << c.x << ", " << c.y << ") by " << c.angle;
        EXPECT_NEAR(y / 65536.0, ey, tolerance) << "y of (" << c.x << ", " << c.y << ") by " << c.angle;
    }
}

// A uniform picture makes the outcome independent of which pixels are sampled, so the test needs
// no view on what such amounts should look like. What it catches is a sample taken outside the
// picture or a wrong divisor.
TEST(RadialBlur, LargeAmountsAndPicturesStayDefined)
{
    // Steps and vectors whose 32-bit products overflow; the blur of a uniform
    // picture must still be that picture.
    struct Case {
        int32_t width, height;
        float amount;
    } cases[] = {{64, 64, 1000.0f}, {300, 20, 400.0f}, {16, 16, 1.0e9f}, {8, 8, -1.0e9f}};
    for (const Case& c : cases) {
        CAppImage image;
        MakeUniform(&image, c.width, c.height, Quad(40, 80, 120));
        ASSERT_TRUE(image.RadialBlur(c.amount)) << c.width << "x" << c.height << " amount " << c.amount;
        for (int32_t y = 0; y < c.height; y += 7)
            for (int32_t x = 0; x < c.width; x += 7)
                ASSERT_TRUE(SameRgb(image.ReadPixelColor(x, y), Quad(40, 80, 120)))
                    << c.width << "x" << c.height << " amount " << c.amount << " at " << x << "," << y;
    }
}

// The centre of a 21 x 21 picture is pixel 10, 10, which a rotation leaves in place. The other two
// pixels lie well above the centre's row, where turning carries samples across the column; level
// with the centre the motion runs almost along it and would show little.
TEST(RadialBlur, CentreStaysAndRimsSmear)
{
    CAppImage image;
    MakeUniform(&image, 21, 21, Quad(0, 0, 0));
    for (int32_t y = 0; y < 21; ++y)
        image.WritePixelColor(15, y, Quad(255, 255, 255), false);
    CPxImage before(image, true, true, true);
    ASSERT_TRUE(image.RadialBlur(10.0f));
    EXPECT_TRUE(SameRgb(image.ReadPixelColor(10, 10), Quad(0, 0, 0))) << "the centre moved";
    EXPECT_LT(image.ReadPixelColor(15, 18).rgbRed, 255) << "the bright column was not spread";
    EXPECT_GT(image.ReadPixelColor(14, 19).rgbRed, 0) << "nothing arrived beside the column";
}

// ---- Emboss ----

TEST(Emboss, UniformInteriorIsMidGreyAndEdgesShow)
{
    for (float angle : {0.0f, 45.0f, 90.0f, 135.0f, 200.0f, -30.0f}) {
        CAppImage image;
        MakeUniform(&image, 8, 8, Quad(180, 40, 220));
        ASSERT_TRUE(image.Emboss(angle));
        for (int32_t y = 1; y < 7; ++y)
            for (int32_t x = 1; x < 7; ++x)
                ASSERT_TRUE(SameRgb(image.ReadPixelColor(x, y), Quad(128, 128, 128)))
                    << "angle " << angle << " at " << x << "," << y << ": " << Describe(image.ReadPixelColor(x, y));
    }
    // A vertical edge between columns 3 and 4: the left kernel column weighs
    // cos of the angle, the right one minus that, so the edge turns dark at
    // angle 0 and light at angle 180 while flat parts stay mid-grey.
    struct Case {
        float angle;
        uint8_t atEdge;
    } cases[] = {{0.0f, 0}, {180.0f, 255}};
    for (const Case& c : cases) {
        CAppImage edge;
        MakeUniform(&edge, 8, 5, Quad(0, 0, 0));
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 4; x < 8; ++x)
                edge.WritePixelColor(x, y, Quad(100, 100, 100), false);
        ASSERT_TRUE(edge.Emboss(c.angle));
        // The jump of 100, taken over three kernel rows, carries the sum beyond the byte range, so
        // the result is clamped to 0 or 255. Both columns beside the edge see it. The first and
        // last entries only fill the array; the loop skips them.
        const uint8_t expected[8] = {0, 128, 128, c.atEdge, c.atEdge, 128, 128, 0};
        for (int32_t x = 1; x < 7; ++x)
            EXPECT_EQ(edge.ReadPixelColor(x, 2).rgbRed, expected[x]) << "angle " << c.angle << " column " << x;
    }
}

// ---- Oil paint ----

TEST(OilPaint, ParametersAreClampedAndTheMajorityWins)
{
    CAppImage a, b, c, d;
    CAppImage* images[4] = {&a, &b, &c, &d};
    for (CAppImage* image : images) {
        ASSERT_NE(image->AllocateDib(15, 11, 24, IMAGE_TYPE_BMP), nullptr);
        testutil::FillPattern(image);
    }
    ASSERT_TRUE(a.OilPaint(0, 20));
    ASSERT_TRUE(b.OilPaint(1, 20));
    EXPECT_EQ(SamePicture(b, a), "") << "radius 0 does not act as radius 1";
    ASSERT_TRUE(c.OilPaint(2, 300));
    ASSERT_TRUE(d.OilPaint(2, 255));
    EXPECT_EQ(SamePicture(d, c), "") << "300 levels do not act as 255";

    // One odd pixel in a 3 x 3 window loses to the eight around it.
    CAppImage speck;
    MakeUniform(&speck, 7, 7, Quad(20, 20, 20));
    // 20 and 250 are far apart in brightness, so they do not share one of the 10 levels. The level
    // with the most pixels supplies the colour, and the count is 8 against 1.
    speck.WritePixelColor(3, 3, Quad(250, 250, 250), false);
    ASSERT_TRUE(speck.OilPaint(1, 10));
    EXPECT_TRUE(SameRgb(speck.ReadPixelColor(3, 3), Quad(20, 20, 20)));
}

// ---- Hue, saturation and lightness ----

TEST(Hsv, ConversionsOfKnownColours)
{
    struct Case {
        PxRGBQuad colour;
        int32_t hue, saturation, value;
        PxRGBQuad back;
    } cases[] = {
        {Quad(255, 0, 0), 0, 100, 100, Quad(255, 0, 0)},
        {Quad(0, 255, 0), 120, 100, 100, Quad(0, 255, 0)},
        {Quad(0, 0, 255), 240, 100, 100, Quad(0, 0, 255)},
        {Quad(255, 0, 255), 300, 100, 100, Quad(255, 0, 255)},
        {Quad(255, 255, 255), 0, 0, 100, Quad(255, 255, 255)},
        {Quad(0, 0, 0), 0, 0, 0, Quad(0, 0, 0)},
        {Quad(128, 64, 0), 30, 100, 50, Quad(127, 63, 0)},
        {Quad(100, 150, 200), 210, 50, 78, Quad(99, 149, 198)},
    };
    for (const Case& c : cases) {
        const CAppImage::HsvTriple hsv = CAppImage::RgbToHsv(c.colour);
        EXPECT_EQ(hsv.hue, c.hue) << Describe(c.colour);
        EXPECT_EQ(hsv.saturation, c.saturation) << Describe(c.colour);
        EXPECT_EQ(hsv.value, c.value) << Describe(c.colour);
        const PxRGBQuad back = CAppImage::HsvToRgb(hsv);
        EXPECT_TRUE(SameRgb(back, c.back)) << Describe(c.colour) << " came back as " << Describe(back);
    }
    // Hue 360 can reach the conversion as the top of the range. It must fall in the same sector as
    // 0 instead of past the last one.
    CAppImage::HsvTriple full = {360, 100, 100};
    EXPECT_TRUE(SameRgb(CAppImage::HsvToRgb(full), Quad(255, 0, 0))) << "hue 360 is not hue 0";
}

// Whole percents would turn 100, 150, 200 into 99, 149, 198 on a round trip, so an exact match
// shows that the conversion was skipped. Neutral means shift 0, saturation 100 and lightness 0; a
// saturation of 0 would mean grey.
TEST(AdjustHsl, NeutralReturnsAtOnce)
{
    CAppImage image;
    ASSERT_NE(image.AllocateDib(9, 7, 24, IMAGE_TYPE_BMP), nullptr);
    testutil::FillPattern(&image);
    CPxImage before(image, true, true, true);
    ASSERT_TRUE(image.AdjustHsl(0, 100, 0));
    EXPECT_EQ(SamePicture(before, image), "") << "a neutral adjustment went through the HSV round trip";
}

TEST(AdjustHsl, SaturationHueAndLightness)
{
    struct Case {
        const char* what;
        PxRGBQuad colour;
        int32_t shift, saturation, lightness;
        // A check function instead of a fixed colour, since some cases promise only a relation,
        // such as equal channels or an unchanged hue.
        std::function<void(PxRGBQuad)> check;
    } cases[] = {
        {"no saturation gives grey", Quad(200, 30, 90), 0, 0, 0,
         [](PxRGBQuad c) { EXPECT_TRUE(c.rgbRed == c.rgbGreen && c.rgbGreen == c.rgbBlue) << Describe(c); }},
        {"magenta keeps its hue", Quad(255, 0, 255), 0, 50, 0,
         [](PxRGBQuad c) { EXPECT_EQ(CAppImage::RgbToHsv(c).hue, 300) << Describe(c); }},
        {"lightness 100 gives 254", Quad(12, 200, 77), 0, 100, 100,
         [](PxRGBQuad c) { EXPECT_TRUE(SameRgb(c, Quad(254, 254, 254))) << Describe(c); }},
        {"lightness -100 gives black", Quad(12, 200, 77), 0, 100, -100,
         [](PxRGBQuad c) { EXPECT_TRUE(SameRgb(c, Quad(0, 0, 0))) << Describe(c); }},
        {"hue 120 turns red green", Quad(255, 0, 0), 120, 100, 0,
         [](PxRGBQuad c) { EXPECT_TRUE(SameRgb(c, Quad(0, 255, 0))) << Describe(c); }},
        {"hue -120 turns red blue", Quad(255, 0, 0), -120, 100, 0,
         [](PxRGBQuad c) { EXPECT_TRUE(SameRgb(c, Quad(0, 0, 255))) << Describe(c); }},
        {"hue 480 wraps to 120", Quad(255, 0, 0), 480, 100, 0,
         [](PxRGBQuad c) { EXPECT_TRUE(SameRgb(c, Quad(0, 255, 0))) << Describe(c); }},
        {"saturation 150 pushes away from grey", Quad(150, 100, 100), 0, 150, 0,
         [](PxRGBQuad c) { EXPECT_GT(c.rgbRed - c.rgbGreen, 50) << Describe(c); }},
    };
    for (const Case& c : cases) {
        CAppImage image;
        MakeUniform(&image, 3, 3, c.colour);
        ASSERT_TRUE(image.AdjustHsl(c.shift, c.saturation, c.lightness)) << c.what;
        // The check functions print only the colour. The trace adds the case's description to
        // their failures and lasts until the end of the loop body, so it has to be set before the
        // call.
        SCOPED_TRACE(c.what);
        c.check(image.ReadPixelColor(1, 1));
    }
}

}  // namespace
