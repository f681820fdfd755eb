// Moving a floating frame: the caption drag under capture, what it docks
// on the way (immediate mode) or on the drop (outline and smart docking), the
// cancel paths, the double-click that docks it back and the placement loop of
// a torn-off menu.
//
// Docking the held bar may destroy this frame (and delete the object) in the
// middle of a handler: every handler keeps its own window handle and checks
// it before it touches a member after such a call.
#include "ui/docking/MiniFrameWnd.h"

#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/MultiMiniFrameWnd.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/docking/SmartDockingController.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/FrameWnd.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"

namespace {

// Yields null for a null window or another class, so callers test the result of OfClass once for
// both cases.
CWnd* OfKind(CWnd* pWnd, CRuntimeClass* pClass)
{
    return pWnd != nullptr && pWnd->IsKindOf(pClass) ? pWnd : nullptr;
}
#define OfClass(T, pWnd) static_cast<T*>(OfKind((pWnd), RUNTIME_CLASS(T)))

// The physical key, as the dock manager reads it: the frame under the drag
// need not hold the keyboard focus.
BOOL IsCtrlPressed()
{
    // The top bit of the returned SHORT means the key is down now, which makes the value negative.
    return ::GetAsyncKeyState(VK_CONTROL) < 0;
}

// The object behind a handle, when the window still exists and the object
// is still the one that handled the message.
BOOL StillThere(HWND hWnd, const CWnd* pWnd)
{
    // The pointer is compared and not dereferenced, so it may already be stale. Checking the
    // handle alone would not do, because Windows can give the same handle value to a new window.
    return ::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == pWnd;
}

// Takes the markers down when they are up; never builds them.
void HideSmartMarkers(CUIFrameDockManager* pManager)
{
    if (pManager != nullptr && pManager->IsSmartDockingActive())
        pManager->GetSmartDockingController()->HideMarkers();
}

// Sets a flag for the rest of a scope, whichever way the scope ends.
class CFlagScope
{
public:
    // Saves the old value before overwriting it, and the destructor puts that value back rather
    // than FALSE, so nested scopes work.
    CFlagScope(BOOL& flag, BOOL value) : flag_(flag), old_(flag) { flag_ = value; }
    ~CFlagScope() { flag_ = old_; }
    CFlagScope(const CFlagScope&) = delete;
    CFlagScope& operator=(const CFlagScope&) = delete;

private:
    BOOL& flag_;
    BOOL old_;
};

} // namespace

// ---- Start and end of a move ----

void CUIMiniFrameWnd::BeginMove(HWND destroyAfterMove)
{
    // A second call during a move changes nothing, so the origin of the running drag is kept.
    if (beingMoved)
        return;
    SetCapture();
    // The first handle given wins; it is destroyed when the move ends, in SetMovingState(FALSE).
    if (windowToDestroy == nullptr)
        windowToDestroy = destroyAfterMove;
    beingMoved = TRUE;
    SetMovingState(TRUE);
    dragPreview.AttachMovingWindow(this);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // MoveStep measures each shift of the frame from lastCursor, while dragOrigin stays fixed and
    // lets OnMouseMove and OnLButtonUp tell a plain click from a drag.
    dragPreview.lastCursor = cursor;
    const DWORD mode = GetDockingMode();
    if ((mode & UIDOCK_MODE_IMMEDIATE) != 0 && (mode & UIDOCK_MODE_SMART) == 0)
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
    dragOrigin = cursor;
    lastMoveCursor = cursor;
    if (CUIFrameDockManager* pManager = GetOwnerDockManager())
        pManager->SortMiniFramesByZOrder();
}

// Passes the state on to the held bar. The end of a move also destroys the windows kept alive for
// its duration: the one handed to BeginMove and the frame the bar left behind.
void CUIMiniFrameWnd::SetMovingState(BOOL moving)
{
    CUIControlBar* pBar = OfClass(CUIControlBar, GetFirstBar());
    if (pBar != nullptr)
        pBar->SetMoving(moving);
    if (moving)
        return;
    // The member is cleared before the window is destroyed, so a nested call finds nothing to
    // destroy again. The comparison with m_hWnd keeps the frame from destroying itself here.
    HWND hDestroy = windowToDestroy;
    windowToDestroy = nullptr;
    if (hDestroy != nullptr && hDestroy != m_hWnd && ::IsWindow(hDestroy))
        ::DestroyWindow(hDestroy);
    if (pBar != nullptr) {
        HWND hLeft = pBar->GetLeftBehindFrame();
        pBar->SetLeftBehindFrame(nullptr);
        if (hLeft != nullptr && hLeft != m_hWnd && ::IsWindow(hLeft))
            ::DestroyWindow(hLeft);
    }
}

