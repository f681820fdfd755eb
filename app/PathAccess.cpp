/*
 * Reads file facts and folder entries through the wide system functions and turns error codes into
 * sentences for the user. ReadFileFacts and CFolderSearch both convert their path with WidePath;
 * the first reports failure through the thread's last error, the second keeps its code in m_error.
 * FolderFailureReason and PictureFailureReason give known cases their own text and then fall back
 * on the system's message.
 */
#include "app/PathAccess.h"

#include <string.h>

#include "framework/FileQuestion.h"
#include "framework/Utf8Text.h"

std::vector<WCHAR> WidePath(LPCSTR path)
{
    const char* text = path != nullptr ? path : "";
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // At least one zero element is kept, so the result is a terminated string even when the
    // conversion fails.
    std::vector<WCHAR> wide(length > 0 ? (size_t)length : 1, 0);
    if (length > 0)
        ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    return wide;
}

CString NarrowName(const WCHAR* name)
{
    const int length = ::WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return CString();
    std::vector<char> narrow((size_t)length, 0);
    ::WideCharToMultiByte(CP_ACP, 0, name, -1, narrow.data(), length, nullptr, nullptr);
    return CString(narrow.data());
}

BOOL ReadFileFacts(LPCSTR path, WIN32_FILE_ATTRIBUTE_DATA* facts)
{
    if (path == nullptr || *path == '\0') {
        ::SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    struct Read
    {
        WIN32_FILE_ATTRIBUTE_DATA facts = {};
        DWORD error = ERROR_SUCCESS;
    };
    // The question copies the path and returns its result by value, so it holds no reference to
    // the locals of this call.
    const std::vector<WCHAR> wide = WidePath(path);
    Read read;
    if (!AfxFileSystemAnswer(
            AskPath, path,
            [wide] {
                Read asked;
                if (!::GetFileAttributesExW(wide.data(), GetFileExInfoStandard, &asked.facts))
                    asked.error = ::GetLastError();
                return asked;
            },
            read))
        read.error = kNotAnsweringError;
    if (read.error != ERROR_SUCCESS) {
        ::SetLastError(read.error);
        return FALSE;
    }
    *facts = read.facts;
    return TRUE;
}

CString SystemErrorText(DWORD code)
{
    // The system allocates the buffer and stores its address here, which is why it is freed with
    // LocalFree. The pointer stays null when the code has no message.
    char* text = nullptr;
    ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    CString result(text != nullptr ? text : "");
    if (text != nullptr)
        ::LocalFree(text);
    result.TrimRight("\r\n .");
    return result;
}

BOOL IsMissingPathError(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
        return TRUE;
    default:
        return FALSE;
    }
}

int ShellPathLength(LPCSTR path)
{
    return path != nullptr ? (int)Utf8Utf16Length(path, strlen(path)) : 0;
}

CString PathTooLongText(LPCSTR path)
{
    CString text;
    text.Format("This path is too long to open: it has %d characters, and the longest the program can open has "
                "%d.\n\n%s",
                ShellPathLength(path), kLongestShellPath, path);
    return text;
}

CString NotAnsweringReason()
{
    return CString("A file system does not answer: a network folder whose server cannot be reached, or a disk "
                   "that stopped responding. It can be opened once that answers again.");
}

CString FolderFailureReason(DWORD error)
{
    switch (error) {
    case kNotAnsweringError:
        return NotAnsweringReason();
    case ERROR_CANT_RESOLVE_FILENAME:
        // What Wine makes of ELOOP: Linux follows at most 40 symbolic links
        // while it resolves one path, so a link into its own folder
        // (loop -> .) can be gone through only so often.
        return CString("Its path goes through more symbolic links than the system follows (a link back into its "
                       "own folder, gone through again and again).");
    case ERROR_FILENAME_EXCED_RANGE:
        return CString("Its path is too long.");
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
        return CString("The folder does not exist.");
    default:
        break;
    }
    const CString text = SystemErrorText(error);
    if (!text.IsEmpty())
        return text + ".";
    CString fallback;
    fallback.Format("The system gives error %lu.", (unsigned long)error);
    return fallback;
}

CString PictureFailureReason(LPCSTR path, LPCSTR libraryReason)
{
    WIN32_FILE_ATTRIBUTE_DATA facts;
    if (!ReadFileFacts(path, &facts)) {
        // Read at once, before another system call can replace it.
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return CString("The file does not exist.");
        if (error == kNotAnsweringError)
            return NotAnsweringReason();
        const CString text = SystemErrorText(error);
        return text.IsEmpty() ? CString("The file cannot be read.") : text;
    }
    if (facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return CString("It is a folder, not an image file.");
    // Both halves must be zero: a file of exactly 4 GiB also has a low half of 0.
    if (facts.nFileSizeHigh == 0 && facts.nFileSizeLow == 0)
        return CString("The file is empty (0 bytes).");
    if (libraryReason != nullptr && *libraryReason != '\0')
        return CString(libraryReason);
    return CString("The file could not be read as an image.");
}

CFolderSearch::~CFolderSearch()
{
    if (m_search != INVALID_HANDLE_VALUE)
        ::FindClose(m_search);
}

// The object can be used again, since a search still open is closed first. Success already loads
// the first entry, so the caller uses it before calling Next.
BOOL CFolderSearch::Start(LPCSTR folder)
{
    if (m_search != INVALID_HANDLE_VALUE) {
        ::FindClose(m_search);
        m_search = INVALID_HANDLE_VALUE;
    }
    CString pattern(folder != nullptr ? folder : "");
    if (pattern.IsEmpty()) {
        m_error = ERROR_PATH_NOT_FOUND;
        return FALSE;
    }
    // Both "C:\pics" and "C:\pics\" become "C:\pics\*.*", a pattern that also matches names
    // without a dot.
    if (pattern[pattern.GetLength() - 1] != '\\')
        pattern += '\\';
    pattern += "*.*";
    // The temporary vector lives until the end of this statement, so its pointer is valid
    // throughout the call.
    m_search = ::FindFirstFileW(WidePath(pattern).data(), &m_entry);
    if (m_search == INVALID_HANDLE_VALUE) {
        m_error = ::GetLastError();
        return FALSE;
    }
    m_error = ERROR_SUCCESS;
    m_name = NarrowName(m_entry.cFileName);
    return TRUE;
}

// Without an open search the system is not asked. At the end the handle stays open until the next
// Start or the destructor, and m_name keeps the last entry's name.
BOOL CFolderSearch::Next()
{
    if (m_search == INVALID_HANDLE_VALUE || !::FindNextFileW(m_search, &m_entry))
        return FALSE;
    m_name = NarrowName(m_entry.cFileName);
    return TRUE;
}
