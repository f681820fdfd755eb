/*
 * Implements CString, a byte string held as one pointer to NUL-terminated text, with its length
 * and capacity in a header before it. Edits rest on AllocBuffer, AssignCopy, ConcatInPlace and
 * SetLength. When a text outgrows its buffer, a temporary is filled and the two pointers are
 * swapped, so the temporary's destructor frees the old buffer. Code that writes through GetBuffer
 * must call ReleaseBuffer afterwards, so that the recorded length matches the text. The free
 * functions at the end fill in numbered markers in string resources and pick fields out of
 * separated text.
 */
#include "framework/String.h"
#include "framework/Core.h"
#include "framework/Archive.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <utility>
#include <vector>

#include "framework/Utf8Text.h"

namespace {

// The empty string: a header with no capacity and a terminator, shared by
// every empty CString and never freed or written beyond its terminator.
alignas(8) char g_nilData[16] = {};

HINSTANCE g_hStringResource = nullptr;

// Skips the 8 bytes where GetHeader looks for the two lengths, so the header's size must stay 8.
// An empty string then reads zero for both and needs no special case in GetLength.
LPSTR NilChars()
{
    return g_nilData + 8;
}

// Null counts as empty. The limit of half INT_MAX leaves room to add two lengths without
// overflowing an int.
int SafeLength(LPCSTR psz)
{
    if (psz == nullptr)
        return 0;
    size_t n = strlen(psz);
    if (n > (size_t)(INT_MAX / 2))
        AfxThrowMemoryException();
    return (int)n;
}

// A resource number passed as a pointer has nothing set above its low 16 bits. Null is left out,
// so that it means an empty text.
bool IsResourceId(LPCSTR psz)
{
    return psz != nullptr && IS_INTRESOURCE(psz);
}

// The text in UTF-16 through the process code page, NUL-terminated.
std::vector<WCHAR> WideText(LPCSTR text, int length)
{
    // The first call only measures. An empty or failed conversion gives just the terminator, so
    // callers can take size() - 1 as the length in every case.
    const int units = length > 0 ? ::MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0) : 0;
    std::vector<WCHAR> wide((size_t)(units > 0 ? units : 0) + 1, 0);
    if (units > 0)
        ::MultiByteToWideChar(CP_ACP, 0, text, length, wide.data(), units);
    return wide;
}

// Letter case mapped through UTF-16, where the system's case mapping is,
// and the bytes built again. The ANSI call writes its result into the same
// bytes: in UTF-8 a letter whose other case takes more bytes ("ɐ", "Ɐ")
// pushed the text's end out of it, one whose other case takes fewer left
// stale bytes behind, and bytes that are no UTF-8 (an older version's
// Windows-1252 text) came back as U+FFFD. Those bytes stay as they are.
void ChangeCase(CString& text, BOOL upper)
{
    const int length = text.GetLength();
    if (length == 0)
        return;
    LPSTR bytes = text.GetBuffer(length);
    if (::GetACP() != CP_UTF8) {
        // A byte a character: mapped in place.
        if (upper)
            ::CharUpperBuffA(bytes, (DWORD)length);
        else
            ::CharLowerBuffA(bytes, (DWORD)length);
        text.ReleaseBuffer(length);
        return;
    }
    std::string mapped;
    // Every pass takes a run, a stray byte or both, so at moves on. For the bytes 'a', 0xE9, 'b',
    // upper case gives 'A', then 0xE9 untouched, then 'B'.
    for (size_t at = 0, size = (size_t)length; at < size;) {
        // A run of UTF-8 characters, then a byte that is none.
        size_t end = at;
        while (end < size) {
            const size_t step = Utf8CharSize(bytes + end, size - end);
            // An ASCII character also has size 1, so the top bit is what tells a stray byte from
            // it.
            if (step == 1 && (unsigned char)bytes[end] >= 0x80)
                break;
            end += step;
        }
        if (end > at) {
            std::vector<WCHAR> wide = WideText(bytes + at, (int)(end - at));
            const int units = (int)wide.size() - 1;
            if (upper)
                ::CharUpperBuffW(wide.data(), (DWORD)units);
            else
                ::CharLowerBuffW(wide.data(), (DWORD)units);
            const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
            std::string run((size_t)(n > 0 ? n : 0), '\0');
            if (n > 0)
                ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, &run[0], n, nullptr, nullptr);
            mapped += run;
        }
        if (end < size)
            mapped += bytes[end++];
        at = end;
    }
    text.ReleaseBuffer(length);
    text = CString(mapped.data(), (int)mapped.size());
}

} // namespace