// Does nothing when no move is running, so the double-click and cancel paths can call it at any
// time. Capture is released only if this frame holds it, and the flags are down before
// SetMovingState tells the bar.
void CUIMiniFrameWnd::EndMove()
{
    if (!beingMoved)
        return;
    StopDockCheckTimer();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    beingMoved = FALSE;
    dragStarted = FALSE;
    SetMovingState(FALSE);
}

// Records where the frame floats before a move. AbortMove and the Escape key put the frame back at
// rememberedRect, and the bar keeps the same rectangle as its recent floating place.
void CUIMiniFrameWnd::StoreRecentFloatingRect()
{
    GetWindowRect(&rememberedRect);
    if (CUIControlBar* pBar = OfClass(CUIControlBar, GetFirstBar())) {
        pBar->GetRecentPlacement().recentFloatRect = rememberedRect;
        CPoint cursor;
        ::GetCursorPos(&cursor);
        // The offset is relative to the bar's client area, so a grab on the caption above it has a
        // negative y: a cursor at (110, 205) over a client origin of (100, 225) gives (10, -20).
        pBar->ScreenToClient(&cursor);
        pBar->SetDragOffset(cursor);
    }
}

void CUIMiniFrameWnd::RefreshDragPreview()
{
    dragPreview.TrackMove(TRUE);
}

// Asks the owner frame to check the new position. MoveStep moves the frame only on a nonzero
// answer; an owner without a permanent object or a dock manager gives FALSE. The call may dock
// this frame away, so callers check that it still exists before they use members.
BOOL CUIMiniFrameWnd::NotifyOwnerFrameOfMove()
{
    CWnd* pOwner = CWnd::FromHandlePermanent(ownerFrame);
    if (pOwner == nullptr)
        return FALSE;
    if (CUIFrameWnd* pFrame = OfClass(CUIFrameWnd, pOwner))
        return pFrame->KeepFloatingFrameVisible(this);
    // The other frame kinds keep their dock manager behind the same hook.
    if (CUIFrameDockManager* pManager = CUIFrameDockManager::FromFrame(pOwner))
        return pManager->ClampFloatingFrame(this);
    return FALSE;
}

// Leaves the stored floating rectangle as it is, unlike DockToRecentPosition. A bar that may dock
// on no side is left afloat.
void CUIMiniFrameWnd::DockBarBack()
{
    CUIControlBar* pBar = OfClass(CUIControlBar, GetFirstBar());
    if (pBar == nullptr || (pBar->GetEnabledAlignment() & CBRS_ALIGN_ANY) == 0)
        return;
    pBar->DockAt(nullptr, nullptr, UIDM_RECENT);
}

void CUIMiniFrameWnd::DockToRecentPosition()
{
    CUIControlBar* pBar = OfClass(CUIControlBar, GetFirstBar());
    if (pBar == nullptr || (pBar->GetEnabledAlignment() & CBRS_ALIGN_ANY) == 0)
        return;
    // Saved before docking, since the frame may no longer exist once DockAt returns.
    StoreRecentFloatingRect();
    pBar->DockAt(nullptr, nullptr, UIDM_RECENT);
}

// ---- The mouse ----

void CUIMiniFrameWnd::OnLButtonDown(UINT, CPoint)
{
    if (ActivePopupMenu != nullptr && ::IsWindow(ActivePopupMenu->GetSafeHwnd()))
        ActivePopupMenu->SendMessage(WM_CLOSE);
    dragStarted = FALSE;
    // A press on the hovered button is only recorded here; OnLButtonUp acts on it if the button is
    // released over the same one. No move starts in that case.
    if (CUIPaneCaptionButton* pHot = FindCaptionButton((UINT)hotButton)) {
        pressedButton = hotButton;
        pHot->pushed = TRUE;
        pHot->pressed = TRUE;
        RedrawCaptionButton(pHot);
        return;
    }
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // Passing TRUE asks for the move test, in which the caption answers HTCAPTION; any other
    // answer goes to default handling.
    if (HitTestCaption(cursor.x, cursor.y, TRUE) != HTCAPTION) {
        Default();
        return;
    }
    BeginMove();
    StoreRecentFloatingRect();
    // A toolbar's frame is not raised when its caption is pressed; other frames come to the top
    // without being activated.
    if (OfClass(CUIToolBar, GetFirstBar()) == nullptr)
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Default();
}

