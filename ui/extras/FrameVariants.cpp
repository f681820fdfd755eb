#include "ui/extras/FrameVariants.h"

IMPLEMENT_DYNCREATE(CUIMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CUIMDIChildWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CUIOleIPFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CUIOleDocIPFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CUIOleCntrFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CUIDropDownFrame, CMiniFrameWnd)

BOOL CursorHasLeftWindow(HWND hWnd, POINT cursor)
{
    RECT client;
    ::GetClientRect(hWnd, &client);
    ::MapWindowPoints(hWnd, nullptr, reinterpret_cast<LPPOINT>(&client), 2);
    return !::PtInRect(&client, cursor) || ::WindowFromPoint(cursor) != hWnd;
}

namespace {

void CALLBACK MouseLeaveTimerProc(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    POINT cursor;
    ::GetCursorPos(&cursor);
    if (!CursorHasLeftWindow(hWnd, cursor))
        return;
    ::KillTimer(hWnd, id);
    ::PostMessageA(hWnd, WM_MOUSELEAVE, 0, 0);
}

} // namespace

BOOL EmulateTrackMouseLeave(LPTRACKMOUSEEVENT request)
{
    if (request == nullptr || request->cbSize < 16 || !::IsWindow(request->hwndTrack) ||
        (request->dwFlags & TME_LEAVE) == 0)
        return FALSE;
    return ::SetTimer(request->hwndTrack, request->dwFlags, 100, MouseLeaveTimerProc) != 0;
}
