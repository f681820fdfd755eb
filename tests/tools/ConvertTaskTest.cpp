// The convert job's reduced JPEG decode: when the file's header allows it,
// and that the picture it gives is the full decode box-shrunk (sized from
// the full picture, in the box too).
#include "tools/ConvertTask.h"

#include "tests/tools/BatchTestSupport.h"

#include <string>

#include "tools/BatchTaskFrame.h"

using namespace batchtest;

namespace {

// Checks when a convert job may decode a JPEG at a reduced scale, and that the result keeps the
// size and look of a full decode. ImageMagick makes the source pictures once for the suite, in a
// folder shared through s_dir, and the tests hand them to the jobs by their Windows paths. The
// first test asks BatchDecodeScale directly. The other two run whole CConvertTask jobs and wait
// for the worker before they look at Failures() or the output.
class ConvertFiles : public ::testing::Test
{
protected:
    // Runs once before the suite's first test, while no test is current, so ScratchDir falls back
    // to the name "batch" plus its random suffix. An ASSERT inside Magick returns from Magick
    // alone, so after a failed picture the later ones are still attempted.
    static void SetUpTestSuite()
    {
        s_dir = new ScratchDir;
        ASSERT_TRUE(s_dir->Ok());
        MakeFolder(s_dir->Unix("in"));
        // A grainy photograph-like picture: plasma with noise, quality 90.
        Magick("/usr/bin/convert -size 2400x1600 -seed 41 plasma:fractal -attenuate 0.4 +noise Gaussian -depth 8 "
               "-quality 90 " + Quote(s_dir->Unix("in/colour.jpg")));
        Magick("/usr/bin/convert " + Quote(s_dir->Unix("in/colour.jpg")) + " -colorspace Gray -quality 90 " +
               Quote(s_dir->Unix("in/grey.jpg")));
        Magick("/usr/bin/convert " + Quote(s_dir->Unix("in/colour.jpg")) + " " + Quote(s_dir->Unix("in/colour.png")));
        // A flat colour is enough, as only the size of this one is checked. The height matters: at
        // width 800 it scales to 599.8.
        Magick("/usr/bin/convert -size 4000x2999 xc:skyblue -quality 90 " + Quote(s_dir->Unix("in/tall.jpg")));
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    static ScratchDir* s_dir;
};

ScratchDir* ConvertFiles::s_dir = nullptr;

TEST_F(ConvertFiles, ReducedDecodeIsChosenFromTheHeader)
{
    struct Case {
        const char* what;
        const char* file;
        int32_t width, height;  // the box, or the width to keep the aspect by
        int32_t backColor;
        int32_t mode;
        int32_t saveType;
        bool kindAllows;
        int32_t expected;
    };
    // The colour source is 2400 x 1600, so width 300 gives 2400 / 300 = 8. Width 480 gives 5,
    // which is not one of the reduced scales 2, 4 and 8, and so expects 1, the full decode.
    const Case cases[] = {
        {"factor 8", "colour.jpg", 300, 0, -1, 4, 4, true, 8},
        {"factor 4", "colour.jpg", 600, 0, -1, 4, 1, true, 4},
        {"factor 2", "colour.jpg", 1200, 0, -1, 0, 3, true, 2},
        {"factor 5", "colour.jpg", 480, 0, -1, 4, 4, true, 1},
        {"box of 600 x 600 holds 600 x 400", "colour.jpg", 600, 600, 0, 4, 4, true, 4},
        {"grey JPEG", "grey.jpg", 300, 0, -1, 4, 4, true, 1},
        {"PNG", "colour.png", 300, 0, -1, 4, 4, true, 1},
        {"nearest pixel", "colour.jpg", 300, 0, -1, 1, 4, true, 1},
        {"B-spline", "colour.jpg", 300, 0, -1, 2, 4, true, 1},
        {"GIF output", "colour.jpg", 300, 0, -1, 4, 2, true, 1},
        {"a kind that rotates first", "colour.jpg", 300, 0, -1, 4, 4, false, 1},
        {"missing file", "none.jpg", 300, 0, -1, 4, 4, true, 1},
    };
    for (const Case& c : cases) {
        CConvertTask task;
        task.m_resize = 1;
        task.m_byWidth = 1;
        task.m_width = c.width;
        task.m_height = c.height;
        task.m_backColor = c.backColor;
        task.m_resampleMode = c.mode;
        int32_t w = 0, h = 0;
        const std::string path = s_dir->Win(std::string("in/") + c.file);
        EXPECT_EQ(c.expected, BatchDecodeScale(task, c.kindAllows, path.c_str(), c.saveType, &w, &h)) << c.what;
        // Even with a reduced decode, w and h must report the full picture, not the 300 x 200 that
        // factor 8 yields.
        if (c.expected > 1) {
            EXPECT_EQ(2400, w) << c.what;
            EXPECT_EQ(1600, h) << c.what;
        }
    }
}

TEST_F(ConvertFiles, ReducedDecodeGivesTheFullDecodeBoxShrunk)
{
    struct Case {
        int32_t width, height, backColor;
        const char* size;   // of the output
        const char* magick; // the same from ImageMagick's full decode
    };
    // Width 480 is factor 5, where the first test expects a full decode, so it serves as a
    // control. In the 600 x 600 box the picture takes 600 x 400, leaving 100 green rows above and
    // 100 below.
    const Case cases[] = {
        {300, 0, -1, "300 200", "-filter box -resize 300x200!"},
        {600, 0, -1, "600 400", "-filter box -resize 600x400!"},
        {1200, 0, -1, "1200 800", "-filter box -resize 1200x800!"},
        {480, 0, -1, "480 320", "-filter box -resize 480x320!"},
        {600, 600, 0x00FF00, "600 600",
         "-filter box -resize 600x400! -background lime -gravity center -extent 600x600"},
    };
    MakeFolder(s_dir->Unix("out"));
    for (const Case& c : cases) {
        CConvertTask task;
        task.m_files.AddTail(s_dir->Win("in/colour.jpg").c_str());
        task.m_outputFolder = s_dir->Win("out").c_str();
        task.m_nameMode = 2;
        // Two cases share the width 600, so the height goes into the prefix too. The number starts
        // at 0001 in each new task and cannot keep the files apart.
        task.m_prefix = ("w" + std::to_string(c.width) + "h" + std::to_string(c.height) + "_").c_str();
        task.m_outputType = 4;
        task.m_resize = 1;
        task.m_byWidth = 1;
        task.m_width = c.width;
        task.m_height = c.height;
        task.m_backColor = c.backColor;
        task.m_resampleMode = 4;
        ASSERT_TRUE(task.StartWorker());
        task.WaitForWorker();
        ASSERT_TRUE(task.Failures().empty());
        const std::string output =
            s_dir->Unix("out/w" + std::to_string(c.width) + "h" + std::to_string(c.height) + "_0001.png");
        EXPECT_EQ(c.size, Identify(output, "%w %h")) << c.width;
        Magick("/usr/bin/convert " + Quote(s_dir->Unix("in/colour.jpg")) + " " + c.magick + " " +
               Quote(s_dir->Unix("ref.png")));
        // 40 dB is a root mean square error of about 2.55 levels of 255. Identical pictures come
        // back from Psnr as 1000 and pass.
        EXPECT_GT(Psnr(output, s_dir->Unix("ref.png")), 40.0) << c.width;
    }
}

TEST_F(ConvertFiles, SizeComesFromTheFullPicture)
{
    CConvertTask task;
    task.m_files.AddTail(s_dir->Win("in/tall.jpg").c_str());
    MakeFolder(s_dir->Unix("tall"));
    task.m_outputFolder = s_dir->Win("tall").c_str();
    task.m_nameMode = 0;
    task.m_outputType = 3;
    task.m_resize = 1;
    task.m_byWidth = 1;
    task.m_width = 800;
    task.m_backColor = -1;
    task.m_resampleMode = 4;
    ASSERT_TRUE(task.StartWorker());
    task.WaitForWorker();
    ASSERT_TRUE(task.Failures().empty());
    // 2999 * 800 / 4000 is 599.8, so the expected 599 means the fraction is cut off; rounding
    // would give 600.
    EXPECT_EQ("800 599", Identify(s_dir->Unix("tall/tall.jpg"), "%w %h"));
}

}  // namespace
