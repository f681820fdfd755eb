// The browser window's file operations and clipboard commands. The changes
// they make on disk come back as folder events; the list itself is touched
// only for the cut marks.
#include "app/BrowserWnd.h"
#include "app/PathFitting.h"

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

// The shell also answers ERROR_CANCELLED for operations it refuses without
// asking anything (Wine's move of several files into a folder): the
// windows it opens on this thread during an operation tell the user's
// answer from its own refusal.
int g_operationWindows = 0;

LRESULT CALLBACK CountOperationWindows(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const CBT_CREATEWNDA* create = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
        if (create && create->lpcs && !(create->lpcs->style & WS_CHILD))
            ++g_operationWindows;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

CString WithoutTrailingBackslashes(const CString& path)
{
    CString result = path;
    while (result.GetLength() > 1 && result[result.GetLength() - 1] == '\\')
        result = result.Left(result.GetLength() - 1);
    return result;
}

// "name - Copy.ext" for the first copy, "name - Copy (n).ext" after it; a
// folder's name keeps any dot it has.
CString CopyName(const CString& name, bool isFolder, int n)
{
    int dot = isFolder ? -1 : name.ReverseFind('.');
    if (dot <= 0)
        dot = name.GetLength();
    CString suffix = " - Copy";
    if (n > 1)
        suffix.Format(" - Copy (%d)", n);
    return name.Left(dot) + suffix + name.Mid(dot);
}

// A list of names for a message, cut after a screenful.
CString NameLines(const std::vector<CString>& names)
{
    const size_t shown = 12;
    CString text;
    for (size_t i = 0; i < names.size() && i < shown; ++i)
        text += names[i] + "\n";
    if (names.size() > shown) {
        CString more;
        more.Format("(and %d more)\n", (int)(names.size() - shown));
        text += more;
    }
    return text;
}

CString NameOfPath(const CString& path)
{
    return path.Mid(path.ReverseFind('\\') + 1);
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

std::vector<FileTransfer> PlanTransfer(const std::vector<CString>& sources, const CString& folder, BOOL move,
                                       DWORD(WINAPI* attributesOf)(LPCSTR path))
{
    const CString target = WithoutTrailingBackslashes(folder);
    std::vector<FileTransfer> plan;
    for (const CString& source : sources) {
        const CString from = WithoutTrailingBackslashes(source);
        const CString name = NameOfPath(from);
        if (name.IsEmpty())
            continue;
        const bool inTarget = ParentOfPath(from).CompareNoCase(target) == 0;
        if (inTarget && move)
            continue;
        FileTransfer transfer = {from, target + "\\" + name, false};
        if (inTarget) {
            const DWORD attributes = attributesOf(from);
            const bool isFolder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
            for (int n = 1;; ++n) {
                transfer.to = target + "\\" + CopyName(name, isFolder, n);
                bool planned = false;
                for (const FileTransfer& earlier : plan)
                    planned |= earlier.to.CompareNoCase(transfer.to) == 0;
                if (!planned && attributesOf(transfer.to) == INVALID_FILE_ATTRIBUTES)
                    break;
            }
        } else {
            transfer.clash = attributesOf(transfer.to) != INVALID_FILE_ATTRIBUTES;
            for (const FileTransfer& earlier : plan)
                transfer.clash |= earlier.to.CompareNoCase(transfer.to) == 0;
        }
        plan.push_back(transfer);
    }
    return plan;
}

// ---- Shell file operations ----

int CBrowserWnd::RunFileOperation(UINT func, const std::vector<char>& from, const std::vector<char>& to,
                                  FILEOP_FLAGS flags, LPCSTR progressTitle)
{
    SHFILEOPSTRUCTA op = {};
    op.hwnd = m_hWnd;
    op.wFunc = func;
    op.pFrom = from.data();
    op.pTo = to.empty() ? nullptr : to.data();
    op.fFlags = flags;
    op.lpszProgressTitle = progressTitle;
    const int windowsBefore = g_operationWindows;
    HHOOK hook = ::SetWindowsHookExA(WH_CBT, CountOperationWindows, nullptr, ::GetCurrentThreadId());
    const int result = ::SHFileOperationA(&op);
    if (hook)
        ::UnhookWindowsHookEx(hook);
    if (result == 0 || result == 2 || result == 7)
        return result;
    // Without the hook nothing tells a refusal from an answer: the user's.
    if (IsUserCancel(result) && (g_operationWindows != windowsBefore || !hook))
        return result;
    if (IsUserCancel(result)) {
        CString message;
        message.Format("The system refused the file operation without asking (error %d).", result);
        ::MessageBoxA(m_hWnd, message, "Error", MB_OK | MB_ICONINFORMATION);
        return result;
    }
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
    return TransferFiles(paths, folder, move, "Copy files...");
}

int CBrowserWnd::AskReplace(const std::vector<const FileTransfer*>& clashes, const CString& folder)
{
    std::vector<CString> names;
    for (const FileTransfer* clash : clashes)
        names.push_back(NameOfPath(clash->to));
    const CString question = "Replace those files with the ones moved there?";
    const CString choices = "No moves only the others; Cancel moves nothing.";
    // The folder has a line of its own, no wider than the question's lines:
    // a message box breaks a longer line where it can, which puts a path
    // over two lines. Measured with the font message boxes use.
    CString shownFolder = "\"" + folder + "\"";
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        HFONT font = ::CreateFontIndirectA(&metrics.lfMessageFont);
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, font);
        int width = 0;
        for (const CString& line : {question, choices}) {
            SIZE size = {};
            ::GetTextExtentPoint32A(dc, line, line.GetLength(), &size);
            width = size.cx > width ? size.cx : width;
        }
        shownFolder = FitPathToWidth(dc, shownFolder, width);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::DeleteObject(font);
    }
    CString message;
    message.Format("These names are taken in\n%s:\n\n%s\n%s\n%s", (LPCSTR)shownFolder, (LPCSTR)NameLines(names),
                   (LPCSTR)question, (LPCSTR)choices);
    return ::MessageBoxA(m_hWnd, message, "Confirm file replace", MB_YESNOCANCEL | MB_ICONWARNING);
}

