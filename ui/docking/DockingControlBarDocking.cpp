// The docking pane's docking: at a frame edge, beside another pane, into a
// target under the cursor or back at its recent place, the drop decision of
// a drag, its remembered position, and tabbing.
#include "ui/docking/DockingControlBar.h"

#include "ui/docking/BarContainer.h"
#include "ui/docking/BarContainerManager.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/MultiMiniFrameWnd.h"
#include "ui/docking/RecentPlacement.h"
#include "ui/docking/Slider.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/Workspace.h"

namespace {

// Restoring a bar after a layout was loaded.
const int kDockMethodRestore = 3;

// The tabbed pane a pane was last a tab of, when its docked placement
// remembers one that still exists: the bar of the remembered pair's node.
CUIDockingControlBar* RecentTabbedBar(const CUIRecentPlacement& placement)
{
    CUIBarContainer* pNode = placement.GetRecentSecondContainer(TRUE);
    if (pNode == nullptr)
        return nullptr;
    CUIDockingControlBar* pBar = pNode->GetBar(placement.GetRecentFirstSide(TRUE));
    // The object can outlive its window, so the handle is checked too. On null, DockToDockBar goes
    // on to the remembered slider.
    if (pBar == nullptr || !::IsWindow(pBar->GetSafeHwnd()))
        return nullptr;
    return pBar;
}

} // namespace

// Decides what a drop at a point of a pane means. Take a window of (0,0)-(200,300), a caption of
// 20, no upper tabs and lower tabs 25 high: the body is (0,20)-(200,275). With sensitivity 15 the
// inner part is (15,35)-(185,260), so (5,150) docks beside and (100,150) does nothing. With -1
// both points dock beside.
int ClassifyPaneDropPoint(CPoint point, const CRect& window, int captionHeight, const CRect& upperTabs,
                          const CRect& lowerTabs, BOOL onCaption, int sensitivity)
{
    // The caption and the tab strips are tested first. They lie outside the body, so the edge test
    // below would otherwise count them as beside.
    if (onCaption || upperTabs.PtInRect(point) || lowerTabs.PtInRect(point))
        return UIPANE_DROP_TAB;
    CRect body = window;
    body.top += captionHeight + upperTabs.Height();
    body.bottom -= lowerTabs.Height();
    if (sensitivity == -1)
        return body.PtInRect(point) ? UIPANE_DROP_BESIDE : UIPANE_DROP_NONE;
    // Here a point outside the window also answers beside, since it is not in the inner part. The
    // test presumes a point already known to lie on the pane.
    body.DeflateRect(sensitivity, sensitivity);
    return body.PtInRect(point) ? UIPANE_DROP_NONE : UIPANE_DROP_BESIDE;
}

// ---- Docking ----

void CUIDockingControlBar::DetachFromDockBar(CWnd* pNewParent, BOOL delay)
{
    // A pane moving into a floating frame or a tab window must first leave its slider and the
    // frame's list of bars. For other parents the base class's handling is enough.
    if (pNewParent != nullptr && (pNewParent->IsKindOf(RUNTIME_CLASS(CUIMiniFrameWnd)) ||
                                  pNewParent->IsKindOf(RUNTIME_CLASS(CUIBaseTabWnd))))
        Undock(delay);
    CUIControlBar::DetachFromDockBar(pNewParent, delay);
}

void CUIDockingControlBar::OnFloatStateChanged(CWnd* pOldParent)
{
    // The base class runs first; then a pane that has ended up in a floating frame is entered in
    // the index of floating bars. ReplaceWithBar takes it out again with FALSE.
    CUIControlBar::OnFloatStateChanged(pOldParent);
    if (GetParentMiniFrame() != nullptr)
        CUIMiniFrameWnd::UpdateFloatingBarIndex(this, TRUE);
}

