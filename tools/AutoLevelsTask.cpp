/*
 * Levels a batch of images automatically. The worker wraps a snapshot of the task's files in a
 * frame kind for RunBatchFrame, whose AfterOptions hook calls AutoLevels. That function turns the
 * channel histograms into a plan, the plan into lookup tables, and applies them to the image.
 */
#include "tools/AutoLevelsTask.h"

#include <memory>
#include <vector>

#include "image/AppImage.h"
#include "image/Levels.h"
#include "tools/BatchTaskFrame.h"
#include "tools/core/AutoLevelsPlan.h"

namespace {

class CAutoLevelsKind : public CBatchFrameKind
{
public:
    explicit CAutoLevelsKind(const CBatchTask& task) : m_files(BatchFileSnapshot(task)) {}
    int32_t ItemCount() override { return static_cast<int32_t>(m_files.size()); }
    CString ItemPath(int32_t index) override { return m_files[static_cast<size_t>(index)]; }
    bool AllowsReducedDecode() const override { return true; }
    bool AfterOptions(CAppImage& image, int32_t) override { return AutoLevels(&image); }

private:
    std::vector<CString> m_files;
};

}  // namespace

CAutoLevelsTask::CAutoLevelsTask()
{
    m_name = "Adjusting auto-leve of the  images";
    m_workerProc = &AutoLevelsWorker;
}

CAutoLevelsTask::~CAutoLevelsTask()
{
    // Ends the thread while the derived object still exists; the base destructor's own call then
    // finds no thread.
    StopWorker();
}

bool AutoLevels(CAppImage* image)
{
    if (!image || !image->HasPixels())
        return false;
    int32_t red[256] = {};
    int32_t green[256] = {};
    int32_t blue[256] = {};
    image->ComputeHistogram(red, green, blue, nullptr, 0);
    const AutoLevelPoints points = FindAutoLevelPoints(red, green, blue);
    const AutoLevelsPlan plan = PlanAutoLevels(points.low, points.mean, points.high);
    // An image with nothing to change counts as success, not failure.
    if (!AutoLevelsLevelsAny(plan))
        return true;
    std::unique_ptr<LevelsTable> table(new LevelsTable());
    table->BuildAuto(plan.low, plan.mean, plan.high);
    // An invalid table's lookup tables hold nothing: never map through them.
    if (!table->valid)
        return true;
    // Bit c of keptChannels selects red, green or blue in this order. A kept channel gets the
    // identity table, so 37 stays 37.
    uint8_t* channels[3] = {table->red, table->green, table->blue};
    for (int c = 0; c < 3; ++c)
        if (plan.keptChannels & (1u << c))
            for (int v = 0; v < 256; ++v)
                channels[c][v] = static_cast<uint8_t>(v);
    return image->ApplyLevels(table.get(), 0);
}

void AutoLevelsWorker(CBatchTask* task)
{
    if (!task)
        return;
    CAutoLevelsKind kind(*task);
    RunBatchFrame(task, kind);
}
