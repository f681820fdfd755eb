/*
 * Takes and returns menu item text as ANSI but stores it as UTF-16. Each conversion asks the
 * system twice, first for the size and then for the text.
 */
#include "app/OwnerMenuItem.h"

#include <vector>

void OwnerMenuItem::SetText(LPCSTR text)
{
    m_text.clear();
    if (!text || !*text)
        return;
    const int count = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // The count includes the closing NUL, so 1 means no text and 0 a failure.
    if (count <= 1)
        return;
    std::vector<WCHAR> wide((size_t)count);
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), count);
    m_text.assign(reinterpret_cast<const char16_t*>(wide.data()), (size_t)count - 1);
}

CString OwnerMenuItem::GetText() const
{
    if (m_text.empty())
        return CString();
    const LPCWSTR wide = reinterpret_cast<LPCWSTR>(m_text.c_str());
    const int count = ::WideCharToMultiByte(CP_ACP, 0, wide, (int)m_text.size(), nullptr, 0, nullptr, nullptr);
    // The extra zero byte ends the string, since the count leaves out the NUL.
    std::vector<char> narrow((size_t)count + 1, 0);
    ::WideCharToMultiByte(CP_ACP, 0, wide, (int)m_text.size(), narrow.data(), count, nullptr, nullptr);
    return CString(narrow.data());
}
