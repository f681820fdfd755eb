/*
 * Moves numbers, counts, strings, text lines and whole object graphs between memory and a CFile
 * through one buffer. While storing, the bytes before m_lpBufCur wait to be written and those up
 * to m_lpBufMax are free; while loading, the bytes between the two are still unread. Objects and
 * classes share one sequence of numbers in the order they are first met, and later occurrences are
 * written as that number alone. Loading must therefore register them in exactly the order in which
 * storing did. Errors are thrown as exceptions, and Close or Flush brings the file into step with
 * the buffer.
 */
#include "framework/Archive.h"

#include <string.h>
#include <unordered_map>
#include <vector>

namespace {

// Object and class tags of the archive format.
const WORD wNullTag = 0;
const WORD wNewClassTag = 0xFFFF;
// Set in a 16-bit tag that refers to a class: number 5 is written as 0x0005 for an object and as
// 0x8005 for a class.
const WORD wClassTag = 0x8000;
const DWORD dwBigClassTag = 0x80000000;
// Announces a 32-bit tag. Numbers from 0x7FFF up need it, because class 0x7FFF in the short form
// would be 0xFFFF, the tag of a new class.
const WORD wBigObjectTag = 0x7FFF;

// The length prefix that marks a UTF-16 string written by a Unicode build.
const WORD wUnicodeMarker = 0xFFFE;

// Strings and raw element blocks are read in pieces of this size, so that a
// damaged length ends in endOfFile before a huge allocation.
const UINT nReadPiece = 0x1000;

} // namespace

// An archive either stores or loads, so only one of the two tables grows.
struct CArchive::Maps
{
    // Storing: object or class address -> index.
    std::unordered_map<const void*, DWORD> stored;
    // Loading: index -> object or class; entry 0 is the null reference.
    struct Loaded
    {
        // A CRuntimeClass or a CObject, as bClass tells, so bClass has to be tested before the
        // cast. Null for entry 0 and for an object that failed to read.
        void* p;
        bool bClass;
        // For a class, the schema found in the file, which may differ from the program's own; 0
        // for objects.
        UINT nSchema;
    };
    std::vector<Loaded> loaded;
};

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pDocument(nullptr), m_nMode(nMode), m_pFile(pFile), m_lpBufStart(nullptr), m_lpBufCur(nullptr),
      m_lpBufMax(nullptr), m_nBufSize(nBufSize < 16 ? 16 : nBufSize), m_bUserBuf(lpBuf != nullptr),
      m_nObjectSchema((UINT)-1), m_nMapCount(1), m_nMaxCount(0xFFFFFFFF), m_bObjectTree(FALSE), m_nMaxObjectDepth(0),
      m_nObjectDepth(0), m_pMaps(new Maps)
{
    m_lpBufStart = m_bUserBuf ? static_cast<BYTE*>(lpBuf) : new BYTE[(size_t)m_nBufSize];
    m_lpBufCur = m_lpBufStart;
    // Loading starts with nothing unread, so the first read fills the buffer; storing starts with
    // all of it free.
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
    // Takes index 0, in step with m_nMapCount starting at 1, so that an index from the file is
    // directly a position in this vector.
    m_pMaps->loaded.push_back(Maps::Loaded{nullptr, false, 0});
}

// A CException thrown by the last flush is swallowed, since it must not leave a destructor. Code
// that needs to know whether the data reached the file calls Close itself.
CArchive::~CArchive()
{
    if (m_pFile != nullptr && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (CException* e) {
            e->Delete();
        }
    }
    if (!m_bUserBuf)
        delete[] m_lpBufStart;
    delete m_pMaps;
}

// Lets go of the file without closing it. With m_pFile null, a second Close or the destructor does
// nothing more to it.
void CArchive::Close()
{
    if (m_pFile != nullptr)
        Flush();
    m_pFile = nullptr;
}

// While storing, this drops the bytes not yet written. The null file pointer also keeps the
// destructor from flushing.
void CArchive::Abort()
{
    m_lpBufCur = m_lpBufStart;
    m_pFile = nullptr;
}

