// CUIPropertySheet, outlook look: the outlook bar at the sheet's left edge
// with one navigation pane holding a large button per page; a click turns
// the page, and the active page's button is drawn checked and kept in view.
#include "ui/looks/PropertySheet.h"

#include "framework/App.h"
#include "ui/frame/BaseControlBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/extras/OutlookWnd.h"
#include "ui/looks/OutlookBar.h"
#include "ui/looks/PropSheetNavPane.h"
#include "ui/looks/SheetNavigationLayout.h"

namespace {

// A visible child toolbar with the popup menu bar's border and alignment
// bits, as an outlook bar's own panes are made.
const DWORD kNavPaneStyle = 0x50402808;

} // namespace

CWnd* CUIPropertySheet::CreateOutlookNavigation()
{
    m_outlookBar.reset(new CUIOutlookBar);
    if (!m_outlookBar->CreateOutlookBar("", this, CRect(0, 0, 100, 100), SHEET_NAV_OUTLOOK_ID,
                                        WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT))
        return nullptr;
    if (CUIOutlookWnd* pages = m_outlookBar->GetOutlookWnd())
        pages->SetHideSingleTab(TRUE);
    m_navPane.reset(new CUIPropSheetNavPane);
    if (!m_navPane->CreatePane(m_outlookBar.get(), kNavPaneStyle, 1, 0))
        return m_outlookBar.get();
    m_navPane->SetSheet(this);
    m_outlookBar->AddPage(m_navPane.get(), TRUE, TRUE, TRUE);
    m_navPane->SetTextLabels(TRUE);
    m_navPane->SetOwner(this);
    CTabCtrl* tabs = GetTabControl();
    const int count = tabs != nullptr ? tabs->GetItemCount() : 0;
    for (int i = 0; i < count; i++)
        AddPageNavItem(i);
    return m_outlookBar.get();
}

void CUIPropertySheet::AddPaneButton(int tabIndex, const CString& text)
{
    if (!IsLiveWindow(m_navPane.get()))
        return;
    // The pane copies the icon into its image strip.
    HICON icon = m_pageIcons.GetSafeHandle() != nullptr ? m_pageIcons.ExtractIcon(tabIndex) : nullptr;
    m_navPane->AddOutlookButton(icon, text, 0, -1, m_paneIconFlag);
    if (icon != nullptr)
        ::DestroyIcon(icon);
}

BOOL CUIPropertySheet::OnNavPaneButtonClicked(int index)
{
    CWaitCursor wait;
    SetActivePage(index);
    return TRUE;
}

void CUIPropertySheet::SyncPaneToPage(int index)
{
    if (!IsLiveWindow(m_navPane.get()))
        return;
    if (m_checkedPaneButton >= 0 && m_checkedPaneButton < m_navPane->GetButtonCount())
        m_navPane->SetButtonStyle(m_checkedPaneButton,
                                  m_navPane->GetButtonStyle(m_checkedPaneButton) & ~(UINT)UITB_CHECKED);
    m_checkedPaneButton = index;
    PostMessage(WM_SHEET_SYNCNAVPANE);
}

LRESULT CUIPropertySheet::OnSyncNavPane(WPARAM, LPARAM)
{
    if (m_checkedPaneButton < 0 || !IsLiveWindow(m_navPane.get()) ||
        m_checkedPaneButton >= m_navPane->GetButtonCount())
        return 0;
    m_navPane->SetButtonStyle(m_checkedPaneButton,
                              m_navPane->GetButtonStyle(m_checkedPaneButton) | UITB_CHECKED);
    ScrollPaneButtonIntoView(m_checkedPaneButton);
    return 0;
}

void CUIPropertySheet::ScrollPaneButtonIntoView(int index)
{
    for (;;) {
        CRect button, client;
        m_navPane->GetButtonRect(index, &button);
        m_navPane->GetClientRect(&client);
        const int direction = PaneScrollDirection(button, client);
        if (direction == 0)
            return;
        const int first = m_navPane->GetFirstVisibleButton();
        if (direction < 0)
            m_navPane->ScrollUp();
        else
            m_navPane->ScrollDown();
        if (m_navPane->GetFirstVisibleButton() == first)
            return;
    }
}
