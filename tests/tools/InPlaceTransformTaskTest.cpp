// The browser's flip and rotate commands as an in-place job on real files:
// every operation against ImageMagick's, the file keeping its format; a
// save that fails and a cancel in the middle of an operation leave the
// input as it was and are reported.
#include "tools/InPlaceTransformTask.h"

#include "tests/tools/BatchTestSupport.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

using namespace batchtest;

namespace {

std::vector<std::pair<int32_t, int32_t>> g_progress;

int32_t RecordProgress(int32_t number, int32_t total, const char*)
{
    g_progress.emplace_back(number, total);
    return 0;
}

std::string Digest(const std::string& path)
{
    std::string out;
    RunShell("md5sum " + Quote(path), &out);
    return out.substr(0, 32);
}

void RunInPlace(CInPlaceTransformTask& task)
{
    g_progress.clear();
    task.m_onFileProgress = &RecordProgress;
    ASSERT_TRUE(task.StartWorker());
    task.WaitForWorker();
    EXPECT_TRUE(task.IsFinished());
}

TEST(InPlaceTransform, EveryOperationMatchesImageMagickAndKeepsTheFormat)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    struct Case {
        int32_t operation;
        const char* magick;
    };
    const Case cases[] = {
        {1, "-flop"}, {-1, "-flip"}, {90, "-rotate 90"}, {-90, "-rotate -90"}, {180, "-rotate 180"}, {7, ""},
    };
    const char* names[] = {"a.png", "b.bmp", "c.tif"};
    for (const Case& c : cases) {
        CInPlaceTransformTask task;
        task.m_operation = c.operation;
        for (const char* name : names) {
            Magick("/usr/bin/convert -size 50x30 -seed 2 plasma:fractal -type TrueColor -depth 8 " +
                   Quote(dir.Unix(name)));
            Magick("/usr/bin/convert " + Quote(dir.Unix(name)) + " " + c.magick + " " +
                   Quote(dir.Unix(std::string("ref_") + name + ".png")));
            task.m_files.AddTail(dir.Win(name).c_str());
        }
        RunInPlace(task);
        EXPECT_TRUE(task.Failures().empty()) << c.operation;
        const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 3}, {2, 3}, {3, 3}};
        EXPECT_EQ(expected, g_progress) << c.operation;
        const char* formats[] = {"PNG", "BMP3", "TIFF"};  // the library writes version-3 bitmaps
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(formats[i], Identify(dir.Unix(names[i]), "%m")) << names[i] << " op " << c.operation;
            EXPECT_EQ(0, DifferentPixels(dir.Unix(names[i]), dir.Unix(std::string("ref_") + names[i] + ".png")))
                << names[i] << " op " << c.operation;
        }
        // Nothing is left beside the files: no shared temporary name.
        EXPECT_EQ(6u, ListFolder(dir.Path()).size());
    }
}

TEST(InPlaceTransform, FailedSaveLeavesTheInputAndIsRecorded)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    // Photoshop files decode but have no encoder.
    Magick("/usr/bin/convert -size 40x20 gradient:red-blue " + Quote(dir.Unix("p.psd")));
    Magick("/usr/bin/convert -size 40x20 gradient:red-blue -depth 8 " + Quote(dir.Unix("q.png")));
    const std::string before = Digest(dir.Unix("p.psd"));
    CInPlaceTransformTask task;
    task.m_operation = 1;
    task.m_files.AddTail(dir.Win("p.psd").c_str());
    task.m_files.AddTail(dir.Win("q.png").c_str());
    RunInPlace(task);
    EXPECT_EQ(before, Digest(dir.Unix("p.psd")));
    ASSERT_EQ(1u, task.Failures().size());
    EXPECT_STREQ(dir.Win("p.psd").c_str(), task.Failures()[0].path);
    EXPECT_FALSE(task.Failures()[0].reason.IsEmpty());
    // The job went on with the next file.
    Magick("/usr/bin/convert -size 40x20 gradient:red-blue -depth 8 -flop " + Quote(dir.Unix("ref.png")));
    EXPECT_EQ(0, DifferentPixels(dir.Unix("q.png"), dir.Unix("ref.png")));
}

std::atomic<CBatchTask*> g_cancelling{nullptr};

int32_t CancelOnRow(int32_t done, int32_t)
{
    if (done > 0)
        if (CBatchTask* task = g_cancelling.load())
            task->Cancel();
    return 0;
}

TEST(InPlaceTransform, CancelDuringAnOperationLeavesTheFileAndReportsIt)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.Ok());
    for (const char* name : {"x.png", "y.png"})
        Magick("/usr/bin/convert -size 300x200 -seed 6 plasma:fractal -depth 8 " + Quote(dir.Unix(name)));
    const std::string before = Digest(dir.Unix("x.png"));
    const std::string beforeY = Digest(dir.Unix("y.png"));
    for (int32_t operation : {90, -90, 180, 1, -1}) {
        CInPlaceTransformTask task;
        task.m_operation = operation;
        task.m_files.AddTail(dir.Win("x.png").c_str());
        task.m_files.AddTail(dir.Win("y.png").c_str());
        task.m_onRowProgress = &CancelOnRow;
        g_cancelling = &task;
        RunInPlace(task);
        g_cancelling = nullptr;
        EXPECT_EQ(before, Digest(dir.Unix("x.png"))) << operation;
        EXPECT_EQ(beforeY, Digest(dir.Unix("y.png"))) << operation;
        const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 2}};
        EXPECT_EQ(expected, g_progress) << operation;
        EXPECT_TRUE(task.Failures().empty()) << operation;
    }
}

}  // namespace
