// File helpers shared by both builds. Only the path conversion differs: in the
// Winelib build it lives in PxFileWin32.cpp.
#include "image/PxFile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef PX_WIN32
bool PxNativePath(const char* path, std::string* nativePath)
{
    if (!path || !*path || !nativePath)
        return false;
    *nativePath = path;
    return true;
}
#endif

FILE* PxOpenFile(const char* path, const char* mode)
{
    std::string nativePath;
    if (!mode || !PxNativePath(path, &nativePath))
        return nullptr;
    return fopen(nativePath.c_str(), mode);
}

bool PxResolveLinks(std::string* nativePath)
{
    if (!nativePath || nativePath->empty())
        return false;
    // The kernel gives up on a chain of 40 links; so does this.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info;
        if (lstat(nativePath->c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        std::string linkText(info.st_size > 0 ? static_cast<size_t>(info.st_size) + 1 : 4096, '\0');
        const ssize_t length = readlink(nativePath->c_str(), &linkText[0], linkText.size());
        if (length <= 0 || static_cast<size_t>(length) >= linkText.size())
            return false;
        linkText.resize(static_cast<size_t>(length));
        if (linkText[0] != '/') {
            const size_t slash = nativePath->find_last_of('/');
            if (slash != std::string::npos)
                linkText = nativePath->substr(0, slash + 1) + linkText;
        }
        *nativePath = linkText;
    }
    return false;
}

FILE* PxCreateTempFileNear(const std::string& nativeTarget, std::string* tempPath)
{
    if (nativeTarget.empty() || !tempPath)
        return nullptr;
    const size_t slash = nativeTarget.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : nativeTarget.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? nativeTarget : nativeTarget.substr(slash + 1);
    if (name.empty())
        return nullptr;
    // Leave room for the prefix and suffix within the 255-byte name limit.
    if (name.size() > 200)
        name.resize(200);

    // A replaced file keeps its permissions; a new one gets the usual ones
    // (0666 less the umask, applied by open).
    struct stat existing;
    const bool hasExisting = stat(nativeTarget.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    // Renaming over a file needs only the folder's permission; a file the
    // user may not write stays as it is, as it would under a plain open.
    if (hasExisting && access(nativeTarget.c_str(), W_OK) != 0)
        return nullptr;

    static std::atomic<uint32_t> counter(0);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = folder + "." + name + "." + std::to_string(static_cast<long>(getpid())) + "." +
                                      std::to_string(counter.fetch_add(1)) + ".tmp";
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        if (hasExisting)
            fchmod(fd, existing.st_mode & 07777);
        FILE* file = fdopen(fd, "wb");
        if (!file) {
            close(fd);
            unlink(candidate.c_str());
            return nullptr;
        }
        *tempPath = candidate;
        return file;
    }
    return nullptr;
}

bool PxReplaceFile(const std::string& tempPath, const std::string& nativeTarget)
{
    return rename(tempPath.c_str(), nativeTarget.c_str()) == 0;
}

bool PxRemoveFile(const std::string& nativePath)
{
    return unlink(nativePath.c_str()) == 0;
}
