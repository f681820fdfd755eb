// The dock manager's share of auto-hide: the auto-hide dock bars of the
// frame sides, the strips on them, and where auto-hidden panes and their
// sliders sit against the outer docking area.
#include "ui/docking/DockManager.h"

#include "ui/docking/AutoHideDockBar.h"
#include "ui/docking/AutoHideGeometry.h"
#include "ui/docking/AutoHideToolBar.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/Slider.h"

namespace {

// Null and bars of another class both give null, so callers can pass a lookup result or a list
// entry unchecked and test only the answer.
CUIAutoHideDockBar* AsAutoHideDockBar(CUIBaseControlBar* pBar)
{
    return pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CUIAutoHideDockBar))
               ? static_cast<CUIAutoHideDockBar*>(pBar)
               : nullptr;
}

// Reads mirroring from the extended style of the window itself; a null pointer or a window not yet
// created counts as left to right.
BOOL IsRightToLeft(const CWnd* pWnd)
{
    return pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr &&
           (::GetWindowLongA(pWnd->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

} // namespace

// Sides are created in the fixed order top, bottom, left, right, whatever the bit pattern. With
// sides 0x3000 and 0x1000 already in autoHideSides, only the top bar (0x2000) is made. A failure
// returns at once: sides created before it stay and remain recorded, but no layout pass runs.
BOOL CUIFrameDockManager::EnableAutoHideSides(DWORD sides)
{
    static const DWORD order[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
    if (frame == nullptr)
        return FALSE;
    for (DWORD side : order) {
        if ((sides & side) == 0 || (autoHideSides & side) != 0)
            continue;
        CUIDockBar* pDockBar = nullptr;
        if (!CreateEdgeDockBar(side, RUNTIME_CLASS(CUIAutoHideDockBar), pDockBar))
            return FALSE;
        // Recorded only after creation succeeded, so a side that failed can be asked for again.
        autoHideSides |= side;
    }
    ArrangeDockingLayout();
    return TRUE;
}

CUIAutoHideToolBar* CUIFrameDockManager::AutoHideBar(CUIDockingControlBar* pPane, CUIAutoHideToolBar* pStrip)
{
    if (pPane == nullptr || frame == nullptr)
        return nullptr;
    const DWORD side = pPane->GetCurrentAlignment() & CBRS_ALIGN_ANY;
    // A dock bar of another class on that side also ends up null here, so the call stops before a
    // strip is created or a button added.
    CUIAutoHideDockBar* pDockBar = AsAutoHideDockBar(FindEdgeDockBar(side, FALSE));
    if (pDockBar == nullptr)
        return nullptr;

    const BOOL newStrip = pStrip == nullptr;
    if (newStrip) {
        pStrip = new CUIAutoHideToolBar;
        if (!pStrip->CreateBar(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame, 1, 0)) {
            // A window that was never made leaves the object to us.
            if (pStrip->GetSafeHwnd() == nullptr)
                delete pStrip;
            return nullptr;
        }
        pStrip->SetEnabledAlignment(CBRS_ALIGN_ANY);
    }
    // The button goes on before a new strip is docked, so the strip is not empty when DockAt
    // receives it. A strip passed in by the caller gets the button but is not docked again.
    pStrip->AddPaneButton(pPane, side);
    if (newStrip) {
        if (!pDockBar->IsWindowVisible())
            pDockBar->ShowWindow(SW_SHOW);
        pStrip->DockAt(pDockBar, nullptr, 4);
    }

    // The layout pass has to come first: AlignAutoHideBar below measures against outerDockingArea,
    // which must already allow for the strip.
    ArrangeDockingLayout();
    if (CUISlider* pSlider = pPane->GetHostSlider()) {
        RegisterControlBar(pSlider, TRUE, TRUE);
        AlignAutoHideBar(pSlider, TRUE);
        // The pane is raised before its slider, which leaves the slider above the pane.
        pPane->BringWindowToTop();
        pSlider->BringWindowToTop();
    }
    return pStrip;
}

void CUIFrameDockManager::SlideAutoHidePanes(CUIDockingControlBar* pExcept, BOOL noAnimation)
{
    // Works on a copy, so the loop stays valid if sliding a pane changes autoHideSliders; the
    // live-window test covers entries whose window has gone.
    const std::vector<CUIBaseControlBar*> sliders = autoHideSliders;
    for (CUIBaseControlBar* pEntry : sliders) {
        CUISlider* pSlider = IsLiveWindow(pEntry) && pEntry->IsKindOf(RUNTIME_CLASS(CUISlider))
                                 ? static_cast<CUISlider*>(pEntry)
                                 : nullptr;
        CUIDockingControlBar* pPane = pSlider != nullptr ? pSlider->GetFirstBar() : nullptr;
        if (pPane != nullptr && pPane != pExcept && IsLiveWindow(pPane) && pPane->IsWindowVisible())
            pPane->Slide(FALSE, !noAnimation);
    }
}

// With useLayoutSize the slider takes its thickness from CalcLayoutSize and is placed in the outer
// area. Without it, slider and pane keep their present thickness, are stretched along the side and
// shifted together against the area's edge.
void CUIFrameDockManager::AlignAutoHideBar(CUISlider* pSlider, BOOL useLayoutSize)
{
    if (!IsLiveWindow(pSlider) || frame == nullptr)
        return;
    const DWORD side = pSlider->GetCurrentAlignment() & CBRS_ALIGN_ANY;
    // A slider on the top or bottom side lies horizontally, whatever its
    // split direction says.
    const BOOL horizontal = (side & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    CRect outer = outerDockingArea;
    frame->ClientToScreen(&outer);

    if (useLayoutSize) {
        CRect window;
        pSlider->GetWindowRect(&window);
        const CSize size = pSlider->CalcLayoutSize(FALSE, horizontal);
        // The edge on the slider's own side stays fixed and the opposite one moves. A left slider
        // starting at 100 with a layout width of 204 gets its right edge at 304.
        if (horizontal) {
            if (side == CBRS_ALIGN_TOP)
                window.bottom = window.top + size.cy;
            else
                window.top = window.bottom - size.cy;
        } else {
            if (side == CBRS_ALIGN_LEFT)
                window.right = window.left + size.cx;
            else
                window.left = window.right - size.cx;
        }
        // The area is passed as const, so the slider is fitted into it without taking a strip away
        // from it.
        PlaceBarInRest(outer, window, side, horizontal, TRUE);
        pSlider->RepositionInRect(window, nullptr);
        return;
    }

    CUIDockingControlBar* pPane = pSlider->GetFirstBar();
    CWnd* pParent = pSlider->GetParent();
    if (pParent == nullptr)
        return;
    CRect sliderRect;
    pSlider->GetWindowRect(&sliderRect);
    pParent->ScreenToClient(&sliderRect);
    // Stays empty without a live pane; the arithmetic below still runs on it, but the result is
    // then not used.
    CRect paneRect(0, 0, 0, 0);
    if (IsLiveWindow(pPane)) {
        pPane->GetWindowRect(&paneRect);
        pParent->ScreenToClient(&paneRect);
    }
    CRect area = outer;
    pParent->ScreenToClient(&area);
    if (horizontal) {
        sliderRect.left = paneRect.left = area.left;
        sliderRect.right = paneRect.right = area.right;
    } else {
        sliderRect.top = paneRect.top = area.top;
        sliderRect.bottom = paneRect.bottom = area.bottom;
    }
    const BOOL rtl = IsRightToLeft(frame);
    // The shift brings the slider's edge onto the matching edge of the area. On the left with
    // area.left 30 and sliderRect.left 50, offset.cx is -20. The pane gets the same offset, so the
    // two keep their relative position. In a right-to-left frame the left and right cases compare
    // the opposite edges.
    CSize offset(0, 0);
    switch (side) {
    case CBRS_ALIGN_LEFT:
        offset.cx = rtl ? area.right - sliderRect.right : area.left - sliderRect.left;
        break;
    case CBRS_ALIGN_RIGHT:
        offset.cx = rtl ? area.left - sliderRect.left : area.right - sliderRect.right;
        break;
    case CBRS_ALIGN_TOP:
        offset.cy = area.top - sliderRect.top;
        break;
    default:
        offset.cy = area.bottom - sliderRect.bottom;
        break;
    }
    sliderRect.OffsetRect(offset);
    paneRect.OffsetRect(offset);
    pSlider->SetWindowPos(nullptr, sliderRect.left, sliderRect.top, sliderRect.Width(), sliderRect.Height(),
                          SWP_NOZORDER | SWP_NOACTIVATE);
    if (IsLiveWindow(pPane)) {
        pPane->SetWindowPos(nullptr, paneRect.left, paneRect.top, paneRect.Width(), paneRect.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE);
        // Comes after SetWindowPos so that the new position is the one recorded.
        pPane->RecordCurrentPosition();
    }
}

// Pairs this bar with every other live auto-hide dock bar in list order. Each step starts from the
// offsets both bars hold at that moment and writes both back, so results of earlier pairs carry
// into later ones.
void CUIFrameDockManager::AlignAutoHideDockBar(CUIAutoHideDockBar* pDockBar)
{
    if (!IsLiveWindow(pDockBar))
        return;
    CRect w;
    pDockBar->GetWindowRect(&w);
    const DWORD a = pDockBar->GetCurrentAlignment() & CBRS_ALIGN_ANY;
    for (CUIBaseControlBar* pBar : bars) {
        CUIAutoHideDockBar* pOther = AsAutoHideDockBar(pBar);
        if (pOther == nullptr || pOther == pDockBar || !IsLiveWindow(pOther))
            continue;
        CRect r;
        pOther->GetWindowRect(&r);
        UIAutoHideCorners corners = {pDockBar->GetStartOffset(), pDockBar->GetEndOffset(), pOther->GetStartOffset(),
                                     pOther->GetEndOffset()};
        ApplyAutoHideCorner(w, a, r, pOther->GetCurrentAlignment(), corners);
        pDockBar->SetOffsets(corners.dStart, corners.dEnd);
        pOther->SetOffsets(corners.oStart, corners.oEnd);
    }
}

void CUIFrameDockManager::ArrangeAutoHideAfterLayout(const CRect& previousOuter)
{
    // Panes shown against the old area would no longer fit its edges, so they slide out at once,
    // without animation.
    if (outerDockingArea != previousOuter)
        SlideAutoHidePanes(nullptr, TRUE);
    for (CUIBaseControlBar* pBar : bars) {
        if (CUIAutoHideDockBar* pDockBar = AsAutoHideDockBar(pBar)) {
            // Clearing happens just before each bar's own turn, not for all bars up front. With
            // bars A and B, A's turn may set offsets on both; B's turn then clears only B's and
            // pairs it with the ones A kept.
            pDockBar->SetOffsets(0, 0);
            AlignAutoHideDockBar(pDockBar);
        }
    }
}
