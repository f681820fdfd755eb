/*
 * Fills a list control with the children of one shell folder, opens them on a double click and
 * runs the shell's context menu for them. DisplayFolder binds an absolute id list, swaps it in as
 * the current folder and has FillItems give the rows their ShellItemData. A row owns that data
 * until its deletion notification reaches OnChildNotify, or until OnDestroy frees it. Sorting and
 * the menu use the rows' relative lists, which mean something only to m_currentFolder, so rows and
 * folder change together. g_shellHelper must exist before the window is created, and the state of
 * an open menu is shared with CUIShellTree through its static members.
 */
#include "ui/looks/ShellList.h"

#include <vector>
#include "framework/App.h"
#include "ui/frame/ShellHelper.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/ShellTree.h"

const UINT UIM_CHANGE_CURRENT_FOLDER = ::RegisterWindowMessageA("UIM_CHANGE_CURRENT_FOLDER");

// Ids start at 1 because TrackPopupMenu with TPM_RETURNCMD returns 0 when nothing was chosen.
static const UINT kFirstShellCommand = 1;
static const UINT kLastShellCommand = 0x7FFF;

IMPLEMENT_DYNAMIC(CUIShellList, CUIListCtrl)

BEGIN_MESSAGE_MAP(CUIShellList, CUIListCtrl)
    ON_WM_CREATE()
    ON_WM_CONTEXTMENU()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CUIShellList::CUIShellList()
    : m_currentFolder(nullptr), m_currentList(nullptr), m_contextMenuEnabled(TRUE), m_hRelatedTree(nullptr),
      m_fromTree(FALSE)
{
}

CUIShellList::~CUIShellList()
{
    // Covers a list destroyed without passing through OnDestroy; after OnDestroy both members are
    // null and this does nothing.
    ReleaseCurrentFolder();
}

HIMAGELIST CUIShellList::SystemImageList(BOOL large)
{
    char windows[MAX_PATH] = "";
    if (::GetWindowsDirectoryA(windows, sizeof(windows)) == 0)
        return nullptr;
    SHFILEINFOA info = {};
    UINT flags = SHGFI_SYSICONINDEX | (large ? 0 : SHGFI_SMALLICON);
    // With SHGFI_SYSICONINDEX the return value is the image list itself, and the contents of info
    // are not needed. The Windows directory merely serves as a path that exists.
    return reinterpret_cast<HIMAGELIST>(::SHGetFileInfoA(windows, 0, &info, sizeof(info), flags));
}

void CUIShellList::SetRelatedTree(CUIShellTree* tree)
{
    // The window handle is kept instead of the pointer and is looked up again at each use, so a
    // tree that is gone yields null. The tree needs its window before this call, or no link is
    // made.
    m_hRelatedTree = tree != nullptr ? tree->GetSafeHwnd() : nullptr;
}

ShellItemData* CUIShellList::GetShellItemData(int item) const
{
    // GetNextItem and HitTest answer -1 for no item, so callers can pass their result straight in
    // and test for null.
    if (item < 0)
        return nullptr;
    return reinterpret_cast<ShellItemData*>(GetItemData(item));
}

void CUIShellList::ReleaseCurrentFolder()
{
    if (m_currentFolder != nullptr) {
        m_currentFolder->Release();
        m_currentFolder = nullptr;
    }
    FreeShellItemIdList(m_currentList);
    m_currentList = nullptr;
}

BOOL CUIShellList::GetCurrentFolderPath(CString& path) const
{
    return CShellHelper::PathFromItemIdList(m_currentList, path);
}

// ---- Creation ----------------------------------------------------------

int CUIShellList::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIListCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Returning -1 makes the window creation fail. NewChildItemData uses the helper without
    // checking it, so no rows could be built without one.
    if (g_shellHelper == nullptr)
        return -1;
    // The system lists are shared with every other user in the process.
    ModifyStyle(0, LVS_SHAREIMAGELISTS);
    SetImageList(SystemImageList(TRUE), LVSIL_NORMAL);
    SetImageList(SystemImageList(FALSE), LVSIL_SMALL);
    if (m_currentFolder == nullptr) {
        LPITEMIDLIST desktop = nullptr;
        if (SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop))) {
            // DisplayFolder keeps a copy of its own, which is why the list is freed right after.
            DisplayFolder(desktop);
            FreeShellItemIdList(desktop);
        }
    }
    return 0;
}

// ---- Showing a folder --------------------------------------------------

BOOL CUIShellList::DisplayFolder(const ShellItemData* data)
{
    if (data == nullptr)
        return FALSE;
    return DisplayFolder(data->absoluteList);
}

