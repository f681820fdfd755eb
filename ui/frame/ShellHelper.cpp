#include "ui/frame/ShellHelper.h"

#include <commctrl.h>
#include <shlwapi.h>
#include <string.h>
#include <vector>
#include "framework/TypedPath.h"
#include "framework/Wnd.h"
#include "ui/frame/Workspace.h"

namespace {

// The path in the one form the desktop folder takes for a file system
// item: the full path of a drive's ("C:\...") or of a share's
// ("\\server\share") item, never the system's own "\\?\" and "\\.\" forms.
// Empty when it names neither.
CString ShellFormOf(LPCSTR path)
{
    CString full = AfxTypedPath(path);
    const char* p = full;
    const bool letter = (p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z');
    const bool onDrive = letter && p[1] == ':' && p[2] == '\\';
    const bool onShare = p[0] == '\\' && p[1] == '\\' && p[2] != '\0' && p[2] != '?' && p[2] != '.' && p[2] != '\\';
    if (!onDrive && !onShare)
        full.Empty();
    return full;
}

} // namespace

CShellHelper::CShellHelper() : m_pMalloc(nullptr), m_initialList(nullptr)
{
    g_shellHelper = this;
    if (FAILED(::SHGetMalloc(&m_pMalloc)))
        m_pMalloc = nullptr;
}

CShellHelper::~CShellHelper()
{
    if (g_shellHelper == this)
        g_shellHelper = nullptr;
    if (m_pMalloc != nullptr)
        m_pMalloc->Release();
}

UINT CShellHelper::GetAfterShellCommandMessage()
{
    static UINT message = ::RegisterWindowMessageA("UIM_ON_AFTER_SHELL_COMMAND");
    return message;
}

int CALLBACK CShellHelper::BrowseCallbackProc(HWND hwnd, UINT msg, LPARAM lParam, LPARAM lpData)
{
    CShellHelper* self = reinterpret_cast<CShellHelper*>(lpData);
    if (self == nullptr)
        return 0;
    if (msg == BFFM_SELCHANGED)
        PathFromItemIdList(reinterpret_cast<LPCITEMIDLIST>(lParam), self->m_pickerSelection);
    else if (msg == BFFM_INITIALIZED && self->m_initialList != nullptr)
        self->SelectPickerFolder(hwnd);
    return 0;
}

namespace {

// The picker's tree: the one tree view among its windows.
BOOL CALLBACK FindTreeView(HWND window, LPARAM found)
{
    char name[32] = "";
    ::GetClassNameA(window, name, sizeof name);
    if (::lstrcmpiA(name, WC_TREEVIEWA) != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The name the picker's tree shows for the last item of `list`: its
// display name in the folder above it. Held in WCHARs, never in
// std::wstring: wchar_t is two bytes here, and the C library's wide
// functions under it count four.
void ShownName(LPCITEMIDLIST list, WCHAR (&text)[MAX_PATH])
{
    text[0] = 0;
    IShellFolder* parent = nullptr;
    LPCITEMIDLIST last = nullptr;
    if (FAILED(::SHBindToParent(list, IID_IShellFolder, reinterpret_cast<void**>(&parent), &last)))
        return;
    STRRET name = {};
    if (SUCCEEDED(parent->GetDisplayNameOf(last, SHGDN_NORMAL, &name)))
        ::StrRetToBufW(&name, last, text, MAX_PATH);
    parent->Release();
}

bool ItemShows(HWND tree, HTREEITEM item, const WCHAR* name)
{
    WCHAR text[MAX_PATH] = {0};
    TVITEMW tvi = {};
    tvi.mask = TVIF_TEXT;
    tvi.hItem = item;
    tvi.pszText = text;
    tvi.cchTextMax = MAX_PATH;
    ::SendMessageW(tree, TVM_GETITEMW, 0, (LPARAM)&tvi);
    return ::CompareStringOrdinal(text, -1, name, -1, FALSE) == CSTR_EQUAL;
}

} // namespace

void CShellHelper::SelectPickerFolder(HWND picker)
{
    CString wanted;
    HWND tree = nullptr;
    ::EnumChildWindows(picker, FindTreeView, reinterpret_cast<LPARAM>(&tree));
    if (tree == nullptr || !PathFromItemIdList(m_initialList, wanted))
        return;
    // Wine's picker starts with the focus on a button, where its tree does
    // not show which folder is selected.
    ::PostMessageW(picker, WM_NEXTDLGCTL, (WPARAM)tree, TRUE);
    ::SendMessageA(picker, BFFM_SETSELECTIONA, FALSE, (LPARAM)m_initialList);
    if (m_pickerSelection.CompareNoCase(wanted) == 0)
        return;
    // Wine 8's picker walks its tree down to the folder comparing each
    // level's item bytes with the tree's, and those hold the folder's
    // times: the parse reads each level to find the next, which updates
    // its access time when it changed since it was last read, so the tree
    // lists it with other bytes and the walk stops there, the desktop
    // selected. Walked here by the names the tree shows.
    HTREEITEM item = (HTREEITEM)::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    for (LPCITEMIDLIST level = m_initialList; item != nullptr && level->mkid.cb != 0; level = GetNextItem(level)) {
        // The list down to this level, ended.
        const size_t bytes = (size_t)((const BYTE*)level + level->mkid.cb - (const BYTE*)m_initialList);
        std::vector<BYTE> prefix((const BYTE*)m_initialList, (const BYTE*)m_initialList + bytes);
        prefix.resize(bytes + sizeof(USHORT), 0);
        WCHAR name[MAX_PATH];
        ShownName(reinterpret_cast<LPCITEMIDLIST>(prefix.data()), name);
        ::SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)item);
        HTREEITEM child = (HTREEITEM)::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item);
        while (child != nullptr && !ItemShows(tree, child, name))
            child = (HTREEITEM)::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)child);
        item = child;
    }
    if (item != nullptr)
        ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
}

