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

// The request every hover-tracking window makes as it starts to track the
// cursor: TME_LEAVE, that window, default hover time. Returns what
// EmulateTrackMouseLeave does.
UINT_PTR RequestMouseLeave(HWND hWnd);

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

// In print preview, after the bars were laid out, a toolkit preview view
// fills the inner docking area. FALSE when the frame's active view is
// another kind (the framework's layout then serves).
BOOL PlacePrintPreviewView(CFrameWnd* frame, CUIFrameDockManager& dockManager, BOOL notify);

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

// A frame kind that embeds its own dock manager, whatever framework frame it
// is built on: the docking code finds the manager and the frame's own
// re-layout through this one cast.
class CUIDockingFrame
{
public:
    virtual ~CUIDockingFrame() {}
    virtual CUIFrameDockManager* GetFrameDockManager() = 0;
    // The docking layout, then the frame's client (view or MDI client).
    virtual void AdjustDockingLayout(HDWP hdwp = nullptr) = 0;
};

// The frame kinds themselves, one file each.
#include "ui/extras/MDIFrameWnd.h"
#include "ui/extras/MDIChildWnd.h"
#include "ui/extras/OleIPFrameWnd.h"
#include "ui/extras/OleDocIPFrameWnd.h"
#include "ui/extras/OleCntrFrameWnd.h"
// The popup of a drop-down toolbar, which the bars recognise by class.
#include "ui/extras/DropDownToolBar.h"
