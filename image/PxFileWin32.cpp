// Path conversion of the Winelib build: the C runtime here is glibc's, which
// cannot open "C:\..." paths, so drive-letter and UNC paths go through Wine's
// mapping of drives to Unix folders.
#include "image/PxFile.h"

#include <cctype>
#include <vector>

#define NOMINMAX
#include <windows.h>

static bool IsWindowsPath(const char* path)
{
    const bool driveLetter = isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
    const bool unc = path[0] == '\\' && path[1] == '\\';
    return driveLetter || unc;
}

bool PxNativePath(const char* path, std::string* nativePath)
{
    if (!path || !*path || !nativePath)
        return false;
    if (!IsWindowsPath(path)) {
        *nativePath = path;
        return true;
    }
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (wideLength <= 0)
        return false;
    std::vector<WCHAR> wide(static_cast<size_t>(wideLength));
    if (MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), wideLength) <= 0)
        return false;
    char* unixPath = wine_get_unix_file_name(wide.data());
    if (!unixPath)
        return false;
    *nativePath = unixPath;
    HeapFree(GetProcessHeap(), 0, unixPath);
    return true;
}
