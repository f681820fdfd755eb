/*
 * Saves toolbar layouts to temporary files, one per menu handle, and reads them back. StoreMenuBar
 * serialises a bar into a new file and records the open handle in m_files; LoadMenuBar rewinds
 * that handle and runs the same Serialize in the other direction. An entry owns its handle, so
 * replacing, removing or clearing it has to close the handle. Both passes raise m_archiving, which
 * IsArchiving reports to code running inside Serialize.
 */
#include "ui/customize/MenuBarFileCache.h"

#include "framework/Archive.h"
#include "framework/Core.h"
#include "framework/File.h"
#include "ui/frame/ToolBar.h"

CUIMenuBarFileCache g_menuBarFileCache;

namespace {

const int kArchiveBufferSize = 4096;

// CREATE_ALWAYS is needed because GetTempFileName has already created the file; CREATE_NEW would
// fail on it.
HANDLE OpenDeleteOnCloseFile(LPCSTR path)
{
    return ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_TEMPORARY, nullptr);
}

// Holds the archiving flag for one archive pass, whatever way it ends.
class ArchivingScope
{
public:
    // Scopes on the same flag must not nest: the inner one would clear it while the outer pass is
    // still running.
    explicit ArchivingScope(int32_t& flag) : m_flag(flag) { m_flag = 1; }
    ~ArchivingScope() { m_flag = 0; }
    ArchivingScope(const ArchivingScope&) = delete;
    ArchivingScope& operator=(const ArchivingScope&) = delete;

private:
    int32_t& m_flag;
};

} // namespace

CUIMenuBarFileCache::CUIMenuBarFileCache() : m_archiving(0), m_openTempFile(OpenDeleteOnCloseFile) {}

CUIMenuBarFileCache::~CUIMenuBarFileCache()
{
    CloseAll();
}

void CUIMenuBarFileCache::SetTempFileOpener(TempFileOpener opener)
{
    m_openTempFile = opener != nullptr ? opener : OpenDeleteOnCloseFile;
}

HANDLE CUIMenuBarFileCache::CreateTempFile() const
{
    char folder[MAX_PATH] = {};
    if (!m_tempFolder.IsEmpty()) {
        lstrcpynA(folder, m_tempFolder, MAX_PATH);
    } else {
        const DWORD length = ::GetTempPathA(MAX_PATH, folder);
        // For a buffer that is too small GetTempPath returns the size it needs, so a result of
        // MAX_PATH or more means that folder was not filled in.
        if (length == 0 || length >= MAX_PATH)
            return INVALID_HANDLE_VALUE;
    }
    char path[MAX_PATH] = {};
    if (::GetTempFileNameA(folder, "UIT", 0, path) == 0)
        return INVALID_HANDLE_VALUE;
    HANDLE file = m_openTempFile(path);
    // GetTempFileName has left an empty file under that name.
    if (file == INVALID_HANDLE_VALUE)
        ::DeleteFileA(path);
    return file;
}

BOOL CUIMenuBarFileCache::StoreMenuBar(HMENU menu, CUIToolBar* bar)
{
    if (bar == nullptr || bar->GetButtonCount() == 0)
        return FALSE;
    HANDLE file = CreateTempFile();
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    try {
        CFile wrapper(file);
        ArchivingScope archiving(m_archiving);
        CArchive ar(&wrapper, CArchive::store, kArchiveBufferSize);
        bar->Serialize(ar);
        // Closed inside the try so that an error while flushing the last buffer is caught here,
        // before the map is touched.
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        ::CloseHandle(file);
        return FALSE;
    }
    auto entry = m_files.find(menu);
    if (entry != m_files.end()) {
        ::CloseHandle(entry->second);
        entry->second = file;
    } else {
        m_files[menu] = file;
    }
    return TRUE;
}

BOOL CUIMenuBarFileCache::LoadMenuBar(HMENU menu, CUIToolBar* bar)
{
    auto entry = m_files.find(menu);
    if (entry == m_files.end() || bar == nullptr)
        return FALSE;
    try {
        CFile wrapper(entry->second);
        // The file position is left wherever the last store or load ended, so each load has to
        // start by rewinding. The entry stays in the map and can be loaded again.
        wrapper.SeekToBegin();
        ArchivingScope archiving(m_archiving);
        CArchive ar(&wrapper, CArchive::load, kArchiveBufferSize);
        bar->Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CUIMenuBarFileCache::RemoveMenu(HMENU menu)
{
    auto entry = m_files.find(menu);
    if (entry == m_files.end())
        return FALSE;
    ::CloseHandle(entry->second);
    m_files.erase(entry);
    return TRUE;
}

void CUIMenuBarFileCache::CloseAll()
{
    for (auto& entry : m_files)
        ::CloseHandle(entry.second);
    m_files.clear();
}
