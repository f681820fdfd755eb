/*
 * Hosts an outlook window inside a dockable bar and saves the pages created at run time. OnCreate
 * puts the outlook window where the base class would have its tab strip, and the other methods
 * reach it through GetOutlookWnd. Saving writes each custom page's own state plus one binary
 * record of ids, names and the large button count; loading decodes that record and builds the
 * pages again under the same ids. Drops are judged by a free function fed with the bar's areas and
 * the base class's answer. The bar owns the pages it builds from stored state.
 */
#include "ui/looks/OutlookBar.h"

#include <stdlib.h>
#include "framework/Archive.h"
#include "framework/File.h"
#include "framework/Gdi.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/MultiMiniFrameWnd.h"
#include "ui/extras/OutlookBarDockingPane.h"
#include "ui/extras/OutlookWnd.h"
#include "ui/frame/OffscreenDC.h"
#include "ui/frame/Registry.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/OutlookBarPane.h"

IMPLEMENT_SERIAL(CUIOutlookBar, CUIBaseTabbedBar, VERSIONABLE_SCHEMA | 1)

BEGIN_MESSAGE_MAP(CUIOutlookBar, CUIBaseTabbedBar)
    ON_WM_CREATE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

const char* const kOutlookBarsSection = "UIOutlookBars";
// Section and value names are part of the stored form: SaveState and LoadState must agree on them,
// and changing either makes earlier saved pages unreachable.
const char* const kOutlookCustomPagesValue = "UIOutlookCustomPages";

namespace {

// Style of the panes made from stored state: a visible child toolbar.
const DWORD kCustomPageStyle = 0x50402808;
// Control id of the outlook window inside the bar.
const UINT kOutlookWndId = 101;

} // namespace

// ---- Stored form ----

CString OutlookBarStateKey(LPCSTR basePath, int index, UINT id)
{
    // The s after %s in the second format is a literal letter. With base "A\" and index 3, id -1
    // gives "A\UIOutlookBar-3" and id 0x1F gives "A\sUIOutlookBar-31f", the id being in hex.
    CString key;
    if (id == (UINT)-1)
        key.Format("%sUIOutlookBar-%d", basePath != nullptr ? basePath : "", index);
    else
        key.Format("%ssUIOutlookBar-%d%x", basePath != nullptr ? basePath : "", index, id);
    return key;
}

std::vector<BYTE> EncodeOutlookCustomPages(const std::vector<OutlookCustomPage>& pages, int largeButtons)
{
    std::vector<BYTE> bytes;
    try {
        CMemFile file(1024);
        {
            CArchive ar(&file, CArchive::store, 4096);
            // Order of the record: page count, then id and name of each page, then the large
            // button count. DecodeOutlookCustomPages reads the same order, so both must change
            // together.
            ar << (int)pages.size();
            for (const OutlookCustomPage& page : pages) {
                ar << page.id;
                ar << page.name;
            }
            ar << largeButtons;
            // Closing flushes the archive's buffer into the file; the length taken below would
            // otherwise miss the bytes still held there.
            ar.Close();
        }
        const UINT length = (UINT)file.GetLength();
        // Detach hands the block over to this function, which copies it and frees it with free.
        // The length has to be read before, while the file still has its block.
        BYTE* block = file.Detach();
        if (block != nullptr)
            bytes.assign(block, block + length);
        free(block);
    } catch (CException* e) {
        e->Delete();
        // An empty result tells SaveState to write nothing, which leaves an earlier stored record
        // in place.
        bytes.clear();
    }
    return bytes;
}

