// CUIRegistry: the toolkit's only path to the registry for its saved state.
// A caller takes a short-lived object from a RegistryPtr on the stack, opens
// or creates one key, reads or writes a few values and lets the holder
// delete the object (which closes the key).
//
// Stored forms: integers are REG_DWORD (4 bytes), strings REG_SZ with the
// terminating zero counted, rectangles a 16-byte REG_BINARY (left, top,
// right, bottom as signed 32-bit little-endian), objects and collections a
// REG_BINARY holding the framework archive's bytes.
//
// A read takes a value only in its own type and whole: a number of another
// type or size, a string that is not one, a binary value of another type or
// beyond maxValueBytes, an archive with a count beyond maxStoredEntries, with
// an object referred to twice or nested beyond maxStoredDepth, or with bytes
// its reader left over all count as damaged, and the read fails
// as for a missing value. Components then keep their defaults, and their
// next save writes the value again.
#pragma once

#include <windows.h>
#include "framework/Archive.h"
#include "framework/Core.h"
#include "framework/File.h"
#include "framework/String.h"
#include "framework/Geometry.h"
#include "framework/Collections.h"

class CUIRegistry : public CObject
{
    DECLARE_DYNCREATE(CUIRegistry)
public:
    CUIRegistry();
    // Closes the current key.
    ~CUIRegistry() override;

    // Paths are relative to the current key; one trailing backslash is ignored.
    virtual BOOL EnumValueNames(CStringArray& names);
    virtual BOOL KeyExists(LPCSTR path);
    virtual BOOL ValueExists(LPCSTR name);
    virtual BOOL CreateKey(LPCSTR path);
    virtual BOOL OpenKey(LPCSTR path);
    virtual void CloseKey();
    virtual BOOL DeleteValue(LPCSTR name);
    // Works from the root chosen by machineWide, not from the current key.
    virtual BOOL DeleteKeyTree(LPCSTR path, BOOL machineWide = FALSE);

    virtual BOOL WriteObject(LPCSTR name, CObject* object);
    virtual BOOL WriteSerializable(LPCSTR name, CObject& object);
    virtual BOOL WriteCollection(LPCSTR name, CObList& list);
    virtual BOOL WriteBinary(LPCSTR name, const BYTE* data, UINT size);
    virtual BOOL WritePoint(LPCSTR name, const CPoint& point);
    virtual BOOL WriteRect(LPCSTR name, const CRect& rect);
    virtual BOOL WriteWordArray(LPCSTR name, CWordArray& words);
    virtual BOOL WriteCollection(LPCSTR name, CByteArray& bytes);
    virtual BOOL WriteCollection(LPCSTR name, CDWordArray& dwords);
    virtual BOOL WriteCollection(LPCSTR name, CStringArray& strings);
    virtual BOOL WriteCollection(LPCSTR name, CStringList& strings);
    virtual BOOL WriteString(LPCSTR name, LPCSTR text);
    virtual BOOL WriteDword(LPCSTR name, DWORD value);
    virtual BOOL WriteInt(LPCSTR name, int value);

    // The new object belongs to the caller.
    virtual BOOL ReadObject(LPCSTR name, CObject*& object);
    virtual BOOL ReadSerializable(LPCSTR name, CObject& object);
    // Deletes the objects the list holds before loading.
    virtual BOOL ReadObjectList(LPCSTR name, CObList& list);
    // *data is allocated with new[] and freed by the caller with delete[].
    virtual BOOL ReadBinary(LPCSTR name, BYTE** data, UINT* size);
    virtual BOOL ReadRect(LPCSTR name, CRect& rect);
    virtual BOOL ReadPoint(LPCSTR name, CPoint& point);
    virtual BOOL ReadByteArray(LPCSTR name, CByteArray& bytes);
    virtual BOOL ReadWordArray(LPCSTR name, CWordArray& words);
    virtual BOOL ReadDwordArray(LPCSTR name, CDWordArray& dwords);
    virtual BOOL ReadStringArray(LPCSTR name, CStringArray& strings);
    virtual BOOL ReadStringList(LPCSTR name, CStringList& strings);
    virtual BOOL ReadString(LPCSTR name, CString& text);
    virtual BOOL ReadDword(LPCSTR name, DWORD& value);
    virtual BOOL ReadDword(LPCSTR name, int& value);
    virtual BOOL EnumSubKeys(CStringArray& names);

