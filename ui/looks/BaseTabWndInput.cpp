// The tab window's mouse and editing behaviour: activation by click, hot
// tracking, dragging tabs along the strip, tearing a docking pane's tab off
// into a floating frame, and in-place renaming.
#include "ui/looks/BaseTabWnd.h"

#include <stdlib.h>
#include "framework/Frame.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/GlobalUIData.h"

namespace {

// Mouse messages drive four pieces of shared state: activeTab, hotTab, pressedTab and dragging. A
// press either activates the tab at once or, with activateOnRelease, only records it, and then
// starts a drag of the active tab. Moves during the drag swap tabs inside the strip or try to tear
// the tab off outside it, and the release reports a changed position to the parent. Hot tracking,
// dragging and renaming share one mouse capture, so each release first checks that this window
// holds it. While the rename edit is open, PreTranslateMessage filters input before the handlers
// see it.
const UINT kRenameEditId = 1;

// Whether a bar may leave a tab window as a floating window of its own:
// docking panes (wrappers included) may, plain toolbars may not.
BOOL BarLeavesTabWindow(const CUIControlBar* bar)
{
    return bar->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar));
}

} // namespace

// ---- Activation and dragging ----

BOOL CUIBaseTabWnd::ActivateByMouse(int index)
{
    // Must be taken before ActivateTab changes activeTab. It is not put back when the activation
    // is refused.
    previousActiveTab = activeTab;
    activationNotified = FALSE;
    mouseActivation = TRUE;
    if (!ActivateTab(index)) {
        activationNotified = TRUE;
        mouseActivation = FALSE;
        return FALSE;
    }
    // The flag was cleared before ActivateTab, so if it is set here the notification already went
    // out during that call and must not be sent twice.
    if (!activationNotified)
        NotifyTabActivated(activeTab);
    mouseActivation = FALSE;
    return TRUE;
}

void CUIBaseTabWnd::BeginTabDrag()
{
    dragging = TRUE;
    SetCapture();
    ::GetCursorPos(&dragStartPoint);
    // Stays fixed while swaps change activeTab; OnLButtonUp compares the two to tell whether the
    // tab moved.
    dragStartTab = activeTab;
    CRect rect(0, 0, 0, 0);
    if (CUITabEntry* entry = EntryAt(activeTab))
        rect = entry->rect;
    ClientToScreen(&rect);
    // Distance in screen pixels from the tab's left edge to the cursor: edge at 100 and cursor at
    // 130 give 30. OnMouseMove uses it to put the cursor back on the tab after a swap. Without an
    // active tab it is measured from the client area's left edge.
    dragOffset = dragStartPoint.x - rect.left;
}

