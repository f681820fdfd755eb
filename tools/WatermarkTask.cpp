/*
 * Runs the watermark job: the worker wraps the task in a batch kind, and the shared batch frame
 * asks that kind for the files and hands it each image to draw on.
 */
#include "tools/WatermarkTask.h"

#include <vector>

#include "tools/BatchTaskFrame.h"
#include "tools/Watermark.h"

namespace {

class CWatermarkKind : public CBatchFrameKind
{
public:
    // Copies the file list and the settings, so the run works from its own values and not from the
    // task's members.
    CWatermarkKind(const CWatermarkTask& task, HDC dc)
        : m_files(BatchFileSnapshot(task)), m_settings(task.m_settings), m_dc(dc)
    {
    }
    int32_t ItemCount() override { return static_cast<int32_t>(m_files.size()); }
    CString ItemPath(int32_t index) override { return m_files[static_cast<size_t>(index)]; }
    bool AllowsReducedDecode() const override { return true; }
    bool AfterOptions(CAppImage& image, int32_t) override
    {
        ApplyWatermark(m_settings, &image, m_dc);
        return true;
    }

private:
    std::vector<CString> m_files;
    WatermarkSettings m_settings;
    HDC m_dc;
};

}  // namespace

CWatermarkTask::CWatermarkTask()
{
    m_name = "Making watermarks";
    m_workerProc = &WatermarkWorker;
}

CWatermarkTask::~CWatermarkTask()
{
    // Must happen here and not in the base class: the worker uses m_settings and the derived type,
    // both gone once this destructor ends.
    StopWorker();
}

void WatermarkWorker(CBatchTask* task)
{
    if (!task)
        return;
    CWatermarkTask* watermarkTask = dynamic_cast<CWatermarkTask*>(task);
    if (!watermarkTask) {
        // A task of another type still gets its begin and end of run, with no file processed.
        task->BeginRun();
        task->EndRun();
        return;
    }
    // One screen context for the whole job, taken and given back on this
    // thread; it only measures the text.
    HDC screen = ::GetDC(nullptr);
    CWatermarkKind kind(*watermarkTask, screen);
    RunBatchFrame(task, kind);
    if (screen)
        ::ReleaseDC(nullptr, screen);
}