BOOL DecodeOutlookCustomPages(const BYTE* data, UINT size, BOOL withLargeButtons,
                              std::vector<OutlookCustomPage>& pages, int& largeButtons)
{
    // The list is cleared even when there is no data. If reading fails midway, it keeps the pages
    // read so far and the function returns FALSE.
    pages.clear();
    if (data == nullptr)
        return FALSE;
    // The archive reads from a copy: a memory file may write to its block.
    std::vector<BYTE> copy(data, data + size);
    try {
        CMemFile file(copy.empty() ? nullptr : copy.data(), (UINT)copy.size());
        CArchive ar(&file, CArchive::load, 4096);
        // Limits the counts accepted from stored data, so that a damaged record cannot ask for a
        // huge number of entries.
        ar.SetMaxCount(CUIRegistry::maxStoredEntries);
        int count = 0;
        ar >> count;
        // A negative count would turn into a very large one in the DWORD cast below, so it is sent
        // down the same failure path first.
        if (count < 0)
            AfxThrowArchiveException(CArchiveException::generic);
        ar.CheckCount((DWORD)count);
        for (int i = 0; i < count; i++) {
            OutlookCustomPage page;
            ar >> page.id;
            ar >> page.name;
            pages.push_back(page);
        }
        // The caller's value is replaced only after a complete read; a record without the count,
        // or one that breaks off, leaves it as it was.
        if (withLargeButtons) {
            int stored = 0;
            ar >> stored;
            largeButtons = stored;
        }
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL StoresOutlookLargeButtonCount(int dataVersion)
{
    // True from 0x60710 on, except for exactly 0x70000: 0x6070F gives FALSE, 0x70001 TRUE. A
    // version of -1, which LoadState passes without a workspace, gives FALSE.
    return dataVersion > 0x6070F && dataVersion != 0x70000;
}

int ClassifyOutlookDropPoint(CPoint point, int visiblePages, BOOL onCaption, const CRect& area1,
                             const CRect& area2, int sensitivity, int paneAnswer, BOOL canFloat)
{
    // The checks run in order and the first match wins: an empty bar or its caption takes the drop
    // as a tab, then the two tab areas do, and only then does the pane's own answer count.
    if (visiblePages <= 0 || onCaption)
        return UIPANE_DROP_TAB;
    // A negative sensitivity counts as 0, so the areas can grow but not shrink.
    const int reach = sensitivity > 0 ? sensitivity : 0;
    CRect first = area1;
    if (!first.IsRectEmpty()) {
        // The first area is extended downwards. With bottom 100 and sensitivity 10 the bottom
        // becomes 110, and as PtInRect leaves out the bottom edge, y = 109 still hits and 110 does
        // not. An empty area is skipped, since growing it could make it catch points.
        first.bottom += reach;
        if (first.PtInRect(point))
            return UIPANE_DROP_TAB;
    }
    CRect second = area2;
    if (!second.IsRectEmpty()) {
        // The second area grows upwards instead, towards the pages.
        second.top -= reach;
        if (second.PtInRect(point))
            return UIPANE_DROP_TAB;
    }
    // A bar that cannot float does not let others dock beside it; that answer becomes no drop, and
    // the rest pass unchanged.
    if (!canFloat && paneAnswer == UIPANE_DROP_BESIDE)
        return UIPANE_DROP_NONE;
    return paneAnswer;
}

// ---- The bar ----

CUIOutlookBar::CUIOutlookBar() : CUIBaseTabbedBar(FALSE), navigationPaneMode(FALSE), captionFont(nullptr) {}

CUIOutlookBar::~CUIOutlookBar()
{
    // The pages are children of the bar's window: it goes first.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
    // Only pages built by CreateCustomPage are in this list; those added through AddPage are not
    // deleted here.
    for (CUIOutlookBarPane* page : customPages)
        delete page;
    customPages.clear();
}

BOOL CUIOutlookBar::CreateOutlookBar(LPCSTR caption, CWnd* pParent, const CRect& rect, UINT id, DWORD style,
                                     DWORD behaviour, DWORD)
{
    if (!CreatePaneWithStyles(0, caption, pParent, rect, FALSE, id, style, UIPANE_TABBED_OUTLOOK, behaviour))
        return FALSE;
    // A floating bar may dock on any side and is docked at once. A fixed one is only registered
    // with the dock manager found for its parent, if there is one.
    if ((behaviour & UIBAR_CAN_FLOAT) != 0) {
        SetEnabledAlignment(CBRS_ALIGN_ANY);
        DockToFrame(FALSE);
    } else if (CUIFrameDockManager* manager = CUIDockingHelper::FindDockManager(pParent)) {
        manager->RegisterControlBar(this);
    }
    return TRUE;
}

int CUIOutlookBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The tabbed pane's own creation would make a tab strip: the outlook
    // window takes its place.
    if (CUIDockingControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    CUIOutlookWnd* outlook = new CUIOutlookWnd;
    CRect client;
    GetClientRect(&client);
    // If the outlook window cannot be created, the object is freed here and -1 makes the creation
    // of the whole bar fail.
    if (!outlook->Create(client, this, kOutlookWndId)) {
        delete outlook;
        return -1;
    }
    outlook->EnableWrapWindows(TRUE);
    // Names the pane class used to wrap added windows, so a page's parent may turn out to be such
    // a wrapper; SaveState and CreateCustomPage both allow for that.
    outlook->SetWrapperClass(RUNTIME_CLASS(CUIOutlookBarDockingPane));
    if (CanFloat())
        outlook->SetHideSingleTab(TRUE);
    // Set only once the window exists, so other methods find either null or a usable window.
    tabWnd = outlook;
    return 0;
}

void CUIOutlookBar::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    COffscreenDC buffer(&paint, client, CUIToolBar::s_doubleBuffer);
    CDC* dc = buffer.Target();
    GetVisualManager()->PaintBarBackground(dc, this, client, client, FALSE);
}

LRESULT CUIOutlookBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The tabbed pane asks itself whether it went empty and then goes; an
    // outlook bar that cannot float stays, only hidden.
    static const UINT checkEmpty = ::RegisterWindowMessageA("UIMSG_CHECKEMPTYTABBEDPANE");
    // Registering the same string yields the same message number, so the text must match the
    // sender's exactly. Returning 0 here keeps the message from the base class, which would
    // otherwise remove the empty bar.
    if (message == checkEmpty && !DestroysWhenEmpty()) {
        if (tabWnd == nullptr || tabWnd->TabCount() == 0)
            ShowWindow(SW_HIDE);
        return 0;
    }
    return CUIBaseTabbedBar::WindowProc(message, wParam, lParam);
}

