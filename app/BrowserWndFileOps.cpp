// The browser window's file operations and clipboard commands. The changes
// they make on disk come back as folder events; the list itself is touched
// only for the cut marks.
#include "app/BrowserWnd.h"

#include <shellapi.h>
#include <cerrno>
#include <cstring>
#include <string>

#include "app/FileClipboard.h"
#include "app/FileTransfer.h"
#include "app/PathAccess.h"
#include "app/ViewerApp.h"
#include "framework/App.h"
#include "image/AppImage.h"
#include "image/PxFile.h"
#include "ui/frame/ShellHelper.h"
#include "ui/frame/Workspace.h"

namespace {

bool Exists(const CString& path)
{
    return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// The paths of a double-NUL terminated list.
std::vector<CString> SplitFileList(const std::vector<char>& list)
{
    std::vector<CString> paths;
    for (size_t at = 0; at < list.size() && list[at];) {
        const char* path = &list[at];
        paths.push_back(path);
        at += strlen(path) + 1;
    }
    return paths;
}

// Where each source ends up: its own target with FOF_MULTIDESTFILES, else
// a name in the one target folder, or the one target itself.
std::vector<CString> TargetsOf(UINT func, FILEOP_FLAGS flags, const std::vector<CString>& sources,
                               const std::vector<CString>& to)
{
    std::vector<CString> targets;
    if (func == FO_DELETE || to.empty())
        return targets;
    const DWORD attributes = ::GetFileAttributesA(to[0]);
    const bool intoFolder = !(flags & FOF_MULTIDESTFILES) && func != FO_RENAME &&
                            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    for (size_t i = 0; i < sources.size(); ++i) {
        if (intoFolder)
            targets.push_back(WithoutTrailingBackslashes(to[0]) + "\\" +
                              NameOfPath(WithoutTrailingBackslashes(sources[i])));
        else
            targets.push_back(i < to.size() ? to[i] : to.back());
    }
    return targets;
}

// Whether the shell could put a question to the user in this operation:
// with its confirmations on, before a delete or over a name taken in the
// target; told not to confirm but to warn, before deleting for good a file
// it could not recycle. Asked before the operation, while the targets are
// as they were.
bool ShellMayAsk(UINT func, FILEOP_FLAGS flags, const std::vector<CString>& targets)
{
    if (func == FO_DELETE)
        return !(flags & FOF_NOCONFIRMATION) || ((flags & FOF_ALLOWUNDO) && (flags & FOF_WANTNUKEWARNING));
    if (flags & FOF_NOCONFIRMATION)
        return false;
    for (const CString& target : targets)
        if (Exists(target))
            return true;
    return false;
}

// The sources the operation left undone: still there after a delete, a
// move or a rename, or not arrived at their targets: a name taken before a
// copy is still there when the shell refused to replace it, so a copy must
// hold what its source holds.
std::vector<CString> LeftUndone(UINT func, const std::vector<CString>& sources, const std::vector<CString>& targets)
{
    std::vector<CString> left;
    for (size_t i = 0; i < sources.size(); ++i) {
        const CString target = i < targets.size() ? targets[i] : CString();
        // A rename that changes only the case finds its source under the new name.
        const bool sameName = !target.IsEmpty() && target.CompareNoCase(sources[i]) == 0;
        const bool stayed = func != FO_COPY && !sameName && Exists(sources[i]);
        bool arrived = func == FO_DELETE || target.IsEmpty();
        if (!arrived)
            arrived = func == FO_COPY ? IsWholeCopy(sources[i], target) : Exists(target);
        if (stayed || !arrived)
            left.push_back(sources[i]);
    }
    return left;
}

// The shell's code as words; its private codes have no system text.
CString ReasonOf(int code)
{
    if (code == ERROR_CANCELLED || code == 0x75 /* DE_OPCANCELLED */) {
        CString message;
        message.Format("The system refused the file operation (error %d).", code);
        return message;
    }
    return FileErrorReason((DWORD)code);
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

int RenamedPartLength(const CString& name, bool isFolder)
{
    const int dot = isFolder ? -1 : name.ReverseFind('.');
    // ".hidden" is a name, not an extension.
    return dot > 0 ? dot : name.GetLength();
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
    // Counted as the system counts a path's characters (UTF-16 code units),
    // not in bytes: a Japanese letter takes three bytes but one unit.
    if (ShellPathLength(directory) + ShellPathLength(newText) >= MAX_PATH)
        return "The new name makes the path too long (260 characters or more).";
    return CString();
}

// ---- Shell file operations ----

namespace {

struct ShellOutcome
{
    int result = 0;
    bool usersStop = false;      // the user declined or cancelled a question of the shell
    std::vector<CString> left;   // sources left undone, when not the user's stop
};

ShellOutcome RunShellOperation(HWND owner, UINT func, const std::vector<char>& from, const std::vector<char>& to,
                               FILEOP_FLAGS flags, LPCSTR progressTitle)
{
    const std::vector<CString> sources = SplitFileList(from);
    const std::vector<CString> targets = TargetsOf(func, flags, sources, SplitFileList(to));
    const bool mayAsk = ShellMayAsk(func, flags, targets);
    SHFILEOPSTRUCTA op = {};
    op.hwnd = owner;
    op.wFunc = func;
    op.pFrom = from.data();
    op.pTo = to.empty() ? nullptr : to.data();
    op.fFlags = flags;
    op.lpszProgressTitle = progressTitle;
    ShellOutcome outcome;
    outcome.result = ::SHFileOperationA(&op);
    // What Wine 8's shell answers, tried case by case: the user's No or
    // Cancel to its overwrite question gives ERROR_CANCELLED with the
    // aborted flag, and so does a refusal it never asks about (a copy into
    // a folder it may not create files in, a copy onto a file open
    // elsewhere, which also leaves the files after it uncopied, several
    // files moved into one folder, a target folder that is missing). Other
    // refusals give 0 and leave the files where they were (a move into
    // such a folder, a source open elsewhere, a delete in a folder that
    // keeps its files). A No to a delete, or to deleting for good a file
    // it could not recycle, gives 0 with the aborted flag. So the answer
    // alone does not tell the user's stop from a refusal: a stop is the
    // user's only where the shell could have asked, and otherwise what
    // stayed behind is looked at.
    const bool stopped = outcome.result == ERROR_CANCELLED || outcome.result == 0x75 /* DE_OPCANCELLED */ ||
                         op.fAnyOperationsAborted;
    outcome.usersStop = stopped && mayAsk;
    if (!outcome.usersStop)
        outcome.left = LeftUndone(func, sources, targets);
    return outcome;
}

// Removes a file, or a folder with everything in it, for good; empty when
// it is gone, else the system's reason for the first name it refused to
// remove. Wine's own delete cannot tell: it marks a file to go when its
// last handle closes, answers success, and drops the system's refusal at
// the close.
CString DeleteForGood(const CString& path)
{
    std::string native;
    if (!PxNativePath(path, &native))
        return FileErrorReason(ERROR_PATH_NOT_FOUND);
    const int error = PxRemoveTree(native);
    switch (error) {
    case 0:
        return CString();
    case EPERM:
    case EACCES:
        return FileErrorReason(ERROR_ACCESS_DENIED);
    case EROFS:
        return FileErrorReason(ERROR_WRITE_PROTECT);
    case EBUSY:
        return FileErrorReason(ERROR_BUSY);
    case ENOTEMPTY:
        return FileErrorReason(ERROR_DIR_NOT_EMPTY);
    default:
        return CString(strerror(error)) + ".";
    }
}

// Codes the shell gives for files that were gone already, with nothing
// for the user to be told beyond what stayed behind.
bool IsFailure(int result)
{
    return result != 0 && result != 2 && result != 7;
}

} // namespace

int CBrowserWnd::RunFileOperation(UINT func, const std::vector<char>& from, const std::vector<char>& to,
                                  FILEOP_FLAGS flags, LPCSTR progressTitle)
{
    const ShellOutcome outcome = RunShellOperation(m_hWnd, func, from, to, flags, progressTitle);
    if (outcome.usersStop)
        return outcome.result;
    const bool failed = IsFailure(outcome.result);
    if (!failed && outcome.left.empty())
        return outcome.result;
    const char* what = func == FO_DELETE   ? "These could not be deleted"
                       : func == FO_RENAME ? "This could not be renamed"
                       : func == FO_MOVE   ? "These could not be moved"
                                           : "These could not be copied";
    std::vector<CString> names;
    for (const CString& path : outcome.left)
        names.push_back(NameOfPath(WithoutTrailingBackslashes(path)));
    ShowFileFailures(m_hWnd, what, {{failed ? ReasonOf(outcome.result) : CString(), names}});
    return failed ? outcome.result : ERROR_GEN_FAILURE;
}

int CBrowserWnd::CopyOrMoveTo(LPCSTR folder, BOOL move)
{
    const std::vector<CString> paths = GetSelectedPaths();
    if (paths.empty() || !folder || !*folder)
        return 0;
    CWaitCursor wait;
    return TransferFiles(paths, folder, move);
}

int CBrowserWnd::TransferFiles(const std::vector<CString>& sources, const CString& folder, BOOL move)
{
    return TransferIntoFolder(m_hWnd, sources, folder, move, [&] {
        if (move && GetHost())
            GetHost()->CollapseBrowseSelection();
    });
}

int CBrowserWnd::AskDelete(const std::vector<CString>& paths, BOOL permanent)
{
    const CString first = WithoutTrailingBackslashes(paths[0]);
    const DWORD attributes = ::GetFileAttributesA(first);
    const bool oneFolder =
        paths.size() == 1 && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    CString message;
    if (paths.size() == 1)
        message.Format(permanent ? "Are you sure you want to delete \"%s\" for good?"
                                 : "Are you sure you want to send \"%s\" to the Recycle Bin?",
                       (LPCSTR)NameOfPath(first));
    else
        message.Format(permanent ? "Are you sure you want to delete these %d items for good?"
                                 : "Are you sure you want to send these %d items to the Recycle Bin?",
                       (int)paths.size());
    return ::MessageBoxA(m_hWnd, message, oneFolder ? "Confirm folder deletion" : "Confirm file deletion",
                         MB_YESNO | MB_ICONWARNING);
}

int CBrowserWnd::DeleteSelected(BOOL permanent)
{
    const std::vector<CString> paths = GetSelectedPaths();
    if (paths.empty())
        return 0;
    // The question is asked here and each file goes in an operation of its
    // own, as the shell tells nothing of each file of a list: Wine's shell
    // ends a delete at the first file it cannot delete, and at a No to its
    // question whether to delete for good a file it could not recycle,
    // leaving the files after it untried, and a stop of a list does not say
    // which file the user declined. That question stays the shell's, the
    // only one it may still ask.
    if (AskDelete(paths, permanent) != IDYES)
        return ERROR_CANCELLED;
    CWaitCursor wait;
    const FILEOP_FLAGS flags = FOF_NOCONFIRMATION | (permanent ? 0 : FOF_ALLOWUNDO | FOF_WANTNUKEWARNING);
    std::vector<FailedFiles> failures;
    int firstCode = 0;
    for (const CString& path : paths) {
        const ShellOutcome outcome =
            RunShellOperation(m_hWnd, FO_DELETE, BuildFileList({path}), std::vector<char>(), flags, "Delete files...");
        // A stop here is the user's No to deleting this file for good.
        if (outcome.usersStop || outcome.left.empty())
            continue;
        const int code = IsFailure(outcome.result) ? outcome.result : ERROR_GEN_FAILURE;
        CString reason;
        if (IsFailure(outcome.result)) {
            reason = ReasonOf(outcome.result);
        } else {
            // Left without a reason: the shell deleted it for good, as the
            // user asked (for good, or once it could not be recycled), and
            // Wine's delete answers success where the system refused.
            // Deleted here, the system's refusal is seen.
            reason = DeleteForGood(path);
            if (reason.IsEmpty())
                continue;
        }
        if (firstCode == 0)
            firstCode = code;
        AddFailedFile(&failures, NameOfPath(WithoutTrailingBackslashes(path)), reason);
    }
    if (failures.empty())
        return 0;
    ShowFileFailures(m_hWnd, "These could not be deleted", failures);
    return firstCode;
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
    const int result = TransferFiles(paths, folder, move);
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
