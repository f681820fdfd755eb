// Batch job "Making watermarks": every file resized, watermarked and saved.
#pragma once

#include "tools/BatchTask.h"
#include "tools/WatermarkSettings.h"

class CWatermarkTask : public CBatchTask
{
public:
    CWatermarkTask();
    ~CWatermarkTask() override;

    // Filled by the watermark page before the job starts.
    WatermarkSettings m_settings;
};

void WatermarkWorker(CBatchTask* task);
