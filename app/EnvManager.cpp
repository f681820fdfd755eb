/*
 * Gives the settings their defaults and converts them to and from a block of bytes. Serialize
 * fixes the order of the values for both directions; StoreBytes and LoadBytes run it over a memory
 * file. LoadBytes reads into a second record and copies that back only after the whole read
 * succeeds.
 */
#include "app/EnvManager.h"

#include <shlobj.h>
#include <string.h>
#include "framework/Archive.h"
#include "framework/File.h"

IMPLEMENT_SERIAL(CEnvManager, CObject, 1)

namespace {

CString MyPicturesFolder()
{
    char path[MAX_PATH] = "";
    // FALSE asks the shell not to create the folder; when the call fails, the start folder is
    // empty.
    if (!::SHGetSpecialFolderPathA(::GetDesktopWindow(), path, CSIDL_MYPICTURES, FALSE))
        return CString();
    return CString(path);
}

} // namespace

CEnvManager::CEnvManager()
    : m_version(kCurrentVersion),
      m_showFullPath(1),
      m_slideTransitions(1),
      m_slideRepeat(1),
      m_slideBackColor(0),
      m_slideDelay(1),
      m_showProgress(1),
      m_escapeCloses(0),
      m_viewBackColor(0),
      m_autoPlayDelay(2),
      m_animatePreview(1),
      m_startInLastFolder(1),
      m_startFolder(MyPicturesFolder()),
      m_shellContextMenu(0),
      m_folderThumbnails(1),
      m_infoTips(1),
      m_thumbShadow(1),
      m_thumbImageBorder(1),
      m_thumbBorder(1)
{
}

CEnvManager::~CEnvManager() = default;

void CEnvManager::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Twelve integers precede the folder and six follow it, so C:\Pics (7 characters) gives 48
        // + 1 + 7 + 24 = 80 bytes. The loading half must keep the same order.
        ar << m_version << m_showFullPath << m_slideTransitions << m_slideRepeat << (UINT)m_slideBackColor
           << m_slideDelay << m_showProgress << m_escapeCloses << (UINT)m_viewBackColor << m_autoPlayDelay
           << m_animatePreview << m_startInLastFolder;
        ar << m_startFolder;
        ar << m_shellContextMenu << m_folderThumbnails << m_infoTips << m_thumbShadow << m_thumbImageBorder
           << m_thumbBorder;
        return;
    }
    int version = 0;
    ar >> version;
    // Tests for equality, so with 2160 in the record both 2159 and 2161 stop here, the rest
    // unread.
    if (version != m_version)
        return;
    // COLORREF is an unsigned long, to which a UINT reference cannot bind, so the colours pass
    // through locals.
    UINT slideBackColor = 0;
    UINT viewBackColor = 0;
    ar >> m_showFullPath >> m_slideTransitions >> m_slideRepeat >> slideBackColor >> m_slideDelay >> m_showProgress
        >> m_escapeCloses >> viewBackColor;
    m_slideBackColor = slideBackColor;
    m_viewBackColor = viewBackColor;
    ar >> m_autoPlayDelay >> m_animatePreview >> m_startInLastFolder;
    ar >> m_startFolder;
    ar >> m_shellContextMenu >> m_folderThumbnails >> m_infoTips >> m_thumbShadow >> m_thumbImageBorder
        >> m_thumbBorder;
}

std::vector<BYTE> CEnvManager::StoreBytes()
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store, 4096);
        Serialize(ar);
        ar.Flush();
    }
    // Taken before Detach, after which the file no longer holds the block.
    const UINT size = (UINT)file.GetLength();
    BYTE* bytes = file.Detach();
    std::vector<BYTE> result(bytes, bytes + size);
    // Detach hands the block over to the caller, who must free it.
    free(bytes);
    return result;
}

BOOL CEnvManager::LoadBytes(const BYTE* data, UINT size)
{
    // Loaded into a copy, so that a blob cut short changes nothing here.
    CEnvManager loaded;
    // Starting from the present values matters when the marker differs: Serialize then returns
    // early, the copy back changes nothing, and the result is still TRUE.
    loaded.CopyValuesFrom(*this);
    // The memory file wants a writable buffer and does not own it, so this copy is declared first
    // and outlives it.
    std::vector<BYTE> buffer(data, data + size);
    CMemFile file(buffer.empty() ? nullptr : buffer.data(), (UINT)buffer.size());
    try {
        CArchive ar(&file, CArchive::load, 4096);
        loaded.Serialize(ar);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    CopyValuesFrom(loaded);
    return TRUE;
}

void CEnvManager::CopyValuesFrom(const CEnvManager& other)
{
    // A new field needs a line here as well as in the constructor and both halves of Serialize;
    // without it, LoadBytes would drop the value it read.
    m_version = other.m_version;
    m_showFullPath = other.m_showFullPath;
    m_slideTransitions = other.m_slideTransitions;
    m_slideRepeat = other.m_slideRepeat;
    m_slideBackColor = other.m_slideBackColor;
    m_slideDelay = other.m_slideDelay;
    m_showProgress = other.m_showProgress;
    m_escapeCloses = other.m_escapeCloses;
    m_viewBackColor = other.m_viewBackColor;
    m_autoPlayDelay = other.m_autoPlayDelay;
    m_animatePreview = other.m_animatePreview;
    m_startInLastFolder = other.m_startInLastFolder;
    m_startFolder = other.m_startFolder;
    m_shellContextMenu = other.m_shellContextMenu;
    m_folderThumbnails = other.m_folderThumbnails;
    m_infoTips = other.m_infoTips;
    m_thumbShadow = other.m_thumbShadow;
    m_thumbImageBorder = other.m_thumbImageBorder;
    m_thumbBorder = other.m_thumbBorder;
}
