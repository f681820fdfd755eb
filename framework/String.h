// CString: the framework's ANSI string, one pointer in size (the length and
// capacity sit in a small header before the characters). A buffer is never
// shared between objects (no reference counting), so copies may be handed
// to other threads freely.
//
// Passing a CString through a plain "..." (printf, wsprintf) passes the
// object, not the characters: cast with (LPCSTR). CString::Format and
// TRACE convert CString arguments themselves.
#pragma once

#include <windows.h>
#include <stdarg.h>

class CArchive;

// Where string resources are loaded from. Until the application object
// names a resource module this is the program's own module.
HINSTANCE AfxGetStringResourceHandle();
void AfxSetStringResourceHandle(HINSTANCE hInst);

class CString;

// What a Format argument becomes on its way to printf.
template <class T>
inline const T& AfxFormatArg(const T& arg)
{
    return arg;
}
inline LPCSTR AfxFormatArg(const CString& arg);

class CString
{
public:
    CString();
    CString(const CString& src);
    CString(CString&& src) noexcept;
    // A resource id made with MAKEINTRESOURCE loads that string.
    CString(LPCSTR psz);
    CString(LPCSTR pch, int nLength);
    CString(LPCWSTR pwsz);
    CString(char ch, int nRepeat = 1);
    ~CString();

    int GetLength() const;
    BOOL IsEmpty() const;
    void Empty();
    // Index GetLength() reads the terminator; others outside the text throw
    // CNotSupportedException.
    char GetAt(int nIndex) const;
    char operator[](int nIndex) const;
    void SetAt(int nIndex, char ch);
    operator LPCSTR() const { return m_pchData; }
    LPCSTR GetString() const { return m_pchData; }

    CString& operator=(const CString& src);
    CString& operator=(CString&& src) noexcept;
    CString& operator=(LPCSTR psz);
    CString& operator=(LPCWSTR pwsz);
    CString& operator=(char ch);
    CString& operator+=(const CString& src);
    CString& operator+=(LPCSTR psz);
    CString& operator+=(char ch);

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCSTR b);
    friend CString operator+(LPCSTR a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    // Byte-wise comparison (strcmp).
    int Compare(LPCSTR psz) const;
    // Case-insensitive in the user's collation order (lstrcmpi), which is
    // not the order of the character codes: "_" sorts before letters. Zero
    // only for texts the file system takes for one name: "ÄBC" and "äbc",
    // not "Straße" and "STRASSE", which the collation finds equal.
    int CompareNoCase(LPCSTR psz) const;
    int Collate(LPCSTR psz) const;
    int CollateNoCase(LPCSTR psz) const;

    // Out-of-range arguments are clamped, never an error.
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCSTR pszCharSet) const;
    CString SpanExcluding(LPCSTR pszCharSet) const;

    // The system's case mapping of whole characters: the text may grow or
    // shrink (a letter's other case may take more or fewer bytes in UTF-8).
    // Bytes that are no text of the code page stay as they are.
    void MakeUpper();
    void MakeLower();
    void MakeReverse();

    int Replace(char chOld, char chNew);
    int Replace(LPCSTR pszOld, LPCSTR pszNew);
    int Remove(char ch);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, LPCSTR psz);
    int Delete(int nIndex, int nCount = 1);

    void TrimLeft();
    void TrimLeft(char chTarget);
    void TrimLeft(LPCSTR pszTargets);
    void TrimRight();
    void TrimRight(char chTarget);
    void TrimRight(LPCSTR pszTargets);
    void Trim();
    void Trim(char chTarget);
    void Trim(LPCSTR pszTargets);

    // Positions are character indexes; -1 when not found.
    int Find(char ch) const;
    int Find(char ch, int nStart) const;
    int Find(LPCSTR pszSub) const;
    int Find(LPCSTR pszSub, int nStart) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR pszCharSet) const;

    // printf formatting. A CString argument is passed as its characters,
    // so Format("%s", str) works without a cast.
    template <class... Args>
    void Format(LPCSTR pszFormat, const Args&... args)
    {
        FormatPrintf(pszFormat, AfxFormatArg(args)...);
    }
    template <class... Args>
    void Format(UINT nFormatID, const Args&... args)
    {
        CString strFormat;
        strFormat.LoadString(nFormatID);
        FormatPrintf(strFormat, AfxFormatArg(args)...);
    }
    void FormatV(LPCSTR pszFormat, va_list args);

    BOOL LoadString(UINT nID);

    // The buffer holds at least nMinBufLength characters plus a terminator;
    // ReleaseBuffer(-1) takes the length from the terminator.
    LPSTR GetBuffer(int nMinBufLength);
    void ReleaseBuffer(int nNewLength = -1);
    LPSTR GetBufferSetLength(int nNewLength);
    void FreeExtra();
    LPSTR LockBuffer();
    void UnlockBuffer();

    friend CArchive& operator<<(CArchive& ar, const CString& string);
    friend CArchive& operator>>(CArchive& ar, CString& string);

private:
    void FormatPrintf(LPCSTR pszFormat, ...);

    struct Header
    {
        int nDataLength;
        int nAllocLength;
    };
    Header* GetHeader() const;
    void AllocBuffer(int nLen);
    void Release();
    void AssignCopy(LPCSTR pch, int nLen);
    void ConcatInPlace(LPCSTR pch, int nLen);
    void SetLength(int nLen);

    LPSTR m_pchData;
};

inline LPCSTR AfxFormatArg(const CString& arg)
{
    return arg.GetString();
}

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCSTR b);
bool operator==(LPCSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCSTR b);
bool operator!=(LPCSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, LPCSTR b);
bool operator<(LPCSTR a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator>(const CString& a, LPCSTR b);
bool operator>(LPCSTR a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator<=(const CString& a, LPCSTR b);
bool operator<=(LPCSTR a, const CString& b);
bool operator>=(const CString& a, const CString& b);
bool operator>=(const CString& a, LPCSTR b);
bool operator>=(LPCSTR a, const CString& b);

// Loads string nIDS and replaces "%1" (and "%2") with the arguments.
void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR psz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCSTR psz1, LPCSTR psz2);
// The iSubString-th field of a string separated by chSep; FALSE past the end.
BOOL AfxExtractSubString(CString& rString, LPCSTR pszFullString, int iSubString, char chSep = '\n');
