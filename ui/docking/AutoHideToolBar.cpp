/*
 * Keeps the pane buttons of an auto-hide strip and turns mouse events over them into pane actions.
 * AddPaneButton creates a button that the strip owns until RemovePaneButton deletes it. Removing
 * the last one destroys the window, and with it the strip object, so a caller must not touch a
 * strip after a removal. A hover starts a timer in OnMouseMove, and OnTimer looks under the cursor
 * again before it slides the pane in. Position and visibility of the strip go through the dock bar
 * that is its parent window.
 */
#include "ui/docking/AutoHideToolBar.h"

#include <algorithm>
#include <new>

#include "framework/Gdi.h"
#include "ui/docking/AutoHideButton.h"
#include "ui/docking/AutoHideDockBar.h"
#include "ui/docking/DockBarRow.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/frame/OffscreenDC.h"

IMPLEMENT_DYNCREATE(CUIAutoHideToolBar, CUIControlBar)

BEGIN_MESSAGE_MAP(CUIAutoHideToolBar, CUIControlBar)
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CRuntimeClass* CUIAutoHideToolBar::buttonClass = RUNTIME_CLASS(CUIAutoHideButton);

CUIAutoHideToolBar::CUIAutoHideToolBar() : hoverPending(FALSE), hoverTimer(0), hoverStart(0) {}

CUIAutoHideToolBar::~CUIAutoHideToolBar()
{
    for (CUIAutoHideButton* pButton : buttons)
        delete pButton;
    buttons.clear();
}

// Ignores both arguments and also resizes the window to the result. An empty strip answers 0 by 0
// and leaves its window alone.
CSize CUIAutoHideToolBar::CalcSizeForLength(int, DWORD)
{
    if (buttons.empty())
        return CSize(0, 0);
    const CSize size = buttons.back()->CalcButtonSize();
    if (m_hWnd != nullptr)
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return size;
}

// Reports the size the window has now instead of working one out, so it follows what
// CalcSizeForLength or AddPaneButton set last. Without a window it is 0 by 0.
CSize CUIAutoHideToolBar::CalcLayoutSize(BOOL, BOOL)
{
    CRect window(0, 0, 0, 0);
    if (m_hWnd != nullptr)
        GetWindowRect(&window);
    return window.Size();
}

void CUIAutoHideToolBar::PaintContent(CDC* pDC)
{
    if (pDC == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    // Straight onto the window when no off-screen bitmap can be had.
    COffscreenDC buffer(pDC, client);
    CDC* pTarget = buffer.Target();
    CUIControlBar::PaintContent(pTarget);
    for (CUIAutoHideButton* pButton : buttons) {
        if (pButton->IsButtonVisible())
            pButton->DrawButton(pTarget);
    }
}

// Only switching on reaches the other strips; switching off changes this one alone.
void CUIAutoHideToolBar::SetActiveInGroup(BOOL flag)
{
    CUIControlBar::SetActiveInGroup(flag);
    if (!flag)
        return;
    CUIAutoHideDockBar* pDockBar = GetAutoHideDockBar();
    if (pDockBar == nullptr)
        return;
    // The base version is called by name, so the others just drop their flag. Through the override
    // each would run this method again. With strips A, B and C, activating B clears A and C, and
    // the dock bar is laid out once at the end.
    for (CUIAutoHideToolBar* pOther : pDockBar->CollectGroup(this)) {
        if (pOther != this)
            pOther->CUIControlBar::SetActiveInGroup(FALSE);
    }
    CRect client;
    pDockBar->GetClientRect(&client);
    pDockBar->OnDockBarResized(client);
}

BOOL CUIAutoHideToolBar::ShowBarContextMenu(int, int)
{
    return FALSE;
}

void CUIAutoHideToolBar::SetGroupFlags(BOOL first, BOOL last, BOOL active)
{
    groupFlags[0] = first;
    groupFlags[1] = last;
    groupFlags[2] = active;
}

CUIAutoHideDockBar* CUIAutoHideToolBar::GetAutoHideDockBar() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    // FromHandlePermanent finds only window objects that already exist and creates no temporary
    // one, so a foreign parent gives null here.
    CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    return pParent != nullptr && pParent->IsKindOf(RUNTIME_CLASS(CUIAutoHideDockBar))
               ? static_cast<CUIAutoHideDockBar*>(pParent)
               : nullptr;
}

