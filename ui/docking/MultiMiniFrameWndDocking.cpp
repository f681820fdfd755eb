// CUIMultiMiniFrameWnd: panes and frames docking into the frame, the frame
// docking its content elsewhere, and the panes taken back after a load.
//
// Any call here that docks this frame's panes elsewhere may destroy the
// frame (the check-empty message is sent, not posted): after such a call
// only remembered window handles are used, and the frame's own members
// only once its handle is seen to be a window still.
#include "ui/docking/MultiMiniFrameWnd.h"

#include <vector>

#include "ui/docking/BarContainer.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/RecentContainerSlot.h"
#include "ui/docking/RecentPlacement.h"
#include "ui/docking/Slider.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/ControlBar.h"

namespace {

// The dock method of a bar put back where a loaded layout had it.
const int kDockMethodRestore = 3;

CUIDockingControlBar* AsPane(CWnd* pWnd)
{
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar))
               ? static_cast<CUIDockingControlBar*>(pWnd)
               : nullptr;
}

// Handles are gathered instead of pane pointers because docking one pane may destroy others. A
// handle can be tested with IsWindow and turned back into an object later, which a stale pointer
// can't. Panes without a live window are left out, so the result can be shorter than the manager's
// list, or empty.
std::vector<HWND> PaneHandles(const CUIBarContainerManager& manager)
{
    std::vector<HWND> handles;
    for (CUIDockingControlBar* pPane : manager.GetBars()) {
        if (IsLiveWindow(pPane))
            handles.push_back(pPane->m_hWnd);
    }
    return handles;
}

// Each handle is tested again here, since a pane that was alive when the list was taken may have
// gone during the docking. Such entries are skipped without a word.
void NotifyDocked(const std::vector<HWND>& panes)
{
    for (HWND hPane : panes) {
        if (CUIDockingControlBar* pPane = ::IsWindow(hPane) ? UI_PERMANENT_AS(CUIDockingControlBar, hPane) : nullptr)
            pPane->NotifyAfterDock();
    }
}

// MapWindowPoints treats the rectangle as two points and moves both from screen to parent client
// coordinates. A slider at (300,250)-(500,254) on screen, in a parent whose client area starts at
// (300,100), gives (0,150)-(200,154).
CRect RectInParentClient(CWnd* pWnd)
{
    CRect rect;
    pWnd->GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, ::GetParent(pWnd->m_hWnd), reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

// The drag goes on with the given window: a control bar drags itself, any
// other window gets the button press at the cursor.
void ContinueDragWith(HWND hWnd, BOOL recordCursor)
{
    if (hWnd == nullptr || !::IsWindow(hWnd))
        return;
    if (CUIControlBar* pBar = UI_PERMANENT_AS(CUIControlBar, hWnd)) {
        pBar->BeginDrag(recordCursor);
        return;
    }
    // WM_LBUTTONDOWN carries client coordinates, so the screen position is converted first. The
    // message is sent, not posted: the drag has been started by the window's handler before this
    // returns.
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ::ScreenToClient(hWnd, &cursor);
    ::SendMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cursor.x, cursor.y));
}

// Puts the panes of a tree read from a layout where its sliders were saved:
// each side of a split ends at its slider's stored edge. rect: the node's
// area in the frame's client coordinates.
void PlaceFromSliders(CUIBarContainer* pNode, const CRect& rect)
{
    // Ends the recursion for a missing child and for a tree without a root.
    if (pNode == nullptr)
        return;
    // A side counts as filled when it holds either a pane or a deeper split. Only filled sides are
    // placed below, and a side that is filled alone gets the whole area.
    const BOOL hasFirst = pNode->GetBar(TRUE) != nullptr || pNode->GetChild(TRUE) != nullptr;
    const BOOL hasSecond = pNode->GetBar(FALSE) != nullptr || pNode->GetChild(FALSE) != nullptr;
    CRect firstRect = rect;
    CRect secondRect = rect;
    CUISlider* pSlider = pNode->GetSlider();
    if (hasFirst && hasSecond && IsLiveWindow(pSlider)) {
        // The split is read from where the slider window stands, not from a ratio. With an area of
        // (0,0)-(200,400) and a slider from y 150 to y 154, the first side gets 0 to 150 and the
        // second 154 to 400, which leaves the slider's own strip free.
        const CRect stored = RectInParentClient(pSlider);
        if (pNode->IsHorizontal()) {
            firstRect.bottom = stored.top;
            secondRect.top = stored.bottom;
        } else {
            firstRect.right = stored.left;
            secondRect.left = stored.right;
        }
    }
    for (BOOL first : {TRUE, FALSE}) {
        if (!(first ? hasFirst : hasSecond))
            continue;
        const CRect& part = hasFirst && hasSecond ? (first ? firstRect : secondRect) : rect;
        if (CUIDockingControlBar* pPane = pNode->GetBar(first)) {
            if (IsLiveWindow(pPane))
                pPane->SetWindowPos(nullptr, part.left, part.top, part.Width(), part.Height(),
                                    SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            // The child node splits only the part it was given, so nested sliders are all measured
            // in the same frame client coordinates.
            PlaceFromSliders(pNode->GetChild(first), part);
        }
    }
}

} // namespace

