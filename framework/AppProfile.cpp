// The application profile. After SetRegistryKey it lives in the registry:
//     HKCU\Software\<registry key>\<title>\<section>   (key not empty)
//     HKCU\Software\<title>\<section>                  (key empty)
// with integers as REG_DWORD, strings as REG_SZ and binary values as
// REG_BINARY. Before that, in an .INI file named after the program, where
// binary values are stored as text (two letters 'A'..'P' per byte, low
// nibble first).
#include "framework/App.h"

#include <stdio.h>

// From this call on the profile methods use the registry instead of the .INI file, because they
// choose by whether m_pszRegistryKey is null. A null argument is stored as an empty string, which
// still selects the registry but leaves out one key level.
void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey != nullptr ? lpszRegistryKey : "";
    // Points into m_strRegistryKey's own text, so it has to be taken again after every assignment
    // to that string.
    m_pszRegistryKey = m_strRegistryKey;
    SetCurrentHandles();
}

// The other overload keeps the text in m_strRegistryKey, so the local string may end with this
// call.
void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString strKey;
    strKey.LoadString(nIDRegistryKey);
    SetRegistryKey(strKey);
}

HKEY CWinApp::GetAppRegistryKey()
{
    if (m_pszRegistryKey == nullptr)
        return nullptr;
    // The title names the last key of the path, so it has to be loaded before m_pszAppName is used
    // below.
    SetCurrentHandles();
    HKEY hSoftKey = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_WRITE | KEY_READ, &hSoftKey) != ERROR_SUCCESS)
        return nullptr;
    // hParent is only an alias for the key that will hold the title. The handles are closed
    // through hSoftKey and hCompanyKey, so neither is closed twice.
    HKEY hParent = hSoftKey;
    HKEY hCompanyKey = nullptr;
    if (m_pszRegistryKey[0] != '\0')
    {
        DWORD dw = 0;
        if (::RegCreateKeyExA(hSoftKey, m_pszRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ,
                              nullptr, &hCompanyKey, &dw) != ERROR_SUCCESS)
        {
            ::RegCloseKey(hSoftKey);
            return nullptr;
        }
        hParent = hCompanyKey;
    }
    HKEY hAppKey = nullptr;
    DWORD dw = 0;
    if (::RegCreateKeyExA(hParent, m_pszAppName, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr,
                          &hAppKey, &dw) != ERROR_SUCCESS)
        hAppKey = nullptr;
    // An open key does not depend on the handles of its parents, so both can be closed while
    // hAppKey goes to the caller.
    if (hCompanyKey != nullptr)
        ::RegCloseKey(hCompanyKey);
    ::RegCloseKey(hSoftKey);
    return hAppKey;
}

// The section is created even when the caller only wants to read, so asking for a value in a
// missing section leaves an empty key behind.
HKEY CWinApp::GetSectionKey(LPCSTR lpszSection)
{
    if (lpszSection == nullptr)
        return nullptr;
    HKEY hAppKey = GetAppRegistryKey();
    if (hAppKey == nullptr)
        return nullptr;
    HKEY hSectionKey = nullptr;
    DWORD dw = 0;
    if (::RegCreateKeyExA(hAppKey, lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr,
                          &hSectionKey, &dw) != ERROR_SUCCESS)
        hSectionKey = nullptr;
    ::RegCloseKey(hAppKey);
    return hSectionKey;
}

// FALSE means that no file name is set. The readers then return their default and the writers
// FALSE.
BOOL CWinApp::GetIniPath(CString& rPath) const
{
    // A bare file name: GetPrivateProfile* then keeps it in the Windows folder.
    rPath = m_pszProfileName != nullptr ? m_pszProfileName : "";
    return !rPath.IsEmpty();
}