// The folder's own order; the low 16 bits of CompareIDs' result are the
// signed answer.
static int CompareInFolder(IShellFolder* folder, LPARAM itemData1, LPARAM itemData2, int column)
{
    const ShellItemData* a = reinterpret_cast<const ShellItemData*>(itemData1);
    const ShellItemData* b = reinterpret_cast<const ShellItemData*>(itemData2);
    if (folder == nullptr || a == nullptr || b == nullptr)
        return 0;
    HRESULT hr = folder->CompareIDs((LPARAM)column, a->relativeList, b->relativeList);
    // The cast to short restores the sign: a result of 0x0000FFFF has the code 65535, which
    // becomes -1, "a before b". A failed comparison counts as equal.
    return FAILED(hr) ? 0 : (short)HRESULT_CODE(hr);
}

static int CALLBACK CompareListItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    return CompareInFolder(reinterpret_cast<IShellFolder*>(lParamSort), lParam1, lParam2, 0);
}

int CUIShellList::CompareRows(LPARAM itemData1, LPARAM itemData2, int column)
{
    return CompareInFolder(m_currentFolder, itemData1, itemData2, column);
}

BOOL CUIShellList::DisplayFolder(LPCITEMIDLIST absoluteList)
{
    if (g_shellHelper == nullptr || absoluteList == nullptr)
        return FALSE;
    IShellFolder* desktop = nullptr;
    if (FAILED(::SHGetDesktopFolder(&desktop)))
        return FALSE;
    IShellFolder* folder = nullptr;
    // An empty list is the desktop itself, which is not a child that could be bound, so the
    // desktop reference is handed over as the folder. Otherwise the desktop is needed just for the
    // binding and is released.
    if (g_shellHelper->CountItemIds(absoluteList) == 0) {
        folder = desktop;
        desktop = nullptr;
    } else {
        if (FAILED(desktop->BindToObject(absoluteList, nullptr, IID_IShellFolder,
                                         reinterpret_cast<void**>(&folder))))
            folder = nullptr;
        desktop->Release();
    }
    // Copied before the rows go, because the caller's list may belong to one of them or be
    // m_currentList; absoluteList is not read after the rows are deleted.
    LPITEMIDLIST copy = folder != nullptr ? g_shellHelper->CopyItemIdList(absoluteList) : nullptr;
    // A failed binding and a failed copy both end here, before the rows or the members have been
    // touched.
    if (copy == nullptr) {
        if (folder != nullptr)
            folder->Release();
        return FALSE;
    }

    CWaitCursor wait;
    SetRedraw(FALSE);
    // Deleting the rows sends LVN_DELETEITEM for them, and OnChildNotify frees their data when the
    // parent reflects it. That data holds its own folder references, apart from the one released
    // next.
    DeleteAllItems();
    ReleaseCurrentFolder();
    m_currentFolder = folder;
    m_currentList = copy;
    FillItems(folder, copy);
    // The WPARAM comes back as lParamSort in CompareListItems, and the two values compared are the
    // rows' ShellItemData pointers. Rows were inserted in enumeration order, so the sort has to
    // follow the filling.
    SendMessage(LVM_SORTITEMS, reinterpret_cast<WPARAM>(folder), reinterpret_cast<LPARAM>(&CompareListItems));
    SetRedraw(TRUE);
    Invalidate();

    // Keeps the two controls from calling each other in a circle: the tree sets m_fromTree while
    // it drives this list, and its own m_inSelect stops the selection made here from coming back.
    if (!m_fromTree && m_hRelatedTree != nullptr) {
        CUIShellTree* tree = DYNAMIC_DOWNCAST(CUIShellTree, CWnd::FromHandlePermanent(m_hRelatedTree));
        if (tree != nullptr)
            tree->SelectFolderByIdList(copy);
    }
    return TRUE;
}

void CUIShellList::FillItems(IShellFolder* folder, LPCITEMIDLIST folderList)
{
    HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    // Report view shows no rows without a column; the count test keeps later folders from adding
    // another one.
    if (header != nullptr && Header_GetItemCount(header) == 0)
        InsertColumn(0, "Name", LVCFMT_LEFT, 200);
    IEnumIDList* enumerator = nullptr;
    // EnumObjects may return S_FALSE with no enumerator, which FAILED does not catch. The list
    // then stays empty, and DisplayFolder still returns TRUE.
    if (FAILED(folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &enumerator)) ||
        enumerator == nullptr)
        return;
    LPITEMIDLIST child = nullptr;
    ULONG fetched = 0;
    int index = 0;
    while (enumerator->Next(1, &child, &fetched) == S_OK && fetched == 1 && child != nullptr) {
        // Takes over child even when it fails, so skipping the item leaks nothing.
        ShellItemData* data = NewChildItemData(folder, child, folderList);
        if (data == nullptr)
            continue;
        CString name;
        SHFILEINFOA info = {};
        // The icon is asked for only when a name was given; SHGFI_PIDL makes the first argument an
        // id list instead of a path.
        if (!GetShellDisplayName(data->absoluteList, name) ||
            ::SHGetFileInfoA(reinterpret_cast<LPCSTR>(data->absoluteList), 0, &info, sizeof(info),
                             SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON) == 0)
            info.iIcon = -1;
        if (name.IsEmpty())
            name = "???";
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = index;
        item.pszText = const_cast<LPSTR>((LPCSTR)name);
        item.iImage = info.iIcon;
        item.lParam = reinterpret_cast<LPARAM>(data);
        // On success the row owns data. After a failure it is freed here and index stays put, so
        // the next child takes the same position.
        if (InsertItem(&item) < 0)
            FreeShellItemData(data);
        else
            index++;
    }
    enumerator->Release();
}

