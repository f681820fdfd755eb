// Helpers of the mail tests: temporary folders seen from both sides (Unix
// path for Python, Z: path for Win32), Python helpers run as child
// processes, and a capture of every debug string the process emits.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

namespace mailtest {

inline std::string SourceDir()
{
    const char* dir = getenv("ORVANE_SOURCE_DIR");
    return dir != nullptr ? dir : "/work/wt17";
}

inline std::string Quote(const std::string& word)
{
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command; its standard output (and error) in *output.
inline int RunShell(const std::string& command, std::string* output)
{
    output->clear();
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), pipe)) > 0)
        output->append(chunk, got);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The Win32 name of a Unix path (Wine maps Z: to the root).
inline std::string WinPath(const std::string& unixPath)
{
    std::string p = "Z:" + unixPath;
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return p;
}

class TempDir
{
public:
    TempDir()
    {
        char path[] = "/tmp/orvane-mail-XXXXXX";
        m_path = mkdtemp(path) != nullptr ? path : "";
    }
    ~TempDir()
    {
        std::string out;
        if (!m_path.empty())
            RunShell("rm -rf " + Quote(m_path), &out);
    }
    const std::string& Path() const { return m_path; }
    std::string Unix(const std::string& name) const { return m_path + "/" + name; }
    std::string Win(const std::string& name) const { return WinPath(Unix(name)); }

private:
    std::string m_path;
};

// Writes through Win32 so that an ANSI name gets the code page's meaning.
inline bool WriteWinFile(const std::string& winPath, const std::string& bytes)
{
    HANDLE h = ::CreateFileA(winPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = bytes.empty() || ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    ::CloseHandle(h);
    return ok && written == bytes.size();
}

inline bool ReadUnixFile(const std::string& path, std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    bytes.clear();
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), f)) > 0)
        bytes.append(chunk, got);
    fclose(f);
    return true;
}

inline std::string RandomBytes(size_t n, uint32_t seed)
{
    std::string s(n, '\0');
    uint32_t x = seed | 1;
    for (size_t i = 0; i < n; ++i)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s[i] = (char)(x >> 11);
    }
    return s;
}

// A Python server started as a child process that prints its port first.
class PythonServer
{
public:
    bool Start(const std::string& commandLine)
    {
        m_pipe = popen(commandLine.c_str(), "r");
        if (m_pipe == nullptr)
            return false;
        char line[64] = {};
        if (fgets(line, sizeof(line), m_pipe) == nullptr)
            return false;
        m_port = atoi(line);
        return m_port > 0;
    }
    // The next line the server prints; empty once it has ended.
    std::string ReadLine()
    {
        char line[256] = {};
        if (m_pipe == nullptr || fgets(line, sizeof(line), m_pipe) == nullptr)
            return std::string();
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }
    // Waits for the server to end.
    int Wait()
    {
        if (m_pipe == nullptr)
            return -1;
        char chunk[4096];
        while (fread(chunk, 1, sizeof(chunk), m_pipe) > 0)
        {
        }
        int status = pclose(m_pipe);
        m_pipe = nullptr;
        return status;
    }
    ~PythonServer() { Wait(); }
    int Port() const { return m_port; }

private:
    FILE* m_pipe = nullptr;
    int m_port = 0;
};

// Every string passed to OutputDebugString while it lives: the debugger's
// view of the process, the same text Wine's debug-string channel prints.
class DebugStringCapture
{
public:
    DebugStringCapture() { m_handler = ::AddVectoredExceptionHandler(1, &DebugStringCapture::Handler); }
    ~DebugStringCapture() { ::RemoveVectoredExceptionHandler(m_handler); }
    static std::string All()
    {
        std::lock_guard<std::mutex> hold(Lock());
        return Text();
    }

private:
    static std::mutex& Lock()
    {
        static std::mutex m;
        return m;
    }
    static std::string& Text()
    {
        static std::string t;
        return t;
    }
    static LONG CALLBACK Handler(EXCEPTION_POINTERS* p)
    {
        const DWORD kPrintA = 0x40010006; // DBG_PRINTEXCEPTION_C
        const DWORD kPrintW = 0x4001000A; // DBG_PRINTEXCEPTION_WIDE_C
        EXCEPTION_RECORD* r = p->ExceptionRecord;
        if ((r->ExceptionCode == kPrintA || r->ExceptionCode == kPrintW) && r->NumberParameters >= 2)
        {
            std::lock_guard<std::mutex> hold(Lock());
            if (r->ExceptionCode == kPrintA)
                Text().append(reinterpret_cast<const char*>(r->ExceptionInformation[1]));
            else
                for (const WCHAR* w = reinterpret_cast<const WCHAR*>(r->ExceptionInformation[1]); *w; ++w)
                    Text() += (char)*w;
            Text() += '\n';
        }
        return EXCEPTION_CONTINUE_SEARCH;
    }
    PVOID m_handler;
};

} // namespace mailtest
