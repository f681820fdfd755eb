// CUIBarContainer: laying a node out, moving its slider and its outer edges,
// giving a hidden part's space away and putting a pane back into its slot.
// Window rectangles are read in screen coordinates; windows are moved in the
// client coordinates of the group's frame (their parent).
#include "ui/docking/BarContainer.h"

#include <algorithm>
#include <stdlib.h>

#include "ui/docking/BarContainerManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/RecentPlacement.h"
#include "ui/docking/Slider.h"

namespace {

// Reads the window's own WS_VISIBLE bit instead of calling IsWindowVisible, so a slider still
// counts as shown while the frame around it is hidden.
BOOL IsShown(const CWnd* pWnd)
{
    return IsLiveWindow(pWnd) && (::GetWindowLongA(pWnd->GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
}

// Zero counts as positive; MoveSplitterInScreenDirection multiplies the sign by a length that is
// then 0, so no move results.
int Sign(int value)
{
    return value < 0 ? -1 : 1;
}

// Extent along the split: heights across a horizontal slider, widths across
// a vertical one.
int Extent(const CRect& rect, BOOL horizontal)
{
    return horizontal ? rect.Height() : rect.Width();
}

} // namespace

// ---- Pure geometry ----

int NormalizeShare(int share)
{
    return (share <= 0 || share >= 100) ? 50 : share;
}

// Works in two steps: first it settles the first side's extent within the old total, then it
// spreads the difference to newTotal. With total 400, first 100, second 290 and newTotal 300, the
// share is 25, the first side gives up 25 of the missing 100 and ends at 75.
UIContainerResize CalcContainerResize(int total, int first, BOOL firstEmpty, int second, BOOL secondEmpty,
                                      int firstShare, int secondShare, int newTotal)
{
    UIContainerResize result = {first, 50, -1};
    // Both sides are on screen and fit, so their real extents win over the remembered shares. What
    // total has beyond first + second is the slider's thickness.
    if (total >= first + second && !firstEmpty && !secondEmpty) {
        result.split = -1;
    } else if (first >= total) {
        // The first side covers the node: the second side was hidden and
        // comes back with its remembered share.
        const int k = NormalizeShare(secondShare);
        // With total 400 and a secondShare of 30 the second side is due 120, so the first extent
        // becomes 280 and the split 70. The product is formed in long long so that a large extent
        // cannot overflow int.
        result.split = 100 - k;
        result.firstExtent = total - (int)((long long)total * k / 100);
    } else if (second >= total) {
        // Mirror case: the second side covers the node, so the first side returns with its own
        // remembered share, taken directly as the split.
        const int k = NormalizeShare(firstShare);
        result.split = k;
        result.firstExtent = (int)((long long)total * k / 100);
    } else {
        // Neither side covers the node, yet they do not fit side by side or one of them is empty.
        // The measured first extent stays, and 50 is reported as the share if the total does not
        // change.
        result.split = 50;
    }

    // A node of no extent has no proportion to keep: it splits in halves.
    double share = total > 0 ? (double)result.firstExtent / (double)total * 100.0 : 50.0;
    // A first side with no extent or with the whole extent gives no usable proportion. The exact
    // comparison works because 0 / total and total / total come out exact in floating point. A
    // node growing from total 0 to 200 also uses 50, which gives its first side 100.
    if (share == 0.0 || share == 100.0)
        share = 50.0;
    // With an unchanged total the remembered split replaces the measured share, which avoids a
    // rounding drift. For total 333 and firstShare 30 the extent is 99, or 29.7 percent, which the
    // cast below would cut to 29; the split keeps it at 30.
    const int growth = newTotal - total;
    if (growth > 0)
        result.firstExtent += (int)((100.0 - share) * growth / 100.0);
    else if (growth < 0)
        result.firstExtent -= (int)(share * -growth / 100.0);
    else if (result.split != -1)
        share = result.split;
    result.share = (int)share;
    return result;
}

CSize ClampEdgeOffset(const CRect& rect, CSize minSize, int dx, int dy, BOOL farSide)
{
    // The move is tried on a copy; the two axes are then checked separately, so a cut in width
    // leaves dy as it was.
    CRect moved = rect;
    if (farSide) {
        moved.right += dx;
        moved.bottom += dy;
    } else {
        moved.left += dx;
        moved.top += dy;
    }
    // Width 120 with a minimum of 100 and dx -50 on the far side would leave 70, so dx becomes
    // -20. A rectangle already below its minimum has room 0, so even an outward move is cut to 0
    // unless it reaches the minimum.
    if (moved.Width() < minSize.cx) {
        const int room = std::max(0, rect.Width() - (int)minSize.cx);
        dx = dx < 0 ? -room : room;
    }
    if (moved.Height() < minSize.cy) {
        const int room = std::max(0, rect.Height() - (int)minSize.cy);
        dy = dy < 0 ? -room : room;
    }
    return CSize(dx, dy);
}

// ---- Laying out ----

void CUIBarContainer::MoveSide(BOOL leftSide, const CRect& rect, HDWP& hdwp, BOOL repaint)
{
    // A bar takes precedence over a child. If the bar's window is gone nothing moves, and hdwp
    // goes on unchanged to the next move.
    if (CUIDockingControlBar* pBar = GetBar(leftSide)) {
        if (IsLiveWindow(pBar))
            hdwp = pBar->MoveBarWindow(rect, repaint, hdwp);
    } else if (CUIBarContainer* pChild = GetChild(leftSide)) {
        hdwp = pChild->ResizeContainer(rect, hdwp, repaint);
    }
}

// Lays the subtree out in rect, which is in client coordinates of the frame, going down through
// MoveSide. The caller must carry on with the returned handle, since deferring a move can replace
// it.
HDWP CUIBarContainer::ResizeContainer(CRect rect, HDWP hdwp, BOOL repaint)
{
    const BOOL leftEmpty = IsLeftEmpty(FALSE);
    const BOOL rightEmpty = IsRightEmpty(FALSE);
    // With only one side taking part, that side gets the whole rectangle and the slider is left
    // alone. The shares are not written, so the hidden side keeps the one it will come back with.
    if (leftEmpty || rightEmpty) {
        if (!leftEmpty)
            MoveSide(TRUE, rect, hdwp, repaint);
        else if (!rightEmpty)
            MoveSide(FALSE, rect, hdwp, repaint);
        return hdwp;
    }

    const BOOL horizontal = IsHorizontal();
    // The current rectangles must be read before anything moves, because they are the old
    // proportions. They are in screen coordinates while rect is in client coordinates; that does
    // no harm, as only extents are compared.
    CRect total;
    GetWindowRect(total, FALSE);
    const CRect first = GetSideRect(TRUE);
    const CRect second = GetSideRect(FALSE);
    const UIContainerResize split =
        CalcContainerResize(Extent(total, horizontal), Extent(first, horizontal), first.IsRectEmpty(),
                            Extent(second, horizontal), second.IsRectEmpty(), GetSideShare(TRUE),
                            GetSideShare(FALSE), Extent(rect, horizontal));

    // The slider's thickness comes off the second side. In a node 400 wide with a first extent of
    // 280 and a slider of 4, the slider spans 280 to 284 and the second side the remaining 116.
    const int thickness = slider != nullptr ? slider->GetThickness() : 0;
    CRect firstRect = rect;
    CRect sliderRect = rect;
    CRect secondRect = rect;
    if (horizontal) {
        firstRect.bottom = rect.top + split.firstExtent;
        sliderRect.top = firstRect.bottom;
        sliderRect.bottom = sliderRect.top + thickness;
        secondRect.top = sliderRect.bottom;
    } else {
        firstRect.right = rect.left + split.firstExtent;
        sliderRect.left = firstRect.right;
        sliderRect.right = sliderRect.left + thickness;
        secondRect.left = sliderRect.right;
    }

    // Both shares come from the same number, so they add up to 100.
    MoveSide(TRUE, firstRect, hdwp, repaint);
    SetSideShare(TRUE, split.share);
    MoveSide(FALSE, secondRect, hdwp, repaint);
    SetSideShare(FALSE, 100 - split.share);
    if (IsShown(slider))
        hdwp = slider->MoveBarWindow(sliderRect, repaint, hdwp);
    return hdwp;
}

// Records the proportions now on screen without moving a window: it goes through the same
// calculation as ResizeContainer, but passes the present extent as the new total.
void CUIBarContainer::CalcShare()
{
    // The children go first because each stores its own split in its share field. This node may
    // write a child's share afterwards, and in the other order the child would overwrite that
    // value.
    if (leftChild != nullptr)
        leftChild->CalcShare();
    if (rightChild != nullptr)
        rightChild->CalcShare();

    const BOOL leftEmpty = IsLeftEmpty(FALSE);
    const BOOL rightEmpty = IsRightEmpty(FALSE);
    // The only side taking part is marked with 100, while the hidden side's share is left alone.
    // If the first side was hidden with 30 and the second now covers the node, the first comes
    // back with 30. A 100 that is read back as a remembered share counts as none and gives 50.
    if (leftEmpty || rightEmpty) {
        if (!leftEmpty) {
            if (firstBar != nullptr)
                firstBar->SetContainerShare(100);
            else if (leftChild != nullptr)
                leftChild->share = 100;
        } else if (!rightEmpty) {
            if (secondBar != nullptr)
                secondBar->SetContainerShare(100);
            else if (rightChild != nullptr)
                rightChild->share = 100;
        }
        return;
    }

    const BOOL horizontal = IsHorizontal();
    CRect total;
    GetWindowRect(total, FALSE);
    const CRect first = GetSideRect(TRUE);
    const CRect second = GetSideRect(FALSE);
    const int extent = Extent(total, horizontal);
    // The old and new totals are equal, so there is no growth to spread and only the share of the
    // result is used.
    const UIContainerResize split =
        CalcContainerResize(extent, Extent(first, horizontal), first.IsRectEmpty(), Extent(second, horizontal),
                            second.IsRectEmpty(), GetSideShare(TRUE), GetSideShare(FALSE), extent);
    share = split.share;
    if (firstBar != nullptr)
        firstBar->SetContainerShare(split.share);
    if (secondBar != nullptr)
        secondBar->SetContainerShare(100 - split.share);
    if (rightChild != nullptr)
        rightChild->share = 100 - split.share;
}

// Gives the node's whole rectangle to what remains beside pBar. A non-zero done is passed straight
// back, so space already given away is not handed out a second time.
int CUIBarContainer::FillFreedSpace(CUIBaseControlBar* pBar, int done)
{
    if (done != 0)
        return done;
    // Hidden parts are included here, so that the area of a pane that has just been hidden is
    // still part of the space to fill.
    CRect rect;
    GetWindowRect(rect, TRUE);
    rect = ScreenRectToClient(GetFrame(), rect);
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    // The order is first bar, second bar, left child, right child, skipping pBar itself. If pBar
    // is the first bar and the other side is a child, both bar tests fail and the right child gets
    // the rectangle.
    if (firstBar != nullptr && static_cast<CUIBaseControlBar*>(firstBar) != pBar) {
        if (IsLiveWindow(firstBar))
            firstBar->SetBarWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), flags);
    } else if (secondBar != nullptr && static_cast<CUIBaseControlBar*>(secondBar) != pBar) {
        if (IsLiveWindow(secondBar))
            secondBar->SetBarWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), flags);
    } else if (leftChild != nullptr) {
        // No batch of deferred moves is open here, so the child is laid out with a null handle and
        // asked to repaint.
        leftChild->ResizeContainer(rect, nullptr, TRUE);
    } else if (rightChild != nullptr) {
        rightChild->ResizeContainer(rect, nullptr, TRUE);
    }
    return 1;
}

