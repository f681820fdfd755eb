// Batch job "Extracting frames": chosen frames of one multi-frame file, each
// saved as a file of its own.
#pragma once

#include "framework/Collections.h"
#include "tools/BatchTask.h"

class CExtractFramesTask : public CBatchTask
{
public:
    CExtractFramesTask();
    ~CExtractFramesTask() override;

    // 0-based frame indices, in saving order; the source is the first path
    // of m_files.
    CArray<int32_t, int32_t> m_frames;
};

void ExtractFramesWorker(CBatchTask* task);