CUIOutlookWnd* CUIOutlookBar::GetOutlookWnd() const
{
    // The type check guards the cast; callers must be ready for null.
    return tabWnd != nullptr && tabWnd->IsKindOf(RUNTIME_CLASS(CUIOutlookWnd)) ? static_cast<CUIOutlookWnd*>(tabWnd)
                                                                               : nullptr;
}

BOOL CUIOutlookBar::AddPage(CUIBaseControlBar* pBar, BOOL visible, BOOL activate, BOOL detachable)
{
    return AddBarAsTab(pBar, visible, activate, detachable);
}

void CUIOutlookBar::OnScrollPage(BOOL) {}

BOOL CUIOutlookBar::CanAnimatePage(int) { return TRUE; }

void CUIOutlookBar::OnPageAnimated(int) {}

// ---- Dropping ----

BOOL CUIOutlookBar::AcceptsBar(const CUIBaseControlBar* pBar) const
{
    // In navigation pane mode no page can be dropped in, whatever its type.
    if (navigationPaneMode || pBar == nullptr)
        return FALSE;
    // A bar that cannot float takes only the outlook pane types and other outlook bars; one that
    // floats takes any docking bar, subject to the frame check below.
    if (!CanFloat())
        return pBar->IsKindOf(RUNTIME_CLASS(CUIOutlookBarDockingPane)) ||
               pBar->IsKindOf(RUNTIME_CLASS(CUIOutlookBarPane)) || pBar->IsKindOf(RUNTIME_CLASS(CUIOutlookBar));
    // Floating alone in a plain mini frame the bar cannot take pages: the
    // drop would go into the frame instead.
    CUIMiniFrameWnd* frame = GetParentMiniFrame();
    if (frame != nullptr && !frame->IsKindOf(RUNTIME_CLASS(CUIMultiMiniFrameWnd)) && frame->GetBarCount() == 1)
        return FALSE;
    return pBar->IsKindOf(RUNTIME_CLASS(CUIDockingControlBar));
}

void CUIOutlookBar::GetTabDropAreas(CRect& area1, CRect& area2)
{
    area1.SetRectEmpty();
    area2.SetRectEmpty();
    CUIOutlookWnd* outlook = GetOutlookWnd();
    if (CanFloat()) {
        // For a floating bar only the tab areas count, and without an outlook window both stay
        // empty.
        if (outlook != nullptr)
            outlook->GetTabAreaRects(area1, area2);
        return;
    }
    // A fixed bar offers its whole client area, in screen coordinates, so a drop anywhere inside
    // it becomes a tab.
    GetClientRect(&area1);
    ClientToScreen(&area1);
}

int CUIOutlookBar::ClassifyDropPoint(CPoint point, int sensitivity)
{
    CUIOutlookWnd* outlook = GetOutlookWnd();
    const int visible = outlook != nullptr ? outlook->VisibleTabCount() : 0;
    CRect area1, area2;
    GetTabDropAreas(area1, area2);
    const BOOL onCaption = HitTestPane(point, TRUE) == 2;
    // The base class is asked in every case, but its answer counts only if no tab rule applies
    // first.
    const int paneAnswer = CUIDockingControlBar::ClassifyDropPoint(point, sensitivity);
    return ClassifyOutlookDropPoint(point, visible, onCaption, area1, area2, sensitivity, paneAnswer, CanFloat());
}

// ---- State ----

CString CUIOutlookBar::StateKey(LPCSTR profileName, int index, UINT id) const
{
    return OutlookBarStateKey(BuildRegistryKeyPath(kOutlookBarsSection, profileName), index, id);
}

