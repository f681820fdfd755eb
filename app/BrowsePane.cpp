#include "app/BrowsePane.h"

#include "app/BrowserListCtrl.h"
#include "app/FolderEventSink.h"
#include "app/MainFrame.h"
#include "app/PaneBorder.h"
#include "app/PathAccess.h"
#include "framework/App.h"
#include "framework/Gdi.h"

IMPLEMENT_DYNAMIC(CBrowsePane, CUIDockingControlBar)

CBrowsePane* g_browsePane = nullptr;

namespace {

const char kDirectorySection[] = "Directory";
const char kLastDirectoryEntry[] = "Last Directory";
// Posted when a folder whose path the shell cannot give was picked or
// expanded in the tree, and refused.
const UINT kOverlongFolderMessage = ::RegisterWindowMessageA("Orvane.BrowsePane.OverlongFolder");
const UINT kTreePathTooLongMessage = CUIShellTree::GetPathTooLongMessage();
// Posted when a folder picked in the tree turned out to be gone.
const UINT kGoneFolderMessage = ::RegisterWindowMessageA("Orvane.BrowsePane.GoneFolder");
// Posted once for a burst of changes in the watched folders, and once for
// a burst of expansions.
const UINT kRelistChangedMessage = ::RegisterWindowMessageA("Orvane.BrowsePane.RelistChanged");
const UINT kWatchExpandedMessage = ::RegisterWindowMessageA("Orvane.BrowsePane.WatchExpanded");

// A folder's path as the watches and the tree are matched on: upper case,
// without a trailing backslash (a watch names the entries of "C:\" as
// "C:\name", the folder above them as "C:").
std::string FolderKey(CString path)
{
    while (!path.IsEmpty() && path[path.GetLength() - 1] == '\\')
        path = path.Left(path.GetLength() - 1);
    path.MakeUpper();
    return (LPCSTR)path;
}

} // namespace

BEGIN_MESSAGE_MAP(CBrowsePane, CUIDockingControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_NOTIFY(TVN_SELCHANGINGA, TreeId, OnSelChanging)
    ON_NOTIFY(TVN_SELCHANGEDA, TreeId, OnSelChanged)
    ON_REGISTERED_MESSAGE(kTreePathTooLongMessage, OnTreePathTooLong)
    ON_REGISTERED_MESSAGE(kOverlongFolderMessage, OnOverlongFolder)
    ON_REGISTERED_MESSAGE(kGoneFolderMessage, OnGoneFolder)
    ON_NOTIFY(TVN_ITEMEXPANDEDA, TreeId, OnItemExpanded)
    ON_MESSAGE(WM_FOLDER_FILE_ADDED, OnWatchedEntryChanged)
    ON_MESSAGE(WM_FOLDER_FILE_REMOVED, OnWatchedEntryChanged)
    ON_MESSAGE(WM_FOLDER_FILE_RENAMED, OnWatchedEntryChanged)
    ON_MESSAGE(WM_FOLDER_CHANGES_LOST, OnWatchedChangesLost)
    ON_REGISTERED_MESSAGE(kRelistChangedMessage, OnRelistChangedFolders)
    ON_REGISTERED_MESSAGE(kWatchExpandedMessage, OnWatchExpandedFolders)
END_MESSAGE_MAP()

CBrowsePane::CBrowsePane() : m_record(TRUE), m_monitor(TRUE, 8), m_forwarder(new CFolderEventForwarder) {}

CBrowsePane::~CBrowsePane()
{
    if (m_forwarder != nullptr) {
        m_monitor.RemoveAll();
        m_forwarder->SetTargetWnd(nullptr);
        m_forwarder->Release();
    }
    if (g_browsePane == this)
        g_browsePane = nullptr;
    if (CAddressBar::GetPathSelector() == this)
        CAddressBar::SetPathSelector(nullptr);
}

int CBrowsePane::OnCreate(LPCREATESTRUCT cs)
{
    if (CUIDockingControlBar::OnCreate(cs) == -1)
        return -1;
    if (!m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                       CRect(0, 0, 0, 0), this, TreeId))
        return -1;
    const HTREEITEM root = m_tree.GetRootItem();
    if (root != nullptr)
        m_tree.Expand(root, TVE_EXPAND);
    g_browsePane = this;
    CAddressBar::SetPathSelector(this);
    if (m_forwarder != nullptr)
        m_forwarder->SetTargetWnd(m_hWnd);
    WatchExpandedFoldersSoon();
    return 0;
}

