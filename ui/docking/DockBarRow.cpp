/*
 * Places, orders and removes the bars of one dock strip and answers questions about its size. An
 * arriving bar's window is moved first; InsertBarInOrder then reads that position to choose its
 * slot, has the dock bar thicken the row if needed, and fits the bars. Decisions about length are
 * left to a short-lived CUIDockRowLayout, which reads and moves the bars through the row's private
 * overrides. Two rectangles per bar carry the state: the window, where the bar is now, and the
 * layout rectangle, the place it returns to.
 */
#include "ui/docking/DockBarRow.h"

#include <algorithm>
#include <stdlib.h>

#include "ui/docking/DockBar.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/GlobalUIData.h"

IMPLEMENT_DYNAMIC(CUIDockBarRow, CObject)

CUIDockBarRow::CUIDockBarRow(CUIDockBar* pDockBar, int rowOffset, int rowHeight)
    : includeHidden(FALSE), visible(TRUE), height(rowHeight), offset(rowOffset),
      alignment(pDockBar != nullptr ? pDockBar->GetCurrentAlignment() : CBRS_ALIGN_TOP), dockBar(pDockBar),
      margin(0), marginMode(0)
{
}

CUIDockBarRow::~CUIDockBarRow()
{
    // The bars outlive their row; none may keep pointing at it.
    for (CUIControlBar* pBar : bars) {
        // A bar that has already gone to another row keeps its pointer to that row; clearing it
        // unconditionally would cut the bar off from its new row.
        if (pBar->GetDockRow() == this)
            pBar->SetDockRow(nullptr);
    }
}

BOOL CUIDockBarRow::IsHorizontal() const
{
    // The alignment is copied from the dock bar when the row is built, or is top without a dock
    // bar, so the answer stays the same for the row's whole life.
    return (alignment & CBRS_ORIENT_HORZ) != 0;
}

void CUIDockBarRow::SetMargin(int value, int mode)
{
    // Nothing moves here: the values count from the next placement or size calculation. The margin
    // adds to the row's thickness whatever the mode, but shifts a placed bar across the row only
    // in mode 1.
    margin = value;
    marginMode = mode;
}

int CUIDockBarRow::IndexOf(const CUIBaseControlBar* pBar) const
{
    for (size_t i = 0; i < bars.size(); i++) {
        if (bars[i] == pBar)
            return (int)i;
    }
    return -1;
}

BOOL CUIDockBarRow::HasBar(const CUIBaseControlBar* pBar) const
{
    return IndexOf(pBar) >= 0;
}

BOOL CUIDockBarRow::InPlay(const CUIControlBar* pBar) const
{
    // A hidden bar takes no part in the lengths, counts and fitting unless includeHidden is set.
    // The layout asks the same question through IsBarInPlay.
    return includeHidden || pBar->IsBarVisible();
}

int CUIDockBarRow::BarThickness(CUIControlBar* pBar) const
{
    // This measures the window as it stands, so a bar must already have its docked size when its
    // thickness is asked for.
    CRect window;
    pBar->GetWindowRect(&window);
    return IsHorizontal() ? window.Height() : window.Width();
}

// ---- The row as the length negotiation sees it ----

int CUIDockBarRow::GetBarCount() const
{
    return (int)bars.size();
}

// The index is not checked, so a -1 from IndexOf has to be ruled out first. The result is in the
// dock bar's client coordinates, in which the layout compares the bars with the row.
CRect CUIDockBarRow::GetBarWindowRect(int index) const
{
    CRect rect;
    bars[(size_t)index]->GetWindowRect(&rect);
    dockBar->ScreenToClient(&rect);
    return rect;
}

CRect CUIDockBarRow::GetBarLayoutRect(int index) const
{
    CRect rect = bars[(size_t)index]->GetLayoutRectScreen();
    dockBar->ScreenToClient(&rect);
    return rect;
}

BOOL CUIDockBarRow::IsBarInPlay(int index) const
{
    return InPlay(bars[(size_t)index]);
}

BOOL CUIDockBarRow::BarSharesRow(int index) const
{
    return bars[(size_t)index]->AllowsRowSharing();
}

// The value is used as a length rather than a yes or no: the planned row subtracts growth from it,
// and 0 or less means the bar takes no more.
int CUIDockBarRow::GetRemainingGrowth(int index) const
{
    return bars[(size_t)index]->IsAtFullSize();
}