HINSTANCE AfxGetStringResourceHandle()
{
    return g_hStringResource != nullptr ? g_hStringResource : ::GetModuleHandleA(nullptr);
}

void AfxSetStringResourceHandle(HINSTANCE hInst)
{
    g_hStringResource = hInst;
}

// ---- Storage -------------------------------------------------------------

static_assert(sizeof(CString) == sizeof(char*), "a CString is one pointer");

// The header lies directly in front of the characters, so m_pchData is itself a plain C string and
// must point at the start of the text, nowhere else.
CString::Header* CString::GetHeader() const
{
    return reinterpret_cast<Header*>(m_pchData - sizeof(Header));
}

// Sets m_pchData without freeing what it held, so it is called on strings that own no buffer. The
// length already says nLen, but apart from the terminator the characters are unset until the
// caller fills them.
void CString::AllocBuffer(int nLen)
{
    if (nLen < 0 || nLen > INT_MAX / 2)
        AfxThrowMemoryException();
    if (nLen == 0) {
        m_pchData = NilChars();
        return;
    }
    Header* h = static_cast<Header*>(malloc(sizeof(Header) + (size_t)nLen + 1));
    if (h == nullptr)
        AfxThrowMemoryException();
    h->nDataLength = nLen;
    h->nAllocLength = nLen;
    m_pchData = reinterpret_cast<LPSTR>(h + 1);
    m_pchData[nLen] = '\0';
}

void CString::Release()
{
    // The shared empty text is static storage and must not reach free.
    if (m_pchData != NilChars())
        free(GetHeader());
    m_pchData = NilChars();
}

// Reuses the buffer when the text fits, with memmove because pch may lie inside it. Otherwise the
// copy is finished before the old buffer goes, for the same reason. Assigning nothing keeps the
// buffer for later use.
void CString::AssignCopy(LPCSTR pch, int nLen)
{
    if (nLen == 0) {
        SetLength(0);
        return;
    }
    if (nLen <= GetHeader()->nAllocLength && m_pchData != NilChars()) {
        memmove(m_pchData, pch, (size_t)nLen);
        SetLength(nLen);
        return;
    }
    CString tmp;
    tmp.AllocBuffer(nLen);
    memcpy(tmp.m_pchData, pch, (size_t)nLen);
    std::swap(m_pchData, tmp.m_pchData);
}

// nLen must not exceed the capacity. For the shared empty text the call is ignored, which keeps
// that text unwritten.
void CString::SetLength(int nLen)
{
    if (m_pchData == NilChars())
        return;
    GetHeader()->nDataLength = nLen;
    m_pchData[nLen] = '\0';
}

void CString::ConcatInPlace(LPCSTR pch, int nLen)
{
    if (nLen == 0)
        return;
    int nOld = GetLength();
    if (nLen > INT_MAX / 2 - nOld)
        AfxThrowMemoryException();
    if (m_pchData != NilChars() && nOld + nLen <= GetHeader()->nAllocLength) {
        memmove(m_pchData + nOld, pch, (size_t)nLen);
        SetLength(nOld + nLen);
        return;
    }
    // Grow geometrically so that appending in a loop stays linear.
    int nNewAlloc = nOld + nLen;
    // At length 100 and capacity 100, adding one byte needs 101, but 150 are allocated; the next
    // 49 single appends then stay in place.
    if (nOld > 0 && nNewAlloc < nOld + nOld / 2 && nOld + nOld / 2 <= INT_MAX / 2)
        nNewAlloc = nOld + nOld / 2;
    CString tmp;
    tmp.AllocBuffer(nNewAlloc);
    memcpy(tmp.m_pchData, m_pchData, (size_t)nOld);
    memcpy(tmp.m_pchData + nOld, pch, (size_t)nLen);
    tmp.SetLength(nOld + nLen);
    std::swap(m_pchData, tmp.m_pchData);
}

// ---- Construction --------------------------------------------------------

CString::CString() : m_pchData(NilChars())
{
}

