#include "framework/TypedPath.h"

#include <string.h>
#include <vector>

namespace {

std::vector<WCHAR> Widen(LPCSTR text, UINT codePage)
{
    const int length = ::MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    std::vector<WCHAR> wide(length > 0 ? (size_t)length : 1, 0);
    if (length > 0)
        ::MultiByteToWideChar(codePage, 0, text, -1, wide.data(), length);
    return wide;
}

CString Narrow(const WCHAR* wide)
{
    const int length = ::WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return CString();
    std::vector<char> text((size_t)length, '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), length, nullptr, nullptr);
    return CString(text.data());
}

// The drive path of a host path, through Wine's own conversion (exported
// by kernel32 under Wine only). The host names files in UTF-8.
std::vector<WCHAR> HostPathOnDrive(const std::vector<WCHAR>& path)
{
    typedef WCHAR*(CDECL * ToDosName)(LPCSTR);
    static const ToDosName toDos =
        (ToDosName)::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name");
    if (toDos == nullptr)
        return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, path.data(), -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::vector<char> host((size_t)length, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, path.data(), -1, host.data(), length, nullptr, nullptr);
    WCHAR* dos = toDos(host.data());
    if (dos == nullptr)
        return {};
    std::vector<WCHAR> result(dos, dos + ::lstrlenW(dos) + 1);
    ::HeapFree(::GetProcessHeap(), 0, dos);
    return result;
}

std::vector<WCHAR> FullPath(const std::vector<WCHAR>& path)
{
    std::vector<WCHAR> full(MAX_PATH, 0);
    for (;;) {
        const DWORD length = ::GetFullPathNameW(path.data(), (DWORD)full.size(), full.data(), nullptr);
        if (length == 0)
            return {};
        if (length < full.size())
            return full;
        full.assign((size_t)length + 1, 0);
    }
}

bool IsSeparator(WCHAR c) { return c == L'\\' || c == L'/'; }

} // namespace

CString AfxTypedPath(LPCSTR typed)
{
    return AfxTypedPath(typed, nullptr);
}

CString AfxTypedPath(LPCSTR typed, LPCSTR base)
{
    CString text(typed != nullptr ? typed : "");
    text.Trim(" \t\r\n");
    if (text.GetLength() >= 2 && text[0] == '"' && text[text.GetLength() - 1] == '"') {
        text = text.Mid(1, text.GetLength() - 2);
        text.Trim(" \t\r\n");
    }
    if (text.IsEmpty())
        return text;
    if (base != nullptr && base[0] != '\0') {
        // Text is all there is to tell a relative path by: "C:name" is one
        // of the drive's current folder, which the system resolves; a
        // single "/" starts a host path.
        const bool rooted = IsSeparator((WCHAR)(BYTE)text[0]);
        if (!rooted && text[1] != ':')
            text = CString(base) + "\\" + text;
        else if (text[0] == '\\' && !IsSeparator((WCHAR)(BYTE)text[1]) && base[1] == ':')
            text = CString(base).Left(2) + text;
    }

    std::vector<WCHAR> path = Widen(text, CP_ACP);
    if (path[0] == L'/' && path[1] != L'/') {
        std::vector<WCHAR> onDrive = HostPathOnDrive(path);
        if (!onDrive.empty())
            path.swap(onDrive);
    }
    for (WCHAR& c : path)
        if (c == L'/')
            c = L'\\';
    std::vector<WCHAR> full = FullPath(path);
    if (full.empty())
        return CString();

    // A root keeps its separator: "C:\", "\\server\share\" (a share's root
    // is the share itself, so its separator goes too).
    size_t length = (size_t)::lstrlenW(full.data());
    const size_t rootLength = (length >= 3 && full[1] == L':' && IsSeparator(full[2])) ? 3 : 1;
    while (length > rootLength && IsSeparator(full[length - 1]))
        full[--length] = 0;
    return Narrow(full.data());
}
