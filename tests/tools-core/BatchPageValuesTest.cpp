// What the batch pages make of typed values: the sequence example, the
// prefix check, the quiet number reads that keep the last good value, the
// watermark placement and drag, and the angle arrows.
#include <gtest/gtest.h>

#include <string>

#include "tools/core/BatchPageValues.h"

namespace {

TEST(BatchPageValues, SequenceExample)
{
    const struct {
        const char* prefix;
        int32_t width;
        int32_t outputType;
        const char* expected;
    } cases[] = {
        {"NewImage", 4, 3, "NewImage0001.jpg"},
        {"NewImage", 6, 3, "NewImage000001.jpg"},
        {"NewImage", 1, 3, "NewImage1.jpg"},
        {"x", 20, 3, "x00000000000000000001.jpg"},
        {"", 3, 3, "001.jpg"},
        {"100%", 2, 3, "100%01.jpg"},  // the prefix is text, never a format
        {"p", 0, 3, "p1.jpg"},
        {"p", 21, 3, "p1.jpg"},
        {"p", -4, 3, "p1.jpg"},
        // The extension is the one the job writes for the chosen format.
        {"NewImage", 4, 4, "NewImage0001.png"},
        {"NewImage", 4, 1, "NewImage0001.bmp"},
        {"NewImage", 4, 6, "NewImage0001.tif"},
        {"NewImage", 4, 9, "NewImage0001.wbmp"},
        {"NewImage", 4, 13, "NewImage0001.pgx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, SequenceNameExample(c.prefix, c.width, c.outputType))
            << c.prefix << " " << c.width << " type " << c.outputType;
}

TEST(BatchPageValues, ForbiddenPrefixCharacters)
{
    for (char c : std::string("\\/:*?\"<>|\t"))
        EXPECT_EQ(c, ForbiddenPrefixChar(std::string("ab") + c + "cd")) << c;
    const char* accepted[] = {"", "NewImage", "photo 2024-01_a.b", "caf\xE9", "(1)[2]{3}#~!"};
    for (const char* p : accepted)
        EXPECT_EQ(0, ForbiddenPrefixChar(p)) << p;
    EXPECT_EQ(':', ForbiddenPrefixChar("a:b*c")) << "the first one is named";
}

TEST(BatchPageValues, WholeNumberReadQuietly)
{
    const struct {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"12", true, 12},         {"-7", true, -7},       {"+3", true, 3},
        {" 42 ", true, 42},       {"0", true, 0},         {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"", false, 0},           {"-", false, 0},        {"+", false, 0},
        {"   ", false, 0},        {"1-", false, 0},       {"12a", false, 0},
        {"1 2", false, 0},        {"2147483648", false, 0}, {"3.5", false, 0},
    };
    for (const auto& c : cases) {
        int32_t value = -999;
        EXPECT_EQ(c.ok, ReadWholeNumber(c.text, &value)) << "'" << c.text << "'";
        EXPECT_EQ(c.ok ? c.value : -999, value) << "'" << c.text << "': a refused text keeps the value";
    }
}

TEST(BatchPageValues, DecimalReadQuietly)
{
    const struct {
        const char* text;
        bool ok;
        float value;
    } cases[] = {
        {"33.5", true, 33.5f}, {"-90", true, -90.0f}, {" 180 ", true, 180.0f}, {".5", true, 0.5f},
        {"1e2", true, 100.0f}, {"", false, 0},        {"-", false, 0},         {".", false, 0},
        {"12x", false, 0},     {"inf", false, 0},     {"nan", false, 0},       {"0x10", false, 0},
        {"1e999", false, 0},
    };
    for (const auto& c : cases) {
        float value = -999.0f;
        EXPECT_EQ(c.ok, ReadDecimalNumber(c.text, &value)) << "'" << c.text << "'";
        EXPECT_FLOAT_EQ(c.ok ? c.value : -999.0f, value) << "'" << c.text << "'";
    }
}

TEST(BatchPageValues, PlacementAndDragFromEitherEdge)
{
    // A 50-wide item in the span 100..400.
    EXPECT_EQ(110, PlaceFromEdge(100, 400, 50, 10, false));
    EXPECT_EQ(340, PlaceFromEdge(100, 400, 50, 10, true));
    EXPECT_EQ(90, PlaceFromEdge(100, 400, 50, -10, false));

    const struct {
        int32_t distance, delta;
        bool far;
        int32_t expected;
    } drags[] = {
        {20, 10, false, 30},  // moved away from the near edge
        {20, 10, true, 10},   // right-aligned text moved right comes nearer its edge
        {20, -10, true, 30},
        {5, 10, true, -5},    // past the edge is kept as typed
    };
    for (const auto& d : drags) {
        EXPECT_EQ(d.expected, DraggedDistance(d.distance, d.delta, d.far)) << d.distance << " " << d.delta;
        // The dragged item follows the mouse exactly.
        const int32_t before = PlaceFromEdge(0, 300, 40, d.distance, d.far);
        EXPECT_EQ(before + d.delta, PlaceFromEdge(0, 300, 40, DraggedDistance(d.distance, d.delta, d.far), d.far));
    }
}

TEST(BatchPageValues, AngleArrows)
{
    EXPECT_FLOAT_EQ(1.0f, SteppedAngle(0.0f, 1));
    EXPECT_FLOAT_EQ(32.5f, SteppedAngle(33.5f, -1));
    EXPECT_FLOAT_EQ(360.0f, SteppedAngle(359.5f, 5));
    EXPECT_FLOAT_EQ(-360.0f, SteppedAngle(-359.0f, -3));
}

}  // namespace
