// The client area's saved arrangement: the archive records, and Serialize,
// SaveState and LoadState of CUIMainClientAreaWnd.
#include "ui/extras/MainClientAreaState.h"

#include <algorithm>
#include "framework/Archive.h"
#include "framework/File.h"
#include "ui/extras/MDIChildWnd.h"
#include "ui/extras/MDIFrameWnd.h"
#include "ui/frame/Registry.h"

const char kMDITabsStateValue[] = "MDITabsState";

namespace {

const char kSection[] = "MDIClientArea";
// State id 2 gives a key that ends in MDIClientArea-2, so several client areas can be saved under
// one profile.
const char kKeyFormat[] = "%sMDIClientArea-%d";
const UINT kGrowBytes = 1024;
const int kArchiveBuffer = 4096;

// The fewest bytes one stored item takes: a tab entry (two empty strings
// and three integers), a colour, a tab-window record without tabs or
// colours, a plain window (an empty name, flag, placement, active flag).
const uint64_t kMinTabBytes = 1 + 4 + 1 + 4 + 4;
// These sizes follow from the order of the Store functions below and must change with them. Too
// large a minimum would make ReadCount refuse sound data.
const uint64_t kMinColorBytes = 4;
const uint64_t kMinTabWindowBytes = 3 * 4 + 4 + 4 + 3 * 4 + 16;
const uint64_t kMinWindowBytes = 1 + 4 + 11 * 4 + 4;

// What a loading archive can still give: its buffer and the rest of its file.
class CArchiveProbe : public CArchive
{
public:
    static uint64_t BytesLeft(CArchive& ar)
    {
        // The buffer pointers are protected members of CArchive. A derived class may name them
        // through itself, and the member pointer then works on any CArchive, so no object of this
        // class is needed.
        BYTE* CArchive::*cur = &CArchiveProbe::m_lpBufCur;
        BYTE* CArchive::*max = &CArchiveProbe::m_lpBufMax;
        CFile* file = ar.GetFile();
        uint64_t left = (uint64_t)(ar.*max - ar.*cur);
        // The file position is already past what the archive has buffered, so the unread buffer
        // and the rest of the file add up without counting a byte twice.
        if (file != nullptr)
            left += file->GetLength() - file->GetPosition();
        return left;
    }
};

int32_t ReadInt(CArchive& ar)
{
    int value = 0;
    ar >> value;
    return value;
}

// A count, checked against what the archive could still hold: a damaged
// count must not make the reader reserve or loop for entries that are not
// there.
size_t ReadCount(CArchive& ar, uint64_t minItemBytes)
{
    const int32_t count = ReadInt(ar);
    // The product is formed in 64 bits and cannot overflow. A count of 10 tabs needs at least 140
    // bytes; with 100 left it throws before a single entry is read. A negative count is refused as
    // well.
    if (count < 0 || (uint64_t)count * minItemBytes > CArchiveProbe::BytesLeft(ar))
        AfxThrowArchiveException(CArchiveException::badIndex);
    return (size_t)count;
}

void ReadStateFlag(CArchive& ar)
{
    // The writers store 0 here. Any other value would announce an object this reader cannot build,
    // and everything after it would be read from the wrong place.
    if (ReadInt(ar) != 0)
        AfxThrowArchiveException(CArchiveException::badClass);
}

void StoreRect(CArchive& ar, const RECT& rect)
{
    ar << (int)rect.left << (int)rect.top << (int)rect.right << (int)rect.bottom;
}

RECT LoadRect(CArchive& ar)
{
    RECT rect;
    // Each field is read in a statement of its own, so the order is fixed and matches StoreRect.
    rect.left = ReadInt(ar);
    rect.top = ReadInt(ar);
    rect.right = ReadInt(ar);
    rect.bottom = ReadInt(ar);
    return rect;
}

void StoreTabWindow(CArchive& ar, const MDITabWindowRecord& record)
{
    // LoadTabWindow reads the fields in exactly this order. The archive holds no names or field
    // marks, so a field moved on one side alone shifts everything behind it.
    ar << (int)record.tabs.size() << (int)record.currentTab << (int)record.activeGroup;
    for (const MDITabRecord& tab : record.tabs) {
        // The state flag: no state object is ever stored.
        ar << tab.documentName << 0 << tab.label << (int)tab.splitterMode << (int)tab.color;
    }
    ar << (int)record.autoColors << (int)record.autoColorList.size();
    for (int32_t color : record.autoColorList)
        ar << (int)color;
    ar << (int)record.openFilesList << (int)record.tabsMovable << (int)record.borderSize;
    StoreRect(ar, record.windowRect);
}

void LoadTabWindow(CArchive& ar, MDITabWindowRecord& record)
{
    const size_t count = ReadCount(ar, kMinTabBytes);
    record.currentTab = ReadInt(ar);
    record.activeGroup = ReadInt(ar);
    // The lists are emptied first, so a record used before does not keep old entries.
    record.tabs.clear();
    for (size_t i = 0; i < count; i++) {
        MDITabRecord tab;
        ar >> tab.documentName;
        ReadStateFlag(ar);
        ar >> tab.label;
        tab.splitterMode = ReadInt(ar);
        tab.color = ReadInt(ar);
        record.tabs.push_back(tab);
    }
    record.autoColors = ReadInt(ar);
    const size_t colors = ReadCount(ar, kMinColorBytes);
    record.autoColorList.clear();
    for (size_t i = 0; i < colors; i++)
        record.autoColorList.push_back(ReadInt(ar));
    record.openFilesList = ReadInt(ar);
    record.tabsMovable = ReadInt(ar);
    record.borderSize = ReadInt(ar);
    record.windowRect = LoadRect(ar);
}

void StoreWindows(CArchive& ar, const std::vector<MDIWindowRecord>& windows)
{
    ar << (int)windows.size();
    // The windows keep the order of the vector, and each carries its placement field by field
    // instead of the raw structure.
    for (const MDIWindowRecord& window : windows) {
        ar << window.documentName << 0;
        ar << (int)window.flags << (int)window.length;
        ar << (int)window.maxPosition.x << (int)window.maxPosition.y;
        ar << (int)window.minPosition.x << (int)window.minPosition.y;
        StoreRect(ar, window.normalRect);
        ar << (int)window.showCommand << (int)window.active;
    }
}

void LoadWindows(CArchive& ar, std::vector<MDIWindowRecord>& windows)
{
    const size_t count = ReadCount(ar, kMinWindowBytes);
    windows.clear();
    for (size_t i = 0; i < count; i++) {
        MDIWindowRecord window;
        ar >> window.documentName;
        ReadStateFlag(ar);
        window.flags = ReadInt(ar);
        window.length = ReadInt(ar);
        window.maxPosition.x = ReadInt(ar);
        window.maxPosition.y = ReadInt(ar);
        window.minPosition.x = ReadInt(ar);
        window.minPosition.y = ReadInt(ar);
        window.normalRect = LoadRect(ar);
        window.showCommand = ReadInt(ar);
        window.active = ReadInt(ar);
        windows.push_back(window);
    }
}

// ---- Between the records and the windows ----

MDITabWindowRecord CaptureTabWindow(CUITabWnd* tabWnd, BOOL activeGroup)
{
    MDITabWindowRecord record;
    record.currentTab = tabWnd->GetActiveTab();
    record.activeGroup = activeGroup ? 1 : 0;
    for (int i = 0; i < tabWnd->GetTabCount(); i++) {
        MDITabRecord tab;
        // A tab whose window is not a toolkit child still gets an entry, with an empty document
        // name, so the entries line up with the tab indexes and currentTab stays right.
        if (CUIMDIChildWnd* child = DYNAMIC_DOWNCAST(CUIMDIChildWnd, tabWnd->GetTabWnd(i))) {
            CObject* state = nullptr;
            tab.documentName = child->GetDocumentName(&state);
            // A state object could not be read back (no class is known to
            // make one before reading), so none is stored.
            delete state;
        }
        tabWnd->GetTabLabel(i, tab.label);
        // The mode belongs to the whole tab window but is stored with each tab. ApplyTabWindow
        // sets it again for each entry.
        tab.splitterMode = tabWnd->GetResizeMode();
        tab.color = (int32_t)tabWnd->GetTabBkColor(i);
        record.tabs.push_back(tab);
    }
    record.autoColors = tabWnd->AreAutoTabColorsOn() ? 1 : 0;
    for (COLORREF color : tabWnd->GetAutoColors())
        record.autoColorList.push_back((int32_t)color);
    record.openFilesList = tabWnd->IsOpenFilesList() ? 1 : 0;
    record.tabsMovable = tabWnd->IsTabMovingAllowed() ? 1 : 0;
    record.borderSize = tabWnd->GetTabBorderSize();
    // This is in screen coordinates. ApplyTabWindow converts it to the parent's coordinates when
    // the state is restored.
    tabWnd->GetWindowRect(&record.windowRect);
    return record;
}

// Only toolkit children with a document name, in Z order.
std::vector<MDIWindowRecord> CaptureWindows(HWND client)
{
    std::vector<MDIWindowRecord> windows;
    const HWND active = (HWND)::SendMessageA(client, WM_MDIGETACTIVE, 0, 0);
    for (HWND child = ::GetWindow(client, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        CUIMDIChildWnd* frame = CUIMainClientAreaWnd::ToolkitChild(child);
        if (frame == nullptr)
            continue;
        // The call may hand back a state object that the caller owns. It is not stored, so it is
        // deleted here; deleting null does nothing.
        CObject* state = nullptr;
        MDIWindowRecord window;
        window.documentName = frame->GetDocumentName(&state);
        delete state;
        // Without a name the document could not be opened again, so it is left out.
        if (window.documentName.IsEmpty())
            continue;
        WINDOWPLACEMENT placement;
        // GetWindowPlacement needs the length filled in beforehand.
        placement.length = sizeof(placement);
        ::GetWindowPlacement(child, &placement);
        window.flags = (int32_t)placement.flags;
        window.length = (int32_t)placement.length;
        window.maxPosition = placement.ptMaxPosition;
        window.minPosition = placement.ptMinPosition;
        window.normalRect = placement.rcNormalPosition;
        window.showCommand = (int32_t)placement.showCmd;
        // At most one record is marked, because the system has at most one active MDI child.
        window.active = child == active ? 1 : 0;
        windows.push_back(window);
    }
    return windows;
}

// A tab's stored colour, given once the modes are set: switching a mode
// applies the tab options, and setting the automatic colours clears every
// tab's own colour.
struct PendingColor
{
    CUITabWnd* tabWnd;
    // The child's handle is kept rather than a tab index, since the index may have changed by the
    // time the colours are given.
    HWND child;
    COLORREF color;
};

// Reopens the tabs of one tab window and gives it the stored settings; the
// settings it takes are copied into options, the colours of the reopened
// tabs into colors. Returns the number of tabs.
int ApplyTabWindow(CUIMDIFrameWnd* frame, CUITabWnd* tabWnd, const MDITabWindowRecord& record, BOOL isGroup,
                   UIMDITabOptions& options, std::vector<PendingColor>& colors)
{
    for (const MDITabRecord& tab : record.tabs) {
        tabWnd->SetResizeMode(tab.splitterMode);
        CUIMDIChildWnd* child =
            frame != nullptr ? frame->OpenDocumentForState(tab.documentName, nullptr) : nullptr;
        // A document that does not reopen is skipped and the rest go on. Without a frame nothing
        // can be opened, and the window ends up without new tabs.
        if (child == nullptr)
            continue;
        // The colour belongs to this document's tab, wherever the tabs of
        // documents that did not reopen would have been.
        if (tabWnd->AppendTab(child, tab.label, -1, TRUE) >= 0)
            colors.push_back({tabWnd, child->GetSafeHwnd(), (COLORREF)tab.color});
        // Only a group is remembered by its child. The document strip passes FALSE here, and
        // UpdateTabGroups relies on the pointer to know that the child already has a tab.
        if (isGroup)
            child->tabGroup = tabWnd;
    }
    tabWnd->SetAutoTabColors(record.autoColors != 0);
    // Each setting goes to the window and also into options, which Serialize later hands to the
    // mode switch. With several groups the last one applied decides the options.
    options.autoColors = record.autoColors;
    std::vector<COLORREF> autoColors;
    for (int32_t color : record.autoColorList)
        autoColors.push_back((COLORREF)color);
    tabWnd->ReplaceAutoColorList(autoColors);
    tabWnd->EnableOpenFilesList(record.openFilesList != 0);
    options.openFilesList = record.openFilesList;
    tabWnd->EnableTabMoving(record.tabsMovable != 0);
    options.tabsMovable = record.tabsMovable;
    tabWnd->SetTabBorderSize(record.borderSize, TRUE);
    options.borderSize = record.borderSize;

    // The stored rectangle is in screen coordinates, while SetWindowPos wants those of the parent.
    CRect rect(record.windowRect);
    if (CWnd* parent = tabWnd->GetParent())
        parent->ScreenToClient(&rect);
    tabWnd->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);

    const int count = tabWnd->GetTabCount();
    if (count > 0)
        tabWnd->ActivateTab(std::max(0, std::min((int)record.currentTab, count - 1)));
    return count;
}

void ApplyWindows(CUIMDIFrameWnd* frame, HWND client, const std::vector<MDIWindowRecord>& windows)
{
    BOOL maximized = FALSE;
    HWND activate = nullptr;
    for (const MDIWindowRecord& window : windows) {
        CUIMDIChildWnd* child = frame != nullptr ? frame->OpenDocumentForState(window.documentName, nullptr) : nullptr;
        if (child == nullptr)
            continue;
        // The system keeps every child maximised once one is.
        const UINT show = maximized ? SW_SHOWMAXIMIZED : (UINT)window.showCommand;
        WINDOWPLACEMENT placement;
        // The length is that of the structure used here and not the stored one, as
        // SetWindowPlacement requires.
        placement.length = sizeof(placement);
        placement.flags = (UINT)window.flags;
        placement.showCmd = show;
        placement.ptMinPosition = window.minPosition;
        placement.ptMaxPosition = window.maxPosition;
        placement.rcNormalPosition = window.normalRect;
        ::SetWindowPlacement(child->GetSafeHwnd(), &placement);
        // Once one child has been shown maximised, the later ones are too, whatever their own
        // record says. Their normal rectangle is still set, so restoring them gives the old size.
        if (show == SW_SHOWMAXIMIZED) {
            child->ShowWindow(SW_SHOWMAXIMIZED);
            maximized = TRUE;
        }
        if (window.active)
            activate = child->GetSafeHwnd();
    }
    // The activation is sent after the loop, so that no document opened later can take it away.
    if (activate != nullptr)
        ::SendMessageA(client, WM_MDIACTIVATE, (WPARAM)activate, 0);
}

// Whether the bytes hold one whole, sound record and nothing after it.
BOOL IsSoundRecord(BYTE* data, UINT size)
{
    try {
        // The memory file works on the caller's bytes and does not free them, so LoadState can
        // read the same buffer a second time.
        CMemFile file(data, size);
        CArchive ar(&file, CArchive::load, kArchiveBuffer);
        MDIClientAreaRecord record;
        LoadMDIClientAreaRecord(ar, record);
        // Bytes left over mean that the data has another layout than this reader expects, even if
        // every field could be read.
        return CArchiveProbe::BytesLeft(ar) == 0;
    } catch (CException* e) {
        // The MFC throws exceptions by pointer, and whoever catches one has to release it with
        // Delete.
        e->Delete();
        return FALSE;
    }
}

} // namespace

