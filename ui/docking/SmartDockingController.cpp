#include "ui/docking/SmartDockingController.h"
#include "framework/Wnd.h"


void CUISmartDockingController::CancelDrag()
{
    if (active && dragged != nullptr && dragged->GetSafeHwnd() != nullptr)
        dragged->SendMessage(WM_CANCELMODE);
}

void CUISmartDockingController::HideMarkers()
{
    markersShown = FALSE;
}