int CUIDockBarRow::GetShrinkableSpace(int index) const
{
    return bars[(size_t)index]->GetShrinkableSpace();
}

// The result is the part of delta that the bar applied. The layout subtracts it from what it still
// has to hand out or take back, so it must carry the same sign as delta.
int CUIDockBarRow::ResizeBarByDelta(int index, int delta)
{
    return bars[(size_t)index]->ResizeByDelta(delta);
}

void CUIDockBarRow::MoveBarWindow(int index, const CRect& rect)
{
    CUIControlBar* pBar = bars[(size_t)index];
    CRect target = rect;
    // SetWindowPos expects coordinates relative to the bar's parent, which need not be the dock
    // bar. Both corners are mapped, so the size is kept.
    HWND hParent = ::GetParent(pBar->m_hWnd);
    if (hParent != nullptr && hParent != dockBar->m_hWnd)
        ::MapWindowPoints(dockBar->m_hWnd, hParent, reinterpret_cast<LPPOINT>(&target), 2);
    pBar->SetWindowPos(nullptr, target.left, target.top, target.Width(), target.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

// Only the order in the list changes. The windows stay where they are, so the caller has to move
// both bars itself to keep the list in positional order.
void CUIDockBarRow::SwapBars(int first, int second)
{
    std::swap(bars[(size_t)first], bars[(size_t)second]);
}

void CUIDockBarRow::RedrawBar(int index)
{
    bars[(size_t)index]->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

CUIDockRowLayout CUIDockBarRow::LayoutFor(const CRect& rowRect)
{
    return CUIDockRowLayout(*this, rowRect, IsHorizontal());
}

CUIDockRowLayout CUIDockBarRow::Layout()
{
    // A layout works on a copy of the row's rectangle, so it is built anew for each request and
    // not kept across a change of the dock bar's size.
    CRect rowRect;
    GetRowClientRect(rowRect);
    return LayoutFor(rowRect);
}

// ---- Geometry ----

CRect CUIDockBarRow::GetRowScreenRect() const
{
    // Without a dock bar window the answer is an all-zero rectangle, which GetRowClientRect
    // recognises and hands on unconverted.
    if (dockBar == nullptr || dockBar->GetSafeHwnd() == nullptr)
        return CRect(0, 0, 0, 0);
    CRect rect;
    dockBar->GetWindowRect(&rect);
    if (IsHorizontal()) {
        rect.top += offset;
        rect.bottom = rect.top + height;
    } else {
        rect.left += offset;
        rect.right = rect.left + height;
    }
    return rect;
}

void CUIDockBarRow::GetRowClientRect(CRect& rect) const
{
    rect = GetRowScreenRect();
    if (rect.IsRectNull())
        return;
    dockBar->ScreenToClient(&rect);
    if (IsHorizontal()) {
        // With offset 30 and height 26, a strip at 30 to 56 becomes 0 to 26. The bars' own
        // rectangles still include the offset, so a bar and the row can be compared along the row
        // but not across it.
        rect.top -= offset;
        rect.bottom = rect.top + height;
    } else {
        rect.left -= offset;
        rect.right = rect.left + height;
    }
}

// ---- Virtual operations ----

BOOL CUIDockBarRow::Create()
{
    return TRUE;
}

void CUIDockBarRow::ShrinkRectByBars(CRect& rect) const
{
    // Whatever the caller passed in is overwritten. Each length comes off both ends: a row 500
    // long with bars of 100 and 50 shrinks to 300 and then to 200.
    rect = GetRowScreenRect();
    for (CUIControlBar* pBar : bars) {
        if (!InPlay(pBar))
            continue;
        CRect window;
        pBar->GetWindowRect(&window);
        if (IsHorizontal())
            rect.DeflateRect(window.Width(), 0);
        else
            rect.DeflateRect(0, window.Height());
    }
}

int CUIDockBarRow::CountBarsInPlay() const
{
    int count = 0;
    for (CUIControlBar* pBar : bars)
        count += InPlay(pBar) ? 1 : 0;
    return count;
}

CSize CUIDockBarRow::CalcSize(BOOL stretch, BOOL horizontal)
{
    if (!visible)
        return horizontal ? CSize(0x7FFF, 0) : CSize(0, 0x7FFF);
    // The direction comes from the caller, not from the row's alignment. Lengths add up without
    // spacing: horizontal bars of 100 x 22 and 50 x 26 with a margin of 2 give 150 x 28.
    int length = 0;
    int thickness = 0;
    for (CUIControlBar* pBar : bars) {
        if (!InPlay(pBar))
            continue;
        const CSize size = pBar->CalcLayoutSize(stretch, horizontal);
        length += horizontal ? size.cx : size.cy;
        thickness = std::max(thickness, horizontal ? (int)size.cy : (int)size.cx);
    }
    // With no bar in play the thickness stays 0; a margin alone does not make a row.
    if (thickness > 0)
        thickness += margin;
    return horizontal ? CSize(length, thickness) : CSize(thickness, length);
}

void CUIDockBarRow::AddBar(CUIControlBar* pBar, int, LPCRECT screenRect, BOOL append)
{
    if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr)
        return;
    CRect rowRect;
    GetRowClientRect(rowRect);
    const BOOL horizontal = IsHorizontal();
    int along = horizontal ? rowRect.left : rowRect.top;
    // An empty rectangle is treated like a missing one. Only its start along the row is used: the
    // size comes from CalcLayoutSize and the place across from the row itself.
    if (screenRect != nullptr && !::IsRectEmpty(screenRect)) {
        CRect rect = *screenRect;
        dockBar->ScreenToClient(&rect);
        along = horizontal ? rect.left : rect.top;
    } else if (append) {
        along = LayoutFor(rowRect).AppendStart(GetGlobalData().dockRowSpacing);
    }
    const int across = offset + (marginMode == 1 ? margin : 0);
    const CSize size = pBar->CalcLayoutSize(FALSE, horizontal);
    const CPoint place = horizontal ? CPoint(along, across) : CPoint(across, along);
    CRect target(place, size);
    HWND hParent = ::GetParent(pBar->m_hWnd);
    if (hParent != nullptr && hParent != dockBar->m_hWnd)
        ::MapWindowPoints(dockBar->m_hWnd, hParent, reinterpret_cast<LPPOINT>(&target), 2);
    pBar->SetWindowPos(nullptr, target.left, target.top, target.Width(), target.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    InsertBarInOrder(pBar);
    // Stored after the fitting, so that the place the bar later returns to is where it ended up
    // and not where it was asked to go.
    pBar->StoreLayoutRect();
}

void CUIDockBarRow::PlaceBar(CUIControlBar* pBar, int method)
{
    if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr)
        return;
    const BOOL horizontal = IsHorizontal();
    CRect window;
    pBar->GetWindowRect(&window);
    dockBar->ScreenToClient(&window);
    int along = horizontal ? window.left : window.top;
    if (method == 1) {
        // The bar's layout rectangle has followed the cursor since the drag
        // began, so its start is the cursor less the grab point.
        CRect layout = pBar->GetLayoutRectScreen();
        dockBar->ScreenToClient(&layout);
        along = horizontal ? layout.left : layout.top;
    }
    const int across = offset + (marginMode == 1 ? margin : 0);
    CPoint place = horizontal ? CPoint(along, across) : CPoint(across, along);
    HWND hParent = ::GetParent(pBar->m_hWnd);
    if (hParent != nullptr && hParent != dockBar->m_hWnd)
        ::MapWindowPoints(dockBar->m_hWnd, hParent, &place, 1);
    // Unlike AddBar, this keeps the bar's present size, which is why only its corner was mapped.
    pBar->SetWindowPos(nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    InsertBarInOrder(pBar);
    pBar->StoreLayoutRect();
}

void CUIDockBarRow::InsertBarInOrder(CUIControlBar* pBar)
{
    // A bar that is already listed keeps its slot here; trading places with a neighbour is left to
    // MoveBarBy.
    if (!HasBar(pBar)) {
        CRect window;
        pBar->GetWindowRect(&window);
        auto it = bars.begin();
        // The bar goes in front of the first one that starts after it, and equal starts put the
        // newcomer behind. With bars at 0, 100 and 200, a bar at 100 becomes the third.
        for (; it != bars.end(); ++it) {
            CRect other;
            (*it)->GetWindowRect(&other);
            if (IsHorizontal() ? window.left < other.left : window.top < other.top)
                break;
        }
        bars.insert(it, pBar);
    }
    UpdateVisibility(TRUE);
    const int thickness = BarThickness(pBar);
    if (thickness > height)
        dockBar->ChangeRowHeight(this, thickness + margin, TRUE);
    pBar->SetDockRow(this);
    // The arriving bar is the fixed point of the fitting: its neighbours give way to it first, and
    // it moves itself only where the row's ends demand it.
    FitBars(pBar);
}

void CUIDockBarRow::RemoveBar(CUIControlBar* pBar)
{
    const int index = IndexOf(pBar);
    if (index < 0)
        return;
    // The delta is positive: the bar is asked to grow again before it leaves a row that may have
    // squeezed it.
    if (pBar->GetSafeHwnd() != nullptr)
        pBar->ResizeByDelta(0xFFFF);
    bars.erase(bars.begin() + index);
    if (pBar->GetDockRow() == this)
        pBar->SetDockRow(nullptr);
    if (bars.empty()) {
        // After this call no member may be touched, so the return is essential. A caller of
        // RemoveBar must likewise not use the row again once its last bar has gone.
        dockBar->RemoveRow(this);  // deletes this row
        return;
    }
    // The remaining bars first return to their own places and then share out the freed length. In
    // the other order, the return to the layout rectangles would undo that growth.
    RelayoutRowBars(TRUE, pBar);
    ShrinkBarsToFit();
    UpdateVisibility(FALSE);
    // Hidden bars are measured too, so the row stays thick enough for them to come back.
    const int thickest = MaxBarThickness(FALSE);
    if (thickest > 0 && thickest < height)
        dockBar->ChangeRowHeight(this, thickest, TRUE);
}

void CUIDockBarRow::ArrangeBarsSequential(int start, int gap)
{
    CRect rowRect;
    GetRowClientRect(rowRect);
    const BOOL horizontal = IsHorizontal();
    int position = (horizontal ? rowRect.left : rowRect.top) + start;
    BOOL first = TRUE;
    for (CUIControlBar* pBar : bars) {
        if (!InPlay(pBar))
            continue;
        // The position already includes the gap behind the previous bar. With a gap of 4 and a
        // first bar from 0 to 100, the next one starts at 104, or at 99 if it continues a group.
        if (!first && !pBar->IsFirstInGroup())
            position -= gap + 1;  // the bars of a group touch
        first = FALSE;
        CRect window = GetBarWindowRect(IndexOf(pBar));
        const int length = horizontal ? window.Width() : window.Height();
        SetBarExtent(pBar, position, position + length, nullptr);
        const CSize size = pBar->CalcSizeForLength(length, horizontal ? 0 : 0x20);
        const int told = horizontal ? size.cx : size.cy;
        // The next start follows the length the bar reports for itself; its window's length stands
        // in when that report is 0 or less.
        position += (told > 0 ? told : length) + gap;
    }
}

BOOL CUIDockBarRow::ReservedQuery() const
{
    return FALSE;
}

int CUIDockBarRow::Resize(int delta)
{
    height += delta;
    for (CUIControlBar* pBar : bars)
        pBar->RecordCurrentPosition();
    return delta;
}

int CUIDockBarRow::Offset(int delta)
{
    // Bars and offset have to change together, or the bars would lie outside their strip.
    for (CUIControlBar* pBar : bars)
        pBar->OffsetAlongAlignment(alignment, delta);
    offset += delta;
    return offset;
}

void CUIDockBarRow::FitBars(CUIControlBar* pBar)
{
    // A null bar and a bar that is not in this row both give -1: no bar is favoured, and the
    // fitting starts from the first one in play.
    Layout().FitBars(pBar != nullptr ? IndexOf(pBar) : -1);
}

void CUIDockBarRow::OnDockBarResized(const CRect& newRect, int edge, BOOL grow, int amount)
{
    CRect rowRect;
    // The old length is read from the dock bar's window, so this has to run while that window
    // still has its former size. Afterwards both lengths would be equal and the change would come
    // out as 0.
    GetRowClientRect(rowRect);
    CRect newRow = rowRect;
    if (IsHorizontal()) {
        newRow.left = newRect.left;
        newRow.right = newRect.right;
    } else {
        newRow.top = newRect.top;
        newRow.bottom = newRect.bottom;
    }
    LayoutFor(rowRect).OnDockBarResized(newRow, edge, grow, amount);
}

BOOL CUIDockBarRow::IsEmpty() const
{
    return bars.empty();
}

BOOL CUIDockBarRow::UpdateVisibility(BOOL noRecalc)
{
    // Before the frame shows for the first time, bars whose state was loaded
    // count by the visibility they were saved with.
    CWnd* pFrame = dockBar->GetDockSiteFrame();
    const BOOL frameHidden = pFrame != nullptr && pFrame->GetSafeHwnd() != nullptr && !pFrame->IsWindowVisible();
    BOOL anyVisible = FALSE;
    // One visible bar is enough, and an empty row counts as hidden. WS_VISIBLE is the bar's own
    // style, so a bar counts even while a window above it is hidden, where IsWindowVisible would
    // say no.
    for (CUIControlBar* pBar : bars) {
        if (frameHidden && (pBar->IsStateLoaded() || pBar->GetAuxState() != 0))
            anyVisible = pBar->GetRecentVisibleState();
        else
            anyVisible = pBar->GetSafeHwnd() != nullptr && (pBar->GetStyle() & WS_VISIBLE) != 0;
        if (anyVisible)
            break;
    }
    // The dock bar is told only when the answer changes.
    if (anyVisible != visible)
        ShowRow(anyVisible, noRecalc);
    visible = anyVisible;
    return visible;
}

void CUIDockBarRow::ShowRow(BOOL show, BOOL noRecalc)
{
    visible = show;
    dockBar->ShowRow(this, show, !noRecalc);
}

BOOL CUIDockBarRow::ReplaceBar(CUIControlBar* pOld, CUIControlBar* pNew)
{
    const int index = IndexOf(pOld);
    if (index < 0)
        return FALSE;
    // Only the slot changes hands. Neither bar's window nor its pointer to the row is touched
    // here.
    bars[(size_t)index] = pNew;
    return TRUE;
}

BOOL CUIDockBarRow::ShowBarInRow(CUIControlBar* pBar, BOOL show, BOOL delay)
{
    if (!HasBar(pBar))
        return FALSE;
    // UpdateVisibility reads the bar's style, so the window has to be shown or hidden before it
    // runs.
    pBar->ShowWindow(show ? SW_SHOW : SW_HIDE);
    UpdateVisibility(delay);
    if (show) {
        // A bar that comes back thicker than the row makes it grow, as when
        // it was added.
        const int thickness = BarThickness(pBar) + margin;
        if (thickness > height)
            dockBar->ChangeRowHeight(this, thickness, !delay);
        if (!delay) {
            pBar->AdjustLayout();
            FitBars(pBar);
        }
        return TRUE;
    }
    // Despite its name this call also hands out free length, so the remaining bars grow into the
    // hidden one's space as far as they can.
    ShrinkBarsToFit();
    if (!delay) {
        CRect rowRect;
        GetRowClientRect(rowRect);
        dockBar->OnDockBarResized(rowRect);
        // Old and new row are the same here, so the change in length is 0. Where the bars share
        // the row, they are merely brought back inside its ends.
        OnDockBarResized(rowRect, UIROW_EDGE_NONE, FALSE, 0);
    }
    return TRUE;
}

void CUIDockBarRow::OnBarResized(CUIBaseControlBar*) {}

BOOL CUIDockBarRow::IsVisible() const
{
    return visible;
}

int CUIDockBarRow::AvailableLength(BOOL useLayoutRects) const
{
    CRect rowRect;
    GetRowClientRect(rowRect);
    // The layout takes a list it may change, hence the cast; this query only reads from it.
    return CUIDockRowLayout(const_cast<CUIDockBarRow&>(*this), rowRect, IsHorizontal())
        .AvailableLength(useLayoutRects);
}

BOOL CUIDockBarRow::HasFixedBar() const
{
    for (CUIControlBar* pBar : bars) {
        if (!pBar->AllowsRowSharing())
            return TRUE;
    }
    return FALSE;
}

// ---- Non-virtual operations ----

void CUIDockBarRow::ShrinkBarsToFit()
{
    if (!bars.empty())
        Layout().ShrinkBarsToFit();
}

void CUIDockBarRow::ExpandBars()
{
    Layout().ExpandBars();
}

void CUIDockBarRow::SetBarExtent(CUIControlBar* pBar, int start, int end, HDWP* pBatch)
{
    const int index = IndexOf(pBar);
    if (index < 0)
        return;
    // Start and end are dock bar client coordinates. The edges across the row stay as the window
    // has them.
    CRect rect = GetBarWindowRect(index);
    if (IsHorizontal()) {
        rect.left = start;
        rect.right = end;
    } else {
        rect.top = start;
        rect.bottom = end;
    }
    HWND hParent = ::GetParent(pBar->m_hWnd);
    if (hParent != nullptr && hParent != dockBar->m_hWnd)
        ::MapWindowPoints(dockBar->m_hWnd, hParent, reinterpret_cast<LPPOINT>(&rect), 2);
    if (pBatch != nullptr && *pBatch != nullptr) {
        // DeferWindowPos may return a different handle, so the caller's batch is replaced after
        // each bar. Returning then keeps the bar from being moved a second time.
        HDWP next = ::DeferWindowPos(*pBatch, pBar->m_hWnd, nullptr, rect.left, rect.top, rect.Width(),
                                     rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        if (next != nullptr) {
            *pBatch = next;
            return;
        }
        *pBatch = nullptr;  // a failed batch is gone; the rest move at once
    }
    pBar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUIDockBarRow::RelayoutRowBars(BOOL move, CUIControlBar* pExclude)
{
    if (!move) {
        for (CUIControlBar* pBar : bars) {
            if (pBar != pExclude && InPlay(pBar) && pBar->GetSafeHwnd() != nullptr)
                pBar->StoreLayoutRect();
        }
        return;
    }
    const BOOL horizontal = IsHorizontal();
    // If this fails the batch is null and SetBarExtent moves each bar at once. Batched windows
    // keep their old positions until EndDeferWindowPos, so the fitting, which reads those
    // positions, has to come after it.
    HDWP batch = ::BeginDeferWindowPos((int)bars.size());
    BOOL moved = FALSE;
    for (int i = 0; i < (int)bars.size(); i++) {
        CUIControlBar* pBar = bars[(size_t)i];
        if (pBar == pExclude || !InPlay(pBar) || pBar->GetSafeHwnd() == nullptr)
            continue;
        const CRect layout = GetBarLayoutRect(i);
        const CRect window = GetBarWindowRect(i);
        if (horizontal ? (layout.left == window.left && layout.right == window.right)
                       : (layout.top == window.top && layout.bottom == window.bottom))
            continue;
        SetBarExtent(pBar, horizontal ? layout.left : layout.top, horizontal ? layout.right : layout.bottom, &batch);
        moved = TRUE;
    }
    if (batch != nullptr)
        ::EndDeferWindowPos(batch);
    // A bar's layout rectangle may be where a drag left it, past the row's
    // end or over a neighbour: the row is made to fit again.
    if (moved)
        FitBars(nullptr);
}

void CUIDockBarRow::MoveBarAlongRow(CUIControlBar* pBar, int position, BOOL)
{
    const int index = IndexOf(pBar);
    if (index < 0)
        return;
    CRect rowRect;
    GetRowClientRect(rowRect);
    const CRect window = GetBarWindowRect(index);
    // The bar is held neither inside the row nor off its neighbours, and its layout rectangle is
    // not stored. In a row that starts at 0, position 40 puts a bar 80 long at 40 to 120.
    const int start = (IsHorizontal() ? rowRect.left : rowRect.top) + position;
    const int length = IsHorizontal() ? window.Width() : window.Height();
    SetBarExtent(pBar, start, start + length, nullptr);
}

void CUIDockBarRow::MoveBarBy(CUIControlBar* pBar, int dx, int dy, BOOL swapAllowed)
{
    const int index = IndexOf(pBar);
    if (index >= 0)
        Layout().MoveBarBy(index, IsHorizontal() ? dx : dy, swapAllowed);
}

int CUIDockBarRow::MaxBarThickness(BOOL visibleOnly) const
{
    int thickest = 0;
    BOOL any = FALSE;
    for (CUIControlBar* pBar : bars) {
        if (visibleOnly && !InPlay(pBar))
            continue;
        any = TRUE;
        thickest = std::max(thickest, BarThickness(pBar));
    }
    // Bars of 22 and 26 with a margin of 2 give 28. The flag keeps the margin from being reported
    // as a thickness when no bar was counted.
    return any ? thickest + margin : 0;
}

void CUIDockBarRow::CollectGroup(CUIControlBar* pBar, std::vector<CUIControlBar*>& group) const
{
    int index = IndexOf(pBar);
    if (index < 0)
        return;
    // The walk goes back to the bar that opens the group, or to the row's first bar if none is
    // marked, and then forward through the one that closes it. Bars are appended to the caller's
    // vector, which is not cleared, and hidden ones are included.
    while (index > 0 && !bars[(size_t)index]->IsFirstInGroup())
        index--;
    for (size_t i = (size_t)index; i < bars.size(); i++) {
        group.push_back(bars[i]);
        if (bars[i]->IsLastInGroup())
            break;
    }
}