CString MDIClientAreaStateKey(LPCSTR profileName, int stateId)
{
    CString key;
    key.Format(kKeyFormat, (LPCSTR)BuildRegistryKeyPath(kSection, profileName), stateId);
    return key;
}

void StoreMDIClientAreaRecord(CArchive& ar, const MDIClientAreaRecord& record)
{
    const UIMDITabOptions& o = record.options;
    // The stored order puts the close button before the tab icons.
    ar << (int)o.location << (int)o.style << (int)o.closeButton << (int)o.tabIcons << (int)o.autoColors
       << (int)o.openFilesList << (int)o.tabsMovable << (int)o.borderSize;
    ar << (int)record.tabsMode << (int)record.groupsMode << (int)record.stripShown << (int)record.orientation
       << (int)record.minGroupInset << (int)record.dropZoneWidth;
    // Only one of the three parts is written, chosen by the flags just stored. The reader tests
    // the same flags in the same order, so tabsMode comes first on both sides.
    if (record.tabsMode) {
        StoreTabWindow(ar, record.strip);
    } else if (record.groupsMode) {
        ar << (int)record.groups.size();
        for (const MDITabWindowRecord& group : record.groups)
            StoreTabWindow(ar, group);
    } else {
        StoreWindows(ar, record.windows);
    }
}

