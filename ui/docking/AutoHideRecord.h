// The record of one auto-hidden pane in the docking layout: which pane, on
// which side, and how its strip looked when the layout was saved.
#pragma once

#include <windows.h>
#include <vector>
#include "framework/Geometry.h"

class CArchive;
class CUIDockingControlBar;

struct AutoHideRecord
{
    AutoHideRecord() = default;
    // Copies every stored field; the pane belongs to the record it was
    // applied through and is never carried over.
    AutoHideRecord(const AutoHideRecord& other)
        : barId(other.barId), alignment(other.alignment), visible(other.visible), rect(other.rect),
          siblingIds(other.siblingIds), groupFlags{other.groupFlags[0], other.groupFlags[1], other.groupFlags[2]}
    {
    }
    AutoHideRecord& operator=(const AutoHideRecord& other)
    {
        barId = other.barId;
        alignment = other.alignment;
        visible = other.visible;
        rect = other.rect;
        siblingIds = other.siblingIds;
        for (int i = 0; i < 3; i++)
            groupFlags[i] = other.groupFlags[i];
        return *this;
    }

    // The record in the layout archive, 32-bit little-endian: id,
    // alignment, visible, sibling count and ids, the rectangle (16 bytes),
    // the three group flags; 44 bytes without siblings. Loading drops
    // sibling ids of -1; a negative count is damage and throws the
    // archive's generic error.
    void Serialize(CArchive& ar);

    INT32 barId = -1;
    INT32 alignment = 0;
    BOOL visible = FALSE;
    CRect rect{0, 0, 0, 0};
    std::vector<INT32> siblingIds;
    INT32 groupFlags[3] = {1, 1, 1};
    CUIDockingControlBar* bar = nullptr;  // not archived
};