void CArchive::Flush()
{
    if (m_pFile == nullptr)
        return;
    if (IsStoring()) {
        if (m_lpBufCur != m_lpBufStart)
            m_pFile->Write(m_lpBufStart, (UINT)(m_lpBufCur - m_lpBufStart));
        m_lpBufCur = m_lpBufStart;
    } else {
        // Give back what was read ahead, so the file stands right after the
        // last byte this archive consumed.
        if (m_lpBufMax != m_lpBufCur)
            m_pFile->Seek(-(int64_t)(m_lpBufMax - m_lpBufCur), CFile::current);
        // Leaves the buffer empty, so the next read fetches the returned bytes from the file
        // again.
        m_lpBufCur = m_lpBufMax;
    }
}

// ---- Raw bytes -----------------------------------------------------------

void CArchive::FillBuffer(UINT nBytesNeeded)
{
    // Makes at least nBytesNeeded unread bytes available, unless the file ends first. That is not
    // an error here: callers compare the pointers afterwards.
    if (m_pFile == nullptr)
        AfxThrowArchiveException(CArchiveException::generic);
    UINT nUnused = (UINT)(m_lpBufMax - m_lpBufCur);
    // Unread bytes move to the front to make room behind them. The ranges may overlap, hence
    // memmove.
    if (nUnused > 0 && m_lpBufCur != m_lpBufStart)
        memmove(m_lpBufStart, m_lpBufCur, nUnused);
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + nUnused;
    // A file may deliver less than was asked for, so only a read of 0 bytes counts as the end.
    while ((UINT)(m_lpBufMax - m_lpBufStart) < nBytesNeeded) {
        UINT nRead = m_pFile->Read(m_lpBufMax, (UINT)(m_nBufSize - (m_lpBufMax - m_lpBufStart)));
        if (nRead == 0)
            break;
        m_lpBufMax += nRead;
    }
}

// Returns fewer bytes than asked for only at the end of the data; callers that need them all
// compare the count.
UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    if (IsStoring())
        AfxThrowArchiveException(CArchiveException::writeOnly);
    BYTE* pDest = static_cast<BYTE*>(lpBuf);
    UINT nDone = 0;
    while (nDone < nMax) {
        UINT nAvail = (UINT)(m_lpBufMax - m_lpBufCur);
        if (nAvail > 0) {
            UINT n = nMax - nDone < nAvail ? nMax - nDone : nAvail;
            memcpy(pDest + nDone, m_lpBufCur, n);
            m_lpBufCur += n;
            nDone += n;
            continue;
        }
        if (m_pFile == nullptr)
            break;
        // The buffer is empty at this point, so a large remainder can go straight to the
        // destination without getting out of order. With a buffer of 4096 and 10 bytes unread, a
        // request for 5000 takes those 10 and then reads 4990 directly.
        if (nMax - nDone >= (UINT)m_nBufSize) {
            UINT n = m_pFile->Read(pDest + nDone, nMax - nDone);
            if (n == 0)
                break;
            nDone += n;
        } else {
            FillBuffer(1);
            if (m_lpBufMax == m_lpBufCur)
                break;
        }
    }
    return nDone;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    if (IsLoading())
        AfxThrowArchiveException(CArchiveException::readOnly);
    if (m_pFile == nullptr)
        AfxThrowArchiveException(CArchiveException::generic);
    const BYTE* pSrc = static_cast<const BYTE*>(lpBuf);
    UINT nSpace = (UINT)(m_lpBufMax - m_lpBufCur);
    if (nMax <= nSpace) {
        memcpy(m_lpBufCur, pSrc, nMax);
        m_lpBufCur += nMax;
        return;
    }
    // Earlier bytes must reach the file before this block. Afterwards the whole buffer is free, so
    // a block smaller than m_nBufSize is sure to fit.
    Flush();
    if (nMax >= (UINT)m_nBufSize) {
        m_pFile->Write(pSrc, nMax);
    } else {
        memcpy(m_lpBufCur, pSrc, nMax);
        m_lpBufCur += nMax;
    }
}

