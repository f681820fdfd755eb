// Automatic levels on real pictures: the stretched tails, each channel
// against ImageMagick's -level with the points and gamma found in the
// picture, a channel of one value kept as it is, and a picture above the
// size where 32-bit sums would overflow.
#include "tools/AutoLevelsTask.h"

#include "tests/tools/BatchTestSupport.h"

#include <cmath>
#include <string>

#include "image/AppImage.h"

using namespace batchtest;

namespace {

struct ChannelPoints {
    int low, mean, high;
    double gamma;
};

// The points as the picture's own histogram gives them: the first levels
// whose running counts pass 0.5 % and 99.5 %, the mean over pixels + 1.
ChannelPoints PointsOf(const Rgb& image, int channel)
{
    long long counts[256] = {};
    for (size_t i = channel; i < image.bytes.size(); i += 3)
        ++counts[image.bytes[i]];
    long long total = 0, weighted = 0;
    for (int v = 0; v < 256; ++v) {
        total += counts[v];
        weighted += counts[v] * v;
    }
    ChannelPoints p = {0, static_cast<int>((weighted / (total + 1)) & 0xFF), 0, 1.0};
    long long running = 0;
    bool lowFound = false, highFound = false;
    for (int v = 0; v < 256; ++v) {
        running += counts[v];
        if (!lowFound && running > static_cast<float>(total) * 0.005f) {
            p.low = v;
            lowFound = true;
        }
        if (!highFound && running > static_cast<float>(total) * 0.995f) {
            p.high = v;
            highFound = true;
        }
    }
    if (p.low < p.mean && p.mean < p.high) {
        const double g = std::log(0.5) / std::log(double(p.mean - p.low) / double(p.high - p.low));
        p.gamma = g < 0.1 ? 0.1 : (g > 10.0 ? 10.0 : g);
    }
    return p;
}

void RunAutoLevels(const ScratchDir& dir, const std::string& input, int32_t outputType)
{
    CAutoLevelsTask task;
    task.m_files.AddTail(dir.Win("in/" + input).c_str());
    task.m_outputFolder = dir.Win("out").c_str();
    task.m_nameMode = 0;
    task.m_outputType = outputType;
    ASSERT_TRUE(task.StartWorker());
    task.WaitForWorker();
    ASSERT_TRUE(task.Failures().empty()) << task.Failures()[0].reason;
}

// ImageMagick's -level for each channel with the picture's points: its
// gamma is the reciprocal of the levels table's exponent.
void LevelWithImageMagick(const std::string& input, const std::string& output, const ChannelPoints points[3])
{
    std::string command = "/usr/bin/convert " + Quote(input);
    const char* names[] = {"R", "G", "B"};
    for (int c = 0; c < 3; ++c) {
        if (points[c].low >= points[c].high)
            continue;
        char level[160];
        snprintf(level, sizeof level, " -channel %s -level %.6f%%,%.6f%%,%.6f", names[c], points[c].low * 100.0 / 255.0,
                 points[c].high * 100.0 / 255.0, 1.0 / points[c].gamma);
        command += level;
    }
    Magick(command + " +channel " + Quote(output));
}

class AutoLevelsFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.Ok());
        MakeFolder(dir.Unix("in"));
        MakeFolder(dir.Unix("out"));
    }
    ScratchDir dir;
};

