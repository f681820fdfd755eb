// File helpers shared by both builds. Only the path conversion differs: in the
// Winelib build it lives in PxFileWin32.cpp.
#include "image/PxFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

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

namespace {

// The folder part of a converted path with its closing slash, "" for a
// bare name.
std::string FolderOf(const std::string& nativePath)
{
    const size_t slash = nativePath.find_last_of('/');
    return slash == std::string::npos ? std::string() : nativePath.substr(0, slash + 1);
}

// A run of decimal digits as PxCreateTempFileNear writes numbers: no sign,
// no leading zero, not past INT_MAX.
bool ParseNumber(const std::string& text, long* value)
{
    if (text.empty() || text.size() > 10 || (text[0] == '0' && text.size() > 1))
        return false;
    long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    if (number > INT_MAX)
        return false;
    *value = number;
    return true;
}

// What a temporary name tells of its maker.
struct TempNameMaker
{
    long pid = 0;
    std::string host;  // empty for the earlier names that carry no host
};

// The temporary file name's parts: ".name.pid@host.number.tmp", or the
// earlier ".name.pid.number.tmp"; false for any other name. A host never
// holds an '@', a picture's name may.
bool ParseTempName(const std::string& name, TempNameMaker* maker)
{
    static const char kSuffix[] = ".tmp";
    const size_t suffixLength = sizeof kSuffix - 1;
    if (name.size() <= suffixLength + 1 || name[0] != '.' ||
        name.compare(name.size() - suffixLength, suffixLength, kSuffix) != 0)
        return false;
    const std::string stem = name.substr(1, name.size() - suffixLength - 1);  // name.pid[@host].number
    const size_t numberDot = stem.find_last_of('.');
    long number = 0;
    if (numberDot == std::string::npos || numberDot == 0 || !ParseNumber(stem.substr(numberDot + 1), &number))
        return false;
    const size_t at = stem.find_last_of('@', numberDot - 1);
    if (at != std::string::npos && at > 0) {
        const std::string host = stem.substr(at + 1, numberDot - at - 1);
        const size_t pidDot = stem.find_last_of('.', at - 1);
        // The picture's own name before the id is never empty.
        if (!host.empty() && pidDot != std::string::npos && pidDot > 0 &&
            ParseNumber(stem.substr(pidDot + 1, at - pidDot - 1), &maker->pid) && maker->pid > 0) {
            maker->host = host;
            return true;
        }
    }
    const size_t pidDot = stem.find_last_of('.', numberDot - 1);
    if (pidDot == std::string::npos || pidDot == 0)
        return false;
    maker->host.clear();
    return ParseNumber(stem.substr(pidDot + 1, numberDot - pidDot - 1), &maker->pid) && maker->pid > 0;
}

// Whether no process of this id runs. One that was killed but not yet
// collected by its parent still answers kill(); a killed Wine process is
// handed to process 1, which in a container may never collect it, so its
// state in /proc decides.
bool ProcessHasEnded(long pid)
{
    if (kill(static_cast<pid_t>(pid), 0) != 0)
        return errno == ESRCH;
    FILE* stat = fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!stat)
        return false;
    char line[512];
    const bool read = fgets(line, sizeof line, stat) != nullptr;
    fclose(stat);
    // "pid (command) state ...": the command may hold spaces and brackets.
    const char* close = read ? strrchr(line, ')') : nullptr;
    return close && close[1] == ' ' && (close[2] == 'Z' || close[2] == 'X');
}

std::mutex g_sweptLock;
std::set<std::string>& SweptFolders()
{
    static std::set<std::string> folders;
    return folders;
}

}  // namespace

std::string PxThisHost()
{
    // uname, not gethostname: in the Winelib build that name is Winsock's.
    struct utsname system;
    if (uname(&system) != 0 || !*system.nodename)
        return "localhost";
    const char* name = system.nodename;
    std::string host;
    // Kept to what a file name holds anywhere; a host has no '@' then.
    for (const char* c = name; *c && host.size() < 64; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                           *c == '-' || *c == '.' || *c == '_';
        host += plain ? *c : '_';
    }
    return host;
}

std::string PxTempFileName(const std::string& name, long pid, const std::string& host, unsigned long number)
{
    return "." + name + "." + std::to_string(pid) + "@" + host + "." + std::to_string(number) + ".tmp";
}

size_t PxRemoveDeadTempFiles(const std::string& nativeFolder)
{
    std::string folder = nativeFolder.empty() ? std::string("./") : nativeFolder;
    if (folder.back() != '/')
        folder += '/';
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return 0;
    // A folder shared over the network holds the temporaries of saves
    // running on other machines, whose process ids mean nothing here: only
    // a name of this host tells of a process that has surely ended. The
    // earlier names carry no host; they go only once a day old, which no
    // save in progress is.
    const std::string host = PxThisHost();
    const time_t dayAgo = time(nullptr) - 24 * 60 * 60;
    std::vector<std::pair<std::string, bool>> leftovers;  // path, and whether it must be a day old
    while (const dirent* entry = readdir(listing)) {
        TempNameMaker maker;
        if (!ParseTempName(entry->d_name, &maker) || (!maker.host.empty() && maker.host != host) ||
            !ProcessHasEnded(maker.pid))
            continue;
        leftovers.emplace_back(folder + entry->d_name, maker.host.empty());
    }
    closedir(listing);
    size_t removed = 0;
    for (const auto& leftover : leftovers) {
        struct stat info;
        if (lstat(leftover.first.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            (!leftover.second || info.st_mtime < dayAgo) && unlink(leftover.first.c_str()) == 0)
            ++removed;
    }
    return removed;
}

void PxRemoveDeadTempFilesOnce(const std::string& nativeTarget)
{
    const std::string folder = FolderOf(nativeTarget);
    {
        std::lock_guard<std::mutex> lock(g_sweptLock);
        if (!SweptFolders().insert(folder).second)
            return;
    }
    PxRemoveDeadTempFiles(folder);
}

void PxForgetSweptFolders()
{
    std::lock_guard<std::mutex> lock(g_sweptLock);
    SweptFolders().clear();
}

FILE* PxCreateTempFileNear(const std::string& nativeTarget, std::string* tempPath)
{
    if (nativeTarget.empty() || !tempPath)
        return nullptr;
    const size_t slash = nativeTarget.find_last_of('/');
    const std::string folder = FolderOf(nativeTarget);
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
    const std::string host = PxThisHost();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate =
            folder + PxTempFileName(name, static_cast<long>(getpid()), host, counter.fetch_add(1));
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

int PxRemoveTree(const std::string& nativePath)
{
    struct stat facts;
    if (lstat(nativePath.c_str(), &facts) != 0)
        return errno == ENOENT ? 0 : errno;
    int refused = 0;
    if (S_ISDIR(facts.st_mode)) {
        if (DIR* folder = opendir(nativePath.c_str())) {
            std::vector<std::string> names;
            while (const dirent* entry = readdir(folder))
                if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                    names.push_back(entry->d_name);
            closedir(folder);
            for (const std::string& name : names) {
                const int error = PxRemoveTree(nativePath + "/" + name);
                if (refused == 0)
                    refused = error;
            }
        }
        if (rmdir(nativePath.c_str()) != 0 && errno != ENOENT && refused == 0)
            refused = errno;
    } else if (unlink(nativePath.c_str()) != 0 && errno != ENOENT) {
        refused = errno;
    }
    return refused;
}
