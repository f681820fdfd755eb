// The tasks pane's painting, mouse, cursor, and its two timers: the
// sliding group and the held scroll button.
#include "ui/extras/TasksPane.h"

#include <algorithm>
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/OffscreenDC.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/VisualManager.h"

namespace {

// Milliseconds between animation ticks. StepAnimation hands the measured time to the step
// calculation, so a late tick is not counted as 30 ms.
const UINT kAnimationPeriod = 30;
const UINT kScrollPeriod = 80;

HCURSOR HandCursor()
{
    HCURSOR cursor = GetGlobalData().GetHandCursor();
    return cursor != nullptr ? cursor : ::LoadCursorA(nullptr, (LPCSTR)IDC_HAND);
}

} // namespace

// ---- Painting ----

BOOL CUITasksPane::OnEraseBkgnd(CDC*)
{
    // TRUE tells Windows the background is done. OnPaint covers the client area from a buffer, and
    // erasing first would show as flicker.
    return TRUE;
}

void CUITasksPane::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    COffscreenDC buffer(&paint, client);
    OnDraw(buffer.Target());
}

void CUITasksPane::DrawBackground(CDC* dc, CRect rect)
{
    GetVisualManager()->PaintTasksPaneBackground(dc, rect);
}

void CUITasksPane::OnDraw(CDC* dc)
{
    CUIVisualManager* look = GetVisualManager();
    CRect client;
    GetClientRect(&client);
    // The strips around the task area take the pane's background too.
    CRect background = client;
    background.top = m_rectToolBar.IsRectEmpty() ? client.top : m_rectToolBar.bottom;
    CRect tasks = m_rectTasks;
    // Scrolled rows count as lying above the area: with 16-pixel rows and position 3 the
    // background starts 48 pixels higher, so it moves with the content. The union then brings back
    // the strips.
    tasks.top -= m_nRowHeight * m_nScrollPos;
    tasks.UnionRect(&tasks, &background);
    DrawBackground(dc, tasks);

    const int saved = dc->SaveDC();
    // Rows partly scrolled out must not paint over the toolbar or the scroll buttons. The clip is
    // lifted before the buttons are drawn, since they lie outside the task area.
    dc->IntersectClipRect(&m_rectTasks);
    CSize borders;
    GetGroupBorders(borders);
    CObject* page = CurrentPage();
    for (CUITasksGroup* group : m_lstGroups) {
        if (group->m_pPage != page)
            continue;
        // A closing group has m_bCollapsed set from the click on, but it is still drawn as open
        // until its offset has run down to zero.
        const BOOL animated = group == m_pAnimatedGroup && m_nAnimOffset > 0;
        const BOOL hot = group == m_pHotGroup;
        if (!group->m_bCollapsed || group->m_strName.IsEmpty() || animated) {
            if (!group->m_rectGroup.IsRectEmpty())
                look->PaintTasksPaneGroupArea(dc, group, group->m_rectGroup, FALSE, FALSE, FALSE);
            if (!group->m_rectCaption.IsRectEmpty())
                look->PaintTasksPaneGroupCaption(dc, group, hot, FALSE, m_bCollapsibleGroups);
            if (group->m_rectGroup.IsRectEmpty())
                continue;
            if (borders.cx > 0 || borders.cy > 0) {
                const CRect& r = group->m_rectGroup;
                look->PaintTasksPaneGroupFrame(dc, r.left, r.top, r.right, r.bottom, group->m_bSpecial,
                                               group->m_strName.IsEmpty());
            }
            for (CUITask* task : group->m_lstTasks) {
                if (!task->m_bVisible || task->m_hwndChild != nullptr || task->m_rect.IsRectEmpty())
                    continue;
                const int inner = dc->SaveDC();
                // During a slide ReposTasks shortens the task's rectangle, and this clip keeps the
                // full-height text from spilling below the cut.
                dc->IntersectClipRect(&task->m_rect);
                look->PaintTask(dc, task, &m_imlTasks, task == m_pHotTask, FALSE);
                dc->RestoreDC(inner);
            }
        } else if (!group->m_rectCaption.IsRectEmpty()) {
            look->PaintTasksPaneGroupCaption(dc, group, hot, FALSE, m_bCollapsibleGroups);
        }
    }
    dc->RestoreDC(saved);

    if (m_bScrollButtons) {
        if (m_nScrollPos > 0 && !m_rectScrollUp.IsRectEmpty())
            look->PaintTasksPaneScrollButton(dc, m_rectScrollUp, 1, CMenuGlyphs::ArrowUp, m_nScrollHot == -1);
        if (MoreRowsBelow() && !m_rectScrollDown.IsRectEmpty())
            look->PaintTasksPaneScrollButton(dc, m_rectScrollDown, 1, CMenuGlyphs::ArrowDown, m_nScrollHot == 1);
    }
}