void CBrowsePane::OnSize(UINT type, int cx, int cy)
{
    CUIDockingControlBar::OnSize(type, cx, cy);
    if (::IsWindow(m_tree.GetSafeHwnd()))
        m_tree.SetWindowPos(nullptr, 1, 1, cx - 2, cy - 2, SWP_NOACTIVATE | SWP_NOZORDER);
}

void CBrowsePane::OnPaint()
{
    CPaintDC dc(this);
    PaintChildBorder(*this, dc, m_tree);
}

void CBrowsePane::OnDestroy()
{
    CString path;
    GetSelectedPath(path);
    AfxGetApp()->WriteProfileString(kDirectorySection, kLastDirectoryEntry, path);
    m_monitor.RemoveAll();
    m_watched.clear();
    if (m_forwarder != nullptr) {
        m_forwarder->SetTargetWnd(nullptr);
        m_forwarder->Release();
        m_forwarder = nullptr;
    }
    CUIDockingControlBar::OnDestroy();
}

void CBrowsePane::GetSelectedPath(CString& path)
{
    path.Empty();
    if (::IsWindow(m_tree.GetSafeHwnd()) && m_tree.GetSelectedItem() != nullptr)
        m_tree.ItemFileSystemPath(path);
}

void CBrowsePane::OnSelChanging(NMHDR* header, LRESULT* result)
{
    // A folder too long for the shell to give its path is not selected: the
    // list and the address bar go on showing the folder they show, as when
    // such a path is typed or double-clicked in the list.
    const HTREEITEM item = reinterpret_cast<const NMTREEVIEWA*>(header)->itemNew.hItem;
    if (RefuseOverlongFolder(item) || RefuseGoneFolder(item)) {
        *result = TRUE;
        return;
    }
    if (m_record) {
        CString previous;
        GetSelectedPath(previous);
        if (m_tree.GetSelectedItem() != nullptr)
            BackHistory.AddTail(previous);
    }
    *result = 0;
}

void CBrowsePane::OnSelChanged(NMHDR*, LRESULT* result)
{
    CString path;
    GetSelectedPath(path);
    m_record = TRUE;
    if (g_browserList != nullptr && ::IsWindow(g_browserList->GetSafeHwnd())) {
        CAddressBar* address = CAddressBar::GetBrowserAddressBar();
        if (address != nullptr && ::IsWindow(address->GetSafeHwnd()))
            address->SetPath(path);
        g_browserList->ShowFolder(path);
    }
    CMainFrame* frame = dynamic_cast<CMainFrame*>(GetTopLevelFrame());
    if (frame != nullptr)
        frame->OnFolderSelected(path);
    *result = 0;
}