// Returns null when the pane, the class, the creation or the attachment fails, and deletes a
// button already made. The strip owns the button only once it is in the list.
CUIAutoHideButton* CUIAutoHideToolBar::AddPaneButton(CUIDockingControlBar* pPane, DWORD alignment)
{
    if (pPane == nullptr || !pPane->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)) || buttonClass == nullptr)
        return nullptr;
    CObject* pObject = buttonClass->CreateObject();
    if (pObject == nullptr)
        return nullptr;
    // buttonClass is public and can be replaced, so the created object is checked before the
    // static_cast relies on its type.
    if (!pObject->IsKindOf(RUNTIME_CLASS(CUIAutoHideButton))) {
        delete pObject;
        return nullptr;
    }
    CUIAutoHideButton* pButton = static_cast<CUIAutoHideButton*>(pObject);
    if (!pButton->AttachToStrip(this, pPane, alignment)) {
        delete pButton;
        return nullptr;
    }
    // The first button gives the strip its size: a window of 0 by 0 with a button of 80 by 22
    // becomes 80 by 22. Later buttons leave the window as it is.
    if (buttons.empty() && m_hWnd != nullptr) {
        const CSize size = pButton->CalcButtonSize();
        CRect window;
        GetWindowRect(&window);
        SetWindowPos(nullptr, 0, 0, window.Width() + size.cx, window.Height() + size.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    try {
        buttons.push_back(pButton);
    } catch (const std::bad_alloc&) {
        delete pButton;
        return nullptr;
    }
    return pButton;
}

// Cancels a waiting hover even if it was meant for another pane. Returns FALSE when the pane has
// no button here.
BOOL CUIAutoHideToolBar::RemovePaneButton(CUIDockingControlBar* pPane)
{
    if (hoverTimer != 0 && m_hWnd != nullptr)
        KillTimer(hoverTimer);
    hoverTimer = 0;
    hoverPending = FALSE;
    auto it = std::find_if(buttons.begin(), buttons.end(),
                           [pPane](CUIAutoHideButton* pButton) { return pButton->GetPane() == pPane; });
    if (it == buttons.end())
        return FALSE;
    delete *it;
    buttons.erase(it);
    if (buttons.empty() && m_hWnd != nullptr) {
        if (CUIAutoHideDockBar* pDockBar = GetAutoHideDockBar()) {
            // The dock bar forgets the strip and closes the gap first. After DestroyWindow it
            // would be left with a pointer to a deleted object.
            pDockBar->RemoveBar(this);
            CRect client;
            pDockBar->GetClientRect(&client);
            pDockBar->OnDockBarResized(client);
        }
        // The window's end deletes the strip.
        DestroyWindow();
    }
    // The strip may be deleted by now, so no member may be read from here on.
    return TRUE;
}

// With delay the strip's own visibility is left alone, so a caller can change several buttons and
// call UpdateStripVisibility once. FALSE means that the pane has no button here.
BOOL CUIAutoHideToolBar::ShowPaneButton(CUIDockingControlBar* pPane, BOOL show, BOOL delay)
{
    CUIAutoHideButton* pButton = FindPaneButton(pPane);
    if (pButton == nullptr)
        return FALSE;
    pButton->SetButtonVisible(show);
    if (!delay)
        UpdateStripVisibility();
    return TRUE;
}

void CUIAutoHideToolBar::UpdateStripVisibility()
{
    CUIAutoHideDockBar* pDockBar = GetAutoHideDockBar();
    if (pDockBar == nullptr)
        return;
    const int visible = CountVisibleButtons();
    if (visible > 0 && !IsWindowVisible())
        pDockBar->ShowBarInRow(this, TRUE, FALSE);
    else if (visible == 0)
        pDockBar->ShowBarInRow(this, FALSE, FALSE);
}

void CUIAutoHideToolBar::RestoreAllPanes(CUIDockingControlBar* pFirstPane)
{
    // Restoring removes buttons and may destroy the strip: work on a copy
    // of the panes, never on the list itself.
    std::vector<CUIDockingControlBar*> panes;
    for (CUIAutoHideButton* pButton : buttons)
        panes.push_back(pButton->GetPane());
    for (CUIDockingControlBar* pPane : panes) {
        // Checked for each pane in turn, since restoring one may have ended a window further on in
        // the copy.
        if (IsLiveWindow(pPane))
            pPane->RestoreFromAutoHide(pFirstPane);
    }
}

int CUIAutoHideToolBar::CountVisibleButtons() const
{
    return (int)std::count_if(buttons.begin(), buttons.end(),
                              [](const CUIAutoHideButton* pButton) { return pButton->IsButtonVisible(); });
}

CUIAutoHideButton* CUIAutoHideToolBar::FindPaneButton(const CUIDockingControlBar* pPane) const
{
    for (CUIAutoHideButton* pButton : buttons) {
        if (pButton->GetPane() == pPane)
            return pButton;
    }
    return nullptr;
}

// Hidden buttons are never hit, even if they still have a rectangle under the point. Where buttons
// overlap, the earlier one in the list wins.
CUIAutoHideButton* CUIAutoHideToolBar::FindPaneButtonAt(CPoint client) const
{
    for (CUIAutoHideButton* pButton : buttons) {
        if (pButton->IsButtonVisible() && pButton->GetRect().PtInRect(client))
            return pButton;
    }
    return nullptr;
}

CUIDockingControlBar* CUIAutoHideToolBar::GetFirstPane() const
{
    return buttons.empty() ? nullptr : buttons.front()->GetPane();
}

// Starts one hover at a time, and only for a pane that is not visible. Moving on to another button
// does not restart the delay; OnTimer decides by where the cursor is then.
void CUIAutoHideToolBar::OnMouseMove(UINT nFlags, CPoint point)
{
    CUIAutoHideButton* pButton = FindPaneButtonAt(point);
    if (pButton != nullptr && !hoverPending && pButton->GetPane() != nullptr &&
        !pButton->GetPane()->IsWindowVisible()) {
        hoverPending = TRUE;
        if (hoverTimer != 0)
            KillTimer(hoverTimer);
        hoverStart = CUIFrameDockManager::HoverNow();
        hoverTimer = SetTimer(kHoverTimer, kHoverDelay, nullptr);
    }
    CUIControlBar::OnMouseMove(nFlags, point);
}

void CUIAutoHideToolBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kHoverTimer) {
        Default();
        return;
    }
    // A tick that comes before the delay on the dock manager's clock (Wine
    // may fire early or a test may deliver it) keeps the hover waiting.
    if (hoverPending && CUIFrameDockManager::HoverNow() - hoverStart < kHoverDelay)
        return;
    // Windows timers repeat, so the early return above simply waits for the next tick, and the
    // timer must be stopped here to fire only once per hover.
    KillTimer(kHoverTimer);
    hoverTimer = 0;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    // Looked up afresh, because the button may have gone or the cursor moved on during the delay.
    // No button under the cursor means no slide.
    CUIAutoHideButton* pButton = FindPaneButtonAt(cursor);
    const BOOL wasPending = hoverPending;
    hoverPending = FALSE;
    if (wasPending && pButton != nullptr && pButton->GetPane() != nullptr &&
        !pButton->GetPane()->IsWindowVisible())
        pButton->SlidePaneInOrOut(TRUE);
}

void CUIAutoHideToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (CUIAutoHideButton* pButton = FindPaneButtonAt(point)) {
        if (IsLiveWindow(pButton->GetPane()))
            pButton->GetPane()->SetFocus();
    }
    CUIControlBar::OnLButtonDown(nFlags, point);
}

void CUIAutoHideToolBar::OnNcDestroy()
{
    if (hoverTimer != 0)
        KillTimer(hoverTimer);
    hoverTimer = 0;
    CUIControlBar::OnNcDestroy();
}

// Last call for a destroyed window. A strip must therefore come from the heap, and nobody else may
// delete it once its window exists.
void CUIAutoHideToolBar::PostNcDestroy()
{
    delete this;
}
