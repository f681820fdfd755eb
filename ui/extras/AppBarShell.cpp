/*
 * Puts the shell's application-bar messages behind plain calls on a window handle. Every
 * CUISystemAppBarShell method builds a fresh record, adds the fields its message needs and sends
 * it, so nothing is kept here between calls. The two position calls share one helper that hands
 * the shell's rectangle back to the caller, and the work area comes from the interface's own
 * default.
 */
#include "ui/extras/AppBarShell.h"

#include <shellapi.h>

#include "ui/frame/LookDrawing.h"

namespace {

APPBARDATA Record(HWND bar)
{
    // Zeroed first, so a field that a message does not set goes out as zero.
    APPBARDATA data = {};
    data.cbSize = sizeof(data);
    data.hWnd = bar;
    return data;
}

UINT_PTR Send(DWORD message, APPBARDATA& data)
{
    return ::SHAppBarMessage(message, &data);
}

// A position call: the rectangle goes out and comes back adjusted.
void SendRect(DWORD message, HWND bar, UINT edge, CRect& rect)
{
    APPBARDATA data = Record(bar);
    data.uEdge = edge;
    data.rc = rect;
    Send(message, data);
    // The caller must use this rectangle from here on, since the shell may have changed it.
    rect = data.rc;
}

} // namespace

CRect CUIAppBarShell::WorkAreaNear(CPoint point)
{
    return lookdraw::WorkAreaNear(point);
}

BOOL CUISystemAppBarShell::Register(HWND bar, UINT callbackMessage)
{
    APPBARDATA data = Record(bar);
    data.uCallbackMessage = callbackMessage;
    return Send(ABM_NEW, data) != 0;
}

BOOL CUISystemAppBarShell::Remove(HWND bar)
{
    APPBARDATA data = Record(bar);
    return Send(ABM_REMOVE, data) != 0;
}

void CUISystemAppBarShell::QueryPos(HWND bar, UINT edge, CRect& rect)
{
    SendRect(ABM_QUERYPOS, bar, edge, rect);
}

void CUISystemAppBarShell::SetPos(HWND bar, UINT edge, CRect& rect)
{
    SendRect(ABM_SETPOS, bar, edge, rect);
}

UINT CUISystemAppBarShell::GetState(HWND bar)
{
    APPBARDATA data = Record(bar);
    return (UINT)Send(ABM_GETSTATE, data);
}

void CUISystemAppBarShell::Activate(HWND bar)
{
    APPBARDATA data = Record(bar);
    Send(ABM_ACTIVATE, data);
}

void CUISystemAppBarShell::WindowPosChanged(HWND bar)
{
    APPBARDATA data = Record(bar);
    Send(ABM_WINDOWPOSCHANGED, data);
}

HWND CUISystemAppBarShell::GetAutoHideBar(HWND bar, UINT edge)
{
    APPBARDATA data = Record(bar);
    data.uEdge = edge;
    return (HWND)Send(ABM_GETAUTOHIDEBAR, data);
}

BOOL CUISystemAppBarShell::SetAutoHideBar(HWND bar, UINT edge, BOOL on)
{
    APPBARDATA data = Record(bar);
    data.uEdge = edge;
    data.lParam = on;
    return Send(ABM_SETAUTOHIDEBAR, data) != 0;
}

CUIAppBarShell* GetSystemAppBarShell()
{
    // Built at the first call and shared by later callers; it is static, so nobody may delete it.
    static CUISystemAppBarShell shell;
    return &shell;
}
