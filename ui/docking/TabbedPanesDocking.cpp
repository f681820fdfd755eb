// Tabbed panes going back to their recent placement and into auto-hide:
// both may break the pane up into its detachable pane tabs.
#include "ui/docking/TabbedPanes.h"

#include <vector>
#include "ui/docking/AutoHideDockBar.h"
#include "ui/docking/AutoHideToolBar.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/RecentPlacement.h"
#include "ui/frame/ControlBar.h"

// Both ways of taking a tabbed pane apart follow one path: hide the pane, walk its tabs from last
// to first, pull out each visible tab that is a docking pane and may be torn off, and count the
// others as kept. A pulled tab leaves the tab window before it gets a new parent, and only then
// docks or auto-hides by itself. If a visible tab was kept, the tab window gets a valid active tab
// and a fresh layout, the pane is shown again, and the base class docks or hides it.
CUIDockingControlBar* CUIBaseTabbedBar::DetachablePaneTab(int index) const
{
    if (tabWnd == nullptr || !tabWnd->CanTearOffTab(index))
        return nullptr;
    CWnd* pTab = tabWnd->GetTabWindow(index);
    if (pTab == nullptr || !pTab->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)))
        return nullptr;
    return static_cast<CUIDockingControlBar*>(pTab);
}

// Needs a live tab window and the pane that DetachablePaneTab returned for this same index. Once
// it returns, higher indexes have moved down by one.
void CUIBaseTabbedBar::ReleasePaneTab(int index, CUIDockingControlBar* pTab)
{
    tabWnd->DeleteTab(index, FALSE);
    pTab->EnableCaption(TRUE);
    pTab->RecordTabbedPosition();
}

namespace {

BOOL HasDockedRecord(CUIControlBar* pBar)
{
    const CUIRecentPlacement& placement = pBar->GetRecentPlacement();
    return placement.recentDockBar != nullptr || placement.GetRecentContainer(TRUE) != nullptr;
}

// The recorded frame is a window handle that may have outlived its window, so it counts only while
// IsWindow confirms it; a recent container for the floating state counts as well.
BOOL HasFloatingRecord(CUIControlBar* pBar)
{
    const CUIRecentPlacement& placement = pBar->GetRecentPlacement();
    return (placement.recentFloatingFrame != nullptr && ::IsWindow(placement.recentFloatingFrame)) ||
           placement.GetRecentContainer(FALSE) != nullptr;
}

} // namespace

int CUIBaseTabbedBar::DockToDockBar(CUIBaseControlBar* pTarget, LPCRECT lpRect, int dockMethod)
{
    const BOOL floating = GetParentMiniFrame() != nullptr;
    if (floating) {
        // One detachable tab without a docked record is enough to keep a floating pane whole.
        // Hidden tabs are tested too, unlike in the loop that breaks the pane up.
        for (int i = 0; i < GetTabCount(); i++) {
            CUIDockingControlBar* pTab = DetachablePaneTab(i);
            if (pTab != nullptr && !HasDockedRecord(pTab))
                return CUIDockingControlBar::DockToDockBar(pTarget, lpRect, dockMethod);
        }
    }
    // The record tested is the one for the opposite state, since that is where the pane would go:
    // a floating pane looks for a docked place, a docked pane for a floating one.
    if (dockMethod != UIDM_RECENT || tabWnd == nullptr ||
        (floating && HasDockedRecord(this)) || (!floating && HasFloatingRecord(this)))
        return CUIDockingControlBar::DockToDockBar(pTarget, lpRect, dockMethod);

    ShowBar(FALSE, TRUE, FALSE);
    int kept = 0;
    // Deleting a tab shifts only the indexes above it, which are already done. With tabs 0, 1, 2,
    // going upwards would delete 0, move 1 into its place and skip it.
    for (int i = GetTabCount() - 1; i >= 0; i--) {
        CUIDockingControlBar* pTab = tabWnd->IsTabVisible(i) ? DetachablePaneTab(i) : nullptr;
        if (pTab == nullptr) {
            kept++;
            continue;
        }
        // A floating pane's tabs record their tabbed position in their
        // floating placement, which the docking below does not read. A
        // docked pane's tabs must not: the record would name this pane's
        // docked slot, which is breaking up, and the tab would dock straight
        // back into it (and go with it when it is destroyed).
        if (floating) {
            ReleasePaneTab(i, pTab);
        } else {
            tabWnd->DeleteTab(i, FALSE);
            pTab->EnableCaption(TRUE);
        }
        // Read before SetParent, because OnFloatStateChanged is told the parent the tab came from.
        CWnd* pOldParent = pTab->GetParent();
        if (CWnd* pFrame = GetDockSiteFrame()) {
            pTab->SetParent(pFrame);
            pTab->OnFloatStateChanged(pOldParent);
        }
        pTab->DockAt(pTab, lpRect, UIDM_RECENT);
    }
    // Hidden tabs count as kept, so the window goes only when no tab remains. With autoDestroy set
    // the object goes with it, so no member may be touched after DestroyWindow.
    if (kept == 0) {
        DestroyWindow();
        return FALSE;
    }
    // Only hidden tabs are left: the pane survives but stays hidden.
    if (tabWnd->VisibleTabCount() == 0)
        return TRUE;
    if (tabWnd->GetActiveTab() < 0) {
        int first = -1;
        tabWnd->FirstVisibleTab(first);
        tabWnd->ActivateTab(first);
    }
    tabWnd->LayoutTabs();
    ShowBar(TRUE, TRUE, FALSE);
    return CUIDockingControlBar::DockToDockBar(pTarget, lpRect, UIDM_RECENT);
}

