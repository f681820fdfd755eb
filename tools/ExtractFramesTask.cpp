/*
 * Saves chosen frames of one file by giving the shared batch loop a list in which the same source
 * path stands once for each frame. The worker wraps the task in a CExtractKind and passes it to
 * RunBatchFrame, and the kind's hook selects the frame that belongs to the item's index.
 */
#include "tools/ExtractFramesTask.h"

#include <vector>

#include "image/AppImage.h"
#include "tools/BatchTaskFrame.h"

namespace {

class CExtractKind : public CBatchFrameKind
{
public:
    CExtractKind(const CString& source, const CExtractFramesTask& task) : m_source(source)
    {
        for (INT_PTR i = 0; i < task.m_frames.GetSize(); ++i)
            m_frames.push_back(task.m_frames.GetAt(i));
    }
    int32_t ItemCount() override { return static_cast<int32_t>(m_frames.size()); }
    CString ItemPath(int32_t) override { return m_source; }
    Numbering NumberingRule() const override { return kNumberEveryItem; }
    void BeforeLoad(CAppImage& image, int32_t index) override
    {
        image.SelectFrame(m_frames[static_cast<size_t>(index)]);
    }

private:
    CString m_source;
    std::vector<int32_t> m_frames;
};

}  // namespace

CExtractFramesTask::CExtractFramesTask()
{
    m_name = "Extracting frames";
    m_workerProc = &ExtractFramesWorker;
}

CExtractFramesTask::~CExtractFramesTask()
{
    // Stopped here, while m_frames still exists: the base destructor runs only after this class's
    // members are gone.
    StopWorker();
}

void ExtractFramesWorker(CBatchTask* task)
{
    if (!task)
        return;
    CExtractFramesTask* extractTask = dynamic_cast<CExtractFramesTask*>(task);
    if (!extractTask || task->m_files.IsEmpty()) {
        // Nothing to extract from: the job ends at once.
        task->BeginRun();
        task->EndRun();
        return;
    }
    CExtractKind kind(task->m_files.GetHead(), *extractTask);
    RunBatchFrame(task, kind);
}
