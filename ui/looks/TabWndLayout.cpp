/*
 * Works out where the parts of a tab window go and how far its strip is scrolled. LayoutTabs
 * drives the full pass: the frame first, then the strip buttons and child windows, then the scroll
 * bar, which may narrow tabArea, and last the tab rectangles and the scroll range that depend on
 * that width. scrollOffset and firstShownTab hold the scroll position. The rectangles stored in
 * the tab entries already include the offset, so code that changes it has to run ComputeTabRects
 * again before painting or hit testing reads them.
 */
#include "ui/looks/TabWnd.h"

#include <algorithm>
#include "framework/Gdi.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/VisualManager.h"

// ---- The tab area ----

BOOL CUITabWnd::IsPtInTabArea(int x, int y) const
{
    // PtInRect counts the left and top edges as inside, the right and bottom edges as outside.
    return tabArea.PtInRect(CPoint(x, y));
}

// One of the two results is always empty: a nonzero location puts the strip above the window area,
// zero puts it below.
void CUITabWnd::GetTabAreaRects(CRect& top, CRect& bottom) const
{
    top.SetRectEmpty();
    bottom.SetRectEmpty();
    if (location != 0)
        top = tabArea;
    else
        bottom = tabArea;
}

int CUITabWnd::GetTabsHeight() const
{
    // Style 2 keeps its strip for the scroll bar.
    if (tabAreaHidden && !scrollBarStyle)
        return 0;
    return tabsHeight;
}

void CUITabWnd::GetTabsRect(CRect& rect) const
{
    rect = tabArea;
}

// ---- Layout ----