void LoadMDIClientAreaRecord(CArchive& ar, MDIClientAreaRecord& record)
{
    UIMDITabOptions& o = record.options;
    o.location = ReadInt(ar);
    o.style = ReadInt(ar);
    o.closeButton = ReadInt(ar);
    o.tabIcons = ReadInt(ar);
    o.autoColors = ReadInt(ar);
    o.openFilesList = ReadInt(ar);
    o.tabsMovable = ReadInt(ar);
    o.borderSize = ReadInt(ar);
    record.tabsMode = ReadInt(ar);
    record.groupsMode = ReadInt(ar);
    record.stripShown = ReadInt(ar);
    record.orientation = ReadInt(ar);
    record.minGroupInset = ReadInt(ar);
    record.dropZoneWidth = ReadInt(ar);
    // The orientation is checked here because the layout and the drop zones choose by it. A value
    // out of range makes the whole record unreadable.
    if (record.orientation < UIMDI_GROUPS_UNSPLIT || record.orientation > UIMDI_GROUPS_STACKED)
        AfxThrowArchiveException(CArchiveException::generic);
    // All three parts are reset, since only one of them is filled below.
    record.strip = MDITabWindowRecord();
    record.groups.clear();
    record.windows.clear();
    if (record.tabsMode) {
        LoadTabWindow(ar, record.strip);
    } else if (record.groupsMode) {
        // The smallest record of a group takes 48 bytes, so 5 groups need at least 240 bytes in
        // the rest of the archive.
        const size_t count = ReadCount(ar, kMinTabWindowBytes);
        for (size_t i = 0; i < count; i++) {
            record.groups.emplace_back();
            LoadTabWindow(ar, record.groups.back());
        }
    } else {
        LoadWindows(ar, record.windows);
    }
}