// Takes the pane out of its host without giving it a new one. A floating pane is released by its
// frame; a docked one leaves its slider and then the dock manager's list. The caller must place
// the pane afterwards.
BOOL CUIDockingControlBar::Undock(BOOL delay)
{
    if (CUIMiniFrameWnd* pFrame = GetParentMiniFrame()) {
        pFrame->RemoveDockedBar(this, FALSE, delay);
        return TRUE;
    }
    LeaveHostSlider();
    if (CUIFrameDockManager* pManager = FindFrameDockManager())
        pManager->UnregisterControlBar(this, FALSE, FALSE);
    // A delayed undock leaves the layout to the caller, which does it once the pane has its new
    // place, as DockToFrameEdge does at its end. This avoids a layout of the half-finished state.
    if (!delay && !IsFloating())
        RecalcHostLayout(nullptr);
    return TRUE;
}

// Docks the pane alone in a new slider at one edge of the frame. The steps are leaving the old
// host, creating the slider, fitting the size, linking pane and slider, registering both and
// laying out once at the end. The rectangle gives a size only.
BOOL CUIDockingControlBar::DockToFrameEdge(DWORD alignment, LPCRECT lpRect, DWORD, CUIBaseControlBar*, int,
                                           BOOL outer)
{
    // Callers may pass a whole bar style; just the edge bits may reach the slider and the stored
    // alignment.
    alignment &= CBRS_ALIGN_ANY;
    if (GetHostSlider() != nullptr)
        Undock(TRUE);
    CWnd* pFrame = GetDockSiteFrame();
    RemoveFromMiniFrame(pFrame, 0);

    CUISlider* pSlider = CreateHostSlider(alignment, pFrame);
    if (pSlider == nullptr) {
        // A pane that found no slider must not stay invisible, since callers may have hidden it
        // for the move.
        ShowWindow(SW_SHOW);
        return FALSE;
    }

    CUIFrameDockManager* pManager = FindFrameDockManager();
    CRect window;
    GetWindowRect(&window);
    if (pFrame != nullptr)
        pFrame->ScreenToClient(&window);
    // Raises the size to the pane's minimum before the frame limit is applied, so the limit has
    // the last word. A window of 100 by 300 with a minimum of 120 by 80 becomes 120 by 300 and is
    // then limited for the given edge.
    CRect sized = window;
    CSize least;
    GetMinSize(least);
    if (sized.Width() < least.cx)
        sized.right = sized.left + least.cx;
    if (sized.Height() < least.cy)
        sized.bottom = sized.top + least.cy;
    if (pManager != nullptr)
        pManager->LimitBarToFramePercent(sized, alignment);
    if (sized.Size() != window.Size())
        SetWindowPos(nullptr, 0, 0, sized.Width(), sized.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Pane and slider are linked from both sides: the pane keeps the slider's window handle and
    // the slider takes the pane into its group. Both links must stand before the layout below.
    SetHostSlider(pSlider->GetSafeHwnd());
    pSlider->AddBar(this);
    if (outer && pManager != nullptr) {
        // The outer area lies before the first bar that can float.
        pManager->RegisterControlBar(pSlider, FALSE, FALSE, TRUE);
        pManager->RegisterControlBar(this, FALSE, FALSE, TRUE);
    } else {
        AddToParentFrame(this);
        AddToParentFrame(pSlider);
    }

    pSlider->SetAlignment(alignment);
    SetAlignment(alignment);
    // Remembered at once, because a later UIDM_RECENT dock falls back to this edge when the old
    // slider is gone.
    recentPlacement.recentAlignment = GetCurrentAlignment();
    EnableCaption(TRUE);

    // A given rectangle overrides the fitted size. Its position is ignored through SWP_NOMOVE, as
    // the layout decides where the slider goes.
    if (lpRect != nullptr) {
        CRect size(lpRect);
        SetWindowPos(nullptr, 0, 0, size.Width(), size.Height(),
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RecalcHostLayout(nullptr);
    OnAfterDock(nullptr, nullptr, 0);
    return TRUE;
}

// Docks the pane into the slider that already holds the target, on the side given by the
// alignment. No slider is created, so a target without one is refused and the pane is shown again.
BOOL CUIDockingControlBar::DockBesidePane(CUIDockingControlBar* pTarget, DWORD alignment,
                                          CUIRecentContainerSlot* pSlot)
{
    CUISlider* pTargetSlider = pTarget != nullptr ? pTarget->GetHostSlider() : nullptr;
    if (pTargetSlider == nullptr) {
        ShowWindow(SW_SHOW);
        return FALSE;
    }
    // Undocks without delay, so the place the pane leaves is laid out now; the layout at the end
    // runs with the pane already in the target's slider.
    if (GetHostSlider() != nullptr)
        Undock(FALSE);
    RemoveFromMiniFrame(GetDockSiteFrame(), 0);

    if (!pTargetSlider->InsertBar(this, pTarget, alignment & CBRS_ALIGN_ANY, pSlot))
        return FALSE;
    InsertInParentFrame(this, pTarget, TRUE);
    // Set directly, since the pane has already left any old slider above.
    hostSlider = pTargetSlider->GetSafeHwnd();
    EnableCaption(TRUE);
    // Nothing moves or resizes here. SWP_FRAMECHANGED makes Windows calculate the non-client area
    // again, which gives the newly enabled caption its room.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RecalcHostLayout(nullptr);
    OnAfterDock(nullptr, nullptr, 0);
    return TRUE;
}

// Takes a whole tree of bars into this pane's slider, next to this pane. The bars are registered
// and aligned one by one first, and then the slider takes their manager in one step, so their
// arrangement among themselves can be kept. Fails without changes when the pane has no slider or
// no manager is given.
BOOL CUIDockingControlBar::AdoptContainerBars(CUIBarContainerManager* pManager, DWORD alignment, int)
{
    CUISlider* pSlider = GetHostSlider();
    if (pSlider == nullptr || pManager == nullptr)
        return FALSE;
    const CObList& bars = pManager->GetBarList();
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
        CObject* pObject = bars.GetNext(pos);
        if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CUIBaseControlBar)))
            continue;
        CUIBaseControlBar* pBar = static_cast<CUIBaseControlBar*>(pObject);
        InsertInParentFrame(pBar, this, TRUE);
        // Just docking panes carry a slider handle; other bars get the registration and the
        // alignment alone.
        if (pBar->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)))
            static_cast<CUIDockingControlBar*>(pBar)->hostSlider = hostSlider;
        pBar->SetAlignment(GetCurrentAlignment());
    }
    return pSlider->AddManagerBesideBar(this, alignment & CBRS_ALIGN_ANY, pManager);
}

