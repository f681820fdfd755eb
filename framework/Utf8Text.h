// Whole characters in the program's char strings. The process code page is
// UTF-8 (the manifest's active code page), so one character takes 1 to 4
// bytes, and a cut at a byte count can split one; the system's own limits
// (MAX_PATH, a control's text) count UTF-16 code units instead, in which a
// character beyond U+FFFF (an emoji) takes two.
//
// Plain C++ that asks the system nothing, so that the Win32-free code
// (app/core, tools/core) uses it too, and the same in a test binary with
// another code page.
//
// A well-formed sequence is one character. Any other byte (a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate's
// code, a byte of an older version's Windows-1252 text) is a character of
// its own, counted as one UTF-16 unit: where MultiByteToWideChar joins a
// few such bytes into one U+FFFD the count here is at most one higher.
#pragma once

#include <cstddef>
#include <cstring>

// The bytes of the character at text[0], of `length` bytes left (0 when
// none are).
inline size_t Utf8CharSize(const char* text, size_t length)
{
    if (length == 0)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char lead = p[0];
    size_t size;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        if (lead == 0xE0)
            low = 0xA0; // shorter forms are overlong
        else if (lead == 0xED)
            high = 0x9F; // U+D800..U+DFFF are surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    } else {
        return 1;
    }
    if (length < size || p[1] < low || p[1] > high)
        return 1;
    for (size_t i = 2; i < size; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 1;
    return size;
}

// Where the character after the one starting at `at` starts.
inline size_t Utf8NextChar(const char* text, size_t length, size_t at)
{
    return at >= length ? length : at + Utf8CharSize(text + at, length - at);
}

// Where the character that ends at `at` (a character boundary) starts; 0
// at the start.
inline size_t Utf8PrevChar(const char* text, size_t at)
{
    if (at == 0)
        return 0;
    // A lead byte is at most three continuation bytes back.
    size_t lead = at - 1;
    while (lead > 0 && at - lead < 4 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80)
        --lead;
    return lead + Utf8CharSize(text + lead, at - lead) == at ? lead : at - 1;
}

// The byte length of the longest start of the text that has at most
// `limit` bytes and ends between two characters.
inline size_t Utf8CutLength(const char* text, size_t length, size_t limit)
{
    if (length <= limit)
        return length;
    if ((static_cast<unsigned char>(text[limit]) & 0xC0) != 0x80)
        return limit;
    size_t lead = limit;
    while (lead > 0 && limit - lead < 3 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80)
        --lead;
    return lead + Utf8CharSize(text + lead, length - lead) > limit ? lead : limit;
}

// The characters of the text.
inline size_t Utf8CharCount(const char* text, size_t length)
{
    size_t count = 0;
    for (size_t at = 0; at < length; at = Utf8NextChar(text, length, at))
        ++count;
    return count;
}

// The UTF-16 code units of the text: what the system counts.
inline size_t Utf8Utf16Length(const char* text, size_t length)
{
    size_t units = 0;
    for (size_t at = 0; at < length;) {
        const size_t size = Utf8CharSize(text + at, length - at);
        units += size == 4 ? 2 : 1;
        at += size;
    }
    return units;
}

// The byte length of the longest start of the text of at most `units`
// UTF-16 code units, whole characters only.
inline size_t Utf8CutUtf16(const char* text, size_t length, size_t units)
{
    size_t at = 0;
    while (at < length) {
        const size_t size = Utf8CharSize(text + at, length - at);
        const size_t need = size == 4 ? 2 : 1;
        if (need > units)
            break;
        units -= need;
        at += size;
    }
    return at;
}

// Copies as much of `source` as fits `size` bytes with its terminating NUL,
// whole characters only (where lstrcpyn cuts at the byte); the bytes copied.
inline size_t Utf8CopyCut(char* target, size_t size, const char* source)
{
    if (target == nullptr || size == 0)
        return 0;
    const char* from = source != nullptr ? source : "";
    // Far enough to see the whole character that the cut falls in.
    const size_t length = Utf8CutLength(from, strnlen(from, size + 3), size - 1);
    memmove(target, from, length);
    target[length] = '\0';
    return length;
}
