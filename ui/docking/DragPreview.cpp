/*
 * Follows a dragged window and shows where it would land: as an XOR frame on the desktop, as a
 * smart-docking highlight, or as a placeholder tab or tab outline on the target pane.
 * AttachMovingWindow comes first, because TrackMove does nothing without a live window and a dock
 * manager; TrackMove then runs for the moves, EndTracking takes the preview down, and Reset
 * readies the fields for another drag. Two fields say what is on the screen: drawnRect is the XOR
 * frame now drawn, empty for none, and placeholderIndex is -1 unless a tab preview is up.
 */
#include "ui/docking/DragPreview.h"

#include <stdlib.h>
#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/DragPlaceholderBar.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/docking/TabbedPanesOutline.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/looks/BaseTabWnd.h"

// Keeps the outline under the cursor. For drag (100, 100, 300, 200) and cursor (500, 400) it moves
// by 300 and 295 to (400, 395, 600, 495): the cursor is centred across it and 5 pixels below its
// top.
CRect CalcFloatingOutlineRect(const CRect& drag, CPoint cursor)
{
    if (drag.PtInRect(cursor))
        return drag;
    CRect rect = drag;
    rect.OffsetRect(cursor.x - (drag.left + drag.Width() / 2), cursor.y - 5 - drag.top);
    return rect;
}

// When a docked bar shrinks to its floating size, the press point may fall outside; the rectangle
// then slides sideways until its left edge is 5 pixels before the point. A 600 wide bar at x 0,
// pressed at x 500 and floating 200 wide, starts at 495 to 695.
CRect CalcFirstDragRect(const CRect& window, BOOL resize, CSize floatingSize, CPoint pressPoint)
{
    CRect rect = window;
    if (!resize)
        return rect;
    rect.right = rect.left + floatingSize.cx;
    rect.bottom = rect.top + floatingSize.cy;
    if (!rect.PtInRect(pressPoint))
        rect.OffsetRect(pressPoint.x - 5 - rect.left, 0);
    return rect;
}

namespace {

CUIControlBar* AsControlBar(CWnd* pWnd)
{
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CUIControlBar)) ? static_cast<CUIControlBar*>(pWnd)
                                                                            : nullptr;
}

CUIMiniFrameWnd* AsMiniFrame(CWnd* pWnd)
{
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CUIMiniFrameWnd)) ? static_cast<CUIMiniFrameWnd*>(pWnd)
                                                                              : nullptr;
}

// The system's drag threshold, read once.
CSize DragThreshold()
{
    // A change of the system setting while the program runs is not picked up.
    static const CSize threshold(::GetSystemMetrics(SM_CXDRAG), ::GetSystemMetrics(SM_CYDRAG));
    return threshold;
}

CUIBaseTabbedBar* AsTabbedBar(CWnd* pWnd)
{
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CUIBaseTabbedBar)) ? static_cast<CUIBaseTabbedBar*>(pWnd)
                                                                               : nullptr;
}

} // namespace

CUIDragPreview::CUIDragPreview()
    : lastCursor(-1, -1), dragRect(0, 0, 0, 0), dockRect(0, 0, 0, 0), lastTarget(nullptr), tabHost(nullptr),
      droppedOnTab(FALSE), outlineShown(FALSE), placeholderIndex(-1),
      outlineWidth(GetGlobalData().dragOutlineWidthFloating), target(nullptr), tabOutlineDrawn(FALSE),
      targetBar(nullptr), dockManager(nullptr), movingWindow(nullptr), placeholderBar(nullptr),
      drawnRect(0, 0, 0, 0)
{
}

// The preview owns the placeholder object, but its window may already have been destroyed along
// with its parent, hence the test before DestroyWindow.
CUIDragPreview::~CUIDragPreview()
{
    if (placeholderBar != nullptr) {
        if (::IsWindow(placeholderBar->GetSafeHwnd()))
            placeholderBar->DestroyWindow();
        delete placeholderBar;
    }
}

