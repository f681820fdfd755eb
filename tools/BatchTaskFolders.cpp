// The output page's folder helpers: whether a folder exists, and creating a
// folder with every missing level above it.
#include "tools/BatchTask.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Position of the last backslash, -1 when none. A trail byte of a
// double-byte character may have a backslash's value, so the walk goes by
// characters.
int LastBackslash(const std::string& s)
{
    int last = -1;
    for (size_t i = 0; i < s.size(); ++i) {
        if (::IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size()) {
            ++i;
            continue;
        }
        if (s[i] == '\\')
            last = static_cast<int>(i);
    }
    return last;
}

bool EndsWithColon(const std::string& s)
{
    if (s.empty() || s.back() != ':')
        return false;
    // The colon must be a character of its own, not a trail byte.
    size_t i = 0;
    size_t lastStart = 0;
    while (i < s.size()) {
        lastStart = i;
        i += (::IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size()) ? 2 : 1;
    }
    return lastStart == s.size() - 1;
}

}  // namespace

bool FolderExists(const char* path)
{
    if (!path || !*path)
        return false;
    // A search pattern would find some other entry: no folder has * or ? in
    // its name.
    if (std::strpbrk(path, "*?") != nullptr)
        return false;
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(path, &data);
    if (find != INVALID_HANDLE_VALUE) {
        const bool directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        ::FindClose(find);
        if (directory)
            return true;
    }
    if (::lstrlenA(path) != 3)
        return false;
    char drives[512];
    const DWORD length = ::GetLogicalDriveStringsA(sizeof drives - 1, drives);
    if (length == 0 || length >= sizeof drives)
        return false;
    drives[length] = '\0';
    for (const char* drive = drives; *drive; drive += ::lstrlenA(drive) + 1)
        if (::lstrcmpiA(drive, path) == 0)
            return true;
    return false;
}

bool CreateFolderPath(const char* path)
{
    if (!path || !*path)
        return false;
    std::vector<std::string> levels{path};
    std::string s = path;
    int i = LastBackslash(s);
    while (i > 0) {
        s = s.substr(0, static_cast<size_t>(i));
        if (FolderExists(s.c_str()))
            break;
        levels.insert(levels.begin(), s);
        i = LastBackslash(s);
    }
    if (i < 0 && !EndsWithColon(s))
        return false;
    for (const std::string& level : levels)
        ::CreateDirectoryA(level.c_str(), nullptr);
    // A level that could not be made (a missing drive, a file in the way)
    // leaves the path missing: the answer is what the disk holds now.
    std::string check = path;
    while (check.size() > 3 && check.back() == '\\' && LastBackslash(check) == static_cast<int>(check.size()) - 1)
        check.pop_back();
    return FolderExists(check.c_str());
}

namespace {

CString SystemMessage(DWORD error)
{
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, error, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    CString message;
    if (length > 0 && text != nullptr)
        message = text;
    if (text != nullptr)
        ::LocalFree(text);
    message.TrimRight();
    if (message.IsEmpty())
        message.Format("Error %lu", static_cast<unsigned long>(error));
    return message;
}

}  // namespace

bool CheckOutputFolder(const char* path, CString* reason)
{
    if (!path || !*path) {
        if (reason)
            *reason = "No folder was given";
        return false;
    }
    if (!CreateFolderPath(path)) {
        // The level that could not be made says why once more.
        ::SetLastError(ERROR_SUCCESS);
        ::CreateDirectoryA(path, nullptr);
        DWORD error = ::GetLastError();
        if (error == ERROR_SUCCESS || error == ERROR_ALREADY_EXISTS)
            error = ERROR_PATH_NOT_FOUND;
        if (reason)
            *reason = SystemMessage(error);
        return false;
    }
    // A folder can exist and still refuse new files (read-only media, no
    // rights, a full disk): a real file made and removed tells.
    char probe[MAX_PATH * 2];
    if (::GetTempFileNameA(path, "orv", 0, probe) == 0) {
        const DWORD error = ::GetLastError();
        if (reason)
            *reason = SystemMessage(error);
        return false;
    }
    ::DeleteFileA(probe);
    return true;
}