// Handles hovering while no move is running and drives the drag while one is. The drag proper
// starts with the first real change of the cursor position, and each later step is left to
// MoveStep.
void CUIMiniFrameWnd::OnMouseMove(UINT, CPoint)
{
    if (skipNextMouseMove) {
        skipNextMouseMove = FALSE;
        return;
    }
    CPoint cursor;
    ::GetCursorPos(&cursor);
    if (!beingMoved) {
        TrackCaptionButtonHover(cursor.x, cursor.y);
        Default();
        return;
    }

    const DWORD mode = GetDockingMode();
    CUIFrameDockManager* pManager = GetOwnerDockManager();
    if (!dragStarted) {
        // Windows can send WM_MOUSEMOVE without any motion, so the drag waits until the cursor has
        // left the press point. One pixel is enough.
        if (cursor == dragOrigin)
            return;
        dragStarted = TRUE;
        CUIDockingControlBar* pFirst = OfClass(CUIDockingControlBar, GetFirstVisibleBar());
        if ((mode & UIDOCK_MODE_SMART) != 0 && pManager != nullptr && pFirst != nullptr &&
            (pFirst->GetEnabledAlignment() & CBRS_ALIGN_ANY) != 0) {
            // The smart docking markers are set up once per drag, at its first movement, and only
            // for a pane that may dock on some side.
            if (CUISmartDockingController* pController = pManager->GetSmartDockingController()) {
                pController->SetDockArea(pManager->GetOuterDockingArea());
                pController->ShowFor(this);
            }
        }
    }

    // Taken before MoveStep, which may dock the bar and destroy this frame; after it only locals
    // are used.
    const HWND self = m_hWnd;
    {
        // Fitting the frame into the work area while it moves takes the
        // monitor under the cursor, not the one the frame started on.
        CFlagScope monitor(CUIDockingHelper::useCursorMonitor, TRUE);
        MoveStep(mode, cursor, pManager);
    }
    if ((mode & UIDOCK_MODE_SMART) == 0 && ::IsWindow(self))
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
}