// Goes from the window to the frame it belongs to: a floating frame by its owner, a bar by the
// owner of its floating frame, or else by its dock site. For any other window the manager becomes
// null, which turns TrackMove off.
CUIFrameDockManager* CUIDragPreview::AttachMovingWindow(CWnd* pWnd)
{
    movingWindow = pWnd;
    CWnd* pFrame = nullptr;
    if (CUIMiniFrameWnd* pMini = AsMiniFrame(pWnd)) {
        pFrame = CWnd::FromHandlePermanent(pMini->ownerFrame);
    } else if (CUIControlBar* pBar = AsControlBar(pWnd)) {
        CUIMiniFrameWnd* pParent = pBar->GetParentMiniFrame();
        pFrame = pParent != nullptr ? CWnd::FromHandlePermanent(pParent->ownerFrame) : pBar->GetDockSiteFrame();
    }
    dockManager = pFrame != nullptr ? CUIDockingHelper::FindDockManager(pFrame) : nullptr;
    return dockManager;
}

BOOL CUIDragPreview::IsSmartActive() const
{
    return dockManager != nullptr && dockManager->IsSmartDockingActive();
}

BOOL CUIDragPreview::CanDraggedBeTabbed() const
{
    if (AsMiniFrame(movingWindow) != nullptr)
        return TRUE;
    CUIControlBar* pBar = AsControlBar(movingWindow);
    return pBar != nullptr && pBar->AllowsTabbing();
}

BOOL CUIDragPreview::WantsPlaceholderTab(CUIBaseControlBar* pTarget) const
{
    CUIBaseTabbedBar* pTabbed = AsTabbedBar(pTarget);
    if (pTabbed == nullptr)
        return FALSE;
    // A strip that hides itself for a single tab has no strip to show a
    // placeholder in until a second tab is visible.
    const int visible = pTabbed->GetVisibleTabCount();
    // With one visible tab, a strip that hides itself gives FALSE and the caller falls back to the
    // drawn tab outline; a strip that stays gives TRUE.
    return pTabbed->GetTabWndState() ? visible > 1 : visible > 0;
}

// Can be called repeatedly, since a placeholder with a live window is kept. It may still leave
// placeholderBar null, when no live parent is found or creation fails, so callers must test it.
void CUIDragPreview::CreatePlaceholderBar()
{
    if (placeholderBar != nullptr && ::IsWindow(placeholderBar->GetSafeHwnd()))
        return;
    // A placeholder whose window went with its parent frame is made anew.
    delete placeholderBar;
    placeholderBar = nullptr;
    CWnd* pParent = dockManager != nullptr ? dockManager->GetDockSite() : nullptr;
    if (pParent == nullptr && movingWindow != nullptr)
        pParent = movingWindow->GetTopLevelFrame();
    if (!IsLiveWindow(pParent))
        return;
    placeholderBar = new CUIDragPlaceholderBar;
    if (!placeholderBar->CreatePlaceholder(pParent)) {
        delete placeholderBar;
        placeholderBar = nullptr;
    }
}

