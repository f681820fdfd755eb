// Copies and moves of files and folders into a folder: the browser's Copy
// To, Move To and Paste and the editor's Copy To. Each name is copied or
// moved through the system's file functions and looked at on the disk once
// it is done, so that the user is told of every name that did not arrive,
// with the system's reason. Wine 8's shell (SHFileOperation) is no help
// here: it ends a list at the first name the system refuses, leaving the
// rest untried; it answers a refusal with ERROR_CANCELLED, as if the user
// had cancelled, or with success, and keeps the system's reason to itself;
// and on a full disk it leaves the file it was writing cut short.
#pragma once

#include <windows.h>
#include <functional>
#include <vector>

#include "framework/String.h"

// A path without the backslashes it ends with (a lone backslash stays).
CString WithoutTrailingBackslashes(const CString& path);
// The part of a path after its last backslash.
CString NameOfPath(const CString& path);

// One source of a copy or move into a folder and the path it gets there.
// A clash is a target that exists already.
struct FileTransfer
{
    CString from;
    CString to;
    bool clash;
};
// The copies or moves of sources into a folder, given the file attributes
// of a path (INVALID_FILE_ATTRIBUTES for none). A source moved into the
// folder it is in has nothing to do and is left out; one copied there gets
// the first free name "name - Copy.ext", "name - Copy (2).ext", ...
std::vector<FileTransfer> PlanTransfer(const std::vector<CString>& sources, const CString& folder, BOOL move,
                                       DWORD(WINAPI* attributesOf)(LPCSTR path));

// Names left undone by a file operation, and why (empty: no reason known).
struct FailedFiles
{
    CString reason;
    std::vector<CString> names;
};

// Adds a name to the group of its reason, or to a new group after the
// others.
void AddFailedFile(std::vector<FailedFiles>* failures, const CString& name, const CString& reason);

// The system's words for an error code, with the code: "Access denied.
// (error 5)".
CString FileErrorReason(DWORD error);

// One error box (with the error icon) naming the files left undone after
// `what`, each group followed by its reason.
void ShowFileFailures(HWND owner, const CString& what, const std::vector<FailedFiles>& failures);

// Copies `from` (a file, or a folder with everything in it) to the path
// `to`, or moves it there, replacing a file of that name. The names that
// did not arrive are added to `failures`, by their path from the source's
// own name down ("trip\day 2\b.jpg"): a copy must hold what its source
// holds, byte for byte, and a moved source must be gone from where it was.
// A folder moved to another disk is copied, and its source removed only
// once the whole copy is there. False when anything did not arrive.
bool TransferItem(LPCSTR from, LPCSTR to, bool move, std::vector<FailedFiles>* failures);

// Whether `copy` holds what `source` holds: the same bytes for a file, and
// for a folder a copy of everything in it (more in the copy is no harm).
bool IsWholeCopy(LPCSTR source, LPCSTR copy);

// The first name that copying `from` (a file, or a folder with everything
// in it) to the path `to` would make that is longer than the disk holds:
// the target's own name, and below a folder every name it holds, counted
// in bytes (a source on a disk that counts letters, or a name that grew by
// " - Copy", may not fit). Its path from the target's name down in
// `*name`, its bytes in `*bytes`; false when every name fits.
bool FindTransferNameTooLong(LPCSTR from, LPCSTR to, CString* name, size_t* bytes);

// Asks whether the file of a clash replaces the one of its name in
// `folder`, saying how many more questions follow; IDYES, IDNO (leave it
// out) or IDCANCEL.
int AskReplace(HWND owner, const FileTransfer& clash, const CString& folder, BOOL move, int more);

// Copies or moves sources into a folder: the user is asked about each name
// taken there, every name the operation would make is checked for length
// before anything is written, and one error box names every name that did
// not arrive, with its reason. `beforeWriting`, when given, runs once the
// questions are answered and before anything is written. 0 when all that
// was to be done is done, ERROR_CANCELLED when the user stopped it, else an
// error code.
int TransferIntoFolder(HWND owner, const std::vector<CString>& sources, const CString& folder, BOOL move,
                       const std::function<void()>& beforeWriting);