int CBrowserWnd::TransferFiles(const std::vector<CString>& sources, const CString& folder, BOOL move,
                               LPCSTR progressTitle)
{
    const DWORD folderAttributes = ::GetFileAttributesA(folder);
    if (folderAttributes == INVALID_FILE_ATTRIBUTES || !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CString message;
        message.Format("The folder \"%s\" cannot be found.", (LPCSTR)folder);
        ::MessageBoxA(m_hWnd, message, "Error", MB_OK | MB_ICONINFORMATION);
        return ERROR_PATH_NOT_FOUND;
    }
    std::vector<FileTransfer> plan = PlanTransfer(sources, folder, move, ::GetFileAttributesA);
    auto isFolder = [](const CString& path) {
        const DWORD attributes = ::GetFileAttributesA(path);
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    };
    // Every source goes to a path of its own in one operation: the shell
    // takes a list of several files moved into one folder from no platform
    // reliably (Wine refuses it), and moves onto taken names without asking.
    FILEOP_FLAGS flags = FOF_MULTIDESTFILES;
    std::vector<CString> left; // not handed to the shell, though not declined
    if (move) {
        std::vector<const FileTransfer*> clashes;
        for (const FileTransfer& transfer : plan)
            if (transfer.clash && !isFolder(transfer.from) && !isFolder(transfer.to))
                clashes.push_back(&transfer);
        int answer = IDYES;
        if (!clashes.empty())
            answer = AskReplace(clashes, folder);
        if (answer == IDCANCEL)
            return ERROR_CANCELLED;
        std::vector<FileTransfer> kept;
        for (const FileTransfer& transfer : plan) {
            if (!transfer.clash)
                kept.push_back(transfer);
            else if (isFolder(transfer.from) || isFolder(transfer.to))
                // The shell would put one inside the other.
                left.push_back(transfer.from);
            else if (answer == IDYES)
                kept.push_back(transfer);
        }
        plan.swap(kept);
        // The user has answered for every clash still planned.
        if (!clashes.empty())
            flags |= FOF_NOCONFIRMATION;
        if (GetHost())
            GetHost()->CollapseBrowseSelection();
    }
    int result = 0;
    if (!plan.empty()) {
        std::vector<CString> from, to;
        for (const FileTransfer& transfer : plan) {
            from.push_back(transfer.from);
            to.push_back(transfer.to);
        }
        result = RunFileOperation(move ? FO_MOVE : FO_COPY, BuildFileList(from), BuildFileList(to), flags,
                                  progressTitle);
        if (result != 0 && result != 2 && result != 7)
            return result;
    }
    // The shell answers success for files it left where they were (one
    // open in another program, one gone since it was listed).
    for (const FileTransfer& transfer : plan) {
        const bool arrived = ::GetFileAttributesA(transfer.to) != INVALID_FILE_ATTRIBUTES;
        const bool stayed = move && ::GetFileAttributesA(transfer.from) != INVALID_FILE_ATTRIBUTES;
        if (!arrived || stayed)
            left.push_back(transfer.from);
    }
    if (left.empty())
        return result;
    std::vector<CString> names;
    for (const CString& path : left)
        names.push_back(NameOfPath(path));
    CString message;
    message.Format("These could not be %s to \"%s\":\n\n%s", move ? "moved" : "copied", (LPCSTR)folder,
                   (LPCSTR)NameLines(names));
    ::MessageBoxA(m_hWnd, message, "Error", MB_OK | MB_ICONEXCLAMATION);
    return ERROR_GEN_FAILURE;
}

int CBrowserWnd::DeleteSelected(BOOL permanent)
{
    const std::vector<CString> paths = GetSelectedPaths();
    if (paths.empty())
        return 0;
    CWaitCursor wait;
    return RunFileOperation(FO_DELETE, BuildFileList(paths), std::vector<char>(), permanent ? 0 : FOF_ALLOWUNDO,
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
    return RunFileOperation(FO_RENAME, BuildFileList({old}), BuildFileList({target}), 0, "Delete files...");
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
    else if (key->wVKey == 'V' && ::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_MENU) >= 0 &&
             ::GetKeyState(VK_SHIFT) >= 0)
        PasteFromClipboard();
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
    const int result = TransferFiles(paths, folder, move, move ? "Move files..." : "Copy files...");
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
