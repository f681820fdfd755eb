// The damaged forms a stored value is tried in, as a user's registry comes
// to hold them (a disk error, a cleaning tool, a hand edit, another
// program's value under the same name): cut short, random bytes, a
// megabyte of random bytes, a string or a number in place of binary data,
// the good bytes followed by junk, and a count beyond any real table.
#pragma once

#include <windows.h>
#include <stdint.h>
#include <algorithm>
#include <string>
#include <vector>

#include "UiTestSupport.h"

namespace uitest {

// The same bytes on every run for a seed.
inline Bytes RandomBytes(size_t size, uint32_t seed)
{
    Bytes bytes(size);
    uint32_t state = seed * 2654435761u + 1;
    for (BYTE& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = (BYTE)(state >> 24);
    }
    return bytes;
}

struct DamagedForm
{
    std::string what;
    DWORD type;
    Bytes bytes;
};

// The good value with the count at `at` (the archive's 16-bit form, or
// a 32-bit one when wide) replaced by one no real table reaches.
inline Bytes WithAbsurdCount(const Bytes& good, size_t at, bool wide = false)
{
    Bytes bytes(good.begin(), good.begin() + (std::min)(at, good.size()));
    if (wide) {
        for (BYTE b : {0xFF, 0xFF, 0xFF, 0x0F})
            bytes.push_back(b);
        at += 4;
    } else {
        // The escape, then a 32-bit count.
        for (BYTE b : {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F})
            bytes.push_back(b);
        at += 2;
    }
    if (at < good.size())
        bytes.insert(bytes.end(), good.begin() + at, good.end());
    return bytes;
}

// Every form but the count, which depends on the value's layout.
inline std::vector<DamagedForm> DamagedForms(const Bytes& good)
{
    const char text[] = "File=Open;Alt+F4";
    Bytes withJunk = good;
    for (BYTE b : {0x00, 0x00, 0x00, 0x00, 0xA5})
        withJunk.push_back(b);
    // Cut inside a record: a table of fixed-size records cut at a record's
    // end is a shorter table, which no reader can tell from one a user made.
    const size_t cut = good.size() / 2 - (good.size() / 2 % 2 == 0 && good.size() >= 4 ? 1 : 0);
    return {
        {"cut", REG_BINARY, Bytes(good.begin(), good.begin() + cut)},
        {"random bytes", REG_BINARY, RandomBytes((std::max)(good.size(), (size_t)64), 7)},
        {"1 MB of random bytes", REG_BINARY, RandomBytes(1 << 20, 11)},
        {"a string", REG_SZ, Bytes(text, text + sizeof text)},
        {"a number", REG_DWORD, {0x01, 0x00, 0x00, 0x00}},
        {"junk after the good bytes", REG_BINARY, withJunk},
    };
}

} // namespace uitest
