// The browser window's file operations and clipboard commands. The changes
// they make on disk come back as folder events; the list itself is touched
// only for the cut marks.
#include "app/BrowserWnd.h"

#include <shellapi.h>
#include <cstring>

#include "app/FileClipboard.h"
#include "app/ViewerApp.h"
#include "framework/App.h"
#include "image/AppImage.h"
#include "ui/frame/ShellHelper.h"
#include "ui/frame/Workspace.h"

namespace {

// What the shell answers when the user declined a confirmation or pressed
// Cancel in its progress window.
bool IsUserCancel(int code)
{
    return code == ERROR_CANCELLED || code == 0x75 /* DE_OPCANCELLED */;
}

} // namespace

// ---- Pure computations ----

std::vector<char> BuildFileList(const std::vector<CString>& paths)
{
    std::vector<char> list;
    for (const CString& path : paths) {
        const char* text = path;
        list.insert(list.end(), text, text + path.GetLength());
        list.push_back('\0');
    }
    list.push_back('\0');
    // An empty list is still double-NUL terminated.
    if (paths.empty())
        list.push_back('\0');
    return list;
}

CString RenameTarget(const CString& oldPath, LPCSTR newText)
{
    CString old = oldPath;
    while (old.GetLength() > 1 && old[old.GetLength() - 1] == '\\')
        old = old.Left(old.GetLength() - 1);
    const int slash = old.ReverseFind('\\');
    const CString target = old.Left(slash + 1) + (newText ? newText : "");
    if (!newText || target == old)
        return CString();
    return target;
}

CString CheckNewName(const CString& directory, LPCSTR newText)
{
    if (!newText || !*newText)
        return "A file name cannot be empty.";
    for (const char* p = newText; *p; ++p) {
        const unsigned char c = (unsigned char)*p;
        if (c == '\\' || c == '/')
            return "A file name cannot contain a path separator (\\ or /).";
        if (c < 32 || strchr("<>:\"|?*", c))
            return "A file name cannot contain any of the following characters:\n\\ / : * ? \" < > |";
    }
    if (directory.GetLength() + (int)strlen(newText) >= MAX_PATH)
        return "The new name makes the path too long (260 characters or more).";
    return CString();
}

// ---- Shell file operations ----

int CBrowserWnd::RunFileOperation(UINT func, const std::vector<char>& from, LPCSTR to, FILEOP_FLAGS flags,
                                  LPCSTR progressTitle)
{
    // The destination is double-NUL terminated too.
    std::vector<char> destination;
    if (to) {
        destination.assign(to, to + strlen(to));
        destination.push_back('\0');
        destination.push_back('\0');
    }
    SHFILEOPSTRUCTA op = {};
    op.hwnd = m_hWnd;
    op.wFunc = func;
    op.pFrom = from.data();
    op.pTo = to ? destination.data() : nullptr;
    op.fFlags = flags;
    op.lpszProgressTitle = progressTitle;
    const int result = ::SHFileOperationA(&op);
    if (result == 0 || result == 2 || result == 7 || IsUserCancel(result))
        return result;
    ShowOperationError(result);
    return result;
}

void CBrowserWnd::ShowOperationError(int code)
{
    // The shell returns its error rather than leaving it as the thread's
    // last error; its private codes have no system text.
    char* text = nullptr;
    ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, (DWORD)code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    CString message;
    if (text && *text)
        message.Format("%s\n(error %d)", text, code);
    else
        message.Format("The file operation failed (error %d).", code);
    if (text)
        ::LocalFree(text);
    ::MessageBoxA(m_hWnd, message, "Error", MB_OK | MB_ICONINFORMATION);
}

int CBrowserWnd::CopyOrMoveTo(LPCSTR folder, BOOL move)
{
    const std::vector<CString> paths = GetSelectedPaths();
    if (paths.empty() || !folder || !*folder)
        return 0;
    CWaitCursor wait;
    if (move && GetHost())
        GetHost()->CollapseBrowseSelection();
    return RunFileOperation(move ? FO_MOVE : FO_COPY, BuildFileList(paths), folder, 0, "Copy files...");
}