    // State of the most recent operation.
    LONG GetLastResult() const { return m_lastResult; }
    DWORD GetLastType() const { return m_lastType; }
    DWORD GetLastSize() const { return m_lastSize; }
    HKEY GetCurrentKey() const { return m_hCurrentKey; }
    BOOL IsMachineWide() const { return m_machineWide; }
    BOOL IsReadOnly() const { return m_readOnly; }
    const CString& GetKeyPath() const { return m_keyPath; }

    // Codes recorded as last type after a write.
    enum { typeString = 1, typePoint = 2, typeBinary = 3, typeInt = 4 };

    // Bounds of stored state that no user's state comes near: entries of one
    // table (toolbar items, shortcuts, usage counts, ...), bytes of one
    // binary value, and objects nested in one another in one value (a bar,
    // its menus, their submenus, ...).
    enum { maxStoredEntries = 4096, maxValueBytes = 256 * 1024, maxStoredDepth = 64 };

protected:
    friend class RegistryPtr;
    REGSAM OpenAccess() const;
    BOOL QueryValue(LPCSTR name, DWORD* type, BYTE* data, DWORD* size);
    // Loads an archive over a value's bytes; FALSE when the value is missing
    // or the archive ends early or is damaged.
    template <class F>
    BOOL LoadFromValue(LPCSTR name, F&& load);
    template <class F>
    BOOL StoreToValue(LPCSTR name, F&& store);

    LONG m_lastResult;
    DWORD m_lastType;
    DWORD m_lastSize;
    HKEY m_hCurrentKey;
    BOOL m_machineWide;
    CString m_keyPath;
    BOOL m_readOnly;
};

// A stored value's bytes read as a framework archive with the bounds of
// stored state: counts above CUIRegistry::maxStoredEntries throw (the
// archive's CheckCount), objects must form a tree no deeper than
// CUIRegistry::maxStoredDepth, as every writer of stored state leaves them
// (the archive's SetObjectTree), and Finish throws when the reader left
// bytes unread. The bytes stay the caller's and must outlive the reader.
class CStoredStateReader
{
public:
    CStoredStateReader(BYTE* data, UINT size);
    CStoredStateReader(const CStoredStateReader&) = delete;
    CStoredStateReader& operator=(const CStoredStateReader&) = delete;

    CArchive& Archive() { return m_archive; }
    // Throws CArchiveException generic unless every byte was read.
    void Finish();

private:
    CMemFile m_file;
    CArchive m_archive;
};

// Owns at most one CUIRegistry for the lifetime of a scope.
class RegistryPtr
{
public:
    RegistryPtr() : m_pRegistry(nullptr) {}
    ~RegistryPtr() { delete m_pRegistry; }
    RegistryPtr(const RegistryPtr&) = delete;
    RegistryPtr& operator=(const RegistryPtr&) = delete;

    // The first call creates the object on HKEY_LOCAL_MACHINE (machineWide)
    // or HKEY_CURRENT_USER; later calls return it and ignore their arguments.
    CUIRegistry* GetRegistry(BOOL machineWide, BOOL readOnly);
    // Current user.
    CUIRegistry* GetRegistry(BOOL readOnly) { return GetRegistry(FALSE, readOnly); }

private:
    CUIRegistry* m_pRegistry;
};

// "SOFTWARE\<registry key>\<profile name>\<section>\" (the key level only
// when the application's registry key is non-empty); a non-empty
// profilePath is returned unchanged.
CString BuildRegistryKeyPath(LPCSTR section, LPCSTR profilePath);

// Failure report of the program's own registry writes: when the thread's
// last error is non-zero, an OK box without owner captioned
// "Utility Class Error in <function> (<code>)" with the system's text for
// the code. Nothing when the last error is 0.
void ReportRegistryError(LPCSTR functionName);

// Test seam: replaces the MessageBoxA call of ReportRegistryError; returns
// the previous hook (null means the real MessageBoxA).
typedef int (*RegistryMessageBoxHook)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
RegistryMessageBoxHook SetRegistryMessageBoxHook(RegistryMessageBoxHook hook);
