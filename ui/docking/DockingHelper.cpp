#include "ui/docking/DockingHelper.h"

#include "ui/docking/DockManager.h"
#include "ui/frame/GlobalUIData.h"

BOOL CUIDockingHelper::barInDialog = FALSE;

CUIFrameDockManager* CUIDockingHelper::FindDockManager(CWnd* pWnd)
{
    if (CUIFrameDockManager* pManager = CUIFrameDockManager::FromFrame(pWnd))
        return pManager;
    return CUIFrameDockManager::FromFrame(GetOwnerFrame(pWnd));
}

CRect CUIDockingHelper::FitRectToArea(CRect rect, const CRect& workArea, int marginLeft, int marginTop,
                                      int marginRight, int marginBottom)
{
    if (rect.right > workArea.right - marginRight)
        rect.OffsetRect(workArea.right - marginRight - rect.right, 0);
    if (rect.left < workArea.left + marginLeft)
        rect.OffsetRect(workArea.left + marginLeft - rect.left, 0);
    if (rect.bottom > workArea.bottom - marginBottom)
        rect.OffsetRect(0, workArea.bottom - marginBottom - rect.bottom);
    if (rect.top < workArea.top + marginTop)
        rect.OffsetRect(0, workArea.top + marginTop - rect.top);
    return rect;
}

void CUIDockingHelper::FitRectToWorkArea(CRect& rect, int marginLeft, int marginTop, int marginRight,
                                         int marginBottom)
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    HMONITOR hMonitor = ::MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST);
    CRect work;
    if (hMonitor != nullptr && ::GetMonitorInfoA(hMonitor, &info))
        work = info.rcWork;
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    rect = FitRectToArea(rect, work, marginLeft, marginTop, marginRight, marginBottom);
}
