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
IMPLEMENT_DYNCREATE(CUIBaseTabbedBar, CUIControlBar)
IMPLEMENT_DYNCREATE(CUITabbedControlBar, CUIBaseTabbedBar)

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
    if (activeTab >= (int)tabs.size())
        activeTab = (int)tabs.size() - 1;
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
    ::ShowWindow(tabs[index].window, show && index == activeTab ? SW_SHOWNOACTIVATE : SW_HIDE);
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

CUIBaseTabbedBar::CUIBaseTabbedBar() : tabWnd(nullptr) {}

CUIBaseTabbedBar::~CUIBaseTabbedBar()
{
    delete tabWnd;
}

BOOL CUIBaseTabbedBar::CreateTabbed(const CRect& rect, CWnd* pParent, UINT id)
{
    if (!CreateBar(nullptr, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, rect, pParent, id, UIBAR_CAN_FLOAT))
        return FALSE;
    tabWnd = new CUITabWnd;
    CRect client;
    GetClientRect(&client);
    return tabWnd->Create(client, this, 1);
}

void CUIBaseTabbedBar::RemoveControlBar(CUIBaseControlBar* pBar)
{
    if (tabWnd == nullptr || pBar == nullptr)
        return;
    tabWnd->RemoveTab(tabWnd->GetTabFromHwnd(pBar->GetSafeHwnd()));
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

bool CUIBaseTabbedBar::DetachControlBar(CWnd* pBar, int index, DWORD)
{
    if (tabWnd == nullptr || pBar == nullptr || !tabWnd->IsTabDetachable(index))
        return false;
    tabWnd->RemoveTab(index);
    CUIControlBar* pControlBar =
        pBar->IsKindOf(RUNTIME_CLASS(CUIControlBar)) ? static_cast<CUIControlBar*>(pBar) : nullptr;
    if (pControlBar == nullptr)
        return false;
    return pControlBar->FloatBar(pControlBar->GetRecentPlacement().recentFloatRect, UIDM_CONTEXT_MENU, true) != 0;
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