void CUITasksPane::InvalidateTask(CUITask* task)
{
    if (m_hWnd != nullptr && task != nullptr && !task->m_rect.IsRectEmpty())
        InvalidateRect(&task->m_rect);
}

void CUITasksPane::InvalidateGroupCaption(CUITasksGroup* group)
{
    if (m_hWnd != nullptr && group != nullptr && !group->m_rectCaption.IsRectEmpty())
        InvalidateRect(&group->m_rectCaption);
}

// ---- Hit tests ----

CUITasksGroup* CUITasksPane::GroupCaptionHitTest(CPoint point) const
{
    if (!m_bCollapsibleGroups)
        return nullptr;
    CObject* page = CurrentPage();
    for (CUITasksGroup* group : m_lstGroups) {
        if (group->m_pPage == page && group->m_rectCaption.PtInRect(point))
            return group;
    }
    return nullptr;
}

CUITask* CUITasksPane::TaskHitTest(CPoint point) const
{
    // Tasks scrolled partly out keep rectangles that reach beyond the task area. Without this test
    // they could be hit through the toolbar or a scroll button.
    if (!m_rectTasks.PtInRect(point))
        return nullptr;
    CObject* page = CurrentPage();
    for (CUITasksGroup* group : m_lstGroups) {
        if (group->m_pPage != page)
            continue;
        for (CUITask* task : group->m_lstTasks) {
            if (task->m_bVisible && task->m_nCommandID != 0 && task->m_rect.PtInRect(point))
                return task;
        }
    }
    return nullptr;
}

// ---- Mouse ----

void CUITasksPane::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (GetHotButton() != 0 || !client.PtInRect(point) || m_rectToolBar.PtInRect(point)) {
        CUIDockingControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    // The press is just recorded here. OnLButtonUp acts on it if the mouse is let go over the same
    // item.
    m_pPressedGroup = GroupCaptionHitTest(point);
    m_pPressedTask = TaskHitTest(point);
}

