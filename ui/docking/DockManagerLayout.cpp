// Saving and restoring a frame's docking layout: which panes share which
// slider groups, which tabbed panes hold which tabs, which bars float in
// which frames and which panes are auto-hidden. The layout is one archive in
// the registry value "DockingCBAndSliders" below "<section>ORDockManager-<frame
// resource id>"; every bar and floating frame keeps its own registry state
// beside it.
//
// The archive, 32-bit little-endian values throughout, four counted sections:
//   1. tab states: per tabbed pane that cannot float, its control id and its
//      tab window's record;
//   2. docked panes and sliders, walking the bars from the last to the first:
//      0 and a slider's record, or 1 and a pane's control id (1, -1 and the
//      first tab's id for a tabbed pane without an id of its own);
//   3. floating frames, each an object record (a class record on first use);
//   4. auto-hidden panes, one AutoHideRecord each.
// Sections share one archive and so one class map.
//
// A read that fails part-way gives back everything it did: the windows it
// made are destroyed, the panes it attached get their alignment back, and
// the frame keeps the layout the application gave it.
#include "ui/docking/DockManager.h"

#include <windows.h>
#include <algorithm>
#include <set>
#include <stdexcept>
#include <stdlib.h>

#include "framework/Archive.h"
#include "framework/File.h"
#include "ui/docking/AutoHideRecord.h"
#include "ui/docking/AutoHideToolBar.h"
#include "ui/docking/BarContainer.h"
#include "ui/docking/BarContainerManager.h"
#include "ui/docking/DockBar.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/Slider.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/Registry.h"
#include "ui/frame/SavedPlacement.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"

namespace {

const char kLayoutValueName[] = "DockingCBAndSliders";
const int kArchiveBufferSize = 4096;
const UINT kMemFileGrowBytes = 1024;
// The dock method of a bar put back where a loaded layout had it.
const int kDockMethodRestore = 3;
// Section 2 markers.
const int kSliderEntry = 0;
const int kPaneEntry = 1;
// An auto-hidden pane that floats docks at its side as a drop would.
const DWORD kDockMethodMouse = 1;


CString LayoutKeyPath(LPCSTR profilePath, UINT frameIndex)
{
    CString section = BuildRegistryKeyPath(CUIFrameDockManager::GetDockManagersSection(), profilePath);
    CString key;
    key.Format("%sORDockManager-%d", (LPCSTR)section, (int)frameIndex);
    return key;
}

// The bars whose registry state is saved and loaded with the layout:
// toolbars keep theirs through the workspace.
BOOL KeepsStateWithLayout(CUIBaseControlBar* pBar)
{
    if (pBar->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar)))
        return TRUE;
    return pBar->IsKindOf(RUNTIME_CLASS(CUIControlBar)) && !pBar->IsKindOf(RUNTIME_CLASS(CUIToolBar));
}

// The pane of an auto-hide slider: the first bar of its group.
CUIDockingControlBar* AutoHidePane(CUIBaseControlBar* pEntry)
{
    CUISlider* pSlider = DYNAMIC_DOWNCAST(CUISlider, pEntry);
    return pSlider != nullptr ? pSlider->GetFirstBar() : nullptr;
}

// The control id of a tabbed pane's first tab, or 0 without tabs.
int FirstTabId(CUIBaseTabbedBar* pTabbed)
{
    CUIBaseTabWnd* pTabs = pTabbed->GetUnderlyingWindow();
    CWnd* pFirst = pTabs != nullptr && pTabs->GetTabCount() > 0 ? pTabs->GetTabWnd(0) : nullptr;
    return pFirst != nullptr ? pFirst->GetDlgCtrlID() : 0;
}

int ReadCount(CArchive& ar)
{
    int count = 0;
    ar >> count;
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::generic);
    return (int)ar.CheckCount((DWORD)count);
}

// ---- What a failed read gives back ----

BOOL CALLBACK AddWindowToSet(HWND hWnd, LPARAM param)
{
    reinterpret_cast<std::set<HWND>*>(param)->insert(hWnd);
    return TRUE;
}

