// Copies and moves into a folder, name by name through the system's file
// functions, each looked at on the disk once done.
#include "app/FileTransfer.h"

#include <algorithm>
#include <cstring>

#include "app/PathAccess.h"
#include "app/PathFitting.h"
#include "framework/DiskName.h"
#include "framework/Gdi.h"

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

namespace {

bool IsFolder(LPCSTR path)
{
    WIN32_FILE_ATTRIBUTE_DATA facts;
    return ReadFileFacts(path, &facts) && (facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(LPCSTR path)
{
    WIN32_FILE_ATTRIBUTE_DATA facts;
    return ReadFileFacts(path, &facts) != FALSE;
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

// Calls `visit` with each entry of a folder (not "." and ".."), its name in
// the process code page; the system's error when the folder cannot be
// listed, else 0.
template <class Visit>
DWORD ForEachEntry(const CString& folder, Visit visit)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = ::FindFirstFileW(WidePath(folder + "\\*").data(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    do {
        const WCHAR* name = entry.cFileName;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        visit(NarrowName(entry.cFileName), (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (::FindNextFileW(search, &entry));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    return error == ERROR_NO_MORE_FILES ? 0 : error;
}

bool SameContents(const CString& first, const CString& second)
{
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE a = ::CreateFileW(WidePath(first).data(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                             FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    HANDLE b = ::CreateFileW(WidePath(second).data(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                             FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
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

const char kCopyDiffers[] = "What arrived is not the same as the original.";
const char kSourceStayed[] = "It is still where it was.";
const char kCopiedNotRemoved[] = "It was copied, but could not be removed from where it was.";
const char kIntoItself[] = "A folder cannot go into a folder inside itself.";
const char kNameTakenByFolder[] = "The name is taken there, and a file and a folder do not replace each other.";

// A file copied to `to`; false, with the failure added, when the system
// refused it or what arrived differs from the source. A name taken before
// is still there when the system refused to replace it, and a size and
// time that agree tell nothing of the bytes: the bytes are compared. An old
// file that holds the source's bytes already is what the user asked for.
bool CopyOneFile(const CString& from, const CString& to, const CString& name, std::vector<FailedFiles>* failures)
{
    const bool existed = Exists(to);
    if (!::CopyFileW(WidePath(from).data(), WidePath(to).data(), FALSE)) {
        const DWORD error = ::GetLastError();
        if (existed && SameContents(from, to))
            return true;
        // Wine leaves what it wrote of a file the disk had no room for.
        if (!existed)
            ::DeleteFileW(WidePath(to).data());
        AddFailedFile(failures, name, FileErrorReason(error));
        return false;
    }
    if (!SameContents(from, to)) {
        AddFailedFile(failures, name, kCopyDiffers);
        return false;
    }
    return true;
}

bool CopyAny(const CString& from, const CString& to, const CString& name, std::vector<FailedFiles>* failures);

// A folder and everything in it; every name that did not arrive is added.
bool CopyFolder(const CString& from, const CString& to, const CString& name, std::vector<FailedFiles>* failures)
{
    if (!::CreateDirectoryW(WidePath(to).data(), nullptr)) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS || !IsFolder(to)) {
            AddFailedFile(failures, name, FileErrorReason(error));
            return false;
        }
    }
    bool whole = true;
    const DWORD error = ForEachEntry(from, [&](const CString& entry, bool) {
        whole &= CopyAny(from + "\\" + entry, to + "\\" + entry, name + "\\" + entry, failures);
    });
    if (error != 0) {
        AddFailedFile(failures, name, FileErrorReason(error));
        return false;
    }
    return whole;
}

bool CopyAny(const CString& from, const CString& to, const CString& name, std::vector<FailedFiles>* failures)
{
    return IsFolder(from) ? CopyFolder(from, to, name, failures) : CopyOneFile(from, to, name, failures);
}

// Removes a folder's files and folders, then the folder; true when none of
// them is left.
bool RemoveFolderTree(const CString& folder)
{
    ForEachEntry(folder, [&](const CString& entry, bool isFolder) {
        const CString path = folder + "\\" + entry;
        if (isFolder)
            RemoveFolderTree(path);
        else
            ::DeleteFileW(WidePath(path).data());
    });
    ::RemoveDirectoryW(WidePath(folder).data());
    // Wine's delete reports success even where the system refused it.
    return !Exists(folder);
}

bool MoveAny(const CString& from, const CString& to, const CString& name, std::vector<FailedFiles>* failures)
{
    const bool folder = IsFolder(from);
    const bool existed = Exists(to);
    // A file goes to another disk as a copy and a delete; a folder cannot,
    // and is copied here and removed only once the copy is whole.
    const DWORD flags = folder ? 0 : MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED;
    if (!::MoveFileExW(WidePath(from).data(), WidePath(to).data(), flags)) {
        const DWORD error = ::GetLastError();
        if (folder && error == ERROR_NOT_SAME_DEVICE) {
            if (!CopyFolder(from, to, name, failures))
                return false;
            if (!RemoveFolderTree(from)) {
                AddFailedFile(failures, name, kCopiedNotRemoved);
                return false;
            }
            return true;
        }
        if (!existed && Exists(from))
            ::DeleteFileW(WidePath(to).data());
        AddFailedFile(failures, name, FileErrorReason(error));
        return false;
    }
    if (Exists(from) || !Exists(to)) {
        AddFailedFile(failures, name, kSourceStayed);
        return false;
    }
    return true;
}

// The first name below `folder` (a source's folder) longer than the disk
// holds, its path from `name` down.
bool FindLongNameInside(const CString& folder, const CString& name, CString* found, size_t* bytes)
{
    bool tooLong = false;
    ForEachEntry(folder, [&](const CString& entry, bool isFolder) {
        if (tooLong)
            return;
        if (!NameFitsDisk(entry)) {
            *found = name + "\\" + entry;
            *bytes = (size_t)entry.GetLength();
            tooLong = true;
        } else if (isFolder) {
            tooLong = FindLongNameInside(folder + "\\" + entry, name + "\\" + entry, found, bytes);
        }
    });
    return tooLong;
}

} // namespace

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
        const int slash = from.ReverseFind('\\');
        const bool inTarget = slash >= 0 && from.Left(slash).CompareNoCase(target) == 0;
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

void AddFailedFile(std::vector<FailedFiles>* failures, const CString& name, const CString& reason)
{
    auto same = std::find_if(failures->begin(), failures->end(),
                             [&](const FailedFiles& failure) { return failure.reason == reason; });
    if (same == failures->end())
        failures->push_back({reason, {name}});
    else
        same->names.push_back(name);
}

CString FileErrorReason(DWORD error)
{
    const CString text = SystemErrorText(error);
    CString reason;
    if (text.IsEmpty())
        reason.Format("The system gives error %lu.", (unsigned long)error);
    else
        reason.Format("%s. (error %lu)", (LPCSTR)text, (unsigned long)error);
    return reason;
}

void ShowFileFailures(HWND owner, const CString& what, const std::vector<FailedFiles>& failures)
{
    CString message;
    for (const FailedFiles& failure : failures) {
        if (!failure.names.empty())
            message += (message.IsEmpty() ? what + ":\n\n" : CString("\n")) + NameLines(failure.names);
        if (!failure.reason.IsEmpty()) {
            if (!message.IsEmpty())
                message += "\n";
            message += failure.reason + "\n";
        }
    }
    message.TrimRight();
    ::MessageBoxA(owner, message, "Error", MB_OK | MB_ICONERROR);
}

bool IsWholeCopy(LPCSTR source, LPCSTR copy)
{
    if (!IsFolder(source))
        return Exists(source) && Exists(copy) && !IsFolder(copy) && SameContents(source, copy);
    if (!IsFolder(copy))
        return false;
    bool whole = true;
    const DWORD error = ForEachEntry(source, [&](const CString& entry, bool) {
        whole = whole && IsWholeCopy(CString(source) + "\\" + entry, CString(copy) + "\\" + entry);
    });
    return whole && error == 0;
}

bool TransferItem(LPCSTR from, LPCSTR to, bool move, std::vector<FailedFiles>* failures)
{
    const CString source = WithoutTrailingBackslashes(from);
    const CString target = WithoutTrailingBackslashes(to);
    const CString name = NameOfPath(source);
    if (IsFolder(source) && (target + "\\").Left(source.GetLength() + 1).CompareNoCase(source + "\\") == 0) {
        AddFailedFile(failures, name, kIntoItself);
        return false;
    }
    return move ? MoveAny(source, target, name, failures) : CopyAny(source, target, name, failures);
}

bool FindTransferNameTooLong(LPCSTR from, LPCSTR to, CString* name, size_t* bytes)
{
    const CString target = NameOfPath(WithoutTrailingBackslashes(to));
    if (!NameFitsDisk(target)) {
        *name = target;
        *bytes = (size_t)target.GetLength();
        return true;
    }
    const CString source = WithoutTrailingBackslashes(from);
    return IsFolder(source) && FindLongNameInside(source, target, name, bytes);
}

int AskReplace(HWND owner, const FileTransfer& clash, const CString& folder, BOOL move, int more)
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
    return ::MessageBoxA(owner, message, "Confirm file replace", MB_YESNOCANCEL | MB_ICONWARNING);
}

int TransferIntoFolder(HWND owner, const std::vector<CString>& sources, const CString& folder, BOOL move,
                       const std::function<void()>& beforeWriting)
{
    if (!IsFolder(folder)) {
        CString message;
        message.Format("The folder \"%s\" cannot be found.", (LPCSTR)folder);
        ::MessageBoxA(owner, message, "Error", MB_OK | MB_ICONERROR);
        return ERROR_PATH_NOT_FOUND;
    }
    std::vector<FileTransfer> plan = PlanTransfer(sources, folder, move, ::GetFileAttributesA);
    CString what;
    what.Format("These could not be %s to \"%s\"", move ? "moved" : "copied", (LPCSTR)folder);

    // Every name is measured before anything is asked or written: the
    // system would cut a longer one short and lose its extension.
    std::vector<FailedFiles> tooLong;
    for (const FileTransfer& transfer : plan) {
        CString name;
        size_t bytes = 0;
        if (FindTransferNameTooLong(transfer.from, transfer.to, &name, &bytes))
            AddFailedFile(&tooLong, name, DiskNameTooLongText(bytes).c_str());
    }
    if (!tooLong.empty()) {
        tooLong.push_back({move ? "Nothing was moved." : "Nothing was copied.", {}});
        ShowFileFailures(owner, what, tooLong);
        return ERROR_FILENAME_EXCED_RANGE;
    }

    std::vector<FailedFiles> failures;
    // Each taken name is asked about before anything is copied or moved.
    int clashes = 0;
    for (const FileTransfer& transfer : plan)
        clashes += transfer.clash && !IsFolder(transfer.from) && !IsFolder(transfer.to);
    std::vector<FileTransfer> kept;
    int asked = 0;
    for (const FileTransfer& transfer : plan) {
        if (!transfer.clash) {
            kept.push_back(transfer);
        } else if (IsFolder(transfer.from) || IsFolder(transfer.to)) {
            AddFailedFile(&failures, NameOfPath(transfer.from), kNameTakenByFolder);
        } else {
            const int answer = AskReplace(owner, transfer, folder, move, clashes - ++asked);
            if (answer == IDCANCEL)
                return ERROR_CANCELLED;
            if (answer == IDYES)
                kept.push_back(transfer);
        }
    }
    if (beforeWriting && !kept.empty())
        beforeWriting();
    // One name refused does not stop the others.
    for (const FileTransfer& transfer : kept)
        TransferItem(transfer.from, transfer.to, move != FALSE, &failures);
    if (failures.empty())
        return 0;
    ShowFileFailures(owner, what, failures);
    return ERROR_GEN_FAILURE;
}