void CUITabWnd::LayoutTabs()
{
    if (m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    const int visible = VisibleTabCount();
    // With hideSingleTab the strip goes away for one visible tab or none; with hideWhenEmpty alone
    // one visible tab still keeps it.
    tabAreaHidden = (hideSingleTab && visible < 2) || (hideWhenEmpty && visible == 0);

    TabStripFrameInput in;
    in.style = tabStyle;
    in.client = client;
    in.location = location;
    in.border = borderSize;
    in.tabsHeight = tabsHeight;
    in.areaHidden = tabAreaHidden;
    in.resizeMode = resizeMode;
    in.glyphWidth = CMenuGlyphs::GetSize().cx;
    in.lookExtraWidth = GetVisualManager()->GetButtonExtraSize().cx;
    in.closeShown = closeShown;
    in.listMode = listMode;
    const TabStripFrame frame = LayoutTabStripFrame(in);
    tabArea = frame.tabArea;
    windowArea = frame.windowArea;
    resizeHandle = frame.resizeHandle;
    // Taken before LayoutScrollBar moves tabArea.right. It is the right end of the embedded scroll
    // bar, one vertical scroll bar's width short of the strip's full end.
    scrollBarLimit = tabArea.right - ::GetSystemMetrics(SM_CXVSCROLL);
    PlaceStripButtons(frame.buttons);

    // The windows of all visible tabs get the same rectangle, not just the active one's, so a page
    // already has its size when its tab is activated.
    if (autoSizeWindows) {
        for (CUITabEntry* entry : tabs) {
            if (!entry->visible || entry->window == nullptr || entry->window->GetSafeHwnd() == nullptr)
                continue;
            entry->window->SetWindowPos(nullptr, windowArea.left, windowArea.top, windowArea.Width(),
                                        windowArea.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // Has to come before ComputeTabRects: it may cut tabArea.right to make room for the scroll
    // bar, and the tabs and the scroll range must use the narrower strip.
    LayoutScrollBar();
    ComputeTabRects();
    UpdateScrollRange();
    Invalidate();
    UpdateWindow();
}

void CUITabWnd::PlaceStripButtons(const std::vector<CRect>& rects)
{
    if (!stripButtons)
        return;
    const std::vector<int> kinds = TabStripButtonKinds(tabStyle);
    // Kinds and rectangles are matched by position, and the shorter list ends the loop. A kind
    // without a created button is skipped but still uses up its rectangle.
    for (size_t i = 0; i < kinds.size() && i < rects.size(); i++) {
        CUITabStripButton* button = GetStripButton(kinds[i]);
        if (button == nullptr || button->GetSafeHwnd() == nullptr)
            continue;
        const CRect& r = rects[i];
        // A rectangle with a negative width or height gives a button of size zero.
        button->SetWindowPos(nullptr, r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()),
                             SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Measures the labels, lets ComputeTabStripTabs place the tabs and writes the results back to the
// entries and their tooltips. It reads tabArea and scrollOffset as they are now, so both must be
// up to date before the call.
void CUITabWnd::ComputeTabRects()
{
    if (m_hWnd == nullptr)
        return;
    CGlobalUIData& data = GetGlobalData();
    CClientDC dc(this);
    const UINT prefix = literalAmpersands ? DT_NOPREFIX : 0;

    TabStripTabsInput in;
    in.style = tabStyle;
    in.area = tabArea;
    in.location = location;
    in.border = borderSize;
    in.tabsHeight = tabsHeight;
    in.scrollOffset = scrollOffset;
    in.imageWidth = imageSize.cx;
    in.maxTabWidth = maxTabWidth;
    in.textMargin = s_textMargin;
    in.activeTab = activeTab;
    in.listMode = listMode;
    in.hideSingleTab = hideSingleTab;
    // Hidden tabs are passed on as well, so that the result at position i belongs to tabs[i].
    for (int i = 0; i < TabCount(); i++) {
        const CUITabEntry* entry = tabs[i];
        TabStripTabInput tab;
        tab.visible = entry->visible;
        tab.hasText = !entry->label.IsEmpty();
        tab.iconOnly = entry->iconOnly;
        tab.hasImage = HasTabImage(i);
        tab.alwaysTooltip = entry->alwaysTooltip;
        if (entry->visible && !entry->iconOnly && !entry->label.IsEmpty()) {
            // The width must hold the widest form of the label. The 3-D styles measure all labels
            // in bold, and the overlapping styles do so when boldActiveLabel is set, so activating
            // another tab there does not shift the strip. The other styles measure only the active
            // label in bold.
            CFont* font = &data.fontRegular;
            if (threeD)
                font = &boldLabelFont;
            else if (boldActiveLabel && (i == activeTab || IsTabStyleOverlapping(tabStyle)))
                font = &data.fontBold;
            // A font without a handle is not selected; the label is then measured in the font the
            // DC already has.
            CFont* old = font->GetSafeHandle() != nullptr ? dc.SelectObject(font) : nullptr;
            CRect measured(0, 0, 0, 0);
            // DT_CALCRECT only measures. Without DT_NOPREFIX an ampersand marks the shortcut
            // letter and takes no room, so "&File" is as wide as "File".
            dc.DrawText(entry->label, &measured, DT_CALCRECT | DT_SINGLELINE | prefix);
            tab.labelWidth = measured.Width();
            if (old != nullptr)
                dc.SelectObject(old);
        }
        in.tabs.push_back(tab);
    }

    const TabStripTabs out = ComputeTabStripTabs(in);
    // The previous rectangles and totalTabsWidth stay in place when nothing was computed.
    if (!out.computed)
        return;
    for (int i = 0; i < TabCount(); i++) {
        tabs[i]->rect = out.rects[i];
        tabs[i]->fullWidth = out.fullWidths[i];
        if (tooltip.GetSafeHwnd() != nullptr)
            tooltip.SetToolRect(this, (UINT_PTR)tabs[i]->id, &out.tipRects[i]);
    }
    totalTabsWidth = out.totalWidth;
}

// ---- Scrolling ----

void CUITabWnd::UpdateScrollRange()
{
    // Without strip buttons the strip is held at its start.
    if (!stripButtons) {
        scrollOffset = 0;
        firstShownTab = 0;
        return;
    }
    const BOOL overlapping = IsTabStyleOverlapping(tabStyle);
    maxScrollOffset = MaxTabStripScroll(tabArea, totalTabsWidth);
    // The overlapping styles scroll by whole tabs and may pass maxScrollOffset, so only negative
    // offsets are corrected there. With a maximum of 100, an offset of 130 stays 130 in those
    // styles and becomes 100 in the others.
    const int clamped = overlapping ? std::max(0, scrollOffset) : std::max(0, std::min(scrollOffset, maxScrollOffset));
    if (clamped != scrollOffset) {
        scrollOffset = clamped;
        // The stored rectangles were made with the rejected offset. The button states below read
        // them too.
        ComputeTabRects();
        if (m_hWnd != nullptr)
            InvalidateRect(&tabArea);
    }
    if (threeD)
        return;

    BOOL leftOn;
    BOOL rightOn;
    // Here the left button depends on whole tabs scrolled out, not on pixels, and the right one on
    // the last visible tab still reaching past the strip.
    if (overlapping) {
        const int last = LastVisibleTab();
        const BOOL lastBeyond = last >= 0 && tabs[last]->rect.right > tabArea.right;
        leftOn = firstShownTab > 0;
        rightOn = listMode || (lastBeyond && firstShownTab < TabCount() - 1);
    } else {
        leftOn = scrollOffset > 0;
        rightOn = listMode || scrollOffset < maxScrollOffset;
    }
    auto enable = [](CUITabStripButton& button, BOOL on) {
        if (button.GetSafeHwnd() == nullptr)
            return;
        // Makes the button give up a press in progress before it is disabled, for example when
        // scrolling reaches the end while the mouse button is still down.
        if (!on)
            button.SendMessage(WM_CANCELMODE);
        button.EnableWindow(on);
    };
    enable(buttonLeft, leftOn);
    enable(buttonRight, rightOn);
}

// One step of the scroll buttons: styles 4-5 by a whole tab, the others by
// 20 pixels.
void CUITabWnd::StepScroll(int direction)
{
    if (IsTabStyleOverlapping(tabStyle)) {
        const int overlap = TabStripOverlap(tabStyle, tabArea.Height());
        if (direction < 0) {
            if (firstShownTab <= 0)
                return;
            firstShownTab--;
            // The inverse of the forward step, so that the first tab shows
            // whole again.
            const CUITabEntry* entry = tabs[firstShownTab];
            // Width less overlap is the distance from one tab's left edge to the next: 80 wide
            // with an overlap of 15 moves 65. A hidden tab takes up a step but moves nothing.
            if (entry->visible)
                scrollOffset -= entry->rect.Width() - overlap;
        } else {
            if (firstShownTab >= TabCount() - 1)
                return;
            const CUITabEntry* entry = tabs[firstShownTab];
            if (entry->visible)
                scrollOffset += entry->rect.Width() - overlap;
            firstShownTab++;
        }
    } else {
        // May leave the valid range; UpdateScrollRange pulls it back. From 10, a step left gives
        // -10, which becomes 0.
        scrollOffset += direction < 0 ? -20 : 20;
    }
    // In this order, because UpdateScrollRange reads the total width and the tab rectangles
    // computed here.
    ComputeTabRects();
    UpdateScrollRange();
    if (m_hWnd != nullptr)
        RedrawWindow();
}

// Changes the scroll position, or in list mode the tab order, until the tab shows. It relies on
// the rectangles of the last layout. TRUE means the strip could be handled, even if nothing had to
// move.
BOOL CUITabWnd::EnsureTabVisible(int index)
{
    CUITabEntry* entry = EntryAt(index);
    if (entry == nullptr || !stripButtons || tabArea.IsRectEmpty() || m_hWnd == nullptr)
        return FALSE;
    const CRect rect = entry->rect;
    if (listMode) {
        // In list mode a tab with an empty rectangle counts as not shown, just like one that
        // reaches past the right edge.
        if (rect.IsRectEmpty() || rect.right > tabArea.right) {
            // Moved to the front without activating it again: the caller
            // may be in the middle of activating it.
            std::vector<int> order;
            order.push_back(index);
            for (int i = 0; i < TabCount(); i++) {
                if (i != index)
                    order.push_back(i);
            }
            ReorderTabs(order);
        }
    } else if (IsTabStyleOverlapping(tabStyle)) {
        if (rect.left < tabArea.left || rect.right > tabArea.right) {
            const int overlap = TabStripOverlap(tabStyle, tabArea.Height());
            // Rectangles as they lie without scrolling.
            const int right = rect.right + scrollOffset;
            firstShownTab = 0;
            scrollOffset = 0;
            // Drops whole tabs from the left until the wanted one fits. With the strip ending at
            // 300, the tab ending at 420 and steps of 65, the offset goes 65, then 130, where 420
            // - 130 = 290 fits. Stopping at index keeps a tab wider than the strip from being
            // scrolled out itself.
            while (firstShownTab < index && right - scrollOffset > tabArea.right) {
                if (tabs[firstShownTab]->visible)
                    scrollOffset += tabs[firstShownTab]->rect.Width() - overlap;
                firstShownTab++;
            }
        }
    } else {
        // The 3-D styles' rectangles reach half a strip into the next tab.
        const int right = threeD ? rect.right - tabsHeight / 2 : rect.right;
        if (rect.left < tabArea.left)
            scrollOffset -= tabArea.left - rect.left;
        else if (right > tabArea.right)
            scrollOffset += right - rect.left <= tabArea.Width() ? right - tabArea.right : rect.left - tabArea.left;
    }
    ComputeTabRects();
    UpdateScrollRange();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return TRUE;
}

// ---- Hit testing ----

int CUITabWnd::TabFromPoint(CPoint point) const
{
    if (!tabArea.PtInRect(point))
        return -1;
    if (IsTabStyleOverlapping(tabStyle)) {
        const CUITabEntry* active = EntryAt(activeTab);
        if (active != nullptr && active->visible && active->rect.PtInRect(point)) {
            // The active tab lies over its neighbours, except where its
            // slanted edge leaves the tab before it showing.
            if (!IsInSlopedTabCorner(active->rect, point, location))
                return activeTab;
            // The nearest visible tab before the active one is what shows in the corner. If there
            // is none, the base class decides.
            for (int i = activeTab - 1; i >= 0; i--) {
                if (tabs[i]->visible && !tabs[i]->rect.IsRectEmpty())
                    return i;
            }
        }
    }
    return CUIBaseTabWnd::TabFromPoint(point);
}

// Gives the parent only for a point in the strip that hits no tab; points on a tab or outside the
// strip give null.
CWnd* CUITabWnd::GetClickForwardTarget(CPoint point) const
{
    if (m_hWnd == nullptr || !tabArea.PtInRect(point) || TabFromPoint(point) != -1)
        return nullptr;
    return GetParent();
}

// ---- The embedded scroll bar ----

void CUITabWnd::LayoutScrollBar()
{
    // Cleared first, so that the early returns leave no splitter behind.
    splitterRect.SetRectEmpty();
    if (!scrollBarStyle || scrollBar.GetSafeHwnd() == nullptr)
        return;
    const int minimum = 2 * ::GetSystemMetrics(SM_CXHSCROLL);
    // The 5 pixels are the splitter's width. With scrollBarLimit 400 and a width of 200, the bar
    // starts at 200, the splitter covers 195 to 200 and the tabs end at 195.
    const int width = std::min(scrollBarWidth, scrollBarLimit - tabArea.left - 5);
    if (tabAreaHidden || tabArea.IsRectEmpty() || width < minimum) {
        // Too little room: the bar shrinks to nothing and the tabs keep the whole strip.
        scrollBar.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    const int height = std::min<int>(::GetSystemMetrics(SM_CYHSCROLL), tabArea.Height());
    const int top = tabArea.top + (tabArea.Height() - height) / 2;
    const int left = scrollBarLimit - width;
    scrollBar.SetWindowPos(nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    splitterRect = CRect(left - 5, tabArea.top, left, tabArea.bottom);
    tabArea.right = splitterRect.left;
}

void CUITabWnd::OnSize(UINT nType, int cx, int cy)
{
    CUIBaseTabWnd::OnSize(nType, cx, cy);
    if (scrollBarStyle) {
        const int room = cx - 2 * borderSize - 4 * ::GetSystemMetrics(SM_CXVSCROLL);
        const int minimum = 2 * ::GetSystemMetrics(SM_CXHSCROLL);
        // Half the room if that exceeds the minimum, else all of it, else 0, which LayoutScrollBar
        // treats as too narrow. With a minimum of 34, room of 200 gives 100, 50 gives 50 and 30
        // gives 0.
        scrollBarWidth = minimum < room / 2 ? room / 2 : minimum < room ? room : 0;
    }
    if (IsTabStyleOverlapping(tabStyle)) {
        // Whole-tab scrolling is worked out afresh for the new width. Redrawing is off meanwhile,
        // so the strip does not appear at offset 0 before EnsureTabVisible has moved it.
        scrollOffset = 0;
        firstShownTab = 0;
        SetRedraw(FALSE);
        LayoutTabs();
        EnsureTabVisible(activeTab);
        SetRedraw(TRUE);
        RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    } else {
        LayoutTabs();
    }
    SyncScrollBar();
}
