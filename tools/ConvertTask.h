// Batch job "Convert Images": every file loaded, resized and saved in the
// output format.
#pragma once

#include "tools/BatchTask.h"

class CConvertTask : public CBatchTask
{
public:
    CConvertTask();
    ~CConvertTask() override;
};

void ConvertWorker(CBatchTask* task);