void CUIDockingControlBar::NotifyAfterDock()
{
    // This class's OnAfterDock ignores its three arguments, so empty values are enough here.
    OnAfterDock(nullptr, nullptr, 0);
}

// Puts another bar exactly where this pane is, in its floating frame or its slider group. This
// pane is neither destroyed nor given a new place; the caller must see to that. AttachAsTab uses
// it to slip a tabbed pane under an existing pane.
BOOL CUIDockingControlBar::ReplaceWithBar(CUIDockingControlBar* pBar, int, BOOL registerBar)
{
    if (pBar == nullptr)
        return FALSE;
    if (CUIMiniFrameWnd* pFrame = GetParentMiniFrame()) {
        // The new bar takes the pane's place as the frame's held bar; the
        // pane stays a child of the frame until its caller moves it.
        CUIMiniFrameWnd::UpdateFloatingBarIndex(this, FALSE);
        pBar->SetParent(pFrame);
        pFrame->SetDockedBar(pBar);
        return TRUE;
    }
    CUISlider* pSlider = GetHostSlider();
    if (pSlider == nullptr || !pSlider->ReplaceBar(this, pBar))
        return FALSE;
    // The new bar is in the slider's group now; it did not come from
    // another slider, so none is left behind.
    pBar->hostSlider = hostSlider;
    // The old pane leaves the manager's list in either case. AttachAsTab passes FALSE for
    // registerBar because it has already inserted the new bar next to the old one, and a second
    // registration would repeat that.
    if (CUIFrameDockManager* pManager = FindFrameDockManager()) {
        pManager->UnregisterControlBar(this, FALSE, FALSE);
        if (registerBar)
            pManager->RegisterControlBar(pBar);
    }
    return TRUE;
}

