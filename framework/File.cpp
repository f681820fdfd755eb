/*
 * Gives one file interface over three kinds of storage: an operating system handle, a heap buffer,
 * and a movable global memory block. The handle version passes reads, writes and seeks to Windows
 * and turns failures into file exceptions, except that opening reports failure through its result.
 * The memory versions keep a position, a length and a capacity; writing past the capacity grows
 * the buffer through overridable allocation methods, which is how the global memory version swaps
 * in its own block. An ownership flag in each object decides whether closing or destroying it
 * releases the storage.
 */
#include "framework/File.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)
IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

// ---- CFile ---------------------------------------------------------------

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE)
{
}

// Wraps a handle the caller already has. The destructor leaves it open because m_bCloseOnDelete is
// FALSE, but an explicit Close, Abort or a second Open still closes it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE)
{
}

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE)
{
    // A constructor has no result to return, so the failure that Open records in e is thrown again
    // with the file name.
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, lpszFileName);
}

CFile::~CFile()
{
    // Abort is used rather than Close because it ignores a failing CloseHandle, so no exception
    // leaves the destructor.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // Opening again drops the earlier handle, so one object holds at most one. The old file stays
    // closed even if this open then fails.
    if (m_hFile != hFileNull)
        Abort();
    m_strFileName = lpszFileName;

    DWORD dwAccess = 0;
    // The low two bits choose the access. The combination matching none of the three modes is
    // refused before the disk is touched.
    switch (nOpenFlags & 3) {
    case modeRead: dwAccess = GENERIC_READ; break;
    case modeWrite: dwAccess = GENERIC_WRITE; break;
    case modeReadWrite: dwAccess = GENERIC_READ | GENERIC_WRITE; break;
    default:
        if (pError != nullptr) {
            pError->m_cause = CFileException::generic;
            pError->m_lOsError = ERROR_INVALID_PARAMETER;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    DWORD dwShare = 0;
    // Compatibility mode is treated as exclusive, while an unrecognised sharing value falls to the
    // default and shares both reading and writing.
    switch (nOpenFlags & 0x70) {
    case shareCompat:
    case shareExclusive: dwShare = 0; break;
    case shareDenyWrite: dwShare = FILE_SHARE_READ; break;
    case shareDenyRead: dwShare = FILE_SHARE_WRITE; break;
    case shareDenyNone:
    default: dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    }
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, (nOpenFlags & modeNoInherit) ? FALSE : TRUE};
    DWORD dwCreate = OPEN_EXISTING;
    // modeNoTruncate counts only together with modeCreate: both keep an existing file's contents,
    // modeCreate alone empties it, and without modeCreate the file must already exist.
    if (nOpenFlags & modeCreate)
        dwCreate = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

    HANDLE h = ::CreateFileA(lpszFileName, dwAccess, dwShare, &sa, dwCreate, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (pError != nullptr) {
            DWORD dwErr = ::GetLastError();
            pError->m_lOsError = (LONG)dwErr;
            pError->m_cause = CFileException::OsErrorToException((LONG)dwErr);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_hFile = h;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

void CFile::Close()
{
    BOOL bError = FALSE;
    if (m_hFile != hFileNull)
        bError = !::CloseHandle(m_hFile);
    // The object is reset before the error is thrown, so after a failed Close the destructor does
    // not close the same handle again.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (bError)
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
}

void CFile::Abort()
{
    if (m_hFile != hFileNull)
        ::CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    DWORD dwRead = 0;
    if (!::ReadFile(m_hFile, lpBuf, nCount, &dwRead, nullptr))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    // At the end of a file this can be less than nCount, or 0; a short read is not an error.
    return dwRead;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    DWORD dwWritten = 0;
    if (!::WriteFile(m_hFile, lpBuf, nCount, &dwWritten, nullptr))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    // WriteFile can succeed with fewer bytes than asked; that is reported as a full disk, with -1
    // because there is no system error to pass on.
    if (dwWritten != nCount)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

uint64_t CFile::Seek(int64_t lOff, UINT nFrom)
{
    LARGE_INTEGER li;
    li.QuadPart = lOff;
    LARGE_INTEGER liNew;
    if (!::SetFilePointerEx(m_hFile, li, &liNew, nFrom))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    return (uint64_t)liNew.QuadPart;
}

uint64_t CFile::GetPosition() const
{
    LARGE_INTEGER li;
    li.QuadPart = 0;
    LARGE_INTEGER liNew;
    if (!::SetFilePointerEx(m_hFile, li, &liNew, FILE_CURRENT))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    return (uint64_t)liNew.QuadPart;
}

uint64_t CFile::GetLength() const
{
    LARGE_INTEGER li;
    if (!::GetFileSizeEx(m_hFile, &li))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    return (uint64_t)li.QuadPart;
}

void CFile::SetLength(uint64_t dwNewLen)
{
    // SetEndOfFile cuts or extends at the current pointer, so the pointer is moved and then put
    // back if it still lies inside the file. From position 100, a length of 200 returns to 100,
    // while a length of 40 leaves the pointer at 40.
    uint64_t nPos = GetPosition();
    Seek((int64_t)dwNewLen, begin);
    if (!::SetEndOfFile(m_hFile))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    if (nPos < dwNewLen)
        Seek((int64_t)nPos, begin);
}

void CFile::Flush()
{
    if (m_hFile != hFileNull && !::FlushFileBuffers(m_hFile))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
}

// ---- CMemFile ------------------------------------------------------------

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0),
      m_lpBuffer(nullptr), m_bAutoDelete(TRUE)
{
}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
    : m_nGrowBytes(0), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0),
      m_lpBuffer(nullptr), m_bAutoDelete(TRUE)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    // Virtual calls no longer reach a derived class here, so a class with its own allocator must
    // release its buffer in its own destructor.
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

// Works on the caller's buffer without owning it. With 100 bytes and no growth the length is 100;
// with growth 16 the length is 0 and the capacity 100. A growable buffer must come from malloc, as
// GrowFile may hand it to realloc and so move it.
void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    Close();
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_nBufferSize = nBufferSize;
    // A fixed buffer is data to read; a growable one starts empty.
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_lpBuffer = lpBuffer;
    m_bAutoDelete = FALSE;
}

// Passes the buffer to the caller, who must then free it. The ownership flag returns to TRUE so
// that a buffer allocated by later writes is released by this object.
BYTE* CMemFile::Detach()
{
    BYTE* lpBuffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    m_bAutoDelete = TRUE;
    return lpBuffer;
}

BOOL CMemFile::Open(LPCSTR, UINT, CFileException* pError)
{
    if (pError != nullptr)
        pError->m_cause = CFileException::generic;
    return FALSE;
}

void CMemFile::Close()
{
    m_nPosition = 0;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_bAutoDelete = TRUE;
}

void CMemFile::Abort()
{
    Close();
}

BYTE* CMemFile::Alloc(SIZE_T nBytes)
{
    return static_cast<BYTE*>(malloc(nBytes));
}

BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes)
{
    return static_cast<BYTE*>(realloc(lpMem, nBytes));
}

void CMemFile::Free(BYTE* lpMem)
{
    free(lpMem);
}

// Raises the capacity in steps of m_nGrowBytes until dwNewLen fits: from 1024 with step 1024, a
// need of 2500 gives 3072. A step of 0 marks a fixed buffer and throws instead. The length is left
// to the caller.
void CMemFile::GrowFile(SIZE_T dwNewLen)
{
    if (dwNewLen <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0)
        AfxThrowFileException(CFileException::diskFull, -1);
    SIZE_T dwNewBufferSize = m_nBufferSize;
    while (dwNewBufferSize < dwNewLen) {
        if (dwNewBufferSize > (SIZE_T)UINT_MAX)
            AfxThrowMemoryException();
        dwNewBufferSize += m_nGrowBytes;
    }
    BYTE* lpNew = m_lpBuffer == nullptr ? Alloc(dwNewBufferSize) : Realloc(m_lpBuffer, dwNewBufferSize);
    if (lpNew == nullptr)
        AfxThrowMemoryException();
    // Stored only after the allocation succeeded, so a failed growth keeps the old capacity.
    m_lpBuffer = lpNew;
    m_nBufferSize = dwNewBufferSize;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    // Seek may leave the position beyond the length, so this test must precede the unsigned
    // subtraction below, which would otherwise wrap to a huge count.
    if (m_nPosition >= m_nFileSize || nCount == 0)
        return 0;
    SIZE_T nAvail = m_nFileSize - m_nPosition;
    UINT nRead = nCount > nAvail ? (UINT)nAvail : nCount;
    memcpy(lpBuf, m_lpBuffer + m_nPosition, nRead);
    m_nPosition += nRead;
    return nRead;
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    // For an empty file with step 1024, seeking to 1500 and writing 10 bytes gives an end of 1510
    // and a capacity of 2048; bytes 0 to 1499 are zeroed and the length becomes 1510.
    SIZE_T nEnd = m_nPosition + nCount;
    if (nEnd > m_nBufferSize)
        GrowFile(nEnd);
    // A write after a seek past the end fills the gap with zeros.
    if (m_nPosition > m_nFileSize)
        memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = nEnd;
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

uint64_t CMemFile::Seek(int64_t lOff, UINT nFrom)
{
    int64_t nBase = 0;
    switch (nFrom) {
    case begin: nBase = 0; break;
    case current: nBase = (int64_t)m_nPosition; break;
    case end: nBase = (int64_t)m_nFileSize; break;
    default: AfxThrowFileException(CFileException::badSeek, -1);
    }
    int64_t nNew = nBase + lOff;
    // Positions past the end are allowed and allocate nothing until a write. With length 100, an
    // offset of -10 from the end gives 90, and -101 throws with the position unchanged.
    if (nNew < 0 || nNew > (int64_t)UINT_MAX)
        AfxThrowFileException(CFileException::badSeek, -1);
    m_nPosition = (SIZE_T)nNew;
    return (uint64_t)m_nPosition;
}

uint64_t CMemFile::GetPosition() const
{
    return m_nPosition;
}

uint64_t CMemFile::GetLength() const
{
    return m_nFileSize;
}

void CMemFile::SetLength(uint64_t dwNewLen)
{
    if (dwNewLen > (uint64_t)UINT_MAX)
        AfxThrowFileException(CFileException::diskFull, -1);
    if (dwNewLen > m_nBufferSize)
        GrowFile((SIZE_T)dwNewLen);
    if (dwNewLen > m_nFileSize)
        memset(m_lpBuffer + m_nFileSize, 0, (SIZE_T)dwNewLen - m_nFileSize);
    // Shortening pulls the position back to the new end; the capacity is kept.
    if (dwNewLen < m_nPosition)
        m_nPosition = (SIZE_T)dwNewLen;
    m_nFileSize = (SIZE_T)dwNewLen;
}

void CMemFile::Flush()
{
}

// ---- CSharedFile ---------------------------------------------------------

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes)
    : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags), m_hGlobalMemory(nullptr), m_bAllowGrow(TRUE)
{
}

