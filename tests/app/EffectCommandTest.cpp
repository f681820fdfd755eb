// How each editing command turns its parameter slots into one image
// library call: the command's result on a small picture must equal the
// library operation called directly with the arguments the command stands
// for. Where truncation or single-precision arithmetic could pick a
// neighbouring argument, the case also names that wrong call and checks
// that it gives another picture, so the case can tell the two apart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "editor/EffectCommand.h"
#include "image/AppImage.h"
#include "image/Levels.h"
#include "res/editor_ids.h"

namespace {

typedef std::function<bool(CAppImage& source, CAppImage& destination)> Call;

// 24 x 18, 24 bits: gradients with a scattered pattern on top, so that
// filters of different sizes give different pictures.
void MakePicture(CAppImage& image, int bits)
{
    image.AllocateDib(24, 18, 24, 0);
    for (int32_t y = 0; y < image.Height(); ++y) {
        uint8_t* row = image.RowPointer(y);
        for (int32_t x = 0; x < image.Width(); ++x) {
            const uint32_t h = (uint32_t)(x * 73856093u) ^ (uint32_t)(y * 19349663u);
            row[3 * x] = (uint8_t)(x * 10 + (h % 40));
            row[3 * x + 1] = (uint8_t)(y * 14 + (h >> 8) % 30);
            row[3 * x + 2] = (uint8_t)((x + y) * 6 + (h >> 16) % 50);
        }
    }
    if (bits == 8)
        image.ReduceDepth(8, 0, nullptr, 0);
}

bool SamePicture(const CAppImage& a, const CAppImage& b)
{
    if (a.HasPixels() != b.HasPixels())
        return false;
    if (!a.HasPixels())
        return true;
    return a.Width() == b.Width() && a.Height() == b.Height() && a.BitsPerPixel() == b.BitsPerPixel() &&
           a.DibSize() == b.DibSize() && std::memcmp(a.PackedDib(), b.PackedDib(), a.DibSize()) == 0;
}

int32_t CountingProgress(int32_t, int32_t)
{
    return 0;
}

enum Progress { Step10, Step100, NoProgress };

struct CommandCase {
    const char* name;
    uint32_t command;
    float slots[6];
    Call expected;
    Call wrong;  // a neighbouring call the command must not make, or null
    bool result;
    Progress progress;
    int sourceBits;
};

LevelsTable* MakeLevels()
{
    LevelsTable* table = new LevelsTable();
    const float gammas[3] = {0.7f, 1.0f, 1.6f};
    table->Build(0x101010, 0xE0E0E0, gammas, 0x000000, 0xFFFFFF);
    return table;
}

const CommandCase kCases[] = {
    {"black and white", ID_IMAGE_BLACK_WHITE, {},
     [](CAppImage& s, CAppImage& d) { return s.ReduceDepth(1, 0, nullptr, 0, &d); }, nullptr, true, Step100, 24},
    {"grayscale", ID_IMAGE_GRAYSCALE, {}, [](CAppImage& s, CAppImage& d) { return s.ToGrayscale(&d); }, nullptr,
     true, Step100, 24},
    {"256 colours", ID_IMAGE_256_COLORS, {},
     [](CAppImage& s, CAppImage& d) { return s.ReduceDepth(8, 0, nullptr, 0, &d); }, nullptr, true, Step100, 24},
    {"true colours", ID_IMAGE_TRUE_COLORS, {}, [](CAppImage& s, CAppImage& d) { return s.RaiseDepth(24, &d); },
     nullptr, true, Step100, 8},
    {"flip horizontally", ID_IMAGE_FLIP_HORZ, {},
     [](CAppImage& s, CAppImage& d) { return s.FlipHorizontally(&d); }, nullptr, true, NoProgress, 24},
    {"flip vertically", ID_IMAGE_FLIP_VERT, {}, [](CAppImage& s, CAppImage& d) { return s.FlipVertically(&d); },
     nullptr, true, NoProgress, 24},
    {"90 cw", ID_IMAGE_ROTATE_CW, {}, [](CAppImage& s, CAppImage& d) { return s.Rotate90Cw(&d); },
     [](CAppImage& s, CAppImage& d) { return s.Rotate90Ccw(&d); }, true, NoProgress, 24},
    {"90 ccw", ID_IMAGE_ROTATE_CCW, {}, [](CAppImage& s, CAppImage& d) { return s.Rotate90Ccw(&d); },
     [](CAppImage& s, CAppImage& d) { return s.Rotate90Cw(&d); }, true, NoProgress, 24},
    {"brightness and contrast truncate toward zero", ID_EFFECT_BRIGHTNESS, {40.9f, -20.7f},
     [](CAppImage& s, CAppImage& d) { return s.BrightnessContrast(40, -20, &d); },
     [](CAppImage& s, CAppImage& d) { return s.BrightnessContrast(40, -21, &d); }, true, Step10, 24},
    {"rgb offsets when P0 is 0", ID_EFFECT_COLORIZE_RGB, {0, 30.6f, -10.2f, 5},
     [](CAppImage& s, CAppImage& d) { return s.AdjustRgb(30, -10, 5, &d); }, nullptr, true, Step10, 24},
    {"hsl when P0 is 1", ID_EFFECT_COLORIZE_HSL, {1, 40, 120, -10},
     [](CAppImage& s, CAppImage& d) { return s.AdjustHsl(40, 120, -10, &d); },
     [](CAppImage& s, CAppImage& d) { return s.AdjustRgb(40, 120, -10, &d); }, true, Step10, 24},
    {"rgb offsets when P0's low byte is 0", ID_EFFECT_COLORIZE_HSL, {256, 40, 20, -10},
     [](CAppImage& s, CAppImage& d) { return s.AdjustRgb(40, 20, -10, &d); },
     [](CAppImage& s, CAppImage& d) { return s.AdjustHsl(40, 20, -10, &d); }, true, Step10, 24},
    // 0.001f lies a little above a thousandth: 1500 of them are the float
    // just above 1.5.
    {"gamma in thousandths", ID_EFFECT_GAMMA, {1500},
     [](CAppImage& s, CAppImage& d) { return s.GammaCorrect(1.50000012f, &d); }, nullptr, true, Step10, 24},
    {"gamma 0 is refused by the library", ID_EFFECT_GAMMA, {0},
     [](CAppImage& s, CAppImage& d) { return s.GammaCorrect(0.0f, &d); }, nullptr, false, Step10, 24},
    {"free rotation, good quality, filled with a colour", ID_IMAGE_FREE_ROTATE, {3000, 1, 0, 0, 255},
     [](CAppImage& s, CAppImage& d) {
         const PxRGBQuad red = PxQuadFromColorRef(255);
         return s.RotateFreeAngle(30.0f, &d, 2, 2, &red, 1, 0);
     },
     [](CAppImage& s, CAppImage& d) { return s.RotateFreeAngle(30.0f, &d, 2, 2, nullptr, 1, 0); }, true, Step10,
     24},
    {"free rotation, last choices, keeping the size", ID_IMAGE_FREE_ROTATE, {-1250, 6, 6, 1, 255},
     [](CAppImage& s, CAppImage& d) { return s.RotateFreeAngle(-12.5f, &d, 8, 3, nullptr, 1, 1); }, nullptr,
     true, Step10, 24},
    {"free rotation, best quality, mirrored", ID_IMAGE_FREE_ROTATE, {4500, 3, 5, 0, 0},
     [](CAppImage& s, CAppImage& d) { return s.RotateFreeAngle(45.0f, &d, 5, 6, nullptr, 1, 0); },
     [](CAppImage& s, CAppImage& d) { return s.RotateFreeAngle(45.0f, &d, 4, 6, nullptr, 1, 0); }, true, Step10,
     24},
    {"free rotation with an unknown choice runs nothing", ID_IMAGE_FREE_ROTATE, {3000, 7, 0, 0, 0},
     [](CAppImage&, CAppImage&) { return false; }, nullptr, false, Step10, 24},
    {"crop truncates the corners", ID_TOOL_CROP, {2.9f, 3, 10, 12.5f},
     [](CAppImage& s, CAppImage& d) { return s.Crop(2, 3, 10, 12, &d); },
     [](CAppImage& s, CAppImage& d) { return s.Crop(3, 3, 10, 13, &d); }, true, NoProgress, 24},
    {"noise", ID_EFFECT_NOISE, {300}, [](CAppImage& s, CAppImage& d) { return s.AddNoise(300, &d); }, nullptr,
     true, Step10, 24},
    {"oil painting", ID_EFFECT_OIL_PAINT, {3, 20.5f},
     [](CAppImage& s, CAppImage& d) { return s.OilPaint(3, 20, &d); }, nullptr, true, Step10, 24},
    {"frosted glass in tenths", ID_EFFECT_FROSTED_GLASS, {29},
     [](CAppImage& s, CAppImage& d) { return s.FrostedGlass(2, &d); }, nullptr, true, Step10, 24},
    {"pencil at position 20 gives kernel 2", ID_EFFECT_PENCIL, {200},
     [](CAppImage& s, CAppImage& d) { return s.Pencil(2, &d); },
     [](CAppImage& s, CAppImage& d) { return s.Pencil(4, &d); }, true, Step10, 24},
    {"pencil at position 45 gives kernel 8", ID_EFFECT_PENCIL, {450},
     [](CAppImage& s, CAppImage& d) { return s.Pencil(8, &d); }, nullptr, true, Step10, 24},
    {"pencil at position 0 gives at least 2", ID_EFFECT_PENCIL, {0},
     [](CAppImage& s, CAppImage& d) { return s.Pencil(2, &d); }, nullptr, true, Step10, 24},
    {"dilate at position 20 gives kernel 2", ID_EFFECT_DILATE, {200},
     [](CAppImage& s, CAppImage& d) { return s.Dilate(2, &d); },
     [](CAppImage& s, CAppImage& d) { return s.Dilate(4, &d); }, true, Step10, 24},
    {"mosaic block 2 + tenths", ID_EFFECT_MOSAIC, {35},
     [](CAppImage& s, CAppImage& d) { return s.Mosaic(5, &d); }, nullptr, true, Step10, 24},
    {"mosaic block at least 2", ID_EFFECT_MOSAIC, {-100},
     [](CAppImage& s, CAppImage& d) { return s.Mosaic(2, &d); }, nullptr, true, Step10, 24},
    {"threshold at position 50 is 127", ID_EFFECT_THRESHOLD, {500},
     [](CAppImage& s, CAppImage& d) { return s.Threshold(127, &d); }, nullptr, true, Step10, 24},
    {"threshold at position 100 is 255", ID_EFFECT_THRESHOLD, {1000},
     [](CAppImage& s, CAppImage& d) { return s.Threshold(255, &d); }, nullptr, true, Step10, 24},
    {"skew with interpolation", ID_EFFECT_SKEW, {1, 0.5f, -0.25f, 12.7f, 9},
     [](CAppImage& s, CAppImage& d) { return s.Skew(0.5f, -0.25f, 12, 9, 1, &d); }, nullptr, true, Step10, 24},
    {"skew without interpolation", ID_EFFECT_SKEW, {0, 0.5f, 0, 12, 9},
     [](CAppImage& s, CAppImage& d) { return s.Skew(0.5f, 0.0f, 12, 9, 0, &d); },
     [](CAppImage& s, CAppImage& d) { return s.Skew(0.5f, 0.0f, 12, 9, 1, &d); }, true, Step10, 24},
    {"pinch", ID_EFFECT_PINCH, {}, [](CAppImage& s, CAppImage& d) { return s.CircleWarp(1, 0, 1.0f, &d); },
     nullptr, true, Step10, 24},
    {"punch", ID_EFFECT_PUNCH, {}, [](CAppImage& s, CAppImage& d) { return s.CircleWarp(0, 0, 1.0f, &d); },
     nullptr, true, Step10, 24},
    {"swirl by P0", ID_EFFECT_SWIRL, {500}, [](CAppImage& s, CAppImage& d) { return s.CircleWarp(2, 0, 500.0f, &d); },
     nullptr, true, Step10, 24},
    {"cylinder", ID_EFFECT_CYLINDER, {}, [](CAppImage& s, CAppImage& d) { return s.CircleWarp(3, 0, 1.0f, &d); },
     nullptr, true, Step10, 24},
    {"bathroom", ID_EFFECT_BATHROOM, {}, [](CAppImage& s, CAppImage& d) { return s.CircleWarp(4, 0, 1.0f, &d); },
     nullptr, true, Step10, 24},
    {"gaussian blur at position 5 has radius 2", ID_EFFECT_GAUSSIAN_BLUR, {50},
     [](CAppImage& s, CAppImage& d) { return s.GaussianBlur(2, &d); },
     [](CAppImage& s, CAppImage& d) { return s.GaussianBlur(3, &d); }, true, Step10, 24},
    {"motion blur in hundredths, centred", ID_EFFECT_MOTION_BLUR, {4500, 6.8f, 1},
     [](CAppImage& s, CAppImage& d) { return s.MotionBlur(6, 45.0f, 1, &d); },
     [](CAppImage& s, CAppImage& d) { return s.MotionBlur(6, 45.0f, 0, &d); }, true, Step10, 24},
    {"motion blur one way unless P2 is 1", ID_EFFECT_MOTION_BLUR, {9000, 4, 0.5f},
     [](CAppImage& s, CAppImage& d) { return s.MotionBlur(4, 90.0f, 0, &d); }, nullptr, true, Step10, 24},
    {"emboss in degrees", ID_EFFECT_EMBOSS, {30.5f}, [](CAppImage& s, CAppImage& d) { return s.Emboss(30.5f, &d); },
     nullptr, true, Step10, 24},
    {"radial blur in hundredths", ID_EFFECT_RADIAL_BLUR, {1250},
     [](CAppImage& s, CAppImage& d) { return s.RadialBlur(12.5f, &d); }, nullptr, true, Step10, 24},
    {"image size truncates", ID_IMAGE_SIZE, {12.9f, 7, 2},
     [](CAppImage& s, CAppImage& d) { return s.Resize(12, 7, 2, &d); },
     [](CAppImage& s, CAppImage& d) { return s.Resize(13, 7, 2, &d); }, true, Step10, 24},
    {"an unknown command changes nothing", 32999, {1, 2, 3},
     [](CAppImage&, CAppImage&) { return false; }, nullptr, false, Step10, 24},
};

TEST(EffectCommandTest, EachCommandMakesItsLibraryCall)
{
    for (const CommandCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CAppImage picture;
        MakePicture(picture, c.sourceBits);

        CAppImage source, destination;
        source.CopyFrom(picture, true, true, true);
        destination.CopyFrom(picture, true, true, true);
        source.m_progressProc = &CountingProgress;
        EffectParams params;
        std::memcpy(params.slot, c.slots, sizeof(params.slot));
        std::srand(5);
        EXPECT_EQ(c.result, RunEffectCommand(c.command, params, source, destination));

        CAppImage expectSource, expected;
        expectSource.CopyFrom(picture, true, true, true);
        expected.CopyFrom(picture, true, true, true);
        std::srand(5);
        c.expected(expectSource, expected);
        EXPECT_TRUE(SamePicture(expected, destination)) << "the result differs from the library call";

        if (c.wrong) {
            CAppImage wrongSource, wrong;
            wrongSource.CopyFrom(picture, true, true, true);
            wrong.CopyFrom(picture, true, true, true);
            c.wrong(wrongSource, wrong);
            EXPECT_FALSE(SamePicture(wrong, destination)) << "the neighbouring call gives the same picture";
        }

        switch (c.progress) {
        case Step10:
            EXPECT_EQ(10, source.m_progressStep);
            EXPECT_EQ(&CountingProgress, source.m_progressProc);
            break;
        case Step100:
            EXPECT_EQ(100, source.m_progressStep);
            EXPECT_EQ(&CountingProgress, source.m_progressProc);
            break;
        case NoProgress:
            EXPECT_EQ(nullptr, source.m_progressProc);
            break;
        }
    }
}

// The levels and sepia commands take their table from the block, by
// pointer; with P2 = 1 the run deletes it and clears the pointer.
TEST(EffectCommandTest, TableCommandsUseAndReleaseTheirTable)
{
    struct TableCase {
        const char* name;
        uint32_t command;
        float channel;
        float release;
    };
    const TableCase cases[] = {
        {"levels, all channels, released", ID_EFFECT_LEVELS, 0, 1},
        {"levels, red only, kept", ID_EFFECT_LEVELS, 1, 0},
        {"auto levels, blue only, released", ID_EFFECT_AUTO_LEVELS, 3, 1},
        {"sepia, released", ID_EFFECT_SEPIA, 0, 1},
        {"sepia, kept", ID_EFFECT_SEPIA, 0, 0},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAppImage picture;
        MakePicture(picture, 24);
        CAppImage source, destination, expectSource, expected;
        source.CopyFrom(picture, true, true, true);
        destination.CopyFrom(picture, true, true, true);
        expectSource.CopyFrom(picture, true, true, true);
        expected.CopyFrom(picture, true, true, true);

        LevelsTable* reference = MakeLevels();
        if (c.command == ID_EFFECT_SEPIA)
            expectSource.Sepia(reference, &expected);
        else
            expectSource.ApplyLevels(reference, (int32_t)c.channel, &expected);
        delete reference;

        EffectParams params;
        params.slot[1] = c.channel;
        params.slot[2] = c.release;
        params.levels = MakeLevels();
        LevelsTable* const given = params.levels;
        EXPECT_TRUE(RunEffectCommand(c.command, params, source, destination));
        EXPECT_TRUE(SamePicture(expected, destination));
        if (c.release == 1) {
            EXPECT_EQ(nullptr, params.levels);
        } else {
            EXPECT_EQ(given, params.levels);
            delete params.levels;
        }
    }
}

// A table whose parameters were rejected is never applied.
TEST(EffectCommandTest, AnInvalidTableLeavesThePictureAlone)
{
    CAppImage picture;
    MakePicture(picture, 24);
    CAppImage source, destination;
    source.CopyFrom(picture, true, true, true);
    destination.CopyFrom(picture, true, true, true);
    EffectParams params;
    params.levels = new LevelsTable();
    const float gammas[3] = {1, 1, 1};
    params.levels->Build(0x0A0A0A, 0x0A0A0A, gammas, 0, 0xFFFFFF);
    ASSERT_EQ(0, params.levels->valid);
    params.slot[2] = 1;
    EXPECT_FALSE(RunEffectCommand(ID_EFFECT_LEVELS, params, source, destination));
    EXPECT_TRUE(SamePicture(picture, destination));
    EXPECT_EQ(nullptr, params.levels);
}

TEST(EffectCommandTest, SlotsTruncateTowardZeroAndSaturate)
{
    struct SlotCase {
        double value;
        int32_t expected;
    };
    const SlotCase cases[] = {
        {2.99, 2}, {-2.99, -2}, {0.0, 0}, {-0.5, 0}, {1e12, INT32_MAX}, {-1e12, INT32_MIN},
        {std::nan(""), 0},
    };
    for (const SlotCase& c : cases)
        EXPECT_EQ(c.expected, TruncSlot(c.value)) << c.value;
}

}  // namespace

// While a run goes only Exit, the three keyboard indicators and the six
// status panes stay available; the ids just outside each range do not.
TEST(EffectCommandTest, OnlyExitAndTheIndicatorsStayAvailableDuringARun)
{
    const struct {
        uint32_t id;
        bool allowed;
    } cases[] = {
        {ID_EDITOR_EXIT, true},          {ID_EDITOR_UNDO, false},         {ID_IMAGE_FLIP_HORZ, false},
        {59136, false},                  {59137, true},                   {59139, true},
        {59140, false},                  {ID_INDICATOR_POSITION - 1, false}, {ID_INDICATOR_POSITION, true},
        {ID_INDICATOR_ZOOM, true},       {ID_INDICATOR_ZOOM + 1, false},  {ID_ZOOM_RATIO, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.allowed, CommandAllowedDuringRun(c.id)) << c.id;
}