// ---- CUIMainClientAreaWnd ----

void CUIMainClientAreaWnd::Serialize(CArchive& ar)
{
    // Storing only takes a snapshot of the windows and changes nothing in them.
    if (ar.IsStoring()) {
        MDIClientAreaRecord record;
        record.options = tabOptions;
        record.tabsMode = tabsMode;
        record.groupsMode = groupsMode;
        record.stripShown = stripShown;
        record.orientation = orientation;
        record.minGroupInset = minGroupInset;
        record.dropZoneWidth = dropZoneWidth;
        if (tabsMode) {
            record.strip = CaptureTabWindow(&documentStrip, FALSE);
        } else if (groupsMode) {
            for (CUITabWnd* group : tabGroups)
                record.groups.push_back(CaptureTabWindow(group, group == activeGroup));
        } else {
            record.windows = CaptureWindows(m_hWnd);
        }
        StoreMDIClientAreaRecord(ar, record);
        return;
    }

    // The whole value is read before anything changes: a damaged one
    // throws here and leaves the documents, groups and options alone.
    MDIClientAreaRecord record;
    LoadMDIClientAreaRecord(ar, record);

    CUIMDIFrameWnd* frame = GetMDIFrame();
    tabOptions = record.options;
    CloseChildren(nullptr);
    // From here until the flag is cleared UpdateTabGroups returns at once. Otherwise each reopened
    // document could be given a tab before ApplyTabWindow appends it with its stored label.
    loading = TRUE;
    stripShown = record.stripShown;
    orientation = record.orientation;
    minGroupInset = record.minGroupInset;
    dropZoneWidth = record.dropZoneWidth;

    // This copy collects the settings of the restored tab windows. It is passed to the mode
    // switch, so the switch applies the restored values and not others.
    UIMDITabOptions options = tabOptions;
    CUITabWnd* active = nullptr;
    std::vector<PendingColor> colors;
    if (record.tabsMode) {
        ApplyTabWindow(frame, &documentStrip, record.strip, FALSE, options, colors);
        tabOptions = options;
        SetDocumentTabsMode(TRUE, options);
    } else if (record.groupsMode) {
        // The document strip is put away first, because the strip and the groups are two different
        // homes for the same children.
        if (tabsMode)
            SetDocumentTabsMode(FALSE, options);
        // New groups are made as groups: children of the client area, each
        // with an image list of its own.
        groupsMode = TRUE;
        for (const MDITabWindowRecord& groupRecord : record.groups) {
            CUITabWnd* group = CreateTabStrip(nullptr);
            if (group == nullptr)
                continue;
            // The group must be in the list before its tabs are added: the lookups by index and
            // the parallel image lists depend on it.
            if (GetGroupIndex(group) < 0)
                tabGroups.push_back(group);
            // A group of which no document came back would be an empty pane, so it goes at once.
            // It has left nothing in colors, because an entry is made only for a tab that was
            // added.
            if (ApplyTabWindow(frame, group, groupRecord, TRUE, options, colors) == 0) {
                DestroyTabGroup(group);
                continue;
            }
            if (groupRecord.activeGroup)
                active = group;
        }
        // The stored last group may have been dropped, so the mode of whichever group is last now
        // is cleared.
        if (!tabGroups.empty())
            tabGroups.back()->SetResizeMode(0);
        if (active != nullptr) {
            CUITabWnd* previous = activeGroup;
            activeGroup = active;
            // The group that was active before is repainted, as its current tab no longer belongs
            // to the active group. It is checked against the list first, because it may be gone.
            if (previous != nullptr && previous != active && GetGroupIndex(previous) >= 0)
                previous->RepaintTab(previous->GetActiveTab());
        }
        tabOptions = options;
        SetTabGroupsMode(TRUE, options);
    } else {
        if (tabsMode)
            SetDocumentTabsMode(FALSE, options);
        if (groupsMode)
            SetTabGroupsMode(FALSE, options);
        // Neither kind of tabs remains, so the documents come back as plain MDI windows with their
        // own placements.
        ApplyWindows(frame, m_hWnd, record.windows);
    }

    loading = FALSE;
    if (groupsMode) {
        // This has to follow the end of loading, or it would return without doing anything.
        UpdateTabGroups(TRUE);
        for (CUITabWnd* group : tabGroups) {
            group->LayoutTabs();
            PlaceGroupWindows(group);
        }
        if (active != nullptr && active->GetActiveTab() >= 0) {
            // The message is posted, not sent, so the activation comes only after this method has
            // finished its layout and colours.
            if (CWnd* current = active->GetTabWnd(active->GetActiveTab()))
                PostMessage(WM_MDIACTIVATE, (WPARAM)current->GetSafeHwnd(), 0);
        }
    } else if (tabsMode) {
        UpdateDocumentTabs(TRUE);
        if (documentStrip.GetSafeHwnd() != nullptr)
            documentStrip.LayoutTabs();
    }
    for (const PendingColor& pending : colors) {
        // The tab is searched by its window, and a colour whose tab no longer exists is skipped.
        const int index = pending.tabWnd->GetTabFromHwnd(pending.child);
        if (index >= 0 && pending.tabWnd->SetTabBkColor(index, pending.color))
            pending.tabWnd->RepaintTab(index);
    }
    RecalcFrameLayout();
}