// Chooses the way to dock by method. Recent and restore go back to the remembered place; the
// cursor methods dock at a frame edge without a target and beside the target with one. Returns
// nonzero only when the pane was docked.
int CUIDockingControlBar::DockToDockBar(CUIBaseControlBar* pTarget, LPCRECT lpRect, int dockMethod)
{
    if (pTarget != nullptr && pTarget != this && !pTarget->AcceptsBar(this))
        return FALSE;
    if (dockMethod == UIDM_RECT && lpRect == nullptr)
        return FALSE;
    dragArmed = 0;

    if (dockMethod == UIDM_RECENT || dockMethod == kDockMethodRestore) {
        // Hidden while it changes parent, alignment and size, so the steps are not seen. Each way
        // out of this block shows the pane again.
        ShowWindow(SW_HIDE);
        RemoveFromMiniFrame(GetDockSiteFrame(), dockMethod);
        SetAlignment(recentPlacement.recentAlignment);

        // The remembered place is tried from the most exact to the least: the tabbed pane it was a
        // tab of, then its slider, then a new slider at the remembered edge.
        CUISlider* pRecentSlider = recentPlacement.GetRecentSlider();
        if (pRecentSlider != nullptr)
            hostSlider = pRecentSlider->GetSafeHwnd();

        CUIDockingControlBar* pTabbedWith = RecentTabbedBar(recentPlacement);
        if (pTabbedWith != nullptr) {
            CUIDockingControlBar* pTabbed = nullptr;
            CUIDockingControlBar* pResult = AttachAsTab(pTabbedWith, UIDM_RECENT, TRUE, pTabbed);
            // Shown without regard to the result, since the pane was hidden above and must not
            // stay so if the tab could not be added.
            ShowBar(TRUE, FALSE, TRUE);
            RecalcHostLayout(nullptr);
            return pResult != nullptr;
        }
        if (pRecentSlider != nullptr) {
            EnableCaption(TRUE);
            InsertInParentFrame(this, pRecentSlider, FALSE);
            ShowWindow(SW_SHOW);
            // The slider answers with the bar that ended up holding the place. If that is this
            // pane, it is docked; if it is another bar, that bar's host is laid out and the call
            // reports failure.
            CUIBaseControlBar* pAnswer = pRecentSlider->AddRecentBar(this);
            if (pAnswer == this) {
                RecalcHostLayout(nullptr);
                return TRUE;
            }
            if (pAnswer != nullptr)
                pAnswer->RecalcHostLayout(nullptr);
            return FALSE;
        }
        ShowWindow(SW_SHOW);
        // No live slider is left, so a new one is made at the remembered edge. The caller's
        // rectangle goes before the remembered docked one, and DockToFrameEdge takes just its
        // size.
        return DockToFrameEdge(recentPlacement.recentAlignment,
                               lpRect != nullptr ? lpRect : &recentPlacement.recentDockedRect, 1, nullptr, -1,
                               FALSE);
    }

    CPoint cursor(0, 0);
    // Both methods end a drag, so the place comes from where the mouse is now and not from an
    // argument.
    const BOOL atCursor = dockMethod == UIDM_MOUSE || dockMethod == UIDM_OUTLINE_END;
    if (atCursor)
        ::GetCursorPos(&cursor);

    if (pTarget == nullptr) {
        if (!atCursor)
            return FALSE;
        DWORD side = 0;
        BOOL outer = FALSE;
        // The cursor must be over a docking area that names an edge. Side 0 would give
        // DockToFrameEdge an alignment without an edge.
        if (!HitTestParentDockArea(cursor, this, side, outer) || side == 0)
            return FALSE;
        return DockToFrameEdge(side, nullptr, 1, nullptr, -1, outer);
    }

    if (!pTarget->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)))
        return FALSE;
    CUIDockingControlBar* pPane = static_cast<CUIDockingControlBar*>(pTarget);
    if (atCursor) {
        DWORD side = 0;
        // Picks the side of the target nearest the cursor within the docking sensitivity. A cursor
        // in the middle of the pane gives no side, and the pane is left where it is.
        if (!CUIDockingHelper::SideNearPoint(cursor, pPane, CUIFrameDockManager::GetDockSensitivity(),
                                             FindFrameDockManager(), FALSE, side, CBRS_ALIGN_ANY) ||
            side == 0)
            return FALSE;
        return DockBesidePane(pPane, side, nullptr);
    }
    // Other methods dock beside a target only at a given container slot;
    // none comes through this call, so they refuse as without one.
    return FALSE;
}

