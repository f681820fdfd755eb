// What the bars use of the other frame kinds and the extra controls: the
// multiple-document, child, in-place and container frames with the docking
// forwarders and hooks the bars and items call, the bar visibility switch
// and its toggle commands, the drop-down frame, and the mouse-leave
// emulation.
#pragma once

#include <windows.h>
#include "framework/App.h"
#include "framework/CmdTarget.h"
#include "framework/Core.h"
#include "framework/Frame.h"
#include "framework/String.h"
#include "ui/docking/DockManager.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/FrameKind.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/Workspace.h"

class CUIToolbarButton;

// The toolkit's replacement for mouse-leave tracking (the system's
// tracking call is never used): for a request of size 16 or more on an
// existing window with TME_LEAVE, a 100 ms timer posts WM_MOUSELEAVE once the
// cursor has left the window's client area or is over another window (a
// child counts) and then stops. A second request restarts the same timer.
// Returns the timer's id (kMouseLeaveTimerId, never 0), 0 when refused.
UINT_PTR EmulateTrackMouseLeave(LPTRACKMOUSEEVENT request);

// The emulation's timer id on the tracked window. Not the request's flags:
// the toolkit's own windows use small timer ids (a popup menu's items close
// their sub-menus with timer 2), and the two would replace each other.
const UINT_PTR kMouseLeaveTimerId = 0x4D4C;

// The emulation's timer callback.
void CALLBACK TrackMouseLeaveTimerProc(HWND hWnd, UINT message, UINT_PTR id, DWORD time);

// Whether the cursor has left the window for the emulation's purposes.
BOOL CursorHasLeftWindow(HWND hWnd, POINT cursor);

// Moves the frame's view (the window with the first pane id) into the
// rectangle (frame client coordinates); nothing without a view.
void PlaceViewInDockingArea(CFrameWnd* frame, const CRect& area);

// Shows or hides a bar through the bar's own show operation: the one body of
// every frame kind's SetBarVisible.
void SetBarVisible(CUIBaseControlBar* bar, BOOL show, BOOL delay, BOOL activate);

// The bar toggle commands (59392 toolbar, 59393 status bar, 59396 rebar) of
// a frame with this dock manager. The command flips the registered bar with
// that id (floating ones included) and is handled; FALSE when there is no
// such bar, so the command goes on to the next target. The update checks the
// item while the bar is visible, and lets the routing go on when there is no
// such bar.
BOOL HandleBarToggleCommand(CUIFrameDockManager& dockManager, UINT id);
void UpdateBarToggleCommand(CUIFrameDockManager& dockManager, CCmdUI* pCmdUI);

// The docking forwarders and hooks every frame kind offers, each going to
// the frame's own dock manager, which is bound to the frame at construction.
template <class TFrame>
class CUIDockingFrameT : public TFrame, public CUIFrameKind
{
public:
    CUIDockingFrameT() { dockManager.AttachToFrame(this); }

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
        return dockManager.FindBarAtPoint(point, sensitivity, exact, pClass, FALSE, pExclude);
    }
    // The docking layout, then the view in the inner docking area.
    void AdjustDockingLayout(HDWP hdwp = nullptr)
    {
        if (dockManager.arranging)
            return;
        dockManager.ArrangeDockingLayout(hdwp);
        PlaceViewInDockingArea(this, dockManager.clientRect);
    }
    // The floating-frame move hook: FALSE when the frame was docked.
    BOOL KeepFloatingFrameVisible(CUIMiniFrameWnd* miniFrame) { return dockManager.ClampFloatingFrame(miniFrame); }
    CUIBaseControlBar* LookupBarById(UINT id) { return dockManager.LookupBarById(id, TRUE); }

    // The frame itself is not consulted.
    void SetBarVisible(CUIBaseControlBar* bar, BOOL show, BOOL delay, BOOL activate)
    {
        ::SetBarVisible(bar, show, delay, activate);
    }
    // The framework routes the toolbar and status bar commands here.
    BOOL OnBarCheck(UINT nID) override { return HandleBarToggleCommand(dockManager, nID); }
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI) override { UpdateBarToggleCommand(dockManager, pCmdUI); }

    // Hooks for the application; the toolkit's answer is "not handled",
    // and floating frames and panes may close.
    BOOL MenuButtonToolHitTest(CUIToolbarButton*, TOOLINFOA*) override { return FALSE; }
    BOOL GetToolbarButtonTooltip(CUIToolbarButton*, CString&) override { return FALSE; }
    BOOL OnCloseMiniFrame(CUIMiniFrameWnd*) override { return TRUE; }
    BOOL OnCloseDockingBar(CUIBaseControlBar*) override { return TRUE; }
    BOOL CanCloseMiniFrame(CUIMiniFrameWnd* miniFrame) { return OnCloseMiniFrame(miniFrame); }
    // The kinds that embed a frame helper let it complete the list.
    BOOL FillAddRemoveButtonsMenu(CUIPopupMenu* popup, UINT resourceId) override
    {
        if (CFrameHelper* helper = FindFrameHelper(this))
            helper->FillAddRemoveButtonsMenu(popup, resourceId);
        return TRUE;
    }

    // The framework's layout first, then the docking layout takes the
    // bars' strips and gives the view what is left.
    void RecalcLayout(BOOL bNotify = TRUE) override
    {
        TFrame::RecalcLayout(bNotify);
        AdjustDockingLayout(nullptr);
    }

    CUIFrameDockManager dockManager;

    DECLARE_MESSAGE_MAP()
};

// The rebar command joins the two the framework's frame routes already.
template <class TFrame>
const AFX_MSGMAP* CUIDockingFrameT<TFrame>::GetMessageMap() const
{
    return GetThisMessageMap();
}

template <class TFrame>
const AFX_MSGMAP* CUIDockingFrameT<TFrame>::GetThisMessageMap()
{
    typedef CUIDockingFrameT<TFrame> ThisClass;
    typedef TFrame TheBaseClass;
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
        ON_UPDATE_COMMAND_UI(ID_VIEW_REBAR, OnUpdateControlBarMenu)
        ON_COMMAND_EX(ID_VIEW_REBAR, OnBarCheck)
        {0, 0, 0, 0, AfxSig_end, (AFX_PMSG) nullptr}};
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};
    return &messageMap;
}

// The popup hooks of the frame kinds popups announce themselves to: the
// opening popup becomes the toolkit's active popup and a closing one stops
// being it; menu images and the logo strip are left to the popup, and a
// torn-off bar is accepted.
class CUIFramePopupHooks : public CUIPopupMenuHost
{
public:
    BOOL ShowPopupMenu(CUIPopupMenu* popup) override
    {
        ActivePopupMenu = popup;
        return TRUE;
    }
    void OnClosePopupMenu(CUIPopupMenu* popup) override
    {
        if (popup != nullptr && ActivePopupMenu == popup)
            ActivePopupMenu = nullptr;
    }
};

class CUIMDIFrameWnd : public CUIDockingFrameT<CFrameWnd>, public CUIFramePopupHooks
{
    DECLARE_DYNCREATE(CUIMDIFrameWnd)
};

class CUIMDIChildWnd : public CUIDockingFrameT<CFrameWnd>
{
    DECLARE_DYNCREATE(CUIMDIChildWnd)
};

class CUIOleIPFrameWnd : public CUIDockingFrameT<CFrameWnd>, public CUIFramePopupHooks
{
    DECLARE_DYNCREATE(CUIOleIPFrameWnd)
};

class CUIOleDocIPFrameWnd : public CUIDockingFrameT<CFrameWnd>, public CUIFramePopupHooks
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
