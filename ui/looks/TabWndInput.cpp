/*
 * Turns mouse, keyboard, command and drag input on a tab window into tab switches, scrolling and
 * resizing. A press on the splitter or resize handle sets splitterTracking or resizeTracking and
 * captures the mouse; from then on moves and the release serve that mode alone, until OnLButtonUp
 * or OnCancelMode ends it. Input not used up here goes on to the base class. Resizing, document
 * drags and scrolling are reported to the parent through messages, and the parent's answer decides
 * whether a resize starts or a drag move is taken over.
 */
#include "ui/looks/TabWnd.h"

#include <algorithm>
#include <vector>
#include "framework/App.h"
#include "framework/Menu.h"
#include "res/frame_ids.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/docking/TabbedToolbar.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"

namespace {

// The resize cursors, loaded once for every tab window.
HCURSOR ResizeCursor(BOOL vertical)
{
    static HCURSOR leftRight = nullptr;
    static HCURSOR upDown = nullptr;
    if (leftRight == nullptr) {
        leftRight = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_UI_DRAG_A));
        upDown = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_UI_DRAG_B));
    }
    return vertical ? upDown : leftRight;
}

// A label as a menu item shows it: a single "&" is doubled so it is not a
// mnemonic; "&&" already stands for one and stays.
CString MenuTextOfLabel(const CString& label)
{
    CString text;
    const int length = label.GetLength();
    for (int i = 0; i < length; i++) {
        const char ch = label[i];
        if (ch == '&') {
            // Pairs are taken from the left: "A&B" and "A&&B" both give "A&&B", and "A&&&B" gives
            // "A&&&&B", a pair followed by a single one.
            text += "&&";
            if (i + 1 < length && label[i + 1] == '&')
                i++;
        } else {
            text += ch;
        }
    }
    return text;
}

// Both points must use the same coordinates; the callers pass screen points, because
// dragStartPoint is compared with the mouse position after ClientToScreen.
BOOL BeyondDragDistance(CPoint from, CPoint to)
{
    // The horizontal drag distance serves both axes here.
    const int distance = ::GetSystemMetrics(SM_CXDRAG);
    return abs(to.x - from.x) >= distance || abs(to.y - from.y) >= distance;
}

} // namespace

// ---- Strip buttons ----

BOOL CUITabStripButton::IsPushed() const
{
    return pushed;
}

BOOL CUITabStripButton::IsHighlighted() const
{
    return hot;
}

BOOL CUITabWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // lParam holds the control's handle for a button click and is null for menu and accelerator
    // commands, which therefore go straight to the base class.
    const HWND from = (HWND)lParam;
    if (from != nullptr && HIWORD(wParam) == BN_CLICKED) {
        for (int kind : TabStripButtonKinds(tabStyle)) {
            CUITabStripButton* button = GetStripButton(kind);
            if (button != nullptr && button->GetSafeHwnd() == from) {
                OnStripButton(kind);
                return TRUE;
            }
        }
    }
    return CUIBaseTabWnd::OnCommand(wParam, lParam);
}

void CUITabWnd::OnStripButton(int kind)
{
    switch (kind) {
    case UITAB_BUTTON_LEFT:
        StepScroll(-1);
        break;
    case UITAB_BUTTON_RIGHT:
        if (listMode) {
            CRect button;
            buttonRight.GetWindowRect(&button);
            // In a mirrored window the button's leading edge on the screen is its right one, so
            // the menu is anchored there.
            const BOOL rightToLeft = (GetExStyle() & WS_EX_LAYOUTRTL) != 0;
            ShowOpenTabsMenu(rightToLeft ? button.right : button.left, button.bottom);
        } else {
            StepScroll(1);
        }
        break;
    case UITAB_BUTTON_FIRST:
    case UITAB_BUTTON_LAST:
        scrollOffset = kind == UITAB_BUTTON_FIRST ? 0 : maxScrollOffset;
        ComputeTabRects();
        UpdateScrollRange();
        RedrawWindow();
        break;
    case UITAB_BUTTON_CLOSE:
        // The window handles WM_CLOSE before SendMessage returns and may be destroyed by it, so
        // nothing uses the pointer afterwards.
        if (CWnd* window = GetActiveWindow())
            if (window->GetSafeHwnd() != nullptr)
                window->SendMessage(WM_CLOSE);
        break;
    }
}