// Decides what happens when a drag ends over something. It sets handled when the pane found a
// place; the returned bar is the pane or its tabbed pane after tabbing, the pane itself after
// joining a multi-pane frame, and null in the other cases, even when docking succeeded.
CUIBaseControlBar* CUIDockingControlBar::DropAtCursor(BOOL& handled)
{
    const DWORD mode = GetDockingMode();
    // In smart mode the markers choose the place, so no edge width applies; -1 tells the drop
    // tests so.
    const int sensitivity = (mode & UIDOCK_MODE_SMART) != 0 ? -1 : CUIFrameDockManager::GetDockSensitivity();
    CUIBaseControlBar* pFound = nullptr;
    const int kind = MoveWithCursor(sensitivity, pFound);
    CUIDockingControlBar* pTarget = pFound != nullptr && pFound->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar))
                                        ? static_cast<CUIDockingControlBar*>(pFound)
                                        : nullptr;
    // Holding Ctrl lets the user drop a pane anywhere without docking it. The high bit of
    // GetKeyState means the key is down. A pane cannot be its own target either.
    if (pTarget == this || (::GetKeyState(VK_CONTROL) & 0x8000) != 0)
        return nullptr;

    if (kind == UIPANE_DROP_BESIDE) {
        CUIMiniFrameWnd* pTargetFrame = pTarget != nullptr ? pTarget->GetParentMiniFrame() : nullptr;
        // A target inside a multi-pane floating frame has no slider to dock into; the pane joins
        // the frame's own group instead. That needs the CBRS_FLOAT_MULTI style.
        if (pTargetFrame != nullptr && pTargetFrame->IsKindOf(RUNTIME_CLASS(CUIMultiMiniFrameWnd))) {
            if ((GetBarStyle() & CBRS_FLOAT_MULTI) == 0)
                return nullptr;
            CUIMultiMiniFrameWnd* pMulti = static_cast<CUIMultiMiniFrameWnd*>(pTargetFrame);
            RemoveFromMiniFrame(pMulti, UIDM_OUTLINE_END);
            handled = pMulti->InsertBar(this, pTarget, TRUE);
            return this;
        }
        handled = DockAt(pTarget, nullptr, UIDM_OUTLINE_END);
        return nullptr;
    }
    if (kind == UIPANE_DROP_TAB && pTarget != nullptr) {
        // Asked before Undock, because AttachAsTab refuses a pane that does not allow tabbing, and
        // by then the pane would already have lost its old place.
        if (pTarget->AcceptsBar(this) && AllowsTabbing()) {
            Undock(TRUE);
            CUIDockingControlBar* pTabbed = nullptr;
            CUIDockingControlBar* pResult = AttachAsTab(pTarget, UIDM_OUTLINE_END, TRUE, pTabbed);
            handled = pResult != nullptr;
            return pResult;
        }
    }
    return nullptr;
}

