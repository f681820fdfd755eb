/*
 * Converts a list of files by handing the shared frame a kind that supplies only the paths and
 * permission to decode reduced.
 */
#include "tools/ConvertTask.h"

#include <vector>

#include "tools/BatchTaskFrame.h"

namespace {

class CConvertKind : public CBatchFrameKind
{
public:
    explicit CConvertKind(const CBatchTask& task) : m_files(BatchFileSnapshot(task)) {}
    int32_t ItemCount() override { return static_cast<int32_t>(m_files.size()); }
    CString ItemPath(int32_t index) override { return m_files[static_cast<size_t>(index)]; }
    bool AllowsReducedDecode() const override { return true; }

private:
    // The kind outlives EndRun, after which the task may be gone, so it holds its own list.
    std::vector<CString> m_files;
};

}  // namespace

CConvertTask::CConvertTask()
{
    m_name = "Convert Images";
    m_workerProc = &ConvertWorker;
}

CConvertTask::~CConvertTask()
{
    StopWorker();
}

void ConvertWorker(CBatchTask* task)
{
    if (!task)
        return;
    CConvertKind kind(*task);
    RunBatchFrame(task, kind);
}