BOOL CUIMainClientAreaWnd::SaveState(LPCSTR profileName, int stateId)
{
    BYTE* data = nullptr;
    UINT size = 0;
    try {
        CMemFile file(kGrowBytes);
        {
            CArchive ar(&file, CArchive::store, kArchiveBuffer);
            Serialize(ar);
            // Closing writes the archive's buffer into the file. Until then the length read below
            // would miss up to 4096 bytes.
            ar.Close();
        }
        size = (UINT)file.GetLength();
        // Detach hands the buffer to this method. CMemFile allocates with malloc, so it is
        // released with free on both ways out.
        data = file.Detach();
    } catch (CException* e) {
        // Memory and archive failures give 0; anything else is swallowed
        // the same way: a frame closing must not fail on its tab layout.
        e->Delete();
        free(data);
        return FALSE;
    }
    RegistryPtr holder;
    CUIRegistry* registry = holder.GetRegistry(FALSE, FALSE);
    // The steps run in order and stop at the first failure, so the value is written only under a
    // key that could be created.
    const BOOL written = registry != nullptr && registry->CreateKey(MDIClientAreaStateKey(profileName, stateId)) &&
                         registry->WriteBinary(kMDITabsStateValue, data, size);
    free(data);
    return written;
}

BOOL CUIMainClientAreaWnd::LoadState(LPCSTR profileName, int stateId)
{
    RegistryPtr holder;
    CUIRegistry* registry = holder.GetRegistry(FALSE, TRUE);
    BYTE* data = nullptr;
    UINT size = 0;
    // A missing key or value is the ordinary case of a first start: FALSE is returned and the
    // client area stays as it is.
    if (registry == nullptr || !registry->OpenKey(MDIClientAreaStateKey(profileName, stateId)) ||
        !registry->ReadBinary(kMDITabsStateValue, &data, &size))
        return FALSE;
    // A damaged value changes nothing: it is checked whole before the
    // documents are closed and the stored ones reopened.
    BOOL loaded = IsSoundRecord(data, size);
    if (loaded) {
        try {
            // The bytes are decoded a second time, now by Serialize, which acts on them. The trial
            // run filled only a record of its own.
            CMemFile file(data, size);
            CArchive ar(&file, CArchive::load, kArchiveBuffer);
            Serialize(ar);
        } catch (CException* e) {
            e->Delete();
            // An exception while documents reopen would leave the flag set, and UpdateTabGroups
            // would then do nothing for as long as the window lives.
            loading = FALSE;
            loaded = FALSE;
        }
    }
    // ReadBinary's buffer is released with delete[], unlike the malloc memory in SaveState.
    delete[] data;
    return loaded;
}