CSharedFile::~CSharedFile()
{
    // CMemFile's destructor would free with free(): release the block here.
    Close();
}

BYTE* CSharedFile::Alloc(SIZE_T nBytes)
{
    HGLOBAL h = ::GlobalAlloc(m_nAllocFlags, nBytes);
    if (h == nullptr)
        return nullptr;
    BYTE* p = static_cast<BYTE*>(::GlobalLock(h));
    if (p == nullptr) {
        ::GlobalFree(h);
        return nullptr;
    }
    // The handle is kept beside the locked pointer because resizing, unlocking and freeing all
    // need the handle.
    m_hGlobalMemory = h;
    return p;
}

// Ignores the pointer and resizes by handle. A null result makes GrowFile throw a memory
// exception, which is also how a block set with bAllowGrow FALSE refuses to grow.
BYTE* CSharedFile::Realloc(BYTE*, SIZE_T nBytes)
{
    if (!m_bAllowGrow)
        return nullptr;
    ::GlobalUnlock(m_hGlobalMemory);
    HGLOBAL hNew = ::GlobalReAlloc(m_hGlobalMemory, nBytes, m_nAllocFlags);
    if (hNew == nullptr) {
        // The old block is still valid and still ours.
        m_lpBuffer = static_cast<BYTE*>(::GlobalLock(m_hGlobalMemory));
        return nullptr;
    }
    m_hGlobalMemory = hNew;
    return static_cast<BYTE*>(::GlobalLock(hNew));
}

