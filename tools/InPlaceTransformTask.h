// The browser's flip and rotate commands as a batch job: every file turned or
// mirrored and written back over itself in its own format.
#pragma once

#include <cstdint>

#include "tools/BatchTask.h"

class CInPlaceTransformTask : public CBatchTask
{
public:
    CInPlaceTransformTask();
    ~CInPlaceTransformTask() override;

    // 90 a quarter turn clockwise, -90 counter-clockwise, 180 a half turn,
    // 1 mirror left to right, -1 upside down; others save unchanged.
    int32_t m_operation;
};

void InPlaceTransformWorker(CBatchTask* task);