// Moves the subtree without resizing it, placing first side, slider and second side one after the
// other from (x, y). With x 10, a first side 100 wide and a slider of 4, the second side starts at
// 114.
void CUIBarContainer::MoveTo(int x, int y)
{
    const UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    const BOOL horizontal = IsHorizontal();
    const CRect first = GetSideRect(TRUE);
    if (IsLiveWindow(firstBar))
        firstBar->SetWindowPos(nullptr, x, y, 0, 0, flags);
    if (leftChild != nullptr)
        leftChild->MoveTo(x, y);
    int nextX = x;
    int nextY = y;
    if (horizontal)
        nextY += first.Height();
    else
        nextX += first.Width();
    // A live slider takes up its thickness even while it is hidden; without a live one the second
    // side follows the first directly.
    if (IsLiveWindow(slider)) {
        slider->SetWindowPos(nullptr, nextX, nextY, 0, 0, flags);
        if (horizontal)
            nextY += slider->GetThickness();
        else
            nextX += slider->GetThickness();
    }
    if (IsLiveWindow(secondBar))
        secondBar->SetWindowPos(nullptr, nextX, nextY, 0, 0, flags);
    if (rightChild != nullptr)
        rightChild->MoveTo(nextX, nextY);
}

// ---- The inner slider was dragged ----

