// The shell's application-bar service as a desktop application bar uses
// it: the nine SHAppBarMessage calls and the work area a drag measures
// against, behind one interface so that a bar can run on a stand-in shell.
#pragma once

#include <windows.h>
#include "framework/Geometry.h"

class CUIAppBarShell
{
public:
    virtual ~CUIAppBarShell() = default;

    // ABM_NEW: TRUE when the shell takes the window as an application bar
    // that it tells of changes through callbackMessage.
    virtual BOOL Register(HWND bar, UINT callbackMessage) = 0;
    // ABM_REMOVE.
    virtual BOOL Remove(HWND bar) = 0;
    // ABM_QUERYPOS and ABM_SETPOS: rect comes back as the shell adjusted it.
    virtual void QueryPos(HWND bar, UINT edge, CRect& rect) = 0;
    virtual void SetPos(HWND bar, UINT edge, CRect& rect) = 0;
    // ABM_GETSTATE: ABS_AUTOHIDE and ABS_ALWAYSONTOP bits.
    virtual UINT GetState(HWND bar) = 0;
    // ABM_ACTIVATE and ABM_WINDOWPOSCHANGED.
    virtual void Activate(HWND bar) = 0;
    virtual void WindowPosChanged(HWND bar) = 0;
    // ABM_GETAUTOHIDEBAR: the auto-hide bar of an edge, null for none.
    virtual HWND GetAutoHideBar(HWND bar, UINT edge) = 0;
    // ABM_SETAUTOHIDEBAR: claims (on) or gives up the edge's auto-hide slot.
    virtual BOOL SetAutoHideBar(HWND bar, UINT edge, BOOL on) = 0;
    // The work area of the monitor nearest to a screen point, else the
    // system's work area.
    virtual CRect WorkAreaNear(CPoint point);
};

// The system's own service through SHAppBarMessage. Every record carries
// sizeof(APPBARDATA): the shell refuses a record of the 32-bit size.
class CUISystemAppBarShell : public CUIAppBarShell
{
public:
    BOOL Register(HWND bar, UINT callbackMessage) override;
    BOOL Remove(HWND bar) override;
    void QueryPos(HWND bar, UINT edge, CRect& rect) override;
    void SetPos(HWND bar, UINT edge, CRect& rect) override;
    UINT GetState(HWND bar) override;
    void Activate(HWND bar) override;
    void WindowPosChanged(HWND bar) override;
    HWND GetAutoHideBar(HWND bar, UINT edge) override;
    BOOL SetAutoHideBar(HWND bar, UINT edge, BOOL on) override;
};

// The process's system shell object, the one a new bar starts with.
CUIAppBarShell* GetSystemAppBarShell();