BOOL CShellHelper::BrowseForFolder(CString& folder, CWnd* owner, LPCSTR initialFolder, LPCSTR title, UINT flags,
                                   int* imageIndex)
{
    char displayName[MAX_PATH] = "";
    BROWSEINFOA bi;
    memset(&bi, 0, sizeof(bi));
    bi.hwndOwner = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
    bi.pidlRoot = nullptr;
    bi.pszDisplayName = displayName;
    bi.lpszTitle = title != nullptr ? title : "";
    bi.ulFlags = flags;
    bi.lpfn = &CShellHelper::BrowseCallbackProc;
    bi.lParam = reinterpret_cast<LPARAM>(this);
    bi.iImage = -1;

    // The initial folder is often what a user typed, perhaps a folder still
    // to be made: the picker opens on it, or on the nearest folder above it
    // that is there, never on a folder elsewhere.
    m_initialList = nullptr;
    m_pickerSelection.Empty();
    for (CString start = initialFolder != nullptr ? ShellFormOf(initialFolder) : CString(); !start.IsEmpty();) {
        if (SUCCEEDED(ParsePath(start, &m_initialList)))
            break;
        m_initialList = nullptr;
        const int slash = start.ReverseFind('\\');
        if (slash < 2 || slash + 1 == start.GetLength())
            break; // a root, with nothing above it
        start = start.Left(slash == 2 && start[1] == ':' ? 3 : slash);
    }
    LPITEMIDLIST picked = ::SHBrowseForFolderA(&bi);
    BOOL ok = FALSE;
    if (picked != nullptr) {
        CString path;
        if (PathFromItemIdList(picked, path)) {
            folder = path;
            if (imageIndex != nullptr)
                *imageIndex = bi.iImage;
            ok = TRUE;
        }
        FreeItemIdList(picked);
    }
    FreeItemIdList(m_initialList);
    m_initialList = nullptr;
    return ok;
}

BOOL CShellHelper::PathFromItemIdList(LPCITEMIDLIST list, CString& path)
{
    WCHAR wide[MAX_PATH] = L"";
    if (list == nullptr || !::SHGetPathFromIDListW(list, wide)) {
        path.Empty();
        return FALSE;
    }
    path = wide;
    return TRUE;
}

LPITEMIDLIST CShellHelper::GetNextItem(LPCITEMIDLIST item)
{
    if (item == nullptr || item->mkid.cb == 0)
        return nullptr;
    return (LPITEMIDLIST)((const BYTE*)item + item->mkid.cb);
}