// ---- Notifications -----------------------------------------------------

BOOL CUIShellList::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == LVN_DELETEITEM) {
            const NMLISTVIEW* info = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // OnDestroy zeroes the item data it has freed, so a later deletion notice brings null
            // here, which FreeShellItemData ignores.
            FreeShellItemData(reinterpret_cast<ShellItemData*>(info->lParam));
            if (pResult != nullptr)
                *pResult = 0;
            return TRUE;
        }
        if (header->code == NM_DBLCLK) {
            OpenFocusedItem();
            if (pResult != nullptr)
                *pResult = 0;
            return TRUE;
        }
    }
    return CUIListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

void CUIShellList::OpenFocusedItem()
{
    const ShellItemData* data = GetShellItemData(GetNextItem(-1, LVNI_FOCUSED));
    if (data == nullptr || data->absoluteList == nullptr)
        return;
    CWaitCursor wait;
    SHELLEXECUTEINFOA execute = {};
    execute.cbSize = sizeof(execute);
    // No verb is set, so the shell runs the item's default one. A folder is launched this way too,
    // whereas TrackShellMenu shows it in this list.
    execute.fMask = SEE_MASK_IDLIST | SEE_MASK_INVOKEIDLIST;
    execute.hwnd = ::GetParent(m_hWnd);
    execute.lpIDList = data->absoluteList;
    execute.nShow = SW_SHOWNORMAL;
    ::ShellExecuteExA(&execute);
}

// ---- Context menu ------------------------------------------------------

void CUIShellList::OnContextMenu(CWnd* /*pWnd*/, CPoint point)
{
    if (!m_contextMenuEnabled || m_currentFolder == nullptr) {
        Default();
        return;
    }
    // s_openMenu has room for one menu, whether the tree or a list opened it.
    if (CUIShellTree::IsShellMenuOpen())
        return;
    int clicked = -1;
    CPoint at = point;
    // Both coordinates are -1 when the menu is asked for from the keyboard. The selected row with
    // the focus is preferred, then the first selected one, and the menu goes under its label.
    if (point.x == -1 && point.y == -1) {
        clicked = GetNextItem(-1, LVNI_SELECTED | LVNI_FOCUSED);
        if (clicked < 0)
            clicked = GetNextItem(-1, LVNI_SELECTED);
        CRect label;
        if (clicked >= 0 && GetItemRect(clicked, &label, LVIR_LABEL)) {
            at = CPoint(label.left, label.bottom);
            ClientToScreen(&at);
        }
    } else {
        CPoint client = point;
        ScreenToClient(&client);
        UINT flags = 0;
        clicked = HitTest(client, &flags);
        // TrackShellMenu acts on the whole selection, so a click on a row outside it opens no
        // menu.
        if (clicked >= 0 && (GetItemState(clicked, LVIS_SELECTED) & LVIS_SELECTED) == 0)
            clicked = -1;
    }
    if (clicked >= 0)
        TrackShellMenu(clicked, at);
}