// ---- Panes joining the frame ----

bool CUIMultiMiniFrameWnd::InsertBar(CUIBaseControlBar* pBar, CUIBaseControlBar* pTarget, BOOL after)
{
    CUIDockingControlBar* pPane = AsPane(pBar);
    CUIDockingControlBar* pTargetPane = AsPane(pTarget);
    // The target must already be in this frame's list and the new pane must not be, so a pane
    // can't enter the tree twice. Bars that aren't docking panes are refused along with null.
    if (pPane == nullptr || pTargetPane == nullptr || pPane == pTargetPane ||
        containerManager.GetBarList().Find(pTargetPane) == nullptr ||
        containerManager.GetBarList().Find(pPane) != nullptr)
        return false;
    if (::GetParent(pPane->m_hWnd) != m_hWnd)
        pPane->SetParent(this);
    if (!containerManager.InsertBarBeside(pPane, pTargetPane, after ? CBRS_ALIGN_BOTTOM : CBRS_ALIGN_TOP))
        return false;
    // These steps run only once the tree holds the pane: the captions depend on how many panes are
    // visible, and the layout places what the tree contains.
    IndexBar(pPane);
    UpdatePaneCaptions();
    AdjustLayout();
    SendMessage(WM_NCPAINT);
    StartRollUpIfAllowed();
    return true;
}

int CUIMultiMiniFrameWnd::AddBarAtCursor(CUIBaseControlBar* pBar)
{
    CUIDockingControlBar* pPane = AsPane(pBar);
    if (pPane == nullptr)
        return 1;
    // The drop place comes from the cursor as it is now, not from a point handed in by the caller.
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CUIBaseControlBar* pFound = nullptr;
    DWORD side = 0;
    BOOL tabAreaA = FALSE, tabAreaB = FALSE;
    CUIDockingHelper::FindContainerDropTarget(&containerManager, cursor, pFound, side, tabAreaA, tabAreaB);
    CUIDockingControlBar* pTarget = AsPane(pFound);
    // All refusals come before Undock, so a pane that finds no place here stays where it was. A
    // hit without a side is refused too: tab areas are reported by the search but not used by this
    // method.
    if (pTarget == nullptr || side == 0 || pTarget == pPane)
        return 1;

    // The pane leaves its old host before it becomes a child of this frame, and only then enters
    // the tree.
    pPane->Undock(FALSE);
    pPane->SetParent(this);
    const BOOL taken = containerManager.InsertBarBeside(pPane, pTarget, side);
    if (taken) {
        IndexBar(pPane);
        UpdatePaneCaptions();
        AdjustLayout();
        SendMessage(WM_NCPAINT);
    }
    StartRollUpIfAllowed();
    if (pPane->CanFocus())
        pPane->SetFocus();
    return taken ? 0 : 1;
}