// Shifting fixes the byte order whatever the processor uses: 0x1234 in 2 bytes is written as 34
// 12. nBytes may be at most 8.
void CArchive::WriteLE(uint64_t v, UINT nBytes)
{
    BYTE b[8];
    for (UINT i = 0; i < nBytes; i++)
        b[i] = (BYTE)(v >> (8 * i));
    Write(b, nBytes);
}

// A value cut short by the end of the file throws, so the operators below need no check of their
// own.
uint64_t CArchive::ReadLE(UINT nBytes)
{
    BYTE b[8];
    if (Read(b, nBytes) != nBytes)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    uint64_t v = 0;
    for (UINT i = 0; i < nBytes; i++)
        v |= (uint64_t)b[i] << (8 * i);
    return v;
}

// ---- Fixed-width values --------------------------------------------------

CArchive& CArchive::operator<<(BYTE by) { WriteLE(by, 1); return *this; }
CArchive& CArchive::operator<<(char ch) { WriteLE((BYTE)ch, 1); return *this; }
CArchive& CArchive::operator<<(WORD w) { WriteLE(w, 2); return *this; }
// Signed values travel as their bits: -2 is written as FE FF, and the cast in operator>> makes it
// -2 again.
CArchive& CArchive::operator<<(short s) { WriteLE((WORD)s, 2); return *this; }
CArchive& CArchive::operator<<(UINT u) { WriteLE(u, 4); return *this; }
CArchive& CArchive::operator<<(int i) { WriteLE((UINT)i, 4); return *this; }

CArchive& CArchive::operator<<(float f)
{
    uint32_t u;
    // Copies the bits, where a cast would convert the number: 1.0f is 0x3F800000 and is written as
    // 00 00 80 3F.
    memcpy(&u, &f, sizeof(u));
    WriteLE(u, 4);
    return *this;
}

CArchive& CArchive::operator<<(double d)
{
    uint64_t u;
    memcpy(&u, &d, sizeof(u));
    WriteLE(u, 8);
    return *this;
}

CArchive& CArchive::operator>>(BYTE& by) { by = (BYTE)ReadLE(1); return *this; }
CArchive& CArchive::operator>>(char& ch) { ch = (char)ReadLE(1); return *this; }
CArchive& CArchive::operator>>(WORD& w) { w = (WORD)ReadLE(2); return *this; }
CArchive& CArchive::operator>>(short& s) { s = (short)ReadLE(2); return *this; }
CArchive& CArchive::operator>>(UINT& u) { u = (UINT)ReadLE(4); return *this; }
CArchive& CArchive::operator>>(int& i) { i = (int)ReadLE(4); return *this; }

CArchive& CArchive::operator>>(float& f)
{
    uint32_t u = (uint32_t)ReadLE(4);
    memcpy(&f, &u, sizeof(f));
    return *this;
}

CArchive& CArchive::operator>>(double& d)
{
    uint64_t u = ReadLE(8);
    memcpy(&d, &u, sizeof(d));
    return *this;
}

// ---- Counts and strings --------------------------------------------------

void CArchive::WriteCount(DWORD dwCount)
{
    // 65534 takes two bytes, FE FF. 65535 is itself the escape value, so it needs the long form:
    // FF FF, then FF FF 00 00.
    if (dwCount < 0xFFFF) {
        *this << (WORD)dwCount;
    } else {
        *this << (WORD)0xFFFF;
        *this << (DWORD)dwCount;
    }
}

DWORD CArchive::ReadCount()
{
    WORD wCount;
    *this >> wCount;
    if (wCount != 0xFFFF)
        return CheckCount(wCount);
    DWORD dwCount;
    *this >> dwCount;
    return CheckCount(dwCount);
}

// Both forms of a count pass through here, so a damaged one is stopped before the caller sizes
// anything by it. The constructor's 0xFFFFFFFF sets no limit.
DWORD CArchive::CheckCount(DWORD nCount) const
{
    if (nCount > m_nMaxCount)
        AfxThrowArchiveException(CArchiveException::generic);
    return nCount;
}