void CUIBaseTabWnd::EndTabDrag()
{
    dragging = FALSE;
    if (m_hWnd != nullptr && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CUIBaseTabWnd::OnLButtonDown(UINT flags, CPoint point)
{
    CWnd::OnLButtonDown(flags, point);
    if (hotTab == -1)
        hotTab = TabFromPoint(point);
    if (hotTab == -1)
        return;
    // Nothing is activated yet: OnLButtonUp does that if the cursor is still on the pressed tab.
    // The drag started here moves the active tab, which need not be the pressed one.
    if (activateOnRelease) {
        pressedTab = hotTab;
        BeginTabDrag();
        return;
    }
    const int tab = TabFromPoint(point);
    if (tab != -1 && tab != activeTab) {
        if (!ActivateByMouse(tab))
            return;
    }
    const int oldHot = hotTab;
    hotTab = -1;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (oldHot != activeTab)
        RepaintTab(oldHot);
    // Activation may have laid the tabs out anew, so the point is tested again; a drag starts only
    // if the same tab is still under the cursor.
    if (tab != -1 && TabFromPoint(point) == tab)
        BeginTabDrag();
}

void CUIBaseTabWnd::OnRButtonDown(UINT flags, CPoint point)
{
    if (rightClickActivates) {
        const int tab = TabFromPoint(point);
        if (tab != -1 && tab != activeTab)
            ActivateByMouse(tab);
    }
    CWnd::OnRButtonDown(flags, point);
}

void CUIBaseTabWnd::OnLButtonUp(UINT flags, CPoint point)
{
    // Tested before the activation further down, so a tab activated by this release is not
    // reported as moved. Dragging tab 1 over tab 2 leaves dragStartTab at 1 and activeTab at 2,
    // and the parent receives 1 and 2.
    if (dragging && activeTab != dragStartTab && m_hWnd != nullptr) {
        HWND parent = ::GetParent(m_hWnd);
        ::SendMessageA(parent, UIM_ON_MOVE_TAB, (WPARAM)dragStartTab, (LPARAM)activeTab);
        // Inside a tabbed pane the owner frame is told as well, unless it is the parent that has
        // just been told.
        if (CUIBaseTabbedBar* pane = UI_PERMANENT_AS(CUIBaseTabbedBar, parent)) {
            CFrameWnd* frame = GetOwnerFrame(pane);
            if (frame != nullptr && frame->GetSafeHwnd() != parent)
                frame->SendMessage(UIM_ON_MOVE_TAB, (WPARAM)dragStartTab, (LPARAM)activeTab);
        }
    }
    EndTabDrag();
    if (!activateOnRelease) {
        hotTab = -1;
        pressedTab = -1;
    } else {
        const BOOL style4 = IsFlatStyle4();
        if (hotTab != -1 && hotTab == pressedTab && hotTab != activeTab) {
            if (!ActivateByMouse(hotTab)) {
                pressedTab = -1;
                if (!style4)
                    hotTab = -1;
                if (::GetCapture() == m_hWnd)
                    ::ReleaseCapture();
            }
        }
        // The old indices are kept because both tabs are repainted only after the state is
        // cleared.
        const int oldPressed = pressedTab;
        const int oldHot = hotTab;
        pressedTab = -1;
        if (!style4)
            hotTab = -1;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        RepaintTab(oldPressed);
        if (oldHot != oldPressed)
            RepaintTab(oldHot);
        if (style4) {
            CRect top, bottom;
            GetTabAreaRects(top, bottom);
            InvalidateRect(&top);
            InvalidateRect(&bottom);
            UpdateWindow();
        }
    }
    CWnd::OnLButtonUp(flags, point);
}

void CUIBaseTabWnd::OnMouseMove(UINT flags, CPoint point)
{
    const int oldHot = hotTab;
    hotTab = TabFromPoint(point);
    // While a tab is held down no other tab may become hot, so releasing over a different tab
    // activates nothing.
    if (pressedTab != -1 && hotTab != pressedTab)
        hotTab = -1;
    if (hotTracking) {
        // The capture lets this window see the cursor leave the tabs even when it moves onto
        // another window. It is kept while a tab is pressed or dragged.
        if (hotTab != -1 && ::GetCapture() != m_hWnd)
            SetCapture();
        else if (hotTab == -1 && pressedTab == -1 && !dragging && ::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
    if (hotTab != oldHot) {
        RepaintTab(oldHot);
        RepaintTab(hotTab);
    }

    if (dragging) {
        if (!IsPtInTabArea(point.x, point.y)) {
            // A refusal leaves the drag running, so the next move outside the tab area tries
            // again.
            if (TearOffTab(UITAB_TEAROFF_MOUSE, activeTab, FALSE)) {
                // The floating frame carries the drag on; it holds the
                // capture if anyone does.
                EndTabDrag();
                return;
            }
        } else if (TabCount() > 1 && tabMovingAllowed) {
            const int tab = TabFromPoint(point);
            if (tab != -1 && tab != activeTab) {
                // After the swap the dragged entry sits at index tab, so that index is activated
                // to keep the dragged tab active. Dragging tab 1 onto tab 2 makes it tab 2.
                SwapTabs(tab, activeTab);
                LayoutTabs();
                ActivateTab(tab);
                // The moved tab may be narrower than the one it passed:
                // keep the cursor on it so that the next move does not swap
                // them back.
                if (TabFromPoint(point) != tab) {
                    CRect rect;
                    if (GetTabRect(tab, rect)) {
                        ClientToScreen(&rect);
                        // Only the horizontal position changes: a new left edge at screen x 200
                        // with a drag offset of 30 puts the cursor at 230, at its present height.
                        CPoint cursor = point;
                        ClientToScreen(&cursor);
                        ::SetCursorPos(rect.left + dragOffset, cursor.y);
                    }
                }
            }
        }
    }
    CWnd::OnMouseMove(flags, point);
}

void CUIBaseTabWnd::OnLButtonDblClk(UINT flags, CPoint point)
{
    // With renaming enabled a double click never tears a tab off, even when it misses the active
    // tab.
    if (IsInPlaceRenameEnabled()) {
        const int tab = TabFromPoint(point);
        if (tab != -1 && tab == activeTab)
            StartRenameTab(tab);
    } else if (GetClickForwardTarget(point) == nullptr) {
        TearOffTab(UITAB_TEAROFF_DBLCLICK, -1, FALSE);
    }
    CWnd::OnLButtonDblClk(flags, point);
}

void CUIBaseTabWnd::OnCancelMode()
{
    CWnd::OnCancelMode();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    const int oldHot = hotTab, oldPressed = pressedTab;
    hotTab = -1;
    pressedTab = -1;
    RepaintTab(oldHot);
    RepaintTab(oldPressed);
    // EndRename keeps the capture while a drag is on, so EndTabDrag follows to release it.
    EndRename();
    EndTabDrag();
}

// ---- Tearing off ----

BOOL CUIBaseTabWnd::TearOffTab(int mode, int index, BOOL flag)
{
    index = ResolveTabIndex(index);
    CUITabEntry* entry = EntryAt(index);
    if (entry == nullptr || !entry->detachable || entry->window == nullptr)
        return FALSE;
    if (!entry->window->IsKindOf(RUNTIME_CLASS(CUIControlBar)))
        return FALSE;
    CUIControlBar* bar = static_cast<CUIControlBar*>(entry->window);
    if (!bar->CanFloat())
        return FALSE;
    CRect floatRect;
    bar->GetWindowRect(&floatRect);
    // Asked before the drag distance is checked, so during a mouse drag the bar can be asked again
    // on successive moves.
    if (!bar->ConfirmFloat(floatRect, mode))
        return FALSE;
    if (mode == UITAB_TEAROFF_MOUSE) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        // Refused only while both distances are below the system limits. With limits of 4, a move
        // of 3 by 3 is too short, but 5 by 0 is enough.
        if (abs(cursor.x - dragStartPoint.x) < ::GetSystemMetrics(SM_CXDRAG) &&
            abs(cursor.y - dragStartPoint.y) < ::GetSystemMetrics(SM_CYDRAG))
            return FALSE;
    }
    if (!BarLeavesTabWindow(bar))
        return FALSE;
    CUIBaseTabbedBar* pane = UI_PERMANENT_AS(CUIBaseTabbedBar, ::GetParent(m_hWnd));
    if (pane == nullptr)
        return FALSE;

    const DWORD dockingMode = bar->GetDockingMode();
    const BOOL movesWithMouse = (dockingMode & UIDOCK_MODE_OUTLINE) != 0;
    if (mode == UITAB_TEAROFF_MOUSE && movesWithMouse)
        flag = TRUE;
    const BOOL wasActive = index == activeTab;
    if (bar->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)))
        static_cast<CUIDockingControlBar*>(bar)->EnableCaption(TRUE);
    // The pane ends a mouse drag with a button release of its own once the
    // tab is gone; the active index has then moved because a tab left, not
    // because one was moved, so that release must not report a moved tab.
    const BOOL wasDragging = dragging;
    if (mode == UITAB_TEAROFF_MOUSE)
        dragging = FALSE;
    // On failure the drag resumes only if the same bar is still at this index; otherwise there is
    // no tab left to drag.
    if (!pane->DetachTab(bar, index, mode, flag)) {
        if (EntryAt(index) != nullptr && EntryAt(index)->window == bar)
            dragging = wasDragging;
        return FALSE;
    }
    // A tab that was not active may have had its window hidden, so it must be shown in its new
    // place.
    if (!wasActive)
        bar->ShowWindow(SW_SHOW);

    // The tab window and its pane may be on their way out now: look at them
    // through their handles.
    HWND self = m_hWnd;
    if (self != nullptr && ::IsWindow(self)) {
        if (TabCount() == 0)
            ShowWindow(SW_HIDE);
        else if (VisibleTabCount() == 0)
            pane->ShowWindow(SW_HIDE);
        LayoutTabs();
    }

    CUIMiniFrameWnd* mini = bar->GetParentMiniFrame();
    if (mode == UITAB_TEAROFF_MOUSE && mini != nullptr) {
        if (movesWithMouse) {
            if (self != nullptr && ::GetCapture() == self)
                ::ReleaseCapture();
            mini->SetFocus();
            if (self != nullptr && ::IsWindow(self))
                ::SendMessageA(::GetParent(self), WM_IDLEUPDATECMDUI, TRUE, 0);
        } else if (dockingMode & UIDOCK_MODE_IMMEDIATE) {
            mini->SetFocus();
        }
    }

    // Everything after this call uses only local variables, so it does not depend on this tab
    // window surviving.
    if (self != nullptr && ::IsWindow(self) && TabCount() == 1 && hideSingleTab)
        pane->ReplaceByLastTab();

    if (mode == UITAB_TEAROFF_MOUSE && mini != nullptr && movesWithMouse) {
        // The bar floated hidden for the drag; the floating frame moves its
        // own window with the mouse, so it shows from the start.
        if (!mini->IsWindowVisible())
            mini->ShowWindow(SW_SHOWNA);
        mini->BeginMove();
        mini->ResetCaptionButtonStates();
    }
    return TRUE;
}

// ---- Renaming ----

BOOL CUIBaseTabWnd::StartRenameTab(int index)
{
    CUITabEntry* entry = EntryAt(index);
    if (!renameAllowed || entry == nullptr || entry->rect.IsRectEmpty() || m_hWnd == nullptr)
        return FALSE;
    // Only one edit can be open at a time; an earlier rename is dropped without being applied.
    EndRename();
    CRect rect = entry->rect;
    AdjustRenameEditRect(rect);
    CEdit* edit = new CEdit;
    if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, this, kRenameEditId)) {
        delete edit;
        return FALSE;
    }
    renameEdit = edit;
    renameTarget = index;
    edit->SetFont(&GetGlobalData().fontRegular);
    edit->SetWindowText(entry->label);
    edit->SetSel(0, -1);
    edit->SetFocus();
    // With the capture here, clicks outside the edit reach this window too, and
    // PreTranslateMessage can end the rename.
    SetCapture();
    return TRUE;
}

