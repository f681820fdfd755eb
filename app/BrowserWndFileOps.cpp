// The browser window's file operations and clipboard commands. The changes
// they make on disk come back as folder events; the list itself is touched
// only for the cut marks.
#include "app/BrowserWnd.h"
#include "app/PathFitting.h"

#include <shellapi.h>
#include <algorithm>
#include <cstring>

#include "app/FileClipboard.h"
#include "app/PathAccess.h"
#include "app/ViewerApp.h"
#include "framework/App.h"
#include "image/AppImage.h"
#include "ui/frame/ShellHelper.h"
#include "ui/frame/Workspace.h"

namespace {

CString WithoutTrailingBackslashes(const CString& path)
{
    CString result = path;
    while (result.GetLength() > 1 && result[result.GetLength() - 1] == '\\')
        result = result.Left(result.GetLength() - 1);
    return result;
}

CString NameOfPath(const CString& path)
{
    return path.Mid(path.ReverseFind('\\') + 1);
}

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

// What a source was before a copy: a copied file carries its size and last
// write time over.
struct FileStamp
{
    enum Kind
    {
        Missing,
        Folder,
        File
    } kind = Missing;
    ULONGLONG size = 0;
    ULONGLONG written = 0; // 100 ns units
};

FileStamp StampOf(const CString& path)
{
    FileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return stamp;
    stamp.kind = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileStamp::Folder : FileStamp::File;
    stamp.size = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    stamp.written = ((ULONGLONG)data.ftLastWriteTime.dwHighDateTime << 32) | data.ftLastWriteTime.dwLowDateTime;
    return stamp;
}

bool SameContents(const CString& first, const CString& second)
{
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE a = ::CreateFileA(first, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    HANDLE b = ::CreateFileA(second, GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    bool same = a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE;
    std::vector<char> bufferA(1 << 16), bufferB(1 << 16);
    while (same) {
        DWORD readA = 0, readB = 0;
        same = ::ReadFile(a, bufferA.data(), (DWORD)bufferA.size(), &readA, nullptr) &&
               ::ReadFile(b, bufferB.data(), (DWORD)bufferB.size(), &readB, nullptr) && readA == readB &&
               memcmp(bufferA.data(), bufferB.data(), readA) == 0;
        if (readA == 0)
            break;
    }
    if (a != INVALID_HANDLE_VALUE)
        ::CloseHandle(a);
    if (b != INVALID_HANDLE_VALUE)
        ::CloseHandle(b);
    return same;
}

// Whether a copy's target now holds the source: a name taken before the
// copy is still there when the shell refused to replace it, so being there
// is not enough. The target must have the source's size and last write
// time, or, where the file system did not keep the time as it was (FAT
// keeps 2 s steps), the source's contents. A target that was the source's
// twin already passes: it holds what the user asked for.
bool IsCopyOf(const FileStamp& source, const CString& sourcePath, const CString& target)
{
    if (source.kind == FileStamp::Missing)
        return false;
    const FileStamp copy = StampOf(target);
    if (source.kind == FileStamp::Folder || copy.kind != FileStamp::File)
        return copy.kind == source.kind;
    if (copy.size != source.size)
        return false;
    return copy.written == source.written || SameContents(sourcePath, target);
}

// The sources the operation left undone: still there after a delete, a
// move or a rename, or not arrived at their targets. A copy's sources were
// stamped before it.
std::vector<CString> LeftUndone(UINT func, const std::vector<CString>& sources, const std::vector<CString>& targets,
                                const std::vector<FileStamp>& stamps)
{
    std::vector<CString> left;
    for (size_t i = 0; i < sources.size(); ++i) {
        const CString target = i < targets.size() ? targets[i] : CString();
        // A rename that changes only the case finds its source under the new name.
        const bool sameName = !target.IsEmpty() && target.CompareNoCase(sources[i]) == 0;
        const bool stayed = func != FO_COPY && !sameName && Exists(sources[i]);
        bool arrived = func == FO_DELETE || target.IsEmpty();
        if (!arrived)
            arrived = func == FO_COPY && i < stamps.size() ? IsCopyOf(stamps[i], sources[i], target) : Exists(target);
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
    return message;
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
    std::vector<FileStamp> stamps;
    if (func == FO_COPY)
        for (const CString& source : sources)
            stamps.push_back(StampOf(source));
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
        outcome.left = LeftUndone(func, sources, targets, stamps);
    return outcome;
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
    ShowOperationFailure(failed ? outcome.result : 0, what, outcome.left);
    return failed ? outcome.result : ERROR_GEN_FAILURE;
}

void CBrowserWnd::ShowOperationFailure(int code, const CString& what, const std::vector<CString>& left)
{
    ShowOperationFailure(what, {{code, left}});
}

void CBrowserWnd::ShowOperationFailure(const CString& what, const std::vector<FailedFiles>& failures)
{
    CString message;
    for (const FailedFiles& failure : failures) {
        if (!failure.paths.empty()) {
            std::vector<CString> names;
            for (const CString& path : failure.paths)
                names.push_back(NameOfPath(WithoutTrailingBackslashes(path)));
            message += (message.IsEmpty() ? what + ":\n\n" : CString("\n")) + NameLines(names);
        }
        if (failure.code != 0) {
            if (!message.IsEmpty())
                message += "\n";
            message += ReasonOf(failure.code) + "\n";
        }
    }
    message.TrimRight();
    AfxShowMessageBox(m_hWnd, message, "Error", MB_OK | MB_ICONERROR);
}

int CBrowserWnd::CopyOrMoveTo(LPCSTR folder, BOOL move)
{
    const std::vector<CString> paths = GetSelectedPaths();
    if (paths.empty() || !folder || !*folder)
        return 0;
    CWaitCursor wait;
    return TransferFiles(paths, folder, move, "Copy files...");
}

int CBrowserWnd::AskReplace(const FileTransfer& clash, const CString& folder, BOOL move, int more)
{
    CString question;
    question.Format("Replace it with the file %s there?", move ? "moved" : "copied");
    CString choices;
    choices.Format("No leaves this file out; Cancel %s nothing.", move ? "moves" : "copies");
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
            AfxGetTextExtentPoint(dc, line, line.GetLength(), &size);
            width = size.cx > width ? size.cx : width;
        }
        shownFolder = FitPathToWidth(dc, shownFolder, width);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::DeleteObject(font);
    }
    CString message;
    message.Format("\"%s\" is already in\n%s\n\n%s\n%s", (LPCSTR)NameOfPath(clash.to), (LPCSTR)shownFolder,
                   (LPCSTR)question, (LPCSTR)choices);
    if (more > 0) {
        CString rest;
        rest.Format("\n\n(%d more taken %s to ask about after this one.)", more, more == 1 ? "name" : "names");
        message += rest;
    }
    return AfxShowMessageBox(m_hWnd, message, "Confirm file replace", MB_YESNOCANCEL | MB_ICONWARNING);
}

int CBrowserWnd::TransferFiles(const std::vector<CString>& sources, const CString& folder, BOOL move,
                               LPCSTR progressTitle)
{
    const DWORD folderAttributes = ::GetFileAttributesA(folder);
    if (folderAttributes == INVALID_FILE_ATTRIBUTES || !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CString message;
        message.Format("The folder \"%s\" cannot be found.", (LPCSTR)folder);
        AfxShowMessageBox(m_hWnd, message, "Error", MB_OK | MB_ICONERROR);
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
    // The shell's own question ends the whole operation at the first No
    // (Wine), so each taken name is asked about here, before anything is
    // copied or moved, and the shell is told not to ask again.
    int clashes = 0;
    for (const FileTransfer& transfer : plan)
        clashes += transfer.clash && !isFolder(transfer.from) && !isFolder(transfer.to);
    std::vector<FileTransfer> kept;
    int asked = 0;
    for (const FileTransfer& transfer : plan) {
        if (!transfer.clash) {
            kept.push_back(transfer);
        } else if (isFolder(transfer.from) || isFolder(transfer.to)) {
            // The shell would put one inside the other.
            left.push_back(transfer.from);
        } else {
            const int answer = AskReplace(transfer, folder, move, clashes - ++asked);
            if (answer == IDCANCEL)
                return ERROR_CANCELLED;
            if (answer == IDYES)
                kept.push_back(transfer);
        }
    }
    plan.swap(kept);
    if (clashes > 0)
        flags |= FOF_NOCONFIRMATION;
    if (move && GetHost())
        GetHost()->CollapseBrowseSelection();
    int code = 0;
    if (!plan.empty()) {
        std::vector<CString> from, to;
        for (const FileTransfer& transfer : plan) {
            from.push_back(transfer.from);
            to.push_back(transfer.to);
        }
        const ShellOutcome outcome =
            RunShellOperation(m_hWnd, move ? FO_MOVE : FO_COPY, BuildFileList(from), BuildFileList(to), flags,
                              progressTitle);
        if (outcome.usersStop)
            return outcome.result;
        left.insert(left.end(), outcome.left.begin(), outcome.left.end());
        if (IsFailure(outcome.result))
            code = outcome.result;
    }
    if (left.empty() && code == 0)
        return 0;
    CString what;
    what.Format("These could not be %s to \"%s\"", move ? "moved" : "copied", (LPCSTR)folder);
    ShowOperationFailure(code, what, left);
    return code != 0 ? code : ERROR_GEN_FAILURE;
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
    return AfxShowMessageBox(m_hWnd, message, oneFolder ? "Confirm folder deletion" : "Confirm file deletion",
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
    for (const CString& path : paths) {
        const ShellOutcome outcome =
            RunShellOperation(m_hWnd, FO_DELETE, BuildFileList({path}), std::vector<char>(), flags, "Delete files...");
        // A stop here is the user's No to deleting this file for good.
        if (outcome.usersStop || outcome.left.empty())
            continue;
        const int code = IsFailure(outcome.result) ? outcome.result : 0;
        auto same = std::find_if(failures.begin(), failures.end(),
                                 [code](const FailedFiles& failure) { return failure.code == code; });
        if (same == failures.end())
            failures.push_back({code, {path}});
        else
            same->paths.push_back(path);
    }
    if (failures.empty())
        return 0;
    ShowOperationFailure("These could not be deleted", failures);
    return failures[0].code != 0 ? failures[0].code : ERROR_GEN_FAILURE;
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
        AfxShowMessageBox(m_hWnd, refusal, "Rename", MB_OK | MB_ICONEXCLAMATION);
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
