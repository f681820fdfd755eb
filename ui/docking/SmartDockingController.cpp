#include "ui/docking/SmartDockingController.h"

#include "framework/Wnd.h"

CUISmartDockingController::CUISmartDockingController()
    : shown(FALSE), created(FALSE), markersEnabled(FALSE), centralGroupShown(FALSE), activeMarker(UISD_NONE),
      frame(nullptr), draggedFrame(nullptr), allowedSides(0xF000), dockingArea(0, 0, 0, 0)
{
}

CUISmartDockingController::~CUISmartDockingController()
{
    Destroy();
}

void CUISmartDockingController::Create(CWnd* pFrame, void*, void*)
{
    Destroy();
    frame = pFrame;
}

void CUISmartDockingController::Destroy()
{
    if (!created)
        return;
    HideMarkers();
    created = FALSE;
}

void CUISmartDockingController::ShowFor(CWnd* pDraggedFrame)
{
    if (!created || shown)
        return;
    draggedFrame = pDraggedFrame;
    activeMarker = UISD_NONE;
    centralGroupShown = FALSE;
    markersEnabled = TRUE;
    shown = TRUE;
}

void CUISmartDockingController::HideMarkers()
{
    if (!shown)
        return;
    activeMarker = UISD_NONE;
    shown = FALSE;
}

void CUISmartDockingController::CancelDrag()
{
    if (shown && draggedFrame != nullptr && draggedFrame->GetSafeHwnd() != nullptr)
        draggedFrame->SendMessage(WM_CANCELMODE);
}