// The result is unsigned but keeps the bits of a negative number: a default of -1 comes back as
// 0xFFFFFFFF, and a cast to int restores it.
UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    if (lpszSection == nullptr || lpszEntry == nullptr)
        return (UINT)nDefault;
    if (m_pszRegistryKey != nullptr)
    {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr)
            return (UINT)nDefault;
        DWORD dwValue = 0;
        DWORD dwType = 0;
        // In and out: the room in dwValue on the way in, the size of the stored value on the way
        // out.
        DWORD dwCount = sizeof(DWORD);
        LONG lResult = ::RegQueryValueExA(hSecKey, lpszEntry, nullptr, &dwType, reinterpret_cast<LPBYTE>(&dwValue),
                                          &dwCount);
        ::RegCloseKey(hSecKey);
        // No conversion takes place: a value "12" stored as REG_SZ, or one that is not four bytes
        // long, yields the default.
        if (lResult == ERROR_SUCCESS && dwType == REG_DWORD && dwCount == sizeof(DWORD))
            return (UINT)dwValue;
        return (UINT)nDefault;
    }
    CString strPath;
    if (!GetIniPath(strPath))
        return (UINT)nDefault;
    return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, strPath);
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    if (lpszSection == nullptr || lpszEntry == nullptr)
        return FALSE;
    if (m_pszRegistryKey != nullptr)
    {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr)
            return FALSE;
        DWORD dwValue = (DWORD)nValue;
        LONG lResult = ::RegSetValueExA(hSecKey, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue),
                                        sizeof(dwValue));
        ::RegCloseKey(hSecKey);
        return lResult == ERROR_SUCCESS;
    }
    CString strPath;
    if (!GetIniPath(strPath))
        return FALSE;
    // The longest number, "-2147483648", takes 11 characters and a terminator.
    char szValue[16];
    snprintf(szValue, sizeof(szValue), "%d", nValue);
    return ::WritePrivateProfileStringA(lpszSection, lpszEntry, szValue, strPath);
}

// The registry branch asks twice, first for type and size, then for the data. Anything but a
// REG_SZ value gives the default, and so does a failure of either query.
CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    CString strDefault(lpszDefault != nullptr ? lpszDefault : "");
    if (lpszSection == nullptr || lpszEntry == nullptr)
        return strDefault;
    if (m_pszRegistryKey != nullptr)
    {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr)
            return strDefault;
        CString strValue;
        DWORD dwType = 0;
        DWORD dwCount = 0;
        // Without a data buffer the query only reports the type and the size in bytes.
        LONG lResult = ::RegQueryValueExA(hSecKey, lpszEntry, nullptr, &dwType, nullptr, &dwCount);
        if (lResult == ERROR_SUCCESS && dwType == REG_SZ)
        {
            // Room for a terminator the stored value may lack.
            LPSTR p = strValue.GetBuffer((int)dwCount + 1);
            // A separate count, because the query overwrites it and dwCount must go on telling how
            // large the buffer is.
            DWORD dwGot = dwCount;
            lResult = ::RegQueryValueExA(hSecKey, lpszEntry, nullptr, &dwType, reinterpret_cast<LPBYTE>(p), &dwGot);
            if (lResult == ERROR_SUCCESS)
            {
                // "abc" stored with its terminator has dwCount 4 and gets a second zero at p[4];
                // stored without one it has dwCount 3 and gets its only zero at p[3]. Both fit,
                // since the buffer has dwCount + 1 characters.
                p[dwGot < dwCount + 1 ? dwGot : dwCount] = '\0';
                strValue.ReleaseBuffer();
            }
            else
                strValue.ReleaseBuffer(0);
        }
        ::RegCloseKey(hSecKey);
        if (lResult == ERROR_SUCCESS && dwType == REG_SZ)
            return strValue;
        return strDefault;
    }
    CString strPath;
    if (!GetIniPath(strPath))
        return strDefault;
    // Room for 4095 characters and the terminator.
    char szValue[4096];
    ::GetPrivateProfileStringA(lpszSection, lpszEntry, strDefault, szValue, sizeof(szValue), strPath);
    return CString(szValue);
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    if (lpszSection == nullptr)
        return FALSE;
    if (m_pszRegistryKey != nullptr)
    {
        // The section is deleted through the application's key, since GetSectionKey would first
        // create the section that is to go.
        if (lpszEntry == nullptr)
        {
            HKEY hAppKey = GetAppRegistryKey();
            if (hAppKey == nullptr)
                return FALSE;
            LONG lResult = ::RegDeleteKeyA(hAppKey, lpszSection);
            ::RegCloseKey(hAppKey);
            // A section that was not there is already in the wanted state, so that counts as
            // success. The same holds for a missing value below.
            return lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND;
        }
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr)
            return FALSE;
        LONG lResult;
        if (lpszValue == nullptr)
        {
            lResult = ::RegDeleteValueA(hSecKey, lpszEntry);
            if (lResult == ERROR_FILE_NOT_FOUND)
                lResult = ERROR_SUCCESS;
        }
        else
            lResult = ::RegSetValueExA(hSecKey, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                                       (DWORD)(lstrlenA(lpszValue) + 1));
        ::RegCloseKey(hSecKey);
        return lResult == ERROR_SUCCESS;
    }
    CString strPath;
    if (!GetIniPath(strPath))
        return FALSE;
    // Null arguments pass straight through: this call also deletes the section for a null entry
    // and the entry for a null value.
    return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, strPath);
}