BOOL CUITabWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* header = (const NMHDR*)lParam;
    if (header != nullptr) {
        // Changing a header column can change how far a list scrolls sideways, so the embedded bar
        // is brought up to date.
        if (header->code == HDN_ITEMCHANGEDA || header->code == HDN_ITEMCHANGEDW)
            SyncScrollBar();
        if (header->code == TTN_SHOW && tooltip.GetSafeHwnd() != nullptr && header->hwndFrom == tooltip.GetSafeHwnd())
            ::SetWindowPos(tooltip.GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return CUIBaseTabWnd::OnNotify(wParam, lParam, pResult);
}

// ---- Keyboard ----

BOOL CUITabWnd::PreTranslateMessage(MSG* pMsg)
{
    // Ctrl as it was when this key went down, not as it is now: keys typed
    // ahead while the program was busy come here after Ctrl went up.
    if (pMsg->message == WM_KEYDOWN && activeTab >= 0 && (pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT) &&
        (::GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        const int count = TabCount();
        // Going back means adding count - 1 under the modulo, so the index stays in range: with 4
        // tabs and tab 0 active, Page Up tries 3, 2 and 1. The key is used up even when no other
        // tab is visible.
        const int step = pMsg->wParam == VK_NEXT ? 1 : count - 1;
        for (int i = (activeTab + step) % count; i != activeTab; i = (i + step) % count) {
            if (!tabs[i]->visible)
                continue;
            ActivateTab(i);
            if (CWnd* window = GetActiveWindow())
                if (window->GetSafeHwnd() != nullptr)
                    window->SetFocus();
            NotifyTabActivated(activeTab);
            // ActivateTab may change activeTab, which the loop condition reads, so the loop has to
            // be left here.
            break;
        }
        return TRUE;
    }
    if (tooltip.GetSafeHwnd() != nullptr) {
        switch (pMsg->message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONUP:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONUP:
        case WM_NCMBUTTONDOWN:
        case WM_NCMBUTTONUP:
            tooltip.RelayEvent(pMsg);
            break;
        }
    }
    return CUIBaseTabWnd::PreTranslateMessage(pMsg);
}

// ---- Mouse ----

namespace {

BOOL InStripButton(const std::vector<HWND>& buttons, const CWnd* tabWnd, CPoint point)
{
    for (HWND button : buttons) {
        CRect rect;
        if (!::IsWindow(button) || !::GetWindowRect(button, &rect))
            continue;
        tabWnd->ScreenToClient(&rect);
        if (rect.PtInRect(point))
            return TRUE;
    }
    return FALSE;
}

} // namespace

void CUITabWnd::OnLButtonDown(UINT flags, CPoint point)
{
    // A disabled strip button lets its clicks through to this window.
    if (InStripButton(stripButtonWindows, this, point))
        return;
    // The splitter and resize handle are tested before the tabs, and capture keeps moves and the
    // release coming when the mouse leaves the window.
    if (!splitterRect.IsRectEmpty() && splitterRect.PtInRect(point)) {
        splitterTracking = TRUE;
        SetCapture();
        return;
    }
    if (resizeMode != 0 && resizeHandle.PtInRect(point)) {
        BeginResizeTracking(point);
        return;
    }
    if (IsMdiTabWindow() && activeTab >= 0 && TabFromPoint(point) == activeTab)
        ReactivateMdiChild();
    if (CWnd* target = GetClickForwardTarget(point)) {
        CPoint at = point;
        MapWindowPoints(target, &at, 1);
        target->SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(at.x, at.y));
        return;
    }
    CUIBaseTabWnd::OnLButtonDown(flags, point);
}

void CUITabWnd::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (InStripButton(stripButtonWindows, this, point))
        return;
    if (CWnd* target = GetClickForwardTarget(point)) {
        CPoint at = point;
        MapWindowPoints(target, &at, 1);
        target->SendMessage(WM_LBUTTONDBLCLK, flags, MAKELPARAM(at.x, at.y));
        return;
    }
    CUIBaseTabWnd::OnLButtonDblClk(flags, point);
}