int CBrowserWnd::DeleteSelected(BOOL permanent)
{
    const std::vector<CString> paths = GetSelectedPaths();
    if (paths.empty())
        return 0;
    CWaitCursor wait;
    return RunFileOperation(FO_DELETE, BuildFileList(paths), nullptr, permanent ? 0 : FOF_ALLOWUNDO,
                            "Delete files...");
}

int CBrowserWnd::RenameItem(int index, LPCSTR newText)
{
    const ThumbnailItem* item = index >= 0 ? m_list.ItemOfRow(index) : nullptr;
    if (!item || !newText)
        return 0;
    CString old = item->path;
    const DWORD attributes = ::GetFileAttributesA(old);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        while (old.GetLength() > 1 && old[old.GetLength() - 1] == '\\')
            old = old.Left(old.GetLength() - 1);
    const CString target = RenameTarget(old, newText);
    if (target.IsEmpty())
        return 0;
    const CString directory = old.Left(old.ReverseFind('\\') + 1);
    const CString refusal = CheckNewName(directory, newText);
    if (!refusal.IsEmpty()) {
        ::MessageBoxA(m_hWnd, refusal, "Rename", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    std::vector<CString> source(1, old);
    return RunFileOperation(FO_RENAME, BuildFileList(source), target, 0, "Delete files...");
}

// ---- Commands ----

void CBrowserWnd::OnCopyTo()
{
    CopyOrMoveToChosenFolder(FALSE);
}

void CBrowserWnd::OnMoveTo()
{
    CopyOrMoveToChosenFolder(TRUE);
}

void CBrowserWnd::CopyOrMoveToChosenFolder(BOOL move)
{
    if (m_list.GetSelectedCount() == 0 || !g_shellHelper)
        return;
    CString folder;
    // Both commands ask with the same words.
    if (!g_shellHelper->BrowseForFolder(folder, this, nullptr, "Copy the image to the folder:", BIF_RETURNONLYFSDIRS) ||
        folder.IsEmpty())
        return;
    CopyOrMoveTo(folder, move);
}

void CBrowserWnd::OnDeleteFiles()
{
    DeleteSelected(::GetKeyState(VK_SHIFT) < 0);
}

void CBrowserWnd::OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMLVKEYDOWN* key = reinterpret_cast<const NMLVKEYDOWN*>(pNMHDR);
    *pResult = 0;
    const BOOL alone = ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_MENU) >= 0;
    if (key->wVKey == VK_DELETE && alone)
        DeleteSelected(::GetKeyState(VK_SHIFT) < 0);
    else if (key->wVKey == VK_F2 && alone && ::GetKeyState(VK_SHIFT) >= 0)
        RenameFocused();
    else if ((key->wVKey == 'C' || key->wVKey == 'X') && ::GetKeyState(VK_CONTROL) < 0 &&
             ::GetKeyState(VK_MENU) >= 0 && ::GetKeyState(VK_SHIFT) >= 0)
        PutSelectionOnClipboard(key->wVKey == 'C');
    else if (key->wVKey == VK_RETURN && alone && ::GetKeyState(VK_SHIFT) >= 0)
        OpenRow(ListView_GetNextItem(m_list.m_hWnd, -1, LVNI_SELECTED));
}

void CBrowserWnd::RenameFocused()
{
    int index = ListView_GetNextItem(m_list.m_hWnd, -1, LVNI_FOCUSED | LVNI_SELECTED);
    if (index < 0)
        index = ListView_GetNextItem(m_list.m_hWnd, -1, LVNI_SELECTED);
    if (index < 0)
        return;
    m_list.SetFocus();
    ListView_EditLabel(m_list.m_hWnd, index);
}

void CBrowserWnd::OnRename()
{
    const std::vector<int> selected = GetSelectedIndices();
    if (selected.empty())
        return;
    m_list.SetFocus();
    ListView_EditLabel(m_list.m_hWnd, selected[0]);
}