BOOL CBrowsePane::SelectPath(LPCSTR path, BOOL record)
{
    m_record = record;
    if (!::IsWindow(m_tree.GetSafeHwnd()) || path == nullptr)
        return FALSE;
    if (ShellPathLength(path) > kLongestShellPath) {
        // The shell parses no longer path, so no tree item stands for it;
        // the list would otherwise go on showing another folder under it.
        CWnd* owner = GetTopLevelFrame();
        AfxShowMessageBox(owner != nullptr ? owner->GetSafeHwnd() : m_hWnd, PathTooLongText(path), AfxGetAppName(),
                          MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    const HTREEITEM selected = m_tree.GetSelectedItem();
    if (selected != nullptr) {
        CString current;
        m_tree.ItemFileSystemPath(current, selected);
        if (current.CompareNoCase(path) == 0)
            return TRUE;
        m_tree.Expand(selected, TVE_COLLAPSE | TVE_COLLAPSERESET);
    }
    if (!m_tree.SelectFolderByPath(path))
        return FALSE;
    const HTREEITEM now = m_tree.GetSelectedItem();
    if (now != nullptr) {
        m_tree.Expand(now, TVE_EXPAND);
        ScrollToLabel(now);
    }
    CAddressBar* address = CAddressBar::GetBrowserAddressBar();
    if (address != nullptr && ::IsWindow(address->GetSafeHwnd()))
        address->SetPath(path);
    // The walk down to it expanded and collapsed folders without a word.
    WatchExpandedFoldersSoon();
    return TRUE;
}

void CBrowsePane::FocusSelectedPath()
{
    if (g_browserList != nullptr && ::IsWindow(g_browserList->GetSafeHwnd()) && g_browserList->IsWindowVisible())
        g_browserList->SetFocus();
}

void CBrowsePane::SelectShownFile(LPCSTR path)
{
    if (g_browserList == nullptr || !::IsWindow(g_browserList->GetSafeHwnd()))
        return;
    const int row = g_browserList->FindItemByPath(path);
    if (row < 0)
        return;
    g_browserList->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    g_browserList->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    g_browserList->EnsureVisible(row, FALSE);
}

BOOL CBrowsePane::RefuseOverlongFolder(HTREEITEM item)
{
    CString path;
    if (!m_tree.IsPathTooLong(item, &path))
        return FALSE;
    // Said once the tree has done with the click or key, never inside its
    // notification.
    m_overlongPath = path;
    PostMessage(kOverlongFolderMessage);
    return TRUE;
}

LRESULT CBrowsePane::OnTreePathTooLong(WPARAM, LPARAM item)
{
    RefuseOverlongFolder(reinterpret_cast<HTREEITEM>(item));
    return 0;
}

LRESULT CBrowsePane::OnOverlongFolder(WPARAM, LPARAM)
{
    // Told once however often the tree was asked before this came.
    const CString path = m_overlongPath;
    m_overlongPath.Empty();
    if (path.IsEmpty())
        return 0;
    CWnd* owner = GetTopLevelFrame();
    AfxShowMessageBox(owner != nullptr ? owner->GetSafeHwnd() : m_hWnd, PathTooLongText(path), AfxGetAppName(),
                      MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

BOOL CBrowsePane::RefuseGoneFolder(HTREEITEM item)
{
    CString path;
    if (!m_tree.IsFolderGone(item, &path))
        return FALSE;
    // Dropped once the tree has done with the click or key: never inside
    // its own notification about the item.
    m_goneItem = item;
    m_gonePath = path;
    PostMessage(kGoneFolderMessage);
    return TRUE;
}

BOOL CBrowsePane::HoldsItem(HTREEITEM item, HTREEITEM under)
{
    for (HTREEITEM child = m_tree.GetChildItem(under); child != nullptr; child = m_tree.GetNextSiblingItem(child))
        if (child == item || HoldsItem(item, child))
            return TRUE;
    return FALSE;
}

LRESULT CBrowsePane::OnGoneFolder(WPARAM, LPARAM)
{
    const HTREEITEM item = m_goneItem;
    const CString path = m_gonePath;
    m_goneItem = nullptr;
    m_gonePath.Empty();
    // The folder above lists its sub-folders anew (the gone one leaves,
    // one renamed comes back under its new name), unless the tree has
    // dropped the item meanwhile.
    if (item == nullptr || !HoldsItem(item))
        return 0;
    const HTREEITEM above = m_tree.GetParentItem(item);
    if (above != nullptr)
        m_tree.RelistFolderItem(above);
    WatchExpandedFoldersSoon();
    CWnd* owner = GetTopLevelFrame();
    CString text;
    text.Format("This folder is not there any more:\n%s\n\nIt was deleted, moved or renamed since the folder "
                "above it was listed.",
                (LPCSTR)path);
    AfxShowMessageBox(owner != nullptr ? owner->GetSafeHwnd() : m_hWnd, text, AfxGetAppName(),
                      MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

void CBrowsePane::RelistFolder(LPCSTR folder)
{
    if (!::IsWindow(m_tree.GetSafeHwnd()) || folder == nullptr || *folder == '\0')
        return;
    const HTREEITEM selected = m_tree.GetSelectedItem();
    CString path;
    if (selected == nullptr || !m_tree.ItemFileSystemPath(path, selected) || path.CompareNoCase(folder) != 0)
        return;
    // A collapsed item holds no sub-folders: they are listed when it opens.
    if ((m_tree.GetItemState(selected, TVIS_EXPANDED) & TVIS_EXPANDED) != 0)
        m_tree.RelistFolderItem(selected);
    WatchExpandedFoldersSoon();
}

void CBrowsePane::ExpandedFolders(std::vector<HTREEITEM>& items, std::vector<CString>& paths, HTREEITEM under)
{
    for (HTREEITEM item = m_tree.GetChildItem(under); item != nullptr; item = m_tree.GetNextSiblingItem(item)) {
        if ((m_tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) == 0)
            continue;
        // The computer and the like hold folders without being one.
        CString path;
        if (m_tree.ItemFileSystemPath(path, item)) {
            items.push_back(item);
            paths.push_back(path);
        }
        ExpandedFolders(items, paths, item);
    }
}

void CBrowsePane::RelistItems(const std::vector<HTREEITEM>& items)
{
    // A folder listed before may have dropped one further down the list.
    for (HTREEITEM item : items)
        if (HoldsItem(item))
            m_tree.RelistFolderItem(item);
    WatchExpandedFoldersSoon();
}

void CBrowsePane::RelistExpandedFolders()
{
    if (!::IsWindow(m_tree.GetSafeHwnd()))
        return;
    std::vector<HTREEITEM> items;
    std::vector<CString> paths;
    ExpandedFolders(items, paths);
    RelistItems(items);
}

void CBrowsePane::OnItemExpanded(NMHDR*, LRESULT* result)
{
    WatchExpandedFoldersSoon();
    *result = 0;
}

void CBrowsePane::WatchExpandedFoldersSoon()
{
    if (!m_watchPosted && ::IsWindow(m_hWnd) && PostMessage(kWatchExpandedMessage))
        m_watchPosted = TRUE;
}

LRESULT CBrowsePane::OnWatchExpandedFolders(WPARAM, LPARAM)
{
    m_watchPosted = FALSE;
    if (m_watching) {
        m_watchAgain = TRUE;
        return 0;
    }
    m_watching = TRUE;
    do {
        m_watchAgain = FALSE;
        std::vector<HTREEITEM> items;
        std::vector<CString> paths;
        if (::IsWindow(m_tree.GetSafeHwnd()))
            ExpandedFolders(items, paths);
        std::map<std::string, CString> wanted;
        for (const CString& path : paths)
            wanted.emplace(FolderKey(path), path);
        std::vector<CString> ended;
        for (const auto& watched : m_watched)
            if (wanted.count(watched.first) == 0)
                ended.push_back(watched.second);
        for (const CString& path : ended) {
            m_watched.erase(FolderKey(path));
            m_monitor.RemoveFolder(path);
        }
        // Only the folder's own entries: its sub-folders' come from their
        // own watches while they are expanded. A folder that cannot be
        // watched is tried again with the next change of the tree.
        for (const auto& folder : wanted)
            if (m_forwarder != nullptr && m_watched.count(folder.first) == 0 &&
                m_monitor.AddFolder(folder.second, FILE_NOTIFY_CHANGE_DIR_NAME, m_forwarder, FALSE) == 0)
                m_watched.insert(folder);
    } while (m_watchAgain);
    m_watching = FALSE;
    return 0;
}

LRESULT CBrowsePane::OnWatchedEntryChanged(WPARAM path, LPARAM)
{
    const char* entry = reinterpret_cast<const char*>(path);
    if (entry == nullptr)
        return 0;
    // A rename's new name is in the same folder.
    const CString text = entry;
    const int slash = text.ReverseFind('\\');
    const CString folder = slash < 0 ? CString() : text.Left(slash);
    return OnWatchedChangesLost(reinterpret_cast<WPARAM>((LPCSTR)folder), 0);
}

LRESULT CBrowsePane::OnWatchedChangesLost(WPARAM folder, LPARAM)
{
    const char* path = reinterpret_cast<const char*>(folder);
    if (path == nullptr || *path == '\0')
        return 0;
    m_changedFolders.insert(FolderKey(path));
    // A burst of changes (a tree of folders deleted) lists each folder once.
    if (!m_relistPosted && PostMessage(kRelistChangedMessage))
        m_relistPosted = TRUE;
    return 0;
}

LRESULT CBrowsePane::OnRelistChangedFolders(WPARAM, LPARAM)
{
    m_relistPosted = FALSE;
    std::set<std::string> changed;
    changed.swap(m_changedFolders);
    if (!::IsWindow(m_tree.GetSafeHwnd()))
        return 0;
    std::vector<HTREEITEM> items, relisted;
    std::vector<CString> paths;
    ExpandedFolders(items, paths);
    for (size_t i = 0; i < items.size(); ++i)
        if (changed.count(FolderKey(paths[i])) != 0)
            relisted.push_back(items[i]);
    RelistItems(relisted);
    return 0;
}

void CBrowsePane::ScrollToLabel(HTREEITEM item)
{
    // Making an item visible also scrolls the tree sideways to its label's
    // end; a user expects the tree's left edge to stay in view while the
    // selected folder's icon is, else the folder shown from its icon on.
    CRect label, client;
    if (!m_tree.GetItemRect(item, &label, TRUE))
        return;
    m_tree.GetClientRect(&client);
    const int position = m_tree.GetScrollPos(SB_HORZ);
    const int left = label.left + position;   // at scroll position 0
    const int iconLeft = left - ::GetSystemMetrics(SM_CXSMICON) - 4;
    const int wanted = iconLeft + 2 * ::GetSystemMetrics(SM_CXSMICON) <= client.Width() ? 0 : iconLeft;
    if (wanted != position)
        m_tree.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, wanted), 0);
}