void CUITasksPane::OnMouseMove(UINT nFlags, CPoint point)
{
    CUIDockingControlBar::OnMouseMove(nFlags, point);
    if (GetHotButton() != 0 || GetPressedButton() != 0 || IsDragArmed())
        return;

    if (m_bScrollButtons) {
        int scroll = 0;
        if (m_nScrollPos > 0 && m_rectScrollUp.PtInRect(point))
            scroll = -1;
        else if (MoreRowsBelow() && m_rectScrollDown.PtInRect(point))
            scroll = 1;
        if (scroll != 0) {
            // Entering the button starts the timer, and resting the mouse there is enough to
            // scroll, with no press. Further moves over the same button leave the timer alone, as
            // restarting it would put off the next tick.
            if (m_nScrollHot != scroll) {
                m_nScrollHot = scroll;
                InvalidateRect(scroll < 0 ? &m_rectScrollUp : &m_rectScrollDown);
                SetTimer(kScrollTimer, kScrollPeriod, nullptr);
            }
            return;
        }
        if (m_nScrollHot != 0) {
            // The timer is left running here. Its next tick finds no hot button in OnTimer and
            // stops it.
            m_nScrollHot = 0;
            InvalidateRect(&m_rectScrollUp);
            InvalidateRect(&m_rectScrollDown);
        }
    }

    CUITasksGroup* group = GroupCaptionHitTest(point);
    CUITask* task = group ? nullptr : TaskHitTest(point);
    if (group == m_pHotGroup && task == m_pHotTask)
        return;

    if (group != nullptr) {
        // The capture brings the pane moves made outside it, which is how a hot item gets cleared
        // once the mouse has left. If another window holds the capture, nothing becomes hot.
        if (!CaptureForHotItem())
            return;
        if (m_pHotTask != nullptr) {
            CUITask* old = m_pHotTask;
            m_pHotTask = nullptr;
            InvalidateTask(old);
        }
        InvalidateGroupCaption(m_pHotGroup);
        m_pHotGroup = group;
        InvalidateGroupCaption(group);
        UpdateWindow();
        return;
    }
    if (task != nullptr) {
        if (!task->m_bEnabled) {
            ShowCommandMessageString((UINT)-1);
            return;
        }
        if (!CaptureForHotItem())
            return;
        CUITask* oldTask = m_pHotTask;
        CUITasksGroup* oldGroup = m_pHotGroup;
        // Both pointers change before UpdateWindow, because the painting it forces compares the
        // items with them to choose the highlight.
        m_pHotTask = task;
        m_pHotGroup = nullptr;
        InvalidateTask(oldTask);
        InvalidateGroupCaption(oldGroup);
        InvalidateTask(task);
        UpdateWindow();
        ShowCommandMessageString(task->m_nCommandID);
        return;
    }

    CUITask* oldTask = m_pHotTask;
    CUITasksGroup* oldGroup = m_pHotGroup;
    m_pHotTask = nullptr;
    m_pHotGroup = nullptr;
    InvalidateTask(oldTask);
    InvalidateGroupCaption(oldGroup);
    // A pending press keeps the capture, so the button-up still reaches this pane when the mouse
    // is released outside it.
    if (m_pPressedGroup == nullptr && m_pPressedTask == nullptr && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    ShowCommandMessageString((UINT)-1);
}

BOOL CUITasksPane::CaptureForHotItem()
{
    if (m_pHotGroup != nullptr || m_pHotTask != nullptr)
        return TRUE;
    if (::GetCapture() != nullptr)
        return FALSE;
    SetCapture();
    return TRUE;
}

void CUITasksPane::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (GetPressedButton() != 0) {
        CUIDockingControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    CUIDockingControlBar::OnLButtonUp(nFlags, point);
    if (m_pHotGroup == nullptr && m_pHotTask == nullptr && m_pPressedGroup == nullptr && m_pPressedTask == nullptr)
        return;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();

    CUITasksGroup* pressedGroup = m_pPressedGroup;
    CUITask* pressedTask = m_pPressedTask;
    m_pPressedGroup = nullptr;
    m_pPressedTask = nullptr;

    CUITasksGroup* group = GroupCaptionHitTest(point);
    // Press and release must fall on the same hot caption: pressing one group and releasing over
    // another toggles neither.
    if (m_pHotGroup != nullptr && m_pHotGroup == group && group == pressedGroup) {
        group->m_bCollapsed = !group->m_bCollapsed;
        if (group->m_bCollapsed) {
            for (CUITask* task : group->m_lstTasks)
                ForgetTask(task);
        }
        if (m_bAnimation) {
            m_pAnimatedGroup = group;
            m_nAnimWidth = group->m_rectGroup.Width();
            // The offset is the number of pixels of the group's tasks that still show. Closing a
            // group 120 pixels high starts at 120 and counts down; opening starts at 0 and counts
            // up. It must be set before the layout below, which reads it.
            m_nAnimOffset = group->m_bCollapsed ? group->m_rectGroup.Height() : 0;
            m_nAnimHidden = 0;
            m_dwAnimLastTick = ReadPopupClock();
            SetTimer(kAnimationTimer, kAnimationPeriod, nullptr);
        }
        RecalcFrameLayout();
        ReposTasks();
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
        // The layout has moved under a resting mouse, so a move message is sent to work out the
        // hot item again.
        SendMessage(WM_MOUSEMOVE, nFlags, MAKELPARAM(point.x, point.y));
        return;
    }
    InvalidateGroupCaption(m_pHotGroup);
    CUITask* task = TaskHitTest(point);
    if (m_pHotTask != nullptr && m_pHotTask == task && task == pressedTask) {
        m_pHotTask = nullptr;
        InvalidateTask(task);
        int groupIndex = 0, taskIndex = -1;
        // The indexes count from 0 over the whole group list, groups of other pages included: the
        // third task of the second group gives 1 and 2.
        for (CUITasksGroup* g : m_lstGroups) {
            auto found = std::find(g->m_lstTasks.begin(), g->m_lstTasks.end(), task);
            if (found != g->m_lstTasks.end()) {
                taskIndex = (int)(found - g->m_lstTasks.begin());
                break;
            }
            groupIndex++;
        }
        const UINT command = task->m_nCommandID;
        const DWORD_PTR data = task->m_dwUserData;
        // The call comes last because the handler may remove the task; nothing after it uses the
        // pointer.
        OnClickTask(groupIndex, taskIndex, command, data);
    }
}

void CUITasksPane::OnLButtonDblClk(UINT, CPoint)
{
    // Double clicks in the task area are single clicks twice, no more.
}

void CUITasksPane::OnCancelMode()
{
    CUIDockingControlBar::OnCancelMode();
    // Invalidating needs the old pointers and just marks the areas. The painting comes later and
    // finds nothing hot.
    InvalidateTask(m_pHotTask);
    InvalidateGroupCaption(m_pHotGroup);
    m_pHotTask = m_pPressedTask = nullptr;
    m_pHotGroup = m_pPressedGroup = nullptr;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

BOOL CUITasksPane::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (nHitTest == HTCLIENT) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        CUITask* task = TaskHitTest(point);
        const BOOL onTask = (m_pPressedTask && m_pPressedTask->m_bEnabled) || (task && task->m_bEnabled);
        const BOOL onCaption = m_bCollapsibleGroups && (m_pPressedGroup || GroupCaptionHitTest(point));
        if (onTask || onCaption) {
            ::SetCursor(HandCursor());
            return TRUE;
        }
    }
    return CUIDockingControlBar::OnSetCursor(pWnd, nHitTest, message);
}