// Every window of the calling thread, top-level and child.
std::set<HWND> ThreadWindows()
{
    std::set<HWND> tops;
    ::EnumThreadWindows(::GetCurrentThreadId(), AddWindowToSet, reinterpret_cast<LPARAM>(&tops));
    std::set<HWND> all = tops;
    for (HWND hTop : tops)
        ::EnumChildWindows(hTop, AddWindowToSet, reinterpret_cast<LPARAM>(&all));
    return all;
}

struct TouchedPane
{
    HWND window;
    DWORD alignment;
};

// What one read has made and changed, so that a failure can undo it. The
// windows existing before the read are remembered: everything the reader
// makes (sliders, the inner sliders and tabbed panes of node records,
// floating frames) is new among the thread's windows, however deep in a
// record it was made.
struct LayoutReadJournal
{
    std::set<HWND> windowsBefore;
    std::vector<CUISlider*> sliders;  // made in section 2, with or without a window
    std::vector<TouchedPane> panes;   // attached to a loaded slider

    void NoteSlider(CUISlider* pSlider) { AfxGuardAlloc([&] { sliders.push_back(pSlider); }); }

    void NotePane(CUIDockingControlBar* pPane)
    {
        for (const TouchedPane& touched : panes) {
            if (touched.window == pPane->m_hWnd)
                return;
        }
        AfxGuardAlloc([&] { panes.push_back(TouchedPane{pPane->m_hWnd, pPane->GetCurrentAlignment()}); });
    }
};

void ClearStateLoaded(CUIBaseControlBar* pBar)
{
    if (IsLiveWindow(pBar))
        pBar->SetStateLoaded(FALSE);
}

// After a load that gave no layout, no bar counts as loaded: applying then
// leaves every bar where the application put it.
void ClearStateLoadedOfAll(const std::vector<CUIBaseControlBar*>& bars,
                           const std::vector<CUIBaseControlBar*>& autoHideSliders,
                           const std::vector<CUIMiniFrameWnd*>& miniFrames)
{
    for (CUIBaseControlBar* pBar : bars) {
        ClearStateLoaded(pBar);
        if (CUIDockBar* pDockBar = DYNAMIC_DOWNCAST(CUIDockBar, pBar)) {
            for (CUIControlBar* pDocked : pDockBar->GetBars())
                ClearStateLoaded(pDocked);
        }
    }
    for (CUIBaseControlBar* pEntry : autoHideSliders)
        ClearStateLoaded(AutoHidePane(pEntry));
    for (CUIMiniFrameWnd* pFrame : miniFrames) {
        if (IsLiveWindow(pFrame))
            ClearStateLoaded(DYNAMIC_DOWNCAST(CUIBaseControlBar, pFrame->GetFirstBar()));
    }
}

} // namespace

// ---- Saving ----

BOOL CUIFrameDockManager::SaveLayoutToRegistry(LPCSTR profilePath, UINT frameIndex)
{
    const CString key = LayoutKeyPath(profilePath, frameIndex);

    const std::vector<CUIBaseControlBar*> registered = bars;
    for (CUIBaseControlBar* pBar : registered) {
        if (IsLiveWindow(pBar) && KeepsStateWithLayout(pBar))
            pBar->SaveState(profilePath, -1, (UINT)-1);
    }
    for (CUIBaseControlBar* pEntry : autoHideSliders) {
        CUISlider* pSlider = DYNAMIC_DOWNCAST(CUISlider, pEntry);
        CUIDockingControlBar* pPane = pSlider != nullptr && pSlider->OwnsManager() ? pSlider->GetFirstBar() : nullptr;
        if (IsLiveWindow(pPane))
            pPane->SaveState(profilePath, -1, (UINT)-1);
    }
    const std::vector<CUIMiniFrameWnd*> frames = miniFrames;
    for (CUIMiniFrameWnd* pFrame : frames) {
        if (IsLiveWindow(pFrame))
            pFrame->SaveBarsState(profilePath, -1);
    }

    BOOL written = FALSE;
    BYTE* bytes = nullptr;
    try {
        CMemFile file(kMemFileGrowBytes);
        {
            CArchive ar(&file, CArchive::store, kArchiveBufferSize);
            SerializeLayout(ar);
            ar.Close();
        }
        const UINT size = (UINT)file.GetLength();
        bytes = file.Detach();
        RegistryPtr holder;
        CUIRegistry* pRegistry = holder.GetRegistry(FALSE, FALSE);
        written = pRegistry != nullptr && pRegistry->CreateKey(key) &&
                  pRegistry->WriteBinary(kLayoutValueName, bytes, size);
    } catch (CException* e) {
        // Out of memory, or an object that has no archive form: the registry
        // keeps the layout it had.
        e->Delete();
        written = FALSE;
    } catch (const std::exception&) {
        written = FALSE;
    }
    free(bytes);
    return written;
}