int CUIBarContainer::MoveSliderInNode(int offset, HDWP& hdwp)
{
    // Only the two edges facing the slider move; the outer edges stay, and the slider's own window
    // is not moved here.
    const BOOL horizontal = IsHorizontal();
    CWnd* pFrame = GetFrame();
    CRect first = ScreenRectToClient(pFrame, GetSideRect(TRUE));
    CRect second = ScreenRectToClient(pFrame, GetSideRect(FALSE));
    const CSize minFirst = PartMinSize(TRUE, FALSE);
    const CSize minSecond = PartMinSize(FALSE, FALSE);
    // Each edge stops at its own side's minimum: a first side from 0 to 100 with a minimum of 60
    // and offset -50 ends at 60, not 50. An empty side keeps its empty rectangle, as it has no
    // edge to drag.
    if (!first.IsRectEmpty()) {
        if (horizontal)
            first.bottom = std::max(first.bottom + offset, first.top + (int)minFirst.cy);
        else
            first.right = std::max(first.right + offset, first.left + (int)minFirst.cx);
    }
    if (!second.IsRectEmpty()) {
        if (horizontal)
            second.top = std::min(second.top + offset, second.bottom - (int)minSecond.cy);
        else
            second.left = std::min(second.left + offset, second.right - (int)minSecond.cx);
    }
    if (IsLiveWindow(firstBar))
        hdwp = firstBar->MoveBarWindow(first, TRUE, hdwp);
    else if (leftChild != nullptr)
        hdwp = leftChild->ResizeContainer(first, hdwp, FALSE);
    if (IsLiveWindow(secondBar))
        hdwp = secondBar->MoveBarWindow(second, TRUE, hdwp);
    else if (rightChild != nullptr)
        hdwp = rightChild->ResizeContainer(second, hdwp, FALSE);
    return offset;
}

