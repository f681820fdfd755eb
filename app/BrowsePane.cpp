#include "app/BrowsePane.h"

#include "app/BrowserListCtrl.h"
#include "app/MainFrame.h"
#include "app/PathAccess.h"
#include "framework/App.h"
#include "app/PaneBorder.h"
#include "framework/Gdi.h"
#include "ui/frame/ShellHelper.h"
#include "ui/frame/Workspace.h"

IMPLEMENT_DYNAMIC(CBrowsePane, CUIDockingControlBar)

CBrowsePane* g_browsePane = nullptr;

namespace {

const char kDirectorySection[] = "Directory";
const char kLastDirectoryEntry[] = "Last Directory";
// Posted when a folder whose path the shell cannot give was picked or
// expanded in the tree, and refused.
const UINT kOverlongFolderMessage = ::RegisterWindowMessageA("Orvane.BrowsePane.OverlongFolder");
const UINT kTreePathTooLongMessage = CUIShellTree::GetPathTooLongMessage();
const UINT kWalkToShownMessage = CBrowsePane::WalkToShownMessage();

// The file-system path the tree gives for the folder of that path, as far
// as the shell can say without the tree: empty when the shell cannot parse
// the path or gives no path (or one cut at its limit) for it.
CString ParsedFolderPath(LPCSTR path)
{
    LPITEMIDLIST list = nullptr;
    if (g_shellHelper == nullptr || FAILED(g_shellHelper->ParsePath(path, &list)) || list == nullptr)
        return CString();
    char buffer[MAX_PATH] = "";
    const BOOL given = ::SHGetPathFromIDListA(list, buffer);
    g_shellHelper->FreeItemIdList(list);
    return given && strlen(buffer) < MAX_PATH - 1 ? CString(buffer) : CString();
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
    ON_REGISTERED_MESSAGE(kWalkToShownMessage, OnWalkToShown)
END_MESSAGE_MAP()

CBrowsePane::CBrowsePane() : m_record(TRUE), m_walkingToShown(FALSE) {}

UINT CBrowsePane::WalkToShownMessage()
{
    static const UINT message = ::RegisterWindowMessageA("Orvane.BrowsePane.WalkToShown");
    return message;
}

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
    m_pendingWalk.Empty();
    AfxGetApp()->WriteProfileString(kDirectorySection, kLastDirectoryEntry, path);
    CUIDockingControlBar::OnDestroy();
}

void CBrowsePane::GetSelectedPath(CString& path)
{
    if (IsWalkPending())
        path = m_shownPath;
    else
        TreeSelectedPath(path);
}

void CBrowsePane::TreeSelectedPath(CString& path)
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
    if (RefuseOverlongFolder(reinterpret_cast<const NMTREEVIEWA*>(header)->itemNew.hItem)) {
        *result = TRUE;
        return;
    }
    if (m_record) {
        CString previous;
        GetSelectedPath(previous);
        if (m_tree.GetSelectedItem() != nullptr || IsWalkPending())
            BackHistory.AddTail(previous);
    }
    *result = 0;
}

void CBrowsePane::OnSelChanged(NMHDR*, LRESULT* result)
{
    CString path;
    TreeSelectedPath(path);
    m_record = TRUE;
    // The walk to the folder shown at the start ends on what is shown
    // already; any other selection takes the place of the walk.
    const BOOL shownAlready = m_walkingToShown && path == m_shownPath;
    if (!m_walkingToShown)
        m_pendingWalk.Empty();
    if (!shownAlready)
        ShowSelectedPath(path);
    *result = 0;
}

void CBrowsePane::ShowSelectedPath(const CString& path)
{
    if (g_browserList != nullptr && ::IsWindow(g_browserList->GetSafeHwnd())) {
        ShowInAddressBar(path);
        g_browserList->ShowFolder(path);
    }
    CMainFrame* frame = dynamic_cast<CMainFrame*>(GetTopLevelFrame());
    if (frame != nullptr)
        frame->OnFolderSelected(path);
}

BOOL CBrowsePane::SelectPath(LPCSTR path, BOOL record)
{
    m_record = record;
    // A walk still to come is replaced by this selection once it is made
    // (OnSelChanged); until then the folder shown is the one it leaves.
    if (!::IsWindow(m_tree.GetSafeHwnd()) || path == nullptr)
        return FALSE;
    if ((int)strlen(path) > kLongestShellPath) {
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
    ExpandSelection();
    ShowInAddressBar(path);
    return TRUE;
}

void CBrowsePane::ExpandSelection()
{
    const HTREEITEM now = m_tree.GetSelectedItem();
    if (now != nullptr) {
        m_tree.Expand(now, TVE_EXPAND);
        ScrollToLabel(now);
    }
}

void CBrowsePane::ShowInAddressBar(LPCSTR path)
{
    CAddressBar* address = CAddressBar::GetBrowserAddressBar();
    if (address != nullptr && ::IsWindow(address->GetSafeHwnd()))
        address->SetPath(path);
}

BOOL CBrowsePane::ShowPathBeforeTree(LPCSTR path, LPCSTR fallback)
{
    // Only a tree without a selection can be walked later: otherwise the
    // selection shown would be another folder's until then.
    if (!::IsWindow(m_tree.GetSafeHwnd()) || path == nullptr || *path == 0 ||
        (int)strlen(path) > kLongestShellPath || m_tree.GetSelectedItem() != nullptr)
        return SelectPath(path, FALSE);
    // A path the shell cannot parse, or gives no whole path for, is left
    // to the tree to refuse or to tell.
    const CString shown = ParsedFolderPath(path);
    if (shown.IsEmpty())
        return SelectPath(path, FALSE);
    m_record = FALSE;
    m_shownPath = shown;
    m_walkFallback = fallback != nullptr ? fallback : "";
    // What the tree's selection shows, then what SelectPath adds.
    ShowSelectedPath(shown);
    ShowInAddressBar(path);
    m_pendingWalk = path;
    PostMessage(kWalkToShownMessage);
    return TRUE;
}

LRESULT CBrowsePane::OnWalkToShown(WPARAM, LPARAM)
{
    if (!IsWalkPending() || !::IsWindow(m_tree.GetSafeHwnd()))
        return 0;
    const CString path = m_pendingWalk;
    const CString fallback = m_walkFallback;
    m_record = FALSE;
    m_walkingToShown = TRUE;
    const BOOL found = m_tree.SelectFolderByPath(path);
    m_walkingToShown = FALSE;
    m_pendingWalk.Empty();
    if (found) {
        // The address bar shows the path already.
        ExpandSelection();
        return 0;
    }
    // As a start on a folder the tree cannot select: the list shows no
    // folder, and the start goes on with the fallback.
    if (g_browserList != nullptr && ::IsWindow(g_browserList->GetSafeHwnd()))
        g_browserList->ShowFolder("");
    if (!fallback.IsEmpty())
        SelectPath(fallback, FALSE);
    return 0;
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