void CUITabWnd::OnMouseMove(UINT flags, CPoint point)
{
    if (resizeTracking) {
        TrackResize(point);
        return;
    }
    if (splitterTracking) {
        const int minimum = 2 * ::GetSystemMetrics(SM_CXHSCROLL);
        // The width runs from the mouse to scrollBarLimit. With a limit of 300, tabs from 68 and a
        // minimum of 34, the mouse at 200 gives 100, at 50 the cap of 227 and at 290 the minimum,
        // which also wins when both bounds cannot be met.
        scrollBarWidth = std::max(minimum, std::min(scrollBarLimit - point.x, scrollBarLimit - tabArea.left - 5));
        LayoutTabs();
        return;
    }
    if (IsMdiTabWindow() && ::GetCapture() == m_hWnd && dragging) {
        CPoint screen = point;
        ClientToScreen(&screen);
        // The parent hears of the move only once the mouse has gone past the drag distance; a
        // nonzero answer means it has dealt with the move and the base class is skipped.
        if (BeyondDragDistance(dragStartPoint, screen) && GetParent() != nullptr &&
            GetParent()->SendMessage(UIM_ON_TABGROUPMOUSEMOVE, flags, MAKELPARAM(point.x, point.y)) != 0)
            return;
    }
    if (!threeD) {
        CUIVisualManager* look = GetVisualManager();
        if (look->ForcesTabHotTracking())
            hotTracking = TRUE;
        else if (flatStyle4 && !look->KeepsTabHotTracking())
            hotTracking = FALSE;
    }
    CUIBaseTabWnd::OnMouseMove(flags, point);
}

void CUITabWnd::OnLButtonUp(UINT flags, CPoint point)
{
    if (resizeTracking) {
        EndResizeTracking(TRUE);
        return;
    }
    if (splitterTracking) {
        splitterTracking = FALSE;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        return;
    }
    if (IsMdiTabWindow()) {
        CPoint screen = point;
        ClientToScreen(&screen);
        // A release counts as a drop only past the drag distance; otherwise it is a click and
        // reactivates the child. A drop inside the tab area sends the parent nothing.
        if (::GetCapture() == m_hWnd && dragging && BeyondDragDistance(dragStartPoint, screen)) {
            ::ReleaseCapture();
            if (!IsPtInTabArea(point.x, point.y) && GetParent() != nullptr)
                GetParent()->SendMessage(UIM_ON_MOVETABCOMPLETE, (WPARAM)this, MAKELPARAM(point.x, point.y));
            if (TabCount() == 0) {
                // The last document moved to another group: this group goes.
                DestroyWindow();
                // The object frees itself, so it must live on the heap and no member or base class
                // call may follow.
                delete this;
                return;
            }
        } else {
            ReactivateMdiChild();
        }
    }
    CUIBaseTabWnd::OnLButtonUp(flags, point);
}

void CUITabWnd::OnCancelMode()
{
    // Capture has to be tested before the base class runs, because default handling of
    // WM_CANCELMODE releases it.
    if (IsMdiTabWindow() && ::GetCapture() == m_hWnd && GetParent() != nullptr)
        GetParent()->SendMessage(UIM_ON_CANCELTABMOVE, 0, 0);
    CUIBaseTabWnd::OnCancelMode();
    // Cancelling a resize removes the tracker and reports nothing to the parent, while a cancelled
    // splitter drag keeps its last width.
    if (resizeTracking)
        EndResizeTracking(FALSE);
    if (splitterTracking) {
        splitterTracking = FALSE;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
}

BOOL CUITabWnd::OnSetCursor(CWnd* pWnd, UINT hitTest, UINT message)
{
    if (hitTest == HTCLIENT) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        HCURSOR cursor = nullptr;
        if (threeD && !splitterRect.IsRectEmpty() && splitterRect.PtInRect(point))
            cursor = ResizeCursor(FALSE);
        else if (resizeMode == 1 && resizeHandle.PtInRect(point))
            cursor = ResizeCursor(FALSE);
        else if (resizeMode == 2 && resizeHandle.PtInRect(point))
            cursor = ResizeCursor(TRUE);
        if (cursor != nullptr) {
            ::SetCursor(cursor);
            return TRUE;
        }
    }
    return CUIBaseTabWnd::OnSetCursor(pWnd, hitTest, message);
}

// ---- Resize tracking ----

void CUITabWnd::BeginResizeTracking(CPoint point)
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    CRect bounds(0, 0, 0, 0);
    // The parent fills in the limits in screen coordinates; a zero answer or an empty rectangle
    // means no resize, and nothing has been changed yet at this point.
    if (parent->SendMessage(UIM_GETDRAGBOUNDS, (WPARAM)this, (LPARAM)&bounds) == 0 || bounds.IsRectEmpty())
        return;
    dragBounds = bounds;
    resizeTracking = TRUE;
    SetCapture();
    trackerRect = resizeHandle;
    ClientToScreen(&trackerRect);
    TrackResize(point);
}

