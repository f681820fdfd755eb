// The browser window: creation, layout, selection and view commands.
#include "app/BrowserWnd.h"

#include "app/ImagePropertiesDlg.h"
#include "app/PathAccess.h"
#include "app/SlideShowOptionsDlg.h"
#include "app/ViewerApp.h"
#include "editor/EditFrameWnd.h"
#include "framework/App.h"
#include "res/app_ids.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/MenuButton.h"

// Holds the browser together: an address bar on top, a toolbar below it and the item list in the
// remaining space. OnCreate builds the three and publishes the list through g_browserList;
// OnDestroy takes that back and stops the folder events. Commands arrive through the message map
// and mostly act on m_list, with GetSelectedIndices as the common way to ask for the selected
// rows. The editor and the slide show are handed copies of the paths, so they do not depend on the
// list's items afterwards.
IMPLEMENT_DYNAMIC(CBrowserWnd, CWnd)

namespace {

// One pointer shared by the whole program and set through SetHost. It may be null, so OnViewEdit
// tests it before each call. The window does not delete it.
CBrowserHost* g_browserHost = nullptr;

// The two tables run in parallel: the id at one index selects the mode at the same index, so 32920
// at index 1 gives kModeThumbnails. A new style needs an entry in both, at the same place, and an
// id inside the message map's range.
const UINT kViewStyleIds[] = {32919, 32920, 32921, 32922, 32923};
const int kViewStyleModes[] = {CBrowserListCtrl::kModeDetailThumbnails, CBrowserListCtrl::kModeThumbnails,
                               CBrowserListCtrl::kModeIcon, CBrowserListCtrl::kModeList,
                               CBrowserListCtrl::kModeDetails};

int ViewModeOfCommand(UINT id)
{
    for (size_t i = 0; i < sizeof(kViewStyleIds) / sizeof(kViewStyleIds[0]); ++i)
        if (kViewStyleIds[i] == id)
            return kViewStyleModes[i];
    // No mode has this value as far as the callers go: OnViewStyle ignores the command when it
    // gets -1.
    return -1;
}

} // namespace

// ---- Pure computations ----

CString FormatStatusSize(uint32_t size)
{
    CString text;
    // The limits are tested on the unsigned value, so the cast to int is reached below 1024 alone.
    // 1536 gives "1.50 KB" and 1048576 gives "1.00 MB"; one byte less than that still counts as KB
    // and rounds to "1024.00 KB".
    if (size >= 1048576u)
        text.Format("%.2f MB", size / 1048576.0);
    else if (size < 1024u)
        text.Format("%d Bytes", (int)size);
    else
        text.Format("%.2f KB", size / 1024.0);
    return text;
}

CString FormatStatusImage(const ThumbnailItem& item)
{
    CString extension = GetFileExtension(item.path);
    extension.MakeLower();
    CString text;
    text.Format("%dx%dx%d %s", (int)item.width, (int)item.height, (int)item.bitsPerPixel, (LPCSTR)extension);
    return text;
}

CString ParentOfPath(const CString& path)
{
    // "C:\a\b" gives "C:\a", and "C:\a" gives "C:" without a backslash. A path with no backslash
    // comes back unchanged, so a caller climbing upwards must stop when the result equals its
    // input.
    const int slash = path.ReverseFind('\\');
    return slash < 0 ? path : path.Left(slash);
}

// ---- Creation ----

static const UINT s_selChangedMessage = GetSelChangedMessage();
// The map's registered message entries take a variable that holds the number, so the numbers are
// fetched into statics ahead of the map.
static const UINT s_listAfreshMessage = CBrowserWnd::ListAfreshMessage();
static const UINT s_renameAgainMessage = CBrowserWnd::RenameAgainMessage();
static const UINT s_selectionSettledMessage = CBrowserWnd::SelectionSettledMessage();
static const UINT s_refreshModifiedMessage = CBrowserWnd::RefreshModifiedMessage();
static const UINT s_relistFoldersMessage = CBrowserWnd::RelistFoldersMessage();

