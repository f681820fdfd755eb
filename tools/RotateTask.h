// Batch job "Rotating Images": every file turned by its own angle (or the
// common one), resized and saved.
#pragma once

// The standard library's min and max, not windows.h's macros.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>

#include "framework/Collections.h"
#include "framework/String.h"
#include "tools/BatchTask.h"

// One file of a rotate job, made by the launcher and owned by the task.
struct RotateItem {
    uint8_t keepSize = 0;           // 1: the turned image keeps its width and height
    COLORREF background = 0xFFFFFF; // the corners the rotation uncovers
    float angle = 0.0f;             // degrees as the rotate page shows them; turned by -angle
    CString path;
};

class CRotateTask : public CBatchTask
{
public:
    CRotateTask();
    ~CRotateTask() override;
    // Takes the base's place: deletes the items, leaves the file list alone.
    void ClearFiles() override;
    void ClearItems();

    uint8_t m_useCommon;       // 1: every file takes m_common's setting
    RotateItem m_common;
    CArray<RotateItem*, RotateItem*> m_items;
};

// The rotation the job applies for one setting, in place. Angles that are
// whole turns, and angles below 0.001 degree, leave the image untouched.
bool RotateBySetting(CAppImage& image, const RotateItem& setting);

void RotateWorker(CBatchTask* task);