// Moves nothing: it asks the dock manager what lies under the cursor, and returns the kind of drop
// and the target. Without a manager the answer is no drop.
int CUIDockingControlBar::MoveWithCursor(int sensitivity, CUIBaseControlBar*& pTarget)
{
    pTarget = nullptr;
    CUIFrameDockManager* pManager = FindFrameDockManager();
    if (pManager == nullptr)
        return UIPANE_DROP_NONE;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // When the pane floats, the window that follows the mouse is its frame, so the manager gets
    // both the frame and the pane.
    CWnd* pDragged = GetParentMiniFrame();
    if (pDragged == nullptr)
        pDragged = this;
    return pManager->DetermineDropTarget(cursor, sensitivity, GetEnabledAlignment(), pTarget, pDragged, this);
}

int CUIDockingControlBar::ClassifyDropPoint(CPoint point, int sensitivity)
{
    // The centre marker of smart docking stands for tabbing, so an active centre marker is treated
    // like a hit on the caption, wherever the point is.
    BOOL centralMarker = FALSE;
    if (sensitivity == -1) {
        if (CUIFrameDockManager* pManager = FindFrameDockManager()) {
            CUISmartDockingController* pController = pManager->GetSmartDockingController();
            centralMarker = pController != nullptr && pController->IsActive() &&
                            pController->GetActiveMarker() == UISD_CENTER;
        }
    }
    CRect upper, lower, window;
    GetTabDropAreas(upper, lower);
    GetWindowRect(&window);
    const BOOL onCaption = HitTestPane(point, TRUE) == UIHT_CAPTION || centralMarker;
    return ClassifyPaneDropPoint(point, window, GetCaptionHeight(), upper, lower, onCaption, sensitivity);
}

// The base class decides; a float by mouse then ends the armed state whatever the answer, so the
// same press cannot start another drag.
BOOL CUIDockingControlBar::ConfirmFloat(CRect rect, int dockMethod)
{
    BOOL answer = CUIControlBar::ConfirmFloat(rect, dockMethod);
    if (dockMethod == UIDM_MOUSE)
        dragArmed = 0;
    return answer;
}

void CUIDockingControlBar::BeginDragInPlace() {}

void CUIDockingControlBar::DrawDragOutline(CRect rect, CRect)
{
    CWnd* pDesktop = CWnd::GetDesktopWindow();
    // DCX_LOCKWINDOWUPDATE allows drawing even while window updates are locked, as they may be
    // during a drag. The outline goes on the desktop so that it can cross window borders.
    HDC hdc = ::GetDCEx(pDesktop->GetSafeHwnd(), nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    if (hdc == nullptr)
        return;
    // One-pixel XOR frame: drawing it again at the same place erases it.
    const int oldRop = ::SetROP2(hdc, R2_NOT);
    // The null brush leaves the inside alone, so just the border is inverted. Stock objects need
    // no deleting.
    HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(hdc, rect.left, rect.top, rect.right, rect.bottom);
    ::SelectObject(hdc, oldBrush);
    ::SetROP2(hdc, oldRop);
    ::ReleaseDC(pDesktop->GetSafeHwnd(), hdc);
}

void CUIDockingControlBar::OnAfterDock(CUIBaseControlBar*, LPCRECT, int)
{
    // Focus follows a dock made by the user. While a layout is being loaded or restored, panes
    // dock one after another and must not take the focus in turn.
    if (!BarStateLoading && !CUIFrameDockManager::IsRestoringLayout())
        SetFocus();
    // The pane has just moved under the mouse, so the point the drag distance is measured from is
    // set anew. With the old point, OnMouseMove could find the distance exceeded at once and float
    // the pane again.
    if (GetDockingMode() == UIDOCK_MODE_IMMEDIATE) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        hotPoint = cursor;
    }
}