int CUIMultiMiniFrameWnd::DockFrame(CUIMiniFrameWnd* pOther, int dockMethod)
{
    // Only another multi-pane frame can be merged, because the merge hands over its whole
    // container manager. Dropping a frame on itself is refused.
    CUIMultiMiniFrameWnd* pOtherMulti = DYNAMIC_DOWNCAST(CUIMultiMiniFrameWnd, pOther);
    if (pOtherMulti == nullptr || pOtherMulti == this)
        return 1;

    CUIDockingControlBar* pTarget = nullptr;
    DWORD side = CBRS_ALIGN_LEFT;
    BOOL tabDrop = FALSE;
    // The target is looked up for these two methods only. With any other method pTarget stays null
    // and the call ends in the refusal below.
    if (dockMethod == UIDM_MOUSE || dockMethod == UIDM_OUTLINE_END) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        CUIBaseControlBar* pFound = nullptr;
        BOOL tabAreaA = FALSE, tabAreaB = FALSE;
        CUIDockingHelper::FindContainerDropTarget(&containerManager, cursor, pFound, side, tabAreaA, tabAreaB);
        pTarget = AsPane(pFound);
        tabDrop = tabAreaA || tabAreaB;
        if (pTarget == nullptr || (side == 0 && !tabDrop))
            return 1;
        if (side == 0)
            side = CBRS_ALIGN_LEFT;
    }
    if (pTarget == nullptr)
        return 1;

    // The window that will carry on the drag is chosen before the merge, while the other frame
    // still holds its panes. For a tab drop, a tabbed group is replaced by its active tab.
    CWnd* pFirstVisible = pOtherMulti->GetFirstVisibleBar();
    if (tabDrop) {
        CUIBaseTabbedBar* pTabbed =
            pFirstVisible != nullptr ? UI_PERMANENT_AS(CUIBaseTabbedBar, pFirstVisible->m_hWnd) : nullptr;
        CUIBaseTabWnd* pTabs = pTabbed != nullptr ? pTabbed->GetTabWnd() : nullptr;
        if (pTabs != nullptr && pTabs->GetActiveTab() >= 0) {
            if (CWnd* pActive = pTabbed->GetTabBar(pTabs->GetActiveTab()))
                pFirstVisible = pActive;
        }
    }
    const HWND hContinue = pFirstVisible != nullptr ? pFirstVisible->m_hWnd : nullptr;
    const BOOL taken = tabDrop
                           ? containerManager.AttachManagerAsTabs(pTarget, &pOtherMulti->containerManager)
                           : containerManager.AddManagerBesideBar(pTarget, side, &pOtherMulti->containerManager, TRUE);
    if (!taken)
        return 1;
    // The whole list is indexed again, not just the newcomers, because after the merge the manager
    // holds old and new panes alike.
    for (CUIDockingControlBar* pPane : containerManager.GetBars())
        IndexBar(pPane);

    // The handle is saved because the message may destroy the other frame and leave pOtherMulti
    // dangling. If the window outlives the message, it goes back to its remembered place.
    const HWND hOther = pOtherMulti->m_hWnd;
    ::SendMessageA(hOther, GetCheckEmptyMiniFrameMessage(), 0, 0);
    if (::IsWindow(hOther)) {
        const CRect back = pOtherMulti->rememberedRect;
        pOtherMulti->SetWindowPos(nullptr, back.left, back.top, back.Width(), back.Height(),
                                  SWP_NOZORDER | SWP_NOACTIVATE);
    }
    UpdatePaneCaptions();
    AdjustLayout();
    // Only a merge made while the mouse still drags hands the drag on. At the end of an outline
    // drag there is nothing left to continue.
    if (dockMethod == UIDM_MOUSE)
        ContinueDragWith(hContinue, TRUE);
    StartRollUpIfAllowed();
    return 0;
}

// TRUE enters the bar in the index of floating bars. The same call with FALSE takes it out, which
// is done before a bar docks elsewhere.
BOOL CUIMultiMiniFrameWnd::IndexBar(CUIBaseControlBar* pBar)
{
    CUIMiniFrameWnd::UpdateFloatingBarIndex(pBar, TRUE);
    return TRUE;
}

void CUIMultiMiniFrameWnd::RedockBar(CUIBaseControlBar* pBar)
{
    CUIControlBar* pControl = DYNAMIC_DOWNCAST(CUIControlBar, pBar);
    if (pControl == nullptr)
        return;
    // The bar leaves the floating index first. DockAt then gets neither target nor rectangle, so
    // the place must come from what the bar remembers.
    CUIMiniFrameWnd::UpdateFloatingBarIndex(pControl, FALSE);
    pControl->DockAt(nullptr, nullptr, UIDM_RECENT);
}

