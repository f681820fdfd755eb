#include "framework/TypedPath.h"

#include "framework/DiskName.h"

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

namespace {

// The path of a typed "\\?\" or "\\.\" form (the system's namespaces) as
// the program names it: "\\?\C:\pics" is "C:\pics", "\\?\UNC\server\share"
// is "\\server\share". Empty for what names no folder or file there (a
// device, a volume); the text itself when it has neither prefix.
CString OutOfNamespace(const CString& text)
{
    if (text.GetLength() < 4 || !IsSeparator((WCHAR)(BYTE)text[0]) || !IsSeparator((WCHAR)(BYTE)text[1]) ||
        (text[2] != '?' && text[2] != '.') || !IsSeparator((WCHAR)(BYTE)text[3]))
        return text;
    const CString rest = text.Mid(4);
    if (rest.GetLength() >= 3 && ::IsCharAlphaA(rest[0]) && rest[1] == ':' && IsSeparator((WCHAR)(BYTE)rest[2]))
        return rest;
    if (text[2] == '?' && rest.GetLength() > 4 && rest.Left(3).CompareNoCase("UNC") == 0 &&
        IsSeparator((WCHAR)(BYTE)rest[3]))
        return "\\\\" + rest.Mid(4);
    return CString();
}

// Where the last name of the path starts, past any trailing separators,
// and where it ends.
void LastName(const std::vector<WCHAR>& path, size_t* start, size_t* end)
{
    size_t length = (size_t)::lstrlenW(path.data());
    while (length > 0 && IsSeparator(path[length - 1]))
        --length;
    size_t first = length;
    while (first > 0 && !IsSeparator(path[first - 1]) && !(first == 2 && path[1] == L':'))
        --first;
    *start = first;
    *end = length;
}

// Whether the system's reading of a full path would change the name: drop
// its trailing dots and blanks ("pic.jpg." is "pic.jpg" to it) or take it
// for a device ("con.jpg" is "\\.\con"). "." and ".." are steps, not
// names.
bool SystemRewritesName(const std::vector<WCHAR>& path, size_t start, size_t end)
{
    if (start == end)
        return false;
    bool onlyDots = true;
    for (size_t i = start; i < end; ++i)
        onlyDots = onlyDots && (path[i] == L'.' || path[i] == L' ');
    if (onlyDots)
        return false;
    if (path[end - 1] == L'.' || path[end - 1] == L' ')
        return true;
    std::vector<WCHAR> name(path.begin() + (ptrdiff_t)start, path.begin() + (ptrdiff_t)end);
    name.push_back(0);
    return !DeviceNameOf(Narrow(name.data())).empty();
}

} // namespace

CString AfxTypedPath(LPCSTR typed, LPCSTR base)
{
    CString text(typed != nullptr ? typed : "");
    text.Trim(" \t\r\n");
    if (text.GetLength() >= 2 && text[0] == '"' && text[text.GetLength() - 1] == '"') {
        text = text.Mid(1, text.GetLength() - 2);
        text.Trim(" \t\r\n");
    }
    text = OutOfNamespace(text);
    if (text.IsEmpty())
        return text;
    // A drive alone is its root: the current folder the system keeps for
    // each drive is nothing a user sees.
    if (text.GetLength() == 2 && text[1] == ':' && ::IsCharAlphaA(text[0]))
        text += '\\';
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
    if (path[0] == L'/') {
        // The host reads any run of leading slashes as its root: "//home"
        // is "/home" there, no network path.
        size_t slashes = 0;
        while (path[slashes] == L'/')
            ++slashes;
        std::vector<WCHAR> host(path.begin() + (ptrdiff_t)(slashes - 1), path.end());
        std::vector<WCHAR> onDrive = HostPathOnDrive(host);
        if (!onDrive.empty())
            path.swap(onDrive);
    }
    for (WCHAR& c : path)
        if (c == L'/')
            c = L'\\';
    // The last name goes on as typed where the system would change it: the
    // caller that makes or opens a file refuses it with the reason, instead
    // of another file being reached.
    size_t start = 0, end = 0;
    LastName(path, &start, &end);
    std::vector<WCHAR> kept;
    if (SystemRewritesName(path, start, end)) {
        kept.assign(path.begin() + (ptrdiff_t)start, path.begin() + (ptrdiff_t)end);
        path.resize(start);
        if (path.empty())
            path.push_back(L'.');
        path.push_back(0);
    }
    std::vector<WCHAR> full = FullPath(path);
    if (full.empty())
        return CString();

    // A root keeps its separator: "C:\", "\\server\share\" (a share's root
    // is the share itself, so its separator goes too).
    size_t length = (size_t)::lstrlenW(full.data());
    const size_t rootLength = (length >= 3 && full[1] == L':' && IsSeparator(full[2])) ? 3 : 1;
    while (length > rootLength && IsSeparator(full[length - 1]))
        full[--length] = 0;
    if (!kept.empty()) {
        full.resize(length);
        if (!IsSeparator(full[length - 1]))
            full.push_back(L'\\');
        full.insert(full.end(), kept.begin(), kept.end());
        full.push_back(0);
    }
    return Narrow(full.data());
}
