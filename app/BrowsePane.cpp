#include "app/BrowsePane.h"

#include "app/BrowserListCtrl.h"
#include "app/MainFrame.h"
#include "app/PathAccess.h"
#include "framework/App.h"
#include "app/PaneBorder.h"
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
END_MESSAGE_MAP()

CBrowsePane::CBrowsePane() : m_record(TRUE) {}

CBrowsePane::~CBrowsePane()
{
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
        ::MessageBoxA(owner != nullptr ? owner->GetSafeHwnd() : m_hWnd, PathTooLongText(path), AfxGetAppName(),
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
    ::MessageBoxA(owner != nullptr ? owner->GetSafeHwnd() : m_hWnd, PathTooLongText(path), AfxGetAppName(),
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
    CWnd* owner = GetTopLevelFrame();
    CString text;
    text.Format("This folder is not there any more:\n%s\n\nIt was deleted, moved or renamed since the folder "
                "above it was listed.",
                (LPCSTR)WrappedPath(path));
    ::MessageBoxA(owner != nullptr ? owner->GetSafeHwnd() : m_hWnd, text, AfxGetAppName(),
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