void CUIShellList::TrackShellMenu(int clickedItem, CPoint screen)
{
    std::vector<LPCITEMIDLIST> lists;
    const ShellItemData* clicked = GetShellItemData(clickedItem);
    if (clicked == nullptr || clicked->relativeList == nullptr)
        return;
    // The clicked item leads and the loop skips it: with rows 2, 5 and 7 selected and 5 clicked,
    // the order is 5, 2, 7. The pointers still belong to the rows and are used up before the menu
    // opens.
    lists.push_back(clicked->relativeList);
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) {
        const ShellItemData* data = GetShellItemData(i);
        if (i != clickedItem && data != nullptr && data->relativeList != nullptr)
            lists.push_back(data->relativeList);
    }

    // The menu runs a message loop in which this list may be refilled or destroyed. What is needed
    // afterwards is therefore held in locals: the handles, a folder reference, the attributes and
    // a copy of the clicked list.
    const HWND self = m_hWnd;
    const HWND parent = ::GetParent(self);
    IShellFolder* folder = m_currentFolder;
    folder->AddRef();
    IContextMenu* menu = nullptr;
    HRESULT hr = folder->GetUIObjectOf(parent, (UINT)lists.size(), lists.data(), IID_IContextMenu, nullptr,
                                       reinterpret_cast<void**>(&menu));
    if (FAILED(hr) || menu == nullptr) {
        folder->Release();
        return;
    }
    // The mask goes in as the question and comes back as the answer; 0 after a failure makes the
    // item count as no folder.
    ULONG attributes = SFGAO_FOLDER;
    LPCITEMIDLIST first = clicked->relativeList;
    if (FAILED(folder->GetAttributesOf(1, &first, &attributes)))
        attributes = 0;
    LPITEMIDLIST clickedList = g_shellHelper != nullptr ? g_shellHelper->CopyItemIdList(clicked->absoluteList)
                                                         : nullptr;
    const BOOL single = lists.size() == 1;

    HMENU popup = ::CreatePopupMenu();
    if (popup != nullptr &&
        SUCCEEDED(menu->QueryContextMenu(popup, 0, kFirstShellCommand, kLastShellCommand, CMF_EXPLORE))) {
        IContextMenu2* menu2 = nullptr;
        if (FAILED(menu->QueryInterface(IID_IContextMenu2, reinterpret_cast<void**>(&menu2))))
            menu2 = nullptr;
        CUIShellTree::s_openMenu = menu2;
        // Kept apart from s_openMenu, which stays null for a menu without IContextMenu2 although
        // that menu is open as well.
        CUIShellTree::s_menuTracking = TRUE;
        // Without a default item this is (UINT)-1, which matches no id in the range given to the
        // menu.
        const UINT defaultCommand = ::GetMenuDefaultItem(popup, FALSE, 0);
        const UINT command =
            (UINT)::TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, self, nullptr);
        // Cleared before the release, so that WindowProc cannot forward a message to a released
        // menu.
        CUIShellTree::s_openMenu = nullptr;
        CUIShellTree::s_menuTracking = FALSE;
        if (menu2 != nullptr)
            menu2->Release();

        // The handle may by now be invalid or belong to another window; comparing the attached
        // object with this settles it without reading any member.
        if (::IsWindow(self) && CWnd::FromHandlePermanent(self) == this && command != 0) {
            // The default command of a single folder shows it in this list instead of invoking the
            // shell's verb.
            if (single && command == defaultCommand && (attributes & SFGAO_FOLDER) != 0 && clickedList != nullptr) {
                DisplayFolder(clickedList);
            } else {
                CWaitCursor wait;
                CMINVOKECOMMANDINFO invoke = {};
                invoke.cbSize = sizeof(invoke);
                invoke.hwnd = parent;
                // The shell expects the offset from the first id, so command 5 is passed as 4.
                invoke.lpVerb = MAKEINTRESOURCEA(command - kFirstShellCommand);
                invoke.nShow = SW_SHOWNORMAL;
                // The command may destroy this list as well, so from here on only locals are used.
                if (SUCCEEDED(menu->InvokeCommand(&invoke)))
                    ::SendMessageA(parent, CShellHelper::GetAfterShellCommandMessage(), command, 0);
            }
        }
    }
    if (popup != nullptr)
        ::DestroyMenu(popup);
    FreeShellItemIdList(clickedList);
    menu->Release();
    folder->Release();
}

LRESULT CUIShellList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    IContextMenu2* open = CUIShellTree::s_openMenu;
    // The menu's owner window gets these messages, and shell extensions need them to draw their
    // items and fill their submenus.
    if (open != nullptr && (message == WM_DRAWITEM || message == WM_MEASUREITEM || message == WM_INITMENUPOPUP)) {
        open->HandleMenuMsg(message, wParam, lParam);
        return 0;
    }
    return CUIListCtrl::WindowProc(message, wParam, lParam);
}

// ---- Destruction -------------------------------------------------------

void CUIShellList::OnDestroy()
{
    if (m_hRelatedTree != nullptr) {
        CUIShellTree* tree = DYNAMIC_DOWNCAST(CUIShellTree, CWnd::FromHandlePermanent(m_hRelatedTree));
        if (tree != nullptr)
            tree->ForgetRelatedList();
        m_hRelatedTree = nullptr;
    }
    // The items' data goes with the items; freed here as well for a parent
    // that does not reflect the deletions.
    for (int i = 0; i < GetItemCount(); i++) {
        ShellItemData* data = GetShellItemData(i);
        if (data != nullptr) {
            // Zeroed before the data is freed, so that the deletion notice for the row cannot free
            // it a second time.
            SetItemData(i, 0);
            FreeShellItemData(data);
        }
    }
    ReleaseCurrentFolder();
    CUIListCtrl::OnDestroy();
}