LPITEMIDLIST CShellHelper::AllocateItemIdList(UINT bytes)
{
    if (m_pMalloc == nullptr)
        return nullptr;
    LPITEMIDLIST list = (LPITEMIDLIST)m_pMalloc->Alloc(bytes);
    if (list != nullptr)
        memset(list, 0, bytes);
    return list;
}

UINT CShellHelper::CountItemIds(LPCITEMIDLIST list)
{
    UINT count = 0;
    for (LPCITEMIDLIST item = list; item != nullptr && item->mkid.cb != 0; item = GetNextItem(item))
        count++;
    return count;
}

UINT CShellHelper::GetItemIdListSize(LPCITEMIDLIST list)
{
    if (list == nullptr)
        return 0;
    UINT size = 0;
    for (LPCITEMIDLIST item = list; item->mkid.cb != 0; item = GetNextItem(item))
        size += item->mkid.cb;
    return size + sizeof(USHORT);
}

LPITEMIDLIST CShellHelper::ConcatItemIdLists(LPCITEMIDLIST first, LPCITEMIDLIST second)
{
    UINT firstSize = first != nullptr ? GetItemIdListSize(first) - sizeof(USHORT) : 0;
    UINT secondSize = GetItemIdListSize(second);
    if (secondSize == 0)
        secondSize = sizeof(USHORT);
    LPITEMIDLIST result = AllocateItemIdList(firstSize + secondSize);
    if (result == nullptr)
        return nullptr;
    if (firstSize != 0)
        memcpy(result, first, firstSize);
    if (second != nullptr)
        memcpy((BYTE*)result + firstSize, second, secondSize);
    return result;
}

LPITEMIDLIST CShellHelper::CopyItemIdList(LPCITEMIDLIST list)
{
    if (list == nullptr)
        return nullptr;
    UINT size = GetItemIdListSize(list);
    LPITEMIDLIST copy = AllocateItemIdList(size);
    if (copy != nullptr)
        memcpy(copy, list, size);
    return copy;
}

void CShellHelper::FreeItemIdList(LPITEMIDLIST list)
{
    if (list != nullptr && m_pMalloc != nullptr)
        m_pMalloc->Free(list);
}


HRESULT CShellHelper::ParsePath(LPCSTR path, LPITEMIDLIST* list)
{
    const char* text = path != nullptr ? path : "";
    // The shell's own names ("::{...}") and the empty name go as they are;
    // a file system path in any form goes as the full path it names. Wine
    // 8's desktop folder faults on every path that begins with "/" (a host
    // path as a Linux user writes it), refuses "Z:/a", and takes "a\.."
    // for an item of another name.
    CString full;
    if (text[0] != '\0' && !(text[0] == ':' && text[1] == ':')) {
        full = ShellFormOf(text);
        if (full.IsEmpty())
            return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
        text = full;
    }
    const int length = ::MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, nullptr, 0);
    // Wine 8's desktop parses only the first MAX_PATH - 1 characters of a
    // longer path and gives the item they name, another folder's or none:
    // such a path is refused whole rather than cut.
    if (length - 1 > MAX_PATH - 1)
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    IShellFolder* desktop = nullptr;
    HRESULT hr = ::SHGetDesktopFolder(&desktop);
    if (FAILED(hr))
        return hr;
    std::vector<WCHAR> wide(length > 0 ? (size_t)length : 1, 0);
    if (length > 0)
        ::MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, wide.data(), length);
    hr = desktop->ParseDisplayName(nullptr, nullptr, wide.data(), nullptr, list, nullptr);
    desktop->Release();
    return hr;
}

int CShellHelper::GetParentItemIdList(LPCITEMIDLIST list, LPITEMIDLIST* parent)
{
    UINT count = CountItemIds(list);
    if (count == 0)
        return -1;
    if (count == 1) {
        // The desktop's own list is allocated by the shell's allocator too.
        LPITEMIDLIST desktop = nullptr;
        if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop)))
            return -1;
        *parent = desktop;
        return 0;
    }
    UINT size = 0;
    LPCITEMIDLIST item = list;
    for (UINT i = 0; i + 1 < count; i++) {
        size += item->mkid.cb;
        item = GetNextItem(item);
    }
    LPITEMIDLIST result = AllocateItemIdList(size + sizeof(USHORT));
    if (result == nullptr)
        return -1;
    memcpy(result, list, size);
    *parent = result;
    return (int)count - 1;
}