CString::CString(const CString& src) : m_pchData(NilChars())
{
    AssignCopy(src.m_pchData, src.GetLength());
}

// Takes the buffer and leaves src a valid empty string, so its destructor has nothing to free.
CString::CString(CString&& src) noexcept : m_pchData(src.m_pchData)
{
    src.m_pchData = NilChars();
}

CString::CString(LPCSTR psz) : m_pchData(NilChars())
{
    // A small integer in pointer form loads the string resource of that number instead of being
    // read as an address.
    if (IsResourceId(psz))
        LoadString((UINT)(ULONG_PTR)psz);
    else
        AssignCopy(psz, SafeLength(psz));
}

// Copies exactly nLength bytes and does not look for a terminator, so pch must have that many.
CString::CString(LPCSTR pch, int nLength) : m_pchData(NilChars())
{
    if (pch != nullptr && nLength > 0)
        AssignCopy(pch, nLength);
}

CString::CString(LPCWSTR pwsz) : m_pchData(NilChars())
{
    *this = pwsz;
}

CString::CString(char ch, int nRepeat) : m_pchData(NilChars())
{
    if (nRepeat > 0) {
        AllocBuffer(nRepeat);
        memset(m_pchData, ch, (size_t)nRepeat);
    }
}

CString::~CString()
{
    Release();
}

// ---- Access --------------------------------------------------------------

int CString::GetLength() const
{
    return GetHeader()->nDataLength;
}

BOOL CString::IsEmpty() const
{
    return GetLength() == 0;
}

// Unlike assigning an empty text, this gives the buffer back at once.
void CString::Empty()
{
    Release();
}

char CString::GetAt(int nIndex) const
{
    // The terminator may be read (it is '\0'); anything further is an error.
    if (nIndex < 0 || nIndex > GetLength())
        AfxThrowNotSupportedException();
    return m_pchData[nIndex];
}

char CString::operator[](int nIndex) const
{
    return GetAt(nIndex);
}

void CString::SetAt(int nIndex, char ch)
{
    // Stricter than GetAt: the terminator cannot be overwritten, nor anything in the shared empty
    // text.
    if (nIndex < 0 || nIndex >= GetLength())
        AfxThrowNotSupportedException();
    m_pchData[nIndex] = ch;
}

// ---- Assignment and concatenation ----------------------------------------

CString& CString::operator=(const CString& src)
{
    if (this != &src)
        AssignCopy(src.m_pchData, src.GetLength());
    return *this;
}

CString& CString::operator=(CString&& src) noexcept
{
    if (this != &src) {
        Release();
        std::swap(m_pchData, src.m_pchData);
    }
    return *this;
}

CString& CString::operator=(LPCSTR psz)
{
    if (IsResourceId(psz))
        LoadString((UINT)(ULONG_PTR)psz);
    else
        AssignCopy(psz, SafeLength(psz));
    return *this;
}

CString& CString::operator=(LPCWSTR pwsz)
{
    if (pwsz == nullptr || *pwsz == 0) {
        Empty();
        return *this;
    }
    // With -1 as the input length the count includes the terminator: three ASCII letters give 4,
    // and 3 is the length stored. A count of 1 or less means no text or a failed conversion.
    int n = ::WideCharToMultiByte(CP_ACP, 0, pwsz, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) {
        Empty();
        return *this;
    }
    CString tmp;
    tmp.AllocBuffer(n - 1);
    ::WideCharToMultiByte(CP_ACP, 0, pwsz, -1, tmp.m_pchData, n, nullptr, nullptr);
    tmp.SetLength(n - 1);
    std::swap(m_pchData, tmp.m_pchData);
    return *this;
}

CString& CString::operator=(char ch)
{
    AssignCopy(&ch, 1);
    return *this;
}

CString& CString::operator+=(const CString& src)
{
    ConcatInPlace(src.m_pchData, src.GetLength());
    return *this;
}

CString& CString::operator+=(LPCSTR psz)
{
    ConcatInPlace(psz, SafeLength(psz));
    return *this;
}

CString& CString::operator+=(char ch)
{
    ConcatInPlace(&ch, 1);
    return *this;
}

CString operator+(const CString& a, const CString& b)
{
    CString s(a);
    s += b;
    return s;
}

CString operator+(const CString& a, LPCSTR b)
{
    CString s(a);
    s += b;
    return s;
}

