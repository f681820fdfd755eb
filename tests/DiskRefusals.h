// Places on the disk that refuse what the program asks of them, as the
// user meets them: a file or folder made immutable (which refuses root
// too, as a read-only folder does not), and a file system with no room
// left. Each is undone when the object goes, so that the test's folder
// can be removed.
#pragma once

#include <windows.h>
#include <stdio.h>
#include <string>

#include "image/PxFile.h"

namespace diskrefusal {

inline std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell command; true when it ended with 0. Its output is kept in
// `*output` when given.
inline bool Shell(const std::string& command, std::string* output = nullptr)
{
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return false;
    char buffer[1024];
    size_t n;
    std::string text;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    if (output != nullptr)
        *output = text;
    return pclose(pipe) == 0;
}

inline std::string UnixPath(const std::string& windowsPath)
{
    std::string native;
    return PxNativePath(windowsPath.c_str(), &native) ? native : std::string();
}

// A file or folder nobody may change, delete or create files in, while
// the object lives (chattr +i).
class Immutable
{
public:
    explicit Immutable(const std::string& windowsPath) : m_unix(UnixPath(windowsPath))
    {
        m_made = !m_unix.empty() && Shell("chattr +i " + Quoted(m_unix), &m_error);
    }
    ~Immutable()
    {
        if (m_made)
            Shell("chattr -i " + Quoted(m_unix));
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool Made() const { return m_made; }
    // Why it could not be made.
    const std::string& Error() const { return m_error; }

private:
    std::string m_unix;
    std::string m_error;
    bool m_made = false;
};

// A file system of its own, of a few pages in memory (tmpfs, which nothing
// can keep waiting), mounted at a new folder under /tmp: a write past its
// size fails with "no space left". Unmounted when the object goes.
class FullDisk
{
public:
    explicit FullDisk(const char* kilobytes = "64")
    {
        char name[96];
        snprintf(name, sizeof name, "/tmp/orvane-full-%lu-%lu", (unsigned long)::GetCurrentProcessId(),
                 (unsigned long)::GetTickCount());
        m_unix = name;
        m_mounted = Shell("mkdir -p " + Quoted(m_unix) + " && mount -t tmpfs -o size=" + kilobytes +
                              "k,mode=0777 orvane-full " + Quoted(m_unix),
                          &m_error);
    }
    ~FullDisk()
    {
        if (m_mounted)
            Shell("umount -l " + Quoted(m_unix));
        Shell("rmdir " + Quoted(m_unix));
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    bool Mounted() const { return m_mounted; }
    const std::string& Error() const { return m_error; }
    // Fills what room is left: a write there then fails at once.
    void Fill() { Shell("head -c 100M /dev/zero > " + Quoted(m_unix + "/.filler")); }
    const std::string& Unix() const { return m_unix; }
    // The folder as the program names it, on Wine's drive for the root.
    std::string Windows() const
    {
        std::string path = "Z:" + m_unix;
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }

private:
    std::string m_unix;
    std::string m_error;
    bool m_mounted = false;
};

} // namespace diskrefusal