// One step of the drag. It either shows a tab preview and returns, or moves the outline. The tab
// paths return before lastCursor is updated, so the next ordinary step shifts dragRect by the
// whole distance covered meanwhile.
void CUIDragPreview::TrackMove(BOOL force)
{
    lastTarget = nullptr;
    if (!IsLiveWindow(movingWindow) || dockManager == nullptr)
        return;
    CreatePlaceholderBar();

    CPoint cursor;
    ::GetCursorPos(&cursor);
    // An empty dragRect means that the drag has not begun, so the threshold applies just until
    // then; force skips it.
    if (dragRect.IsRectEmpty() && !force && abs(cursor.x - lastCursor.x) < DragThreshold().cx &&
        abs(cursor.y - lastCursor.y) < DragThreshold().cy)
        return;

    outlineShown = TRUE;
    dockManager->LockUpdate(TRUE);
    // Saved before anything is drawn, because the frame to erase must match exactly the one on the
    // screen.
    const CRect oldRect = drawnRect;

    BOOL first = FALSE;
    if (dragRect.IsRectEmpty()) {
        CRect window;
        movingWindow->GetWindowRect(&window);
        CUIControlBar* pBar = AsControlBar(movingWindow);
        const BOOL resize = pBar != nullptr && !pBar->IsFloating();
        const CSize floating = pBar != nullptr ? pBar->GetRecentPlacement().recentFloatRect.Size() : CSize(0, 0);
        // lastCursor serves as the press point here, so it must hold that point before the first
        // step.
        dragRect = CalcFirstDragRect(window, resize, floating, lastCursor);
        first = TRUE;
    }

    CRect newDock;
    CUIBaseControlBar* pNewTarget = nullptr;
    BOOL tab = FALSE;
    dockManager->CalcDockPreviewRect(movingWindow, cursor, newDock, pNewTarget, tab);

    // The preview comes down once the target changes or the drop is no longer a tab drop. Setting
    // first records that no frame is on the screen to erase.
    if (placeholderIndex != -1 && (target != pNewTarget || !tab)) {
        RemoveTabPlaceholder(nullptr);
        first = TRUE;
    }
    target = pNewTarget;

    if (tab && target != nullptr && CanDraggedBeTabbed()) {
        if (CUIBaseTabbedBar* pTabbed = AsTabbedBar(target)) {
            if (WantsPlaceholderTab(pTabbed)) {
                ShowTabInTabbedBar(pTabbed, first);
                return;
            }
        }
        // The outline is already on this target; drawing it a second time would XOR it away.
        if (placeholderIndex != -1)
            return;
        if (!first && !drawnRect.IsRectEmpty()) {
            DrawDragRect(&drawnRect, nullptr, FALSE, outlineWidth, outlineWidth);
            drawnRect.SetRectEmpty();
        }
        DrawTabOutline(target, FALSE);
        tabHost = target;
        // For a drawn outline this value just means "not -1"; it is no tab position.
        // RemoveTabPlaceholder tells the two cases apart by tabOutlineDrawn.
        placeholderIndex = 1;
        return;
    }

    dragRect.OffsetRect(cursor.x - lastCursor.x, cursor.y - lastCursor.y);
    lastCursor = cursor;
    dockRect = newDock;

    const int width = dockRect.IsRectEmpty() ? GetGlobalData().dragOutlineWidthFloating
                                             : GetGlobalData().dragOutlineWidthDocking;
    CRect next;
    if (dockRect.IsRectEmpty()) {
        dragRect = CalcFloatingOutlineRect(dragRect, cursor);
        next = dragRect;
    } else {
        next = dockRect;
    }
    targetBar = movingWindow;
    if (IsSmartActive() && dockRect.IsRectEmpty())
        return;
    // The old frame is erased with the width it was drawn in, which differs when the move goes
    // from floating to docking; outlineWidth is updated only afterwards.
    DrawDragRect(oldRect.IsRectEmpty() ? nullptr : &oldRect, &next, first || oldRect.IsRectEmpty(), width,
                 outlineWidth);
    outlineWidth = width;
}

