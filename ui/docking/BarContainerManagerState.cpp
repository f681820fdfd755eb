// CUIBarContainerManager: the group's record in the layout archive, and the
// windows a read made, which go again when the read fails or the group is
// never applied.
#include "ui/docking/BarContainerManager.h"

#include <algorithm>

#include "framework/Archive.h"
#include "ui/docking/BarContainer.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/Slider.h"
#include "ui/docking/TabbedPanes.h"

// ---- Windows a read made ----

void CUIBarContainerManager::NoteLoadedTabbedPane(CUIDockingControlBar* pPane)
{
    if (IsLiveWindow(pPane))
        loadedTabbedPanes.push_back(pPane->GetSafeHwnd());
}

void CUIBarContainerManager::DestroyLoadedWindows()
{
    while (!sliders.IsEmpty()) {
        CUISlider* pSlider = static_cast<CUISlider*>(sliders.RemoveHead());
        pSlider->SetContainerManager(nullptr);
        if (CUIBarContainer* pNode = FindNodeOfSlider(pSlider))
            pNode->SetSlider(nullptr);
        if (IsLiveWindow(pSlider))
            pSlider->DestroyWindow();
    }

    std::vector<HWND> panes;
    panes.swap(loadedTabbedPanes);
    for (HWND hPane : panes) {
        if (!::IsWindow(hPane))
            continue;
        CUIDockingControlBar* pPane = UI_PERMANENT_AS(CUIDockingControlBar, hPane);
        if (pPane == nullptr)
            continue;
        // A pane a dock manager lists, or one that took its tabs, was
        // applied: it is the layout's now, and goes with its frame. (The
        // frame's own destruction reaches here after its dock manager let go
        // of its bars; destroying the pane then would destroy it twice.)
        if (CUIBaseTabbedBar* pTabbed = DYNAMIC_DOWNCAST(CUIBaseTabbedBar, pPane))
            if (pTabbed->GetTabCount() > 0)
                continue;
        CUIFrameDockManager* pDockManager = CUIDockingHelper::FindDockManager(frame);
        if (pDockManager != nullptr) {
            const std::vector<CUIBaseControlBar*>& registered = pDockManager->GetBars();
            if (std::find(registered.begin(), registered.end(), pPane) != registered.end())
                continue;
        }
        BOOL first = FALSE;
        if (CUIBarContainer* pNode = FindContainerOfBar(pPane, first))
            pNode->SetBar(nullptr, first);
        if (POSITION pos = bars.Find(pPane))
            bars.RemoveAt(pos);
        pPane->DestroyWindow();
    }
}

// ---- The layout archive ----

void CUIBarContainerManager::Serialize(CArchive& ar)
{
    if (root == nullptr)
        root = NewContainer();
    if (ar.IsStoring()) {
        root->CollapseEmpty();
        root->Serialize(ar);
        std::vector<int> entries;
        UINT count = 0;
        for (CUIDockingControlBar* pPane : GetBars()) {
            if (!IsLiveWindow(pPane))
                continue;
            const int id = pPane->GetDlgCtrlID();
            if (id != -1) {
                entries.push_back(id);
                count++;
                continue;
            }
            if (!pPane->IsKindOf(RUNTIME_CLASS(CUIBaseTabbedBar)))
                continue;  // a plain pane without an id cannot be found again
            CUIBaseTabbedBar* pTabbed = static_cast<CUIBaseTabbedBar*>(static_cast<CUIControlBar*>(pPane));
            CUIBaseTabWnd* pTabWnd = pTabbed->GetUnderlyingWindow();
            if (pTabWnd == nullptr || pTabWnd->GetTabCount() == 0)
                continue;
            CWnd* pFirstTab = pTabWnd->GetTabWnd(0);
            entries.push_back(-1);
            entries.push_back(IsLiveWindow(pFirstTab) ? pFirstTab->GetDlgCtrlID() : 0);
            count++;
        }
        ar << count;
        for (int value : entries)
            ar << value;
        return;
    }

    root->Serialize(ar);
    CUIFrameDockManager* pDockManager = nullptr;
    if (defaultSlider != nullptr)
        pDockManager = CUIDockingHelper::FindDockManager(defaultSlider->GetDockSiteFrame());
    else
        pDockManager = CUIDockingHelper::FindDockManager(frame);
    if (pDockManager == nullptr)
        AfxThrowArchiveException(CArchiveException::generic);
    ReadPaneEntries(ar, pDockManager);
}

void CUIBarContainerManager::ReadPaneEntries(CArchive& ar, CUIFrameDockManager* pDockManager)
{
    // The count is never trusted for a reservation: a damaged one runs into
    // the end of the archive.
    UINT count = 0;
    ar >> count;
    for (UINT i = 0; i < count; i++) {
        int id = 0;
        ar >> id;
        if (id == -1) {
            int tabId = 0;
            ar >> tabId;
            AppendBar(root->FindBarByTabId(tabId));
            continue;
        }
        CUIDockingControlBar* pPane = DYNAMIC_DOWNCAST(CUIDockingControlBar, pDockManager->LookupBarById((UINT)id, TRUE));
        if (pPane == nullptr || bars.Find(pPane) != nullptr)
            continue;
        bars.AddTail(pPane);
        root->AssignLoadedBar(id, pPane);
    }
}
