// The rotate job on real pictures against ImageMagick: right angles pixel
// for pixel, a free angle's size and uncovered corners, keep-size, and the
// angles that leave a picture untouched.
#include "tools/RotateTask.h"

#include "tests/tools/BatchTestSupport.h"

#include <cmath>
#include <string>

using namespace batchtest;

namespace {

// Each test gets a fresh folder with a 60 x 40 picture at in/p.png. RotateOnce turns it into
// out/p.png, and the tests judge that file, not the task's own state.
class RotateFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        MakeFolder(dir.Unix("in"));
        MakeFolder(dir.Unix("out"));
        // The fixed seed gives the same picture on each run. The sides differ so that a swapped
        // width and height shows; the free-angle test relies on 60 x 40.
        Magick("/usr/bin/convert -size 60x40 -seed 11 plasma:fractal -type TrueColor -depth 8 " + Quote(dir.Unix("in/p.png")));
    }

    // Rotates in/p.png by angle into out/p.png.
    void RotateOnce(float angle, uint8_t keepSize, COLORREF background, bool common)
    {
        // The result of the case before goes first, or a job that wrote nothing could pass on it.
        RemoveAll(dir.Unix("out/p.png"));
        CRotateTask task;
        RotateItem* item = new RotateItem;
        item->path = dir.Win("in/p.png").c_str();
        // With common set, the item keeps its own default angle, so a correct result shows that
        // the job took its values from m_common.
        RotateItem* setting = common ? &task.m_common : item;
        setting->angle = angle;
        setting->keepSize = keepSize;
        setting->background = background;
        task.m_useCommon = common ? 1 : 0;
        task.m_items.Add(item);
        task.m_outputFolder = dir.Win("out").c_str();
        task.m_nameMode = 0;
        task.m_outputType = 4;
        ASSERT_TRUE(task.StartWorker());
        task.WaitForWorker();
        // The message is built only when the check fails, so Failures()[0] is read only when there
        // is an entry.
        ASSERT_TRUE(task.Failures().empty()) << task.Failures()[0].reason;
    }

    ScratchDir dir;
};

TEST_F(RotateFiles, RightAnglesAndWholeTurnsMatchImageMagick)
{
    struct Case {
        float angle;
        const char* magick;  // ImageMagick's operation giving the same picture
        bool common;
    };
    // 270 degrees must equal -90. Whole turns and angles within a thousandth of a degree of zero
    // are compared with a plain conversion, so they must change no pixel.
    const Case cases[] = {
        {90.0f, "-rotate 90", false},   {-90.0f, "-rotate -90", false}, {180.0f, "-rotate 180", false},
        {270.0f, "-rotate -90", true},   {360.0f, "", false},            {720.0f, "", true},
        {0.0004f, "", false},           {-0.0009f, "", false},          {0.0f, "", false},
    };
    for (const Case& c : cases) {
        RotateOnce(c.angle, 0, 0xFFFFFF, c.common);
        Magick("/usr/bin/convert " + Quote(dir.Unix("in/p.png")) + " " + c.magick + " " + Quote(dir.Unix("ref.png")));
        EXPECT_EQ(0, DifferentPixels(dir.Unix("out/p.png"), dir.Unix("ref.png"))) << "angle " << c.angle;
    }
}

TEST_F(RotateFiles, FreeAngleSizeAndUncoveredCorners)
{
    struct Case {
        float angle;
        uint8_t keepSize;
        COLORREF background;
    };
    const Case cases[] = {
        {30.0f, 0, RGB(0, 255, 0)},
        {-30.0f, 0, RGB(255, 0, 255)},
        {30.0f, 1, RGB(0, 0, 255)},
    };
    for (const Case& c : cases) {
        RotateOnce(c.angle, c.keepSize, c.background, false);
        // The bounding box of the turned 60 x 40 picture.
        const double radians = c.angle * 3.14159265358979 / 180.0;
        // For 30 degrees the width is 51.96 + 20 = 71.96 and the height 30 + 34.64 = 64.64. The
        // absolute values give -30 the same box, and the margin of 1 allows rounding either way.
        const double rw = 60 * std::fabs(std::cos(radians)) + 40 * std::fabs(std::sin(radians));
        const double rh = 60 * std::fabs(std::sin(radians)) + 40 * std::fabs(std::cos(radians));
        // The zeros stay if Identify yields no numbers, and the size checks then fail.
        int w = 0, h = 0;
        sscanf(Identify(dir.Unix("out/p.png"), "%w %h").c_str(), "%d %d", &w, &h);
        if (c.keepSize) {
            EXPECT_EQ(60, w);
            EXPECT_EQ(40, h);
        } else {
            EXPECT_NEAR(rw, w, 1) << "angle " << c.angle;
            EXPECT_NEAR(rh, h, 1) << "angle " << c.angle;
        }
        const Rgb out = ReadRgb(dir.Unix("out/p.png"));
        ASSERT_FALSE(out.bytes.empty());
        for (int corner = 0; corner < 4; ++corner) {
            // Bit 0 of corner picks the right edge and bit 1 the bottom: 0 is top left, 3 bottom
            // right.
            const int x = (corner & 1) ? out.width - 1 : 0;
            const int y = (corner & 2) ? out.height - 1 : 0;
            const uint8_t* p = out.At(x, y);
            EXPECT_EQ(GetRValue(c.background), p[0]) << "corner " << corner << " angle " << c.angle;
            EXPECT_EQ(GetGValue(c.background), p[1]) << "corner " << corner << " angle " << c.angle;
            EXPECT_EQ(GetBValue(c.background), p[2]) << "corner " << corner << " angle " << c.angle;
        }
        // The middle is the picture, not the background.
        const uint8_t* centre = out.At(out.width / 2, out.height / 2);
        const Rgb in = ReadRgb(dir.Unix("in/p.png"));
        // A turn about the centre keeps (30, 20) in the middle. Resampling blends neighbours, so
        // the red byte may differ by up to 40.
        const uint8_t* source = in.At(30, 20);
        EXPECT_NEAR(source[0], centre[0], 40) << "angle " << c.angle;
    }
}

}  // namespace
