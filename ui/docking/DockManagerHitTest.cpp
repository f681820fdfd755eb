// What lies under the cursor while a bar or a floating frame is dragged: a
// bar, a floating frame, a frame edge; what a drop there would do; the
// rectangle shown as the docking preview; and the hover-to-dock rule of a
// moved floating frame. All points are in screen coordinates.
#include "ui/docking/DockManager.h"

#include "ui/docking/DockBar.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/MultiMiniFrameWnd.h"
#include "ui/docking/Slider.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/GlobalUIData.h"

namespace {

// Null goes in and null comes out, and so does a window of another class; a window of a class
// derived from pClass passes. The const is cast away here so that callers holding a const window
// need no cast of their own.
CWnd* OfKind(const CWnd* pWnd, CRuntimeClass* pClass)
{
    return pWnd != nullptr && pWnd->IsKindOf(pClass) ? const_cast<CWnd*>(pWnd) : nullptr;
}

// The same T names both the runtime class tested and the type cast to, which is what makes the
// static_cast valid. T therefore needs MFC runtime class information of its own, or a base class
// would be tested instead.
#define As(T, pWnd) static_cast<T*>(OfKind((pWnd), RUNTIME_CLASS(T)))

// Held now, wherever the keyboard focus is: a drag may run while no window
// of this thread has seen the key go down.
BOOL IsCtrlHeld() { return ::GetAsyncKeyState(VK_CONTROL) < 0; }

BOOL IsRightToLeft(const CWnd* pWnd)
{
    // A null or destroyed window counts as left to right, so callers need no check before asking.
    return IsLiveWindow(pWnd) && (::GetWindowLongA(pWnd->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

// The floating frame a dragged window is or sits in.
CUIMiniFrameWnd* FloatingFrameOf(const CWnd* pDragged)
{
    CWnd* pWnd = const_cast<CWnd*>(pDragged);
    // The frame is tested before the bar. A bar that floats in no frame, and any other kind of
    // window, gives null, which FindMiniFrameAtPoint takes as "exclude nothing".
    if (CUIMiniFrameWnd* pFrame = As(CUIMiniFrameWnd, pWnd))
        return pFrame;
    if (CUIBaseControlBar* pBar = As(CUIBaseControlBar, pWnd))
        return pBar->GetParentMiniFrame();
    return nullptr;
}

// The bar a dragged window stands for: itself, or the first bar of a
// dragged floating frame.
CUIBaseControlBar* DraggedBarOf(const CWnd* pDragged)
{
    CWnd* pWnd = const_cast<CWnd*>(pDragged);
    if (CUIMiniFrameWnd* pFrame = As(CUIMiniFrameWnd, pWnd))
        return As(CUIBaseControlBar, pFrame->GetFirstBar());
    return As(CUIBaseControlBar, pWnd);
}

} // namespace

// ---- Bars and frames under a point ----

CUIBaseControlBar* CUIFrameDockManager::FindBarAtPoint(CPoint point, int sensitivity, BOOL exact,
                                                       CRuntimeClass* pClass, BOOL visibleOnly,
                                                       const CUIBaseControlBar* pExclude)
{
    // An outer side marker sends the drop to the frame edge.
    if (IsSmartDockingActive()) {
        const int marker = smartDocking->GetActiveMarker();
        // The range test counts on the outer markers being numbered without gaps, from
        // UISD_OUTER_LEFT as the lowest to UISD_OUTER_BOTTOM as the highest.
        if (marker >= UISD_OUTER_LEFT && marker <= UISD_OUTER_BOTTOM)
            return nullptr;
    }
    // The whole frame around the excluded bar is left out, not just the bar; otherwise a dragged
    // frame lying under the cursor would hide the frame beneath it.
    CUIMiniFrameWnd* pExcludedFrame = IsLiveWindow(pExclude) ? pExclude->GetParentMiniFrame() : nullptr;
    // Floating frames are asked before the registered bars. A frame that offers no suitable bar
    // does not end the search: the loop below still runs. The sensitivity is handed to the frame
    // even when exact is set.
    if (CUIMiniFrameWnd* pFrame = FindMiniFrameAtPoint(point, pExcludedFrame, FALSE)) {
        CUIBaseControlBar* pBar = pFrame->FindBarAtPoint(point.x, point.y, sensitivity, visibleOnly);
        if (pBar != nullptr && pBar != pExclude && (pClass == nullptr || pBar->IsKindOf(pClass)))
            return pBar;
    }
    for (CUIBaseControlBar* pBar : bars) {
        if (!IsLiveWindow(pBar) || pBar == pExclude || (pClass != nullptr && !pBar->IsKindOf(pClass)))
            continue;
        // This reads the bar's own style bit, so a bar whose parent is hidden still counts as
        // visible, unlike with IsWindowVisible.
        if (visibleOnly && (pBar->GetStyle() & WS_VISIBLE) == 0)
            continue;
        CRect rect;
        pBar->GetWindowRect(&rect);
        // With a sensitivity of 15, a bar spanning x 100 to 200 is hit from 85 to 214, since
        // PtInRect leaves out the right and bottom edges. When bars overlap, the first one in the
        // list wins.
        if (!exact)
            rect.InflateRect(sensitivity, sensitivity);
        if (rect.PtInRect(point))
            return pBar;
    }
    return nullptr;
}

CUIBaseControlBar* CUIFrameDockManager::FindDockTargetAtPoint(CPoint point, int sensitivity, DWORD& side,
                                                              CRuntimeClass* pClass,
                                                              const CUIBaseControlBar* pExclude)
{
    side = 0;
    CUIBaseControlBar* pBar = FindBarAtPoint(point, sensitivity, TRUE, nullptr, FALSE, pExclude);
    // The class is checked on the bar found and not passed to the search. A bar of another class
    // under the point thus ends the search with null instead of being skipped in favour of one
    // behind it.
    if (pBar == nullptr || (pClass != nullptr && !pBar->IsKindOf(pClass)))
        return nullptr;
    if (!CUIDockingHelper::SideNearPoint(point, pBar, sensitivity, this, FALSE, side, CBRS_ALIGN_ANY))
        return nullptr;
    return pBar;
}

CUIMiniFrameWnd* CUIFrameDockManager::FindMiniFrameAtPoint(CPoint point, const CWnd* pExclude, BOOL multiPaneOnly)
{
    for (CUIMiniFrameWnd* pFrame : miniFrames) {
        // Hidden frames stay in the list, so visibility has to be checked here. The first match in
        // list order is returned.
        if (!IsLiveWindow(pFrame) || pFrame == pExclude || !pFrame->IsWindowVisible())
            continue;
        if (multiPaneOnly && !pFrame->IsKindOf(RUNTIME_CLASS(CUIMultiMiniFrameWnd)))
            continue;
        CRect rect;
        pFrame->GetWindowRect(&rect);
        if (rect.PtInRect(point))
            return pFrame;
    }
    return nullptr;
}

// ---- Drop decisions ----

int CUIFrameDockManager::DetermineDropTarget(CPoint point, int sensitivity, DWORD allowedAlignments,
                                             CUIBaseControlBar*& pTarget, const CWnd* pDragged,
                                             const CUIBaseControlBar* pExclude)
{
    pTarget = nullptr;
    // Here the class is part of the search, so bars that are not docking panes are passed over.
    // The cast to CUIDockingControlBar further down relies on this.
    CUIBaseControlBar* pFound =
        FindBarAtPoint(point, sensitivity, TRUE, RUNTIME_CLASS(CUIDockingControlBar), TRUE, pExclude);
    if (pFound == nullptr) {
        // The caption of a multi-pane frame showing one pane takes the drop
        // as a tab of that pane.
        CUIMiniFrameWnd* pFrame = FindMiniFrameAtPoint(point, FloatingFrameOf(pDragged), TRUE);
        if (pFrame != nullptr && pFrame->HitTestCaption(point.x, point.y, FALSE) == HTCAPTION &&
            pFrame->GetVisibleBarCount() == 1) {
            pTarget = As(CUIBaseControlBar, pFrame->GetFirstVisibleBar());
            if (pTarget != nullptr)
                return UIDROP_TAB;
        }
    }
    if (pFound != nullptr && pFound->GetParentMiniFrame() != nullptr) {
        // A pane floating in a frame takes company only when both may share
        // a multi-pane frame.
        CUIBaseControlBar* pDraggedBar = DraggedBarOf(pDragged);
        const BOOL share = pDraggedBar != nullptr && (pDraggedBar->GetBarStyle() & CBRS_FLOAT_MULTI) != 0 &&
                           (pFound->GetBarStyle() & CBRS_FLOAT_MULTI) != 0;
        // Dropping the pane does not refuse the drop outright: the point is still tried against
        // the frame edges below.
        if (!share)
            pFound = nullptr;
    }
    if (pFound != nullptr) {
        // Only a docked pane has to match the allowed sides; a floating one skips the test. A pane
        // docked left, with only top and bottom allowed, gives UIDROP_NONE with pTarget still
        // null, and the frame edges are not tried.
        if (pFound->GetParentMiniFrame() == nullptr && (pFound->GetCurrentAlignment() & allowedAlignments) == 0)
            return UIDROP_NONE;
        pTarget = pFound;
        return static_cast<CUIDockingControlBar*>(pFound)->ClassifyDropPoint(point, sensitivity);
    }
    DWORD side = 0;
    BOOL outer = FALSE;
    // A drop at a frame edge is reported as UIDROP_BESIDE with a null pTarget, so a caller must
    // not take a null target to mean that there is no drop.
    if (HitTestDockEdge(point, side, outer) && (side & allowedAlignments) != 0)
        return UIDROP_BESIDE;
    return UIDROP_NONE;
}

BOOL CUIFrameDockManager::HitTestDockEdge(CPoint point, DWORD& side, BOOL& outer) const
{
    side = 0;
    outer = FALSE;
    if (!IsLiveWindow(frame))
        return FALSE;
    CUIFrameDockManager* self = const_cast<CUIFrameDockManager*>(this);
    // The stored areas are in client coordinates; a copy is converted because the point is in
    // screen coordinates. The outer area is tried first, so a point near both edges counts as
    // outer.
    CRect area = outerDockingArea;
    frame->ClientToScreen(&area);
    if (CUIDockingHelper::SideNearPoint(point, nullptr, 15, self, TRUE, side, enabledEdges, &area)) {
        outer = TRUE;
        return TRUE;
    }
    area = clientRect;
    frame->ClientToScreen(&area);
    if (CUIDockingHelper::SideNearPoint(point, nullptr, 15, self, FALSE, side, enabledEdges, &area))
        return TRUE;
    // Clears whatever the helper may have left, so that a FALSE result goes with side 0.
    side = 0;
    return FALSE;
}

// ---- The docking preview ----

CRect CUIFrameDockManager::CalcEdgePreviewRect(const CRect& area, DWORD side, CSize window, BOOL rightToLeft)
{
    // The result keeps the area's full length along the edge and takes only its depth from the
    // window. For an area of 0,0,800,600 and a window of 200 by 150, the bottom side gives
    // 0,450,800,600 and the left side 0,0,200,600. In a mirrored frame client x runs from the
    // right, so left gives 600,0,800,600. Nothing here caps a window larger than the area.
    CRect rect = area;
    switch (side & CBRS_ALIGN_ANY) {
    case CBRS_ALIGN_TOP:
        rect.bottom = rect.top + window.cy;
        break;
    case CBRS_ALIGN_LEFT:
        if (rightToLeft)
            rect.left = rect.right - window.cx;
        else
            rect.right = rect.left + window.cx;
        break;
    case CBRS_ALIGN_RIGHT:
        if (rightToLeft)
            rect.right = rect.left + window.cx;
        else
            rect.left = rect.right - window.cx;
        break;
    case CBRS_ALIGN_BOTTOM:
        rect.top = rect.bottom - window.cy;
        break;
    // No side, or several sides at once, leaves the whole area as the result.
    default:
        break;
    }
    return rect;
}

BOOL CUIFrameDockManager::LimitRectToShare(CRect& rect, DWORD alignment, CSize inner, int percent, BOOL rightToLeft)
{
    // Multiplying before dividing keeps the integer percentage from collapsing to zero. With 50
    // percent of an 800 by 600 area the limits are 400 wide and 300 high: a top rectangle 350 high
    // is cut to 300, while one 200 high is left alone and gives FALSE. One of exactly 300 gives
    // TRUE unchanged.
    const int heightLimit = percent * inner.cy / 100;
    const int widthLimit = percent * inner.cx / 100;
    switch (alignment & CBRS_ALIGN_ANY) {
    case CBRS_ALIGN_TOP:
        if (rect.Height() < heightLimit)
            return FALSE;
        rect.bottom = rect.top + heightLimit;
        return TRUE;
    case CBRS_ALIGN_BOTTOM:
        if (rect.Height() < heightLimit)
            return FALSE;
        rect.top = rect.bottom - heightLimit;
        return TRUE;
    case CBRS_ALIGN_LEFT:
        if (rect.Width() < widthLimit)
            return FALSE;
        // The edge held in place must be the one CalcEdgePreviewRect anchored to, mirrored case
        // included; otherwise the shortened rectangle would come away from its frame edge.
        if (rightToLeft)
            rect.left = rect.right - widthLimit;
        else
            rect.right = rect.left + widthLimit;
        return TRUE;
    case CBRS_ALIGN_RIGHT:
        if (rect.Width() < widthLimit)
            return FALSE;
        if (rightToLeft)
            rect.right = rect.left + widthLimit;
        else
            rect.left = rect.right - widthLimit;
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CUIFrameDockManager::LimitBarToFramePercent(CRect& rect, DWORD alignment) const
{
    // The share is measured against the inner client area even when the rectangle was laid out
    // along the outer docking area.
    return LimitRectToShare(rect, alignment, clientRect.Size(), GetGlobalData().maxDockedSharePercent,
                            IsRightToLeft(frame));
}

void CUIFrameDockManager::CalcDockPreviewRect(CWnd* pDragged, CPoint point, CRect& rect,
                                              CUIBaseControlBar*& pTarget, BOOL& tab)
{
    // All three outputs are reset before any early return, so an empty rectangle tells the caller
    // that there is no preview.
    rect.SetRectEmpty();
    pTarget = nullptr;
    tab = FALSE;
    if (IsCtrlHeld() || !IsLiveWindow(pDragged) || !IsLiveWindow(frame))
        return;
    CUIMiniFrameWnd* pDraggedFrame = As(CUIMiniFrameWnd, pDragged);
    if (CUIMiniFrameWnd* pFrame = FindMiniFrameAtPoint(point, pDraggedFrame, TRUE)) {
        int placeTab = 0;
        pFrame->FindDropPlaceInFrame(DraggedBarOf(pDragged), point, rect, placeTab, pTarget);
        tab = placeTab != 0;
        if (!rect.IsRectEmpty())
            return;
        // The frame may have filled in a target without offering a place. Both outputs are cleared
        // before the search goes on to docked panes and frame edges.
        pTarget = nullptr;
        tab = FALSE;
    }
    // With smart docking the markers stand over the dragged frame's own
    // pane; it must not be taken for the target.
    const CUIBaseControlBar* pExclude =
        IsSmartDockingActive() && pDraggedFrame != nullptr ? DraggedBarOf(pDraggedFrame) : nullptr;
    CUIDockingControlBar* pPane =
        As(CUIDockingControlBar, FindBarAtPoint(point, 15, TRUE, nullptr, TRUE, pExclude));
    if (pPane != nullptr) {
        if (CUISlider* pSlider = pPane->GetHostSlider()) {
            // A pane that refuses the dragged frame ends the search with no preview; the frame
            // edge behind it is not offered instead.
            if (pDraggedFrame != nullptr && !pPane->AcceptsFloatingFrame(pDraggedFrame))
                return;
            // FindDropTarget needs a reference to a pane pointer, which pTarget, a base class
            // pointer, cannot bind to; hence the separate local.
            CUIDockingControlBar* pJoined = nullptr;
            pSlider->FindDropTarget(pDragged, point, rect, tab, pJoined);
            pTarget = pJoined;
            return;
        }
    }
    DWORD side = 0;
    BOOL outer = FALSE;
    if (!HitTestDockEdge(point, side, outer))
        return;
    CUIBaseControlBar* pDraggedBar = DraggedBarOf(pDragged);
    if (pDraggedBar == nullptr || (pDraggedBar->GetEnabledAlignment() & side) == 0)
        return;
    CRect window;
    pDragged->GetWindowRect(&window);
    // The rectangle stays in client coordinates until the share limit has been applied, because
    // both the limit and the mirrored anchoring are worked out there. Converting to screen
    // coordinates has to come last.
    rect = CalcEdgePreviewRect(outer ? outerDockingArea : clientRect, side, window.Size(), IsRightToLeft(frame));
    LimitBarToFramePercent(rect, side);
    frame->ClientToScreen(&rect);
}

// ---- Hover to dock ----

BOOL CUIFrameDockManager::StepHoverWait(UIDockHover& state, CWnd* target, int dropKind, DWORD delay, DWORD now,
                                        BOOL& restarted)
{
    restarted = FALSE;
    // The target is compared only by address and never dereferenced. A change of drop kind over
    // the same target also starts the wait again. With a delay of 500 and a start at 1000, tick
    // 1499 gives FALSE and 1500 gives TRUE. The state is not cleared once the wait is over; that
    // is left to the caller.
    if (target != state.target || dropKind != state.dropKind) {
        state.target = target;
        state.dropKind = dropKind;
        state.start = now;
        restarted = TRUE;
    }
    // Unsigned difference: a tick count that wrapped still measures right.
    return now - state.start >= delay;
}

BOOL CUIFrameDockManager::ClampFloatingFrame(CUIMiniFrameWnd* pFrame)
{
    if (IsCtrlHeld() || !IsLiveWindow(pFrame) || !pFrame->IsKindOf(RUNTIME_CLASS(CUIMiniFrameWnd)))
        return TRUE;

    const int margin = pFrame->GetCaptionHeight();
    CRect window;
    pFrame->GetWindowRect(&window);
    CUIDockingHelper::FitRectToWorkArea(window, margin, margin, margin, margin);
    // Only the position is taken from the fitted rectangle; SWP_NOSIZE keeps the frame's size.
    pFrame->SetWindowPos(nullptr, window.left, window.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    CUIControlBar* pBar = As(CUIControlBar, pFrame->GetFirstBar());
    const BOOL smart = IsSmartDockingActive();
    const DWORD now = HoverNow();

    if (pBar == nullptr ||
        (!smart && (pBar->GetBarStyle() & CBRS_FLOAT_MULTI) != 0 && pBar->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)))) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        CUIMiniFrameWnd* pOver = FindMiniFrameAtPoint(cursor, pFrame, TRUE);
        if (pOver != nullptr && pOver->ownerFrame == pFrame->ownerFrame) {
            if (hover.frameTarget == nullptr) {
                hover.frameTarget = pOver;
                hover.start = now;
            }
            if (hover.frameTarget != pOver)
                return TRUE;
            if (now - hover.start <= kHoverDelayPane)
                return TRUE;
            hover.start = now;
            hover.frameTarget = nullptr;
            // The cast holds because FindMiniFrameAtPoint was asked for multi-pane frames only.
            // The wait was cleared first, so a later hover counts from the beginning.
            return static_cast<CUIMultiMiniFrameWnd*>(pOver)->DockFrame(pFrame, UIDM_MOUSE);
        }
    }
    // Reached when no suitable frame lies under the cursor, so coming back to one starts a new
    // wait.
    hover.frameTarget = nullptr;
    if (pBar == nullptr || (pBar->GetEnabledAlignment() & CBRS_ALIGN_ANY) == 0)
        return TRUE;

    CUIBaseControlBar* pTarget = nullptr;
    int kind = pBar->MoveWithCursor(15, pTarget);
    if (pTarget == pBar)
        kind = UIDROP_NONE;

    // A null target still waits when the kind is UIDROP_BESIDE, since that stands for a frame
    // edge. A target that is neither a dock bar nor a docking pane keeps a delay of 0 and goes
    // straight on.
    if ((pTarget != nullptr || kind == UIDROP_BESIDE) && !smart) {
        DWORD delay = 0;
        if (pTarget != nullptr && pTarget->IsKindOf(RUNTIME_CLASS(CUIDockBar)))
            delay = kHoverDelayDockBar;
        else if (pTarget == nullptr || pTarget->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)))
            delay = kHoverDelayPane;
        if (delay != 0) {
            BOOL restarted = FALSE;
            const BOOL elapsed = StepHoverWait(hover, pTarget, kind, delay, now, restarted);
            // The timer is started only when the target or drop kind changes, not on each call
            // made while the wait runs.
            if (restarted)
                pFrame->StartDockCheckTimer(delay);
            if (!elapsed)
                return TRUE;
        }
    }

    // The drop kind has to be reset along with the target: a frame edge has a null target, so only
    // the changed kind makes the next hover there start a new wait.
    hover.target = nullptr;
    hover.start = now;
    hover.dropKind = UIDROP_NONE;
    pFrame->StopDockCheckTimer();

    if (kind == UIDROP_DOCK_BAR && pTarget != nullptr) {
        if (pBar->DockAt(pTarget, nullptr, UIDM_MOUSE))
            return FALSE;  // the floating frame is gone
    } else if (kind == UIDROP_BESIDE && !smart) {
        return pFrame->DockWhileMoving(1, pTarget, UIDM_MOUSE);
    } else if (kind == UIDROP_TAB && !smart) {
        // The answer is kept so that the layout can be arranged before returning; pFrame is not
        // used again after this call.
        const int answer = pFrame->DockWhileMoving(2, pTarget, UIDM_MOUSE);
        ArrangeDockingLayout(nullptr);
        return answer;
    }
    // Also reached when docking at a dock bar fails, and for beside and tab drops while smart
    // docking is active.
    return pFrame->DockWhileMoving(0, pTarget, UIDM_MOUSE);
}