// ---- Moving an outer edge ----

CSize CUIBarContainer::ClampOffset(int dx, int dy, BOOL farSide) const
{
    // The minimum is that of the whole node, so the limit takes in both sides and not just the one
    // at the moved edge.
    CRect rect;
    GetWindowRect(rect, FALSE);
    CSize least;
    GetMinSize(least);
    return ClampEdgeOffset(rect, least, dx, dy, farSide);
}

int CUIBarContainer::CalcSideRoom(int offset, CUIDockingControlBar* pBar, CUIBarContainer* pChild,
                                  BOOL farSide) const
{
    // The offset is taken along this node's split axis: vertical for a horizontal slider, sideways
    // for a vertical one. The result can be negative, so the caller compares absolute values.
    const BOOL horizontal = IsHorizontal();
    if (pBar != nullptr && IsLiveWindow(pBar)) {
        CRect rect;
        pBar->GetWindowRect(&rect);
        if (horizontal)
            (farSide ? rect.bottom : rect.top) += offset;
        else
            (farSide ? rect.right : rect.left) += offset;
        const CSize delta = pBar->CalcMoveDelta(rect);
        return horizontal ? delta.cy : delta.cx;
    }
    if (pChild != nullptr) {
        // The child is asked along this node's axis, whichever way its own slider runs.
        const CSize room = pChild->ClampOffset(horizontal ? 0 : offset, horizontal ? offset : 0, farSide);
        return horizontal ? room.cy : room.cx;
    }
    // Nothing on this side limits the move, so the full offset is granted.
    return offset;
}

