/*
 * Holds the data of one folder change while it crosses threads, and the receiver's link to the
 * monitor that watches for it. An event copies its texts and holds its poster, so it outlives the
 * worker's strings. A sink counts its watches through AttachMonitor and DetachMonitor and forgets
 * the monitor when the last one ends.
 */
#include "app/FolderEventSink.h"

#include <string.h>

#include "app/FolderEventPoster.h"
#include "app/FolderMonitor.h"

namespace {

char* CopyText(LPCSTR psz)
{
    if (psz == nullptr)
        return nullptr;
    const size_t len = strlen(psz);
    char* copy = new char[len + 1];
    memcpy(copy, psz, len + 1);
    return copy;
}

} // namespace

// A null name is stored as an empty string, but a null new name stays null.
FolderEvent::FolderEvent(CFolderEventPoster* pPoster, int nKind, LPCSTR pszName, LPCSTR pszNewName,
                         int nErrorCode, int nPrefixLength)
    : poster(pPoster), kind(nKind), name(CopyText(pszName != nullptr ? pszName : "")),
      newName(CopyText(pszNewName)), errorCode(nErrorCode), prefixLength(nPrefixLength)
{
    if (poster != nullptr)
        poster->AddRef();
}

FolderEvent::~FolderEvent()
{
    delete[] name;
    delete[] newName;
    if (poster != nullptr)
        poster->Release();
}

CFolderEventSink::CFolderEventSink() : m_refCount(1), m_monitor(nullptr), m_monitorRefs(0)
{
    ::InitializeCriticalSection(&m_lock);
    ::InitializeCriticalSection(&m_textLock);
}

CFolderEventSink::~CFolderEventSink()
{
    // Must come before the locks are deleted, since it enters m_lock.
    StopWatching();
    ::DeleteCriticalSection(&m_textLock);
    ::DeleteCriticalSection(&m_lock);
}

void CFolderEventSink::SetFolderText(LPCSTR pszFolder)
{
    // Written by the monitor's worker, read by the receiver's thread.
    ::EnterCriticalSection(&m_textLock);
    m_folder = pszFolder != nullptr ? pszFolder : "";
    ::LeaveCriticalSection(&m_textLock);
}

CString CFolderEventSink::GetFolderText()
{
    ::EnterCriticalSection(&m_textLock);
    CString folder = m_folder;
    ::LeaveCriticalSection(&m_textLock);
    return folder;
}

void CFolderEventSink::AttachMonitor(CFolderMonitor* pMonitor)
{
    ::EnterCriticalSection(&m_lock);
    if (m_monitor != nullptr && m_monitor != pMonitor) {
        // A sink follows one monitor: moving to another ends the old watches.
        m_monitor->RemoveSinkFolders(this);
        m_monitor = pMonitor;
        // The old watches have detached by now, so the count restarts with the new one.
        m_monitorRefs = 1;
    } else {
        m_monitor = pMonitor;
        ++m_monitorRefs;
    }
    ::LeaveCriticalSection(&m_lock);
}

void CFolderEventSink::DetachMonitor()
{
    ::EnterCriticalSection(&m_lock);
    // With two watches, the first detach leaves 1 and keeps the monitor; the second clears it.
    if (--m_monitorRefs <= 0) {
        m_monitorRefs = 0;
        m_monitor = nullptr;
    }
    ::LeaveCriticalSection(&m_lock);
}

CFolderMonitor* CFolderEventSink::GetMonitor()
{
    ::EnterCriticalSection(&m_lock);
    CFolderMonitor* pMonitor = m_monitor;
    ::LeaveCriticalSection(&m_lock);
    return pMonitor;
}

BOOL CFolderEventSink::StopWatching()
{
    ::EnterCriticalSection(&m_lock);
    BOOL bResult = TRUE;
    // The monitor calls DetachMonitor on this thread for each removed watch; that re-enters
    // m_lock, which a critical section allows its owner.
    if (m_monitor != nullptr)
        bResult = m_monitor->RemoveSinkFolders(this);
    ::LeaveCriticalSection(&m_lock);
    return bResult;
}

LONG CFolderEventSink::AddRef()
{
    return ::InterlockedIncrement(&m_refCount);
}

LONG CFolderEventSink::Release()
{
    const LONG count = ::InterlockedDecrement(&m_refCount);
    if (count == 0)
        delete this;
    // The object may be gone here, so only the local count is read.
    return count;
}