// Null or empty rectangles count as absent, so a null lpNew erases and first draws without
// erasing. An old rectangle or width that does not match the screen leaves stray lines, since the
// second XOR must hit the same pixels.
void CUIDragPreview::DrawDragRect(LPCRECT lpOld, LPCRECT lpNew, BOOL first, int width, int oldWidth)
{
    if (IsSmartActive()) {
        if (lpNew != nullptr && !::IsRectEmpty(lpNew))
            dockManager->GetSmartDockingController()->ShowHighlight(CRect(*lpNew));
        // The controller does the showing, so there is no XOR frame to remember.
        drawnRect.SetRectEmpty();
        return;
    }
    const BOOL drawNew = lpNew != nullptr && !::IsRectEmpty(lpNew);
    const BOOL eraseOld = !first && lpOld != nullptr && !::IsRectEmpty(lpOld);
    if (!drawNew && !eraseOld)
        return;
    CWindowDC dc(CWnd::GetDesktopWindow());
    dc.DrawDragRect(drawNew ? lpNew : nullptr, CSize(width, width), eraseOld ? lpOld : nullptr,
                    CSize(oldWidth, oldWidth));
    drawnRect = drawNew ? CRect(*lpNew) : CRect(0, 0, 0, 0);
}

// The shape is worked out anew from the pane's current rectangle on both calls, so the pane must
// not move or change size between drawing and erasing.
void CUIDragPreview::DrawTabOutline(CUIBaseControlBar* pPane, BOOL erase)
{
    if (!IsLiveWindow(pPane))
        return;
    const int width = GetGlobalData().dragOutlineWidthDocking;
    const int height = GetGlobalData().textHeight;
    CRect window;
    pPane->GetWindowRect(&window);
    const UITabOutline outline = ComputeTabOutline(window, height, width);
    if (IsSmartActive()) {
        CUISmartDockingController* pController = dockManager->GetSmartDockingController();
        if (erase)
            pController->HideHighlight();
        else
            pController->ShowTabHighlight(outline.body, outline.tab.left - outline.body.left, outline.tab.Width(),
                                          height);
    } else {
        // XOR drawing is its own undo: the same three frames erase it. The
        // gap frame takes out the line between body and tab.
        CWindowDC dc(CWnd::GetDesktopWindow());
        const CSize size(width, width);
        dc.DrawDragRect(&outline.tab, size, nullptr, size);
        dc.DrawDragRect(&outline.body, size, nullptr, size);
        dc.DrawDragRect(&outline.gap, size, nullptr, size);
    }
    tabOutlineDrawn = !erase;
}

// Shows a tab preview on a given pane without a cursor step. It passes TRUE for first, so no
// earlier frame is erased, and it does nothing if a preview is already up.
void CUIDragPreview::ShowTabPlaceholderFor(CUIBaseControlBar* pTarget)
{
    if (CUIBaseTabbedBar* pTabbed = AsTabbedBar(pTarget)) {
        if (WantsPlaceholderTab(pTabbed)) {
            target = pTabbed;
            ShowTabInTabbedBar(pTabbed, TRUE);
            return;
        }
    }
    if (placeholderIndex != -1 || pTarget == nullptr || !pTarget->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)))
        return;
    DrawTabOutline(pTarget, FALSE);
    target = pTarget;
    tabHost = pTarget;
    placeholderIndex = 1;
}

void CUIDragPreview::ShowTabInTabbedBar(CUIBaseTabbedBar* pTabbed, BOOL first)
{
    if (placeholderIndex != -1 || pTabbed == nullptr)
        return;
    // This has to run while placeholderIndex is still -1: EndTracking would otherwise leave the
    // frame on the screen and set droppedOnTab.
    if (!first)
        EndTracking(FALSE);
    CString name;
    // The tab carries the title of the bar being dragged; for a floating frame that is its first
    // visible bar.
    if (CUIMiniFrameWnd* pFrame = AsMiniFrame(movingWindow)) {
        if (CWnd* pFirst = pFrame->GetFirstVisibleBar())
            pFirst->GetWindowText(name);
    } else if (movingWindow != nullptr) {
        movingWindow->GetWindowText(name);
    }
    CreatePlaceholderBar();
    CUIBaseTabWnd* pTabs = pTabbed->GetTabWnd();
    if (placeholderBar == nullptr || pTabs == nullptr)
        return;
    const int index = pTabs->AppendTab(placeholderBar, name, -1, TRUE);
    if (index < 0)
        return;
    // With smart docking the moving window is hidden while its placeholder tab is shown;
    // RemoveTabPlaceholder brings it back without activating it.
    if (IsSmartActive() && IsLiveWindow(movingWindow))
        movingWindow->ShowWindow(SW_HIDE);
    placeholderIndex = index;
    tabHost = pTabbed;
}