void CUIBarContainer::MoveSideEdge(int offset, CUIDockingControlBar* pBar, CUIBarContainer* pChild, BOOL xMove,
                                   BOOL farSide, HDWP& hdwp)
{
    if (pBar != nullptr) {
        if (!IsLiveWindow(pBar))
            return;
        // The pane gets its wanted rectangle in screen coordinates and resizes itself, so this
        // move does not join the hdwp batch.
        CRect rect;
        pBar->GetWindowRect(&rect);
        if (xMove)
            (farSide ? rect.right : rect.left) += offset;
        else
            (farSide ? rect.bottom : rect.top) += offset;
        pBar->CalcResizedRect(rect, FALSE);
        return;
    }
    if (pChild != nullptr)
        pChild->MoveSplitterInScreenDirection(offset, xMove, farSide, TRUE, hdwp);
}

int CUIBarContainer::MoveSplitter(int offset, BOOL xMove, BOOL farSide, BOOL moveSlider, HDWP& hdwp)
{
    // The offset comes in the frame's reading direction; the nested moves
    // get it already turned to screen direction.
    if (xMove && IsRightToLeft())
        offset = -offset;
    // The result is in screen direction too: in a right-to-left frame an offset of 10 that fits
    // comes back as -10.
    return MoveSplitterInScreenDirection(offset, xMove, farSide, moveSlider, hdwp);
}

int CUIBarContainer::MoveSplitterInScreenDirection(int offset, BOOL xMove, BOOL farSide, BOOL moveSlider,
                                                   HDWP& hdwp)
{
    // The node's own limit comes first: an offset of -50 with room for 20 is applied as -20. If
    // nothing is left, the method returns before any window has moved.
    const CSize room = ClampOffset(xMove ? offset : 0, xMove ? 0 : offset, farSide);
    const int allowed = abs(xMove ? (int)room.cx : (int)room.cy);
    const int applied = Sign(offset) * std::min(abs(offset), allowed);
    if (applied == 0)
        return 0;

    // True when the edge moves along the split axis, that is, up or down with a horizontal slider
    // and sideways with a vertical one. Then only the side at that edge changes its outer edge.
    // Otherwise the edge runs past the ends of both sides, and both must follow.
    const BOOL acrossSlider = slider != nullptr && (slider->IsHorizontal() ? !xMove : xMove);
    if (acrossSlider) {
        // With an offset of 40 and both sides able to take 40, the slider moves 40 / 2 + 1 = 21.
        // If they can take 40 and 10, it moves by the full applied amount.
        const int e = CalcSideRoom(offset, firstBar, leftChild, farSide);
        const int f = CalcSideRoom(offset, secondBar, rightChild, farSide);
        // Both sides can take the move alike: the slider goes half way, so
        // that the two sides share it.
        const int sliderOffset = abs(e) == abs(f) ? Sign(offset) * (abs(e) / 2 + 1) : applied;
        if (moveSlider && IsLiveWindow(slider))
            slider->MoveSlider(xMove ? CSize(sliderOffset, 0) : CSize(0, sliderOffset));
        if (farSide)
            MoveSideEdge(applied, secondBar, rightChild, xMove, farSide, hdwp);
        else
            MoveSideEdge(applied, firstBar, leftChild, xMove, farSide, hdwp);
        return applied;
    }

    // A node without a slider also comes here, whatever the direction; a side that has neither bar
    // nor child ignores its call.
    MoveSideEdge(applied, firstBar, leftChild, xMove, farSide, hdwp);
    MoveSideEdge(applied, secondBar, rightChild, xMove, farSide, hdwp);
    // The slider grows or shrinks lengthwise with the sides so that it still spans the node. Its
    // rectangle is read in screen coordinates and must be turned into its parent's client
    // coordinates before the move.
    if (moveSlider && IsShown(slider)) {
        CRect rect;
        slider->GetWindowRect(&rect);
        if (slider->IsHorizontal())
            (farSide ? rect.right : rect.left) += applied;
        else
            (farSide ? rect.bottom : rect.top) += applied;
        rect = ScreenRectToClient(CWnd::FromHandle(::GetParent(slider->GetSafeHwnd())), rect);
        hdwp = slider->MoveBarWindow(rect, FALSE, hdwp);
    }
    return applied;
}