BOOL CUIDockingControlBar::BeginDrag(BOOL recordCursor)
{
    // Armed before the base class starts the drag, so code that runs within that call already sees
    // the state.
    dragArmed = 1;
    return CUIControlBar::BeginDrag(recordCursor);
}

void CUIDockingControlBar::RecordDockPosition()
{
    // The outermost host owns the place: a tab passes the call to its tabbed pane, a floating pane
    // to its frame, and a docked pane stores its own node in the slider's tree. A pane with none
    // of these records nothing.
    if (CUIBaseTabbedBar* pTabbed = GetParentTabbedBar()) {
        pTabbed->RecordDockPosition();
        return;
    }
    // A pane in a floating frame keeps its place in the frame's pane tree;
    // a single-pane frame has no tree and records nothing.
    if (CUIMiniFrameWnd* pFrame = GetParentMiniFrame()) {
        pFrame->RecordPanePlacement(this);
        return;
    }
    if (CUISlider* pSlider = GetHostSlider()) {
        BOOL first = FALSE;
        recentPlacement.SaveCurrentPlacement(pSlider->FindContainerOfBar(this, first), nullptr);
    }
}

// Remembers for this tab the node of its tabbed pane together with the tabbed pane itself, so that
// RecentTabbedBar can find it again. A floating or undocked tabbed pane has no slider node and
// leaves the old record as it is.
void CUIDockingControlBar::RecordTabbedPosition()
{
    CUIBaseTabbedBar* pTabbed = GetParentTabbedBar();
    if (pTabbed == nullptr)
        return;
    if (pTabbed->GetParentMiniFrame() != nullptr)
        return;
    if (CUISlider* pSlider = pTabbed->GetHostSlider()) {
        BOOL first = FALSE;
        recentPlacement.SaveCurrentPlacement(pSlider->FindContainerOfBar(pTabbed, first), pTabbed);
    }
}

void CUIDockingControlBar::CopyPaneState(const CUIDockingControlBar& source)
{
    CopyStateFrom(source);
    fullRect = source.fullRect;
    slideStyle = source.GetSlideStyle();
    containerShare = source.containerShare;
    autoHideAllEnabled = source.IsAutoHideAllEnabled();
}

// ---- Tabbing ----

CUIBaseTabbedBar* CUIDockingControlBar::CreateTabbedPane()
{
    CRect rect;
    // The window rectangle is in screen coordinates, while a child window is created in those of
    // its parent.
    GetWindowRect(&rect);
    if (CWnd* pParent = GetParent())
        pParent->ScreenToClient(&rect);
    // The class to create can be set, so it is checked before the cast; another class would make
    // the static_cast invalid.
    if (tabbedContainerClass == nullptr || !tabbedContainerClass->IsDerivedFrom(RUNTIME_CLASS(CUIBaseTabbedBar)))
        return nullptr;
    CUIBaseTabbedBar* pTabbed = static_cast<CUIBaseTabbedBar*>(tabbedContainerClass->CreateObject());
    if (pTabbed == nullptr)
        return nullptr;
    pTabbed->SetAutoDestroy(TRUE);
    if (!pTabbed->CreatePane("", GetParent(), rect, TRUE, (UINT)-1, GetStyle() | CBRS_FLOAT_MULTI,
                             UIPANE_TABBED_TABS, kPaneAllBehaviour, nullptr)) {
        delete pTabbed;
        return nullptr;
    }
    // The tabbed pane takes over the docked and floating rectangles, so it can later go where this
    // pane would have gone.
    pTabbed->loadedDockedRect = loadedDockedRect;
    pTabbed->GetRecentPlacement().recentDockedRect = recentPlacement.recentDockedRect;
    pTabbed->GetRecentPlacement().recentFloatRect = recentPlacement.recentFloatRect;
    return pTabbed;
}