void CUITabWnd::TrackResize(CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    // Each move starts again from the handle, so clamping does not add up. The tracker is centred
    // on the mouse, then limited: a 5 wide handle with the mouse at 400 would start at 398, but
    // limits of 100 to 350 hold it at 345.
    CRect tracker = resizeHandle;
    ClientToScreen(&tracker);
    if (resizeMode == 1) {
        const int width = tracker.Width();
        int left = screen.x - width / 2;
        left = std::max<int>(dragBounds.left, std::min<int>(left, dragBounds.right - width));
        tracker.OffsetRect(left - tracker.left, 0);
    } else {
        const int height = tracker.Height();
        int top = screen.y - height / 2;
        top = std::max<int>(dragBounds.top, std::min<int>(top, dragBounds.bottom - height));
        tracker.OffsetRect(0, top - tracker.top);
    }
    DrawResizeTracker(tracker, trackerDrawn ? trackerRect : CRect(0, 0, 0, 0));
    trackerDrawn = TRUE;
    trackerRect = tracker;
}

void CUITabWnd::EndResizeTracking(BOOL complete)
{
    if (trackerDrawn)
        DrawResizeTracker(CRect(0, 0, 0, 0), trackerRect);
    trackerDrawn = FALSE;
    resizeTracking = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (!complete || GetParent() == nullptr)
        return;
    // Only the dragged edge moves, and this window does not size itself: the parent gets the
    // wanted rectangle. It is a local variable, so its address is good only while SendMessage
    // runs.
    CRect window;
    GetWindowRect(&window);
    if (resizeMode == 1)
        window.right = trackerRect.right;
    else
        window.bottom = trackerRect.bottom;
    GetParent()->SendMessage(UIM_ON_DRAGCOMPLETE, (WPARAM)this, (LPARAM)&window);
}

