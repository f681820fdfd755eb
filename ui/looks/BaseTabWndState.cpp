// The tab window's archived state, applying a loaded state, and wrapping
// plain windows in docking panes so that they can be detachable tabs.
#include "ui/looks/BaseTabWnd.h"

#include "framework/Archive.h"
#include "framework/Frame.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/GlobalUIData.h"

// Returns the window to use as the tab. That is the given one when it is null, already a docking
// pane, not detachable, when wrapping is off or when the pane cannot be created; otherwise it is a
// new wrapper around it. Callers must go on with the result and not with their argument.
CWnd* CUIBaseTabWnd::WrapWindow(CWnd* window, LPCSTR label, BOOL detachable)
{
    if (window == nullptr || window->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)) || !detachable || !wrapWindows)
        return window;
    CUIDockingCBWrapper* wrapper = nullptr;
    // The class check is what makes the cast valid. An unsuitable class, or one whose CreateObject
    // gives null, falls back to the plain wrapper.
    if (wrapperClass != nullptr && wrapperClass->IsDerivedFrom(RUNTIME_CLASS(CUIDockingCBWrapper)))
        wrapper = static_cast<CUIDockingCBWrapper*>(wrapperClass->CreateObject());
    if (wrapper == nullptr)
        wrapper = new CUIDockingCBWrapper;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (window->IsKindOf(RUNTIME_CLASS(CUIBaseControlBar)))
        style |= static_cast<CUIBaseControlBar*>(window)->GetBarStyle();
    const CRect remembered = wrapper->GetDefaultRect();
    // Creation picks the tabbed container from the tabbed style; a wrapper
    // class that chose its own container keeps it.
    CRuntimeClass* const containerClass = wrapper->GetTabbedContainerClass();
    // The wrapper takes over the control id of the window inside, so saved records, which are
    // matched by id, find the same tab with or without a wrapper.
    if (!wrapper->CreatePane(label, this, remembered, TRUE, (UINT)window->GetDlgCtrlID(), style, 0x20, 0x0F)) {
        delete wrapper;
        return window;
    }
    wrapper->EnableCaption(FALSE);
    wrapper->SetWrappedWnd(window);
    wrapper->UseDefaultRectForFloating();
    wrapper->SetTabbedContainerClass(containerClass);
    return wrapper;
}

// Storing writes one record per tab in tab order, plus the active index and the location. Loading
// only fills the loaded members and touches no tab; the records take effect when ApplyTabState
// runs, by which time the tabs must have their windows, as they are matched by control id.
void CUIBaseTabWnd::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        TabStateBlock block;
        for (const CUITabEntry* entry : tabs) {
            TabStateRecord record;
            record.label = entry->label;
            record.visible = entry->visible;
            record.controlId = entry->window != nullptr && entry->window->GetSafeHwnd() != nullptr
                                   ? entry->window->GetDlgCtrlID()
                                   : 0;
            record.detachable = entry->detachable;
            record.textColor = entry->textColor;
            record.backColor = entry->backColor;
            block.records.push_back(record);
        }
        block.activeTab = activeTab;
        block.location = location;
        WriteTabStateBlock(ar, block);
        return;
    }
    TabStateBlock block;
    ReadTabStateBlock(ar, block);
    // The swap replaces the records of an earlier load instead of adding to them.
    loadedStates.swap(block.records);
    loadedActiveTab = block.activeTab;
    loadedLocation = block.location;
}

// Matches records to tabs by control id and skips records that have no tab. The first pass has to
// come before the second, which can then treat the panes just brought back like the tabs that were
// already here.
void CUIBaseTabWnd::ApplyTabState(BOOL reorder)
{
    // Stays null when the parent is not a tabbed bar; then no pane is fetched and only the tabs
    // already present get their state.
    CUIBaseTabbedBar* pane = m_hWnd != nullptr ? UI_PERMANENT_AS(CUIBaseTabbedBar, ::GetParent(m_hWnd)) : nullptr;

    // Pass 1: panes the records name that sit elsewhere come back as tabs.
    CFrameWnd* frame = GetOwnerFrame(this);
    CUIFrameDockManager* manager = frame != nullptr ? CUIDockingHelper::FindDockManager(frame) : nullptr;
    for (const TabStateRecord& record : loadedStates) {
        if (FindTabByControlId(record.controlId) != -1 || manager == nullptr || pane == nullptr)
            continue;
        CUIBaseControlBar* bar = manager->LookupBarById((UINT)record.controlId, TRUE);
        if (bar == nullptr || !bar->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)) || bar == pane)
            continue;
        CUIDockingControlBar* dockingPane = static_cast<CUIDockingControlBar*>(bar);
        // The pane leaves its tabbed holder, its auto-hide state and its floating frame before it
        // is attached, so that no former holder still keeps it.
        if (CUIBaseTabbedBar* holder = dockingPane->GetParentTabbedBar()) {
            holder->RemoveControlBar(dockingPane);
            dockingPane->EnableCaption(TRUE);
            dockingPane->ShowWindow(SW_SHOW);
        }
        if (dockingPane->IsAutoHidden())
            dockingPane->SwitchAutoHide(FALSE, dockingPane->GetCurrentAlignment(), nullptr, FALSE);
        if (CUIMiniFrameWnd* mini = dockingPane->GetParentMiniFrame())
            mini->RemoveDockedBar(dockingPane, 0);
        CUIDockingControlBar* tabbed = nullptr;
        dockingPane->AttachAsTab(pane, 3, FALSE, tabbed);
    }

    // Pass 2: labels, colours, flags and (when asked) the order.
    BOOL anyVisible = FALSE;
    for (int i = 0; i < (int)loadedStates.size(); i++) {
        const TabStateRecord& record = loadedStates[i];
        CUITabEntry* entry = nullptr;
        const int a = FindTabByControlId(record.controlId, &entry);
        if (a == -1)
            continue;
        if (!record.label.IsEmpty())
            entry->label = record.label;
        entry->textColor = record.textColor;
        entry->backColor = record.backColor;
        entry->detachable = record.detachable;
        // Done before any swap, while a is still the index of this tab.
        ShowTab(a, record.visible, FALSE, FALSE);
        if (record.visible)
            anyVisible = TRUE;
        // Each swap settles position i. With tabs A, B, C and stored order C, A, B, step 0 swaps 2
        // and 0 to give C, B, A, step 1 swaps 2 and 1 to give C, A, B, and step 2 finds B in
        // place. The TabCount test covers more records than tabs.
        if (reorder && a != i && i < TabCount()) {
            SwapTabs(a, i);
            // The active index stays with its tab, so that the activation
            // below hides the right window.
            if (activeTab == a)
                activeTab = i;
            else if (activeTab == i)
                activeTab = a;
        }
    }
    if (anyVisible) {
        // The stored index counts in the stored order: without reordering
        // the tab it named is found by its record.
        int target = loadedActiveTab;
        if (loadedActiveTab >= 0 && loadedActiveTab < (int)loadedStates.size())
            target = FindTabByControlId(loadedStates[loadedActiveTab].controlId);
        // The wanted tab may be hidden or gone; then a visible one is searched from the start.
        if (!IsTabVisible(target))
            FindVisibleTabFrom(0, target);
        if (!ActivateTab(target))
            ActivateTab(0);
        LayoutTabs();
    } else {
        // No matched record asked for a visible tab, which is also the case when nothing was
        // loaded, so the pane is hidden and not left standing empty.
        if (pane != nullptr)
            pane->ShowWindow(SW_HIDE);
        LayoutTabs();
    }
}
