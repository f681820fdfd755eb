// Tabbed panes: what they keep in the layout archive and the registry, and
// how their tabs' records travel with them.
#include "ui/docking/TabbedPanes.h"

#include "framework/Archive.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/frame/ControlBar.h"

// Carries a tabbed pane's state to and from storage and lets its tabs take part in each step.
// Archive code writes the tab window and the list of tab ids, while LoadState and SaveState run
// the base class first and then forward their arguments to the tabs that are control bars.
// Position recording and icon lookup likewise combine the pane's own answer with that of its tabs.
// Most steps tolerate a missing tab window, because the tab count is then 0.
void CUIBaseTabbedBar::SerializeTabWnd(CArchive& ar)
{
    if (tabWnd != nullptr)
        tabWnd->Serialize(ar);
}

void CUIBaseTabbedBar::SaveTabbedBarIds(CArchive& ar)
{
    // Without tabs not even a zero count is written, while LoadTabbedBarIds reads a count whenever
    // it is loading; the caller has to know whether a list was stored.
    if (!ar.IsStoring() || GetTabCount() == 0)
        return;
    const int count = GetTabCount();
    ar << (UINT)count;
    // A tab without a window still writes an id, 0, so the count matches what follows: three tabs
    // give four values.
    for (int i = 0; i < count; i++) {
        CWnd* pTab = tabWnd->GetTabWindow(i);
        ar << (UINT)(pTab != nullptr ? pTab->GetDlgCtrlID() : 0);
    }
}

void CUIBaseTabbedBar::LoadTabbedBarIds(CArchive& ar, std::vector<DWORD>& ids)
{
    if (!ar.IsLoading())
        return;
    UINT count = 0;
    ar >> count;
    // The count comes from a file: the ids are read one by one, so a damaged
    // count ends at the archive's end instead of reserving room for it.
    for (UINT i = 0; i < count; i++) {
        UINT id = 0;
        ar >> id;
        ids.push_back(id);
    }
}

void CUIBaseTabbedBar::OnActiveTabChanged(int)
{
}

HICON CUIBaseTabbedBar::GetBarIcon(BOOL big)
{
    HICON icon = m_hWnd != nullptr ? (HICON)SendMessage(WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0) : nullptr;
    if (icon != nullptr || tabWnd == nullptr)
        return icon;
    CWnd* pActive = tabWnd->GetActiveWindow();
    if (pActive == nullptr || pActive->GetSafeHwnd() == nullptr)
        return nullptr;
    return (HICON)pActive->SendMessage(WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0);
}

BOOL CUIBaseTabbedBar::FloatBar(CRect rect, int dockMethod, bool show)
{
    if (!CUIDockingControlBar::FloatBar(rect, dockMethod, show))
        return FALSE;
    CUIMiniFrameWnd* pFrame = GetParentMiniFrame();
    CWnd* pActive = tabWnd != nullptr ? tabWnd->GetActiveWindow() : nullptr;
    // The active tab's answer is passed on even when it is null, which clears the frame's small
    // icon.
    if (pFrame != nullptr && pActive != nullptr && pActive->GetSafeHwnd() != nullptr)
        pFrame->SendMessage(WM_SETICON, ICON_SMALL, pActive->SendMessage(WM_GETICON, ICON_SMALL, 0));
    return TRUE;
}

void CUIBaseTabbedBar::RecordCurrentPosition()
{
    CUIDockingControlBar::RecordCurrentPosition();
    if (tabWnd != nullptr && tabWnd->GetSafeHwnd() != nullptr)
        tabWnd->LayoutTabs();
}

BOOL CUIBaseTabbedBar::LoadState(LPCSTR profileName, int index, UINT id)
{
    // Collected before anything is loaded, so the list shows the tabs as they stood at the call
    // and replaces that of an earlier load.
    tabIds.clear();
    for (int i = 0; i < GetTabCount(); i++)
        tabIds.push_back((DWORD)tabWnd->TabIdAt(i));
    CUIDockingControlBar::LoadState(profileName, index, id);
    for (int i = 0; i < GetTabCount(); i++) {
        CWnd* pTab = tabWnd->GetTabWindow(i);
        if (pTab != nullptr && pTab->IsKindOf(RUNTIME_CLASS(CUIControlBar)))
            static_cast<CUIControlBar*>(pTab)->LoadState(profileName, index, id);
    }
    return TRUE;
}

BOOL CUIBaseTabbedBar::SaveState(LPCSTR profileName, int index, UINT id)
{
    CUIDockingControlBar::SaveState(profileName, index, id);
    // The first tab that fails ends the loop: if tab 1 of three fails, tab 0 is already saved and
    // tab 2 is not attempted.
    for (int i = 0; i < GetTabCount(); i++) {
        CWnd* pTab = tabWnd->GetTabWindow(i);
        if (pTab != nullptr && pTab->IsKindOf(RUNTIME_CLASS(CUIControlBar)) &&
            !static_cast<CUIControlBar*>(pTab)->SaveState(profileName, index, id))
            return FALSE;
    }
    return TRUE;
}

void CUIBaseTabbedBar::RecordDockPosition()
{
    // Tabs that cannot be torn off record their position too, since only the window's class is
    // tested.
    for (int i = 0; i < GetTabCount(); i++) {
        CWnd* pTab = tabWnd->GetTabWindow(i);
        if (pTab != nullptr && pTab->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)))
            static_cast<CUIDockingControlBar*>(pTab)->RecordTabbedPosition();
    }
    CUIDockingControlBar::RecordDockPosition();
}