// Leaves the edit open whatever the result: the caller closes it on success, and after a refusal
// the user can correct the text. The parent is asked before the label changes, and a non-zero
// answer refuses it.
BOOL CUIBaseTabWnd::CommitRenameTab()
{
    if (renameEdit == nullptr || renameEdit->GetSafeHwnd() == nullptr)
        return FALSE;
    CString text;
    renameEdit->GetWindowText(text);
    if (text.IsEmpty() || !ValidateTabLabel(renameTarget, text))
        return FALSE;
    if (m_hWnd == nullptr)
        return FALSE;
    if (::SendMessageA(::GetParent(m_hWnd), UIM_ON_RENAME_TAB, (WPARAM)renameTarget, (LPARAM)(LPCSTR)text) != 0)
        return FALSE;
    return SetTabLabel(renameTarget, text);
}

BOOL CUIBaseTabWnd::ValidateTabLabel(int, const CString&)
{
    return TRUE;
}

void CUIBaseTabWnd::EndRename()
{
    CEdit* edit = renameEdit;
    // The members are cleared before the window is destroyed, because destroying it can send
    // messages back here; a nested call then finds no edit to destroy twice.
    renameEdit = nullptr;
    renameTarget = -1;
    if (edit != nullptr) {
        if (edit->GetSafeHwnd() != nullptr)
            edit->DestroyWindow();
        delete edit;
    }
    if (m_hWnd != nullptr && ::GetCapture() == m_hWnd && !dragging)
        ::ReleaseCapture();
}

