// CUIBarContainer: the node's record in the layout archive (the bar ids,
// the tabbed-pane records of panes without an id of their own, the slider's
// record, the children), and finding the panes again after loading.
#include "ui/docking/BarContainer.h"

#include <algorithm>

#include "framework/Archive.h"
#include "ui/docking/BarContainerManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/Slider.h"
#include "ui/docking/TabbedPanes.h"

namespace {

// A damaged archive could nest node records without end; real trees are as
// deep as the group has panes.
const int kMaxLoadedDepth = 128;
int g_loadDepth = 0;

// Tabbed panes read from an archive whose window could not be made. The
// archive that read one still maps its index to it, so a damaged record
// that refers back to it must find an object; they are deleted when the
// process ends.
struct DiscardedPanes
{
    std::vector<CUIBaseTabbedBar*> panes;
    ~DiscardedPanes()
    {
        for (CUIBaseTabbedBar* pPane : panes)
            delete pPane;
    }
};

DiscardedPanes& Discarded()
{
    static DiscardedPanes list;
    return list;
}

} // namespace

// ---- After loading ----

BOOL CUIBarContainer::AssignLoadedBar(int id, CUIDockingControlBar* pBar)
{
    if (pBar == nullptr)
        return FALSE;
    if (loadedFirstId == id && id != -1 && firstBar == nullptr) {
        firstBar = pBar;
        return TRUE;
    }
    if (loadedSecondId == id && id != -1 && secondBar == nullptr) {
        secondBar = pBar;
        return TRUE;
    }
    if (leftChild != nullptr && leftChild->AssignLoadedBar(id, pBar))
        return TRUE;
    return rightChild != nullptr && rightChild->AssignLoadedBar(id, pBar);
}

CUIDockingControlBar* CUIBarContainer::FindBarByTabId(int id) const
{
    if (firstBar != nullptr && std::find(firstTabIds.begin(), firstTabIds.end(), id) != firstTabIds.end())
        return firstBar;
    if (secondBar != nullptr && std::find(secondTabIds.begin(), secondTabIds.end(), id) != secondTabIds.end())
        return secondBar;
    if (leftChild != nullptr)
        if (CUIDockingControlBar* pFound = leftChild->FindBarByTabId(id))
            return pFound;
    return rightChild != nullptr ? rightChild->FindBarByTabId(id) : nullptr;
}

const std::vector<int>* CUIBarContainer::GetTabIds(const CUIBaseControlBar* pBar) const
{
    if (pBar == nullptr)
        return nullptr;
    if (static_cast<const CUIBaseControlBar*>(firstBar) == pBar)
        return &firstTabIds;
    if (static_cast<const CUIBaseControlBar*>(secondBar) == pBar)
        return &secondTabIds;
    if (leftChild != nullptr)
        if (const std::vector<int>* pIds = leftChild->GetTabIds(pBar))
            return pIds;
    return rightChild != nullptr ? rightChild->GetTabIds(pBar) : nullptr;
}

// ---- The layout archive ----

void CUIBarContainer::SerializeSide(CArchive& ar, BOOL leftSide)
{
    CUIDockingControlBar*& pBar = leftSide ? firstBar : secondBar;
    std::vector<int>& tabIds = leftSide ? firstTabIds : secondTabIds;
    int& loadedId = leftSide ? loadedFirstId : loadedSecondId;

    if (ar.IsStoring()) {
        int id = 0;
        CUIBaseTabbedBar* pTabbed = nullptr;
        if (IsLiveWindow(pBar)) {
            id = pBar->GetDlgCtrlID();
            if (pBar->IsKindOf(RUNTIME_CLASS(CUIBaseTabbedBar))) {
                pTabbed = static_cast<CUIBaseTabbedBar*>(static_cast<CUIControlBar*>(pBar));
                if (pTabbed->GetTabCount() == 0)
                    id = 0;
            }
        }
        if (id == -1 && pTabbed == nullptr)
            id = 0;  // a plain pane without an id cannot be found again
        if (id != -1) {
            ar << id;
            return;
        }
        // A tabbed pane without an id of its own: the id field is the
        // leading -1 of its tabbed-pane record, written once.
        ar << id;
        WriteTabbedPaneRecord(ar, pTabbed);
        return;
    }

    int id = 0;
    ar >> id;
    loadedId = id == 0 ? -1 : id;
    if (id != -1)
        return;
    loadedId = -1;
    pBar = ReadTabbedPaneRecord(ar, tabIds);
}