void CUITabWnd::DrawResizeTracker(const CRect& newRect, const CRect& oldRect)
{
    // Inverted on the desktop: drawing a rectangle a second time removes it.
    HDC screen = ::GetDCEx(nullptr, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    if (screen == nullptr)
        return;
    HGDIOBJ oldBrush = ::SelectObject(screen, GetGlobalData().brushHalftone.GetSafeHandle());
    auto invert = [screen](const CRect& rect) {
        if (rect.IsRectEmpty())
            return;
        const int thickness = std::min(rect.Width(), rect.Height()) / 2 + 1;
        CRect inner = rect;
        inner.DeflateRect(thickness, thickness);
        // Inverting a pixel twice brings it back, so a rectangle with no hollow middle is filled
        // in one go instead of by strips that would overlap. A handle 5 wide has thickness 3 and
        // leaves no middle.
        if (inner.IsRectEmpty()) {
            ::PatBlt(screen, rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
            return;
        }
        ::PatBlt(screen, rect.left, rect.top, rect.Width(), thickness, PATINVERT);
        ::PatBlt(screen, rect.left, rect.bottom - thickness, rect.Width(), thickness, PATINVERT);
        ::PatBlt(screen, rect.left, rect.top + thickness, thickness, rect.Height() - 2 * thickness, PATINVERT);
        ::PatBlt(screen, rect.right - thickness, rect.top + thickness, thickness, rect.Height() - 2 * thickness,
                 PATINVERT);
    };
    invert(oldRect);
    invert(newRect);
    ::SelectObject(screen, oldBrush);
    ::ReleaseDC(nullptr, screen);
}

// ---- The embedded scroll bar ----

void CUITabWnd::SyncScrollBar()
{
    if (!scrollBarStyle || scrollBar.GetSafeHwnd() == nullptr)
        return;
    CWnd* window = GetActiveWindow();
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    // The bar is disabled rather than hidden when there is nothing to scroll. A range of 0 to 99
    // with a page of 100 fits; 0 to 199 with a page of 50 does not and enables it.
    if (window == nullptr || window->GetSafeHwnd() == nullptr ||
        !::GetScrollInfo(window->GetSafeHwnd(), SB_HORZ, &info) || info.nMin + (int)info.nPage >= info.nMax) {
        scrollBar.EnableWindow(FALSE);
        return;
    }
    scrollBar.EnableWindow(TRUE);
    scrollBar.SetScrollInfo(&info);
}

void CUITabWnd::OnHScroll(UINT code, UINT pos, CScrollBar* pScrollBar)
{
    if (pScrollBar == nullptr || pScrollBar->GetSafeHwnd() != scrollBar.GetSafeHwnd() || inHScroll) {
        CUIBaseTabWnd::OnHScroll(code, pos, pScrollBar);
        return;
    }
    CUITabEntry* entry = EntryAt(activeTab);
    CWnd* window = entry != nullptr ? entry->window : nullptr;
    if (window == nullptr || window->GetSafeHwnd() == nullptr)
        return;
    // The messages sent below can lead back into this handler; while the flag is set such calls go
    // to the base class. The early returns come before it is set, so they cannot leave it on.
    inHScroll = TRUE;
    HWND hWnd = window->GetSafeHwnd();
    if (entry->listView && (code == SB_THUMBTRACK || code == SB_THUMBPOSITION)) {
        // A list view ignores thumb positions sent to it: it scrolls by
        // difference only.
        const int now = ::GetScrollPos(hWnd, SB_HORZ);
        ::SendMessageA(hWnd, LVM_SCROLL, (WPARAM)((int)pos - now), 0);
    }
    ::SendMessageA(hWnd, WM_HSCROLL, MAKEWPARAM(code, pos), 0);
    // The window decides how far it really scrolls, so the embedded bar takes its position back
    // from it. The window's own bar is then hidden, leaving the embedded one.
    scrollBar.SetScrollPos(::GetScrollPos(hWnd, SB_HORZ));
    ::ShowScrollBar(hWnd, SB_HORZ, FALSE);
    if (CWnd* parent = GetParent())
        parent->SendMessage(UIM_ON_HSCROLL, MAKEWPARAM(code, pos), 0);
    inHScroll = FALSE;
}

// ---- The open-tabs list ----

BOOL CUITabWnd::ShowOpenTabsMenu(int x, int y)
{
    if (g_contextMenuManager == nullptr)
        return FALSE;
    struct Item
    {
        CString text;
        int index;
    };
    std::vector<Item> items;
    for (int i = 0; i < TabCount(); i++) {
        if (tabs[i]->visible)
            items.push_back(Item{MenuTextOfLabel(tabs[i]->label), i});
    }
    // The order ignores case, and tabs with equal labels keep their order in the strip.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return lstrcmpiA(a.text, b.text) < 0; });

    HMENU menu = ::CreatePopupMenu();
    if (menu == nullptr)
        return FALSE;
    for (const Item& item : items) {
        const UINT command = TabListCommand(item.index);
        ::AppendMenuA(menu, MF_STRING, command, item.text);
        CWnd* window = tabs[item.index]->window;
        if (window == nullptr || window->GetSafeHwnd() == nullptr)
            continue;
        HICON icon = (HICON)window->SendMessage(WM_GETICON, ICON_SMALL, 0);
        if (icon == nullptr)
            icon = (HICON)::GetClassLongPtrA(window->GetSafeHwnd(), GCLP_HICONSM);
        AddTabListMenuIcon(command, icon);
    }
    // The menu is open until TrackMenu returns, and this window can be destroyed meanwhile. The
    // local copy of the handle allows that to be checked without reading a member.
    const HWND self = m_hWnd;
    const UINT chosen = g_contextMenuManager->TrackMenu(menu, x, y, this);
    ClearTabListMenuIcons();
    ::DestroyMenu(menu);
    if (!::IsWindow(self))
        return TRUE;
    // The tab count is read again because tabs may have come or gone while the menu was open; a
    // negative result leaves the active tab alone.
    const int tab = TabFromListCommand(chosen, TabCount());
    if (tab >= 0)
        ActivateTab(tab);
    return TRUE;
}

// ---- Customise drops ----

DROPEFFECT CUITabWnd::OnDragEnterData(COleDataObject* data, DWORD keyState, CPoint point)
{
    // Entering counts as a first move, so it can already switch the tab.
    return OnDragOverData(data, keyState, point);
}

DROPEFFECT CUITabWnd::OnDragOverData(COleDataObject* data, DWORD keyState, CPoint point)
{
    if (data == nullptr || m_hWnd == nullptr || UI_PERMANENT_AS(CUITabbedToolbar, ::GetParent(m_hWnd)) == nullptr)
        return DROPEFFECT_NONE;
    // Only an item the toolbar could take: made to check and dropped again.
    CUIToolbarButton* item = CUIToolbarButton::CreateFromDataObject(*data);
    if (item == nullptr)
        return DROPEFFECT_NONE;
    delete item;
    // Moving over another tab activates it, so the drag can go on to that tab's window. The effect
    // returned does not depend on the tab hit.
    const int tab = TabFromPoint(point);
    if (tab >= 0 && tab != activeTab)
        ActivateTab(tab);
    return (keyState & MK_CONTROL) != 0 ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}
