/*
 * Links class records into one list during static construction and uses them to tell what an
 * object is, to create a class by name and to write or read a class's identity in an archive. An
 * object reaches its record through the virtual GetRuntimeClass; IsKindOf and the down-cast then
 * climb the base pointers, while lookups by name walk the registration list. The second half
 * throws the exceptions as pointers that the catcher releases with Delete, turns their causes into
 * text, and sends assertion and trace output to the debugger.
 */
#include "framework/Core.h"
#include "framework/Archive.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <new>

// ---- Run-time classes ----------------------------------------------------

CRuntimeClass CObject::classCObject = {
    "CObject", (int)sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr };

namespace {

// Classes register during static construction, before any thread runs, so
// the list needs no lock.
CRuntimeClass* g_pFirstClass = nullptr;

// Puts CObject's own record on the list, since no IMPLEMENT macro does it. Registrations from
// other source files may run first; that works because g_pFirstClass is already null before any
// constructor runs, and this one pushes in front of whatever is there.
struct ClassListStart
{
    ClassListStart()
    {
        CObject::classCObject.m_pNextClass = g_pFirstClass;
        g_pFirstClass = &CObject::classCObject;
    }
};
ClassListStart g_classListStart;

} // namespace

// Pushes to the front, so of two classes with one name FromName finds the later registered. A
// record must go in once: pushing the head again would make it its own successor, and a search for
// an unknown name would not end.
AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass)
{
    pNewClass->m_pNextClass = g_pFirstClass;
    g_pFirstClass = pNewClass;
}

CObject* CRuntimeClass::CreateObject()
{
    if (m_pfnCreateObject == nullptr)
        return nullptr;
    // Only bad_alloc becomes null; other exceptions from the constructor pass through, the
    // framework's own CMemoryException pointer among them.
    try {
        return m_pfnCreateObject();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// A class counts as derived from itself. CObject's null base ends the climb, so a null argument
// matches nothing and gives FALSE.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* p = this; p != nullptr; p = p->m_pBaseClass)
        if (p == pBaseClass)
            return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == nullptr)
        return nullptr;
    for (CRuntimeClass* p = g_pFirstClass; p != nullptr; p = p->m_pNextClass)
        if (strcmp(p->m_lpszClassName, lpszClassName) == 0)
            return p;
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName)
{
    CRuntimeClass* p = FromName(lpszClassName);
    return p == nullptr ? nullptr : p->CreateObject();
}

void CRuntimeClass::Store(CArchive& ar) const
{
    WORD nLen = (WORD)strlen(m_lpszClassName);
    // The cast keeps the low 16 bits of the schema, so VERSIONABLE_SCHEMA | 3 is stored as 3. The
    // name follows without a terminator; Load takes at most 63 characters.
    ar << (WORD)m_wSchema << nLen;
    ar.Write(m_lpszClassName, nLen);
}

// Null means an over-long or unregistered name, while a name cut short by the end of the data
// throws, so a caller has two failures to handle. After an over-long length the name's bytes are
// still unread in the archive.
CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD wSchema = 0;
    WORD nLen = 0;
    ar >> wSchema >> nLen;
    *pwSchemaNum = wSchema;
    // No class name is this long; a longer one is damage, not a class.
    char szClassName[64];
    if (nLen >= sizeof(szClassName))
        return nullptr;
    if (ar.Read(szClassName, nLen) != nLen)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    szClassName[nLen] = '\0';
    return FromName(szClassName);
}

// ---- CObject -------------------------------------------------------------

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

// The virtual call picks the record of the object's real class. A class declared without one of
// the DECLARE macros answers as its nearest base that has one.
BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject)
{
    return pObject != nullptr && pObject->IsKindOf(pClass) ? pObject : nullptr;
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

void CObject::Serialize(CArchive&)
{
}

// ---- Exceptions ----------------------------------------------------------

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)

namespace {

// A text too long for the buffer is cut and still terminated, and the result is TRUE even then.
BOOL CopyMessage(LPSTR lpszError, UINT nMaxError, LPCSTR lpszText)
{
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    snprintf(lpszError, nMaxError, "%s", lpszText);
    return TRUE;
}

} // namespace

void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

