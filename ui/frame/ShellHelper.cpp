#include "ui/frame/ShellHelper.h"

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

CShellHelper::CShellHelper() : m_pMalloc(nullptr), m_initialFolder(nullptr)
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

int CALLBACK CShellHelper::BrowseCallbackProc(HWND hwnd, UINT msg, LPARAM /*lParam*/, LPARAM lpData)
{
    CShellHelper* self = reinterpret_cast<CShellHelper*>(lpData);
    if (msg == BFFM_INITIALIZED && self != nullptr && self->m_initialFolder != nullptr)
        ::SendMessageA(hwnd, BFFM_SETSELECTIONA, TRUE, (LPARAM)self->m_initialFolder);
    return 0;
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

    // The initial folder is often what a user typed: the browser parses it
    // as the desktop folder does, faulting on a host path, so it gets the
    // drive path it names, or no selection when it names none.
    const CString initial = initialFolder != nullptr ? ShellFormOf(initialFolder) : CString();
    m_initialFolder = initial.IsEmpty() ? nullptr : (LPCSTR)initial;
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
    m_initialFolder = nullptr;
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
