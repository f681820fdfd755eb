/*
 * Answers what a dock drag needs to know: which dock manager is in charge, which side of a pane
 * the cursor is near, and what rectangle the dropped window would get. CalcContainerDropRect takes
 * the longest path: FindContainerDropTarget picks the pane under the point, SideNearPoint finds
 * its side by marker or by bands, and alignment and tabbing checks then accept or refuse it. The
 * work-area functions stand apart and shift a rectangle back within reach of the screen. State is
 * static or file-wide, so a flag or override set by one caller holds for the next.
 */
#include "ui/docking/DockingHelper.h"

#include "framework/Dialog.h"
#include "framework/PropertySheet.h"
#include "ui/docking/BarContainerManager.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/MultiMiniFrameWnd.h"
#include "ui/docking/Slider.h"
#include "ui/extras/FrameVariants.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/FrameWnd.h"

BOOL CUIDockingHelper::barInDialog = FALSE;
BOOL CUIDockingHelper::useCursorMonitor = FALSE;

namespace {

// A checked downcast through the framework's runtime classes: null or a window of another kind
// gives null, so callers can declare and test the result in one if.
CWnd* OfKind(const CWnd* pWnd, CRuntimeClass* pClass)
{
    return pWnd != nullptr && pWnd->IsKindOf(pClass) ? const_cast<CWnd*>(pWnd) : nullptr;
}

#define As(T, pWnd) static_cast<T*>(OfKind((pWnd), RUNTIME_CLASS(T)))

// Kept apart from the rectangle so that an empty rectangle can still serve as an override.
BOOL g_hasWorkAreaOverride = FALSE;
CRect g_workAreaOverride(0, 0, 0, 0);

// The embedded manager of a frame of one of the toolkit's frame kinds.
CUIFrameDockManager* EmbeddedManager(CWnd* pWnd)
{
    if (CUIFrameWnd* pFrame = As(CUIFrameWnd, pWnd))
        return pFrame->GetDockManager();
    if (auto* pKind = dynamic_cast<CUIDockingFrame*>(pWnd))
        return pKind->GetFrameDockManager();
    // Null does not end FindDockManager, which goes on to its dialog, floating frame and
    // registration checks.
    return nullptr;
}

// The bar a dragged window stands for, as a control bar: itself, or the
// first (visible) bar of a floating frame.
CUIControlBar* DraggedControlBar(CWnd* pWnd, BOOL firstVisible)
{
    if (CUIMiniFrameWnd* pFrame = As(CUIMiniFrameWnd, pWnd))
        return As(CUIControlBar, firstVisible ? pFrame->GetFirstVisibleBar() : pFrame->GetFirstBar());
    return As(CUIControlBar, pWnd);
}

} // namespace

// ---- Lookups ----

CUIFrameDockManager* CUIDockingHelper::FindDockManager(CWnd* pWnd)
{
    // A floating frame stands for the frame it floats over; the climb is
    // bounded in case a broken owner chain loops.
    for (int depth = 0; pWnd != nullptr && depth < 16; depth++) {
        if (CUIFrameDockManager* pManager = EmbeddedManager(pWnd))
            return pManager;
        if (pWnd->IsKindOf(RUNTIME_CLASS(CDialog)) || pWnd->IsKindOf(RUNTIME_CLASS(CPropertySheet))) {
            barInDialog = TRUE;
            return nullptr;
        }
        // Only a floating frame goes round the loop again; any other window that gets this far is
        // answered by the registered manager or null.
        if (CUIMiniFrameWnd* pFrame = As(CUIMiniFrameWnd, pWnd)) {
            HWND hParent = IsLiveWindow(pFrame) ? ::GetParent(pFrame->m_hWnd) : nullptr;
            if (hParent == nullptr)
                hParent = pFrame->ownerFrame;
            // FromHandlePermanent knows just the windows that already have a lasting C++ object;
            // for another handle it gives null and the climb ends without a manager.
            pWnd = hParent != nullptr ? CWnd::FromHandlePermanent(hParent) : nullptr;
            continue;
        }
        // Other frames (a plain framework frame hosting bars) registered
        // their manager when they attached it.
        return CUIFrameDockManager::FromFrame(pWnd);
    }
    return nullptr;
}

// ---- Sides ----

