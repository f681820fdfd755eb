// The output page's folder helpers: whether a folder exists, creating a
// folder with every missing level above it, and whether a job can write
// there.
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

namespace {

// CreateFolderPath; *error gets the system's code for the level that could
// not be made (ERROR_PATH_NOT_FOUND when none said more).
bool MakeFolderLevels(const char* path, DWORD* error)
{
    *error = ERROR_PATH_NOT_FOUND;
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
    if (i < 0 && !EndsWithColon(s)) {
        // Nothing is made for a path that names no place of its own (a
        // relative name): the file functions would read it against the
        // current folder.
        *error = ERROR_BAD_PATHNAME;
        return false;
    }
    for (const std::string& level : levels) {
        if (!::CreateDirectoryA(level.c_str(), nullptr)) {
            const DWORD levelError = ::GetLastError();
            if (levelError != ERROR_ALREADY_EXISTS)
                *error = levelError;
        }
    }
    // A level that could not be made (a missing drive, a file in the way)
    // leaves the path missing: the answer is what the disk holds now.
    std::string check = path;
    while (check.size() > 3 && check.back() == '\\' && LastBackslash(check) == static_cast<int>(check.size()) - 1)
        check.pop_back();
    return FolderExists(check.c_str());
}

}  // namespace

bool CreateFolderPath(const char* path)
{
    DWORD error;
    return MakeFolderLevels(path, &error);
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

// Makes a file, with a byte in it, in the existing folder and removes it:
// ERROR_SUCCESS when that went, else the system's code for what refused.
// A folder can exist and still refuse new files (read-only media, no
// rights, a full disk). Not GetTempFileName: Wine's answers a name even
// when the file could not be made.
DWORD ProbeFolderForFiles(std::string folder)
{
    if (folder.empty() || folder.back() != '\\' || LastBackslash(folder) != static_cast<int>(folder.size()) - 1)
        folder += '\\';
    DWORD error = ERROR_FILE_EXISTS;
    for (unsigned attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
        char name[64];
        wsprintfA(name, "~orv%lx-%u.tmp", static_cast<unsigned long>(::GetCurrentProcessId()), attempt);
        HANDLE probe = ::CreateFileA((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (probe == INVALID_HANDLE_VALUE) {
            error = ::GetLastError();
            if (error == ERROR_ALREADY_EXISTS)
                error = ERROR_FILE_EXISTS;
            continue;
        }
        DWORD written = 0;
        const BOOL wrote = ::WriteFile(probe, "o", 1, &written, nullptr) && written == 1;
        error = wrote ? ERROR_SUCCESS : ::GetLastError();
        ::CloseHandle(probe);
        if (!wrote && error == ERROR_SUCCESS)
            error = ERROR_WRITE_FAULT;
    }
    return error;
}

}  // namespace

bool CheckOutputFolder(const char* path, CString* reason)
{
    if (!path || !*path) {
        if (reason)
            *reason = "No folder was given";
        return false;
    }
    DWORD error;
    if (MakeFolderLevels(path, &error))
        error = ProbeFolderForFiles(path);
    if (error == ERROR_SUCCESS)
        return true;
    if (reason)
        *reason = SystemMessage(error);
    return false;
}

bool WhyFileCannotBeWritten(const char* path, CString* reason)
{
    const std::string file = path ? path : "";
    const int slash = LastBackslash(file);
    if (slash <= 0)
        return false;
    // Only what is there now is looked at: nothing is made on the way.
    std::string folder = file.substr(0, static_cast<size_t>(slash));
    if (EndsWithColon(folder))
        folder += '\\';
    DWORD error = FolderExists(folder.c_str()) ? ProbeFolderForFiles(folder) : ERROR_PATH_NOT_FOUND;
    if (error == ERROR_SUCCESS) {
        // The folder takes files: the name itself may be what refuses (a
        // file that may not be replaced, a folder of that name).
        if (::GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES)
            return false;
        HANDLE existing = ::CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (existing != INVALID_HANDLE_VALUE) {
            ::CloseHandle(existing);
            return false;
        }
        error = ::GetLastError();
    }
    if (reason)
        *reason = SystemMessage(error);
    return true;
}
