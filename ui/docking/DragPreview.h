// The outline that moves instead of the bar in outline docking mode.
#pragma once

#include <windows.h>
#include "framework/Geometry.h"

class CWnd;

class CUIDragPreview
{
public:
    CUIDragPreview();
    void AttachMovingWindow(CWnd* pWnd);
    // One step: the outline follows the cursor from where tracking began.
    void TrackMove(BOOL forced);
    void EndTracking(BOOL keep);
    BOOL IsTracking() const { return tracking; }

    CRect dragRect;        // screen
    CWnd* targetBar;       // the bar the outline was dragged for, null before it moved
    int placeholderIndex;  // -1 when none
    CPoint lastCursor;

private:
    CWnd* movingWindow;
    BOOL tracking;
    CRect startRect;
    CPoint startCursor;
};