TEST_F(AutoLevelsFiles, StretchesTailsAndMatchesImageMagicksLevelPerChannel)
{
    struct Case {
        const char* name;
        const char* make;  // ImageMagick arguments making the picture
        bool smooth;       // no level holds a large share of the pixels
    };
    const Case cases[] = {
        {"plasma.png", "-size 200x150 -seed 21 plasma:fractal -blur 0x2 -depth 8 +level 4%,94%", true},
        {"skewed.png", "-size 180x120 'gradient:rgb(10,30,60)-rgb(240,120,250)' -depth 8 -channel G -evaluate pow 2.2 +channel", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Magick(std::string("/usr/bin/convert ") + c.make + " " + Quote(dir.Unix(std::string("in/") + c.name)));
        const Rgb before = ReadRgb(dir.Unix(std::string("in/") + c.name));
        ASSERT_FALSE(before.bytes.empty());
        ChannelPoints points[3];
        for (int ch = 0; ch < 3; ++ch)
            points[ch] = PointsOf(before, ch);
        ASSERT_GT(points[0].low, 0);
        ASSERT_LT(points[0].high, 255);

        RunAutoLevels(dir, c.name, 4);
        const std::string output = dir.Unix(std::string("out/") + c.name);
        LevelWithImageMagick(dir.Unix(std::string("in/") + c.name), dir.Unix("ref.png"), points);
        EXPECT_LE(PeakDifference(output, dir.Unix("ref.png")), 1);

        const Rgb after = ReadRgb(output);
        ASSERT_EQ(before.bytes.size(), after.bytes.size());
        // Levels at and below the low point become 0, at and above the
        // high point 255: about 0.5 % each where no level is crowded.
        for (int ch = 0; c.smooth && ch < 3; ++ch) {
            long zeros = 0, full = 0;
            for (size_t i = ch; i < after.bytes.size(); i += 3) {
                zeros += after.bytes[i] == 0;
                full += after.bytes[i] == 255;
            }
            const double pixels = after.bytes.size() / 3.0;
            EXPECT_GE(zeros / pixels, 0.005) << "channel " << ch;
            EXPECT_LE(zeros / pixels, 0.02) << "channel " << ch;
            EXPECT_GE(full / pixels, 0.004) << "channel " << ch;
            EXPECT_LE(full / pixels, 0.02) << "channel " << ch;
        }
    }
}

TEST_F(AutoLevelsFiles, ChannelWithOneValueKeepsItTheOthersAreLevelled)
{
    // Blue is 77 everywhere; red and green spread.
    Magick("/usr/bin/convert -size 160x100 -seed 5 plasma:fractal -depth 8 +level 10%,90% -channel B -evaluate set 30.2% "
           "+channel " + Quote(dir.Unix("in/flat.png")));
    Magick("/usr/bin/convert -size 40x30 'xc:rgb(90,120,200)' -depth 8 " + Quote(dir.Unix("in/one.png")));
    const Rgb before = ReadRgb(dir.Unix("in/flat.png"));
    ASSERT_FALSE(before.bytes.empty());
    ChannelPoints points[3];
    for (int ch = 0; ch < 3; ++ch)
        points[ch] = PointsOf(before, ch);
    ASSERT_EQ(points[2].low, points[2].high);

    RunAutoLevels(dir, "flat.png", 4);
    RunAutoLevels(dir, "one.png", 4);
    const Rgb after = ReadRgb(dir.Unix("out/flat.png"));
    ASSERT_EQ(before.bytes.size(), after.bytes.size());
    for (size_t i = 2; i < after.bytes.size(); i += 3)
        ASSERT_EQ(before.bytes[i], after.bytes[i]) << "blue changed at pixel " << i / 3;
    LevelWithImageMagick(dir.Unix("in/flat.png"), dir.Unix("ref.png"), points);
    EXPECT_LE(PeakDifference(dir.Unix("out/flat.png"), dir.Unix("ref.png")), 1);
    EXPECT_EQ(0, DifferentPixels(dir.Unix("out/one.png"), dir.Unix("in/one.png")));
}

TEST_F(AutoLevelsFiles, PictureAboveThirtyTwoBitSumsIsLevelledByItsTrueMean)
{
    // 3200 x 3000 pixels of high values: level x count (about 2.3e9)
    // summed in signed 32 bits would wrap and give a wrong mean, hence a
    // wrong gamma.
    Magick("/usr/bin/convert -size 3200x3000 'gradient:rgb(230,230,230)-rgb(254,254,254)' -depth 8 -type TrueColor BMP3:" +
           Quote(dir.Unix("in/big.bmp")));
    const Rgb before = ReadRgb(dir.Unix("in/big.bmp"));
    ASSERT_FALSE(before.bytes.empty());
    ChannelPoints points[3];
    for (int ch = 0; ch < 3; ++ch)
        points[ch] = PointsOf(before, ch);
    ASSERT_GT(points[0].mean, points[0].low);
    RunAutoLevels(dir, "big.bmp", 1);
    LevelWithImageMagick(dir.Unix("in/big.bmp"), dir.Unix("ref.bmp"), points);
    EXPECT_LE(PeakDifference(dir.Unix("out/big.bmp"), dir.Unix("ref.bmp")), 1);
}

}  // namespace