void CSharedFile::Free(BYTE*)
{
    if (m_hGlobalMemory != nullptr) {
        ::GlobalUnlock(m_hGlobalMemory);
        ::GlobalFree(m_hGlobalMemory);
    }
    m_hGlobalMemory = nullptr;
}

void CSharedFile::Close()
{
    // A borrowed block is only unlocked and forgotten. An owned one is left for CMemFile::Close,
    // which releases it through Free.
    if (m_hGlobalMemory != nullptr && !m_bAutoDelete) {
        ::GlobalUnlock(m_hGlobalMemory);
        m_hGlobalMemory = nullptr;
    }
    CMemFile::Close();
}

// Hands the block over unlocked, and the caller becomes responsible for it. The result is null if
// nothing was ever allocated. Use the returned handle rather than an earlier one, since growing or
// trimming may have replaced it.
HGLOBAL CSharedFile::Detach()
{
    HGLOBAL h = m_hGlobalMemory;
    if (h != nullptr) {
        ::GlobalUnlock(h);
        // Trim the block to the data so that a reader sizing it with
        // GlobalSize sees no stale bytes; keep the block when trimming fails.
        if (m_nFileSize != m_nBufferSize && m_nFileSize > 0) {
            HGLOBAL hTrim = ::GlobalReAlloc(h, m_nFileSize, GMEM_MOVEABLE);
            if (hTrim != nullptr)
                h = hTrim;
        }
    }
    m_hGlobalMemory = nullptr;
    m_lpBuffer = nullptr;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    m_bAutoDelete = TRUE;
    m_bAllowGrow = TRUE;
    return h;
}

void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow)
{
    Close();
    BYTE* p = static_cast<BYTE*>(::GlobalLock(hGlobalMemory));
    if (p == nullptr)
        AfxThrowMemoryException();
    m_hGlobalMemory = hGlobalMemory;
    m_lpBuffer = p;
    // The length is the size of the whole block, which can exceed what its creator asked
    // GlobalAlloc for.
    m_nBufferSize = m_nFileSize = ::GlobalSize(hGlobalMemory);
    m_nPosition = 0;
    m_bAllowGrow = bAllowGrow;
    // The block belongs to whoever handed it over (often the clipboard).
    m_bAutoDelete = FALSE;
}