// A range entry passes the command id to one shared handler, which works the choice out of it:
// 33000 to 33005 become sort columns 0 to 5. The ids of such a group must therefore stay
// consecutive and in the order the handler expects.
BEGIN_MESSAGE_MAP(CBrowserWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
    ON_WM_GETMINMAXINFO()
    ON_COMMAND(32843, OnViewEdit)
    ON_COMMAND(32944, OnBrowse)
    ON_COMMAND(ID_EDIT_SELECT_ALL_ITEMS, OnSelectAll)
    ON_COMMAND(ID_EDIT_SELECT_INVERSE, OnSelectInverse)
    ON_COMMAND(ID_EDIT_DESELECT, OnDeselect)
    ON_COMMAND_RANGE(32919, 32923, OnViewStyle)
    ON_UPDATE_COMMAND_UI_RANGE(32919, 32923, OnUpdateViewStyle)
    ON_COMMAND_RANGE(33000, 33005, OnSortKey)
    ON_UPDATE_COMMAND_UI_RANGE(33000, 33005, OnUpdateSortKey)
    ON_COMMAND_RANGE(33007, 33008, OnSortDirection)
    ON_UPDATE_COMMAND_UI_RANGE(33007, 33008, OnUpdateSortDirection)
    ON_COMMAND(ID_EDIT_COPY_TO, OnCopyTo)
    ON_COMMAND(ID_EDIT_MOVE_TO, OnMoveTo)
    ON_COMMAND(ID_EDIT_DELETE_FILES, OnDeleteFiles)
    ON_COMMAND(ID_EDIT_RENAME, OnRename)
    ON_COMMAND(ID_EDIT_COPY_FILES, OnCopyFiles)
    ON_COMMAND(ID_EDIT_CUT_FILES, OnCutFiles)
    ON_COMMAND(57637, OnPasteFiles)
    ON_COMMAND(ID_EDIT_COPY_IMAGE, OnCopyImage)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY_TO, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_EDIT_MOVE_TO, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_EDIT_DELETE_FILES, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_EDIT_RENAME, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY_FILES, OnUpdateNeedsSelection)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT_FILES, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(57637, OnUpdatePaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY_IMAGE, OnUpdateCopyImage)
    ON_UPDATE_COMMAND_UI(32843, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(32944, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL_ITEMS, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_INVERSE, OnUpdateAlways)
    ON_UPDATE_COMMAND_UI(ID_EDIT_DESELECT, OnUpdateAlways)
    // Slide show and its options, wallpaper and properties; the tools on the
    // selection (BrowserWndTools.cpp).
    ON_COMMAND(32910, OnSlideShow)
    ON_UPDATE_COMMAND_UI(32910, OnUpdateAlways)
    ON_COMMAND(32998, OnSlideShowConfigure)
    ON_UPDATE_COMMAND_UI(32998, OnUpdateAlways)
    ON_COMMAND_RANGE(32932, 32934, OnTransform)
    ON_COMMAND_RANGE(32936, 32937, OnTransform)
    ON_UPDATE_COMMAND_UI_RANGE(32932, 32934, OnUpdateTransform)
    ON_UPDATE_COMMAND_UI_RANGE(32936, 32937, OnUpdateTransform)
    ON_COMMAND_RANGE(32939, 32941, OnWallpaper)
    ON_COMMAND(32943, OnWallpaperStretched)
    ON_UPDATE_COMMAND_UI_RANGE(32939, 32941, OnUpdateWallpaper)
    ON_UPDATE_COMMAND_UI(32943, OnUpdateWallpaper)
    ON_COMMAND(32978, OnEmailImages)
    ON_COMMAND(32938, OnPrintImages)
    ON_COMMAND(57607, OnPrintImages)
    ON_UPDATE_COMMAND_UI(32978, OnUpdateSelectedFiles)
    ON_UPDATE_COMMAND_UI(32938, OnUpdateSelectedFiles)
    ON_UPDATE_COMMAND_UI(57607, OnUpdateSelectedFiles)
    ON_COMMAND(33011, OnProperty)
    ON_UPDATE_COMMAND_UI(33011, OnUpdateNeedsSelection)
    ON_COMMAND(33012, OnExtractFrames)
    ON_UPDATE_COMMAND_UI(33012, OnUpdateExtractFrames)
    ON_NOTIFY(LVN_ITEMCHANGED, ListId, OnItemChanged)
    ON_NOTIFY(NM_DBLCLK, ListId, OnDblClick)
    ON_NOTIFY(LVN_KEYDOWN, ListId, OnListKeyDown)
    ON_NOTIFY(LVN_BEGINLABELEDITA, ListId, OnBeginLabelEdit)
    ON_NOTIFY(LVN_ENDLABELEDITA, ListId, OnEndLabelEdit)
    ON_REGISTERED_MESSAGE(s_selChangedMessage, OnSelChanged)
    ON_REGISTERED_MESSAGE(s_selectionSettledMessage, OnSelectionSettled)
    ON_WM_TIMER()
    ON_MESSAGE(WM_WATCH_FOLDER, OnWatchFolder)
    ON_MESSAGE(WM_FOLDER_FILE_ADDED, OnFolderFileAdded)
    ON_MESSAGE(WM_FOLDER_FILE_MODIFIED, OnFolderFileModified)
    ON_MESSAGE(WM_FOLDER_FILE_REMOVED, OnFolderFileRemoved)
    ON_MESSAGE(WM_FOLDER_FILE_RENAMED, OnFolderFileRenamed)
    ON_MESSAGE(WM_FOLDER_CHANGES_LOST, OnFolderChangesLost)
    ON_REGISTERED_MESSAGE(s_listAfreshMessage, OnListAfresh)
    ON_REGISTERED_MESSAGE(s_renameAgainMessage, OnRenameAgain)
    ON_REGISTERED_MESSAGE(s_refreshModifiedMessage, OnRefreshModified)
    ON_REGISTERED_MESSAGE(s_relistFoldersMessage, OnRelistFolders)
    ON_MESSAGE(WM_FOLDER_NOT_LISTED, OnFolderNotListed)
END_MESSAGE_MAP()

CBrowserWnd::CBrowserWnd()
    : m_modifiedFiles(10), m_listAfreshPending(FALSE), m_forwarder(new CFolderEventForwarder), m_monitor(TRUE, 8)
{
}

CBrowserWnd::~CBrowserWnd()
{
    // Still set here when OnDestroy did not run, as for a window that was never created. OnDestroy
    // clears the pointer after its own Release, so this reference is given up once.
    if (m_forwarder) {
        // The watches go before the target and the reference, so the monitor has nothing left to
        // report by the time the forwarder is released.
        m_monitor.RemoveAll();
        m_forwarder->SetTargetWnd(nullptr);
        m_forwarder->Release();
    }
}

void CBrowserWnd::SetHost(CBrowserHost* host)
{
    g_browserHost = host;
}

CBrowserHost* CBrowserWnd::GetHost()
{
    return g_browserHost;
}

BOOL CBrowserWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // COLOR_WINDOW + 1 is the Win32 way to name a system colour as a class brush, so there is no
    // brush to free.
    LPCSTR className = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS,
                                           ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1),
                                           nullptr);
    // Dropped whatever the caller passes: the list inside is created with a border of its own, and
    // the two would show as a double edge.
    style &= ~WS_BORDER;
    return CWnd::CreateEx(0, className, "", style, rect, parent, id);
}

int CBrowserWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;

    // The images are registered before the bar loads the resource that uses them.
    CUIToolBar::RegisterResourceImages(CBrowserToolBar::ResourceId);
    // A toolbar that cannot be created or loaded does not stop the window; its setup is skipped. A
    // failing address bar or list does end the creation with -1.
    if (m_toolBar.CreateBar(this, WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM |
                                      CBRS_HIDE_INPLACE,
                            ToolBarId) &&
        m_toolBar.LoadFromResourceById(CBrowserToolBar::ResourceId, 0, 0, TRUE)) {
        // The grip and the four border flags are cleared because LayoutChildren places the bar at
        // a fixed spot between the address bar and the list.
        DWORD barStyle = m_toolBar.GetBarStyle() | CBRS_ALIGN_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY;
        barStyle &= ~(CBRS_GRIPPER | CBRS_BORDER_LEFT | CBRS_BORDER_TOP | CBRS_BORDER_RIGHT | CBRS_BORDER_BOTTOM);
        m_toolBar.SetBarStyle(barStyle);
        const CSize size = m_toolBar.CalcLayoutSize(FALSE, TRUE);
        m_toolBar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        m_toolBar.SetOwner(this);
        // The name the customise sheet lists the bar by.
        m_toolBar.SetWindowText("Folder View");
        // Has to follow the loading of the resource, since it looks up the buttons to replace by
        // their command ids.
        ReplaceMenuButtons();
    }

    if (!m_addressBar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AddressBarId))
        return -1;

    // The list shares the shell's system image lists: without
    // LVS_SHAREIMAGELISTS the control would destroy them (and the thumbnail
    // boxes, which the list base frees itself).
    if (!m_list.CreateEx(0x24, WC_LISTVIEWA, "",
                         WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_AUTOARRANGE | LVS_EDITLABELS |
                             LVS_SHAREIMAGELISTS,
                         CRect(0, 0, 0, 0), this, ListId))
        return -1;
    m_list.SetUpThumbnailLists();
    m_list.SetViewMode(CBrowserListCtrl::kModeThumbnails);
    InsertReportColumns();

    // The toolbar's slider reaches the list through this pointer, so it is set after the list has
    // its window and columns.
    g_browserList = &m_list;
    // Folder events are directed here last, when the children their handlers work on exist.
    if (m_forwarder)
        m_forwarder->SetTargetWnd(m_hWnd);
    return 0;
}