// Carries out one step of the drag. Outline mode moves the preview alone. In smart immediate mode
// a tab target or a marker under the cursor holds the frame still. Otherwise the owner frame is
// asked, and the frame follows the cursor.
void CUIMiniFrameWnd::MoveStep(DWORD mode, CPoint cursor, CUIFrameDockManager* pManager)
{
    CUISmartDockingController* pController =
        (mode & UIDOCK_MODE_SMART) != 0 && pManager != nullptr ? pManager->GetSmartDockingController() : nullptr;
    // Runs before the mode tests, so the active marker read further down belongs to the current
    // cursor position.
    if (pController != nullptr)
        pController->TrackMarkers(cursor.x, cursor.y);

    if ((mode & UIDOCK_MODE_OUTLINE) != 0) {
        dragPreview.TrackMove(FALSE);
        return;
    }

    CUIBaseControlBar* pTabTarget = nullptr;
    const BOOL smart = (mode & UIDOCK_MODE_IMMEDIATE) != 0 && pController != nullptr && pController->IsActive();
    if (smart) {
        // Holding Ctrl turns docking off for this step: markers are disabled, no tab target is
        // looked for, and the frame moves freely.
        if (IsCtrlPressed()) {
            pController->EnableMarkers(FALSE);
        } else {
            pTabTarget = FindSmartTabTarget(cursor, pManager, pController);
            if (pTabTarget != nullptr) {
                pController->EnableMarkers(FALSE);
                dragPreview.ShowTabPlaceholderFor(pTabTarget);
            }
        }
        if (pController->GetActiveMarker() != UISD_NONE && !IsCtrlPressed()) {
            // The preview shows the highlight window while the markers are
            // up; the frame stays where it is.
            const CPoint kept = dragPreview.lastCursor;
            dragPreview.TrackMove(FALSE);
            // Restoring the old position keeps the distance travelled over the marker. A frame at
            // x 200 last moved with the cursor at 500; when the cursor leaves the marker at 570,
            // the shift is 70 and the frame lands at 270, again under the cursor.
            dragPreview.lastCursor = kept;
            return;
        }
        if (pTabTarget != nullptr)
            return;
    }

    dragPreview.RemoveTabPlaceholder(nullptr);
    if (pController != nullptr)
        pController->HideHighlight();
    const HWND self = m_hWnd;
    // FALSE means the frame must not move now. The second test covers a frame that was docked and
    // destroyed by the call; nothing below may run then.
    if (!NotifyOwnerFrameOfMove() || !StillThere(self, this))
        return;
    CRect window;
    GetWindowRect(&window);
    window.OffsetRect(cursor.x - dragPreview.lastCursor.x, cursor.y - dragPreview.lastCursor.y);
    SetWindowPos(nullptr, window.left, window.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    dragPreview.lastCursor = cursor;
    dragPreview.dragRect = window;
    lastMoveCursor = cursor;
}

// Looks first at the caption of another floating frame, then at the bar under the cursor. When
// neither takes the tab, it enables the markers again and places the central group, so a null
// result is not free of side effects.
CUIBaseControlBar* CUIMiniFrameWnd::FindSmartTabTarget(CPoint cursor, CUIFrameDockManager* pManager,
                                                      CUISmartDockingController* pController)
{
    CUIBaseControlBar* pDragged = OfClass(CUIBaseControlBar, GetFirstBar());
    if (pDragged == nullptr)
        return nullptr;

    // Another floating frame's caption takes the pane as a tab.
    if (CUIMiniFrameWnd* pOver = pManager->FindMiniFrameAtPoint(cursor, this)) {
        CUIDockingControlBar* pTarget = OfClass(CUIDockingControlBar, pOver->GetFirstVisibleBar());
        // Both panes must allow tabbing and have equal enabled sides. The dragged one must also be
        // able to live in a multi-pane frame, because the target is floating.
        if (pTarget != nullptr && pTarget->AllowsTabbing() && pDragged->AllowsTabbing() &&
            pTarget->AcceptsFloatingFrame(this) && CUIDockingHelper::CanShareMultiPaneFrame(pDragged) &&
            pTarget->GetEnabledAlignment() == pDragged->GetEnabledAlignment()) {
            CRect caption;
            pOver->GetCaptionRect(caption);
            CRect window;
            pOver->GetWindowRect(&window);
            // The caption comes relative to the window's top left corner, while the cursor is in
            // screen coordinates.
            caption.OffsetRect(window.left, window.top);
            if (caption.PtInRect(cursor))
                return pTarget;
        }
    }

    CUIDockingControlBar* pTarget = OfClass(CUIDockingControlBar, 
        pManager->FindBarAtPoint(cursor, CUIFrameDockManager::GetDockSensitivity(), TRUE, nullptr, TRUE, pDragged));
    if (pTarget != nullptr) {
        // A docked target does not need the multi-pane test; only a floating one would have to
        // become such a frame.
        const BOOL tabbing = (!pTarget->IsFloating() || CUIDockingHelper::CanShareMultiPaneFrame(pDragged)) &&
                             pTarget->GetEnabledAlignment() == pDragged->GetEnabledAlignment() &&
                             pTarget->AllowsTabbing() && pDragged->AllowsTabbing();
        CRect window;
        pTarget->GetWindowRect(&window);
        CRect upper, lower;
        pTarget->GetTabDropAreas(upper, lower);
        // The caption strip or either tab drop area counts. With the window's top at 300 and a
        // caption height of 20, y from 300 to 319 hits the strip.
        const BOOL tabPoint = (window.PtInRect(cursor) && cursor.y - window.top < pTarget->GetCaptionHeight()) ||
                              upper.PtInRect(cursor) || lower.PtInRect(cursor);
        if (tabPoint && tabbing)
            return pTarget;
    }

    pController->EnableMarkers(TRUE);
    PlaceCentralGroupFor(cursor, pTarget, pDragged, pManager, pController);
    return nullptr;
}

// Chooses what the central markers surround: the bar under the cursor if it can take the dragged
// one, else the inner docking area if the cursor is in it. Otherwise the group is hidden.
void CUIMiniFrameWnd::PlaceCentralGroupFor(CPoint cursor, CUIDockingControlBar* pTarget,
                                           CUIBaseControlBar* pDragged, CUIFrameDockManager* pManager,
                                           CUISmartDockingController* pController)
{
    const DWORD draggedSides = pDragged->GetEnabledAlignment();
    if (pTarget != nullptr) {
        CUIMiniFrameWnd* pTargetFrame = pTarget->GetParentMiniFrame();
        const BOOL inMulti = pTargetFrame != nullptr && pTargetFrame->IsKindOf(RUNTIME_CLASS(CUIMultiMiniFrameWnd));
        // The target must sit in a slider on a side that the dragged bar may use as well.
        const BOOL docked = (pTarget->GetCurrentAlignment() & draggedSides) != 0 && pTarget->GetHostSlider() != nullptr;
        const BOOL floatingMatch = pTarget->IsFloating() && pTarget->GetEnabledAlignment() == draggedSides;
        if ((!inMulti || CUIDockingHelper::CanShareMultiPaneFrame(pDragged)) && pTarget->AcceptsBar(pDragged) &&
            (docked || floatingMatch)) {
            CRect window;
            pTarget->GetWindowRect(&window);
            // The centre marker stands for tabbing, so it needs the same matching sides and
            // tabbing support as a tab drop.
            const BOOL centre = CanBarsBeTabbed() && pTarget->AllowsTabbing() &&
                                pTarget->GetEnabledAlignment() == draggedSides;
            pController->PlaceCentralGroup(window, centre, draggedSides);
            pController->ShowCentralGroup(TRUE, CBRS_ALIGN_ANY);
            return;
        }
    }
    CRect inner = pManager->GetInnerDockingArea();
    // The area is turned into screen coordinates to match the cursor and the markers.
    if (CWnd* pOwner = CWnd::FromHandlePermanent(ownerFrame))
        pOwner->ClientToScreen(&inner);
    if (inner.PtInRect(cursor)) {
        pController->PlaceCentralGroup(inner, FALSE, draggedSides);
        pController->ShowCentralGroup(TRUE, draggedSides);
        return;
    }
    // The group stays up while an outer marker is active. The range test relies on the outer
    // marker values being consecutive from UISD_OUTER_LEFT to UISD_OUTER_BOTTOM.
    const int marker = pController->GetActiveMarker();
    if (marker < UISD_OUTER_LEFT || marker > UISD_OUTER_BOTTOM)
        pController->ShowCentralGroup(FALSE, 0);
}

// Ends either a button press or a move. A move that ends away from its origin goes to DropFrame;
// one that ends exactly there counts as a click and docks nothing.
void CUIMiniFrameWnd::OnLButtonUp(UINT, CPoint)
{
    dragStarted = FALSE;
    if (pressedButton != 0 && !beingMoved) {
        const int pressed = pressedButton;
        CPoint cursor;
        ::GetCursorPos(&cursor);
        // Looked up before the button states are reset. The press counts only if the release is
        // over the same button, so sliding off cancels it.
        CUIPaneCaptionButton* pUnder = HitTestCaptionButton(cursor);
        ResetCaptionButtonStates();
        if (pUnder == nullptr || pUnder->GetHitCode() != pressed)
            return;
        // These are the pin and close codes, the same values as kHitPin and kHitClose in
        // MiniFrameWndGeometry.cpp.
        if (pressed == 9) {
            pinState = !pinState;
            SendMessage(WM_NCPAINT);
        } else if (pressed == 20) {
            if (CanCloseFrame())
                CloseFrame();
        }
        return;
    }
    if (!beingMoved) {
        Default();
        return;
    }
    // Ends the move before the drop, because DropFrame may destroy the frame and leave no object
    // on which to release capture or clear flags.
    EndMove();
    CPoint cursor;
    ::GetCursorPos(&cursor);
    if (cursor != dragOrigin) {
        const HWND self = m_hWnd;
        BOOL handled = FALSE;
        CUIBaseControlBar* pDocked = DropFrame(handled);
        // dragPreview is a member, so it may be reset only when the frame survived and the drop
        // reported nothing.
        if (pDocked != nullptr || handled || !StillThere(self, this))
            return;
    }
    dragPreview.Reset();
    Default();
}

// Double-clicks on a caption button are ignored. Elsewhere any running move ends first, and
// docking comes last because it may delete this object.
void CUIMiniFrameWnd::OnLButtonDblClk(UINT, CPoint)
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    if (HitTestCaptionButton(cursor) != nullptr)
        return;
    EndMove();
    DockToRecentPosition();
}

void CUIMiniFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    // The base class is not called for the caption, so the system's own move loop does not start
    // and the drag runs through OnMouseMove and OnLButtonUp.
    if (nHitTest == HTCAPTION) {
        SetActiveWindow();
        BeginMove();
        StoreRecentFloatingRect();
        return;
    }
    CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CUIMiniFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCAPTION) {
        EndMove();
        DockToRecentPosition();
        return;
    }
    CMiniFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

// ---- The drop ----

BOOL CUIMiniFrameWnd::IsDockTargetUnderCursor()
{
    // Ctrl held at the drop keeps the bar afloat, as it does during the drag.
    if (IsCtrlPressed())
        return FALSE;
    CUIFrameDockManager* pManager = GetOwnerDockManager();
    // Without a manager the answer is TRUE, which leaves the decision to the pane's own
    // DropAtCursor.
    if (pManager == nullptr)
        return TRUE;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect rect;
    CUIBaseControlBar* pTarget = nullptr;
    BOOL tab = FALSE;
    pManager->CalcDockPreviewRect(this, cursor, rect, pTarget, tab);
    // A tab answer names its pane and may come without a rectangle.
    return !rect.IsRectEmpty() || (tab && pTarget != nullptr);
}

// Leaves docked untouched when there is no pane or no target, so the caller must set it
// beforehand, as DropFrame does.
CUIBaseControlBar* CUIMiniFrameWnd::DockBarAtCursor(BOOL& docked)
{
    CUIDockingControlBar* pPane = OfClass(CUIDockingControlBar, GetFirstBar());
    if (pPane == nullptr || !IsDockTargetUnderCursor())
        return nullptr;
    // In outline mode the pane can still be hidden at the drop, so it is shown before it docks.
    if (!pPane->IsWindowVisible() && (pPane->GetDockingMode() & UIDOCK_MODE_OUTLINE) != 0)
        pPane->ShowWindow(SW_SHOW);
    return OfClass(CUIDockingControlBar, pPane->DropAtCursor(docked));
}