// Both outputs are cleared before anything can fail, so after FALSE with valid pointers the caller
// finds null and 0 and has nothing to free.
BOOL CWinApp::GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    if (ppData == nullptr || pBytes == nullptr)
        return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    if (lpszSection == nullptr || lpszEntry == nullptr)
        return FALSE;
    if (m_pszRegistryKey != nullptr)
    {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr)
            return FALSE;
        DWORD dwType = 0;
        DWORD dwCount = 0;
        LONG lResult = ::RegQueryValueExA(hSecKey, lpszEntry, nullptr, &dwType, nullptr, &dwCount);
        if (lResult == ERROR_SUCCESS && dwType == REG_BINARY)
        {
            // An empty value still gets an array, so success always comes with a pointer, even
            // when *pBytes is 0.
            LPBYTE pData = new BYTE[dwCount > 0 ? dwCount : 1];
            DWORD dwGot = dwCount;
            lResult = ::RegQueryValueExA(hSecKey, lpszEntry, nullptr, &dwType, pData, &dwGot);
            // The type is checked again because another process may have replaced the value
            // between the two queries.
            if (lResult == ERROR_SUCCESS && dwType == REG_BINARY)
            {
                *ppData = pData;
                *pBytes = dwGot;
            }
            else
                delete[] pData;
        }
        ::RegCloseKey(hSecKey);
        // *ppData is set only after a complete read, so it also serves as the result.
        return *ppData != nullptr;
    }
    // m_pszRegistryKey is null here, so this reads the text form from the .INI file. A missing
    // entry gives an empty string and ends in FALSE below.
    CString strText = GetProfileString(lpszSection, lpszEntry, nullptr);
    int nLen = strText.GetLength();
    if (nLen == 0 || (nLen % 2) != 0)
        return FALSE;
    UINT nBytes = (UINT)nLen / 2;
    LPBYTE pData = new BYTE[nBytes];
    for (UINT i = 0; i < nBytes; i++)
    {
        int lo = strText[(int)(2 * i)] - 'A';
        int hi = strText[(int)(2 * i + 1)] - 'A';
        // A single letter outside 'A'..'P' rejects the whole value, and the array is freed before
        // returning.
        if (lo < 0 || lo > 15 || hi < 0 || hi > 15)
        {
            delete[] pData;
            return FALSE;
        }
        // "KB" gives lo 10 and hi 1, so the byte is 10 | (1 << 4) = 0x1A.
        pData[i] = (BYTE)(lo | (hi << 4));
    }
    *ppData = pData;
    *pBytes = nBytes;
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    // A null pointer is accepted together with a size of 0, which stores an empty value.
    if (lpszSection == nullptr || lpszEntry == nullptr || (pData == nullptr && nBytes != 0))
        return FALSE;
    if (m_pszRegistryKey != nullptr)
    {
        HKEY hSecKey = GetSectionKey(lpszSection);
        if (hSecKey == nullptr)
            return FALSE;
        LONG lResult = ::RegSetValueExA(hSecKey, lpszEntry, 0, REG_BINARY, pData, nBytes);
        ::RegCloseKey(hSecKey);
        return lResult == ERROR_SUCCESS;
    }
    CString strText;
    // Two letters per byte and one place for the terminator.
    LPSTR p = strText.GetBuffer((int)nBytes * 2 + 1);
    for (UINT i = 0; i < nBytes; i++)
    {
        // The reverse of GetProfileBinary: 0x1A becomes 'K' for the low nibble 10, then 'B' for
        // the high nibble 1.
        p[2 * i] = (char)((pData[i] & 0x0F) + 'A');
        p[2 * i + 1] = (char)(((pData[i] >> 4) & 0x0F) + 'A');
    }
    strText.ReleaseBuffer((int)nBytes * 2);
    return WriteProfileString(lpszSection, lpszEntry, strText);
}
