// CUIBarContainerManager: laying the group out, its sliders' drag limits
// and moves, and finding the pane under a point while something is dragged
// over the group.
#include "ui/docking/BarContainerManager.h"

#include <algorithm>

#include "ui/docking/BarContainer.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/MultiMiniFrameWnd.h"
#include "ui/docking/SmartDockingController.h"
#include "ui/docking/Slider.h"

namespace {

// The least room the frame's view asks for, as it answers
// WM_GETMINMAXINFO; nothing for a frame without a view or a view that does
// not answer.
CSize ViewMinSize(CWnd* frame)
{
    CWnd* view = IsLiveWindow(frame) ? frame->GetDlgItem(AFX_IDW_PANE_FIRST) : nullptr;
    if (!IsLiveWindow(view))
        return CSize(0, 0);
    // Zeroed first, so a view that leaves the structure alone yields a minimum of 0 by 0; the
    // return below also turns negative answers into 0.
    MINMAXINFO info = {};
    view->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&info);
    return CSize(std::max(0, (int)info.ptMinTrackSize.x), std::max(0, (int)info.ptMinTrackSize.y));
}

} // namespace

// ---- Pure geometry ----

void CalcInnerSliderLimits(const CRect& node, CSize minLeft, CSize minRight, const CRect& slider, BOOL horizontal,
                           int& minimum, int& maximum)
{
    // Both limits leave a side at least one pixel above its minimum here. With a node from 0 to
    // 300, minimums 50 and 60 and a slider at 100 to 104, the offsets run from 0 + 50 - 100 + 1 =
    // -49 to 300 - 60 - 104 - 1 = 135.
    if (horizontal) {
        minimum = node.top + minLeft.cy - slider.top + 1;
        maximum = node.bottom - minRight.cy - slider.bottom - 1;
    } else {
        minimum = node.left + minLeft.cx - slider.left;
        maximum = node.right - minRight.cx - slider.right - 1;
    }
}

void CalcDefaultSliderLimits(const CRect& root, CSize rootMin, const CRect& innerArea, CSize viewMin,
                             const CRect& slider, DWORD alignment, int& minimum, int& maximum)
{
    CRect group = root;
    // After this, group.left is the root's left plus the minimum width and group.right the root's
    // right minus it, likewise vertically. A group smaller than twice its minimum turns the
    // rectangle inside out, which does no harm because a case below reads one edge alone.
    group.DeflateRect(rootMin.cx, rootMin.cy);
    // How far the group may grow into the inner docking area: up to the
    // slider's thickness from its far side, or less where the view asks for
    // more room.
    CRect area = innerArea;
    area.DeflateRect(CUIBarContainerManager::kSliderThickness, CUIBarContainerManager::kSliderThickness);
    // The stricter of the two bounds wins. For an inner area from 200 to 1000 and a view asking
    // for 100, farRight is min(996, 900) = 900; a left slider ending at 200 may then move by at
    // most 900 - 200 - 1 = 699.
    const int farLeft = std::max((int)area.left, (int)(innerArea.left + viewMin.cx));
    const int farRight = std::min((int)area.right, (int)(innerArea.right - viewMin.cx));
    const int farTop = std::max((int)area.top, (int)(innerArea.top + viewMin.cy));
    const int farBottom = std::min((int)area.bottom, (int)(innerArea.bottom - viewMin.cy));
    switch (alignment & CBRS_ALIGN_ANY) {
    case CBRS_ALIGN_LEFT:
        minimum = group.left - slider.left + 1;
        maximum = farRight - slider.right - 1;
        break;
    case CBRS_ALIGN_TOP:
        minimum = group.top - slider.top + 1;
        maximum = farBottom - slider.bottom - 1;
        break;
    case CBRS_ALIGN_RIGHT:
        minimum = farLeft - slider.left + 1;
        maximum = group.right - slider.right - 1;
        break;
    case CBRS_ALIGN_BOTTOM:
        minimum = farTop - slider.top + 1;
        maximum = group.bottom - slider.bottom - 1;
        break;
    // Without a known side the limits stay as the caller set them, so the caller must initialise
    // them; GetSliderLimits sets both to 0.
    default:
        break;
    }
}

CRect MoveGroupEdge(const CRect& root, CSize minSize, DWORD alignment, int offset, BOOL rightToLeft)
{
    CRect rect = root;
    switch (alignment & CBRS_ALIGN_ANY) {
    case CBRS_ALIGN_LEFT:
        // In a right-to-left frame the horizontal sides swap, so a left-aligned group moves its
        // left edge. The opposite edge stays fixed and stops the move: a group from 0 to 200 with
        // minimum 50 and offset -180 ends at max(20, 50) = 50.
        if (rightToLeft)
            rect.left = std::min(rect.left + offset, rect.right - (int)minSize.cx);
        else
            rect.right = std::max(rect.right + offset, rect.left + (int)minSize.cx);
        break;
    case CBRS_ALIGN_RIGHT:
        if (rightToLeft)
            rect.right = std::max(rect.right + offset, rect.left + (int)minSize.cx);
        else
            rect.left = std::min(rect.left + offset, rect.right - (int)minSize.cx);
        break;
    case CBRS_ALIGN_TOP:
        rect.bottom = std::max(rect.bottom + offset, rect.top + (int)minSize.cy);
        break;
    case CBRS_ALIGN_BOTTOM:
        rect.top = std::min(rect.top + offset, rect.bottom - (int)minSize.cy);
        break;
    default:
        break;
    }
    return rect;
}

