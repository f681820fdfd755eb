// Helpers shared by the program's tests.
#pragma once

#include <windows.h>
#include <stdio.h>
#include <string>

namespace apptest {

// A file of tests/app/fixtures as the program sees it: the source folder
// through Wine's drive for the Unix root.
inline std::string FixturePath(const char* name)
{
    std::string file = __FILE__;
    file = file.substr(0, file.find_last_of('/'));
    std::string path = "Z:" + file + "/fixtures/" + name;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// A new empty folder under the temporary folder, named after the prefix,
// the process and the time, so that parallel and repeated runs never meet.
inline std::string MakeTempFolder(const char* prefix)
{
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof(temp), temp);
    char name[64];
    snprintf(name, sizeof(name), "%s-%lu-%lu", prefix, (unsigned long)::GetCurrentProcessId(),
             (unsigned long)::GetTickCount());
    const std::string folder = std::string(temp) + name;
    ::CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// Deletes a folder with everything in it (read-only files too).
inline void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA entry;
    HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "\\" + name;
            ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                ::DeleteFileA(path.c_str());
        } while (::FindNextFileA(search, &entry));
        ::FindClose(search);
    }
    ::RemoveDirectoryA(folder.c_str());
}

} // namespace apptest