BOOL CArchive::IsAtEnd()
{
    if (IsStoring())
        AfxThrowArchiveException(CArchiveException::writeOnly);
    if (m_lpBufCur != m_lpBufMax)
        return FALSE;
    if (m_pFile == nullptr)
        return TRUE;
    // The end shows only by trying to read. Bytes that arrive stay in the buffer for the next
    // Read.
    FillBuffer(1);
    return m_lpBufCur == m_lpBufMax;
}

namespace {

// Length prefix: a byte below 255; else 0xFF and a 16-bit length below
// 0xFFFE; else 0xFF, 0xFFFF and a 32-bit length.
void WriteStringLength(CArchive& ar, DWORD nLength)
{
    // 10 is written as 0A, 300 as FF 2C 01 and 65534 as FF FF FF FE FF 00 00. The middle form
    // stops short of 0xFFFE because that word marks UTF-16 text.
    if (nLength < 255) {
        ar << (BYTE)nLength;
    } else if (nLength < 0xFFFE) {
        ar << (BYTE)0xFF << (WORD)nLength;
    } else {
        ar << (BYTE)0xFF << (WORD)0xFFFF << (DWORD)nLength;
    }
}

// The length, and whether the characters that follow are UTF-16.
DWORD ReadStringLength(CArchive& ar, bool& bWide)
{
    bWide = false;
    for (int nMarkers = 0;; nMarkers++) {
        BYTE bLen;
        ar >> bLen;
        if (bLen < 0xFF)
            return bLen;
        WORD wLen;
        ar >> wLen;
        // Has to come before the test against 0xFFFF, which would take the marker for a length. FF
        // FE FF 03 announces three UTF-16 units.
        if (wLen == wUnicodeMarker) {
            // One marker, then the length in the same form.
            if (nMarkers > 0)
                AfxThrowArchiveException(CArchiveException::generic);
            bWide = true;
            continue;
        }
        if (wLen < 0xFFFF)
            return wLen;
        DWORD dwLen;
        ar >> dwLen;
        // Not checked against m_nMaxCount; operator>> copes with a false length by reading in
        // pieces.
        return dwLen;
    }
}

} // namespace

CArchive& operator<<(CArchive& ar, const CString& string)
{
    // The length counts bytes, and no terminator is written.
    WriteStringLength(ar, (DWORD)string.GetLength());
    ar.Write((LPCSTR)string, (UINT)string.GetLength());
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& string)
{
    bool bWide = false;
    DWORD nLength = ReadStringLength(ar, bWide);
    if (!bWide) {
        // Whole before it is decoded: a piece may end inside a character.
        std::vector<char> bytes;
        // The vector grows only as data really arrives: 10000 bytes come as 4096, 4096 and 1808.
        while (nLength > 0) {
            UINT n = nLength < nReadPiece ? (UINT)nLength : nReadPiece;
            size_t nOld = bytes.size();
            bytes.resize(nOld + n);
            if (ar.Read(bytes.data() + nOld, n) != n)
                AfxThrowArchiveException(CArchiveException::endOfFile);
            nLength -= n;
        }
        string = AfxStoredText(bytes.data(), (int)bytes.size());
        return ar;
    }
    std::vector<WCHAR> wide;
    while (nLength > 0) {
        // Counted in units of two bytes, so a piece is 2048 of them.
        UINT n = nLength < nReadPiece / 2 ? (UINT)nLength : nReadPiece / 2;
        size_t nOld = wide.size();
        wide.resize(nOld + n);
        for (UINT i = 0; i < n; i++) {
            WORD w;
            ar >> w;
            wide[nOld + i] = (WCHAR)w;
        }
        nLength -= n;
    }
    // The assignment below finds the end of the text by this zero.
    wide.push_back(0);
    string = wide.data();
    return ar;
}

