#include "ui/docking/TabbedToolbar.h"

#include <commctrl.h>
#include <stdio.h>
#include <algorithm>
#include "ui/docking/MiniFrameWnd.h"
#include "ui/looks/TabWnd.h"

IMPLEMENT_SERIAL(CUITabbedToolbar, CUIToolBar, VERSIONABLE_SCHEMA | 2)

BEGIN_MESSAGE_MAP(CUITabbedToolbar, CUIToolBar)
    ON_WM_CREATE()
    ON_WM_NCDESTROY()
    ON_REGISTERED_MESSAGE(UIM_ONCHANGE_ACTIVE_TAB, OnChangeActiveTab)
END_MESSAGE_MAP()

CSize CalcTabbedToolbarTabWndSize(CSize largest, int borderSize, int stripHeight)
{
    return CSize(largest.cx + 2 * borderSize, stripHeight + largest.cy + 2 * borderSize + 2);
}

CUITabbedToolbar::CUITabbedToolbar() : laying(FALSE)
{
    SetBorders(0, 0, 0, 0);
}

CUITabbedToolbar::~CUITabbedToolbar()
{
    // The window goes while this is still a tabbed toolbar, so that its end
    // reaches our handler and the tab window's object outlives its window.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CUITabbedToolbar::CreateTabbedToolbar(CWnd* pParent, DWORD style, UINT id, DWORD flag)
{
    SetBarStyle(style & CBRS_ALIGN_ANY);
    const CString className = RegisterBarWindowClass();
    // A tabbed toolbar that may float gets a gripper; it lies horizontally.
    DWORD windowStyle = style;
    if ((flag & 1) != 0)
        windowStyle |= CBRS_GRIPPER;
    windowStyle &= ~(DWORD)(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT | CBRS_BORDER_RIGHT);
    return CUIControlBar::CreateBar(className, windowStyle, CRect(0, 0, 0, 0), pParent, id, flag);
}

int CUITabbedToolbar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The toolbar's own creation also lists it among the toolkit's toolbars.
    if (CUIToolBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    tabWnd.reset(new CUITabWnd);
    if (!tabWnd->CreateTabWindow(0, CRect(0, 0, client.Width(), client.Height()), this, kTabWndId, 1, FALSE)) {
        tabWnd.reset();
        return -1;
    }
    // The toolbars stay their owners' objects; the strip shows even for one
    // toolbar; no wrapping and no reordering by drag.
    tabWnd->SetAutoDestroy(FALSE);
    tabWnd->SetHideSingleTab(FALSE);
    tabWnd->EnableWrapWindows(FALSE);
    tabWnd->EnableTabMoving(FALSE);
    return 0;
}

void CUITabbedToolbar::OnNcDestroy()
{
    // The tab window, a child, has ended before this message.
    tabWnd.reset();
    CUIToolBar::OnNcDestroy();
}

LRESULT CUITabbedToolbar::OnChangeActiveTab(WPARAM, LPARAM)
{
    return 0;
}

BOOL CUITabbedToolbar::AddToolbarTab(CUIToolBar* pToolbar, BOOL visible, BOOL activate, BOOL detachable)
{
    if (!tabWnd || tabWnd->GetSafeHwnd() == nullptr || pToolbar == nullptr ||
        pToolbar->GetSafeHwnd() == nullptr)
        return FALSE;
    pToolbar->SetParent(tabWnd.get());
    pToolbar->SetOwner(GetOwner());
    // The tabbed toolbar's gripper moves them all; a tab has none.
    pToolbar->SetBarStyle(pToolbar->GetBarStyle() & ~(DWORD)CBRS_GRIPPER);
    CString label;
    pToolbar->GetWindowText(label);
    const int index = tabWnd->AppendTab(pToolbar, label, -1, detachable);
    if (index < 0)
        return FALSE;
    if (activate)
        tabWnd->ActivateTab(index);
    tabWnd->ShowTab(index, visible, TRUE, FALSE);
    RecordCurrentPosition();
    return TRUE;
}

CSize CUITabbedToolbar::CalcLayoutSize(BOOL, BOOL horizontal)
{
    CRect tabRect(0, 0, 0, 0);
    if (tabWnd && tabWnd->GetSafeHwnd() != nullptr)
        tabWnd->GetWindowRect(&tabRect);
    CRect borders(0, 0, 0, 0);
    DeflateForBorders(borders, horizontal);
    return CSize(tabRect.Width() - borders.Width(), tabRect.Height() - borders.Height());
}

void CUITabbedToolbar::RecordCurrentPosition()
{
    // The frame's layout asks the bars for their places again; one pass is
    // enough.
    if (tabWnd && tabWnd->GetSafeHwnd() != nullptr && m_hWnd != nullptr && !laying) {
        laying = TRUE;
        const CSize tabSize = CalcTabbedToolbarTabWndSize(tabWnd->GetMaxWindowSize(), tabWnd->GetTabBorderSize(),
                                                          tabWnd->GetTabsHeight());
        tabWnd->SetWindowPos(nullptr, 0, 0, tabSize.cx, tabSize.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        tabWnd->LayoutTabs();

        // The window takes the tab window's size plus the room its borders
        // and gripper take outside the client area, in both directions:
        // only then does the tab window fill the client area, and a toolbar
        // docked while it had no tabs gets its height.
        const CSize want = CalcLayoutSize(FALSE, IsHorizontal());
        CRect window;
        GetWindowRect(&window);
        if (window.Size() != want)
            SetWindowPos(nullptr, 0, 0, want.cx, want.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        StoreLayoutRect();
        RecalcHostLayout();
        laying = FALSE;
    }
    CUIToolBar::RecordCurrentPosition();
}
