// Helpers shared by the program's tests.
#pragma once

#include <windows.h>
#include <shlobj.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

namespace apptest {

// A file of tests/app/fixtures as the program sees it: the source folder
// through Wine's drive for the Unix root. The folder comes from the test's
// environment where ctest sets it: a compiler cache can hand the compiler
// relative paths, and __FILE__ is then relative too.
inline std::string FixturePath(const char* name)
{
    std::string folder;
    const char* source = getenv("ORVANE_SOURCE_DIR");
    if (source != nullptr && source[0] == '/') {
        folder = std::string(source) + "/tests/app";
    } else {
        folder = __FILE__;
        folder = folder.substr(0, folder.find_last_of('/'));
    }
    std::string path = "Z:" + folder + "/fixtures/" + name;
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

// A file of the build tree, by its path in the tree, as a Windows path.
inline std::string BuiltPath(const char* relative)
{
    const char* binary = getenv("ORVANE_BINARY_DIR");
    std::string path = std::string("Z:") + (binary != nullptr ? binary : "") + "/" + relative;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// The program built beside the tests, as a Windows path.
inline std::string ProgramPath()
{
    return BuiltPath("app/Orvane.exe.so");
}

// Polls done every pollMs until it answers true; false when the time ran
// out first.
template <class Done>
inline bool WaitUntil(Done done, DWORD timeoutMs = 30000, DWORD pollMs = 25)
{
    const DWORD end = ::GetTickCount() + timeoutMs;
    while (!done()) {
        if ((int)(::GetTickCount() - end) > 0)
            return false;
        ::Sleep(pollMs);
    }
    return true;
}

// The visible top-level windows of the process.
inline std::vector<HWND> VisibleWindowsOf(DWORD pid)
{
    struct Search
    {
        DWORD pid;
        std::vector<HWND> found;
    };
    struct Collector
    {
        static BOOL CALLBACK Collect(HWND window, LPARAM param)
        {
            Search* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner == s->pid && ::IsWindowVisible(window))
                s->found.push_back(window);
            return TRUE;
        }
    };
    Search search{pid, {}};
    ::EnumWindows(Collector::Collect, (LPARAM)&search);
    return search.found;
}

// Tests start the program many times: its start-up donation reminder is
// turned off ("App Settings" / "Donate Dialog" 0) unless a test set it.
inline void QuietDonationReminder()
{
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Orvane\\App Settings", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          &key, nullptr) != ERROR_SUCCESS)
        return;
    if (::RegQueryValueExA(key, "Donate Dialog", nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        const DWORD off = 0;
        ::RegSetValueExA(key, "Donate Dialog", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof(off));
    }
    ::RegCloseKey(key);
}

// The command's exit status, with what it wrote to its standard output and
// error appended to `output`.
inline int RunTool(const std::string& command, std::string* output)
{
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output->append(buffer, n);
    return pclose(pipe);
}

// The log where a program named `appName` reports the internal fault that
// ended it (framework/Fault.h), in the user's application data folder.
inline std::string FaultLogPath(const char* appName)
{
    char folder[MAX_PATH] = "";
    ::SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
    return std::string(folder) + "\\" + appName + "\\fault.log";
}

// What that log holds; empty when there is none.
inline std::string FaultLogText(const char* appName)
{
    std::string text;
    HANDLE file = ::CreateFileA(FaultLogPath(appName).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return text;
    char chunk[4096];
    DWORD got = 0;
    while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        text.append(chunk, got);
    ::CloseHandle(file);
    return text;
}

// An environment variable of this process set (or, for null, removed) while
// the object lives, for the processes it starts meanwhile; then put back.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const char* value) : m_name(name)
    {
        char old[1024] = "";
        const DWORD length = ::GetEnvironmentVariableA(name, old, sizeof(old));
        m_had = length > 0 && length < sizeof(old);
        m_old = old;
        ::SetEnvironmentVariableA(name, value);
    }
    ~ScopedVariable() { ::SetEnvironmentVariableA(m_name.c_str(), m_had ? m_old.c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

// The program (or another one, named by its path) started as a process of
// its own with these arguments; ended by force if it still runs when the
// object goes.
class ProgramProcess
{
public:
    explicit ProgramProcess(const std::string& arguments, const std::string& program = ProgramPath())
    {
        QuietDonationReminder();
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        std::string line = "\"" + program + "\"";
        if (!arguments.empty())
            line += " " + arguments;
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back('\0');
        m_started = ::CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                     &startup, &m_info) != FALSE;
    }
    ~ProgramProcess()
    {
        if (!m_started)
            return;
        if (!HasEnded())
            ::TerminateProcess(m_info.hProcess, 99);
        ::CloseHandle(m_info.hThread);
        ::CloseHandle(m_info.hProcess);
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool Started() const { return m_started; }
    DWORD Id() const { return m_info.dwProcessId; }
    HANDLE Handle() const { return m_info.hProcess; }
    bool HasEnded() const { return ::WaitForSingleObject(m_info.hProcess, 0) == WAIT_OBJECT_0; }

    bool WaitForEnd(DWORD timeoutMs = 30000) const
    {
        return ::WaitForSingleObject(m_info.hProcess, timeoutMs) == WAIT_OBJECT_0;
    }

    // The code the process ended with; STILL_ACTIVE while it runs.
    DWORD ExitCode() const
    {
        DWORD code = STILL_ACTIVE;
        ::GetExitCodeProcess(m_info.hProcess, &code);
        return code;
    }

    // The process's visible top-level windows.
    std::vector<HWND> Windows() const { return VisibleWindowsOf(m_info.dwProcessId); }

    // A visible top-level window of the process of that class ("#32770" a
    // dialog or message box, "#32768" the system's popup menu), or null.
    HWND WindowOfClass(const char* className) const
    {
        for (HWND window : Windows()) {
            char found[64] = "";
            ::GetClassNameA(window, found, sizeof found);
            if (::lstrcmpiA(found, className) == 0)
                return window;
        }
        return nullptr;
    }

private:
    PROCESS_INFORMATION m_info = {};
    bool m_started = false;
};

} // namespace apptest
