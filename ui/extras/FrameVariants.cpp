/*
 * Shared helpers for the frame kinds: a timer stands in for mouse-leave tracking, commands flip
 * registered bars by id, and a view is moved into the rectangle that docking leaves free. The
 * helpers keep no state of their own; the timer belongs to the tracked window, and bars and
 * rectangles come from the dock manager passed in.
 */
#include "ui/extras/FrameVariants.h"
#include "ui/docking/DockManager.h"
#include "ui/extras/ExtraRecords.h"

BOOL CursorHasLeftWindow(HWND hWnd, POINT cursor)
{
    RECT client;
    ::GetClientRect(hWnd, &client);
    ::MapWindowPoints(hWnd, nullptr, reinterpret_cast<LPPOINT>(&client), 2);
    // PtInRect leaves out the right and bottom edges: with a client area from 0 to 100, a cursor
    // at x = 100 has left.
    return !::PtInRect(&client, cursor) || ::WindowFromPoint(cursor) != hWnd;
}

void CALLBACK TrackMouseLeaveTimerProc(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    POINT cursor;
    ::GetCursorPos(&cursor);
    // While the cursor is still inside, the timer keeps running and asks again at its next tick.
    // Once it has left, the timer is killed first, so one request posts one message.
    if (!CursorHasLeftWindow(hWnd, cursor))
        return;
    ::KillTimer(hWnd, id);
    ::PostMessageA(hWnd, WM_MOUSELEAVE, 0, 0);
}

UINT_PTR EmulateTrackMouseLeave(LPTRACKMOUSEEVENT request)
{
    if (request == nullptr || request->cbSize < 16 || !::IsWindow(request->hwndTrack) ||
        (request->dwFlags & TME_LEAVE) == 0)
        return 0;
    return ::SetTimer(request->hwndTrack, kMouseLeaveTimerId, 100, TrackMouseLeaveTimerProc);
}

UINT_PTR RequestMouseLeave(HWND hWnd)
{
    TRACKMOUSEEVENT request = {};
    request.cbSize = sizeof(request);
    request.dwFlags = TME_LEAVE;
    request.hwndTrack = hWnd;
    request.dwHoverTime = HOVER_DEFAULT;
    return EmulateTrackMouseLeave(&request);
}

void PlaceViewInDockingArea(CFrameWnd* frame, const CRect& area)
{
    CWnd* view = frame != nullptr ? frame->GetDlgItem(AFX_IDW_PANE_FIRST) : nullptr;
    if (view != nullptr && view->GetSafeHwnd() != nullptr)
        view->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetBarVisible(CUIBaseControlBar* bar, BOOL show, BOOL delay, BOOL activate)
{
    if (bar != nullptr)
        bar->ShowBar(show, delay, activate);
}

BOOL HandleBarToggleCommand(CUIFrameDockManager& dockManager, UINT id)
{
    CUIBaseControlBar* bar = dockManager.LookupBarById(id, TRUE);
    if (bar == nullptr)
        return FALSE;
    // WS_VISIBLE is the bar's own style bit, so a bar whose parent is hidden still counts as
    // visible and is switched off.
    SetBarVisible(bar, (bar->GetStyle() & WS_VISIBLE) == 0, FALSE, FALSE);
    return TRUE;
}

void UpdateBarToggleCommand(CUIFrameDockManager& dockManager, CCmdUI* pCmdUI)
{
    CUIBaseControlBar* bar = dockManager.LookupBarById(pCmdUI->m_nID, TRUE);
    if (bar == nullptr) {
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck((bar->GetStyle() & WS_VISIBLE) != 0);
}

BOOL PlacePrintPreviewView(CFrameWnd* frame, CUIFrameDockManager& dockManager, BOOL notify)
{
    CView* view = frame != nullptr ? frame->GetActiveView() : nullptr;
    if (view == nullptr || !view->IsKindOf(RUNTIME_CLASS(CUIPrintPreviewView)))
        return FALSE;
    // The bars go first, because the view takes the clientRect read after them.
    dockManager.RecalcBarLayouts(notify);
    const CRect& rect = dockManager.clientRect;
    view->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}