BOOL CUIOutlookBar::SaveState(LPCSTR profileName, int index, UINT id)
{
    CUIBaseTabbedBar::SaveState(profileName, index, id);
    std::vector<OutlookCustomPage> records;
    for (CUIOutlookBarPane* page : customPages) {
        // A page without a window has neither a control id nor a text to store, so it is left out
        // of the record.
        if (page->GetSafeHwnd() == nullptr)
            continue;
        const int pageId = page->GetDlgCtrlID();
        // The control id serves as both index and id of the page's own state; CreateCustomPage
        // loads with the same pair.
        page->SaveState(profileName, pageId, (UINT)pageId);
        OutlookCustomPage record;
        record.id = pageId;
        // The name is read from the page, or from its parent when the page is not tabbed itself,
        // as the text is then taken from the window around it.
        CWnd* named = page;
        if (!page->IsTabbed() && page->GetParent() != nullptr)
            named = page->GetParent();
        named->GetWindowText(record.name);
        records.push_back(record);
    }
    // LoadState replaces -1 in the same way, so both arrive at the same key. The base class has
    // already been given the index as passed.
    if (index == -1)
        index = m_hWnd != nullptr ? GetDlgCtrlID() : 0;
    CUIOutlookWnd* outlook = GetOutlookWnd();
    const std::vector<BYTE> bytes =
        EncodeOutlookCustomPages(records, outlook != nullptr ? outlook->GetLargeButtonCount() : -1);
    RegistryPtr holder;
    CUIRegistry* registry = holder.GetRegistry(FALSE, FALSE);
    if (registry != nullptr && !bytes.empty() && registry->CreateKey(StateKey(profileName, index, id)))
        registry->WriteBinary(kOutlookCustomPagesValue, bytes.data(), (UINT)bytes.size());
    return TRUE;
}

BOOL CUIOutlookBar::LoadState(LPCSTR profileName, int index, UINT id)
{
    CUIBaseTabbedBar::LoadState(profileName, index, id);
    if (index == -1)
        index = m_hWnd != nullptr ? GetDlgCtrlID() : 0;
    RegistryPtr holder;
    CUIRegistry* registry = holder.GetRegistry(FALSE, TRUE);
    BYTE* data = nullptr;
    UINT size = 0;
    // With no key or value stored, the bar stays as the base class loaded it and FALSE is
    // returned.
    if (registry == nullptr || !registry->OpenKey(StateKey(profileName, index, id)) ||
        !registry->ReadBinary(kOutlookCustomPagesValue, &data, &size))
        return FALSE;
    CUIWorkspace* workspace = GetWorkspace();
    const int version = workspace != nullptr ? workspace->GetDataVersion() : -1;
    CUIOutlookWnd* outlook = GetOutlookWnd();
    std::vector<OutlookCustomPage> records;
    // Starts from the current count, so a record of a version without one does not change it.
    int largeButtons = outlook != nullptr ? outlook->GetLargeButtonCount() : -1;
    DecodeOutlookCustomPages(data, size, StoresOutlookLargeButtonCount(version), records, largeButtons);
    // ReadBinary hands over an array that the caller frees. The decoder worked on its own copy,
    // and the records hold nothing that points into it.
    delete[] data;
    for (const OutlookCustomPage& record : records)
        CreateCustomPage(record, profileName);
    if (outlook != nullptr)
        outlook->SetLargeButtonCount(largeButtons);
    return TRUE;
}

CUIOutlookBarPane* CUIOutlookBar::CreateCustomPage(const OutlookCustomPage& record, LPCSTR profileName)
{
    CUIOutlookWnd* outlook = GetOutlookWnd();
    if (outlook == nullptr || m_hWnd == nullptr)
        return nullptr;
    CUIOutlookBarPane* page = new CUIOutlookBarPane;
    // On failure the object is deleted at once; it is not in customPages yet, so the destructor
    // will not meet it again.
    if (!page->CreatePane(this, kCustomPageStyle, (UINT)record.id, 0)) {
        delete page;
        return nullptr;
    }
    // The name is the page's text: a later save reads it back from there.
    page->SetWindowText(record.name);
    CWnd* owner = GetOwner();
    page->SetOwner(owner != nullptr ? owner : GetParent());
    // Needs the stored id, which is also the control id given to CreatePane above; a new id would
    // miss the state saved by SaveState.
    page->LoadState(profileName, record.id, (UINT)record.id);
    // From here on the bar owns the page, and the next SaveState includes it.
    customPages.push_back(page);
    outlook->AppendTab(page, record.name, -1, TRUE);
    // Unless a wrapper took it, the page must live in the outlook window to
    // be shown there.
    if (page->GetParent() == this) {
        // The page was created as a child of the bar itself. After the move the tabs are laid out
        // again, so that it gets its place in its new parent.
        page->SetParent(outlook);
        outlook->LayoutTabs();
    }
    return page;
}