void CBrowserWnd::InsertReportColumns()
{
    struct Column
    {
        const char* title;
        int width;
    };
    // The report view is not the sole user of these columns: DrawLabel prints the texts of columns
    // 1 and up beside the thumbnails in the detail mode. The loop's count is written out and must
    // change together with this table.
    const Column columns[] = {{"FileName", 200}, {"Size", 100},   {"Type", 150},
                              {"Resolution", 120}, {"Frames", 50}, {"Creation Date", 120}};
    for (int i = 0; i < 6; ++i)
        m_list.InsertColumn(i, columns[i].title, LVCFMT_LEFT, columns[i].width);
}

void CBrowserWnd::ReplaceMenuButtons()
{
    struct Replacement
    {
        UINT command;
        UINT menu;
        const char* text;
    };
    // Each row names the command whose button is replaced, the menu resource whose first popup the
    // new button opens, and the button's text.
    const Replacement replacements[] = {{32945, 191, "View &Style"}, {33006, 217, "&Sort"}};
    for (const Replacement& r : replacements) {
        // The toolbar's menu button keeps its own copy of the popup.
        HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(r.menu));
        // A menu that does not load leaves the plain button in place.
        if (!menu)
            continue;
        // The popup belongs to the loaded menu and is destroyed with it, so DestroyMenu must stay
        // after the button has been handed to the toolbar.
        HMENU popup = ::GetSubMenu(menu, 0);
        // The bar draws from its own images: the picture is the one its
        // resource gave the replaced button, not the command's place among
        // the images all bars share.
        const CUIToolbarButton* replaced = m_toolBar.GetButton(m_toolBar.FindCommandIndex(r.command));
        const int image = replaced ? replaced->GetImage() : -1;
        CUIToolbarMenuButton button((UINT)-1, popup, image, r.text);
        m_toolBar.ReplaceCommandButtons(r.command, button);
        ::DestroyMenu(menu);
    }
}

// ---- Layout ----

int CBrowserWnd::AddressBarRoom() const
{
    // Zero while the bar has no window, so the layout also works for size messages that arrive
    // during creation.
    return ::IsWindow(m_addressBar.GetSafeHwnd()) ? (int)AddressBarHeight : 0;
}

int CBrowserWnd::ToolBarRoom()
{
    // Asked of the toolbar each time instead of being stored, so the layout follows a change in
    // the bar's own height.
    return ::IsWindow(m_toolBar.GetSafeHwnd()) ? (int)m_toolBar.CalcLayoutSize(FALSE, TRUE).cy : 0;
}

