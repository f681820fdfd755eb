#include "tools/EmailAccount.h"

#include <windows.h>

#include <string>
#include <vector>

#include "framework/Archive.h"

IMPLEMENT_SERIAL(EmailAccount, CObject, 1)

namespace {

// Earlier versions ran in the system's ANSI code page (1252 on a Western
// system) and stored the list's strings in it; this one runs in UTF-8. A
// stored string that is not UTF-8 is such a string: it is read in that code
// page. ASCII reads the same either way.
CString StoredText(const CString& bytes)
{
    const int n = bytes.GetLength();
    if (n == 0 || ::GetACP() != CP_UTF8 ||
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, n, nullptr, 0) > 0)
        return bytes;
    DWORD legacy = 0;
    if (::GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                         reinterpret_cast<LPWSTR>(&legacy), sizeof(legacy) / sizeof(WCHAR)) == 0 ||
        legacy == CP_UTF8 || legacy == 0)
        legacy = 1252;
    std::vector<WCHAR> wide((size_t)n);
    int nWide = ::MultiByteToWideChar(legacy, 0, bytes, n, wide.data(), n);
    int nUtf8 = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), nWide, nullptr, 0, nullptr, nullptr);
    if (nWide <= 0 || nUtf8 <= 0)
        return bytes;
    std::string utf8((size_t)nUtf8, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), nWide, &utf8[0], nUtf8, nullptr, nullptr);
    return CString(utf8.data(), nUtf8);
}

} // namespace

EmailAccount::EmailAccount() : m_needsAuth(0), m_port(25)
{
}

void EmailAccount::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << (int)m_needsAuth << (int)m_port;
        ar << m_name << m_address << m_server << m_login << m_password;
    }
    else
    {
        int needsAuth = 0;
        int port = 0;
        ar >> needsAuth >> port;
        m_needsAuth = needsAuth;
        m_port = port;
        ar >> m_name >> m_address >> m_server >> m_login >> m_password;
        for (CString* p : {&m_name, &m_address, &m_server, &m_login, &m_password})
            *p = StoredText(*p);
    }
}

void EmailAccount::CopyFrom(const EmailAccount& other)
{
    m_needsAuth = other.m_needsAuth;
    m_port = other.m_port;
    m_name = other.m_name;
    m_address = other.m_address;
    m_server = other.m_server;
    m_login = other.m_login;
    m_password = other.m_password;
}