// ---- Timers ----

void CUITasksPane::StepAnimation()
{
    const DWORD now = ReadPopupClock();
    CUITasksGroup* group = m_pAnimatedGroup;
    if (group == nullptr || m_nRowHeight <= 0) {
        m_dwAnimLastTick = now;
        return;
    }
    const int step = TasksPaneAnimationStep(now - m_dwAnimLastTick, m_nAnimOffset + m_nAnimHidden, m_nRowHeight);
    // ReposTasks cuts off what lies beyond the offset and adds it up in m_nAnimHidden: 40 pixels
    // showing and 80 hidden make a full height of 120.
    const int fullHeight = group->m_rectGroup.Height() + m_nAnimHidden;
    if (group->m_bCollapsed)
        m_nAnimOffset -= step * m_nRowHeight;
    else
        m_nAnimOffset += step * m_nRowHeight;

    CRect sliding = m_rectTasks;
    sliding.top = std::max((int)m_rectTasks.top, (int)group->m_rectCaption.top - 1);
    // Closing ends below zero, not at it: with 16-pixel rows and one row per tick, an offset of 32
    // goes to 16, 0 and -16, and the third tick finishes.
    const BOOL done = group->m_bCollapsed ? m_nAnimOffset < 0 : m_nAnimOffset > fullHeight;
    if (done) {
        // Cleared before the layout below, so that the group is placed in its final state. The
        // next timer tick sees no animated group and stops the timer.
        m_pAnimatedGroup = nullptr;
        m_nAnimWidth = 0;
        m_nAnimOffset = 0;
        m_nAnimHidden = 0;
    }
    RecalcFrameLayout();
    ReposTasks();
    RedrawWindow(&sliding, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The time read on entry is stored, so the time spent on layout and drawing counts towards the
    // next step.
    m_dwAnimLastTick = now;
}

void CUITasksPane::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kAnimationTimer) {
        if (m_pAnimatedGroup == nullptr) {
            KillTimer(kAnimationTimer);
            return;
        }
        StepAnimation();
        return;
    }
    if (nIDEvent == kScrollTimer) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        // A mouse that leaves the pane may send it no more move messages, so each tick checks the
        // real cursor position. Reaching the end of the range stops the timer as well.
        if (m_nScrollHot == -1 && m_nScrollPos > 0 && m_rectScrollUp.PtInRect(point)) {
            ScrollBy(-1);
        } else if (m_nScrollHot == 1 && MoreRowsBelow() && m_rectScrollDown.PtInRect(point)) {
            ScrollBy(1);
        } else {
            KillTimer(kScrollTimer);
            m_nScrollHot = 0;
            InvalidateRect(&m_rectScrollUp);
            InvalidateRect(&m_rectScrollDown);
        }
        return;
    }
    CUIDockingControlBar::OnTimer(nIDEvent);
}