void CBrowserWnd::LayoutChildren(int cx, int cy)
{
    // Each height found here moves the next child down. If the bars take 24 and 30 pixels, a
    // client area of 400 x 300 leaves the list at 54 from the top and 246 high.
    const int top = AddressBarRoom();
    if (top > 0)
        m_addressBar.MoveWindow(0, 0, cx, top);
    const int toolHeight = ToolBarRoom();
    if (toolHeight > 0)
        m_toolBar.SetWindowPos(nullptr, 0, top, cx, toolHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    if (::IsWindow(m_list.GetSafeHwnd()))
        m_list.MoveWindow(0, top + toolHeight, cx, cy - top - toolHeight);
}

void CBrowserWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    LayoutChildren(cx, cy);
}

void CBrowserWnd::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    // The window has no use for the keyboard itself; passing the focus on lets arrow keys and
    // typing reach the list.
    if (::IsWindow(m_list.GetSafeHwnd()))
        m_list.SetFocus();
}

void CBrowserWnd::OnDestroy()
{
    // Events are stopped at their source first, then the forwarder loses its target, and last the
    // reference is released. The null pointer keeps the destructor from releasing it a second
    // time.
    m_monitor.RemoveAll();
    m_watchedFolder.Empty();
    if (m_forwarder) {
        m_forwarder->SetTargetWnd(nullptr);
        m_forwarder->Release();
        m_forwarder = nullptr;
    }
    // Cleared only if it still names this list, so a pointer that another browser window has set
    // meanwhile survives.
    if (g_browserList == &m_list)
        g_browserList = nullptr;
    CWnd::OnDestroy();
}

void CBrowserWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    // The frame's docking layout keeps the view this much when it restores
    // or drags its panes: the bars above the list take their own heights, so
    // the list keeps its least height whatever they take.
    lpMMI->ptMinTrackSize.x = MinWidth;
    lpMMI->ptMinTrackSize.y = AddressBarRoom() + ToolBarRoom() + ListMinHeight;
}

// ---- Selection ----

std::vector<int> CBrowserWnd::GetSelectedIndices()
{
    // Rows are returned in rising order, and OnViewEdit relies on that when it walks the list and
    // the selection side by side. The result is empty when the list has no window or nothing is
    // selected.
    std::vector<int> indices;
    if (!::IsWindow(m_list.GetSafeHwnd()))
        return indices;
    // Wine's list view looks for the next selected item by asking every
    // item after the start in turn, to the end of the list when there is
    // none: the search stops at the count of selected items (which the list
    // keeps), and a lone selection on the focused item, what a click or an
    // arrow key leaves, is found without any search. The toolbar's state is
    // asked of the selection whenever the program is idle.
    const int count = ListView_GetSelectedCount(m_list.m_hWnd);
    if (count <= 0)
        return indices;
    if (count == 1) {
        // The focus may sit on another row than the lone selected one. This call then finds
        // nothing, and the search below takes over.
        const int focused = ListView_GetNextItem(m_list.m_hWnd, -1, LVNI_FOCUSED | LVNI_SELECTED);
        if (focused >= 0) {
            indices.push_back(focused);
            return indices;
        }
    }
    indices.reserve(static_cast<size_t>(count));
    for (int i = ListView_GetNextItem(m_list.m_hWnd, -1, LVNI_SELECTED); i >= 0;
         i = ListView_GetNextItem(m_list.m_hWnd, i, LVNI_SELECTED)) {
        indices.push_back(i);
        if (static_cast<int>(indices.size()) >= count)
            break;
    }
    return indices;
}

std::vector<CString> CBrowserWnd::GetSelectedPaths()
{
    std::vector<CString> paths;
    // Rows without a record are skipped, so the result can be shorter than the selection and must
    // not be matched to GetSelectedIndices by position.
    for (int index : GetSelectedIndices())
        if (const ThumbnailItem* item = m_list.ItemOfRow(index))
            paths.push_back(item->path);
    return paths;
}

void CBrowserWnd::OnSelectAll()
{
    // Row -1 makes the list view apply the state to all items with a single message.
    m_list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
}

