// Batch job of automatic levels: every file resized, levelled and saved.
#pragma once

#include "tools/BatchTask.h"

class CAppImage;

class CAutoLevelsTask : public CBatchTask
{
public:
    CAutoLevelsTask();
    ~CAutoLevelsTask() override;
};

// Stretches each channel between the levels below which and above which
// 0.5 % of the pixels lie, with a gamma that puts the channel's mean in the
// middle. A channel with one value (or too few pixels for the tails) keeps
// its values. False when the image has no pixels or the operation failed.
bool AutoLevels(CAppImage* image);

void AutoLevelsWorker(CBatchTask* task);