// ---- Layout and drag ----

HDWP CUIBarContainerManager::ResizeBarContainers(CRect rect, HDWP hdwp)
{
    if (root == nullptr)
        return hdwp;
    return root->ResizeContainer(rect, hdwp, FALSE);
}

int CUIBarContainerManager::ResizeFromEdge(int side, BOOL grow, int amount, HDWP& hdwp)
{
    if (root == nullptr)
        return 0;
    // Growing and shrinking share one splitter move and differ in the sign of the amount.
    const BOOL xMove = side == 1 || side == 2;
    return root->MoveSplitter(grow ? amount : -amount, xMove, TRUE, TRUE, hdwp);
}

int CUIBarContainerManager::OnSliderMoved(CUISlider* pSlider, int offset, HDWP& hdwp)
{
    if (pSlider == nullptr || root == nullptr)
        return 0;
    // An inner slider shifts space between the two sides of its own node, so the node does the
    // work. The default slider, handled further down, changes the extent of the whole group.
    if (pSlider != defaultSlider) {
        if (CUIBarContainer* pNode = FindNodeOfSlider(pSlider))
            return pNode->MoveSliderInNode(offset, hdwp);
        return 0;
    }
    CRect group;
    GetRootRect(group);
    // The root rectangle is in screen coordinates, while the layout works in the frame's client
    // coordinates; convert before moving the edge.
    group = ScreenRectToClient(frame, group);
    CSize least;
    GetMinSize(least);
    const CRect moved = MoveGroupEdge(group, least, pSlider->GetCurrentAlignment(), offset, IsRightToLeft());
    // The handle has to be taken back, since deferring a window position may return a different
    // one and the old one is then invalid.
    hdwp = ResizeBarContainers(moved, hdwp);
    return 0;
}

void CUIBarContainerManager::GetSliderLimits(CUISlider* pSlider, int& minimum, int& maximum, int& step) const
{
    // Set before the early returns, so a dead slider, a missing root or a slider without a node
    // reports no room to move and a step of -1.
    minimum = 0;
    maximum = 0;
    step = -1;
    if (!IsLiveWindow(pSlider) || root == nullptr)
        return;
    CRect sliderRect;
    pSlider->GetWindowRect(&sliderRect);
    if (pSlider != defaultSlider) {
        CUIBarContainer* pNode = FindNodeOfSlider(pSlider);
        if (pNode == nullptr)
            return;
        CRect node;
        // Fetched in screen coordinates to match sliderRect; the limits are differences between
        // the two.
        pNode->GetWindowRect(node, FALSE);
        CSize minLeft;
        CSize minRight;
        pNode->GetMinSizeLeft(minLeft);
        pNode->GetMinSizeRight(minRight);
        CalcInnerSliderLimits(node, minLeft, minRight, sliderRect, pSlider->IsHorizontal(), minimum, maximum);
        step = pNode->GetResizeStep();
        return;
    }
    CRect group;
    GetRootRect(group);
    CSize least;
    GetMinSize(least);
    CRect inner(0, 0, 0, 0);
    if (CUIFrameDockManager* pDockManager = CUIDockingHelper::FindDockManager(frame))
        inner = ClientRectToScreen(frame, pDockManager->GetInnerDockingArea());
    CalcDefaultSliderLimits(group, least, inner, ViewMinSize(frame), sliderRect, pSlider->GetCurrentAlignment(),
                            minimum, maximum);
    step = root->GetResizeStep();
}

void CUIBarContainerManager::KeepViewRoom()
{
    // The slider's own style: the frame is not shown yet while its layout
    // loads.
    if (!IsLiveWindow(defaultSlider) || (defaultSlider->GetStyle() & WS_VISIBLE) == 0 || IsInMiniFrame())
        return;
    int minimum = 0, maximum = 0, step = 0;
    GetSliderLimits(defaultSlider, minimum, maximum, step);
    // Only the limit on the view's side: the other one keeps the group its
    // minimum, which the move keeps as well.
    int offset = 0;
    // A limit that has crossed zero means the group is already too far towards the view. For a
    // left group, maximum -30 gives an offset of -30 and maximum 40 gives 0; for a right group,
    // minimum 25 gives 25.
    switch (defaultSlider->GetCurrentAlignment() & CBRS_ALIGN_ANY) {
    case CBRS_ALIGN_LEFT:
    case CBRS_ALIGN_TOP:
        offset = std::min(0, maximum);
        break;
    case CBRS_ALIGN_RIGHT:
    case CBRS_ALIGN_BOTTOM:
        offset = std::max(0, minimum);
        break;
    default:
        break;
    }
    if (offset != 0)
        defaultSlider->MoveSlider(defaultSlider->IsHorizontal() ? CSize(0, offset) : CSize(offset, 0));
}