CString operator+(LPCSTR a, const CString& b)
{
    CString s(a);
    s += b;
    return s;
}

CString operator+(const CString& a, char b)
{
    CString s(a);
    s += b;
    return s;
}

CString operator+(char a, const CString& b)
{
    CString s(a);
    s += b;
    return s;
}

// ---- Comparison ----------------------------------------------------------

int CString::Compare(LPCSTR psz) const
{
    return strcmp(m_pchData, psz != nullptr ? psz : "");
}

int CString::CompareNoCase(LPCSTR psz) const
{
    const LPCSTR other = psz != nullptr ? psz : "";
    const int order = ::lstrcmpiA(m_pchData, other);
    if (order != 0)
        return order;
    // The collation finds texts equal that are different names to the file
    // system ("Straße" and "STRASSE"; "é" as one character and as "e" with
    // an accent): equal are only those the system takes for one name, as
    // it compares names (code by code, ignoring case).
    const std::vector<WCHAR> a = WideText(m_pchData, GetLength()), b = WideText(other, SafeLength(other));
    const int names = ::CompareStringOrdinal(a.data(), (int)a.size() - 1, b.data(), (int)b.size() - 1, TRUE);
    // The ordinal result is 1, 2 or 3 for less, equal or greater, and CSTR_EQUAL is 2, so the
    // difference is -1, 0 or 1. If the call fails with 0, the collation's answer of equal stands.
    return names == 0 ? order : names - CSTR_EQUAL;
}

// Orders by the user's locale, where Compare goes by byte value.
int CString::Collate(LPCSTR psz) const
{
    return ::lstrcmpA(m_pchData, psz != nullptr ? psz : "");
}

int CString::CollateNoCase(LPCSTR psz) const
{
    return ::lstrcmpiA(m_pchData, psz != nullptr ? psz : "");
}

