/*
 * Works on one current registry key, held as a handle that starts at a root and moves down as keys
 * are opened or created relative to it. Strings and 32-bit numbers go straight to the registry,
 * while objects, collections, rectangles and points are written through a memory archive into one
 * binary value. Most structured reads fetch that block, replay it through a size-limited archive
 * and turn an archive exception into FALSE. Registry calls leave their outcome in m_lastResult,
 * m_lastType and m_lastSize, so read these before the next call. The rest creates the registry
 * object on demand, builds key paths and shows system errors.
 */
#include "ui/frame/Registry.h"

#include <stdio.h>
#include <string.h>
#include "framework/Archive.h"
#include "framework/File.h"
#include "framework/App.h"

IMPLEMENT_DYNCREATE(CUIRegistry, CObject)

namespace {

// Query value, enumerate sub-keys, notify: enough to read a key.
const REGSAM kReadAccess = KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
const DWORD kEnumNameChars = 1024;
const UINT kArchiveBuffer = 4096;

// Turns null into an empty string and strips at most one trailing backslash, so "Software\App\"
// becomes "Software\App". Paths from BuildRegistryKeyPath can therefore be passed to the key
// methods as they are.
CString WithoutTrailingBackslash(LPCSTR path)
{
    CString s(path != nullptr ? path : "");
    int n = s.GetLength();
    // The length test comes first because an empty string has no last character to look at.
    if (n > 0 && s[n - 1] == '\\')
        s = s.Left(n - 1);
    return s;
}

HKEY RootKey(BOOL machineWide)
{
    return machineWide ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// While this is null, errors go to the real message box.
RegistryMessageBoxHook g_messageBoxHook = nullptr;

} // namespace

CUIRegistry::CUIRegistry()
    : m_lastResult(ERROR_SUCCESS), m_lastType(0), m_lastSize(0), m_hCurrentKey(HKEY_CURRENT_USER),
      m_machineWide(FALSE), m_readOnly(FALSE)
{
}

CUIRegistry::~CUIRegistry()
{
    // Does nothing if CloseKey was already called, because that leaves the handle null.
    CloseKey();
}

REGSAM CUIRegistry::OpenAccess() const
{
    // Chosen on each open, so a read-only registry can open keys on which the user has no write
    // permission.
    return m_readOnly ? kReadAccess : KEY_ALL_ACCESS;
}

// Appends names from index 0 on until the registry has no more. FALSE when
// the first step finds nothing; a first step failing otherwise answers
// firstFailure.
template <class F>
static BOOL EnumNames(CStringArray& names, LONG& lastResult, BOOL firstFailure, F&& enumAt)
{
    for (DWORD index = 0;; index++) {
        char name[kEnumNameChars];
        // Reset on every pass, because the call replaces the buffer size with the length of the
        // name it returned.
        DWORD chars = kEnumNameChars;
        lastResult = enumAt(index, name, &chars);
        if (lastResult != ERROR_SUCCESS) {
            // Once a name has been added, running out of items is the normal end and gives TRUE,
            // while another error gives FALSE with the names so far left in the array.
            if (index > 0)
                return lastResult == ERROR_NO_MORE_ITEMS;
            return lastResult == ERROR_NO_MORE_ITEMS ? FALSE : firstFailure;
        }
        names.Add(name);
    }
}

BOOL CUIRegistry::EnumValueNames(CStringArray& names)
{
    return EnumNames(names, m_lastResult, FALSE, [&](DWORD index, LPSTR name, DWORD* chars) {
        return ::RegEnumValueA(m_hCurrentKey, index, name, chars, nullptr, nullptr, nullptr, nullptr);
    });
}

BOOL CUIRegistry::EnumSubKeys(CStringArray& names)
{
    return EnumNames(names, m_lastResult, TRUE, [&](DWORD index, LPSTR name, DWORD* chars) {
        return ::RegEnumKeyExA(m_hCurrentKey, index, name, chars, nullptr, nullptr, nullptr, nullptr);
    });
}

// Opens the key relative to the current one and closes it again, leaving the current key as it
// was. A key that exists but refuses the requested access also answers FALSE.
BOOL CUIRegistry::KeyExists(LPCSTR path)
{
    CString subKey = WithoutTrailingBackslash(path);
    HKEY hKey = nullptr;
    m_lastType = 0;
    m_lastSize = 0;
    m_lastResult = ::RegOpenKeyExA(m_hCurrentKey, subKey, 0, OpenAccess(), &hKey);
    if (m_lastResult != ERROR_SUCCESS)
        return FALSE;
    ::RegCloseKey(hKey);
    return TRUE;
}

BOOL CUIRegistry::ValueExists(LPCSTR name)
{
    m_lastType = 0;
    m_lastSize = 0;
    // With no buffers passed, the call only tests for the name and copies no data.
    m_lastResult = ::RegQueryValueExA(m_hCurrentKey, name, nullptr, nullptr, nullptr, nullptr);
    return m_lastResult == ERROR_SUCCESS;
}

BOOL CUIRegistry::CreateKey(LPCSTR path)
{
    if (m_readOnly)
        return FALSE;
    CString subKey = WithoutTrailingBackslash(path);
    HKEY hKey = nullptr;
    DWORD disposition = 0;
    m_lastType = 0;
    m_lastSize = 0;
    m_lastResult = ::RegCreateKeyExA(m_hCurrentKey, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                     nullptr, &hKey, &disposition);
    if (m_lastResult != ERROR_SUCCESS)
        return FALSE;
    // The old handle is closed only after the new key exists: the path was resolved against it,
    // and on failure it has to remain the current key.
    CloseKey();
    m_hCurrentKey = hKey;
    return TRUE;
}

// The path is relative to the current key, so opening "A" and then "B" ends at A\B. On failure the
// current key stays open, but m_keyPath already holds the new path.
BOOL CUIRegistry::OpenKey(LPCSTR path)
{
    m_keyPath = path != nullptr ? path : "";
    CString subKey = WithoutTrailingBackslash(path);
    HKEY hKey = nullptr;
    m_lastType = 0;
    m_lastSize = 0;
    m_lastResult = ::RegOpenKeyExA(m_hCurrentKey, subKey, 0, OpenAccess(), &hKey);
    if (m_lastResult != ERROR_SUCCESS)
        return FALSE;
    CloseKey();
    m_hCurrentKey = hKey;
    return TRUE;
}

void CUIRegistry::CloseKey()
{
    if (m_hCurrentKey != nullptr) {
        ::RegCloseKey(m_hCurrentKey);
        // Nulling the handle makes a second close harmless, including the one in the destructor.
        m_hCurrentKey = nullptr;
    }
}

BOOL CUIRegistry::DeleteValue(LPCSTR name)
{
    m_lastType = 0;
    m_lastSize = 0;
    m_lastResult = ::RegDeleteValueA(m_hCurrentKey, name);
    return m_lastResult == ERROR_SUCCESS;
}

// Deletes a key with everything below it, depth first. The path starts at the root chosen by
// machineWide, not at the current key. A failure part way stops the work, and subtrees already
// removed stay removed.
BOOL CUIRegistry::DeleteKeyTree(LPCSTR path, BOOL machineWide)
{
    if (m_readOnly)
        return FALSE;
    CString keyPath = WithoutTrailingBackslash(path);
    HKEY root = RootKey(machineWide);
    HKEY hKey = nullptr;
    m_lastType = 0;
    m_lastSize = 0;
    m_lastResult = ::RegOpenKeyExA(root, keyPath, 0, KEY_ALL_ACCESS, &hKey);
    if (m_lastResult != ERROR_SUCCESS)
        return FALSE;
    // The count is queried afresh on each pass because the key shrinks. With children B and C, the
    // first pass removes B, the second removes C, and the third sees zero and leaves the loop.
    for (;;) {
        DWORD subKeys = 0;
        DWORD longest = 0;
        m_lastResult = ::RegQueryInfoKeyA(hKey, nullptr, nullptr, nullptr, &subKeys, &longest, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr);
        if (m_lastResult != ERROR_SUCCESS) {
            ::RegCloseKey(hKey);
            return FALSE;
        }
        if (subKeys == 0)
            break;
        CString name;
        // The reported longest name excludes the terminating null, so one more character is
        // needed.
        DWORD chars = longest + 1;
        LPSTR buffer = name.GetBuffer((int)chars);
        // Index 0 is right every time: the previous first child is gone, and a rising index would
        // skip keys.
        m_lastResult = ::RegEnumKeyExA(hKey, 0, buffer, &chars, nullptr, nullptr, nullptr, nullptr);
        name.ReleaseBuffer();
        if (m_lastResult != ERROR_SUCCESS || !DeleteKeyTree(keyPath + "\\" + name, machineWide)) {
            ::RegCloseKey(hKey);
            return FALSE;
        }
    }
    ::RegCloseKey(hKey);
    // By now the key has no sub-keys, which RegDeleteKey requires.
    m_lastResult = ::RegDeleteKeyA(root, keyPath);
    return m_lastResult == ERROR_SUCCESS;
}

// ---- Writes ----------------------------------------------------------------

template <class F>
BOOL CUIRegistry::StoreToValue(LPCSTR name, F&& store)
{
    BYTE* block = nullptr;
    UINT size = 0;
    // An exception while storing ends here as FALSE before the registry is touched, so the old
    // value survives and m_lastResult still describes an earlier call.
    try {
        CMemFile file(1024);
        {
            CArchive ar(&file, CArchive::store, kArchiveBuffer);
            store(ar);
            // The archive buffers its output, so it must be closed before the file length is
            // taken; otherwise the tail would be missing.
            ar.Close();
        }
        size = (UINT)file.GetLength();
        // Detach hands the memory over to this function, which frees it after the write.
        block = file.Detach();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    BOOL ok = WriteBinary(name, block, size);
    free(block);
    return ok;
}

BOOL CUIRegistry::WriteObject(LPCSTR name, CObject* object)
{
    if (m_readOnly)
        return FALSE;
    // Stores the object's class along with its contents, which lets ReadObject create the object
    // itself.
    return StoreToValue(name, [&](CArchive& ar) { ar.WriteObject(object); });
}

BOOL CUIRegistry::WriteSerializable(LPCSTR name, CObject& object)
{
    if (m_readOnly)
        return FALSE;
    // Stores contents only, so the reader has to supply an object of the matching class.
    return StoreToValue(name, [&](CArchive& ar) { object.Serialize(ar); });
}

BOOL CUIRegistry::WriteCollection(LPCSTR name, CObList& list)
{
    return WriteSerializable(name, list);
}

BOOL CUIRegistry::WriteCollection(LPCSTR name, CByteArray& bytes)
{
    return WriteSerializable(name, bytes);
}

BOOL CUIRegistry::WriteCollection(LPCSTR name, CDWordArray& dwords)
{
    return WriteSerializable(name, dwords);
}

BOOL CUIRegistry::WriteCollection(LPCSTR name, CStringArray& strings)
{
    return WriteSerializable(name, strings);
}

BOOL CUIRegistry::WriteCollection(LPCSTR name, CStringList& strings)
{
    return WriteSerializable(name, strings);
}

BOOL CUIRegistry::WriteBinary(LPCSTR name, const BYTE* data, UINT size)
{
    if (m_readOnly)
        return FALSE;
    m_lastResult = ::RegSetValueExA(m_hCurrentKey, name, 0, REG_BINARY, data, size);
    // Type and size are recorded even if the write failed; only m_lastResult tells the outcome.
    m_lastType = typeBinary;
    m_lastSize = size;
    return m_lastResult == ERROR_SUCCESS;
}

// Five 32-bit values, x and y first, the rest zero: 20 bytes, which is the
// most ReadPoint accepts.
BOOL CUIRegistry::WritePoint(LPCSTR name, const CPoint& point)
{
    if (m_readOnly)
        return FALSE;
    BOOL ok = StoreToValue(name, [&](CArchive& ar) {
        ar << (int)point.x << (int)point.y << (int)0 << (int)0 << (int)0;
    });
    // Set after the store, because WriteBinary has just recorded typeBinary. The registry value
    // itself is still REG_BINARY.
    m_lastType = typePoint;
    return ok;
}

BOOL CUIRegistry::WriteRect(LPCSTR name, const CRect& rect)
{
    if (m_readOnly)
        return FALSE;
    return StoreToValue(name, [&](CArchive& ar) {
        ar << (int)rect.left << (int)rect.top << (int)rect.right << (int)rect.bottom;
    });
}

BOOL CUIRegistry::WriteWordArray(LPCSTR name, CWordArray& words)
{
    if (m_readOnly)
        return FALSE;
    return StoreToValue(name, [&](CArchive& ar) {
        // The count goes first as four bytes, then two bytes per word: three words make a 10-byte
        // value. ReadWordArray depends on this layout.
        ar << (UINT)words.GetSize();
        for (INT_PTR i = 0; i < words.GetSize(); i++)
            ar << words[i];
    });
}

BOOL CUIRegistry::WriteString(LPCSTR name, LPCSTR text)
{
    if (m_readOnly)
        return FALSE;
    if (text == nullptr)
        text = "";
    // The terminating null is stored too, so "abc" takes 4 bytes and an empty or null text takes
    // 1.
    DWORD size = (DWORD)strlen(text) + 1;
    m_lastResult = ::RegSetValueExA(m_hCurrentKey, name, 0, REG_SZ, (const BYTE*)text, size);
    m_lastType = typeString;
    m_lastSize = size;
    return m_lastResult == ERROR_SUCCESS;
}

BOOL CUIRegistry::WriteDword(LPCSTR name, DWORD value)
{
    if (m_readOnly)
        return FALSE;
    uint32_t stored = value;
    m_lastResult = ::RegSetValueExA(m_hCurrentKey, name, 0, REG_DWORD, (const BYTE*)&stored, sizeof(stored));
    m_lastType = typeInt;
    m_lastSize = sizeof(stored);
    return m_lastResult == ERROR_SUCCESS;
}

BOOL CUIRegistry::WriteInt(LPCSTR name, int value)
{
    // The bit pattern is kept: -1 is stored as 0xFFFFFFFF, and the int overload of ReadDword turns
    // it back into -1.
    return WriteDword(name, (DWORD)(uint32_t)(int32_t)value);
}

// ---- Reads -----------------------------------------------------------------

BOOL CUIRegistry::QueryValue(LPCSTR name, DWORD* type, BYTE* data, DWORD* size)
{
    DWORD valueType = 0;
    // With null data this only asks for type and size. With a buffer, size must hold its capacity
    // on entry, and a larger value fails instead of being cut.
    m_lastResult = ::RegQueryValueExA(m_hCurrentKey, name, nullptr, &valueType, data, size);
    m_lastType = valueType;
    m_lastSize = size != nullptr ? *size : 0;
    if (type != nullptr)
        *type = valueType;
    return m_lastResult == ERROR_SUCCESS;
}

// Reads from the caller's block without taking it over, so the block must outlive the reader.
CStoredStateReader::CStoredStateReader(BYTE* data, UINT size)
    : m_file(data, size), m_archive(&m_file, CArchive::load, kArchiveBuffer)
{
    // Both limits are set before the first read, because counts and nesting come from the stored
    // bytes and may be damaged.
    m_archive.SetMaxCount(CUIRegistry::maxStoredEntries);
    m_archive.SetObjectTree(CUIRegistry::maxStoredDepth);
}

void CStoredStateReader::Finish()
{
    // Leftover bytes mean the value has another layout. ReadRect takes 16 bytes, so a 20-byte
    // value from WritePoint is rejected here.
    if (!m_archive.IsAtEnd())
        AfxThrowArchiveException(CArchiveException::generic);
    m_archive.Close();
}

template <class F>
BOOL CUIRegistry::LoadFromValue(LPCSTR name, F&& load)
{
    BYTE* data = nullptr;
    UINT size = 0;
    if (!ReadBinary(name, &data, &size))
        return FALSE;
    BOOL ok = TRUE;
    try {
        // Declared inside the try block so that the reader is destroyed before its data is deleted
        // below.
        CStoredStateReader reader(data, size);
        load(reader.Archive(), size);
        reader.Finish();
    } catch (CException* e) {
        e->Delete();
        // The load may have filled its target partly by now, so callers clear it or read into
        // locals. m_lastResult still shows the successful query.
        ok = FALSE;
    }
    delete[] data;
    return ok;
}

// The caller owns the returned object. On failure the reference passed in is left unchanged.
BOOL CUIRegistry::ReadObject(LPCSTR name, CObject*& object)
{
    CObject* read = nullptr;
    if (!LoadFromValue(name, [&](CArchive& ar, UINT) { read = ar.ReadObject(nullptr); })) {
        // Re-created whole but followed by bytes no reader took.
        delete read;
        return FALSE;
    }
    object = read;
    return TRUE;
}

BOOL CUIRegistry::ReadSerializable(LPCSTR name, CObject& object)
{
    return LoadFromValue(name, [&](CArchive& ar, UINT) { object.Serialize(ar); });
}

// The container reads leave nothing of a damaged value behind.
BOOL CUIRegistry::ReadObjectList(LPCSTR name, CObList& list)
{
    // The list owns its objects: they are deleted both before the read and after a failed one,
    // which may have added some.
    auto deleteAll = [&] {
        while (!list.IsEmpty())
            delete list.RemoveHead();
    };
    deleteAll();
    if (ReadSerializable(name, list))
        return TRUE;
    deleteAll();
    return FALSE;
}

// On success the caller must release the block with delete[]. On failure the pointer is null and
// the size 0; an empty value counts as failure.
BOOL CUIRegistry::ReadBinary(LPCSTR name, BYTE** data, UINT* size)
{
    *data = nullptr;
    *size = 0;
    DWORD type = 0;
    DWORD bytes = 0;
    if (!QueryValue(name, &type, nullptr, &bytes) || bytes == 0)
        return FALSE;
    if (type != REG_BINARY || bytes > maxValueBytes) {
        m_lastResult = ERROR_INVALID_DATA;
        return FALSE;
    }
    BYTE* block = new (std::nothrow) BYTE[bytes];
    if (block == nullptr)
        return FALSE;
    DWORD read = bytes;
    // The value can change between the two queries, so size and type must match the first answer.
    if (!QueryValue(name, &type, block, &read) || read != bytes || type != REG_BINARY) {
        delete[] block;
        return FALSE;
    }
    *data = block;
    *size = bytes;
    return TRUE;
}

BOOL CUIRegistry::ReadRect(LPCSTR name, CRect& rect)
{
    // Read into locals so that a failed read leaves the caller's rectangle alone.
    int l = 0, t = 0, r = 0, b = 0;
    if (!LoadFromValue(name, [&](CArchive& ar, UINT) { ar >> l >> t >> r >> b; }))
        return FALSE;
    rect.SetRect(l, t, r, b);
    return TRUE;
}

BOOL CUIRegistry::ReadPoint(LPCSTR name, CPoint& point)
{
    int values[5] = {};
    DWORD type = 0;
    // Accepts 8 to 20 bytes: x and y are required, the other three numbers are ignored, and a
    // longer value does not fit and fails the query.
    DWORD size = sizeof(values);
    if (!QueryValue(name, &type, (BYTE*)values, &size) || type != REG_BINARY || size < 2 * sizeof(int))
        return FALSE;
    point.x = values[0];
    point.y = values[1];
    return TRUE;
}

BOOL CUIRegistry::ReadByteArray(LPCSTR name, CByteArray& bytes)
{
    bytes.RemoveAll();
    if (ReadSerializable(name, bytes))
        return TRUE;
    bytes.RemoveAll();
    return FALSE;
}

BOOL CUIRegistry::ReadWordArray(LPCSTR name, CWordArray& words)
{
    words.RemoveAll();
    // The limit follows from the value's size after the 4-byte count: 10 bytes leave room for (10
    // - 4) / 2 = 3 words, so a count of 4 throws before the array is resized.
    const BOOL read = LoadFromValue(name, [&](CArchive& ar, UINT size) {
        UINT count = 0;
        ar >> count;
        // A count the value cannot hold is damage, not a request to allocate.
        if (ar.CheckCount(count) > (size - sizeof(UINT)) / sizeof(WORD))
            AfxThrowArchiveException(CArchiveException::endOfFile);
        words.SetSize((INT_PTR)count);
        for (UINT i = 0; i < count; i++)
            ar >> words[(INT_PTR)i];
    });
    if (!read)
        words.RemoveAll();
    return read;
}

BOOL CUIRegistry::ReadDwordArray(LPCSTR name, CDWordArray& dwords)
{
    dwords.RemoveAll();
    if (ReadSerializable(name, dwords))
        return TRUE;
    dwords.RemoveAll();
    return FALSE;
}

BOOL CUIRegistry::ReadStringArray(LPCSTR name, CStringArray& strings)
{
    strings.RemoveAll();
    if (ReadSerializable(name, strings))
        return TRUE;
    strings.RemoveAll();
    return FALSE;
}

BOOL CUIRegistry::ReadStringList(LPCSTR name, CStringList& strings)
{
    strings.RemoveAll();
    if (ReadSerializable(name, strings))
        return TRUE;
    strings.RemoveAll();
    return FALSE;
}

BOOL CUIRegistry::ReadString(LPCSTR name, CString& text)
{
    DWORD type = 0;
    DWORD size = 0;
    // A value that is missing or not a string empties the text. Variables in a REG_EXPAND_SZ value
    // are returned unexpanded.
    if (!QueryValue(name, &type, nullptr, &size) || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        text.Empty();
        return FALSE;
    }
    if (size == 0) {
        text.Empty();
        return TRUE;
    }
    // One spare byte, because registry strings may be stored without a terminating null. For "abc"
    // stored as 3 bytes, the null goes to index 3 of a 4-byte block.
    BYTE* block = new (std::nothrow) BYTE[size + 1];
    if (block == nullptr) {
        text.Empty();
        return TRUE;
    }
    DWORD read = size;
    if (QueryValue(name, nullptr, block, &read) && read != 0) {
        block[read < size ? read : size] = 0;
        text = (LPCSTR)block;
    } else {
        text.Empty();
    }
    delete[] block;
    return TRUE;
}

BOOL CUIRegistry::ReadDword(LPCSTR name, DWORD& value)
{
    uint32_t stored = 0;
    DWORD type = 0;
    DWORD size = sizeof(stored);
    // Type and size must both match, and the caller's value changes only on success, so a default
    // set beforehand survives.
    if (!QueryValue(name, &type, (BYTE*)&stored, &size) || type != REG_DWORD || size != sizeof(stored))
        return FALSE;
    value = stored;
    return TRUE;
}

BOOL CUIRegistry::ReadDword(LPCSTR name, int& value)
{
    DWORD stored = 0;
    if (!ReadDword(name, stored))
        return FALSE;
    value = (int)(int32_t)stored;
    return TRUE;
}

// ---- Holder and paths --------------------------------------------------------

CUIRegistry* RegistryPtr::GetRegistry(BOOL machineWide, BOOL readOnly)
{
    // Both arguments count only on the first call; later calls return the same registry whatever
    // they pass.
    if (m_pRegistry == nullptr) {
        m_pRegistry = new CUIRegistry;
        m_pRegistry->m_readOnly = readOnly;
        m_pRegistry->m_machineWide = machineWide;
        m_pRegistry->m_hCurrentKey = RootKey(machineWide);
    }
    return m_pRegistry;
}

// A non-empty profilePath is returned unchanged and section is ignored. Otherwise registry key
// "Vendor", title "App" and section "Panes" give SOFTWARE\Vendor\App\Panes\, and without a
// registry key SOFTWARE\App\Panes\.
CString BuildRegistryKeyPath(LPCSTR section, LPCSTR profilePath)
{
    if (profilePath != nullptr && profilePath[0] != '\0')
        return CString(profilePath);
    // The framework keeps its registry profile under the application title
    // (its m_pszProfileName stays the .INI name), so the title is the
    // profile name here too.
    CWinApp* app = AfxGetApp();
    LPCSTR registryKey = app != nullptr ? app->m_pszRegistryKey : nullptr;
    LPCSTR profileName = app != nullptr ? AfxGetAppName() : nullptr;
    CString path("SOFTWARE\\");
    if (registryKey != nullptr && registryKey[0] != '\0') {
        path += registryKey;
        path += "\\";
    }
    path += profileName != nullptr ? profileName : "";
    path += "\\";
    path += section != nullptr ? section : "";
    path += "\\";
    return path;
}

// ---- Failure report ----------------------------------------------------------

RegistryMessageBoxHook SetRegistryMessageBoxHook(RegistryMessageBoxHook hook)
{
    RegistryMessageBoxHook old = g_messageBoxHook;
    g_messageBoxHook = hook;
    return old;
}

void ReportRegistryError(LPCSTR functionName)
{
    // Fetched before anything else, since later system calls may overwrite the thread's error
    // code.
    DWORD code = ::GetLastError();
    if (code == 0)
        return;
    // Starts empty so that the box still has a valid text if the system has no message for the
    // code.
    char text[512] = "";
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                     (DWORD)sizeof(text), nullptr);
    char caption[300];
    snprintf(caption, sizeof(caption), "Utility Class Error in %s (%d)", functionName != nullptr ? functionName : "",
             (int)code);
    if (g_messageBoxHook != nullptr)
        g_messageBoxHook(nullptr, text, caption, MB_OK);
    else
        ::MessageBoxA(nullptr, text, caption, MB_OK);
}
