// The tasks pane's layout: the strips of the client area (toolbar, scroll
// buttons or bar), the scroll range in rows, and the placing of groups and
// tasks.
#include "ui/extras/TasksPane.h"

#include <algorithm>
#include <cmath>
#include "ui/frame/GlobalUIData.h"

namespace {

// The height of one line of text in a font.
int TextHeight(CDC& dc, CFont* font)
{
    // The old font goes back in before returning, so the caller's font is not left selected in a
    // DC that is about to be released.
    CFont* old = dc.SelectObject(font);
    TEXTMETRICA tm;
    ::GetTextMetricsA(dc.GetSafeHdc(), &tm);
    dc.SelectObject(old);
    return tm.tmHeight;
}

} // namespace

void CUITasksPane::RecalcLayoutAndRedraw(BOOL redraw)
{
    if (m_hWnd == nullptr || !::IsWindow(m_hWnd))
        return;
    // The order matters: this call settles the task area and the scroll position, and ReposTasks
    // then places the groups from both.
    RecalcFrameLayout();
    ReposTasks();
    if (redraw)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void CUITasksPane::OnSize(UINT nType, int cx, int cy)
{
    CUIDockingControlBar::OnSize(nType, cx, cy);
    RecalcFrameLayout();
    ReposTasks();
    Invalidate();
}

void CUITasksPane::RecalcFrameLayout()
{
    if (m_hWnd == nullptr)
        return;
    const CRect oldUp = m_rectScrollUp, oldDown = m_rectScrollDown, oldTasks = m_rectTasks;

    CRect client;
    GetClientRect(&client);
    if (m_fontBold.GetSafeHandle() != nullptr) {
        CClientDC dc(this);
        // A row is as high as the taller of icon and bold text: icon 16 and text 13 give 16.
        // Without the font the earlier height stays, and AdjustScroll gives up while it is zero.
        m_nRowHeight = std::max((int)m_sizeIcon.cy, TextHeight(dc, &m_fontBold));
    }

    m_rectToolBar.SetRectEmpty();
    if (m_wndToolBar.GetSafeHwnd() != nullptr) {
        if (NeedsNavigationToolBar()) {
            if (!m_wndToolBar.IsWindowVisible())
                m_wndToolBar.RefreshCommandUI(nullptr, TRUE);
            const int height = m_wndToolBar.CalcLayoutSize(FALSE, TRUE).cy;
            m_rectToolBar.SetRect(client.left, client.top, client.right, client.top + height);
            m_wndToolBar.SetWindowPos(nullptr, m_rectToolBar.left, m_rectToolBar.top, m_rectToolBar.Width(),
                                      m_rectToolBar.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            client.top = m_rectToolBar.bottom;
        } else if (m_wndToolBar.IsWindowVisible()) {
            m_wndToolBar.ShowWindow(SW_HIDE);
        }
    }

    // The range is measured over the whole area below the toolbar; the
    // strips then cut the task area.
    m_rectTasks = client;
    const BOOL bar = !m_bScrollButtons && m_wndScrollBar.GetSafeHwnd() != nullptr;
    AdjustScroll();
    if (bar && m_nScrollMax >= 1) {
        // The narrower area may need another range.
        m_rectTasks.right = std::max(m_rectTasks.left, (int)client.right - ::GetSystemMetrics(SM_CXVSCROLL));
        // Tasks that wrap can take more lines in the narrower width, so the content is measured a
        // second time.
        AdjustScroll();
    }

    m_rectScrollUp.SetRectEmpty();
    m_rectScrollDown.SetRectEmpty();
    if (m_bScrollButtons) {
        // The up button takes its strip from the task area. With the client top at 0 and a button
        // height of 12 it covers 1 to 13, and the tasks start at 13.
        if (m_nScrollPos >= 1) {
            m_rectScrollUp.SetRect(client.left, client.top + 1, client.right, client.top + 1 + m_nScrollButtonHeight);
            m_rectTasks.top = m_rectScrollUp.bottom;
        }
        if (MoreRowsBelow()) {
            m_rectScrollDown.SetRect(client.left, client.bottom - m_nScrollButtonHeight, client.right, client.bottom);
            m_rectTasks.bottom = m_rectScrollDown.top;
        }
    }
    if (m_wndScrollBar.GetSafeHwnd() != nullptr) {
        if (bar && m_nScrollMax >= 1) {
            const int width = ::GetSystemMetrics(SM_CXVSCROLL);
            m_wndScrollBar.SetWindowPos(nullptr, client.right - width, client.top, width, client.Height(),
                                        SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        } else if (m_wndScrollBar.IsWindowVisible()) {
            m_wndScrollBar.ShowWindow(SW_HIDE);
        }
    }
    // The old strips are invalidated along with the new ones, or the picture of a button that has
    // gone or moved would stay on screen.
    if (oldUp != m_rectScrollUp || oldDown != m_rectScrollDown || oldTasks != m_rectTasks) {
        InvalidateRect(&oldUp);
        InvalidateRect(&oldDown);
        InvalidateRect(&m_rectScrollUp);
        InvalidateRect(&m_rectScrollDown);
    }
}

void CUITasksPane::AdjustScroll()
{
    if (m_nRowHeight <= 0)
        return;
    int available = m_rectTasks.Height();
    if (m_bScrollButtons)
        available -= m_nScrollButtonHeight + 1;
    // The content is measured from the client's top: the toolbar strip
    // above the task area counts on both sides.
    if (!m_rectToolBar.IsRectEmpty() && GetPageCount() >= 2)
        available += m_rectToolBar.Height();
    // Page and maximum are both one less than a row count: 192 pixels of 16-pixel rows hold 12
    // rows, which gives a page of 11.
    m_nScrollPage = available / m_nRowHeight - 1;
    const int content = ReposTasks(TRUE);
    if (content > available) {
        m_nScrollMax = content / m_nRowHeight - 1;
    } else {
        // A maximum of 0 stands for content that fits. It keeps the scroll bar hidden, makes the
        // wheel do nothing and lets a bottom group drop to the lower edge.
        m_nScrollPage = m_nScrollMax = m_nScrollPos = 0;
    }
    // The position is pulled back when the content has shrunk. Content of 415 over 192 pixels
    // gives maximum 24 and page 11, so the limit is 14: 14 rows of 16 are 224 pixels, enough for
    // the 223 that do not fit.
    m_nScrollPos = std::max(0, std::min(m_nScrollPos, m_nScrollMax - m_nScrollPage + 1));

    if (!m_bScrollButtons && m_wndScrollBar.GetSafeHwnd() != nullptr) {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = m_nScrollMax;
        // The page can come out as -1 in a very low pane, and as an unsigned value that would be
        // huge.
        info.nPage = (UINT)std::max(m_nScrollPage, 0);
        info.nPos = m_nScrollPos;
        m_wndScrollBar.SetScrollInfo(&info, TRUE);
        m_wndScrollBar.EnableWindow(m_nScrollMax > 0);
    }
}

int CUITasksPane::ReposTasks(BOOL measureOnly)
{
    if (m_hWnd == nullptr || m_lstGroups.empty() || m_rectTasks.IsRectEmpty() || m_rectTasks.left < 0 ||
        m_rectTasks.top < 0)
        return 0;
    // This changes the pane's own setting, so the animation stays off after the call, and later
    // toggles start no slide.
    if (GetGlobalData().isRemoteSession)
        m_bAnimation = FALSE;

    CClientDC dc(this);
    const int vertMargin = GetMetric(VertMargin);
    const int horzMargin = GetMetric(HorzMargin);
    const int groupSpacing = GetMetric(GroupSpacing);
    const int taskIndent = GetMetric(TaskHorzIndent);
    const int taskSpacing = GetMetric(TaskSpacing);
    const int iconGap = GetMetric(IconTextGap);
    CSize borders;
    GetGroupBorders(borders);
    const int windowIndent = m_bUseTaskOffsets ? taskIndent : borders.cx;
    const int windowSpacing = m_bUseTaskOffsets ? taskSpacing : borders.cy;

    int captionOffset = GetMetric(CaptionVertOffset);
    int captionMin = GetMetric(CaptionMinHeight);
    if (IsToolBox()) {
        captionOffset = std::max(captionOffset, 5);
        if (m_metrics[CaptionMinHeight] == -1)
            captionMin = 18;
    }
    const int captionText = TextHeight(dc, &m_fontBold);

    CRect rect = m_rectTasks;
    rect.DeflateRect(horzMargin, vertMargin);
    // Placing starts above the task area by the scrolled rows: position 3 with 16-pixel rows puts
    // the first group 48 pixels higher.
    const int top = m_rectTasks.top - m_nScrollPos * m_nRowHeight;
    int y = top + vertMargin;
    CObject* page = CurrentPage();
    CUITasksGroup* lastGroup = nullptr;
    if (!measureOnly && m_pAnimatedGroup != nullptr)
        m_nAnimHidden = 0;

    for (CUITasksGroup* group : m_lstGroups) {
        if (group->m_pPage != page)
            continue;
        lastGroup = group;
        const BOOL named = !group->m_strName.IsEmpty();
        int caption = 0;
        if (named)
            caption = std::max(captionText + captionOffset, captionMin);
        // An icon taller than the caption needs room above it: with caption 20 and icon 32 the
        // caption moves down by 12. An icon too wide for the caption is ignored.
        if (group->m_bHasIcon && group->m_sizeIcon.cx < rect.Width() - caption && group->m_sizeIcon.cy > caption)
            y += group->m_sizeIcon.cy - caption;
        if (!measureOnly)
            group->m_rectCaption.SetRect(rect.left, y, rect.right, y + caption);
        y += caption;
        const int captionBottom = y;

        const BOOL animated = group == m_pAnimatedGroup && m_nAnimOffset > 0;
        // When measuring, a closing group counts as closed and an opening one at full height, so
        // the scroll range fits the end state and does not change with each step. Unnamed groups
        // stay open, having no caption to click.
        if (group->m_bCollapsed && named && m_bCollapsibleGroups && !(animated && !measureOnly)) {
            if (!measureOnly) {
                group->m_rectGroup.SetRect(rect.left, y - 1, rect.right, y - 1);
                for (CUITask* task : group->m_lstTasks) {
                    // Rectangles of hosted windows are left as they were; the loop at the end
                    // hides those windows because the group is not open.
                    if (task->m_hwndChild == nullptr)
                        task->m_rect.SetRectEmpty();
                }
            }
            y += groupSpacing;
            continue;
        }

        BOOL first = TRUE;
        for (CUITask* task : group->m_lstTasks) {
            CRect placed(0, 0, 0, 0);
            if (task->m_hwndChild != nullptr) {
                const int height = task->m_bVisible ? task->m_nChildHeight : 0;
                // The leading space goes before the first task of a run. A hosted window ends the
                // run, so with window spacing 4 and task spacing 6 a plain task after a window
                // starts 10 pixels below it.
                if (task->m_bVisible && first) {
                    y += windowSpacing;
                    first = FALSE;
                }
                // The clip used for painting does not hold back a child window, so its rectangle
                // is cut to the task area. The running position still advances by the full height,
                // which keeps the measured content independent of scrolling.
                placed.SetRect(rect.left + windowIndent, std::max(y, (int)m_rectTasks.top + 1),
                               rect.right - windowIndent, std::min(y + height, (int)m_rectTasks.bottom));
                if (!measureOnly && IsToolBox()) {
                    // The host scrolls the window's content by the part that
                    // lies above the task area; a window cut only at the
                    // bottom keeps its top, and one out of sight is left at 0.
                    OnRepositionChild(task->m_hwndChild, placed.IsRectEmpty() ? 0 : placed.top - y);
                }
                if (task->m_bVisible) {
                    y += height + windowSpacing;
                    first = TRUE;
                }
            } else if (task->m_bVisible) {
                if (first) {
                    y += taskSpacing;
                    first = FALSE;
                }
                const int iconWidth = m_sizeIcon.cx;
                const int left = rect.left + taskIndent;
                const int right = std::max(left, (int)rect.right - taskIndent);
                int height = 0;
                if (!task->m_bSeparator) {
                    const BOOL wrap = task->m_nCommandID != 0 ? m_bWrapTasks : m_bWrapLabels;
                    CRect text(0, 0, std::max(1, right - left - iconWidth - iconGap), 0);
                    CFont* old = dc.SelectObject(&m_fontUnderline);
                    // A blank stands in for an empty name, so that the task still gets the height
                    // of one line.
                    AfxDrawText(dc.GetSafeHdc(), task->m_strName.IsEmpty() ? " " : (LPCSTR)task->m_strName, -1,
                                &text, DT_CALCRECT | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
                    dc.SelectObject(old);
                    height = std::max((int)m_sizeIcon.cy, (int)text.Height());
                } else {
                    height = std::max((int)m_sizeIcon.cy, 10);
                }
                placed.SetRect(left, y, right, y + height);
                y += height + taskSpacing;
            }
            if (!measureOnly && group == m_pAnimatedGroup && captionBottom + m_nAnimOffset < y) {
                // The sliding group shows only its offset's worth of tasks.
                y = captionBottom + std::max(m_nAnimOffset, 0);
                // With the caption bottom at 100 and offset 32, a task at 120 to 136 is cut at
                // 131, and 5 pixels count as hidden. Tasks after it start at 132, shrink to no
                // height and add their whole height.
                const int bottom = std::max((int)placed.top, y - 1);
                m_nAnimHidden += placed.bottom - bottom > 0 ? placed.bottom - bottom : 0;
                placed.bottom = bottom;
            }
            if (!measureOnly)
                task->m_rect = placed;
        }
        if (!measureOnly)
            group->m_rectGroup.SetRect(rect.left, captionBottom, rect.right, y);
        // This is added after the last group as well, which is why the content height takes one
        // spacing off again.
        y += groupSpacing;
    }

    // The content's height from the client area's top (the toolbar strip
    // counts), whatever the scroll position.
    const int content = m_nRowHeight * m_nScrollPos + vertMargin + y - groupSpacing;
    if (measureOnly)
        return content;

    // A bottom group moves down just when nothing scrolls. With the area ending at 400 and the
    // group at 300, caption, group and visible tasks shift by 100.
    if (lastGroup != nullptr && lastGroup->m_bBottom && !lastGroup->m_lstTasks.empty() && m_nScrollMax == 0) {
        const int shift = m_rectTasks.bottom - lastGroup->m_rectGroup.bottom;
        if (shift >= 1) {
            lastGroup->m_rectCaption.OffsetRect(0, shift);
            lastGroup->m_rectGroup.OffsetRect(0, shift);
            for (CUITask* task : lastGroup->m_lstTasks) {
                if (task->m_bVisible)
                    task->m_rect.OffsetRect(0, shift);
            }
        }
    }

    for (CUITasksGroup* group : m_lstGroups) {
        if (group->m_pPage != page)
            continue;
        const BOOL open = !group->m_bCollapsed || (group == m_pAnimatedGroup && m_nAnimOffset >= 1) ||
                          group->m_strName.IsEmpty() || !m_bCollapsibleGroups;
        for (CUITask* task : group->m_lstTasks) {
            // Hosted windows are moved in a second pass, when the rectangles are final, bottom
            // shift included. One that has been destroyed is skipped.
            if (task->m_hwndChild == nullptr || !::IsWindow(task->m_hwndChild))
                continue;
            const CRect& r = task->m_rect;
            ::SetWindowPos(task->m_hwndChild, nullptr, r.left, r.top, r.Width(), r.Height(),
                           SWP_NOACTIVATE | SWP_NOZORDER);
            const BOOL show = open && task->m_bVisible && !r.IsRectEmpty();
            ::ShowWindow(task->m_hwndChild, show ? SW_SHOWNOACTIVATE : SW_HIDE);
        }
    }
    return content;
}

// ---- Scrolling ----

void CUITasksPane::ScrollBy(int rows)
{
    // The same limit as in AdjustScroll, so the layout that follows does not pull the new position
    // back while the range is unchanged.
    const int limit = std::max(0, m_nScrollMax - m_nScrollPage + 1);
    const int pos = std::max(0, std::min(m_nScrollPos + rows, limit));
    if (pos == m_nScrollPos)
        return;
    m_nScrollPos = pos;
    RecalcLayoutAndRedraw();
}

void CUITasksPane::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    int delta = 0;
    switch (nSBCode) {
    case SB_LINEUP: delta = -1; break;
    case SB_LINEDOWN: delta = 1; break;
    case SB_PAGEUP: delta = -m_nScrollPage; break;
    case SB_PAGEDOWN: delta = m_nScrollPage; break;
    case SB_TOP: delta = -m_nScrollPos; break;
    // This may overshoot, and ScrollBy clamps it: maximum 24 at position 5 asks for 19 rows, but
    // with page 11 the position stops at 14.
    case SB_BOTTOM: delta = m_nScrollMax - m_nScrollPos; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: delta = (int)nPos - m_nScrollPos; break;
    default: return;
    }
    ScrollBy(delta);
}

BOOL CUITasksPane::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (m_nScrollMax > 0 && zDelta != 0) {
        // Part of a notch counts as a whole one: a delta of 60 gives one row, 150 gives two.
        // Redrawing after each row makes the content move step by step.
        const int steps = (int)std::ceil(std::abs((int)zDelta) / 120.0);
        for (int i = 0; i < steps; i++) {
            OnVScroll(zDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0, nullptr);
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
    }
    return CUIDockingControlBar::OnMouseWheel(nFlags, zDelta, pt);
}
