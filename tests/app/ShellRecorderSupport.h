// The recording browser (tests/app/ShellRecorder.cpp, built as
// shell_recorder.exe.so beside the tests) made the handler of .htm, .html,
// http and https in the test prefix for as long as a RecordingBrowser lives:
//
//     shelltest::RecordingBrowser browser;          // or (false): no handler
//     ... the user chooses Help > Technical Support ...
//     std::vector<std::string> lines = browser.WaitForLines(1);
//     // lines[0]: the recorder's command line, "\"<recorder>\" <target>"
//
// The prefix's own handlers are copied away first and put back when the
// object goes. Processes started after construction (the program too)
// inherit ORVANE_RECORD_FILE; each start of the recorder adds one line.
#pragma once

#include <windows.h>
#include <stdlib.h>
#include <string>
#include <vector>

namespace shelltest {

// The recorder as a Windows path.
inline std::string RecorderPath()
{
    const char* binary = getenv("ORVANE_BINARY_DIR");
    std::string path = std::string("Z:") + (binary != nullptr ? binary : "") + "/tests/app/shell_recorder.exe.so";
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

class RecordingBrowser
{
public:
    // installed false: no handler for any of the four at all.
    explicit RecordingBrowser(bool installed = true)
    {
        char temp[MAX_PATH];
        ::GetTempPathA(sizeof(temp), temp);
        char name[64];
        wsprintfA(name, "orvane-recorded-%lu-%lu.txt", (unsigned long)::GetCurrentProcessId(),
                  (unsigned long)::GetTickCount());
        m_file = std::string(temp) + name;
        ::DeleteFileA(m_file.c_str());
        ::SetEnvironmentVariableA("ORVANE_RECORD_FILE", m_file.c_str());

        ::RegDeleteTreeA(HKEY_CURRENT_USER, kBackup);
        for (const char* key : kHandlerKeys)
            Keep(key);
        if (!installed)
            return;
        const std::string command = "\"" + RecorderPath() + "\" \"%1\"";
        Put(".htm", nullptr, kClass);
        Put(".html", nullptr, kClass);
        Put(kClass, nullptr, "Recorded page");
        Put((std::string(kClass) + "\\shell\\open\\command").c_str(), nullptr, command.c_str());
        for (const char* protocol : {"http", "https"}) {
            Put(protocol, nullptr, "URL:recorded");
            Put(protocol, "URL Protocol", "");
            Put((std::string(protocol) + "\\shell\\open\\command").c_str(), nullptr, command.c_str());
        }
    }
    ~RecordingBrowser()
    {
        ::RegDeleteTreeA(HKEY_CLASSES_ROOT, kClass);
        for (const char* key : kHandlerKeys)
            Restore(key);
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kBackup);
        ::SetEnvironmentVariableA("ORVANE_RECORD_FILE", nullptr);
        ::DeleteFileA(m_file.c_str());
    }
    RecordingBrowser(const RecordingBrowser&) = delete;
    RecordingBrowser& operator=(const RecordingBrowser&) = delete;

    const std::string& File() const { return m_file; }

    // The lines recorded so far.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        HANDLE file = ::CreateFileA(m_file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return lines;
        std::string text;
        char buffer[4096];
        DWORD got = 0;
        while (::ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
            text.append(buffer, got);
        ::CloseHandle(file);
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

    // The lines once there are at least `count` (fewer when the time ran
    // out). The message loop of the calling thread is not pumped.
    std::vector<std::string> WaitForLines(size_t count, DWORD timeoutMs = 30000) const
    {
        const DWORD start = ::GetTickCount();
        std::vector<std::string> lines = Lines();
        while (lines.size() < count && ::GetTickCount() - start < timeoutMs) {
            ::Sleep(50);
            lines = Lines();
        }
        return lines;
    }

private:
    static constexpr const char* kBackup = "Software\\OrvaneRecorderBackup";
    static constexpr const char* kClass = "OrvaneRecordedPage";
    static constexpr const char* kHandlerKeys[4] = {".htm", ".html", "http", "https"};

    static void Put(const char* key, const char* name, const char* text)
    {
        HKEY handle = nullptr;
        if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr) !=
            ERROR_SUCCESS)
            return;
        ::RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), (DWORD)strlen(text) + 1);
        ::RegCloseKey(handle);
    }

    // Copies the key away (when it exists) and deletes it.
    static void Keep(const char* key)
    {
        HKEY source = nullptr;
        if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &source) != ERROR_SUCCESS)
            return;
        HKEY copy = nullptr;
        if (::RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kBackup) + "\\" + key).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &copy, nullptr) == ERROR_SUCCESS) {
            ::RegCopyTreeA(source, nullptr, copy);
            ::RegCloseKey(copy);
        }
        ::RegCloseKey(source);
        ::RegDeleteTreeA(HKEY_CLASSES_ROOT, key);
        ::RegDeleteKeyA(HKEY_CLASSES_ROOT, key);
    }

    static void Restore(const char* key)
    {
        ::RegDeleteTreeA(HKEY_CLASSES_ROOT, key);
        ::RegDeleteKeyA(HKEY_CLASSES_ROOT, key);
        HKEY copy = nullptr;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kBackup) + "\\" + key).c_str(), 0, KEY_READ, &copy) !=
            ERROR_SUCCESS)
            return;
        HKEY target = nullptr;
        if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target, nullptr) ==
            ERROR_SUCCESS) {
            ::RegCopyTreeA(copy, nullptr, target);
            ::RegCloseKey(target);
        }
        ::RegCloseKey(copy);
    }

    std::string m_file;
};

// The wallpaper SPI_GETDESKWALLPAPER names in another process (the recorder
// started with "/wallpaper"); "<not run>" when it could not be asked.
inline std::string WallpaperSeenByAnotherProcess()
{
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof(temp), temp);
    char name[64];
    wsprintfA(name, "orvane-wallpaper-%lu.txt", (unsigned long)::GetCurrentProcessId());
    const std::string file = std::string(temp) + name;
    ::DeleteFileA(file.c_str());
    ::SetEnvironmentVariableA("ORVANE_RECORD_FILE", file.c_str());
    std::string line = "\"" + RecorderPath() + "\" /wallpaper";
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    std::string seen = "<not run>";
    if (::CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        if (::WaitForSingleObject(info.hProcess, 30000) != WAIT_OBJECT_0)
            ::TerminateProcess(info.hProcess, 99);
        ::CloseHandle(info.hThread);
        ::CloseHandle(info.hProcess);
        HANDLE handle = ::CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            char text[MAX_PATH + 8];
            DWORD got = 0;
            if (::ReadFile(handle, text, sizeof(text), &got, nullptr)) {
                seen.assign(text, got);
                const size_t end = seen.find("\r\n");
                if (end != std::string::npos)
                    seen.resize(end);
            }
            ::CloseHandle(handle);
        }
    }
    ::SetEnvironmentVariableA("ORVANE_RECORD_FILE", nullptr);
    ::DeleteFileA(file.c_str());
    return seen;
}

} // namespace shelltest
