// What the bars use of the other frame kinds and the extra controls: the
// multiple-document, child, in-place and container frames with the docking
// forwarders and hooks the bars and items call, the drop-down frame, and the
// mouse-leave emulation.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/Frame.h"
#include "framework/String.h"
#include "ui/docking/DockManager.h"

class CUIToolbarButton;

// The toolkit's replacement for mouse-leave tracking: for a request of size
// 16 or more on an existing window with TME_LEAVE, a 100 ms timer (id = the
// request's flags) posts WM_MOUSELEAVE once the cursor has left the
// window's client area or is over another window. FALSE otherwise.
BOOL EmulateTrackMouseLeave(LPTRACKMOUSEEVENT request);

// Whether the cursor has left the window for the emulation's purposes.
BOOL CursorHasLeftWindow(HWND hWnd, POINT cursor);

// The docking forwarders and hooks every frame kind offers, each going to
// the frame's own dock manager, which is bound to the frame at construction.
template <class TFrame>
class CUIDockingFrameT : public TFrame
{
public:
    CUIDockingFrameT() { dockManager.Create(this); }

    BOOL RegisterControlBar(CUIBaseControlBar* pBar, BOOL addAtTail = TRUE)
    {
        return dockManager.RegisterControlBar(pBar, addAtTail, FALSE);
    }
    BOOL RegisterControlBarBeside(CUIBaseControlBar* pBar, CUIBaseControlBar* pNeighbour, BOOL after)
    {
        return dockManager.RegisterControlBarBeside(pBar, pNeighbour, after);
    }
    void UnregisterControlBar(CUIBaseControlBar* pBar, BOOL destroy = FALSE, BOOL relayout = TRUE)
    {
        dockManager.UnregisterControlBar(pBar, destroy, relayout, FALSE);
    }
    BOOL DockBar(CUIBaseControlBar* pBar, UINT dockBarId = 0, LPCRECT lpRect = nullptr)
    {
        return dockManager.DockBarToEdge(pBar, dockBarId, lpRect);
    }
    BOOL HitTestDockEdge(CPoint point, DWORD& alignment, BOOL& outerEdge)
    {
        return dockManager.HitTestDockEdge(point, alignment, outerEdge);
    }
    CUIBaseControlBar* FindBarAtPoint(CPoint point, int sensitivity, BOOL exact, CRuntimeClass* pClass,
                                      const CUIBaseControlBar* pExclude = nullptr)
    {
        return dockManager.FindBarAtPoint(point, sensitivity, exact, pClass, pExclude);
    }
    void AdjustDockingLayout(HDWP hdwp = nullptr) { dockManager.AdjustDockingLayout(hdwp); }
    CUIBaseControlBar* LookupBarById(UINT id) { return dockManager.LookupBarById(id, TRUE); }

    // Hooks for the application; the toolkit's answer is "not handled".
    virtual BOOL MenuButtonToolHitTest(CUIToolbarButton*, TOOLINFOA*) { return FALSE; }
    virtual BOOL GetToolbarButtonTooltip(CUIToolbarButton*, CString&) { return FALSE; }

    void RecalcLayout(BOOL bNotify = TRUE) override
    {
        dockManager.ArrangeDockingLayout(nullptr);
        TFrame::RecalcLayout(bNotify);
    }

    CUIFrameDockManager dockManager;
};

class CUIMDIFrameWnd : public CUIDockingFrameT<CFrameWnd>
{
    DECLARE_DYNCREATE(CUIMDIFrameWnd)
};

class CUIMDIChildWnd : public CUIDockingFrameT<CFrameWnd>
{
    DECLARE_DYNCREATE(CUIMDIChildWnd)
};

class CUIOleIPFrameWnd : public CUIDockingFrameT<CFrameWnd>
{
    DECLARE_DYNCREATE(CUIOleIPFrameWnd)
};

class CUIOleDocIPFrameWnd : public CUIDockingFrameT<CFrameWnd>
{
    DECLARE_DYNCREATE(CUIOleDocIPFrameWnd)
};

// Lays itself out again after a bar docks or floats.
class CUIOleCntrFrameWnd : public CUIDockingFrameT<CFrameWnd>
{
    DECLARE_DYNCREATE(CUIOleCntrFrameWnd)
};

// The floating frame of a drop-down toolbar.
class CUIDropDownFrame : public CMiniFrameWnd
{
    DECLARE_DYNCREATE(CUIDropDownFrame)
};