bool operator==(const CString& a, const CString& b) { return a.GetLength() == b.GetLength() && a.Compare(b) == 0; }
bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, LPCSTR b) { return a.Compare(b) != 0; }
bool operator!=(LPCSTR a, const CString& b) { return b.Compare(a) != 0; }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
// With the C string on the left the question is turned round: a < b is asked as b.Compare(a) > 0.
bool operator<(LPCSTR a, const CString& b) { return b.Compare(a) > 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator>(const CString& a, LPCSTR b) { return a.Compare(b) > 0; }
bool operator>(LPCSTR a, const CString& b) { return b.Compare(a) < 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator<=(const CString& a, LPCSTR b) { return a.Compare(b) <= 0; }
bool operator<=(LPCSTR a, const CString& b) { return b.Compare(a) >= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
bool operator>=(const CString& a, LPCSTR b) { return a.Compare(b) >= 0; }
bool operator>=(LPCSTR a, const CString& b) { return b.Compare(a) <= 0; }

// ---- Extraction ----------------------------------------------------------

CString CString::Mid(int nFirst) const
{
    // A start past the end makes this count negative, which the other overload turns into 0.
    return Mid(nFirst, GetLength() - (nFirst < 0 ? 0 : nFirst));
}

CString CString::Mid(int nFirst, int nCount) const
{
    int nLen = GetLength();
    if (nFirst < 0)
        nFirst = 0;
    if (nFirst > nLen)
        nFirst = nLen;
    if (nCount < 0)
        nCount = 0;
    // For "hello", Mid(3, 10) is cut to 2 bytes and gives "lo". Comparing with the bytes left
    // avoids adding nFirst to a count near INT_MAX.
    if (nCount > nLen - nFirst)
        nCount = nLen - nFirst;
    return CString(m_pchData + nFirst, nCount);
}

CString CString::Left(int nCount) const
{
    return Mid(0, nCount);
}

CString CString::Right(int nCount) const
{
    int nLen = GetLength();
    if (nCount < 0)
        nCount = 0;
    if (nCount > nLen)
        nCount = nLen;
    return CString(m_pchData + nLen - nCount, nCount);
}

CString CString::SpanIncluding(LPCSTR pszCharSet) const
{
    return Left((int)strspn(m_pchData, pszCharSet));
}

CString CString::SpanExcluding(LPCSTR pszCharSet) const
{
    return Left((int)strcspn(m_pchData, pszCharSet));
}

// ---- Case and order ------------------------------------------------------

void CString::MakeUpper()
{
    ChangeCase(*this, TRUE);
}

void CString::MakeLower()
{
    ChangeCase(*this, FALSE);
}

void CString::MakeReverse()
{
    int n = GetLength();
    // Works on bytes, from both ends inward. A middle byte stays, and with length 0 or 1 nothing
    // is written.
    for (int i = 0, j = n - 1; i < j; i++, j--) {
        char t = m_pchData[i];
        m_pchData[i] = m_pchData[j];
        m_pchData[j] = t;
    }
}

// ---- Editing -------------------------------------------------------------

int CString::Replace(char chOld, char chNew)
{
    int nCount = 0;
    if (chOld == chNew)
        return 0;
    for (int i = 0; i < GetLength(); i++) {
        if (m_pchData[i] == chOld) {
            m_pchData[i] = chNew;
            nCount++;
        }
    }
    return nCount;
}

// Copies the text between matches and the new text into a separate result, so either argument may
// point into this string. The search goes on after each match in the old text, so inserted text is
// not matched again: replacing "a" by "aa" in "aba" gives "aabaa" and returns 2.
int CString::Replace(LPCSTR pszOld, LPCSTR pszNew)
{
    int nOldLen = SafeLength(pszOld);
    if (nOldLen == 0)
        return 0;
    int nNewLen = SafeLength(pszNew);
    CString result;
    int nCount = 0;
    LPCSTR pStart = m_pchData;
    LPCSTR pEnd = m_pchData + GetLength();
    LPCSTR p = pStart;
    while (p < pEnd) {
        LPCSTR pFound = strstr(p, pszOld);
        if (pFound == nullptr)
            break;
        result.ConcatInPlace(p, (int)(pFound - p));
        result.ConcatInPlace(pszNew, nNewLen);
        p = pFound + nOldLen;
        nCount++;
    }
    if (nCount == 0)
        return 0;
    result.ConcatInPlace(p, (int)(pEnd - p));
    *this = std::move(result);
    return nCount;
}

int CString::Remove(char ch)
{
    int nLen = GetLength();
    int j = 0;
    // j trails i and marks where the next kept byte goes. Removing 'a' from "banana" packs "bnn"
    // at the front and returns 6 - 3 = 3.
    for (int i = 0; i < nLen; i++)
        if (m_pchData[i] != ch)
            m_pchData[j++] = m_pchData[i];
    SetLength(j);
    return nLen - j;
}

int CString::Insert(int nIndex, char ch)
{
    return Insert(nIndex, CString(ch));
}

// Out-of-range positions move to the nearest end. The result is built aside, so psz may point into
// this string; null inserts nothing.
int CString::Insert(int nIndex, LPCSTR psz)
{
    int nLen = GetLength();
    if (nIndex < 0)
        nIndex = 0;
    if (nIndex > nLen)
        nIndex = nLen;
    CString result(m_pchData, nIndex);
    result += psz;
    result.ConcatInPlace(m_pchData + nIndex, nLen - nIndex);
    *this = std::move(result);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    int nLen = GetLength();
    if (nIndex < 0)
        nIndex = 0;
    if (nIndex >= nLen || nCount <= 0)
        return nLen;
    if (nCount > nLen - nIndex)
        nCount = nLen - nIndex;
    // Delete(1, 2) on "abcdef" moves the 3 bytes from index 3 down to index 1, giving "adef" and
    // length 4.
    memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, (size_t)(nLen - nIndex - nCount));
    SetLength(nLen - nCount);
    return GetLength();
}

// ---- Trimming ------------------------------------------------------------

namespace {

// Compares fixed characters rather than calling isspace, which depends on the locale and must not
// be given a negative char.
bool IsSpaceChar(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}

} // namespace

void CString::TrimLeft()
{
    int n = 0;
    while (n < GetLength() && IsSpaceChar(m_pchData[n]))
        n++;
    Delete(0, n);
}

void CString::TrimLeft(char chTarget)
{
    int n = 0;
    while (n < GetLength() && m_pchData[n] == chTarget)
        n++;
    Delete(0, n);
}

void CString::TrimLeft(LPCSTR pszTargets)
{
    if (pszTargets == nullptr || *pszTargets == '\0')
        return;
    int n = 0;
    while (n < GetLength() && strchr(pszTargets, m_pchData[n]) != nullptr)
        n++;
    Delete(0, n);
}

void CString::TrimRight()
{
    int n = GetLength();
    while (n > 0 && IsSpaceChar(m_pchData[n - 1]))
        n--;
    SetLength(n);
}

void CString::TrimRight(char chTarget)
{
    int n = GetLength();
    while (n > 0 && m_pchData[n - 1] == chTarget)
        n--;
    SetLength(n);
}

void CString::TrimRight(LPCSTR pszTargets)
{
    if (pszTargets == nullptr || *pszTargets == '\0')
        return;
    int n = GetLength();
    while (n > 0 && strchr(pszTargets, m_pchData[n - 1]) != nullptr)
        n--;
    SetLength(n);
}

void CString::Trim()
{
    // The right end goes first because it is only cut off, which leaves fewer bytes for TrimLeft
    // to move.
    TrimRight();
    TrimLeft();
}

void CString::Trim(char chTarget)
{
    TrimRight(chTarget);
    TrimLeft(chTarget);
}

void CString::Trim(LPCSTR pszTargets)
{
    TrimRight(pszTargets);
    TrimLeft(pszTargets);
}

// ---- Searching -----------------------------------------------------------

int CString::Find(char ch) const
{
    return Find(ch, 0);
}

int CString::Find(char ch, int nStart) const
{
    int nLen = GetLength();
    if (nStart < 0)
        nStart = 0;
    // Bounded by the length and not by a terminator, so a start past the end simply finds nothing.
    for (int i = nStart; i < nLen; i++)
        if (m_pchData[i] == ch)
            return i;
    return -1;
}

int CString::Find(LPCSTR pszSub) const
{
    return Find(pszSub, 0);
}

int CString::Find(LPCSTR pszSub, int nStart) const
{
    if (pszSub == nullptr)
        return -1;
    if (nStart < 0)
        nStart = 0;
    // A start equal to the length is allowed: it points at the terminator, where just an empty
    // pszSub matches.
    if (nStart > GetLength())
        return -1;
    LPCSTR p = strstr(m_pchData + nStart, pszSub);
    // The index counts from the start of the string and not from nStart: Find(",", 2) in "a,b,c"
    // gives 3.
    return p == nullptr ? -1 : (int)(p - m_pchData);
}

int CString::ReverseFind(char ch) const
{
    for (int i = GetLength() - 1; i >= 0; i--)
        if (m_pchData[i] == ch)
            return i;
    return -1;
}

int CString::FindOneOf(LPCSTR pszCharSet) const
{
    if (pszCharSet == nullptr)
        return -1;
    for (int i = 0; i < GetLength(); i++)
        if (strchr(pszCharSet, m_pchData[i]) != nullptr)
            return i;
    return -1;
}

// ---- Formatting ----------------------------------------------------------

void CString::FormatV(LPCSTR pszFormat, va_list args)
{
    if (pszFormat == nullptr) {
        Empty();
        return;
    }
    va_list argsCopy;
    va_copy(argsCopy, args);
    // This pass only counts. It uses up its va_list, so it runs on a copy and args stays fresh for
    // the pass that writes.
    int n = vsnprintf(nullptr, 0, pszFormat, argsCopy);
    va_end(argsCopy);
    if (n <= 0) {
        Empty();
        return;
    }
    // The arguments may point into this string: format into a new buffer.
    CString tmp;
    tmp.AllocBuffer(n);
    vsnprintf(tmp.m_pchData, (size_t)n + 1, pszFormat, args);
    std::swap(m_pchData, tmp.m_pchData);
}

void CString::FormatPrintf(LPCSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

BOOL CString::LoadString(UINT nID)
{
    // LoadStringA cannot tell how long a string is, so ask for the
    // resource's own length in UTF-16 units first (buffer size 0 returns a
    // pointer to the text) and size the buffer from that.
    LPCWSTR pRaw = nullptr;
    int nRaw = ::LoadStringW(AfxGetStringResourceHandle(), nID, reinterpret_cast<LPWSTR>(&pRaw), 0);
    if (nRaw <= 0) {
        Empty();
        return FALSE;
    }
    int nBytes = nRaw * 2 + 1;
    CString tmp;
    LPSTR p = tmp.GetBuffer(nBytes);
    int n = ::LoadStringA(AfxGetStringResourceHandle(), nID, p, nBytes + 1);
    tmp.ReleaseBuffer(n > 0 ? n : 0);
    *this = std::move(tmp);
    return n > 0;
}

// ---- Buffer access -------------------------------------------------------

LPSTR CString::GetBuffer(int nMinBufLength)
{
    // The old text is kept when the buffer grows, and the length stays as it was until
    // ReleaseBuffer. On a string without a buffer, asking for 0 returns the shared empty text,
    // which must not be written.
    if (nMinBufLength < 0)
        nMinBufLength = 0;
    Header* h = GetHeader();
    if (nMinBufLength > h->nAllocLength || (m_pchData == NilChars() && nMinBufLength > 0)) {
        int nOld = GetLength();
        CString tmp;
        tmp.AllocBuffer(nMinBufLength);
        memcpy(tmp.m_pchData, m_pchData, (size_t)nOld + 1);
        tmp.GetHeader()->nDataLength = nOld;
        std::swap(m_pchData, tmp.m_pchData);
    }
    return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (m_pchData == NilChars())
        return;
    int nAlloc = GetHeader()->nAllocLength;
    // A negative length asks for the text to be measured; strnlen stops at the capacity in case
    // the caller wrote no terminator.
    if (nNewLength < 0)
        nNewLength = (int)strnlen(m_pchData, (size_t)nAlloc);
    if (nNewLength > nAlloc)
        nNewLength = nAlloc;
    SetLength(nNewLength);
}

LPSTR CString::GetBufferSetLength(int nNewLength)
{
    if (nNewLength < 0)
        nNewLength = 0;
    GetBuffer(nNewLength);
    // Bytes added beyond the old text are not set; the caller must fill them.
    SetLength(nNewLength);
    return m_pchData;
}

void CString::FreeExtra()
{
    if (GetHeader()->nAllocLength > GetLength()) {
        // The copy gets a buffer of exactly its length, or the shared empty text when the length
        // is 0, and the swap frees the larger one.
        CString tmp(m_pchData, GetLength());
        std::swap(m_pchData, tmp.m_pchData);
    }
}

LPSTR CString::LockBuffer()
{
    // Buffers that hold text are not shared between strings, as each copy allocates its own, so
    // there is nothing to lock.
    return m_pchData;
}

void CString::UnlockBuffer()
{
}

// ---- Helpers -------------------------------------------------------------

namespace {

// Replaces the markers %1 to %9 in the resource text: with the inserts "a" and "b", "%2 of %1"
// gives "b of a". Inserted text is not scanned for markers. If the resource does not load, rString
// ends up empty.
void FormatInserts(CString& rString, UINT nIDS, LPCSTR const* rglpsz, int nString)
{
    CString strFormat;
    strFormat.LoadString(nIDS);
    CString result;
    LPCSTR p = strFormat;
    while (*p != '\0') {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            int i = p[1] - '1';
            // A marker without a matching insert is dropped from the text.
            if (i < nString && rglpsz[i] != nullptr)
                result += rglpsz[i];
            p += 2;
        } else {
            result += *p++;
        }
    }
    // Stored last, since an insert may point into rString.
    rString = std::move(result);
}

} // namespace

void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR psz1)
{
    FormatInserts(rString, nIDS, &psz1, 1);
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCSTR psz1, LPCSTR psz2)
{
    LPCSTR rglpsz[2] = {psz1, psz2};
    FormatInserts(rString, nIDS, rglpsz, 2);
}

// Skips iSubString separators, then takes the text up to the next one or the end: index 1 of
// "a;b;c" is "b". An empty field still returns TRUE; FALSE means a null text, a negative index or
// too few separators, and rString is then empty.
BOOL AfxExtractSubString(CString& rString, LPCSTR pszFullString, int iSubString, char chSep)
{
    rString.Empty();
    if (pszFullString == nullptr || iSubString < 0)
        return FALSE;
    while (iSubString--) {
        pszFullString = strchr(pszFullString, chSep);
        if (pszFullString == nullptr)
            return FALSE;
        pszFullString++;
    }
    LPCSTR pEnd = strchr(pszFullString, chSep);
    int nLen = pEnd == nullptr ? (int)strlen(pszFullString) : (int)(pEnd - pszFullString);
    rString = CString(pszFullString, nLen);
    return TRUE;
}