BOOL CBrowserWnd::PutSelectionOnClipboard(BOOL copy)
{
    const std::vector<int> selected = GetSelectedIndices();
    if (selected.empty())
        return FALSE;
    std::vector<CString> paths;
    {
        CSingleLock lock(&m_list.ItemLock(), TRUE);
        if (copy) {
            for (ThumbnailItem* item : m_list.m_items)
                item->cutMark = 0;
        }
    }
    for (int index : selected) {
        ThumbnailItem* item = m_list.ItemOfRow(index);
        if (!item)
            continue;
        if (!copy) {
            CSingleLock lock(&m_list.ItemLock(), TRUE);
            item->cutMark = 1;
        }
        paths.push_back(item->path);
    }
    const std::vector<char> list = BuildFileList(paths);
    const BOOL placed = PutFilesOnClipboard(list.data(), (UINT)list.size(), copy);
    m_list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return placed;
}

void CBrowserWnd::OnCopyFiles()
{
    PutSelectionOnClipboard(TRUE);
}

void CBrowserWnd::OnCutFiles()
{
    PutSelectionOnClipboard(FALSE);
}

BOOL CBrowserWnd::CopyImageToClipboard()
{
    const std::vector<CString> paths = GetSelectedPaths();
    if (paths.empty())
        return FALSE;
    CWaitCursor wait;
    CAppImage image;
    // A file that cannot be decoded places nothing.
    if (!image.LoadByExtension(paths[0]) || !image.PackedDib())
        return FALSE;
    HGLOBAL block = static_cast<HGLOBAL>(image.CopyToGlobalMemory());
    if (!block)
        return FALSE;
    CWnd* main = AfxGetMainWnd();
    if (!::OpenClipboard(main ? main->GetSafeHwnd() : m_hWnd)) {
        ::GlobalFree(block);
        return FALSE;
    }
    BOOL placed = FALSE;
    if (::EmptyClipboard()) {
        placed = ::SetClipboardData(CF_DIB, block) != nullptr;
        if (!placed) {
            ::GlobalFree(block);
            block = nullptr;
            AfxMessageBox("Unable to set Clipboard data", MB_OK);
        }
    } else {
        ::GlobalFree(block);
    }
    ::CloseClipboard();
    return placed;
}

void CBrowserWnd::OnCopyImage()
{
    CopyImageToClipboard();
}

void CBrowserWnd::OnUpdateCopyImage(CCmdUI* pCmdUI)
{
    const std::vector<int> selected = GetSelectedIndices();
    BOOL enable = !selected.empty();
    for (int index : selected) {
        const ThumbnailItem* item = m_list.ItemOfRow(index);
        if (!item || item->isFolder)
            enable = FALSE;
    }
    pCmdUI->Enable(enable);
}

int CBrowserWnd::PasteFromClipboard()
{
    const CString folder = m_list.m_currentFolder;
    if (folder.IsEmpty() || !::OpenClipboard(m_hWnd))
        return -1;
    std::vector<CString> paths;
    DWORD effect = 1;
    if (HGLOBAL drop = ::GetClipboardData(CF_HDROP)) {
        if (const uint8_t* data = static_cast<const uint8_t*>(::GlobalLock(drop))) {
            paths = ReadDropFilesBlock(data, ::GlobalSize(drop));
            ::GlobalUnlock(drop);
        }
    }
    if (HGLOBAL block = ::GetClipboardData(::RegisterClipboardFormatA(kPreferredDropEffect))) {
        if (::GlobalSize(block) >= sizeof(uint32_t)) {
            if (const uint32_t* value = static_cast<const uint32_t*>(::GlobalLock(block))) {
                effect = *value;
                ::GlobalUnlock(block);
            }
        }
    }
    ::CloseClipboard();
    if (paths.empty())
        return -1;
    CWaitCursor wait;
    const BOOL move = (effect & 2) != 0 && (effect & 1) == 0;
    const int result = RunFileOperation(move ? FO_MOVE : FO_COPY, BuildFileList(paths), folder,
                                        FOF_RENAMEONCOLLISION, move ? "Move files..." : "Copy files...");
    // Moved files are gone from where the clipboard names them.
    if (move && result == 0 && ::OpenClipboard(m_hWnd)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    return result;
}

void CBrowserWnd::OnPasteFiles()
{
    PasteFromClipboard();
}

void CBrowserWnd::OnUpdatePaste(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(::IsClipboardFormatAvailable(CF_HDROP));
}