// Undoes either kind of tab preview. With no target given it uses the pane that was recorded when
// the preview went up, and it resets the index and host whatever it finds.
void CUIDragPreview::RemoveTabPlaceholder(CUIBaseControlBar* pTarget)
{
    if (pTarget == nullptr)
        pTarget = tabHost;
    if (pTarget == nullptr) {
        placeholderIndex = -1;
        tabHost = nullptr;
        return;
    }
    if (placeholderIndex != -1) {
        CUIBaseTabbedBar* pTabbed = AsTabbedBar(pTarget);
        const BOOL smart = IsSmartActive();
        if (pTabbed != nullptr && IsLiveWindow(placeholderBar) && !tabOutlineDrawn) {
            // Updates are let through while the real tab is taken out, so that the strip can
            // repaint, and are then locked again for the drag.
            if (!smart && dockManager != nullptr)
                dockManager->LockUpdate(FALSE);
            placeholderBar->ShowWindow(SW_HIDE);
            CUIBaseTabWnd* pTabs = pTabbed->GetTabWnd();
            // The tab order may have changed since the placeholder was added, so the index is
            // checked first; deleting blindly could remove another pane's tab.
            if (pTabs != nullptr && pTabs->TabWindowAt(placeholderIndex) == placeholderBar)
                pTabs->DeleteTab(placeholderIndex);
            if (!smart && dockManager != nullptr)
                dockManager->LockUpdate(TRUE);
        } else {
            DrawTabOutline(pTarget, TRUE);
        }
        if (smart && IsLiveWindow(movingWindow))
            movingWindow->ShowWindow(SW_SHOWNA);
    }
    placeholderIndex = -1;
    tabHost = nullptr;
}

// With clear FALSE just the frame or highlight goes and the drag state stays, as
// ShowTabInTabbedBar needs; with TRUE the tab preview and rectangles go too, and the target is
// kept in lastTarget until the next TrackMove or Reset.
void CUIDragPreview::EndTracking(BOOL clear)
{
    const BOOL smart = IsSmartActive();
    if (smart) {
        dockManager->GetSmartDockingController()->HideHighlight();
        drawnRect.SetRectEmpty();
    } else if (placeholderIndex == -1 && !drawnRect.IsRectEmpty()) {
        DrawDragRect(&drawnRect, nullptr, FALSE, outlineWidth, outlineWidth);
        drawnRect.SetRectEmpty();
    }
    // Must come before the placeholder is removed, which sets the index back to -1 and would lose
    // the answer.
    if (placeholderIndex != -1)
        droppedOnTab = TRUE;
    if (clear) {
        RemoveTabPlaceholder(nullptr);
        dragRect.SetRectEmpty();
        dockRect.SetRectEmpty();
        lastTarget = target;
        targetBar = nullptr;
    }
    outlineShown = FALSE;
    // Unlocked last, after the XOR frame is gone; a window repainting under it would spoil the
    // erase.
    if (!smart && dockManager != nullptr)
        dockManager->LockUpdate(FALSE);
}

// Clears the records without drawing, so EndTracking has to take the preview off the screen first.
// The moving window, the manager, target and the placeholder bar are kept.
void CUIDragPreview::Reset()
{
    lastCursor = CPoint(-1, -1);
    dragRect.SetRectEmpty();
    dockRect.SetRectEmpty();
    drawnRect.SetRectEmpty();
    placeholderIndex = -1;
    lastTarget = nullptr;
    tabHost = nullptr;
    droppedOnTab = FALSE;
    outlineShown = FALSE;
    targetBar = nullptr;
    tabOutlineDrawn = FALSE;
}