CUIAutoHideToolBar* CUIBaseTabbedBar::SwitchAutoHide(BOOL mode, DWORD alignment, CUIAutoHideToolBar* pStrip,
                                                     BOOL animate)
{
    CWnd* pFrame = GetDockSiteFrame();
    if (!mode || tabWnd == nullptr || pFrame == nullptr)
        return CUIDockingControlBar::SwitchAutoHide(mode, alignment, pStrip, animate);

    // Taken before any tab goes. The downward loop leaves lower indexes unchanged, so comparing i
    // with it still finds the right pane.
    const int active = tabWnd->GetActiveTab();
    ShowBar(FALSE, TRUE, FALSE);
    std::vector<CUIDockingControlBar*> listed;  // tab order
    CUIDockingControlBar* pActivePane = nullptr;
    int kept = 0;
    for (int i = GetTabCount() - 1; i >= 0; i--) {
        CUIDockingControlBar* pTab = tabWnd->IsTabVisible(i) ? DetachablePaneTab(i) : nullptr;
        if (pTab == nullptr) {
            kept++;
            continue;
        }
        ReleasePaneTab(i, pTab);
        CWnd* pOldParent = pTab->GetParent();
        pTab->DetachFromDockBar(pFrame, FALSE);
        pTab->SetParent(pFrame);
        pTab->SetOwner(pFrame);
        pTab->OnFloatStateChanged(pOldParent);
        // Tabs come out last first, so inserting at the front restores tab order: 2, 1, 0 ends up
        // as 0, 1, 2.
        listed.insert(listed.begin(), pTab);
        if (i == active)
            pActivePane = pTab;
    }

    std::vector<CUIAutoHideToolBar*> strips;
    for (size_t i = 0; i < listed.size(); i++) {
        CUIDockingControlBar* pTab = listed[i];
        // The null strip keeps the caller's strip for the pane itself. Only the formerly active
        // tab animates, and only if the caller asked for it.
        CUIAutoHideToolBar* pNew = pTab->SwitchAutoHide(TRUE, alignment, nullptr, animate && pTab == pActivePane);
        if (pNew == nullptr)
            continue;
        pNew->SetGroupFlags(i == 0, i + 1 == listed.size(), pTab == pActivePane);
        strips.push_back(pNew);
    }
    if (!strips.empty()) {
        BOOL anyActive = FALSE;
        for (CUIAutoHideToolBar* pNew : strips)
            anyActive = anyActive || pNew->IsActiveInGroup();
        CUIAutoHideToolBar* pLast = strips.back();
        // Happens when the active tab was kept in the pane or yielded no strip; the group's last
        // strip then becomes the active one.
        if (!anyActive)
            pLast->SetActiveInGroup(TRUE);
        if (CUIAutoHideDockBar* pDockBar = pLast->GetAutoHideDockBar())
            pDockBar->AdjustLayout();
    }

    // If no visible tab was kept, the caller's strip is returned as it came, possibly null, and
    // the pane stays hidden.
    CUIAutoHideToolBar* pResult = pStrip;
    if (kept > 0 && tabWnd->VisibleTabCount() > 0) {
        if (tabWnd->GetActiveTab() < 0) {
            int first = -1;
            tabWnd->FirstVisibleTab(first);
            tabWnd->ActivateTab(first);
        }
        tabWnd->LayoutTabs();
        ShowBar(TRUE, TRUE, FALSE);
        pResult = CUIDockingControlBar::SwitchAutoHide(mode, alignment, pStrip, animate);
    }
    if (pResult != nullptr)
        pResult->UpdateStripVisibility();
    return pResult;
}
