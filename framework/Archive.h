// CArchive: the framework's binary serialisation over a CFile. Its byte
// format is what lands in registry values and on the clipboard, so it is
// fixed: integers little-endian at their own width (int, LONG, DWORD and
// BOOL are 4 bytes), strings and counts with the length prefixes below,
// objects and classes as references into one index map shared by both.
// There is deliberately no operator for long (8 bytes here, 4 where the
// stored formats were made): name a fixed width.
#pragma once

#include <windows.h>
#include <stdint.h>
#include "framework/Core.h"
#include "framework/File.h"

class CArchive
{
public:
    enum Mode
    {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2,
        bNoByteSwap = 4
    };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Flushes a storing archive unless bNoFlushOnDelete; never throws.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
    CFile* GetFile() const { return m_pFile; }

    // Flushes a storing archive; the file stays open.
    void Close();
    void Abort();
    void Flush();

    // Raw bytes. Read returns how many were available (a short count at the
    // end of the file is not an error here).
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);

    // Text lines: WriteString writes the characters as they are (the caller
    // puts "\r\n"); ReadString stops after "\n", drops "\r\n"/"\n", and
    // returns FALSE (or null) at the end of the file with nothing read.
    // nMax is the buffer's size with its terminator; the rest of a longer
    // line comes with the next call.
    void WriteString(LPCSTR lpsz);
    LPSTR ReadString(LPSTR lpsz, UINT nMax);
    BOOL ReadString(CString& rString);

    // Element counts: 16-bit below 0xFFFF, else 0xFFFF and a 32-bit count.
    // ReadCount passes what it read through CheckCount.
    void WriteCount(DWORD dwCount);
    DWORD ReadCount();

    // Loading stored state: a count above the bound is damage, not a request
    // to allocate and read that much. CheckCount returns the count or throws
    // CArchiveException generic; readers of counts of their own call it. No
    // bound until one is set.
    void SetMaxCount(DWORD nMax) { m_nMaxCount = nMax; }
    DWORD CheckCount(DWORD nCount) const;

    // Loading stored state, whose writers store every object once and
    // inside at most one other: from this call on, a reference to an object
    // read before throws CArchiveException badIndex (it would put one object
    // in two places, or inside itself), and so does an object nested more
    // than nMaxDepth deep (the readers and users of such records walk the
    // nesting on the stack). Null and class references stay as they are.
    void SetObjectTree(UINT nMaxDepth);

    // Loading: TRUE when the reader has taken every byte of the file.
    BOOL IsAtEnd();

    // Objects: a 16-bit tag (0 null, 0xFFFF new class, 0x8000|index known
    // class, index an object already in this archive; 0x7FFF and a 32-bit
    // value when an index does not fit), a new class followed by its record.
    void WriteObject(const CObject* pOb);
    // Throws badClass when the stored object is not a pClassRefRequested.
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    void WriteClass(const CRuntimeClass* pClassRef);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr,
                             UINT* pSchema = nullptr, DWORD* pObTag = nullptr);
    void SerializeClass(const CRuntimeClass* pClassRef);
    // The schema stored with the object being loaded (for a versionable
    // class); (UINT)-1 when asked again or when none was read.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    CArchive& operator<<(BYTE by);
    CArchive& operator<<(WORD w);
    CArchive& operator<<(short s);
    CArchive& operator<<(char ch);
    CArchive& operator<<(int i);
    CArchive& operator<<(UINT u);
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(const CObject* pOb) { WriteObject(pOb); return *this; }

    // A short read throws CArchiveException endOfFile.
    CArchive& operator>>(BYTE& by);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(short& s);
    CArchive& operator>>(char& ch);
    CArchive& operator>>(int& i);
    CArchive& operator>>(UINT& u);
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(CObject*& pOb) { pOb = ReadObject(nullptr); return *this; }
    CArchive& operator>>(const CObject*& pOb) { pOb = ReadObject(nullptr); return *this; }

    // The archive's own CString forms (defined with CString).
    friend CArchive& operator<<(CArchive& ar, const CString& string);
    friend CArchive& operator>>(CArchive& ar, CString& string);

    // Largest number of objects and classes one archive can refer to.
    enum { nMaxMapCount = 0x3FFFFFFE };

    void* m_pDocument; // free for the caller's use

protected:
    void FillBuffer(UINT nBytesNeeded);
    // Little-endian integer of nBytes (at most 8); a short read throws endOfFile.
    void WriteLE(uint64_t v, UINT nBytes);
    uint64_t ReadLE(UINT nBytes);
    DWORD MapStoredObject(const void* p);
    // The next character of a text line: 1 and the character, 0 at the
    // line's end, -1 at the end of the file.
    int NextLineChar(char& ch);
    // Writes the tag of an object or class stored before; FALSE when new.
    BOOL WriteReference(const void* p, bool bClass);
    void AddLoaded(void* p, bool bClass, UINT nSchema);

    UINT m_nMode;
    CFile* m_pFile;
    BYTE* m_lpBufStart;
    BYTE* m_lpBufCur;
    BYTE* m_lpBufMax;
    int m_nBufSize;
    BOOL m_bUserBuf;
    UINT m_nObjectSchema;
    DWORD m_nMapCount;
    DWORD m_nMaxCount;
    BOOL m_bObjectTree;
    UINT m_nMaxObjectDepth;
    UINT m_nObjectDepth; // objects being read, one inside the other
    struct Maps;
    Maps* m_pMaps;
};

// The characters of a narrow string read back from a stored record (an
// archive, a list kept in the profile). The program writes them in the
// process code page, UTF-8; versions before it wrote Windows-1252 (the code
// page the system gave them), whose letters beyond ASCII are not valid
// UTF-8. So in a UTF-8 process bytes that are valid UTF-8 are kept and any
// others are taken as Windows-1252 and converted. In a process of another
// code page the bytes are kept as they are.
CString AfxStoredText(LPCSTR pch, int nLength);