// ---- Loading ----

BOOL CUIFrameDockManager::LoadLayoutFromRegistry(LPCSTR profilePath, UINT frameIndex)
{
    const CString key = LayoutKeyPath(profilePath, frameIndex);

    const std::vector<CUIBaseControlBar*> registered = bars;
    for (CUIBaseControlBar* pBar : registered) {
        if (IsLiveWindow(pBar) && KeepsStateWithLayout(pBar))
            pBar->LoadState(profilePath, -1, (UINT)-1);
    }
    for (CUIBaseControlBar* pEntry : autoHideSliders) {
        CUIDockingControlBar* pPane = AutoHidePane(pEntry);
        if (IsLiveWindow(pPane))
            pPane->LoadState(profilePath, -1, (UINT)-1);
    }
    const std::vector<CUIMiniFrameWnd*> frames = miniFrames;
    for (CUIMiniFrameWnd* pFrame : frames) {
        if (IsLiveWindow(pFrame))
            pFrame->LoadBarsState(profilePath, -1);
    }

    BYTE* data = nullptr;
    UINT size = 0;
    {
        RegistryPtr holder;
        CUIRegistry* pRegistry = holder.GetRegistry(FALSE, TRUE);
        if (pRegistry == nullptr || !pRegistry->OpenKey(key) ||
            !pRegistry->ReadBinary(kLayoutValueName, &data, &size)) {
            // Without a layout the bars' own states would be put back alone
            // (panes floating, toolbars moved): the application's layout
            // stays instead.
            ClearStateLoadedOfAll(bars, autoHideSliders, miniFrames);
            loadFailed = TRUE;
            return FALSE;
        }
    }

    BOOL read = FALSE;
    try {
        CStoredStateReader reader(data, size);
        SerializeLayout(reader.Archive(), TRUE);
        reader.Finish();
        read = TRUE;
    } catch (CException* e) {
        // The reader has given back what it did (SerializeLayout).
        e->Delete();
    } catch (const std::exception&) {
        // Memory ran out in the library's own containers.
    }
    delete[] data;
    if (!read)
        ClearStateLoadedOfAll(bars, autoHideSliders, miniFrames);
    loadFailed = !read;
    return read;
}