// Moves the side's inner edge, the one at the slider, by delta. A positive delta moves it right or
// down, which enlarges the left side but shrinks the right one.
HDWP CUIBarContainer::ResizeSide(int delta, BOOL leftSide, HDWP hdwp)
{
    if (slider == nullptr)
        return hdwp;
    CRect rect;
    if (CUIBarContainer* pChild = GetChild(leftSide))
        pChild->GetWindowRect(rect, FALSE);
    else if (CUIDockingControlBar* pBar = GetBar(leftSide))
        pBar->GetWindowRect(&rect);
    else
        return hdwp;
    CSize least;
    if (leftSide)
        GetMinSizeLeft(least);
    else
        GetMinSizeRight(least);
    const BOOL horizontal = IsHorizontal();
    // The outer edge stays fixed and the minimum is measured from it: a left side from 0 to 200
    // with a minimum of 80 and delta -150 ends at 80.
    if (leftSide) {
        if (horizontal)
            rect.bottom = std::max(rect.bottom + delta, rect.top + (int)least.cy);
        else
            rect.right = std::max(rect.right + delta, rect.left + (int)least.cx);
    } else {
        if (horizontal)
            rect.top = std::min(rect.top + delta, rect.bottom - (int)least.cy);
        else
            rect.left = std::min(rect.left + delta, rect.right - (int)least.cx);
    }
    rect = ScreenRectToClient(GetFrame(), rect);
    if (CUIBarContainer* pChild = GetChild(leftSide))
        return pChild->ResizeContainer(rect, hdwp, FALSE);
    CUIDockingControlBar* pBar = GetBar(leftSide);
    if (IsLiveWindow(pBar))
        hdwp = pBar->MoveBarWindow(rect, FALSE, hdwp);
    return hdwp;
}

// ---- A pane comes back ----