// Bytes are kept as they are when they are plain ASCII, when the process code page is not UTF-8 or
// when they form valid UTF-8. Otherwise they are taken as Windows-1252 and converted: a lone E9 is
// not valid UTF-8 and becomes C3 A9.
CString AfxStoredText(LPCSTR pch, int nLength)
{
    if (pch == nullptr || nLength <= 0)
        return CString();
    const BYTE* p = reinterpret_cast<const BYTE*>(pch);
    bool bAscii = true;
    for (int i = 0; i < nLength && bAscii; i++)
        bAscii = p[i] < 0x80;
    // With no output buffer the call only counts characters, and MB_ERR_INVALID_CHARS makes it
    // return 0 for malformed input.
    if (bAscii || ::GetACP() != CP_UTF8 ||
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, pch, nLength, nullptr, 0) > 0)
        return CString(pch, nLength);
    // Every byte is a character in Windows-1252, so the length carries over.
    std::vector<WCHAR> wide((size_t)nLength);
    const int nWide = ::MultiByteToWideChar(1252, 0, pch, nLength, wide.data(), nLength);
    // First call for the size, second for the text; one Windows-1252 byte can need up to three in
    // UTF-8.
    const int nUtf8 = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), nWide, nullptr, 0, nullptr, nullptr);
    CString result;
    LPSTR buffer = result.GetBuffer(nUtf8);
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), nWide, buffer, nUtf8, nullptr, nullptr);
    // The length is passed because a conversion with an explicit input length adds no terminator.
    result.ReleaseBuffer(nUtf8);
    return result;
}

void CArchive::WriteString(LPCSTR lpsz)
{
    // Neither a length nor a line end is written. A caller that wants ReadString to find the line
    // again must include the "\n" in the text.
    if (lpsz != nullptr)
        Write(lpsz, (UINT)strlen(lpsz));
}

// Returns 1 for a character of the line, 0 for a line end, which is consumed, and -1 when the data
// is over.
int CArchive::NextLineChar(char& ch)
{
    if (Read(&ch, 1) != 1)
        return -1;
    if (ch == '\n')
        return 0;
    if (ch == '\r') {
        // "\r\n" ends a line; so does a lone "\r", whose follower is put back.
        char chNext;
        // Stepping back is possible because a one-byte read is always smaller than the buffer and
        // so goes through it, leaving m_lpBufCur just behind that byte.
        if (Read(&chNext, 1) == 1 && chNext != '\n')
            m_lpBufCur--;
        return 0;
    }
    return 1;
}

// nMax includes the terminator. When the buffer is full, the rest of the line stays for the next
// call: "abcdef" with nMax 4 gives "abc" first.
LPSTR CArchive::ReadString(LPSTR lpsz, UINT nMax)
{
    if (lpsz == nullptr || nMax == 0)
        return nullptr;
    UINT nRead = 0;
    int nState = -1;
    char ch;
    while (nRead + 1 < nMax && (nState = NextLineChar(ch)) > 0)
        lpsz[nRead++] = ch;
    lpsz[nRead] = '\0';
    // An empty line ends with state 0 and returns an empty string; null is left for the end of the
    // data.
    return (nRead > 0 || nState == 0) ? lpsz : nullptr;
}

BOOL CArchive::ReadString(CString& rString)
{
    rString.Empty();
    int nState;
    char ch;
    while ((nState = NextLineChar(ch)) > 0)
        rString += ch;
    // A last line without a line end still counts as a line; the call after it returns FALSE.
    return !rString.IsEmpty() || nState == 0;
}

// ---- Objects and classes -------------------------------------------------

DWORD CArchive::MapStoredObject(const void* p)
{
    if (m_nMapCount > (DWORD)nMaxMapCount)
        AfxThrowArchiveException(CArchiveException::badIndex);
    DWORD nIndex = m_nMapCount++;
    // Objects are known by address alone, so each must stay alive until storing is finished.
    // Another object created later at the same address would be written as a reference to the
    // first.
    AfxGuardAlloc([&] { m_pMaps->stored[p] = nIndex; });
    return nIndex;
}

