#include "ui/docking/TabbedPanes.h"

#include <algorithm>
#include "framework/Archive.h"
#include "framework/Controls.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/VisualManager.h"

IMPLEMENT_DYNCREATE(CUIBaseTabWnd, CWnd)
IMPLEMENT_DYNCREATE(CUITabWnd, CUIBaseTabWnd)
IMPLEMENT_DYNCREATE(CUITabStripButton, CWnd)
IMPLEMENT_DYNCREATE(CUIDockingCBWrapper, CWnd)

int CUIBaseTabWnd::s_textMargin = 4;
IMPLEMENT_DYNCREATE(CUIBaseTabbedBar, CUIDockingControlBar)
IMPLEMENT_SERIAL(CUITabbedControlBar, CUIBaseTabbedBar, VERSIONABLE_SCHEMA | 2)

namespace {

std::vector<CUITabbedControlBar*>& TabbedPanes()
{
    static std::vector<CUITabbedControlBar*> list;
    return list;
}

void ForgetTabbedPane(CUITabbedControlBar* pane)
{
    std::vector<CUITabbedControlBar*>& list = TabbedPanes();
    list.erase(std::remove(list.begin(), list.end(), pane), list.end());
}

} // namespace

BOOL CUIBaseTabWnd::Create(const CRect& rect, CWnd* pParent, UINT id)
{
    LPCSTR className = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                           (HBRUSH)(UINT_PTR)(COLOR_BTNFACE + 1));
    return CreateEx(0, className, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, pParent, id);
}

int CUIBaseTabWnd::AddTab(CWnd* pWnd, BOOL detachable)
{
    tabs.push_back(Tab{pWnd->GetSafeHwnd(), TRUE, detachable, (COLORREF)-1, (COLORREF)-1, CString(), nullptr, -1});
    if (activeTab < 0)
        activeTab = (int)tabs.size() - 1;
    return (int)tabs.size() - 1;
}

void CUIBaseTabWnd::RemoveTab(int index)
{
    if (index < 0 || index >= (int)tabs.size())
        return;
    tabs.erase(tabs.begin() + index);
    if (activeTab > index || activeTab >= (int)tabs.size())
        activeTab--;
    if (activeTab < 0 && !tabs.empty())
        activeTab = 0;
    // The next visible tab takes the place of a hidden active one.
    if (activeTab >= 0 && !tabs[activeTab].visible) {
        for (size_t i = 0; i < tabs.size(); i++) {
            if (tabs[i].visible) {
                activeTab = (int)i;
                break;
            }
        }
    }
}

void CUIBaseTabWnd::SetActiveTab(int index)
{
    activeTab = index;
    if (m_hWnd != nullptr)
        LayoutTabs();
}

