// Names as the disk holds them. The host's file systems hold a name (one
// element of a path) of at most 255 bytes, and they count its bytes in
// UTF-8, where a letter takes one to four: 255 Latin letters fit, 127 Greek
// or 85 Japanese ones do. The system's own checks count UTF-16 units
// instead, and Wine cuts a longer name at 255 bytes without an error, the
// extension with it, so that the file is then no picture to the program.
// Every name the program makes or takes is checked here first, while the
// user can still change it.
//
// Some names are refused before the disk sees them, as the system's file
// functions (Wine 8's as Windows') read a path: a name ending in a dot or a
// blank loses it there ("pic.jpg." is written, and looked for, as
// "pic.jpg"), and the names of the old devices (CON, NUL, COM1...) name the
// device whatever extension follows, in any folder. A file the host holds
// under such a name is listed, but reached under it is another file or
// none.
//
// Plain C++ that asks the system nothing: the program's strings are UTF-8
// (the process code page), their bytes the disk's.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

// The most bytes a name takes on the disk.
const size_t kLongestDiskName = 255;

// The first name of `path` (an element between "\" or "/" separators, or
// the whole text when it has none) longer than kLongestDiskName bytes:
// its offset in `*at` and its bytes in `*bytes`. False when every name
// fits (at and bytes untouched).
inline bool FindNameTooLongForDisk(const char* path, size_t* at, size_t* bytes)
{
    if (path == nullptr)
        return false;
    size_t start = 0;
    for (size_t i = 0;; ++i) {
        const char c = path[i];
        if (c == '\\' || c == '/' || c == '\0') {
            if (i - start > kLongestDiskName) {
                if (at != nullptr)
                    *at = start;
                if (bytes != nullptr)
                    *bytes = i - start;
                return true;
            }
            if (c == '\0')
                return false;
            start = i + 1;
        }
    }
}

inline bool NameFitsDisk(const char* path)
{
    return !FindNameTooLongForDisk(path, nullptr, nullptr);
}

// What the user is told of a name of `bytes` bytes, after the name itself
// (which the caller shows as its message shows names).
inline std::string DiskNameTooLongText(size_t bytes)
{
    return "This name is too long for the disk: it takes " + std::to_string(bytes) +
           " bytes, and a name can take at most " + std::to_string(kLongestDiskName) +
           " (a letter takes one byte in English, two in Greek or Russian, three in Chinese or Japanese).";
}

// The device the system reads the name as (its part before the first dot,
// blanks after it aside, in capitals: "NUL" for "nul .jpg"); empty when the
// name is a file's.
inline std::string DeviceNameOf(const char* name)
{
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    std::string base;
    for (const char* p = name != nullptr ? name : ""; *p != '\0' && *p != '.'; ++p)
        base += (*p >= 'a' && *p <= 'z') ? (char)(*p - 'a' + 'A') : *p;
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    for (const char* device : devices)
        if (base == device)
            return base;
    if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '1' &&
        base[3] <= '9')
        return base;
    return std::string();
}

// Why the program cannot make a file or folder of exactly this name (one
// element of a path, no separator in it but as a refused character): a
// sentence for the user, after the name itself as DiskNameTooLongText;
// empty when it can.
inline std::string WhyNameCannotBeMade(const char* name)
{
    const size_t bytes = name != nullptr ? strlen(name) : 0;
    if (bytes == 0)
        return "A name cannot be empty.";
    for (const char* p = name; *p != '\0'; ++p)
        if ((unsigned char)*p < 32 || strchr("\\/:*?\"<>|", *p) != nullptr)
            return "A name cannot contain any of the following characters:\n\\ / : * ? \" < > |";
    if (name[bytes - 1] == '.' || name[bytes - 1] == ' ')
        return "A name cannot end in a dot or a blank: the system drops it, and the file would be written and "
               "read under another name.";
    const std::string device = DeviceNameOf(name);
    if (!device.empty())
        return "The system keeps the name " + device +
               ", with any extension, for a device: no file or folder can be called so.";
    if (bytes > kLongestDiskName)
        return DiskNameTooLongText(bytes);
    return std::string();
}

// The first name of a full path that the program cannot make, past the
// path's root ("C:\", "\\server\share\", "\"): its offset in `*at`, its
// bytes in `*bytes` and WhyNameCannotBeMade's sentence in `*reason`.
// False when every name can be made. Empty names (a doubled or trailing
// separator) are no names.
inline bool FindNameThatCannotBeMade(const char* path, size_t* at, size_t* bytes, std::string* reason)
{
    if (path == nullptr)
        return false;
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    size_t start = 0;
    if (path[0] != '\0' && path[1] == ':') {
        start = 2;
    } else if (separator(path[0]) && separator(path[1])) {
        // A share: its server's and its own name are the network's.
        start = 2;
        for (int names = 0; names < 2 && path[start] != '\0'; ++names) {
            while (path[start] != '\0' && !separator(path[start]))
                ++start;
            if (names == 0 && path[start] != '\0')
                ++start;
        }
    }
    while (path[start] != '\0') {
        while (separator(path[start]))
            ++start;
        size_t end = start;
        while (path[end] != '\0' && !separator(path[end]))
            ++end;
        if (end > start) {
            const std::string name(path + start, end - start);
            const std::string why = WhyNameCannotBeMade(name.c_str());
            if (!why.empty()) {
                if (at != nullptr)
                    *at = start;
                if (bytes != nullptr)
                    *bytes = end - start;
                if (reason != nullptr)
                    *reason = why;
                return true;
            }
        }
        start = end;
    }
    return false;
}