BOOL CUIBarContainerManager::RefreshSliders()
{
    // Slider visibility is updated before the answer is computed; without a root the answer still
    // comes from HasVisibleBars.
    if (root != nullptr)
        root->UpdateSliderVisibility();
    return HasVisibleBars();
}

void CUIBarContainerManager::EnableCaptions(BOOL enable)
{
    for (CUIDockingControlBar* pPane : GetBars())
        pPane->EnableCaption(enable);
}

void CUIBarContainerManager::HideAll()
{
    // GetBars returns a copy, so the loop keeps its footing if hiding a pane changes the bar list.
    // The slider loop below walks the live list instead.
    for (CUIDockingControlBar* pPane : GetBars())
        if (IsLiveWindow(pPane))
            pPane->ShowWindow(SW_HIDE);
    for (POSITION pos = sliders.GetHeadPosition(); pos != nullptr;) {
        CUISlider* pSlider = static_cast<CUISlider*>(sliders.GetNext(pos));
        if (IsLiveWindow(pSlider))
            pSlider->ShowWindow(SW_HIDE);
    }
}

void CUIBarContainerManager::SetResizeMode(BOOL on)
{
    // The panes read it through IsResizing: a slider drag is under way.
    resizing = on;
}

void CUIBarContainerManager::CheckDefaultSlider()
{
    if (IsLiveWindow(defaultSlider))
        defaultSlider->CheckEmpty();
}

// ---- Hit tests ----

CUIDockingControlBar* CUIBarContainerManager::FindBarAtPoint(CPoint point, int sensitivity, BOOL exactOnly,
                                                             BOOL& tabArea, BOOL& caption)
{
    tabArea = FALSE;
    caption = FALSE;
    CUIFrameDockManager* pDockManager = CUIDockingHelper::FindDockManager(frame);
    // Stays 0 while smart docking is inactive, which skips the marker branch below.
    const int marker = pDockManager != nullptr && pDockManager->IsSmartDockingActive()
                           ? pDockManager->GetSmartDockingController()->GetActiveMarker()
                           : 0;
    const std::vector<CUIDockingControlBar*> panes = GetBars();
    for (CUIDockingControlBar* pPane : panes) {
        if (!IsLiveWindow(pPane))
            continue;
        // Tab areas are tested before the caption and the body, so they win where they overlap.
        CRect upper;
        CRect lower;
        pPane->GetTabDropAreas(upper, lower);
        if (upper.PtInRect(point) || lower.PtInRect(point)) {
            tabArea = TRUE;
            return pPane;
        }
        if (pPane->HitTestPane(point, TRUE) == 2) {
            caption = TRUE;
            return pPane;
        }
        CRect window;
        pPane->GetWindowRect(&window);
        if (!window.PtInRect(point))
            continue;
        // With one of these markers active, a point anywhere in the pane counts and sensitivity is
        // ignored; marker 8 also reports a caption hit.
        if (marker >= 4 && marker <= 8) {
            caption = marker == 8;
            return pPane;
        }
        if (sensitivity == 0)
            return pPane;
        // Just the band along the border hits here. With sensitivity 10 and a pane from 100 to
        // 300, x = 105 is a hit and x = 200 goes on to the next pane.
        CRect deep = window;
        deep.DeflateRect(sensitivity, sensitivity);
        if (!deep.PtInRect(point))
            return pPane;
    }
    if (exactOnly)
        return nullptr;
    // The second pass accepts points up to sensitivity outside a pane, and also those deep inside
    // that the first pass let go. The first match in list order wins, with both flags still FALSE.
    for (CUIDockingControlBar* pPane : panes) {
        if (!IsLiveWindow(pPane))
            continue;
        CRect window;
        pPane->GetWindowRect(&window);
        window.InflateRect(sensitivity, sensitivity);
        if (window.PtInRect(point))
            return pPane;
    }
    return nullptr;
}

BOOL CUIBarContainerManager::HitTestSingleBarCaption(CPoint point, CUIDockingControlBar*& pBar)
{
    pBar = nullptr;
    // Several visible panes make the frame's caption ambiguous, so it then stands for none of
    // them. A count of zero gets past this test and ends in FALSE at the last line, with pBar
    // null.
    if (!IsLiveWindow(frame) || !frame->IsKindOf(RUNTIME_CLASS(CUIMultiMiniFrameWnd)) || CountVisibleBars() > 1)
        return FALSE;
    CRect window;
    frame->GetWindowRect(&window);
    CRect client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    // The strip runs from the window's top to the client area's top, both in screen coordinates:
    // with tops at 100 and 126, y from 100 to 125 hits.
    CRect caption(window.left, window.top, window.right, client.top);
    if (!caption.PtInRect(point))
        return FALSE;
    pBar = GetFirstVisibleBar();
    return pBar != nullptr;
}