void CArchive::AddLoaded(void* p, bool bClass, UINT nSchema)
{
    if (m_nMapCount > (DWORD)nMaxMapCount)
        AfxThrowArchiveException(CArchiveException::badIndex);
    AfxGuardAlloc([&] { m_pMaps->loaded.push_back(Maps::Loaded{p, bClass, nSchema}); });
    // Raised only after the entry is in place, so that the count and the size of the vector stay
    // equal if adding it throws.
    m_nMapCount++;
}

// FALSE means that nothing was written and the caller has to write the item in full.
BOOL CArchive::WriteReference(const void* p, bool bClass)
{
    auto it = m_pMaps->stored.find(p);
    if (it == m_pMaps->stored.end())
        return FALSE;
    DWORD nIndex = it->second;
    // Object 3 is written as 03 00 and class 3 as 03 80. Class 40000 needs the long form: FF 7F,
    // then 40 9C 00 80.
    if (nIndex < wBigObjectTag) {
        *this << (WORD)((bClass ? wClassTag : 0) | nIndex);
    } else {
        *this << wBigObjectTag;
        *this << (DWORD)((bClass ? dwBigClassTag : 0) | nIndex);
    }
    return TRUE;
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    if (IsLoading())
        AfxThrowArchiveException(CArchiveException::readOnly);
    // A class without a schema has no archive form.
    if (pClassRef == nullptr || pClassRef->m_wSchema == 0xFFFF)
        AfxThrowArchiveException(CArchiveException::badClass);
    if (WriteReference(pClassRef, true))
        return;
    *this << wNewClassTag;
    pClassRef->Store(*this);
    // Numbered after its description, just as ReadClass registers it after Load.
    MapStoredObject(pClassRef);
}

void CArchive::WriteObject(const CObject* pOb)
{
    if (IsLoading())
        AfxThrowArchiveException(CArchiveException::readOnly);
    if (pOb == nullptr) {
        *this << wNullTag;
        return;
    }
    if (WriteReference(pOb, false))
        return;
    // The class takes its number before the object: the first object of a new class gives class 1
    // and object 2. A second object of that class then needs only the tag 0x8001 and becomes
    // object 3.
    WriteClass(pOb->GetRuntimeClass());
    // Must come before Serialize: an object that leads back to itself is then written as a
    // reference instead of recursing without end.
    MapStoredObject(pOb);
    // Serialize is not const, but storing does not change the object.
    const_cast<CObject*>(pOb)->Serialize(*this);
}

// Returns the class for a new or an already known class tag. For an object reference or null it
// returns null and leaves the number in *pObTag; a caller that passes no pObTag accepts classes
// only.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    if (IsStoring())
        AfxThrowArchiveException(CArchiveException::writeOnly);
    WORD wTag;
    *this >> wTag;
    DWORD obTag;
    if (wTag == wBigObjectTag) {
        *this >> obTag;
    } else {
        // Moves the class bit from bit 15 to bit 31, so both tag sizes can be tested alike: 0x8005
        // becomes 0x80000005.
        obTag = ((DWORD)(wTag & wClassTag) << 16) | (wTag & ~wClassTag);
    }

    CRuntimeClass* pClassRef = nullptr;
    UINT nSchema = 0;
    // Tests the raw tag, because in the widened form 0xFFFF would look the same as a long
    // reference to class 0x7FFF.
    if (wTag == wNewClassTag) {
        pClassRef = CRuntimeClass::Load(*this, &nSchema);
        if (pClassRef == nullptr || pClassRef->m_wSchema == 0xFFFF)
            AfxThrowArchiveException(CArchiveException::badClass);
        // A versionable class accepts any schema and learns through GetObjectSchema which one the
        // file holds; the others must match exactly.
        if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA) && pClassRef->m_wSchema != nSchema)
            AfxThrowArchiveException(CArchiveException::badSchema);
        AddLoaded(pClassRef, true, nSchema);
    } else if (!(obTag & dwBigClassTag)) {
        // An object reference (or null), not a class.
        if (pObTag == nullptr)
            AfxThrowArchiveException(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    } else {
        DWORD nClassIndex = obTag & ~dwBigClassTag;
        // The bClass test keeps an object's number from being cast to a class below.
        if (nClassIndex == 0 || nClassIndex >= m_pMaps->loaded.size() || !m_pMaps->loaded[nClassIndex].bClass)
            AfxThrowArchiveException(CArchiveException::badIndex);
        pClassRef = static_cast<CRuntimeClass*>(m_pMaps->loaded[nClassIndex].p);
        nSchema = m_pMaps->loaded[nClassIndex].nSchema;
    }

    // Applies to known classes as well, since the same class may be met again where a different
    // base is required.
    if (pClassRefRequested != nullptr && !pClassRef->IsDerivedFrom(pClassRefRequested))
        AfxThrowArchiveException(CArchiveException::badClass);
    if (pSchema != nullptr)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    if (pObTag != nullptr)
        *pObTag = obTag;
    return pClassRef;
}