// The base class has no text of its own; it empties the buffer so that a caller who ignores the
// FALSE still shows a valid string.
BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError != nullptr && nMaxError > 0)
        *lpszError = '\0';
    return FALSE;
}

BOOL CMemoryException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    return CopyMessage(lpszError, nMaxError, "Out of memory.");
}

BOOL CNotSupportedException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    return CopyMessage(lpszError, nMaxError, "Unsupported operation was attempted.");
}

BOOL CResourceException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    return CopyMessage(lpszError, nMaxError, "A required resource was unavailable.");
}

CArchiveException::CArchiveException(int cause, LPCSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    // Indexed by m_cause, so the order must match the enum in CArchiveException: endOfFile is 3
    // and picks the fourth text. A cause outside the table falls back to generic.
    static const char* const kTexts[] = {
        "No error occurred.",
        "An unexpected error occurred while reading or writing stored data.",
        "Stored data cannot be written to a read-only archive.",
        "Unexpected end of file while reading stored data.",
        "Stored data cannot be read from a write-only archive.",
        "The stored data has an invalid format.",
        "The stored data contains an unexpected object.",
        "The stored data has an unsupported version.",
    };
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    int nCause = (m_cause >= 0 && m_cause < (int)(sizeof(kTexts) / sizeof(kTexts[0]))) ? m_cause : generic;
    return CopyMessage(lpszError, nMaxError, kTexts[nCause]);
}

CFileException::CFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName)
{
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    // The system's own text for the error, as the program shows it.
    char szSystem[512] = "";
    // The constructor's default of -1 means that no system code is known, so it goes straight to
    // the numbered text below.
    if (m_lOsError > 0) {
        // No insert arguments are passed, so placeholders such as %1 must be left alone.
        DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                   (DWORD)m_lOsError, 0, szSystem, sizeof(szSystem), nullptr);
        // System messages end in a line break, which would spoil a one-line report. If nothing is
        // left after trimming, the numbered text takes over.
        while (n > 0 && (szSystem[n - 1] == '\r' || szSystem[n - 1] == '\n' || szSystem[n - 1] == ' '))
            szSystem[--n] = '\0';
    }
    if (szSystem[0] == '\0')
        snprintf(szSystem, sizeof(szSystem), "File error %d.", m_cause);
    if (m_strFileName.IsEmpty())
        snprintf(lpszError, nMaxError, "%s", szSystem);
    else
        snprintf(lpszError, nMaxError, "%s: %s", (LPCSTR)m_strFileName, szSystem);
    return TRUE;
}

// Several system codes share one cause, and unlisted ones become generic. Callers who need the
// exact code read m_lOsError, which ThrowOsError stores beside the cause.
int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
        return badSeek;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
        return hardIO;
    default: return generic;
    }
}

// Returns normally for 0, so it can be called with a result code without testing it first.
void CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName)
{
    if (lOsError != 0)
        AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void AfxThrowMemoryException()
{
    // Static, so that reporting a lack of memory needs none.
    static CMemoryException s_memoryException;
    // Each throw hands out the same object. Its constructor passes FALSE for auto-delete, so a
    // catcher's Delete leaves it alone.
    throw &s_memoryException;
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}

void AfxThrowResourceException()
{
    throw new CResourceException;
}

void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

// ---- Debugging -----------------------------------------------------------

void AfxAssertFailedLine(LPCSTR lpszFileName, int nLine, LPCSTR lpszExpr)
{
    char sz[512];
    snprintf(sz, sizeof(sz), "Assertion failed: %s (%s:%d)\n", lpszExpr, lpszFileName, nLine);
    ::OutputDebugStringA(sz);
    fputs(sz, stderr);
    // abort need not flush open streams, so the message is pushed out first.
    fflush(stderr);
    abort();
}

void AfxTraceV(LPCSTR lpszFormat, va_list args)
{
    char sz[1024];
    // Text beyond 1023 characters is cut, not overrun.
    vsnprintf(sz, sizeof(sz), lpszFormat, args);
    ::OutputDebugStringA(sz);
}

void AfxTracePrintf(LPCSTR lpszFormat, ...)
{
    va_list args;
    va_start(args, lpszFormat);
    AfxTraceV(lpszFormat, args);
    va_end(args);
}