BOOL CUIDockingHelper::SideOfMarker(int marker, BOOL outer, DWORD& side)
{
    // The table follows the marker constants, which must run left, right, top, bottom without
    // gaps: first + 2 gives CBRS_ALIGN_TOP. When the marker is out of range, side keeps its old
    // value.
    static const DWORD sides[] = {CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT, CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM};
    const int first = outer ? UISD_OUTER_LEFT : UISD_INNER_LEFT;
    if (marker < first || marker > first + 3)
        return FALSE;
    side = sides[marker - first];
    return TRUE;
}

// Inner bands straddle the edge, outer ones start at it. For a rectangle (100, 100, 300, 400) with
// s 15 and caption 20, the inner top band covers y 85 to 134 and the outer one y 85 to 99, since
// PtInRect leaves out the right and bottom edges.
BOOL CUIDockingHelper::SideInBands(CPoint point, const CRect& r, int s, int caption, int tabArea, BOOL outer,
                                   DWORD allowedSides, DWORD& side)
{
    struct Band
    {
        DWORD side;
        CRect rect;
    };
    const Band bands[] = {
        {CBRS_ALIGN_TOP, outer ? CRect(r.left - s, r.top - s, r.right + s, r.top)
                               : CRect(r.left - s, r.top - s, r.right + s, r.top + caption + s)},
        {CBRS_ALIGN_LEFT, outer ? CRect(r.left - s, r.top - s, r.left, r.bottom + s)
                                : CRect(r.left - s, r.top - s, r.left + s, r.bottom + s)},
        {CBRS_ALIGN_BOTTOM, outer ? CRect(r.left - s, r.bottom, r.right + s, r.bottom + s)
                                  : CRect(r.left - s, r.bottom - tabArea - s, r.right + s, r.bottom + s)},
        {CBRS_ALIGN_RIGHT, outer ? CRect(r.right, r.top - s, r.right + s, r.bottom + s)
                                 : CRect(r.right - s, r.top - s, r.right + s, r.bottom + s)},
    };
    // Bands overlap at the corners and the first allowed match wins: top, left, bottom, right. A
    // point in the top left corner gives top, or left if top is not allowed.
    for (const Band& band : bands) {
        if ((band.side & allowedSides) != 0 && band.rect.PtInRect(point)) {
            side = band.side;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CUIDockingHelper::SideNearPoint(CPoint point, CWnd* pWnd, int sensitivity, CUIFrameDockManager* pManager,
                                     BOOL outer, DWORD& side, DWORD allowedSides, LPCRECT lpRect)
{
    if (pManager == nullptr && pWnd != nullptr)
        pManager = FindDockManager(pWnd->GetParent());
    // Here the marker alone decides: the point, the rectangle and allowedSides are not looked at,
    // so a caller that limits the sides must check the result itself.
    if (pManager != nullptr && pManager->IsSmartDockingActive())
        return SideOfMarker(pManager->GetSmartDockingController()->GetActiveMarker(), outer, side);

    CRect rect;
    if (IsLiveWindow(pWnd))
        pWnd->GetWindowRect(&rect);
    else if (lpRect != nullptr)
        rect = *lpRect;
    else
        return FALSE;
    // Both stay 0 for a window that is no docking pane, which leaves its inner bands twice the
    // sensitivity thick.
    int caption = 0;
    int tabArea = 0;
    if (CUIDockingControlBar* pPane = As(CUIDockingControlBar, pWnd)) {
        caption = pPane->GetCaptionHeight();
        CRect upper, lower;
        pPane->GetTabDropAreas(upper, lower);
        tabArea = lower.Height();
    }
    return SideInBands(point, rect, sensitivity, caption, tabArea, outer, allowedSides, side);
}

// Changes rect in place and returns it. The edges are moved without being normalized: (1, 2, 3, 4)
// turned by 90 becomes (4, 1, 2, 3), whose left lies beyond its right, so code that needs positive
// sizes must normalize first.
CRect& CUIDockingHelper::RotateRect(CRect& rect, int angle)
{
    const CRect old = rect;
    switch (angle) {
    case 90:
        rect.SetRect(old.bottom, old.left, old.top, old.right);
        break;
    case 180:
        rect.SetRect(old.left, old.bottom, old.right, old.top);
        break;
    case -90:
        rect.SetRect(old.top, old.right, old.bottom, old.left);
        break;
    default:
        break;
    }
    return rect;
}

// ---- Moving bars between parents ----

void CUIDockingHelper::ReparentBars(const std::vector<CUIBaseControlBar*>& bars, CWnd* pNewParent, BOOL visibleOnly)
{
    for (CUIBaseControlBar* pBar : bars) {
        if (!IsLiveWindow(pBar) || (visibleOnly && (pBar->GetStyle() & WS_VISIBLE) == 0))
            continue;
        if (pBar->IsKindOf(RUNTIME_CLASS(CUISlider))) {
            pBar->SetParent(pNewParent);
            continue;
        }
        CRect rect;
        pBar->GetWindowRect(&rect);
        pBar->ShowWindow(SW_HIDE);
        pBar->SetParent(pNewParent);
        // A child's position counts from its parent's client origin, so a 200 by 50 bar goes to
        // (-200, -50) and ends just short of the visible corner. It stays there until something
        // lays it out, and it is shown even if it was hidden before.
        pBar->SetWindowPos(nullptr, -rect.Width(), -rect.Height(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pBar->ShowWindow(SW_SHOW);
    }
}

// ---- Dropping onto a group of panes ----

BOOL CUIDockingHelper::CanBarsTab(CWnd* pWnd)
{
    if (CUIMiniFrameWnd* pFrame = As(CUIMiniFrameWnd, pWnd))
        return pFrame->CanBarsBeTabbed();
    if (CUIControlBar* pBar = As(CUIControlBar, pWnd))
        return pBar->AllowsTabbing();
    return FALSE;
}

// A tabbed bar already inside a multi-pane frame passes whatever its style; otherwise
// CBRS_FLOAT_MULTI decides. A floating frame is judged by its first bar, visible or not.
BOOL CUIDockingHelper::CanShareMultiPaneFrame(CWnd* pWnd)
{
    CUIControlBar* pBar = DraggedControlBar(pWnd, FALSE);
    if (pBar == nullptr)
        return FALSE;
    if (pBar->IsTabbed()) {
        CUIMiniFrameWnd* pFrame = pBar->GetParentMiniFrame();
        if (pFrame != nullptr && pFrame->IsKindOf(RUNTIME_CLASS(CUIMultiMiniFrameWnd)))
            return TRUE;
    }
    return (pBar->GetBarStyle() & CBRS_FLOAT_MULTI) != 0;
}

// The return value is TRUE on every path, so callers must test pTarget. A side is filled in just
// for a hit near an edge; for a caption or tab-area hit it stays 0.
BOOL CUIDockingHelper::FindContainerDropTarget(CUIBarContainerManager* pManager, CPoint point,
                                               CUIBaseControlBar*& pTarget, DWORD& side, BOOL& tabAreaA,
                                               BOOL& tabAreaB)
{
    pTarget = nullptr;
    side = 0;
    tabAreaA = FALSE;
    tabAreaB = FALSE;
    if (pManager == nullptr)
        return TRUE;
    CUIDockingControlBar* pCaptionBar = nullptr;
    tabAreaB = pManager->HitTestSingleBarCaption(point, pCaptionBar);
    if (tabAreaB) {
        pTarget = pCaptionBar;
        return TRUE;
    }
    pTarget = pManager->FindBarAtPoint(point, 15, TRUE, tabAreaA, tabAreaB);
    if (pTarget != nullptr) {
        // A pane found near the point but with no band holding it is no target. The null manager
        // makes SideNearPoint look one up from the pane's parent.
        if (!tabAreaA && !tabAreaB &&
            !SideNearPoint(point, pTarget, 15, nullptr, FALSE, side, CBRS_ALIGN_ANY))
            pTarget = nullptr;
        return TRUE;
    }
    // Only the tab-area answers of the wider search count.
    pManager->FindBarAtPoint(point, 15, FALSE, tabAreaA, tabAreaB);
    return TRUE;
}

// The outputs have to be read together: a refused drop can still leave pTarget set, with an empty
// rect and tab FALSE. A null manager finds no target and so returns before the manager is used for
// the split.
void CUIDockingHelper::CalcContainerDropRect(CUIBarContainerManager* pManager, CWnd* pDragged, CPoint point,
                                             CRect& rect, BOOL& tab, CUIBaseControlBar*& pTarget)
{
    tab = FALSE;
    pTarget = nullptr;
    rect.SetRectEmpty();
    // The high bit makes the value negative while the key is down, so holding Ctrl suppresses
    // docking.
    if (::GetAsyncKeyState(VK_CONTROL) < 0)
        return;
    DWORD side = CBRS_ALIGN_LEFT;
    BOOL tabAreaA = FALSE, tabAreaB = FALSE;
    CUIBaseControlBar* pFound = nullptr;
    FindContainerDropTarget(pManager, point, pFound, side, tabAreaA, tabAreaB);
    if (pFound == nullptr)
        return;
    pTarget = pFound;
    CUIControlBar* pBar = DraggedControlBar(pDragged, TRUE);
    if (pBar != nullptr) {
        const DWORD enabled = pBar->GetEnabledAlignment();
        // A floating target needs the same set of allowed sides; a docked one needs the dragged
        // bar to be allowed where the target sits now. A bar enabled for left and right (0x5000)
        // is refused by a pane docked at the top (0x2000).
        if (pFound->IsFloating() ? enabled != pFound->GetEnabledAlignment()
                                 : (enabled & pFound->GetCurrentAlignment()) == 0)
            return;
    }
    if (tabAreaA || tabAreaB) {
        tab = pFound->AllowsTabbing() && CanBarsTab(pDragged) && pBar != nullptr &&
              pBar->GetEnabledAlignment() == pFound->GetEnabledAlignment();
        if (!tab)
            return;
    }
    // The target must take the dragged window at all.
    CUIMiniFrameWnd* pDraggedFrame = As(CUIMiniFrameWnd, pDragged);
    BOOL refused = pFound->IsFloating() && !CanShareMultiPaneFrame(pDragged);
    if (CUIBaseControlBar* pDraggedBar = As(CUIBaseControlBar, pDragged))
        refused = refused || !pFound->AcceptsBar(pDraggedBar);
    // A pane cannot be dropped on itself, nor a floating frame on a pane it already holds.
    refused = refused || pFound == pDragged ||
              (pDraggedFrame != nullptr && pFound->GetParentMiniFrame() == pDraggedFrame);
    if (refused) {
        tab = FALSE;
        return;
    }
    // An accepted tab drop also leaves here, since its side is 0: tab is TRUE and rect stays
    // empty.
    if (pBar == nullptr || (pBar->GetEnabledAlignment() & side) == 0)
        return;
    CRect existing, arriving, sliderRect;
    pFound->GetWindowRect(&existing);
    pDragged->GetWindowRect(&arriving);
    DWORD sliderStyle = 0;
    CSize minimum(0, 0);
    pBar->GetMinSize(minimum);
    // Works on copies of the window rectangles, and just the arriving one is handed back; no
    // window is moved here.
    pManager->CalcSplitRects(existing, arriving, sliderRect, sliderStyle, side, minimum);
    rect = arriving;
}

// ---- The work area ----

CRect CUIDockingHelper::FitRectToArea(CRect rect, const CRect& work, int marginLeft, int marginTop, int marginRight,
                                      int marginBottom)
{
    // With work.left 0 and marginLeft 20, a rectangle whose right edge is at -50 moves by 70, so
    // 20 pixels stay in reach. The tests run in turn on the shifted rectangle, so in an area too
    // small for both margins the later one wins.
    if (rect.right <= work.left + marginLeft)
        rect.OffsetRect(work.left + marginLeft - rect.right, 0);
    if (rect.left >= work.right - marginRight)
        rect.OffsetRect(work.right - marginRight - rect.left, 0);
    if (rect.top >= work.bottom - marginBottom)
        rect.OffsetRect(0, work.bottom - marginBottom - rect.top);
    if (rect.bottom < work.top + marginTop)
        rect.OffsetRect(0, work.top + marginTop - rect.bottom);
    return rect;
}

void CUIDockingHelper::SetWorkAreaOverride(LPCRECT lpWorkArea)
{
    // The rectangle is copied, so the caller's need not outlive the call.
    g_hasWorkAreaOverride = lpWorkArea != nullptr;
    if (lpWorkArea != nullptr)
        g_workAreaOverride = *lpWorkArea;
}

void CUIDockingHelper::FitRectToWorkArea(CRect& rect, int marginLeft, int marginTop, int marginRight,
                                         int marginBottom)
{
    CRect work;
    if (g_hasWorkAreaOverride) {
        work = g_workAreaOverride;
    } else {
        POINT reference = {rect.left, rect.top};
        if (useCursorMonitor)
            ::GetCursorPos(&reference);
        MONITORINFO info = {};
        // GetMonitorInfo fails unless cbSize is set first; on failure the primary monitor's work
        // area is used.
        info.cbSize = sizeof(info);
        HMONITOR hMonitor = ::MonitorFromPoint(reference, MONITOR_DEFAULTTONEAREST);
        if (hMonitor != nullptr && ::GetMonitorInfoA(hMonitor, &info))
            work = info.rcWork;
        else
            ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    }
    rect = FitRectToArea(rect, work, marginLeft, marginTop, marginRight, marginBottom);
}