void CUIBarContainer::Serialize(CArchive& ar)
{
    SerializeSide(ar, TRUE);
    SerializeSide(ar, FALSE);

    if (ar.IsStoring()) {
        const int id = IsLiveWindow(slider) ? slider->GetSliderId() : 0;
        ar << (IsLiveWindow(slider) ? (id == 0 ? -1 : id) : 0);
        if (IsLiveWindow(slider))
            slider->ArchiveState(ar);
        ar << (int)(leftChild != nullptr ? 1 : 0);
        if (leftChild != nullptr)
            leftChild->Serialize(ar);
        ar << (int)(rightChild != nullptr ? 1 : 0);
        if (rightChild != nullptr)
            rightChild->Serialize(ar);
        return;
    }

    int sliderId = 0;
    ar >> sliderId;
    if (sliderId != 0) {
        if (!CUIBarContainerManager::IsValidSliderId(sliderId))
            AfxThrowArchiveException(CArchiveException::badIndex);
        loadedSliderId = sliderId;
        CUISlider* pSlider = new CUISlider(FALSE, GetFrame());
        try {
            pSlider->ArchiveState(ar);
        } catch (...) {
            delete pSlider;
            throw;
        }
        pSlider->SetContainerManager(manager);
        if (manager != nullptr)
            manager->AdoptLoadedSlider(pSlider);
        slider = pSlider;
    }
    for (int side = 0; side < 2; side++) {
        int hasChild = 0;
        ar >> hasChild;
        if (hasChild != 0 && hasChild != 1)
            AfxThrowArchiveException(CArchiveException::badIndex);
        if (hasChild == 0)
            continue;
        if (g_loadDepth >= kMaxLoadedDepth)
            AfxThrowArchiveException(CArchiveException::badIndex);
        CUIBarContainer* pChild = manager != nullptr ? manager->NewContainer() : new CUIBarContainer;
        pChild->manager = manager;
        SetChild(pChild, side == 0);
        g_loadDepth++;
        try {
            pChild->Serialize(ar);
        } catch (...) {
            g_loadDepth--;
            throw;
        }
        g_loadDepth--;
    }
}

// A tabbed-pane record: the -1 that stands for its id (written by the
// caller), its tab ids (count, then ids), the pane as an object record, its
// window style, and its tab window's record.
void CUIBarContainer::WriteTabbedPaneRecord(CArchive& ar, CUIBaseTabbedBar* pTabbed)
{
    CUIBaseTabWnd* pTabWnd = pTabbed->GetUnderlyingWindow();
    const int count = pTabWnd != nullptr ? pTabWnd->GetTabCount() : 0;
    ar << (UINT)count;
    for (int i = 0; i < count; i++) {
        CWnd* pTab = pTabWnd->GetTabWnd(i);
        ar << (UINT)(pTab != nullptr && IsLiveWindow(pTab) ? pTab->GetDlgCtrlID() : 0);
    }
    ar.WriteObject(pTabbed);
    ar << (UINT)pTabbed->GetStyle();
    if (pTabWnd != nullptr)
        pTabWnd->Serialize(ar);
}

CUIDockingControlBar* CUIBarContainer::ReadTabbedPaneRecord(CArchive& ar, std::vector<int>& tabIds)
{
    // The count is never trusted for a reservation: a damaged one runs into
    // the end of the archive.
    UINT count = 0;
    ar >> count;
    tabIds.clear();
    for (UINT i = 0; i < count; i++) {
        UINT id = 0;
        ar >> id;
        tabIds.push_back((int)id);
    }
    CObject* pObject = ar.ReadObject(RUNTIME_CLASS(CUIBaseTabbedBar));
    CUIBaseTabbedBar* pTabbed = static_cast<CUIBaseTabbedBar*>(pObject);
    // A reference back to an object read before would put one pane in two
    // places.
    const std::vector<CUIBaseTabbedBar*>& discarded = Discarded().panes;
    if (pTabbed == nullptr || pTabbed->GetSafeHwnd() != nullptr ||
        std::find(discarded.begin(), discarded.end(), pTabbed) != discarded.end())
        AfxThrowArchiveException(CArchiveException::badIndex);
    UINT style = 0;
    try {
        ar >> style;
    } catch (...) {
        delete pTabbed;
        throw;
    }

    CUIDockingControlBar* pPane = pTabbed;
    CWnd* pFrame = GetFrame();
    const DWORD windowStyle = (style & ~(DWORD)WS_POPUP) | WS_CHILD;
    BOOL created = FALSE;
    // Creating the window makes its rectangle the recent floating one: the
    // rectangle the record brought is put back, or the pane would float at
    // its docked size once saved again.
    const CRect floatRect = pPane->GetRecentPlacement().recentFloatRect;
    if (IsLiveWindow(pFrame))
        created = pPane->CreatePane("", pFrame, pPane->GetRecentPlacement().recentDockedRect, TRUE, (UINT)-1,
                                    windowStyle);
    if (created)
        pPane->GetRecentPlacement().recentFloatRect = floatRect;
    if (!created) {
        // The tabs' record is still read past, so that the rest of the
        // archive stays in step; the side stays empty.
        Discarded().panes.push_back(pTabbed);
        TabStateBlock skipped;
        ReadTabStateBlock(ar, skipped);
        return nullptr;
    }
    // Nobody else holds a tabbed pane read from a layout: it goes with its
    // window.
    pTabbed->SetAutoDestroy(TRUE);
    if (manager != nullptr)
        manager->NoteLoadedTabbedPane(pPane);
    if (CUIBaseTabWnd* pTabWnd = pTabbed->GetUnderlyingWindow())
        pTabWnd->Serialize(ar);
    else {
        TabStateBlock skipped;
        ReadTabStateBlock(ar, skipped);
    }
    return pPane;
}