BOOL CUIBaseTabWnd::PreTranslateMessage(MSG* pMsg)
{
    if (renameEdit == nullptr || renameEdit->GetSafeHwnd() == nullptr)
        return CWnd::PreTranslateMessage(pMsg);
    const HWND editHandle = renameEdit->GetSafeHwnd();
    switch (pMsg->message) {
    case WM_KEYDOWN:
        if (pMsg->wParam == VK_RETURN) {
            if (CommitRenameTab())
                EndRename();
            else
                ::MessageBeep((UINT)-1);
            return TRUE;
        }
        if (pMsg->wParam == VK_ESCAPE) {
            EndRename();
            return TRUE;
        }
        // Keys meant for another window are redirected, so typing reaches the edit even if it has
        // lost the focus.
        if (pMsg->hwnd != editHandle) {
            ::SendMessageA(editHandle, pMsg->message, pMsg->wParam, pMsg->lParam);
            return TRUE;
        }
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN: {
        // The edit holds the capture through its tab window: mouse
        // messages arrive here in the capturing window's coordinates.
        CPoint screen;
        ::GetCursorPos(&screen);
        CRect editRect;
        renameEdit->GetWindowRect(&editRect);
        if (editRect.PtInRect(screen)) {
            if (pMsg->hwnd != editHandle) {
                // The position is recomputed for the edit: with its client origin at screen (300,
                // 200), a cursor at (320, 205) is passed on as (20, 5).
                CPoint client = screen;
                ::ScreenToClient(editHandle, &client);
                ::SendMessageA(editHandle, pMsg->message, pMsg->wParam, MAKELPARAM(client.x, client.y));
                return TRUE;
            }
            break;
        }
        // Any listed button message outside the edit, a release included, cancels the rename
        // without applying the text. It is also swallowed, so that click does not activate a tab;
        // plain moves are swallowed but leave the edit open.
        if (pMsg->message != WM_MOUSEMOVE)
            EndRename();
        return TRUE;
    }
    default:
        break;
    }
    return CWnd::PreTranslateMessage(pMsg);
}
