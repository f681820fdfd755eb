#include "ui/docking/DragPreview.h"

#include "framework/Wnd.h"

CUIDragPreview::CUIDragPreview()
    : dragRect(0, 0, 0, 0), targetBar(nullptr), placeholderIndex(-1), lastCursor(0, 0), movingWindow(nullptr),
      tracking(FALSE), startRect(0, 0, 0, 0), startCursor(0, 0)
{
}

void CUIDragPreview::AttachMovingWindow(CWnd* pWnd)
{
    movingWindow = pWnd;
}

void CUIDragPreview::TrackMove(BOOL)
{
    if (movingWindow == nullptr || movingWindow->GetSafeHwnd() == nullptr)
        return;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    if (!tracking) {
        tracking = TRUE;
        movingWindow->GetWindowRect(&startRect);
        startCursor = lastCursor;
    }
    dragRect = startRect;
    dragRect.OffsetRect(cursor.x - startCursor.x, cursor.y - startCursor.y);
    targetBar = dragRect != startRect ? movingWindow : nullptr;
    lastCursor = cursor;
}

void CUIDragPreview::EndTracking(BOOL)
{
    tracking = FALSE;
    targetBar = nullptr;
    placeholderIndex = -1;
}
