// Names as the disk holds them. The host's file systems hold a name (one
// element of a path) of at most 255 bytes, and they count its bytes in
// UTF-8, where a letter takes one to four: 255 Latin letters fit, 127 Greek
// or 85 Japanese ones do. The system's own checks count UTF-16 units
// instead, and Wine cuts a longer name at 255 bytes without an error, the
// extension with it, so that the file is then no picture to the program.
// Every name the program makes or takes is checked here first, while the
// user can still change it.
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