BOOL CUIMultiMiniFrameWnd::RestorePaneToRecentPlace(CUIBaseControlBar* pBar)
{
    CUIDockingControlBar* pPane = AsPane(pBar);
    if (pPane == nullptr)
        return FALSE;
    // The slot can name two containers. The first is tried alone when present, and the second
    // serves only when there is no first. With neither, nothing has been touched and the pane
    // keeps its parent.
    CUIRecentContainerSlot& slot = pPane->GetRecentPlacement().GetSlot(FALSE);
    CUIBarContainer* pNode = slot.GetContainer();
    CUIBarContainer* pSecond = slot.GetSecondContainer();
    // A slot the tree no longer has places nothing: the pane goes back to
    // where it was instead of staying, unmanaged, in this frame.
    CWnd* pOldParent = pPane->GetParent();
    // Undoes the two changes made before an insertion is tried, the index entry and the new
    // parent. It returns FALSE so that a failing branch can clean up and leave in one statement.
    auto giveBack = [&]() {
        CUIMiniFrameWnd::UpdateFloatingBarIndex(pPane, FALSE);
        if (pOldParent != nullptr && ::IsWindow(pOldParent->m_hWnd))
            pPane->SetParent(pOldParent);
        return FALSE;
    };
    if (pNode != nullptr) {
        pPane->SetParent(this);
        IndexBar(pPane);
        CUIBaseControlBar* pPlaced = containerManager.InsertBarIntoRecentSlot(pPane, pNode);
        if (pPlaced == nullptr)
            return giveBack();
        // The held pane is set only when there is none, so a frame that already has one keeps it.
        // The manager may hand back another bar than the one passed in, hence pPlaced.
        if (HeldBar() == nullptr)
            barWindow = pPlaced->m_hWnd;
        // When the returning pane is the only visible one, no other pane depends on where the
        // frame stands, so the frame goes to its remembered rectangle. With more visible panes it
        // stays put.
        if (containerManager.CountVisibleBars() == 1 && containerManager.GetFirstVisibleBar() == pPane) {
            const CRect rect = rememberedRect;
            SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
        }
        ShowPane(pPlaced, TRUE);
        StartRollUpIfAllowed();
        return TRUE;
    }
    if (pSecond != nullptr) {
        pPane->SetParent(this);
        IndexBar(pPane);
        CUIDockingControlBar* pNeighbour = pSecond->GetBar(slot.firstSide);
        // If the remembered side is occupied by a live pane, the two become tabs of one group. If
        // it is free, the pane takes the slot itself. The comparison with pPane keeps a pane from
        // being tabbed onto itself.
        if (IsLiveWindow(pNeighbour) && pNeighbour != pPane) {
            CUIDockingControlBar* pTabbed = nullptr;
            pPane->AttachAsTab(pNeighbour, UIDM_RECENT, TRUE, pTabbed);
            pNeighbour->ShowBar(TRUE, FALSE, TRUE);
            AdjustLayout();
        } else if (CUIBaseControlBar* pPlaced = containerManager.InsertBarIntoRecentSlot(pPane, pSecond)) {
            ShowPane(pPlaced, TRUE);
        } else {
            return giveBack();
        }
        StartRollUpIfAllowed();
        return TRUE;
    }
    return FALSE;
}

// ---- The frame docking its content elsewhere ----

void CUIMultiMiniFrameWnd::DockToRecentPosition()
{
    const std::vector<HWND> panes = PaneHandles(containerManager);
    if (panes.empty()) {
        CUIMiniFrameWnd::DockToRecentPosition();
        return;
    }
    // All positions are recorded before the first pane leaves, because each departure changes the
    // tree in which the remaining panes would record theirs. That is why there are two loops.
    for (HWND hPane : panes) {
        if (CUIDockingControlBar* pPane = UI_PERMANENT_AS(CUIDockingControlBar, hPane))
            pPane->RecordDockPosition();
    }
    // Once the last pane has docked, this frame may be destroyed, so the loop and the final
    // message work with local handles only.
    const HWND hSelf = m_hWnd;
    for (HWND hPane : panes) {
        if (!::IsWindow(hPane))
            continue;
        if (CUIDockingControlBar* pPane = UI_PERMANENT_AS(CUIDockingControlBar, hPane)) {
            CUIMiniFrameWnd::UpdateFloatingBarIndex(pPane, FALSE);
            pPane->DockAt(nullptr, nullptr, UIDM_RECENT);
        }
    }
    if (::IsWindow(hSelf))
        ::SendMessageA(hSelf, GetCheckEmptyMiniFrameMessage(), 0, 0);
}