// Finishes a drag in one of two ways. Outline and active smart docking look for a target under the
// cursor now; plain immediate mode carries out the choice DockWhileMoving stored. On return this
// frame may be gone, and handled tells the caller that the drop is settled even when the result is
// null.
CUIBaseControlBar* CUIMiniFrameWnd::DropFrame(BOOL& handled)
{
    handled = FALSE;
    CUIDockingControlBar* pPane = OfClass(CUIDockingControlBar, GetFirstBar());
    CUIFrameDockManager* pManager = GetOwnerDockManager();
    if (pManager == nullptr)
        return nullptr;
    const DWORD mode = GetDockingMode();
    const HWND self = m_hWnd;

    if ((mode & UIDOCK_MODE_IMMEDIATE) == 0 ||
        ((mode & UIDOCK_MODE_SMART) != 0 && pManager->IsSmartDockingActive())) {
        if ((mode & (UIDOCK_MODE_OUTLINE | UIDOCK_MODE_SMART)) == 0)
            return nullptr;
        // Copied before tracking ends, as the fallback placement below still needs the outline's
        // rectangle.
        const CRect drop = dragPreview.dragRect;
        // Also without a pane (a toolbar's frame): the outline would stay
        // on the screen and the frame's updates locked.
        dragPreview.EndTracking(TRUE);
        CUIBaseControlBar* pDocked = nullptr;
        {
            // The dock manager waits with its layout until the drop is done.
            CFlagScope loading(BarStateLoading, TRUE);
            pDocked = DockBarAtCursor(handled);
        }
        // The layout is recalculated only now, after the scope above has put BarStateLoading back.
        HideSmartMarkers(pManager);
        if (CUIFrameWnd* pOwner = OfClass(CUIFrameWnd, pManager->GetDockSite()))
            pOwner->RelayoutFrame(TRUE);
        else if (CFrameWnd* pSite = pManager->GetDockSite())
            pSite->RecalcLayout(TRUE);
        if (!StillThere(self, this)) {
            // Tells OnLButtonUp to keep away from the destroyed frame, even if no docked bar came
            // back.
            handled = TRUE;
            return pDocked;
        }
        // The frame keeps its place if there was no outline, if the drop was handled, or if the
        // bar now lives in another frame.
        if (drop.IsRectEmpty() || handled || (pDocked != nullptr && pDocked->GetParentMiniFrame() != this))
            return pDocked;
        // Nothing took the bar: the frame goes where the outline was.
        SetWindowPos(nullptr, drop.left, drop.top, drop.Width(), drop.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        CWnd* pBar = GetFirstBar();
        if (!IsWindowVisible() && pBar != nullptr && pBar->IsWindowVisible())
            ShowWindow(SW_SHOWNA);
        return pDocked;
    }

    const int method = immediateDockMethod;
    CUIBaseControlBar* pTarget = immediateTarget;
    // Cleared before docking: the stored choice then works once, and no member has to be written
    // after the frame may have gone.
    immediateDockMethod = 0;
    immediateTarget = nullptr;
    // Method 1 docks the pane at the target, which may be null; method 2 attaches it as a tab and
    // needs one.
    if (method == 1 && pPane != nullptr) {
        handled = pPane->DockAt(pTarget, nullptr, UIDM_MOUSE);
    } else if (method == 2 && pPane != nullptr && pTarget != nullptr) {
        handled = TRUE;
        HideSmartMarkers(pManager);
        CUIDockingControlBar* pTabbed = nullptr;
        return pPane->AttachAsTab(OfClass(CUIDockingControlBar, pTarget), UIDM_MOUSE, TRUE, pTabbed);
    }
    HideSmartMarkers(pManager);
    return pPane;
}

// Docks the bar in the middle of a drag. Returns 1 when the request is refused and the move goes
// on, and 0 once the drop has been attempted. Kind 0, a target in a floating frame, a tab target
// without tabbing and a frame without a docking pane are refused.
int CUIMiniFrameWnd::DockWhileMoving(int kind, CUIBaseControlBar* pTarget, int)
{
    if (kind == 0)
        return 1;
    if (kind == 2 && (pTarget == nullptr || !pTarget->AllowsTabbing()))
        return 1;
    if (pTarget != nullptr && pTarget->GetParentMiniFrame() != nullptr)
        return 1;
    if (OfClass(CUIDockingControlBar, GetFirstBar()) == nullptr)
        return 1;

    // Saved because EndMove clears it; the value decides below whether the drag is carried on by
    // the docked bar.
    const BOOL wasMoving = beingMoved;
    EndMove();
    // DropFrame picks both values up from the members and clears them in its immediate path.
    immediateDockMethod = kind;
    immediateTarget = OfClass(CUIDockingControlBar, pTarget);
    BOOL handled = FALSE;
    // The frame may be gone after the drop: only locals from here on.
    CUIBaseControlBar* pBar = DropFrame(handled);
    if (pBar != nullptr && ::IsWindow(pBar->GetSafeHwnd())) {
        pBar->RecalcHostLayout(nullptr);
        // The mouse button is still down from the caption drag, so the bar starts its own drag and
        // the user can pull it off again in one gesture.
        if (wasMoving) {
            if (CUIControlBar* pControl = OfClass(CUIControlBar, pBar))
                pControl->BeginDrag(FALSE);
        }
    }
    return 0;
}

// ---- Cancel ----

void CUIMiniFrameWnd::AbortMove()
{
    // Mode, manager and handle are read up front, because docking the bar back in outline mode may
    // destroy this frame.
    const DWORD mode = GetDockingMode();
    CUIFrameDockManager* pManager = GetOwnerDockManager();
    const HWND self = m_hWnd;
    if (beingMoved && (mode & UIDOCK_MODE_OUTLINE) != 0) {
        dragPreview.EndTracking(TRUE);
        CUIControlBar* pBar = OfClass(CUIControlBar, GetFirstBar());
        // The frame is still hidden in this case with the bar as its child, so the bar has to
        // return to its dock or the frame has to be shown; otherwise the bar would stay invisible.
        if (!IsWindowVisible() && pBar != nullptr && pBar->GetParent() == this) {
            if (pBar->DockAt(nullptr, nullptr, UIDM_RECENT)) {
                pBar->ShowBar(TRUE, FALSE, TRUE);
            } else if (StillThere(self, this)) {
                // The bar could not go back: it stays afloat where the frame
                // was before the move.
                SetWindowPos(nullptr, rememberedRect.left, rememberedRect.top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                ShowWindow(SW_SHOWNA);
            }
        }
    }
    if (!StillThere(self, this)) {
        // With the object gone EndMove cannot run, so capture is released through the saved handle
        // value.
        if (::GetCapture() == self)
            ::ReleaseCapture();
        return;
    }
    if (beingMoved && pManager != nullptr && (mode & UIDOCK_MODE_SMART) != 0 && pManager->IsSmartDockingActive()) {
        dragPreview.RemoveTabPlaceholder(nullptr);
        HideSmartMarkers(pManager);
    }
    // Comes last, since the tests above depend on beingMoved, which it clears.
    EndMove();
}

void CUIMiniFrameWnd::OnCancelMode()
{
    ResetCaptionButtonStates();
    const HWND self = m_hWnd;
    AbortMove();
    if (StillThere(self, this))
        Default();
}

// Returns TRUE when the message is dealt with and result is set; FALSE leaves it to the caller. It
// takes the dock-check timer, WM_MOVING, and Escape during a move.
BOOL CUIMiniFrameWnd::HandleMoveMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_TIMER && wParam == 4) {
        // The hover wait over a docking target ran out: the owner's check
        // runs again (and may dock the frame away).
        result = 0;
        // A tick may still arrive after the move has ended; it only stops the timer.
        if (!beingMoved)
            StopDockCheckTimer();
        else
            NotifyOwnerFrameOfMove();
        return TRUE;
    }
    if (message == WM_MOVING) {
        // The base class answers first, so result is settled before the owner check, which may
        // dock the frame away.
        result = CMiniFrameWnd::WindowProc(message, wParam, lParam);
        NotifyOwnerFrameOfMove();
        return TRUE;
    }
    // Escape arrives as character 27, which equals VK_ESCAPE, so the key constant also fits
    // WM_CHAR.
    if (message != WM_CHAR || wParam != VK_ESCAPE || !beingMoved)
        return FALSE;
    result = 0;
    const HWND self = m_hWnd;
    if ((GetDockingMode() & UIDOCK_MODE_OUTLINE) != 0) {
        AbortMove();
        return TRUE;
    }
    // Immediate mode: the bar goes back where it was docked; when it cannot,
    // the frame stays afloat where the move started.
    CUIControlBar* pBar = OfClass(CUIControlBar, GetFirstBar());
    EndMove();
    if (pBar != nullptr && (pBar->GetEnabledAlignment() & CBRS_ALIGN_ANY) != 0) {
        // The bar's recent floating place is set back to the one before the move, so the cancelled
        // drag leaves no trace in it.
        pBar->GetRecentPlacement().recentFloatRect = rememberedRect;
        if (!pBar->DockAt(nullptr, nullptr, UIDM_RECENT) && StillThere(self, this)) {
            SetWindowPos(nullptr, rememberedRect.left, rememberedRect.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            ShowWindow(SW_SHOWNA);
        }
    }
    return TRUE;
}

// ---- Torn-off menu placement ----

BOOL CUIMiniFrameWnd::TrackTearOffPlacement(CWnd* pSourcePopup)
{
    // Lets the user place a torn-off menu in a message loop of its own: the frame follows the
    // mouse, releasing the left button accepts, and Escape, a right press or loss of capture
    // cancels. Accepting closes the source popup and returns TRUE; cancelling shows the popup
    // again and destroys the torn-off bar.
    const HWND hPopup = pSourcePopup != nullptr ? pSourcePopup->GetSafeHwnd() : nullptr;
    if (hPopup != nullptr) {
        ::ShowWindow(hPopup, SW_HIDE);
        CUIPopupMenu* pMenu = OfClass(CUIPopupMenu, pSourcePopup);
        HWND hButtonBar = ::GetWindow(hPopup, GW_OWNER);
        if (pMenu != nullptr && pMenu->HasParentButton() && hButtonBar != nullptr) {
            CRect button = pMenu->GetParentButton()->GetRect();
            // The margin of 4 pixels also repaints the surroundings of the menu's parent button.
            button.InflateRect(4, 4);
            ::InvalidateRect(hButtonBar, &button, TRUE);
            ::UpdateWindow(hButtonBar);
        }
    }
    CUIControlBar* pBar = OfClass(CUIControlBar, GetFirstBar());
    if (pBar == nullptr)
        return FALSE;
    MSG msg;
    // Pending paints run first, so the area under the hidden popup is redrawn before tracking
    // begins.
    while (::PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            return FALSE;
        ::DispatchMessageW(&msg);
    }
    if (::GetCapture() != nullptr)
        return FALSE;

    // The loop dispatches messages that may destroy windows, so it works with handles and not with
    // members.
    const HWND hBar = pBar->GetSafeHwnd();
    const HWND self = m_hWnd;
    CRect window;
    GetWindowRect(&window);
    // The cursor holds the frame at the middle of its top edge, 5 pixels down. For a frame 200
    // wide, a cursor at (650, 305) puts its corner at (550, 300).
    const int half = window.Width() / 2;
    ::SetCapture(hBar);
    ::SetCursorPos(window.left + half, window.top + 5);

    BOOL accepted = FALSE;
    BOOL quit = FALSE;
    // Losing capture to another window ends the loop with accepted still FALSE, which counts as a
    // cancel.
    while (::GetCapture() == hBar) {
        if (!::GetMessageW(&msg, nullptr, 0, 0)) {
            quit = TRUE;
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            CPoint cursor;
            ::GetCursorPos(&cursor);
            ::SetWindowPos(self, nullptr, cursor.x - half, cursor.y - 5, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            continue;
        }
        if (msg.message == WM_LBUTTONUP) {
            accepted = TRUE;
            break;
        }
        // The press of the accepting click would start a drag in the bar.
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK)
            continue;
        if (msg.message == WM_RBUTTONDOWN)
            break;
        // Keyboard input is swallowed while the frame is being placed, so no window gets
        // keystrokes meant for the placement; only Escape has an effect.
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            if (msg.wParam == VK_ESCAPE)
                break;
            continue;
        }
        if (msg.message == WM_KEYUP || msg.message == WM_CHAR || msg.message == WM_SYSKEYUP ||
            msg.message == WM_SYSCHAR)
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // The loop has taken WM_QUIT from the queue, so it is posted again with its exit code for the
    // outer message loop.
    if (quit)
        ::PostQuitMessage((int)msg.wParam);
    if (::GetCapture() == hBar)
        ::ReleaseCapture();

    CWnd* pFocusFrame = TopLevelFrameOverride;
    // ownerFrame is a member, so it may be read only while this frame's window still exists.
    if (pFocusFrame == nullptr && ::IsWindow(self))
        pFocusFrame = CWnd::FromHandlePermanent(ownerFrame);
    if (accepted) {
        if (hPopup != nullptr && ::IsWindow(hPopup))
            ::SendMessageA(hPopup, WM_CLOSE, 0, 0);
        if (pFocusFrame != nullptr && ::IsWindow(pFocusFrame->GetSafeHwnd()))
            pFocusFrame->SetFocus();
        return TRUE;
    }
    if (hPopup != nullptr && ::IsWindow(hPopup))
        ::ShowWindow(hPopup, SW_SHOWNOACTIVATE);
    // The frame helper drops its entry for the toolbar before the toolbar's window is destroyed.
    if (CFrameHelper* pHelper = FindFrameHelper(pFocusFrame)) {
        if (CUIToolBar* pToolBar = OfClass(CUIToolBar, pBar))
            pHelper->RemoveTearOffBar(pToolBar);
    }
    if (::IsWindow(hBar))
        ::DestroyWindow(hBar);
    if (CWnd::FromHandlePermanent(hBar) == nullptr)
        delete pBar;
    return FALSE;
}

// ---- The dock-check timer ----

namespace {

// HandleMoveMessage tests for this id as the literal 4, so both must change together.
const UINT_PTR kDockCheckTimer = 4;

} // namespace

// Killing the old timer first makes the wait start afresh on each call. With no callback given,
// the tick arrives as WM_TIMER and is handled in HandleMoveMessage.
void CUIMiniFrameWnd::StartDockCheckTimer(UINT period)
{
    if (m_hWnd == nullptr)
        return;
    ::KillTimer(m_hWnd, kDockCheckTimer);
    ::SetTimer(m_hWnd, kDockCheckTimer, period, nullptr);
}

// KillTimer merely fails when no such timer is set, so EndMove calls this without knowing whether
// one is running.
void CUIMiniFrameWnd::StopDockCheckTimer()
{
    if (m_hWnd != nullptr)
        ::KillTimer(m_hWnd, kDockCheckTimer);
}