void CUIFrameDockManager::SerializeLayout(CArchive& ar, BOOL wholeArchive)
{
    if (ar.IsStoring()) {
        // An empty tabbed pane that can float is not part of any layout.
        const std::vector<CUIBaseControlBar*> registered = bars;
        for (CUIBaseControlBar* pBar : registered) {
            CUIBaseTabbedBar* pTabbed = DYNAMIC_DOWNCAST(CUIBaseTabbedBar, pBar);
            if (IsLiveWindow(pTabbed) && pTabbed->GetTabCount() == 0 && pTabbed->CanFloat())
                pTabbed->Undock(TRUE);
        }
        for (CUIMiniFrameWnd* pFrame : miniFrames) {
            if (IsLiveWindow(pFrame))
                pFrame->ValidateDockedBar();
        }

        std::vector<CUIBaseTabbedBar*> tabStates;
        for (CUIBaseControlBar* pBar : bars) {
            CUIBaseTabbedBar* pTabbed = DYNAMIC_DOWNCAST(CUIBaseTabbedBar, pBar);
            if (IsLiveWindow(pTabbed) && !pTabbed->CanFloat())
                tabStates.push_back(pTabbed);
        }
        ar << (int)tabStates.size();
        for (CUIBaseTabbedBar* pTabbed : tabStates) {
            ar << (int)pTabbed->GetDlgCtrlID();
            if (CUIBaseTabWnd* pTabs = pTabbed->GetUnderlyingWindow()) {
                pTabs->Serialize(ar);
            } else {
                WriteTabStateBlock(ar, TabStateBlock());
            }
        }

        // A pane registered with its slider comes before it in the bars
        // list, so this walk writes every slider ahead of its panes.
        struct Entry
        {
            CUISlider* slider;
            int id;
            int tabId;
        };
        std::vector<Entry> entries;
        for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
            CUIBaseControlBar* pBar = *it;
            if (!IsLiveWindow(pBar))
                continue;
            if (CUISlider* pSlider = DYNAMIC_DOWNCAST(CUISlider, pBar)) {
                if (pSlider->HasFloatableBars())
                    entries.push_back(Entry{pSlider, 0, 0});
                continue;
            }
            CUIDockingControlBar* pPane = DYNAMIC_DOWNCAST(CUIDockingControlBar, pBar);
            if (pPane == nullptr || !pPane->CanFloat())
                continue;
            const int id = pPane->GetDlgCtrlID();
            if (id != -1) {
                entries.push_back(Entry{nullptr, id, 0});
                continue;
            }
            CUIBaseTabbedBar* pTabbed = DYNAMIC_DOWNCAST(CUIBaseTabbedBar, pPane);
            const int tabId = pTabbed != nullptr ? FirstTabId(pTabbed) : 0;
            if (tabId != 0)
                entries.push_back(Entry{nullptr, -1, tabId});
        }
        ar << (int)entries.size();
        for (const Entry& entry : entries) {
            if (entry.slider != nullptr) {
                ar << kSliderEntry;
                entry.slider->Serialize(ar);
            } else {
                ar << kPaneEntry << entry.id;
                if (entry.id == -1)
                    ar << entry.tabId;
            }
        }

        std::vector<CUIMiniFrameWnd*> floating;
        for (CUIMiniFrameWnd* pFrame : miniFrames) {
            if (IsLiveWindow(pFrame) && pFrame->GetBarCount() > 0)
                floating.push_back(pFrame);
        }
        ar << (int)floating.size();
        for (CUIMiniFrameWnd* pFrame : floating)
            ar.WriteObject(pFrame);

        std::vector<AutoHideRecord> autoHidden;
        for (CUIBaseControlBar* pEntry : autoHideSliders) {
            CUIDockingControlBar* pPane = AutoHidePane(pEntry);
            if (!IsLiveWindow(pPane))
                continue;
            AutoHideRecord record;
            record.barId = pPane->GetDlgCtrlID();
            record.alignment = (INT32)pPane->GetCurrentAlignment();
            record.visible = pPane->IsButtonHiddenWithPane() ? pPane->IsBarVisible() : TRUE;
            pPane->GetWindowRect(&record.rect);
            if (record.rect.IsRectEmpty())
                record.rect = pPane->GetFullRect();
            // A tabbed pane's tabs share a group of strips; the flags
            // bring the group and its active strip back.
            if (CUIAutoHideToolBar* pStrip = pPane->GetAutoHideStrip()) {
                record.groupFlags[0] = pStrip->IsFirstInGroup() ? 1 : 0;
                record.groupFlags[1] = pStrip->IsLastInGroup() ? 1 : 0;
                record.groupFlags[2] = pStrip->IsActiveInGroup() ? 1 : 0;
            }
            autoHidden.push_back(record);
        }
        ar << (int)autoHidden.size();
        for (AutoHideRecord& record : autoHidden)
            record.Serialize(ar);
        return;
    }

    // What an earlier read left without being applied goes first: its
    // sliders and floating frames would otherwise stay as stray windows.
    for (CUIBaseControlBar* pBar : loadedBars) {
        if (DYNAMIC_DOWNCAST(CUISlider, pBar) != nullptr && IsLiveWindow(pBar))
            pBar->DestroyWindow();
        else if (CUIDockingControlBar* pPane = DYNAMIC_DOWNCAST(CUIDockingControlBar, pBar))
            pPane->SetLoadedSlider(nullptr);
    }
    for (CUIMiniFrameWnd* pFrame : loadedMiniFrames) {
        if (IsLiveWindow(pFrame))
            pFrame->DestroyWindow();
    }
    loadedBars.clear();
    loadedTabbedBars.clear();
    autoHideRecords.clear();
    loadedMiniFrames.clear();

    LayoutReadJournal journal;
    journal.windowsBefore = ThreadWindows();
    try {
        const int tabStateCount = ReadCount(ar);
        for (int i = 0; i < tabStateCount; i++) {
            int id = 0;
            ar >> id;
            CUIBaseTabbedBar* pTabbed = DYNAMIC_DOWNCAST(CUIBaseTabbedBar, LookupBarById((UINT)id, TRUE));
            CUIBaseTabWnd* pTabs = pTabbed != nullptr ? pTabbed->GetUnderlyingWindow() : nullptr;
            if (pTabs != nullptr) {
                pTabs->Serialize(ar);
                if (std::find(loadedTabbedBars.begin(), loadedTabbedBars.end(), pTabbed) == loadedTabbedBars.end())
                    AfxGuardAlloc([&] { loadedTabbedBars.push_back(pTabbed); });
            } else {
                // The tabbed pane is gone: its record still has to be read
                // past, and it carries no length of its own.
                TabStateBlock skipped;
                ReadTabStateBlock(ar, skipped);
            }
        }

        CUISlider* pCurrent = nullptr;
        std::vector<int> pending;
        auto putAtHead = [&](CUIBaseControlBar* pBar) {
            if (std::find(loadedBars.begin(), loadedBars.end(), pBar) == loadedBars.end())
                AfxGuardAlloc([&] { loadedBars.insert(loadedBars.begin(), pBar); });
        };
        auto attach = [&](CUIDockingControlBar* pPane) {
            journal.NotePane(pPane);
            if (pPane->IsAutoHidden())
                pPane->SwitchAutoHide(FALSE, CBRS_ALIGN_ANY, nullptr, TRUE);
            pPane->SetLoadedSlider(pCurrent->m_hWnd);
            pPane->SetAlignment(pCurrent->GetCurrentAlignment());
            putAtHead(pPane);
        };
        // A pane of the current slider's group: a tabbed pane by the id of
        // one of its tabs, any other pane by its own id.
        auto findInCurrent = [&](int id) -> CUIDockingControlBar* {
            if (CUIDockingControlBar* pPane = pCurrent->FindBarById(id))
                return pPane;
            CUIBarContainerManager* pManager = pCurrent->GetContainerManager();
            if (pManager == nullptr)
                return nullptr;
            for (CUIDockingControlBar* pPane : pManager->GetBars()) {
                if (IsLiveWindow(pPane) && pPane->GetDlgCtrlID() == id)
                    return pPane;
            }
            return nullptr;
        };

        const int entryCount = ReadCount(ar);
        for (int i = 0; i < entryCount; i++) {
            int marker = 0;
            ar >> marker;
            if (marker == kSliderEntry) {
                CUISlider* pSlider = AfxGuardAlloc([&] { return new CUISlider(TRUE, frame); });
                journal.NoteSlider(pSlider);
                pSlider->Serialize(ar);
                if (!IsLiveWindow(pSlider))
                    AfxThrowArchiveException(CArchiveException::generic);
                putAtHead(pSlider);
                pCurrent = pSlider;
                std::vector<int> stillPending;
                for (int id : pending) {
                    if (CUIDockingControlBar* pPane = findInCurrent(id))
                        attach(pPane);
                    else
                        AfxGuardAlloc([&] { stillPending.push_back(id); });
                }
                pending.swap(stillPending);
                continue;
            }
            if (marker != kPaneEntry)
                AfxThrowArchiveException(CArchiveException::generic);
            int value = 0;
            ar >> value;
            int id = value;
            if (value == -1)
                ar >> id;
            CUIDockingControlBar* pPane = nullptr;
            // A pane written before any slider has no slider to take its
            // place from yet: it waits like an id the slider has to make.
            if (pCurrent != nullptr)
                pPane = value == -1 ? findInCurrent(id) : DYNAMIC_DOWNCAST(CUIDockingControlBar, LookupBarById((UINT)id, TRUE));
            if (pPane != nullptr)
                attach(pPane);
            else
                AfxGuardAlloc([&] { pending.push_back(id); });
        }

        const int frameCount = ReadCount(ar);
        for (int i = 0; i < frameCount; i++) {
            CUIMiniFrameWnd::SetFrameBeingLoaded(frame);
            CObject* pObject = ar.ReadObject(RUNTIME_CLASS(CUIMiniFrameWnd));
            CUIMiniFrameWnd::SetFrameBeingLoaded(nullptr);
            CUIMiniFrameWnd* pFrame = static_cast<CUIMiniFrameWnd*>(pObject);
            // The writer stores each frame once and never a null one.
            if (pFrame == nullptr ||
                std::find(loadedMiniFrames.begin(), loadedMiniFrames.end(), pFrame) != loadedMiniFrames.end())
                AfxThrowArchiveException(CArchiveException::badIndex);
            try {
                loadedMiniFrames.push_back(pFrame);
            } catch (...) {
                pFrame->DestroyWindow();
                AfxThrowMemoryException();
            }
        }

        const int autoHideCount = ReadCount(ar);
        for (int i = 0; i < autoHideCount; i++) {
            AutoHideRecord record;
            record.Serialize(ar);
            AfxGuardAlloc([&] { autoHideRecords.push_back(record); });
        }
        if (wholeArchive && !ar.IsAtEnd())
            AfxThrowArchiveException(CArchiveException::generic);
    } catch (...) {
        CUIMiniFrameWnd::SetFrameBeingLoaded(nullptr);

        for (CUISlider* pSlider : journal.sliders) {
            if (pSlider->GetSafeHwnd() != nullptr)
                pSlider->DestroyWindow();
            else
                delete pSlider;
        }
        for (CUIMiniFrameWnd* pFrame : loadedMiniFrames) {
            if (IsLiveWindow(pFrame))
                pFrame->DestroyWindow();
        }
        std::vector<HWND> made;
        try {
            for (HWND hWnd : ThreadWindows()) {
                if (journal.windowsBefore.count(hWnd) == 0)
                    made.push_back(hWnd);
            }
        } catch (...) {
            // Out of memory here too: the windows listed so far still go.
        }
        // Only bars and floating frames: their own children (tab windows,
        // tooltips) go with them.
        for (HWND hWnd : made) {
            if (!::IsWindow(hWnd))
                continue;
            CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
            if (CUIBaseControlBar* pBar = DYNAMIC_DOWNCAST(CUIBaseControlBar, pWnd)) {
                UnregisterControlBar(pBar, FALSE, FALSE, FALSE);
                UnregisterControlBar(pBar, FALSE, FALSE, TRUE);
                pBar->DestroyWindow();
            } else if (DYNAMIC_DOWNCAST(CUIMiniFrameWnd, pWnd) != nullptr) {
                pWnd->DestroyWindow();
            }
        }
        for (const TouchedPane& touched : journal.panes) {
            if (CUIDockingControlBar* pPane = UI_PERMANENT_AS(CUIDockingControlBar, touched.window)) {
                pPane->SetAlignment(touched.alignment);
                pPane->SetLoadedSlider(nullptr);
            }
        }
        loadedBars.clear();
        loadedTabbedBars.clear();
        loadedMiniFrames.clear();
        autoHideRecords.clear();
        loadFailed = TRUE;
        throw;
    }
}

