// The docking pane's auto-hide operations: switching a pane into and out of
// auto-hide, and sliding it out of and back behind its strip on the pane's
// timers (1 slide out, 2 slide in, 3 check whether the mouse left).
#include "ui/docking/DockingControlBar.h"

#include "ui/docking/AutoHideButton.h"
#include "ui/docking/AutoHideDockBar.h"
#include "ui/docking/AutoHideGeometry.h"
#include "ui/docking/AutoHideToolBar.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/Slider.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/Workspace.h"

namespace {

// The names read from the strip's side: the slide-out timer drives the hiding of a pane and the
// slide-in timer its appearance. The id alone carries the direction to HandleAutoHideTimer.
const UINT kSlideOutTimer = 1;
const UINT kSlideInTimer = 2;
const UINT kCheckTimer = 3;
// Milliseconds between two looks at the mouse. A pane can therefore stay up to about 700 ms after
// the cursor has left it before it starts to hide.
const UINT kCheckPeriod = 700;

// A null frame, or one without a window, counts as left to right, so the geometry helpers get an
// answer in each case.
BOOL FrameIsRightToLeft(CWnd* pFrame)
{
    return pFrame != nullptr && pFrame->GetSafeHwnd() != nullptr &&
           (::GetWindowLongA(pFrame->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

// A window rectangle in the frame's client coordinates.
CRect InFrame(CWnd* pFrame, CWnd* pWnd)
{
    CRect rect;
    pWnd->GetWindowRect(&rect);
    pFrame->ScreenToClient(&rect);
    return rect;
}

} // namespace

// Both pointers are borrowed. The strip owns the button and may end with it, so
// RestoreFromAutoHide and DropAutoHideButton clear the pair before they ask the strip to remove
// the button.
void CUIDockingControlBar::AttachAutoHideButton(CUIAutoHideToolBar* pStrip, CUIAutoHideButton* pButton)
{
    autoHideStrip = pStrip;
    autoHideButton = pButton;
}

// With mode off, the strip's dock bar restores the whole group and pStrip comes back unchanged.
// With mode on, the pane leaves its dock, moves into a new host slider and gets its place on a
// strip from the dock manager. The result is that strip, or null when there is no frame, slider or
// manager. Only the failures of frame and slider leave the pane out of auto-hide.
CUIAutoHideToolBar* CUIDockingControlBar::SwitchAutoHide(BOOL mode, DWORD alignment, CUIAutoHideToolBar* pStrip,
                                                         BOOL animate)
{
    if (!mode) {
        if (autoHideStrip != nullptr && IsLiveWindow(autoHideStrip)) {
            if (CUIAutoHideDockBar* pDockBar = autoHideStrip->GetAutoHideDockBar())
                pDockBar->RestoreGroup(autoHideStrip);
        }
        return pStrip;
    }

    CWnd* pFrame = GetDockSiteFrame();
    if (pFrame == nullptr)
        return nullptr;
    // Set before the slides further down, because Slide and SlideOneStep return at once while the
    // flag is off.
    autoHidden = TRUE;
    // Measured while the pane still sits in its dock. After Undock this area could no longer be
    // found, and it is repainted below to clear what the pane left behind.
    const CRect occupied = InFrame(pFrame, this);
    RecordDockPosition();
    Undock(FALSE);

    CUISlider* pSlider = CreateHostSlider(alignment, pFrame);
    // Without a slider the switch is undone: the flag goes back and the pane is docked again, so
    // it is not left undocked.
    if (pSlider == nullptr) {
        autoHidden = FALSE;
        DockAt(this, nullptr, UIDM_RECENT);
        return nullptr;
    }
    SetHostSlider(pSlider->GetSafeHwnd());
    pSlider->SetAutoHideMode(TRUE);
    pSlider->AddBar(this);
    pSlider->SetAlignment(alignment & CBRS_ALIGN_ANY);
    SetAlignment(alignment & CBRS_ALIGN_ANY);

    CUIFrameDockManager* pManager = FindFrameDockManager();
    CUIAutoHideToolBar* pResult = pManager != nullptr ? pManager->AutoHideBar(this, pStrip) : nullptr;

    if (IsWindowVisible()) {
        pSlider->RedrawWindow(nullptr, nullptr,
                              RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        pFrame->RedrawWindow(&occupied, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    } else {
        ShowWindow(SW_SHOW);
    }

    // Both branches end with the pane hidden. The animated one returns at once and
    // HandleAutoHideTimer hides the windows after the last step; the other hides them inside Slide
    // before it returns.
    if (animate) {
        checkTimer = (UINT)SetTimer(kCheckTimer, kCheckPeriod, nullptr);
        Slide(FALSE, TRUE);
        pFrame->SetFocus();
    } else {
        Slide(FALSE, FALSE);
    }
    // Nothing moves or changes size here. SWP_FRAMECHANGED makes Windows work out the non-client
    // area again, which it would skip for an unchanged size.
    SetWindowPos(nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_FRAMECHANGED);
    return pResult;
}

// Takes the pane out of auto-hide in a fixed order: timers, strip button, host slider, then the
// new place. With pFirstPane it becomes a tab of that pane, otherwise it is docked at its recent
// place. FALSE means that this docking failed; the auto-hide state is gone by then all the same.
BOOL CUIDockingControlBar::RestoreFromAutoHide(CUIDockingControlBar* pFirstPane)
{
    autoHidden = FALSE;
    KillTimer(kCheckTimer);
    checkTimer = 0;
    if (slideTimer != 0)
        KillTimer(slideTimer);
    slideTimer = 0;
    sliding = FALSE;

    BOOL active = FALSE;
    if (autoHideStrip != nullptr && IsLiveWindow(autoHideStrip)) {
        // Read before the button is removed, since the strip may not exist afterwards. It decides
        // whether the pane comes back as the active one.
        active = autoHideStrip->IsActiveInGroup();
        // The strip may end with its last button; never touch it after.
        CUIAutoHideToolBar* pStrip = autoHideStrip;
        autoHideStrip = nullptr;
        autoHideButton = nullptr;
        pStrip->RemovePaneButton(this);
    }
    autoHideStrip = nullptr;
    autoHideButton = nullptr;
    CUIFrameDockManager* pManager = FindFrameDockManager();
    if (CUISlider* pSlider = GetHostSlider()) {
        if (pManager != nullptr)
            pManager->UnregisterControlBar(pSlider, FALSE, FALSE, TRUE);
    }
    LeaveHostSlider();

    if (pFirstPane != nullptr) {
        CUIDockingControlBar* pTabbed = nullptr;
        AttachAsTab(pFirstPane, 3, active, pTabbed);
    } else if (!DockAt(this, nullptr, UIDM_RECENT)) {
        return FALSE;
    }
    ShowBar(TRUE, FALSE, active);
    RecalcHostLayout(nullptr);
    return TRUE;
}

// Starts a slide, or hides the pane in one go without animate. A running slide and the mouse check
// are stopped first, so a new call can reverse a slide halfway. The animated call only sets up the
// timer and the step; the movement happens in HandleAutoHideTimer.
void CUIDockingControlBar::Slide(BOOL show, BOOL animate)
{
    if (!autoHidden)
        return;
    if (slideTimer != 0)
        KillTimer(slideTimer);
    slideTimer = 0;
    KillTimer(kCheckTimer);
    checkTimer = 0;

    CUISlider* pSlider = GetHostSlider();
    const DWORD side = GetCurrentAlignment() & CBRS_ALIGN_ANY;
    CRect window;
    GetWindowRect(&window);
    const BOOL remote = GetGlobalData().isRemoteSession;
    // The step is the pane's whole extent, so one call of SlideOneStep covers the way: a pane 200
    // pixels deep gets a step of 200. Remote sessions use this as well and skip the many small
    // repaints.
    if (!animate || remote)
        slideStep = AutoHideExtentAcross(window, side);

    if (!animate) {
        fullRect = window;
        SlideOneStep(FALSE);
        ShowWindow(SW_HIDE);
        if (pSlider != nullptr)
            pSlider->ShowWindow(SW_HIDE);
        return;
    }

    CUIFrameDockManager* pManager = FindFrameDockManager();
    if (show) {
        if (pManager != nullptr) {
            pManager->SlideAutoHidePanes(this, FALSE);
            if (pSlider != nullptr)
                pManager->AlignAutoHideBar(pSlider, FALSE);
        }
        ShowWindow(SW_SHOWNOACTIVATE);
        if (pSlider != nullptr)
            pSlider->ShowWindow(SW_SHOWNOACTIVATE);
    }
    // The pane slides from underneath the strip.
    BringWindowToTop();
    // The window raised last ends on top, so the order must stay pane, slider, bars. Otherwise the
    // moving pane would cover the strip.
    if (pSlider != nullptr)
        pSlider->BringWindowToTop();
    if (pManager != nullptr)
        pManager->BringBarsToTop(0, TRUE);

    // Windows lifts the 1 ms to its own minimum timer period, so the steps come as fast as
    // WM_TIMER allows.
    slideTimer = (UINT)SetTimer(show ? kSlideInTimer : kSlideOutTimer, 1, nullptr);
    if (!remote) {
        // Measured again because the alignment above may have changed the pane since the first
        // reading. A remote session keeps the full step set earlier.
        GetWindowRect(&window);
        slideStep = CalcAutoHideSlideStep(AutoHideExtentAcross(window, side), TRUE, FALSE);
    }
    sliding = TRUE;
}

// Moves pane and slider by one slideStep. Both rectangles are taken in the frame's client
// coordinates and changed in one calculation, so the two windows stay together. Without a live
// strip the dock bar rectangle stays empty.
void CUIDockingControlBar::SlideOneStep(BOOL show)
{
    CUISlider* pSlider = GetHostSlider();
    CWnd* pFrame = GetDockSiteFrame();
    if (!autoHidden || pSlider == nullptr || pFrame == nullptr)
        return;
    CRect dockBar(0, 0, 0, 0);
    if (autoHideStrip != nullptr && IsLiveWindow(autoHideStrip)) {
        if (CUIAutoHideDockBar* pDockBar = autoHideStrip->GetAutoHideDockBar())
            dockBar = InFrame(pFrame, pDockBar);
    }
    CRect pane = InFrame(pFrame, this);
    CRect slider = InFrame(pFrame, pSlider);
    SlideAutoHideRects(pane, slider, GetCurrentAlignment(), FrameIsRightToLeft(pFrame), show, slideStep, dockBar);
    SetWindowPos(nullptr, pane.left, pane.top, pane.Width(), pane.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    pSlider->SetWindowPos(nullptr, slider.left, slider.top, slider.Width(), slider.Height(),
                          SWP_NOZORDER | SWP_NOACTIVATE);
}

// Answers TRUE when the pane is no longer auto-hidden or has no frame. The timer handler then
// stops the slide instead of ticking on without moving anything.
BOOL CUIDockingControlBar::IsSlideFinished(BOOL show)
{
    CWnd* pFrame = GetDockSiteFrame();
    if (!autoHidden || pFrame == nullptr)
        return TRUE;
    CRect dockBar(0, 0, 0, 0);
    if (autoHideStrip != nullptr && IsLiveWindow(autoHideStrip)) {
        if (CUIAutoHideDockBar* pDockBar = autoHideStrip->GetAutoHideDockBar())
            dockBar = InFrame(pFrame, pDockBar);
    }
    return IsAutoHideSlideOver(InFrame(pFrame, this), dockBar, GetCurrentAlignment(), FrameIsRightToLeft(pFrame),
                               show);
}

// Polled by the check timer. TRUE means that a hiding slide was started; each reason to stay, such
// as an active caption, an open menu or a visible tooltip, returns FALSE and leaves the next tick
// to ask again.
BOOL CUIDockingControlBar::SlideOutIfMouseLeft()
{
    if (activeCaption || holdOpen || !autoHidden)
        return FALSE;
    // A menu opened from the pane (its caption menu, a context menu of its
    // content) runs outside the pane's windows: the pane stays while it is
    // open.
    if (ActivePopupMenu != nullptr && IsLiveWindow(ActivePopupMenu))
        return FALSE;
    if (toolTip.GetSafeHwnd() != nullptr && ::IsWindowVisible(toolTip.GetSafeHwnd()))
        return FALSE;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CUISlider* pSlider = GetHostSlider();
    CRect both;
    GetWindowRect(&both);
    if (pSlider != nullptr) {
        CRect sliderRect;
        pSlider->GetWindowRect(&sliderRect);
        both.UnionRect(&both, &sliderRect);
    }
    BOOL overOwn = FALSE;
    // Climbs from the window under the cursor, so a control inside the pane counts as the pane.
    // The rectangle alone is not enough: a foreign window lying over the pane has the cursor
    // inside the rectangle, but its parents do not lead here.
    for (HWND hWnd = ::WindowFromPoint(cursor); hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        if (hWnd == m_hWnd || (pSlider != nullptr && hWnd == pSlider->GetSafeHwnd())) {
            overOwn = TRUE;
            break;
        }
    }
    if (both.PtInRect(cursor) && overOwn)
        return FALSE;
    if (autoHideButton != nullptr && autoHideStrip != nullptr && IsLiveWindow(autoHideStrip)) {
        // The button's rectangle is in strip coordinates and must be converted before it meets the
        // screen cursor. Resting on the pane's own button keeps the pane open.
        CRect button = autoHideButton->GetRect();
        autoHideStrip->ClientToScreen(&button);
        if (button.PtInRect(cursor))
            return FALSE;
    }
    Slide(FALSE, TRUE);
    return TRUE;
}

BOOL CUIDockingControlBar::HandleAutoHideTimer(UINT_PTR id)
{
    if (id == kSlideOutTimer || id == kSlideInTimer) {
        const BOOL show = id == kSlideInTimer;
        hiding = !show;
        SlideOneStep(show);
        // The mouse check starts only once the pane is fully shown, and the windows are hidden
        // only once they are fully away, so neither cuts a slide short.
        if (IsSlideFinished(show)) {
            KillTimer(id);
            slideTimer = 0;
            sliding = FALSE;
            if (show) {
                RedrawWindow(nullptr, nullptr,
                             RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
                if (CUISlider* pSlider = GetHostSlider())
                    pSlider->Invalidate();
                checkTimer = (UINT)SetTimer(kCheckTimer, kCheckPeriod, nullptr);
            } else {
                ShowWindow(SW_HIDE);
                if (CUISlider* pSlider = GetHostSlider())
                    pSlider->ShowWindow(SW_HIDE);
            }
        }
        return FALSE;  // the default handling follows
    }
    if (id == kCheckTimer) {
        if (SlideOutIfMouseLeft()) {
            KillTimer(kCheckTimer);
            checkTimer = 0;
        }
        return TRUE;
    }
    return FALSE;
}

// Ends auto-hide without giving the pane a new place, unlike RestoreFromAutoHide. It still runs
// when only the strip pointer is left, and a second call does nothing.
void CUIDockingControlBar::DropAutoHideButton()
{
    if (!autoHidden && autoHideStrip == nullptr)
        return;
    autoHidden = FALSE;
    if (slideTimer != 0)
        KillTimer(slideTimer);
    KillTimer(kCheckTimer);
    slideTimer = 0;
    checkTimer = 0;
    sliding = FALSE;
    // The fields are cleared first and the local copy used, because removing the last button
    // destroys the strip.
    CUIAutoHideToolBar* pStrip = autoHideStrip;
    autoHideStrip = nullptr;
    autoHideButton = nullptr;
    if (pStrip != nullptr && IsLiveWindow(pStrip))
        pStrip->RemovePaneButton(this);
    if (CUISlider* pSlider = GetHostSlider()) {
        if (CUIFrameDockManager* pManager = FindFrameDockManager())
            pManager->UnregisterControlBar(pSlider, FALSE, FALSE, TRUE);
    }
}