CUIBaseControlBar* CUIBarContainer::RestorePaneIntoSlot(CUIDockingControlBar* pPane)
{
    if (pPane == nullptr)
        return nullptr;
    // A placement is remembered separately for docked and floating groups, and this flag picks the
    // set to read. A node without a manager counts as docked.
    const BOOL docked = manager == nullptr || !manager->IsInMiniFrame();
    const CUIRecentPlacement& placement = pPane->GetRecentPlacement();
    const BOOL first = placement.GetRecentFirstSide(docked);
    const int proportion = NormalizeShare(placement.GetRecentProportion(docked));
    const CRect remembered = placement.GetRecentSlotRect(docked);
    CWnd* pFrame = GetFrame();
    const BOOL horizontal = IsHorizontal();
    const int thickness = slider != nullptr ? slider->GetThickness() : 0;

    // The node's rectangle and its emptiness must be read before SetBar, because afterwards the
    // returning pane would be part of the node.
    CRect node;
    GetWindowRect(node, FALSE);
    node = ScreenRectToClient(pFrame, node);
    const BOOL wasEmpty = IsEmpty();
    // Finds the nearest ancestor that still holds something. If this node was empty it took no
    // room there, so that ancestor's slider has to make way at the end.
    CUIBarContainer* pAncestor = parent;
    while (pAncestor != nullptr && pAncestor->IsEmpty())
        pAncestor = pAncestor->parent;

    CSize least;
    pPane->GetMinSize(least);
    // The remembered slot, raised to the pane's minimum, is used as it stands if the node was
    // empty or has no slider. Otherwise the extent along the split is worked out again below, and
    // only the other direction keeps the remembered values.
    CRect pane(remembered.TopLeft(),
               CSize(std::max((int)remembered.Width(), (int)least.cx), std::max((int)remembered.Height(), (int)least.cy)));
    if (!wasEmpty && slider != nullptr) {
        const int extent = Extent(node, horizontal);
        if (first) {
            const int size = (int)((long long)proportion * extent / 100);
            if (horizontal) {
                pane.top = node.top;
                pane.bottom = pane.top + size;
            } else {
                pane.left = node.left;
                pane.right = pane.left + size;
            }
        } else {
            // The slider comes off the second side, as in ResizeContainer. For an extent of 400, a
            // proportion of 30 and a slider of 4 this gives 400 - 280 - 4 = 116, while a first
            // side would get 120.
            const int size = extent - (int)((long long)extent * (100 - proportion) / 100) - thickness;
            if (horizontal) {
                pane.bottom = node.bottom;
                pane.top = pane.bottom - size;
            } else {
                pane.right = node.right;
                pane.left = pane.right - size;
            }
        }
    }

    // The slot has since been divided further, so the child looks for the place using the same
    // remembered placement; the rectangle worked out here is dropped.
    if (CUIBarContainer* pChild = GetChild(first))
        return pChild->RestorePaneIntoSlot(pPane);

    // The slot is taken by another pane, so the two are joined as tabs. The caller then gets the
    // tabbed bar instead of pPane, or null if none came out of it.
    if (CUIDockingControlBar* pBar = GetBar(first)) {
        CUIDockingControlBar* pTabbed = nullptr;
        pPane->AttachAsTab(pBar, UIDM_RECENT, TRUE, pTabbed);
        if (pTabbed == nullptr)
            return nullptr;
        // The slot is read again because attaching may have emptied it. A bar still there is
        // exchanged through the manager; an empty slot gets the tabbed bar, which is then added to
        // the manager's bars.
        if (CUIDockingControlBar* pHeld = GetBar(first)) {
            if (manager != nullptr)
                manager->ReplaceBar(pHeld, pTabbed);
        } else {
            if (manager != nullptr)
                manager->AppendBar(pTabbed);
            SetBar(pTabbed, first);
        }
        return pTabbed;
    }

    SetBar(pPane, first);
    // The 10 is only a starting size; the system enlarges the batch as needed.
    HDWP hdwp = ::BeginDeferWindowPos(10);
    if (IsLiveWindow(pPane))
        hdwp = pPane->MoveBarWindow(pane, FALSE, hdwp);
    CRect other = ScreenRectToClient(pFrame, GetSideRect(!first));
    CRect sliderRect(0, 0, 0, 0);
    if (slider != nullptr) {
        // Starting from the pane's rectangle gives the slider the pane's length; only its position
        // and thickness across the split are set below. With a first pane from 0 to 120 and a
        // slider of 4, the slider spans 120 to 124 and the other side begins at 124.
        sliderRect = pane;
        if (horizontal) {
            if (first) {
                sliderRect.top = pane.bottom;
                sliderRect.bottom = sliderRect.top + thickness;
                other.top = sliderRect.bottom;
            } else {
                sliderRect.bottom = pane.top;
                sliderRect.top = sliderRect.bottom - thickness;
                other.bottom = sliderRect.top;
            }
        } else {
            if (first) {
                sliderRect.left = pane.right;
                sliderRect.right = sliderRect.left + thickness;
                other.left = sliderRect.right;
            } else {
                sliderRect.right = pane.left;
                sliderRect.left = sliderRect.right - thickness;
                other.right = sliderRect.left;
            }
        }
    }
    // This asks whether the other side holds anything, not whether it is visible, so a hidden
    // neighbour still keeps the slider from being hidden.
    const BOOL otherSide = GetBar(!first) != nullptr || GetChild(!first) != nullptr;
    if (CUIDockingControlBar* pOther = GetBar(!first)) {
        if (IsLiveWindow(pOther))
            hdwp = pOther->MoveBarWindow(other, FALSE, hdwp);
    } else if (CUIBarContainer* pOtherChild = GetChild(!first)) {
        hdwp = pOtherChild->ResizeContainer(other, hdwp, FALSE);
    }
    if (IsLiveWindow(slider)) {
        if (otherSide)
            hdwp = slider->MoveBarWindow(sliderRect, FALSE, hdwp);
        else
            slider->ShowWindow(SW_HIDE);
    }

    // The node had been empty, so the ancestor's other side may cover its place. That side has to
    // shrink by the pane's extent plus the outer slider, and the outer slider moves between the
    // two.
    if (wasEmpty && pAncestor != nullptr && IsLiveWindow(pAncestor->slider)) {
        CUISlider* pOuter = pAncestor->slider;
        const int outerThickness = pOuter->GetThickness();
        CRect united = ClientRectToScreen(pFrame, pane);
        if (!other.IsRectEmpty()) {
            const CRect otherScreen = ClientRectToScreen(pFrame, other);
            united.UnionRect(&united, &otherScreen);
        }
        CRect outer;
        pOuter->GetWindowRect(&outer);
        const BOOL outerHorizontal = pOuter->IsHorizontal();
        // For a pane 120 wide and an outer slider of 4 the amount is 124. If this node lies on the
        // left, the ancestor's right side has its left edge moved by +124; if on the right, the
        // left side has its right edge moved by -124.
        const int amount = outerThickness + Extent(pane, outerHorizontal);
        // The whole subtree is searched because emptied nodes may lie between this node and the
        // ancestor. If neither side contains it, the outer layout is left alone.
        const BOOL inLeft = pAncestor->leftChild != nullptr && pAncestor->leftChild->FindNode(this, FindNodeItself);
        const BOOL inRight =
            !inLeft && pAncestor->rightChild != nullptr && pAncestor->rightChild->FindNode(this, FindNodeItself);
        if (inLeft || inRight) {
            if (outerHorizontal) {
                if (inLeft)
                    outer.top = united.bottom;
                else
                    outer.top = united.top - outerThickness;
                outer.bottom = outer.top + outerThickness;
            } else {
                if (inLeft)
                    outer.left = united.right;
                else
                    outer.left = united.left - outerThickness;
                outer.right = outer.left + outerThickness;
            }
            hdwp = inLeft ? pAncestor->ResizeSide(amount, FALSE, hdwp) : pAncestor->ResizeSide(-amount, TRUE, hdwp);
            hdwp = pOuter->MoveBarWindow(ScreenRectToClient(pFrame, outer), FALSE, hdwp);
        }
    }
    // The deferred moves take effect together here. The handle is null if the batch could not be
    // created or extended, and then there is nothing to end.
    if (hdwp != nullptr)
        ::EndDeferWindowPos(hdwp);
    return pPane;
}
