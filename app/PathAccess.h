// The file system for paths of any length. The program's paths are ANSI
// strings, but Wine 8's ANSI file functions refuse a path longer than
// MAX_PATH (260) characters with ERROR_FILENAME_EXCED_RANGE, the "\\?\"
// prefix making no difference, and its shell parses, names and gives back
// no path of MAX_PATH characters or more. The wide file functions take any
// length: the facts of a file and the entries of a folder are read through
// them here, the path converted from the process code page and the names
// back to it (a character the code page lacks comes back as the ANSI
// functions give it).
#pragma once

#include <windows.h>
#include <cstdint>
#include <vector>

#include "framework/MessageText.h"
#include "framework/String.h"

// The longest path the shell takes: a folder of a longer path cannot be
// selected in the Browse tree.
const int kLongestShellPath = MAX_PATH - 1;

// The path in UTF-16, NUL-terminated (an empty path for a null one).
std::vector<WCHAR> WidePath(LPCSTR path);
// A UTF-16 name in the process code page.
CString NarrowName(const WCHAR* name);

// The error of a question whose file system did not answer
// (framework/FileQuestion.h).
const DWORD kNotAnsweringError = ERROR_TIMEOUT;

// GetFileAttributesEx of a path of any length, asked as a file question
// about the path; FALSE, with the thread's last error set, when its facts
// cannot be read (kNotAnsweringError when its file system did not answer).
BOOL ReadFileFacts(LPCSTR path, WIN32_FILE_ATTRIBUTE_DATA* facts);

// The text the system has for an error code, without its closing line end
// and full stop; "" for a code it has no text for.
CString SystemErrorText(DWORD code);

// The errors by which the file system says a path names nothing (rather
// than naming something it cannot reach).
BOOL IsMissingPathError(DWORD error);

// The path's length as the system counts it, in UTF-16 code units (a
// letter beyond U+FFFF takes two), which kLongestShellPath limits: not its
// bytes, of which a letter takes up to four.
int ShellPathLength(LPCSTR path);
// What the user is told of a path longer than kLongestShellPath.
CString PathTooLongText(LPCSTR path);
// Why a path cannot be reached when its file system does not answer.
CString NotAnsweringReason();
// Why a folder cannot be listed, for the error its listing gave.
CString FolderFailureReason(DWORD error);
// Why a file gave no picture. What the file system says comes first: a
// file that is not there, a folder, an empty file; otherwise the image
// library's reason (its LastError()), which names what it found wrong in
// the bytes or that the picture is too large.
CString PictureFailureReason(LPCSTR path, LPCSTR libraryReason);

// The entries of one folder, "." and ".." included, in the order the file
// system gives them.
//
//   CFolderSearch search;
//   if (search.Start(folder))
//       do use(search.Name(), search.Attributes()); while (search.Next());
class CFolderSearch
{
public:
    CFolderSearch() = default;
    ~CFolderSearch();
    CFolderSearch(const CFolderSearch&) = delete;
    CFolderSearch& operator=(const CFolderSearch&) = delete;

    // Starts on the folder's first entry; the folder may end in a
    // backslash. FALSE when it cannot be listed, the reason in Error():
    // a folder with no entry at all gives ERROR_FILE_NOT_FOUND.
    BOOL Start(LPCSTR folder);
    // Moves to the next entry; FALSE at the end.
    BOOL Next();

    const CString& Name() const { return m_name; }
    DWORD Attributes() const { return m_entry.dwFileAttributes; }
    const FILETIME& Created() const { return m_entry.ftCreationTime; }
    const FILETIME& Written() const { return m_entry.ftLastWriteTime; }
    uint64_t Size() const { return (uint64_t(m_entry.nFileSizeHigh) << 32) | m_entry.nFileSizeLow; }
    DWORD Error() const { return m_error; }

private:
    HANDLE m_search = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW m_entry = {};
    CString m_name;
    DWORD m_error = ERROR_SUCCESS;
};
