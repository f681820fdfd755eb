// Folders with long paths, and a folder with a symbolic link back into
// itself, made by a test under a scratch folder of its own on the Unix side
// (reached as Z:), where the C library makes them whatever their length.
#pragma once

#include <windows.h>
#include <errno.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace longpath {

// The Unix path of a Windows path on Z:.
inline std::string UnixPathOf(const std::string& windowsPath)
{
    std::string path = windowsPath.substr(2);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

inline int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

// A new empty folder under /tmp, removed with everything in it (links not
// followed) when the object goes.
class ScratchFolder
{
public:
    explicit ScratchFolder(const char* prefix)
    {
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) == nullptr)
            return;
        m_unix = buffer.data();
        m_windows = "Z:" + m_unix;
        for (char& c : m_windows)
            if (c == '/')
                c = '\\';
    }
    ~ScratchFolder()
    {
        if (!m_unix.empty())
            ::nftw(m_unix.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool Made() const { return !m_unix.empty(); }
    const std::string& Path() const { return m_windows; }

private:
    std::string m_unix;
    std::string m_windows;
};

// Makes the folder (and every folder above it) of a Windows path on Z:.
inline bool MakeFolders(const std::string& windowsPath)
{
    const std::string unixPath = UnixPathOf(windowsPath);
    for (size_t at = 1; at <= unixPath.size(); ++at) {
        if (at < unixPath.size() && unixPath[at] != '/')
            continue;
        const std::string part = unixPath.substr(0, at);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// A folder path of exactly `length` characters below `parent`: folders
// named with the letter, 60 characters at most each. Made on disk.
inline std::string FolderOfLength(const std::string& parent, char letter, size_t length)
{
    std::string path = parent;
    while (path.size() < length) {
        const size_t left = length - path.size() - 1;
        // Never leave room for a backslash alone.
        const size_t piece = left <= 60 ? left : (left - 60 == 1 ? 58 : 60);
        path += "\\" + std::string(piece, letter);
    }
    return MakeFolders(path) ? path : std::string();
}

// A 24-bit BMP of one colour in a folder of a path of any length.
inline bool PutBmp(const std::string& windowsPath, int width, int height, COLORREF colour)
{
    const int stride = (width * 3 + 3) & ~3;
    std::vector<BYTE> bytes(54 + (size_t)stride * height, 0);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = 54;
    file.bfSize = (DWORD)bytes.size();
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    memcpy(&bytes[0], &file, 14);
    memcpy(&bytes[14], &info, 40);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = &bytes[54 + (size_t)y * stride + x * 3];
            p[0] = GetBValue(colour);
            p[1] = GetGValue(colour);
            p[2] = GetRValue(colour);
        }
    FILE* f = ::fopen(UnixPathOf(windowsPath).c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = ::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return ::fclose(f) == 0 && ok;
}

// A symbolic link named "loop" in the folder that leads back to the folder.
inline bool PutLoopLink(const std::string& windowsFolder)
{
    return ::symlink(".", (UnixPathOf(windowsFolder) + "/loop").c_str()) == 0;
}

// The folder followed `times` times through its loop link.
inline std::string ThroughLoop(const std::string& folder, int times)
{
    std::string path = folder;
    for (int i = 0; i < times; ++i)
        path += "\\loop";
    return path;
}

} // namespace longpath