// For data in which no object may be referred to twice: ReadObject then refuses every reference
// but null, and nesting deeper than nMaxDepth.
void CArchive::SetObjectTree(UINT nMaxDepth)
{
    m_bObjectTree = TRUE;
    m_nMaxObjectDepth = nMaxDepth;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    UINT nSchema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
    if (pClassRef == nullptr) {
        // Index 0 passes this test, as its entry is not marked as a class, and yields the null
        // pointer stored there.
        if (obTag >= m_pMaps->loaded.size() || m_pMaps->loaded[obTag].bClass)
            AfxThrowArchiveException(CArchiveException::badIndex);
        // In a tree every reference but null is to an object that already
        // has its place, or that is still being read and would come to
        // contain itself; a slot whose object failed to read is no object.
        if (obTag != 0 && m_bObjectTree)
            AfxThrowArchiveException(CArchiveException::badIndex);
        CObject* pOb = static_cast<CObject*>(m_pMaps->loaded[obTag].p);
        // A reference carries no class of its own, so the object itself is asked for its type.
        if (pOb != nullptr && pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested))
            AfxThrowArchiveException(CArchiveException::badClass);
        return pOb;
    }

    if (pClassRef->m_pfnCreateObject == nullptr)
        AfxThrowArchiveException(CArchiveException::badClass);
    // Each nested object adds a level of recursion through Serialize, so the limit also bounds
    // stack use. It is tested before the object is created, when there is nothing to release.
    if (m_bObjectTree && m_nObjectDepth >= m_nMaxObjectDepth)
        AfxThrowArchiveException(CArchiveException::badIndex);
    CObject* pOb = pClassRef->CreateObject();
    if (pOb == nullptr)
        AfxThrowMemoryException();
    // The slot AddLoaded will fill; if it throws before filling it, the handler sees that the
    // vector is still this short.
    size_t nSlot = m_pMaps->loaded.size();
    // Objects read inside Serialize set their own schema, so the outer one is put back on both
    // ways out.
    UINT nSchemaSave = m_nObjectSchema;
    m_nObjectDepth++;
    try {
        // Registered before its contents, which may refer back to it.
        AddLoaded(pOb, false, 0);
        m_nObjectSchema = nSchema;
        pOb->Serialize(*this);
    } catch (...) {
        // Nothing outside this call holds the half-read object yet.
        if (nSlot < m_pMaps->loaded.size())
            m_pMaps->loaded[nSlot].p = nullptr;
        m_nObjectSchema = nSchemaSave;
        m_nObjectDepth--;
        // The slot was cleared above, so no later reference can reach the deleted object.
        delete pOb;
        throw;
    }
    m_nObjectSchema = nSchemaSave;
    m_nObjectDepth--;
    return pOb;
}

// While loading, the schema from the file ends up in m_nObjectSchema, ready for GetObjectSchema.
void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef, &m_nObjectSchema);
}

// The value can be fetched once: a second call returns (UINT)-1. Serialize should keep it in a
// local variable, and fetch it before reading members that are objects.
UINT CArchive::GetObjectSchema()
{
    UINT nResult = m_nObjectSchema;
    m_nObjectSchema = (UINT)-1;
    return nResult;
}