// Adds this pane as a tab to the target. A target that is not yet in a tabbed pane is first
// wrapped in a new one that takes its place. Returns this pane when it was added, the tabbed pane
// when adding it failed, and null when tabbing is refused or the wrapping fails.
CUIDockingControlBar* CUIDockingControlBar::AttachAsTab(CUIDockingControlBar* pTarget, int dockMethod,
                                                        BOOL activate, CUIDockingControlBar*& pTabbedOut)
{
    pTabbedOut = nullptr;
    if (pTarget == nullptr || !pTarget->AllowsTabbing() || !AllowsTabbing())
        return nullptr;

    CUIBaseTabbedBar* pTabbed = pTarget->IsKindOf(RUNTIME_CLASS(CUIBaseTabbedBar))
                                    ? static_cast<CUIBaseTabbedBar*>(pTarget)
                                    : pTarget->GetParentTabbedBar();
    CRect remembered(0, 0, 0, 0);
    BOOL placeTabbed = FALSE;
    if (pTabbed == nullptr) {
        // Place and rectangle are taken now, while the target still sits in its own host; after
        // the replacement they would no longer describe where it was.
        pTarget->RecordDockPosition();
        pTarget->GetWindowRect(&remembered);
        if (CWnd* pParent = pTarget->GetParent())
            pParent->ScreenToClient(&remembered);
        placeTabbed = TRUE;
        const BOOL targetFloating = pTarget->IsFloating();
        pTabbed = pTarget->CreateTabbedPane();
        if (pTabbed == nullptr)
            return nullptr;
        // Registered beside the target before the replacement, so it takes the same position in
        // the frame's order of bars. That is why ReplaceWithBar gets FALSE for registering.
        pTarget->InsertInParentFrame(pTabbed, pTarget, TRUE);
        if (!pTarget->ReplaceWithBar(pTabbed, dockMethod, FALSE)) {
            if (!targetFloating)
                RemoveFromParentFrame(pTabbed, FALSE, FALSE, FALSE);
            // Marked to delete itself: destroying the window ends it.
            pTabbed->DestroyWindow();
            return nullptr;
        }
        pTabbed->SetEnabledAlignment(pTarget->GetEnabledAlignment());
        pTabbed->SetAlignment(pTarget->GetCurrentAlignment());
        // Order matters: the tabbed pane already holds the place, so the target can leave without
        // its host being left empty. It then becomes the first tab.
        pTarget->Undock(TRUE);
        pTabbed->AddBarAsTab(pTarget, TRUE, activate, TRUE);
        pTarget->EnableCaption(FALSE);
    }

    pTabbedOut = pTabbed;
    // The tabbed pane has the caption for all its tabs, so a tab's own caption is switched off.
    EnableCaption(FALSE);
    CUIBaseControlBar* pHost = pTabbed;
    // Kept before the pane is moved, because OnFloatStateChanged needs the parent it came from.
    CWnd* pOldParent = GetParent();
    OnBeforeDock(pHost, nullptr, dockMethod);
    DetachFromDockBar(pTabbed, TRUE);
    RemoveFromMiniFrame(pTabbed, dockMethod);
    const BOOL added = pTabbed->AddBarAsTab(this, TRUE, activate, TRUE);
    if (added) {
        OnFloatStateChanged(pOldParent);
        OnAfterDock(pTabbed, nullptr, dockMethod);
    }
    // Just a newly made tabbed pane is sized here. An existing one already has its place, and a
    // new tab must not change it.
    if (placeTabbed) {
        pTabbed->SetWindowPos(nullptr, remembered.left, remembered.top, remembered.Width(), remembered.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE);
        if (added)
            pTabbed->RecalcHostLayout(nullptr);
    }
    pTabbed->RecordCurrentPosition();
    // A tabbed pane added to another gives its tabs away and is destroyed:
    // the target survives.
    return added ? this : static_cast<CUIDockingControlBar*>(pTabbed);
}
