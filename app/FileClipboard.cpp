// Files on the clipboard in the shell's formats.
#include "app/FileClipboard.h"

#include <shlobj.h>
#include <cstdlib>
#include <cstring>

const char kPreferredDropEffect[] = "Preferred DropEffect";

namespace {

// The DROPFILES header as stored: five 32-bit fields, whatever the size of
// the platform's own types.
const uint32_t kDropHeaderSize = 20;

uint32_t ReadU32(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

void WriteU32(uint8_t* p, uint32_t value)
{
    p[0] = (uint8_t)value;
    p[1] = (uint8_t)(value >> 8);
    p[2] = (uint8_t)(value >> 16);
    p[3] = (uint8_t)(value >> 24);
}

// The code page of a program that names none of its own (every program
// of the era before UTF-8): the system locale's, whatever this process's
// own is.
UINT SystemAnsiCodePage()
{
    char text[8] = "";
    if (::GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, text, sizeof text) > 0) {
        const UINT codePage = (UINT)strtoul(text, nullptr, 10);
        if (codePage != 0 && ::IsValidCodePage(codePage))
            return codePage;
    }
    return ::GetACP();
}

// Text of a code page in this process's.
CString FromCodePage(UINT codePage, const char* text, int length)
{
    if (codePage == ::GetACP())
        return CString(text, length);
    const int units = ::MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    std::vector<WCHAR> wide((size_t)units + 1, 0);
    ::MultiByteToWideChar(codePage, 0, text, length, wide.data(), units);
    return CString(wide.data());
}

HGLOBAL BlockOf(const void* data, size_t size)
{
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, size);
    if (!block)
        return nullptr;
    void* target = ::GlobalLock(block);
    if (!target) {
        ::GlobalFree(block);
        return nullptr;
    }
    memcpy(target, data, size);
    ::GlobalUnlock(block);
    return block;
}

} // namespace

std::vector<uint8_t> BuildDropFilesBlock(const char* names, UINT length)
{
    // The list keeps its NUL separators and closing double NUL: converted
    // as `length` bytes, not as a C string.
    int wide = length ? ::MultiByteToWideChar(CP_ACP, 0, names, (int)length, nullptr, 0) : 0;
    std::vector<uint8_t> block(kDropHeaderSize + 2 * (size_t)wide + 4, 0);
    WriteU32(&block[0], kDropHeaderSize);
    WriteU32(&block[16], 1);
    if (wide > 0)
        ::MultiByteToWideChar(CP_ACP, 0, names, (int)length, reinterpret_cast<WCHAR*>(&block[kDropHeaderSize]),
                              wide);
    // A list given without its closing NULs still ends with two wide NULs
    // (the block was zero-filled four bytes beyond it); a complete one is
    // trimmed back to its exact size.
    size_t end = kDropHeaderSize + 2 * (size_t)wide;
    if (wide >= 2 && block[end - 1] == 0 && block[end - 2] == 0 && block[end - 3] == 0 && block[end - 4] == 0)
        block.resize(end);
    return block;
}

std::vector<CString> ReadDropFilesBlock(const uint8_t* block, size_t size)
{
    std::vector<CString> paths;
    if (!block || size < kDropHeaderSize)
        return paths;
    const uint32_t offset = ReadU32(block);
    const bool wideList = ReadU32(block + 16) != 0;
    if (offset < kDropHeaderSize || offset >= size)
        return paths;
    if (wideList) {
        const size_t count = (size - offset) / 2;
        const WCHAR* text = reinterpret_cast<const WCHAR*>(block + offset);
        size_t i = 0;
        while (i < count && text[i]) {
            size_t end = i;
            while (end < count && text[end])
                ++end;
            if (end == count)
                return std::vector<CString>(); // no terminator: damaged
            const int bytes = ::WideCharToMultiByte(CP_ACP, 0, text + i, (int)(end - i), nullptr, 0, nullptr, nullptr);
            std::vector<char> ansi((size_t)bytes + 1, '\0');
            ::WideCharToMultiByte(CP_ACP, 0, text + i, (int)(end - i), ansi.data(), bytes, nullptr, nullptr);
            paths.push_back(CString(ansi.data()));
            i = end + 1;
        }
    } else {
        // 8-bit names are a program's that has no code page of its own, so
        // their bytes are letters of the system's, not of this process's.
        const UINT codePage = SystemAnsiCodePage();
        const char* text = reinterpret_cast<const char*>(block + offset);
        const size_t count = size - offset;
        size_t i = 0;
        while (i < count && text[i]) {
            const void* nul = memchr(text + i, 0, count - i);
            if (!nul)
                return std::vector<CString>();
            const size_t end = static_cast<const char*>(nul) - text;
            paths.push_back(FromCodePage(codePage, text + i, (int)(end - i)));
            i = end + 1;
        }
    }
    return paths;
}

BOOL PutFilesOnClipboard(const char* names, UINT length, BOOL copy)
{
    const UINT effectFormat = ::RegisterClipboardFormatA(kPreferredDropEffect);
    const std::vector<uint8_t> drop = BuildDropFilesBlock(names, length);
    uint8_t effectBytes[4];
    WriteU32(effectBytes, copy ? 1 : 2);

    if (!::OpenClipboard(nullptr))
        return FALSE;
    ::EmptyClipboard();
    if (HGLOBAL block = BlockOf(drop.data(), drop.size()))
        if (!::SetClipboardData(CF_HDROP, block))
            ::GlobalFree(block);
    if (HGLOBAL block = BlockOf(effectBytes, sizeof(effectBytes)))
        if (!::SetClipboardData(effectFormat, block))
            ::GlobalFree(block);
    return ::CloseClipboard();
}