// Kind 0 asks for nothing and is refused. Kind 2 makes the panes tabs of the target and so needs a
// target that allows tabbing. Kind 1 docks them beside the target, or, when there is no target, on
// the frame edge under the cursor.
int CUIMultiMiniFrameWnd::DockWhileMoving(int kind, CUIBaseControlBar* pTarget, int dockMethod)
{
    if (kind == 0)
        return 1;
    if (containerManager.GetBarList().IsEmpty())
        return CUIMiniFrameWnd::DockWhileMoving(kind, pTarget, dockMethod);
    CUIDockingControlBar* pTargetPane = AsPane(pTarget);
    if (kind == 2 && (pTargetPane == nullptr || !pTargetPane->AllowsTabbing()))
        return 1;
    CUIFrameDockManager* pDockManager = GetOwnerDockManager();
    if (pDockManager == nullptr)
        return 1;

    // The first visible pane, the handles and the dock positions are all taken while the tree is
    // intact. The code after the docking has nothing else to rely on.
    CWnd* pFirstVisible = GetFirstVisibleBar();
    const HWND hFirst = pFirstVisible != nullptr ? pFirstVisible->m_hWnd : nullptr;
    const std::vector<HWND> panes = PaneHandles(containerManager);
    for (HWND hPane : panes) {
        if (CUIDockingControlBar* pPane = UI_PERMANENT_AS(CUIDockingControlBar, hPane))
            pPane->RecordDockPosition();
    }
    const HWND hSelf = m_hWnd;

    if (pTarget != nullptr) {
        // The first pane speaks for the whole frame: it and the target must accept each other, and
        // the remaining panes aren't asked.
        CUIDockingControlBar* pFirst = containerManager.GetFirstBar();
        if (pTargetPane == nullptr || pFirst == nullptr || !pFirst->AcceptsBar(pTargetPane) ||
            !pTargetPane->AcceptsBar(pFirst))
            return 1;
        // A lone hidden pane in outline mode gets the visible style bit before it docks.
        // ModifyStyle changes the bit only; it doesn't show the window by itself.
        if (containerManager.GetBarList().GetCount() == 1 && (pFirst->GetStyle() & WS_VISIBLE) == 0 &&
            (pFirst->GetDockingMode() & UIDOCK_MODE_OUTLINE) != 0)
            pFirst->ModifyStyle(0, WS_VISIBLE);
        if (kind == 1) {
            CPoint cursor;
            ::GetCursorPos(&cursor);
            DWORD side = 0;
            if (!CUIDockingHelper::SideNearPoint(cursor, pTargetPane, CUIFrameDockManager::GetDockSensitivity(),
                                                 pDockManager, FALSE, side, CBRS_ALIGN_ANY) ||
                !pTargetPane->AdoptContainerBars(&containerManager, side, dockMethod))
                return 1;
        } else if (kind == 2) {
            // Each handle is tested again on its turn, since attaching an earlier pane may have
            // destroyed a later one. The target is skipped so that it isn't attached to itself.
            for (HWND hPane : panes) {
                CUIDockingControlBar* pPane = ::IsWindow(hPane) ? UI_PERMANENT_AS(CUIDockingControlBar, hPane) : nullptr;
                if (pPane == nullptr || pPane == pTargetPane)
                    continue;
                CUIMiniFrameWnd::UpdateFloatingBarIndex(pPane, FALSE);
                CUIDockingControlBar* pTabbed = nullptr;
                pPane->AttachAsTab(pTargetPane, dockMethod, TRUE, pTabbed);
            }
            // The frame is hidden before it is moved back, so the jump isn't seen. The check-empty
            // message comes last because it may destroy the frame, and the lines before it use its
            // members.
            if (::IsWindow(hSelf)) {
                ShowWindow(SW_HIDE);
                const CRect back = rememberedRect;
                SetWindowPos(nullptr, back.left, back.top, back.Width(), back.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
                CancelMove();
                ::SendMessageA(hSelf, GetCheckEmptyMiniFrameMessage(), 0, 0);
            }
            // Docked: the frame is gone or empty, and its callers must not
            // move it or reset its drag any more.
            NotifyDocked(panes);
            return 0;
        } else {
            return 1;
        }
    } else {
        // Without a target the panes go to an edge of the main frame. A new slider is made for
        // that side, and the container manager's content is handed to it.
        CPoint cursor;
        ::GetCursorPos(&cursor);
        DWORD side = 0;
        BOOL outer = FALSE;
        if (!pDockManager->HitTestDockEdge(cursor, side, outer) || side == 0)
            return 1;
        CWnd* pOwner = CWnd::FromHandlePermanent(ownerFrame);
        CUISlider* pSlider = CUIDockingControlBar::CreateHostSlider(side, pOwner);
        if (pSlider == nullptr)
            return 1;
        pSlider->SetAlignment(side);
        // The tree's root rectangle is cut down to the share the dock manager permits and the
        // containers are resized to it before the slider takes them over.
        CRect root;
        containerManager.GetRootRect(root);
        pDockManager->LimitBarToFramePercent(root, side);
        // The 20 is only the starting capacity of the batch, which grows when more windows are
        // added. A null handle means the batch failed, and it must not be ended then.
        HDWP hdwp = ::BeginDeferWindowPos(20);
        hdwp = containerManager.ResizeBarContainers(root, hdwp);
        if (hdwp != nullptr)
            ::EndDeferWindowPos(hdwp);
        if (outer) {
            pDockManager->RegisterControlBar(pSlider, FALSE, FALSE, TRUE);
            pSlider->AddManager(&containerManager, TRUE);
        } else {
            pSlider->AddManager(&containerManager, FALSE);
            pDockManager->RegisterControlBar(pSlider, TRUE, FALSE, FALSE);
        }
    }

    // The window is tested twice because the message in between may destroy the frame.
    // rememberedRect is read only after the second test.
    if (::IsWindow(hSelf)) {
        ::SendMessageA(hSelf, GetCheckEmptyMiniFrameMessage(), 0, 0);
        if (::IsWindow(hSelf)) {
            const CRect back = rememberedRect;
            SetWindowPos(nullptr, back.left, back.top, back.Width(), back.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
            StartRollUpIfAllowed();
        }
    }
    if (dockMethod == UIDM_MOUSE)
        ContinueDragWith(hFirst, FALSE);
    // A target pane records its new position, now that it has neighbours. Without a target, the
    // layout is recalculated through the pane that was first visible, found again by its handle.
    if (pTargetPane != nullptr) {
        pTargetPane->RecordCurrentPosition();
    } else if (CUIBaseControlBar* pFirstBar =
                   ::IsWindow(hFirst) ? UI_PERMANENT_AS(CUIBaseControlBar, hFirst) : nullptr) {
        pFirstBar->RecalcHostLayout(nullptr);
    }
    NotifyDocked(panes);
    return 0;
}

CUIBaseControlBar* CUIMultiMiniFrameWnd::DockBarAtCursor(BOOL& docked)
{
    docked = FALSE;
    if (containerManager.GetBarList().IsEmpty())
        return CUIMiniFrameWnd::DockBarAtCursor(docked);
    if (!IsDockTargetUnderCursor())
        return nullptr;
    const std::vector<HWND> panes = PaneHandles(containerManager);
    // Docking changes parents and may destroy windows, which can take the focus away. The window
    // that had it is remembered here and gets it back at the end if it still exists.
    const HWND hFocus = ::GetFocus();
    CUIFrameDockManager* pDockManager = GetOwnerDockManager();
    if (pDockManager == nullptr)
        return nullptr;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect rect;
    CUIBaseControlBar* pTarget = nullptr;
    BOOL tab = FALSE;
    // The drop place is the one calculated for the preview at this cursor position. A tab hit
    // becomes kind 2 and anything else kind 1, so a null target with kind 1 leads to the edge of
    // the main frame.
    pDockManager->CalcDockPreviewRect(this, cursor, rect, pTarget, tab);
    const int kind = tab ? 2 : 1;

    CUIMiniFrameWnd* pTargetFrame = pTarget != nullptr ? pTarget->GetParentMiniFrame() : nullptr;
    // When the target floats in another multi-pane frame, that frame takes this one in, so the
    // call goes the other way round. Both docking methods return 0 for success, hence the
    // comparison.
    if (pTargetFrame != nullptr && pTargetFrame != this) {
        if (CUIMultiMiniFrameWnd* pMulti = DYNAMIC_DOWNCAST(CUIMultiMiniFrameWnd, pTargetFrame))
            docked = pMulti->DockFrame(this, UIDM_OUTLINE_END) == 0;
        // A pane alone in a single-pane frame takes no frame.
    } else {
        docked = DockWhileMoving(kind, pTarget, UIDM_OUTLINE_END) == 0;
    }

    if (hFocus != nullptr && ::IsWindow(hFocus))
        ::SetFocus(hFocus);
    if (docked)
        NotifyDocked(panes);
    return nullptr;
}

// ---- Finding places in the frame ----

void CUIMultiMiniFrameWnd::FindDropPlaceInFrame(CUIBaseControlBar* pBar, CPoint point, CRect& rect, int& tab,
                                                CUIBaseControlBar*& pTarget)
{
    // The results are cleared before the roll-up test, so a rolled-up frame gives an empty
    // rectangle, no tab and no target instead of the caller's old values.
    rect.SetRectEmpty();
    tab = 0;
    pTarget = nullptr;
    if (IsRolledUp())
        return;
    BOOL tabDrop = FALSE;
    CUIDockingHelper::CalcContainerDropRect(&containerManager, pBar, point, rect, tabDrop, pTarget);
    tab = tabDrop ? 1 : 0;
}

CUIBaseControlBar* CUIMultiMiniFrameWnd::FindBarAtPoint(int x, int y, int sensitivity, BOOL visibleOnly)
{
    if (visibleOnly && !IsWindowVisible())
        return nullptr;
    if (containerManager.GetBarList().IsEmpty())
        return CUIMiniFrameWnd::FindBarAtPoint(x, y, sensitivity, visibleOnly);
    BOOL tabArea = FALSE, caption = FALSE;
    return containerManager.FindBarAtPoint(CPoint(x, y), sensitivity, TRUE, tabArea, caption);
}

// ---- After a load ----

void CUIMultiMiniFrameWnd::ReattachBarsAfterLoad(CUIFrameDockManager* pDockManager)
{
    // Posted, not sent: the frame may be destroyed in answer, and that must not happen while the
    // caller is still working with it.
    if (containerManager.GetBarList().IsEmpty()) {
        PostMessage(GetCheckEmptyMiniFrameMessage());
        return;
    }
    CWnd* pOwner = CWnd::FromHandlePermanent(ownerFrame);
    std::vector<CUIDockingControlBar*> queued;
    for (CUIDockingControlBar* pEntry : containerManager.GetBars()) {
        if (!IsLiveWindow(pEntry))
            continue;
        if (CUIBaseTabbedBar* pTabbed = UI_PERMANENT_AS(CUIBaseTabbedBar, pEntry->m_hWnd)) {
            // The tab ids are copied because attaching panes in the loop below may change the tree
            // that owns them.
            std::vector<int> tabIds;
            if (CUIBarContainer* pRoot = containerManager.GetRoot())
                if (const std::vector<int>* pIds = pRoot->GetTabIds(pEntry))
                    tabIds = *pIds;
            for (int tabId : tabIds) {
                CUIControlBar* pBar = pDockManager != nullptr
                                          ? DYNAMIC_DOWNCAST(CUIControlBar, pDockManager->LookupBarById((UINT)tabId, TRUE))
                                          : nullptr;
                if (pBar == nullptr || pBar == pEntry || !IsLiveWindow(pBar))
                    continue;
                CUIDockingControlBar* pPane = AsPane(pBar);
                if (pPane != nullptr && pPane->IsAutoHidden())
                    pPane->SwitchAutoHide(FALSE, CBRS_ALIGN_ANY, nullptr, TRUE);
                // A bar already in the right group needs nothing. One in another group is taken
                // out of it, and any other bar is floated first. The 10 by 10 rectangle is only a
                // stopover, as the bar is then attached as a tab.
                if (pBar->IsTabbed()) {
                    if (CUIBaseTabbedBar* pOld = pBar->GetParentTabbedBar())
                        if (pOld == pTabbed)
                            continue;
                    TakeBarOutOfTabbedPane(pBar, this);
                } else {
                    CRect tiny(0, 0, 10, 10);
                    pBar->FloatBar(tiny, kDockMethodRestore, false);
                }
                // The bar becomes a child of this frame before its old frame drops it. The old
                // frame's handle is kept because the removal may destroy that frame, and it is
                // tested before the message is posted.
                CUIMiniFrameWnd* pLeft = pBar->GetParentMiniFrame();
                const HWND hLeft = pLeft != nullptr && pLeft != this ? pLeft->m_hWnd : nullptr;
                if (hLeft != nullptr) {
                    pBar->SetParent(this);
                    pLeft->RemoveDockedBar(pBar, FALSE, FALSE);
                }
                if (pPane != nullptr) {
                    CUIDockingControlBar* pNewTabbed = nullptr;
                    pPane->AttachAsTab(pTabbed, 0, FALSE, pNewTabbed);
                }
                if (hLeft != nullptr && ::IsWindow(hLeft))
                    ::PostMessageA(hLeft, GetCheckEmptyMiniFrameMessage(), 0, 0);
            }
            // A group that got at least one tab back has its saved tab state applied. One that got
            // none is queued and removed after the loop, so no entry leaves the tree while the
            // loop runs over it.
            if (pTabbed->GetTabCount() > 0) {
                pTabbed->ApplyRestoredTabs(FALSE);
                pTabbed->RecordCurrentPosition();
            } else {
                queued.push_back(pEntry);
            }
            continue;
        }
        // Any other pane comes here from wherever the application put it.
        if (pEntry->IsTabbed())
            TakeBarOutOfTabbedPane(pEntry, pOwner);
        if (pEntry->IsAutoHidden())
            pEntry->SwitchAutoHide(FALSE, CBRS_ALIGN_ANY, nullptr, TRUE);
        // The screen rectangle is read before the parent changes, because a child's position is
        // relative to its parent. A pane at (420,330) on screen goes to (20,30) when this frame's
        // client area starts at (400,300).
        CRect stored;
        pEntry->GetWindowRect(&stored);
        if (CUIMiniFrameWnd* pOld = pEntry->GetParentMiniFrame()) {
            if (pOld != this) {
                pEntry->SetParent(this);
                pOld->RemoveDockedBar(pEntry, FALSE, FALSE);
            }
        } else {
            // A pane that isn't floating leaves its slider and the dock manager's list before it
            // changes parent, and is then told that its floating state has changed.
            pEntry->LeaveHostSlider();
            if (pDockManager != nullptr)
                pDockManager->UnregisterControlBar(pEntry, FALSE, FALSE);
            pEntry->SetParent(this);
            pEntry->OnFloatStateChanged(pOwner);
        }
        stored = ScreenRectToClient(this, stored);
        pEntry->SetWindowPos(nullptr, stored.left, stored.top, stored.Width(), stored.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }

    for (CUIDockingControlBar* pGone : queued) {
        // The last argument keeps the frame's window even if this removal empties it, since the
        // rest of the method still needs the frame.
        RemoveDockedBar(pGone, FALSE, TRUE);
        if (IsLiveWindow(pGone))
            pGone->DestroyWindow();
    }
    if (m_hWnd == nullptr || !::IsWindow(m_hWnd))
        return;

    // The list is read again because the empty groups have just been taken out of it.
    const std::vector<CUIDockingControlBar*> remaining = containerManager.GetBars();
    if (remaining.empty()) {
        SendMessage(GetCheckEmptyMiniFrameMessage());
        return;
    }
    for (CUIDockingControlBar* pPane : remaining) {
        if (!IsLiveWindow(pPane))
            continue;
        // Each pane gets its own saved visibility, and none is activated, so loading a layout
        // doesn't move the focus from pane to pane.
        pPane->ShowWindow(pPane->GetRecentVisibleState() ? SW_SHOWNOACTIVATE : SW_HIDE);
        IndexBar(pPane);
    }
    if (remaining.size() < 2)
        TakeTitleFromPane(remaining.front());
    barWindow = remaining.front()->m_hWnd;
    StartRollUpIfAllowed();
    RebuildCaptionButtons(captionButtons);
    CRect client;
    GetClientRect(&client);
    // The stored slider positions must be used before RefreshSliders and AdjustLayout run, since
    // those may move the sliders and the saved split would be lost.
    PlaceFromSliders(containerManager.GetRoot(), client);
    containerManager.RefreshSliders();
    AdjustLayout();
    // The frame appears only if it was saved as visible and at least one pane is visible, so a
    // frame with nothing but hidden panes doesn't show up empty.
    if ((loadedStyle & WS_VISIBLE) != 0 && containerManager.HasVisibleBars())
        ShowWindow(SW_SHOWNOACTIVATE);
    UpdatePaneCaptions();
}