void CBrowserWnd::OnSelectInverse()
{
    // Each row's new state depends on its old one, so the single message for row -1 cannot be used
    // and the rows are turned over one by one.
    const int count = m_list.GetItemCount();
    for (int i = 0; i < count; ++i) {
        const UINT state = m_list.GetItemState(i, LVIS_SELECTED);
        m_list.SetItemState(i, (state & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
    }
}

void CBrowserWnd::OnDeselect()
{
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
}

LRESULT CBrowserWnd::OnFolderNotListed(WPARAM, LPARAM)
{
    // The reason is fetched from the list, not from the message's parameters. ERROR_SUCCESS means
    // there is nothing to report, and no box appears.
    const DWORD error = m_list.TakeListingError();
    if (error == ERROR_SUCCESS)
        return 0;
    CString text;
    text.Format("This folder cannot be listed:\n%s\n\n%s", (LPCSTR)FolderFailureReason(error),
                (LPCSTR)m_list.m_currentFolder);
    AfxShowMessageBox(m_hWnd, text, AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

void CBrowserWnd::SelectFolder(LPCSTR folder, BOOL record)
{
    // With a path selector the folder goes through it, together with the record flag. Without one
    // the list is told directly, and record has no effect.
    if (CPathSelector* selector = CAddressBar::GetPathSelector())
        selector->SelectPath(folder, record);
    else
        m_list.ShowFolder(folder);
}

void CBrowserWnd::OnBrowse()
{
    // Opens the first selected folder in list order and passes over selected files. Without a
    // selected folder nothing happens.
    for (int index : GetSelectedIndices()) {
        const ThumbnailItem* item = m_list.ItemOfRow(index);
        if (item && item->isFolder) {
            // The path is copied out first, because showing another folder refills the list and
            // the item may be gone before the call returns.
            const CString path = item->path;
            SelectFolder(path, TRUE);
            return;
        }
    }
}

void CBrowserWnd::OnViewEdit()
{
    // Saved while the browser frame is still on screen as the user left it; it is hidden further
    // down.
    if (g_browserHost)
        g_browserHost->SaveFrameState();

    // The editor's list: every file item in list order; the current one is
    // the first selected file (a selected folder passes the turn on to the
    // next selected item).
    const std::vector<int> selected = GetSelectedIndices();
    size_t nextSelected = 0;
    int current = selected.empty() ? -1 : selected[0];
    std::vector<CString> files;
    // Stays 0 when no file is selected, which makes the first file of the list the current one.
    int currentFile = 0;
    const int count = m_list.GetItemCount();
    for (int i = 0; i < count; ++i) {
        const ThumbnailItem* item = m_list.ItemOfRow(i);
        if (!item)
            continue;
        // Say row 0 is a folder, rows 1 and 2 are files, and rows 0 and 2 are selected. At row 0
        // nextSelected moves to 1 and current becomes 2. At row 2 files already holds the path of
        // row 1, so currentFile becomes 1.
        if (i == current) {
            while (nextSelected < selected.size() && selected[nextSelected] <= i)
                ++nextSelected;
            // The size of files is read before this item's path is added below, so it is the index
            // the path is about to get.
            if (item->isFolder)
                current = nextSelected < selected.size() ? selected[nextSelected] : -1;
            else
                currentFile = (int)files.size();
        }
        if (!item->isFolder)
            files.push_back(item->path);
    }

    CViewerApp* app = GetViewerApp();
    CEditFrameWnd* frame = new CEditFrameWnd;
    // The files and the frame pointer are both set before LoadFrame, so they are in place for code
    // that runs while the frame's windows are created.
    frame->SetFileList(files, currentFile);
    if (app)
        app->m_editorFrame = frame;
    if (!frame->LoadFrame(IDR_EDITFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        // A frame whose creation failed has deleted itself.
        if (app)
            app->m_editorFrame = nullptr;
        return;
    }
    // Hidden only after the editor frame exists; when its creation fails, the return above leaves
    // the browser visible.
    if (g_browserHost)
        g_browserHost->HideBrowserFrame();
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
}

// ---- View style and sort ----

void CBrowserWnd::OnViewStyle(UINT id)
{
    const int mode = ViewModeOfCommand(id);
    if (mode < 0)
        return;
    m_list.SetViewMode(mode);
    // The slider sets the thumbnail size, so it is shown in the two modes that draw thumbnails and
    // hidden in the others.
    if (::IsWindow(m_toolBar.GetSlider().GetSafeHwnd()))
        m_toolBar.GetSlider().ShowWindow(mode == CBrowserListCtrl::kModeThumbnails ||
                                                  mode == CBrowserListCtrl::kModeDetailThumbnails
                                              ? SW_SHOW
                                              : SW_HIDE);
}

void CBrowserWnd::OnUpdateViewStyle(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(ViewModeOfCommand(pCmdUI->m_nID) == m_list.GetViewMode());
}

void CBrowserWnd::OnSortKey(UINT id)
{
    // The id's distance from 33000 is the column: 33003 sorts by column 3. The direction is left
    // to its own two commands, 33007 and 33008.
    m_list.SortKeepingDirection((int)(id - 33000));
}

void CBrowserWnd::OnUpdateSortKey(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_list.GetSortColumn() == (int)(pCmdUI->m_nID - 33000));
}

void CBrowserWnd::OnSortDirection(UINT id)
{
    // 33007 stands for ascending; the other id in the range, 33008, gives false and so descending.
    m_list.SetSortDirection(id == 33007);
}

void CBrowserWnd::OnUpdateSortDirection(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    // Reduced to TRUE or FALSE because the values are compared for equality below. In a descending
    // list 33008 compares FALSE with FALSE and gets the check mark, while 33007 does not.
    const BOOL ascending = m_list.GetSortAscending() ? TRUE : FALSE;
    pCmdUI->SetCheck(ascending == (pCmdUI->m_nID == 33007 ? TRUE : FALSE));
}

void CBrowserWnd::OnUpdateNeedsSelection(CCmdUI* pCmdUI)
{
    // The state can be asked for while the list has no window, so that is tested before the count
    // is read.
    pCmdUI->Enable(::IsWindow(m_list.GetSafeHwnd()) && m_list.GetSelectedCount() > 0);
}

void CBrowserWnd::OnUpdateAlways(CCmdUI* pCmdUI)
{
    // Commands mapped to this handler, cutting files among them, stay enabled with nothing
    // selected, so their own handlers have to cope with an empty selection.
    pCmdUI->Enable(TRUE);
}

void CBrowserWnd::OnSlideShow()
{
    // One show at a time: a second command is ignored while the show's window exists.
    if (::IsWindow(m_slideShow.GetSafeHwnd()))
        return;
    // The show gets its own copy: loaders and folder events change the
    // list's items while it plays.
    std::vector<CString> paths;
    {
        // The lock covers the copying and is released before the show starts, so loaders are not
        // held up while it plays. The items are read from the list's own store here, without a
        // message to the control under the lock.
        CSingleLock lock(&m_list.ItemLock(), TRUE);
        for (int i = 0; i < m_list.ItemCount(); ++i)
            if (const ThumbnailItem* item = m_list.ItemAt(i))
                if (!item->isFolder)
                    paths.push_back(item->path);
    }
    m_slideShow.SetPaths(paths);
    m_slideShow.Start();
}

void CBrowserWnd::OnSlideShowConfigure()
{
    CSlideShowOptionsDlg dialog(this);
    // The dialog has its own result for starting the show straight away; after any other result it
    // just closes.
    if (dialog.DoModal() == CSlideShowOptionsDlg::kPlayResult)
        OnSlideShow();
}

void CBrowserWnd::OnProperty()
{
    // Several items may be selected, but the properties are shown for the first one. The search
    // gives -1 when there is none, and nothing opens then.
    int row = ListView_GetNextItem(m_list.m_hWnd, -1, LVNI_SELECTED);
    const ThumbnailItem* item = row >= 0 ? m_list.ItemOfRow(row) : nullptr;
    if (item)
        ShowImageProperties(item->path, this);
}