void CUIBaseTabWnd::LayoutTabs()
{
    if (m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    for (size_t i = 0; i < tabs.size(); i++) {
        if (!::IsWindow(tabs[i].window))
            continue;
        ::SetWindowPos(tabs[i].window, nullptr, client.left, client.top, client.Width(), client.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        const BOOL shown = (int)i == activeTab && tabs[i].visible;
        ::ShowWindow(tabs[i].window, shown ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
}

BOOL CUIBaseTabWnd::TearOffTab(CWnd* pBar, int index, BOOL)
{
    if (pBar != nullptr)
        index = GetTabFromHwnd(pBar->GetSafeHwnd());
    if (!IsTabDetachable(index))
        return FALSE;
    CUIBaseTabbedBar* pPane = UI_PERMANENT_AS(CUIBaseTabbedBar, ::GetParent(m_hWnd));
    if (pPane == nullptr)
        return FALSE;
    return pPane->DetachControlBar(GetTabWnd(index), index, UIDM_MOUSE);
}

CRect CUIBaseTabWnd::GetTabStripRect() const
{
    CRect strip = tabArea;
    if (m_hWnd != nullptr && !strip.IsRectEmpty())
        ClientToScreen(&strip);
    return strip;
}

int CUIBaseTabWnd::GetVisibleTabsNum() const
{
    int count = 0;
    for (const Tab& tab : tabs) {
        if (tab.visible)
            count++;
    }
    return count;
}

int CUIBaseTabWnd::GetTabFromHwnd(HWND hWnd) const
{
    for (size_t i = 0; i < tabs.size(); i++) {
        if (tabs[i].window == hWnd)
            return (int)i;
    }
    return -1;
}

CWnd* CUIBaseTabWnd::GetTabWnd(int index) const
{
    if (index < 0 || index >= (int)tabs.size())
        return nullptr;
    return CWnd::FromHandle(tabs[index].window);
}

BOOL CUIBaseTabWnd::IsTabVisible(int index) const
{
    return index >= 0 && index < (int)tabs.size() && tabs[index].visible;
}

BOOL CUIBaseTabWnd::IsTabDetachable(int index) const
{
    return index >= 0 && index < (int)tabs.size() && tabs[index].detachable;
}

void CUIBaseTabWnd::ShowTab(int index, BOOL show, BOOL)
{
    if (index < 0 || index >= (int)tabs.size())
        return;
    tabs[index].visible = show;
    // A hidden active tab gives way to the first visible one.
    if (!show && index == activeTab) {
        for (size_t i = 0; i < tabs.size(); i++) {
            if (tabs[i].visible) {
                activeTab = (int)i;
                break;
            }
        }
    }
    for (size_t i = 0; i < tabs.size(); i++)
        ::ShowWindow(tabs[i].window, (int)i == activeTab && tabs[i].visible ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void CUIBaseTabWnd::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << (int)tabs.size();
        for (const Tab& tab : tabs) {
            ar << tab.label;
            ar << (int)(tab.visible ? 1 : 0);
            ar << (int)(tab.window != nullptr ? ::GetDlgCtrlID(tab.window) : 0);
            ar << (int)(tab.detachable ? 1 : 0);
            ar << (UINT)tab.textColor;
            ar << (UINT)tab.backColor;
        }
        ar << activeTab;
        ar << (int)(tabsAtTop ? 1 : 0);
        return;
    }
    int count = 0;
    ar >> count;
    std::vector<TabStateRecord> records;
    // A damaged count ends in the archive's end-of-file error, not in a
    // reservation of its size.
    for (int i = 0; i < count; i++) {
        TabStateRecord record;
        int visible = 0, detachable = 0;
        UINT text = 0, back = 0;
        ar >> record.label;
        ar >> visible;
        ar >> record.controlId;
        ar >> detachable;
        ar >> text;
        ar >> back;
        record.visible = visible != 0;
        record.detachable = detachable != 0;
        record.textColor = (COLORREF)text;
        record.backColor = (COLORREF)back;
        records.push_back(record);
    }
    int active = -1, location = 0;
    ar >> active;
    ar >> location;
    restoredTabs.swap(records);
    restoredActiveTab = active;
    restoredLocation = location;
}

void CUIBaseTabWnd::ApplyRestoredTabState(BOOL)
{
    std::vector<Tab> ordered;
    std::vector<Tab> rest = tabs;
    for (const TabStateRecord& record : restoredTabs) {
        for (size_t i = 0; i < rest.size(); i++) {
            if (!::IsWindow(rest[i].window) || ::GetDlgCtrlID(rest[i].window) != record.controlId)
                continue;
            Tab tab = rest[i];
            tab.label = record.label;
            tab.visible = record.visible;
            tab.detachable = record.detachable;
            tab.textColor = record.textColor;
            tab.backColor = record.backColor;
            ordered.push_back(tab);
            rest.erase(rest.begin() + (std::ptrdiff_t)i);
            break;
        }
    }
    ordered.insert(ordered.end(), rest.begin(), rest.end());
    tabs.swap(ordered);
    tabsAtTop = restoredLocation != 0;
    activeTab = restoredActiveTab >= 0 && restoredActiveTab < (int)tabs.size() ? restoredActiveTab
                                                                                : (tabs.empty() ? -1 : 0);
    LayoutTabs();
}

void CUIBaseTabWnd::SetTabBorderSize(int size, BOOL repaint)
{
    tabBorderSize = size;
    if (repaint && m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

const CUIBaseTabWnd::Tab* CUIBaseTabWnd::TabAt(int index) const
{
    return index >= 0 && index < (int)tabs.size() ? &tabs[index] : nullptr;
}

COLORREF CUIBaseTabWnd::GetTabBkColor(int index) const
{
    const Tab* tab = TabAt(index);
    return tab ? tab->backColor : (COLORREF)-1;
}

COLORREF CUIBaseTabWnd::GetTabTextColor(int index) const
{
    const Tab* tab = TabAt(index);
    return tab ? tab->textColor : (COLORREF)-1;
}

void CUIBaseTabWnd::SetTabColors(int index, COLORREF back, COLORREF text)
{
    if (TabAt(index)) {
        tabs[index].backColor = back;
        tabs[index].textColor = text;
    }
}

CString CUIBaseTabWnd::GetTabLabel(int index) const
{
    const Tab* tab = TabAt(index);
    return tab ? tab->label : CString();
}

void CUIBaseTabWnd::SetTabLabel(int index, LPCSTR label)
{
    if (TabAt(index))
        tabs[index].label = label;
}

HICON CUIBaseTabWnd::GetTabHicon(int index) const
{
    const Tab* tab = TabAt(index);
    return tab ? tab->icon : nullptr;
}

void CUIBaseTabWnd::SetTabIcon(int index, HICON icon)
{
    if (TabAt(index))
        tabs[index].icon = icon;
}

int CUIBaseTabWnd::GetTabImage(int index) const
{
    const Tab* tab = TabAt(index);
    return tab ? tab->image : -1;
}

void CUIBaseTabWnd::SetTabImage(int index, int image)
{
    if (TabAt(index))
        tabs[index].image = image;
}

BOOL CUIBaseTabWnd::HasTabIcon(int index) const
{
    const Tab* tab = TabAt(index);
    if (!tab)
        return FALSE;
    return tab->icon != nullptr || (imageList != nullptr && imageList->GetSafeHandle() != nullptr && tab->image >= 0);
}

CSize CUIBaseTabWnd::GetImageSize() const
{
    int cx = 0, cy = 0;
    if (imageList != nullptr && imageList->GetSafeHandle() != nullptr && imageList->GetIconSize(&cx, &cy))
        return CSize(cx, cy);
    return CSize(GetGlobalData().smallIconWidth, GetGlobalData().smallIconHeight);
}

namespace {

// Posted to a tabbed pane that lost its last tab; registered on first use
// (the message map reads the variable when a message arrives).
UINT s_emptyCheckMessage = 0;

UINT EmptyCheckMessage()
{
    if (s_emptyCheckMessage == 0)
        s_emptyCheckMessage = ::RegisterWindowMessageA("UIMSG_CHECKEMPTYTABBEDPANE");
    return s_emptyCheckMessage;
}

} // namespace

BEGIN_MESSAGE_MAP(CUIBaseTabbedBar, CUIDockingControlBar)
    ON_REGISTERED_MESSAGE(s_emptyCheckMessage, OnCheckEmpty)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CUIBaseTabbedBar::CUIBaseTabbedBar(BOOL autoDestroy) : autoDestroy(autoDestroy), tabWnd(nullptr)
{
    enabledAlignment = CBRS_ALIGN_ANY;
}

CUIBaseTabbedBar::~CUIBaseTabbedBar()
{
    // The tab window is a child: it goes with the pane's window, before the
    // object that stands for it.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
    delete tabWnd;
}

BOOL CUIBaseTabbedBar::CreateTabbed(const CRect& rect, CWnd* pParent, UINT id)
{
    return CreatePane("", pParent, rect, TRUE, id, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, UIPANE_TABBED_TABS,
                      UIBAR_CAN_FLOAT);
}

int CUIBaseTabbedBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIDockingControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    tabWnd = new CUITabWnd;
    CRect client;
    GetClientRect(&client);
    if (!tabWnd->Create(client, this, 101)) {
        delete tabWnd;
        tabWnd = nullptr;
        return -1;
    }
    return 0;
}

void CUIBaseTabbedBar::OnSize(UINT nType, int cx, int cy)
{
    CUIDockingControlBar::OnSize(nType, cx, cy);
    if (tabWnd != nullptr && ::IsWindow(tabWnd->GetSafeHwnd())) {
        tabWnd->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
        tabWnd->LayoutTabs();
    }
}

BOOL CUIBaseTabbedBar::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CUIBaseTabbedBar::OnNcDestroy()
{
    const BOOL deleteSelf = autoDestroy;
    CUIDockingControlBar::OnNcDestroy();
    if (deleteSelf)
        delete this;
}

void CUIBaseTabbedBar::ArchiveState(CArchive& ar)
{
    CUIDockingControlBar::ArchiveState(ar);
    if (ar.IsStoring()) {
        ar << (UINT)(autoDestroy ? 1 : 0);
    } else {
        UINT value = 0;
        ar >> value;
        autoDestroy = value != 0;
    }
}

void CUIBaseTabbedBar::GetTabDropAreas(CRect& upper, CRect& lower)
{
    upper.SetRectEmpty();
    lower.SetRectEmpty();
    if (tabWnd == nullptr)
        return;
    (TabsAtBottom() ? lower : upper) = tabWnd->GetTabStripRect();
}

BOOL CUIBaseTabbedBar::TabsAtBottom()
{
    return tabWnd == nullptr || !tabWnd->tabsAtTop;
}

BOOL CUIBaseTabbedBar::IsSinglePane() const
{
    return FALSE;
}

BOOL CUIBaseTabbedBar::AddBarAsTab(CUIBaseControlBar* pBar, BOOL visible, BOOL activate, BOOL detachable)
{
    if (pBar == nullptr || tabWnd == nullptr)
        return FALSE;
    if (pBar->IsKindOf(RUNTIME_CLASS(CUIBaseTabbedBar))) {
        CUIBaseTabbedBar* pSource = static_cast<CUIBaseTabbedBar*>(pBar);
        CUIBaseTabWnd* pSourceTabs = pSource->GetUnderlinedWindow();
        const BOOL inFrame = GetParentMiniFrame() != nullptr;
        std::vector<HWND> moved;
        std::vector<BOOL> shown, loose;
        for (int i = 0; pSourceTabs != nullptr && i < pSourceTabs->GetTabsNum(); i++) {
            moved.push_back(pSourceTabs->GetTabWnd(i)->GetSafeHwnd());
            shown.push_back(pSourceTabs->IsTabVisible(i));
            loose.push_back(pSourceTabs->IsTabDetachable(i));
        }
        // The source forgets its tabs before they move, so that it does not
        // go away with the first one.
        while (pSourceTabs != nullptr && pSourceTabs->GetTabsNum() > 0)
            pSourceTabs->RemoveTab(pSourceTabs->GetTabsNum() - 1);
        for (size_t i = 0; i < moved.size(); i++) {
            CUIBaseControlBar* pTab = UI_PERMANENT_AS(CUIBaseControlBar, moved[i]);
            if (pTab == nullptr)
                continue;
            pTab->EnableCaption(FALSE);
            AddBarAsTab(pTab, shown[i], shown[i], loose[i]);
            if (pTab->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)))
                static_cast<CUIDockingControlBar*>(pTab)->GetRecentPlacement().CopyFrom(
                    inFrame, pSource->GetRecentPlacement());
        }
        pSource->Undock(TRUE);
        pSource->DestroyWindow();
        return FALSE;
    }

    CWnd* pOldParent = pBar->GetParent();
    pBar->DetachFromDockBar(tabWnd, TRUE);
    pBar->SetParent(tabWnd);
    pBar->OnFloatStateChanged(pOldParent);
    pBar->EnableCaption(FALSE);

    const int index = tabWnd->AddTab(pBar, detachable);
    CString label;
    pBar->GetWindowText(label);
    tabWnd->SetTabLabel(index, label);
    tabWnd->SetTabIcon(index, (HICON)pBar->SendMessage(WM_GETICON, ICON_SMALL, 0));
    if (!visible)
        tabWnd->ShowTab(index, FALSE, TRUE);
    else if (activate)
        tabWnd->SetActiveTab(index);
    tabWnd->LayoutTabs();
    // The pane's caption follows its active tab.
    if (visible && activate)
        SetWindowText(label);
    return TRUE;
}

void CUIBaseTabbedBar::RemoveControlBar(CUIBaseControlBar* pBar)
{
    if (tabWnd == nullptr || pBar == nullptr)
        return;
    const int index = tabWnd->GetTabFromHwnd(pBar->GetSafeHwnd());
    if (index < 0)
        return;
    tabWnd->RemoveTab(index);
    tabWnd->LayoutTabs();
    // Often called while the tab's window is being destroyed: the pane looks
    // again once that is over, and goes if it is still empty then (a layout
    // being applied may have given it tabs again).
    if (tabWnd->GetTabsNum() == 0 && m_hWnd != nullptr)
        PostMessage(EmptyCheckMessage());
}

LRESULT CUIBaseTabbedBar::OnCheckEmpty(WPARAM, LPARAM)
{
    if (GetTabsNum() > 0)
        return 0;
    ShowWindow(SW_HIDE);
    Undock(FALSE);
    DestroyWindow();
    return 0;
}

void CUIBaseTabbedBar::ApplyRestoredTabs(BOOL flag)
{
    if (tabWnd != nullptr)
        tabWnd->ApplyRestoredTabState(flag);
}

CWnd* CUIBaseTabbedBar::FindTabBarById(UINT id) const
{
    for (int i = 0; i < GetTabsNum(); i++) {
        CWnd* pTab = tabWnd->GetTabWnd(i);
        if (pTab != nullptr && (UINT)pTab->GetDlgCtrlID() == id)
            return pTab;
    }
    return nullptr;
}

BOOL CUIBaseTabbedBar::ShowTab(CWnd* pBar, BOOL show, BOOL delay, BOOL)
{
    if (tabWnd == nullptr || pBar == nullptr)
        return FALSE;
    int index = tabWnd->GetTabFromHwnd(pBar->GetSafeHwnd());
    if (index < 0)
        return FALSE;
    tabWnd->ShowTab(index, show, !delay);
    return TRUE;
}

bool CUIBaseTabbedBar::DetachControlBar(CWnd* pBar, int index, DWORD dockMethod)
{
    if (tabWnd == nullptr || pBar == nullptr || !tabWnd->IsTabDetachable(index))
        return false;
    CUIControlBar* pControlBar =
        pBar->IsKindOf(RUNTIME_CLASS(CUIControlBar)) ? static_cast<CUIControlBar*>(pBar) : nullptr;
    CString label = tabWnd->GetTabLabel(index);
    CString text;
    pBar->GetWindowText(text);
    if (text.IsEmpty() && !label.IsEmpty())
        pBar->SetWindowText(label);
    tabWnd->RemoveTab(index);
    tabWnd->LayoutTabs();
    if (pControlBar == nullptr)
        return false;
    if (pControlBar->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)))
        static_cast<CUIDockingControlBar*>(pControlBar)->RecordTabbedPosition();
    pControlBar->EnableCaption(TRUE);
    return pControlBar->FloatBar(pControlBar->GetRecentPlacement().recentFloatRect, (int)dockMethod, true) != 0;
}

BEGIN_MESSAGE_MAP(CUITabbedControlBar, CUIBaseTabbedBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CUITabbedControlBar::~CUITabbedControlBar()
{
    ForgetTabbedPane(this);
}

int CUITabbedControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIBaseTabbedBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    TabbedPanes().push_back(this);
    return 0;
}

void CUITabbedControlBar::OnDestroy()
{
    ForgetTabbedPane(this);
    CUIBaseTabbedBar::OnDestroy();
}

void CUITabbedControlBar::ApplyTabLookToAll()
{
    // Without panes the look is not asked: that would make it before its
    // first real use.
    if (TabbedPanes().empty())
        return;
    const int border = GetVisualManager()->GetDockingTabBorderSize();
    for (CUITabbedControlBar* pane : TabbedPanes()) {
        CUIBaseTabWnd* tabs = pane->GetUnderlinedWindow();
        if (tabs != nullptr && ::IsWindow(tabs->GetSafeHwnd()))
            tabs->SetTabBorderSize(border);
    }
}
