#include "app/PathAccess.h"

std::vector<WCHAR> WidePath(LPCSTR path)
{
    const char* text = path != nullptr ? path : "";
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::vector<WCHAR> wide(length > 0 ? (size_t)length : 1, 0);
    if (length > 0)
        ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    return wide;
}

CString NarrowName(const WCHAR* name)
{
    const int length = ::WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return CString();
    std::vector<char> narrow((size_t)length, 0);
    ::WideCharToMultiByte(CP_ACP, 0, name, -1, narrow.data(), length, nullptr, nullptr);
    return CString(narrow.data());
}

BOOL ReadFileFacts(LPCSTR path, WIN32_FILE_ATTRIBUTE_DATA* facts)
{
    if (path == nullptr || *path == '\0') {
        ::SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return ::GetFileAttributesExW(WidePath(path).data(), GetFileExInfoStandard, facts);
}

CString SystemErrorText(DWORD code)
{
    char* text = nullptr;
    ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    CString result(text != nullptr ? text : "");
    if (text != nullptr)
        ::LocalFree(text);
    result.TrimRight("\r\n .");
    return result;
}

CFolderSearch::~CFolderSearch()
{
    if (m_search != INVALID_HANDLE_VALUE)
        ::FindClose(m_search);
}

BOOL CFolderSearch::Start(LPCSTR folder)
{
    if (m_search != INVALID_HANDLE_VALUE) {
        ::FindClose(m_search);
        m_search = INVALID_HANDLE_VALUE;
    }
    CString pattern(folder != nullptr ? folder : "");
    if (pattern.IsEmpty()) {
        m_error = ERROR_PATH_NOT_FOUND;
        return FALSE;
    }
    if (pattern[pattern.GetLength() - 1] != '\\')
        pattern += '\\';
    pattern += "*.*";
    m_search = ::FindFirstFileW(WidePath(pattern).data(), &m_entry);
    if (m_search == INVALID_HANDLE_VALUE) {
        m_error = ::GetLastError();
        return FALSE;
    }
    m_error = ERROR_SUCCESS;
    m_name = NarrowName(m_entry.cFileName);
    return TRUE;
}

BOOL CFolderSearch::Next()
{
    if (m_search == INVALID_HANDLE_VALUE || !::FindNextFileW(m_search, &m_entry))
        return FALSE;
    m_name = NarrowName(m_entry.cFileName);
    return TRUE;
}