// ---- Applying ----

void CUIFrameDockManager::ApplyLoadedLayout()
{
    if (loadFailed)
        return;
    if (loadedBars.empty() && loadedMiniFrames.empty() && loadedTabbedBars.empty() && autoHideRecords.empty() &&
        bars.empty())
        return;

    restoringLayout = TRUE;
    BarStateLoading = TRUE;

    std::vector<CUIDockingControlBar*> autoHidden;
    for (CUIBaseControlBar* pEntry : autoHideSliders) {
        CUIDockingControlBar* pPane = AutoHidePane(pEntry);
        if (IsLiveWindow(pPane) && pPane->IsAutoHidden() && pPane->GetAutoHideStrip() != nullptr)
            autoHidden.push_back(pPane);
    }
    for (CUIDockingControlBar* pPane : autoHidden)
        pPane->SwitchAutoHide(FALSE, CBRS_ALIGN_ANY, nullptr, TRUE);

    for (CUIBaseControlBar* pBar : loadedBars) {
        if (CUIDockingControlBar* pPane = DYNAMIC_DOWNCAST(CUIDockingControlBar, pBar))
            pPane->SetHostSlider(pPane->GetLoadedSlider());
    }

    // A frame whose bar is gone destroys itself here: only its handle is
    // looked at afterwards.
    const std::vector<CUIMiniFrameWnd*> frames = loadedMiniFrames;
    for (CUIMiniFrameWnd* pFrame : frames) {
        if (!IsLiveWindow(pFrame))
            continue;
        pFrame->SetWindowPos(nullptr, 0, 0, 0, 0,
                             SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        pFrame->ReattachBarsAfterLoad(this);
    }

    std::vector<CUIControlBar*> working;
    for (CUIBaseControlBar* pBar : bars) {
        if (!IsLiveWindow(pBar))
            continue;
        if (CUIDockBar* pDockBar = DYNAMIC_DOWNCAST(CUIDockBar, pBar)) {
            for (CUIControlBar* pDocked : pDockBar->GetBars())
                working.push_back(pDocked);
            continue;
        }
        CUIControlBar* pControl = DYNAMIC_DOWNCAST(CUIControlBar, pBar);
        if (pControl == nullptr)
            continue;
        if (pControl->CanFloat()) {
            working.push_back(pControl);
        } else if (pControl->IsStateLoaded()) {
            CRect rect = pControl->GetRecentPlacement().recentDockedRect;
            pControl->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            pControl->ShowBar(pControl->GetRecentVisibleState(), TRUE, FALSE);
        }
    }
    for (CUIMiniFrameWnd* pFrame : miniFrames) {
        if (IsLiveWindow(pFrame)) {
            if (CUIBaseToolBar* pToolBar = DYNAMIC_DOWNCAST(CUIBaseToolBar, pFrame->GetFirstBar()))
                working.push_back(pToolBar);
        }
    }

    // A floating place stored on a monitor that is gone comes back where
    // the frame's caption can be grabbed.
    for (CUIControlBar* pBar : working) {
        if (IsLiveWindow(pBar) && pBar->IsStateLoaded() && !pBar->IsKindOf(RUNTIME_CLASS(CUIBaseTabbedBar)))
            pBar->FloatBar(PlaceSavedFloatingRect(pBar->GetRecentPlacement().recentFloatRect), kDockMethodRestore,
                           false);
    }
    for (CUIControlBar* pBar : working) {
        if (IsLiveWindow(pBar) && pBar->IsStateLoaded() && !pBar->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar))) {
            pBar->RestoreLoadedPlacement(this);
            pBar->StoreLayoutRect();
        }
    }

    for (CUIBaseControlBar* pBar : loadedBars) {
        if (!IsLiveWindow(pBar))
            continue;
        CUIControlBar* pControl = DYNAMIC_DOWNCAST(CUIControlBar, pBar);
        if (pControl != nullptr && pControl->IsTabbed())
            TakeBarOutOfTabbedPane(pControl, frame);
        if (CUIMiniFrameWnd* pFrame = pBar->GetParentMiniFrame())
            pFrame->RemoveDockedBar(pBar, FALSE, FALSE);
        pBar->SetParent(frame);
        CUIDockingControlBar* pPane = DYNAMIC_DOWNCAST(CUIDockingControlBar, pBar);
        if (pPane == nullptr)
            continue;
        const CRect rect = pPane->GetRecentPlacement().recentDockedRect;
        pPane->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        pPane->ShowWindow(pPane->GetRecentVisibleState() ? SW_SHOWNORMAL : SW_HIDE);
        CUISlider* pSlider = pPane->GetHostSlider();
        if (pSlider != nullptr)
            pPane->SetAlignment(pSlider->GetCurrentAlignment());
        CUIBaseTabbedBar* pTabbed = DYNAMIC_DOWNCAST(CUIBaseTabbedBar, pPane);
        if (pTabbed == nullptr || pSlider == nullptr)
            continue;
        BOOL first = FALSE;
        CUIBarContainer* pNode = pSlider->FindContainerOfBar(pTabbed, first);
        const std::vector<int>* pTabIds = pNode != nullptr ? pNode->GetTabIds(pTabbed) : nullptr;
        if (pTabIds != nullptr) {
            const std::vector<int> tabIds = *pTabIds;
            for (int tabId : tabIds) {
                CUIDockingControlBar* pTab = DYNAMIC_DOWNCAST(CUIDockingControlBar, LookupBarById((UINT)tabId, TRUE));
                if (pTab == nullptr || pTab == pPane)
                    continue;
                if (pTab->IsTabbed())
                    TakeBarOutOfTabbedPane(pTab, frame);
                else if (pTab->IsAutoHidden())
                    pTab->SwitchAutoHide(FALSE, CBRS_ALIGN_ANY, nullptr, TRUE);
                CUIDockingControlBar* pHolder = nullptr;
                pTab->AttachAsTab(pPane, 0, FALSE, pHolder);
            }
        }
        if (pTabbed->GetTabCount() > 0) {
            pTabbed->ApplyRestoredTabs(FALSE);
            pTabbed->RecordCurrentPosition();
        }
    }

    for (CUIBaseControlBar* pBar : loadedBars) {
        if (!IsLiveWindow(pBar))
            continue;
        // A loaded pane that never left the bars list keeps one entry, in
        // the order the layout was saved with.
        bars.erase(std::remove(bars.begin(), bars.end(), pBar), bars.end());
        bars.push_back(pBar);
    }
    BarStateLoading = FALSE;
    ArrangeDockingLayout(nullptr);

    for (AutoHideRecord& record : autoHideRecords) {
        CUIDockingControlBar* pPane = DYNAMIC_DOWNCAST(CUIDockingControlBar, LookupBarById((UINT)record.barId, TRUE));
        if (!IsLiveWindow(pPane))
            continue;
        const DWORD side = (DWORD)record.alignment & CBRS_ALIGN_ANY;
        if (pPane->IsAutoHidden()) {
            pPane->SwitchAutoHide(FALSE, CBRS_ALIGN_ANY, nullptr, TRUE);
        } else {
            if (pPane->IsTabbed())
                TakeBarOutOfTabbedPane(pPane, frame);
            pPane->DockToFrameEdge(side, nullptr, kDockMethodMouse, nullptr, -1, FALSE);
        }
        pPane->SetWindowPos(nullptr, record.rect.left, record.rect.top, record.rect.Width(), record.rect.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE);
        if (CUIAutoHideToolBar* pStrip = pPane->SwitchAutoHide(TRUE, side, nullptr, FALSE)) {
            pStrip->SetGroupFlags(record.groupFlags[0], record.groupFlags[1], record.groupFlags[2]);
            record.bar = pPane;
        }
    }

    for (CUIBaseControlBar* pBar : loadedTabbedBars) {
        if (CUIBaseTabbedBar* pTabbed = DYNAMIC_DOWNCAST(CUIBaseTabbedBar, pBar)) {
            if (IsLiveWindow(pTabbed))
                pTabbed->ApplyRestoredTabs(TRUE);
        }
    }

    const std::vector<CUIBaseControlBar*> registered = bars;
    for (auto it = registered.rbegin(); it != registered.rend(); ++it) {
        CUIBaseControlBar* pBar = *it;
        if (!IsLiveWindow(pBar))
            continue;
        if (CUISlider* pSlider = DYNAMIC_DOWNCAST(CUISlider, pBar)) {
            pSlider->CheckEmpty();
            continue;
        }
        CUIBaseTabbedBar* pTabbed = DYNAMIC_DOWNCAST(CUIBaseTabbedBar, pBar);
        if (pTabbed != nullptr && pTabbed->GetTabCount() == 0 && pTabbed->CanFloat()) {
            pTabbed->Undock(TRUE);
            pTabbed->DestroyWindow();
        }
    }

    RecalcBarLayouts();
    // The stored sizes may come from a larger screen or be damaged: each
    // group leaves the view the room a drag of its slider would.
    for (CUIBaseControlBar* pBar : std::vector<CUIBaseControlBar*>(bars)) {
        CUISlider* pSlider = DYNAMIC_DOWNCAST(CUISlider, pBar);
        CUIBarContainerManager* pManager = IsLiveWindow(pSlider) ? pSlider->GetContainerManager() : nullptr;
        if (pManager != nullptr && pManager->GetDefaultSlider() == pSlider)
            pManager->KeepViewRoom();
    }
    loadedBars.clear();
    loadedMiniFrames.clear();
    loadedTabbedBars.clear();
    restoringLayout = FALSE;
}
