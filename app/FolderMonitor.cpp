#include "app/FolderMonitor.h"

#include <string.h>
#include <algorithm>

#include "app/FolderEventPoster.h"
#include "app/FolderEventRelay.h"
#include "app/FolderEventSink.h"
#include "app/core/ChangeBuffer.h"
#include "framework/Thread.h"

namespace {

// How often the worker looks for watched folders that vanished unreported.
const DWORD kVanishCheckMs = 1000;

// The folder, a backslash and the name in the process code page.
std::string JoinPath(const char* pszFolder, const std::u16string& name)
{
    std::string path = pszFolder != nullptr ? pszFolder : "";
    if (path.empty() || path.back() != '\\')
        path += '\\';
    if (name.empty())
        return path;
    std::vector<WCHAR> units(name.begin(), name.end());
    const int needed =
        ::WideCharToMultiByte(CP_ACP, 0, units.data(), (int)units.size(), nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return path;
    std::vector<char> converted((size_t)needed);
    const int len = ::WideCharToMultiByte(CP_ACP, 0, units.data(), (int)units.size(), converted.data(), needed,
                                          nullptr, nullptr);
    if (len > 0)
        path.append(converted.data(), (size_t)len);
    return path;
}

// Once per process; a process without these privileges still watches what
// it may open.
void EnableMonitorPrivileges()
{
    static volatile LONG s_done = 0;
    if (::InterlockedExchange(&s_done, 1) != 0)
        return;
    static const char* const kPrivileges[] = {"SeBackupPrivilege", "SeRestorePrivilege", "SeChangeNotifyPrivilege"};
    for (const char* privilege : kPrivileges) {
        HANDLE hToken = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &hToken))
            continue;
        TOKEN_PRIVILEGES tp = {};
        if (::LookupPrivilegeValueA(nullptr, privilege, &tp.Privileges[0].Luid)) {
            tp.PrivilegeCount = 1;
            tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
            ::AdjustTokenPrivileges(hToken, FALSE, &tp, sizeof(tp), nullptr, nullptr);
        }
        ::CloseHandle(hToken);
    }
}

bool IsExistingFolder(LPCSTR pszPath)
{
    const DWORD attributes = ::GetFileAttributesA(pszPath);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

// ---- Change buffer --------------------------------------------------------

ChangeBufferWalk ParseChangeBuffer(const BYTE* pBuffer, DWORD validBytes, const char* pszFolder)
{
    appcore::ChangeBufferScan scan = appcore::ScanChangeBuffer(pBuffer, validBytes);
    ChangeBufferWalk walk;
    walk.keptOffset = scan.keptOffset;
    walk.keptBytes = scan.keptBytes;
    walk.changes.reserve(scan.changes.size());
    for (const appcore::NameChange& change : scan.changes) {
        walk.changes.push_back({change.kind, JoinPath(pszFolder, change.name),
                                change.kind == FOLDER_EVENT_RENAMED ? JoinPath(pszFolder, change.newName)
                                                                    : std::string()});
    }
    return walk;
}

DWORD KeepPendingRename(BYTE* pBuffer, DWORD keptOffset, DWORD keptBytes)
{
    return appcore::KeepPendingRename(pBuffer, kChangeBufferSize, keptOffset, keptBytes);
}

// ---- Watch record ---------------------------------------------------------

MonitoredFolder::MonitoredFolder(CFolderMonitor* pMonitor, LPCSTR pszPath, DWORD dwNotifyFilter,
                                 CFolderEventSink* pSink, BOOL bWatchSubtree, LPCSTR pszInclude, LPCSTR pszExclude,
                                 HANDLE hDir)
    : poster(nullptr), hDirectory(hDir), notifyFilter(dwNotifyFilter), watchSubtree(bWatchSubtree), path(pszPath),
      bytesReturned(0), overlapped(), lastError(0), done(nullptr), pendingOp(0), sink(pSink), readOffset(0)
{
    memset(buffer, 0, sizeof(buffer));
    ::InitializeCriticalSection(&lock);
    done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    poster = new CFolderEventPoster(pSink, pMonitor->m_relayOnWindow, pszInclude, pszExclude, pMonitor->m_posterFlags);
    // Relative names start behind the folder and its separator.
    const int len = path.GetLength();
    poster->m_prefixLength = (len > 0 && path[len - 1] == '\\') ? len : len + 1;
    poster->SetOwner(pMonitor);
    sink->AddRef();
}

MonitoredFolder::~MonitoredFolder()
{
    // Events still queued keep the poster but reach no sink.
    poster->DetachSink();
    sink->Release();
    if (hDirectory != INVALID_HANDLE_VALUE)
        ::CloseHandle(hDirectory);
    poster->Release();
    if (done != nullptr)
        ::CloseHandle(done);
    ::DeleteCriticalSection(&lock);
}

// ---- Monitor ----------------------------------------------------------------

CFolderMonitor::CFolderMonitor(BOOL bRelayOnWindow, int nPosterFlags)
    : m_hPort(nullptr), m_hWorker(nullptr), m_workerId(0), m_pWorker(nullptr), m_relayOnWindow(bRelayOnWindow),
      m_posterFlags(nPosterFlags != 0 ? nPosterFlags : FEP_MATCH_FILE_NAME)
{
    ::InitializeCriticalSection(&m_lock);
}

CFolderMonitor::~CFolderMonitor()
{
    RemoveAll();
    if (m_hPort != nullptr)
        ::CloseHandle(m_hPort);
    ::DeleteCriticalSection(&m_lock);
}

DWORD CFolderMonitor::AddFolder(LPCSTR pszPath, DWORD dwNotifyFilter, CFolderEventSink* pSink, BOOL bWatchSubtree,
                                LPCSTR pszInclude, LPCSTR pszExclude)
{
    auto fail = [](DWORD dwError) {
        ::SetLastError(dwError);
        return dwError;
    };
    if (pszPath == nullptr || *pszPath == '\0' || dwNotifyFilter == 0 || pSink == nullptr)
        return fail(ERROR_INVALID_PARAMETER);
    if (!IsExistingFolder(pszPath))
        return fail(ERROR_BAD_PATHNAME);
    if (IsWatching(pszPath))
        RemoveFolder(pszPath);
    EnableMonitorPrivileges();

    HANDLE hDir = ::CreateFileA(pszPath, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (hDir == INVALID_HANDLE_VALUE)
        return fail(::GetLastError());

    MonitoredFolder* pFolder = nullptr;
    try {
        pFolder = new MonitoredFolder(this, pszPath, dwNotifyFilter, pSink, bWatchSubtree, pszInclude, pszExclude, hDir);
    } catch (...) {
        ::CloseHandle(hDir);
        return fail(ERROR_OUTOFMEMORY);
    }

    ::EnterCriticalSection(&m_lock);
    HANDLE hPort = ::CreateIoCompletionPort(hDir, m_hPort, (ULONG_PTR)pFolder, 0);
    if (hPort == nullptr) {
        const DWORD dwError = ::GetLastError();
        ::LeaveCriticalSection(&m_lock);
        delete pFolder;
        return fail(dwError);
    }
    m_hPort = hPort;
    if (m_pWorker == nullptr) {
        CWinThread* pThread = AfxBeginThread(WorkerProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        if (pThread == nullptr) {
            const DWORD dwError = ::GetLastError();
            ::LeaveCriticalSection(&m_lock);
            delete pFolder;
            return fail(dwError != 0 ? dwError : ERROR_MAX_THRDS_REACHED);
        }
        // RemoveAll waits on the handle, so the thread object must not go
        // away with the thread.
        pThread->m_bAutoDelete = FALSE;
        m_pWorker = pThread;
        m_hWorker = pThread->m_hThread;
        m_workerId = pThread->m_nThreadID;
        pThread->ResumeThread();
    }
    ::LeaveCriticalSection(&m_lock);

    const DWORD dwError = StartWatch(pFolder);
    if (dwError != 0) {
        delete pFolder;
        return fail(dwError);
    }

    pSink->AttachMonitor(this);
    ::EnterCriticalSection(&m_lock);
    bool placed = false;
    for (MonitoredFolder*& slot : m_folders) {
        if (slot == nullptr) {
            slot = pFolder;
            placed = true;
            break;
        }
    }
    if (!placed)
        m_folders.push_back(pFolder);
    ::LeaveCriticalSection(&m_lock);
    ::SetLastError(0);
    return 0;
}

BOOL CFolderMonitor::RemoveFolder(LPCSTR pszPath)
{
    if (pszPath == nullptr)
        return FALSE;
    std::vector<MonitoredFolder*> removed;
    ::EnterCriticalSection(&m_lock);
    if (m_hPort != nullptr) {
        for (MonitoredFolder*& slot : m_folders) {
            if (slot != nullptr && slot->path.CompareNoCase(pszPath) == 0) {
                removed.push_back(slot);
                slot = nullptr;
                break;
            }
        }
    }
    ::LeaveCriticalSection(&m_lock);
    // Stopping pumps messages, so the record is out of the list first:
    // nothing delivered meanwhile can reach it.
    EndWatches(removed);
    return !removed.empty();
}

BOOL CFolderMonitor::RemoveSinkFolders(CFolderEventSink* pSink)
{
    std::vector<MonitoredFolder*> removed;
    ::EnterCriticalSection(&m_lock);
    for (MonitoredFolder*& slot : m_folders) {
        if (slot != nullptr && slot->sink == pSink) {
            removed.push_back(slot);
            slot = nullptr;
        }
    }
    ::LeaveCriticalSection(&m_lock);
    EndWatches(removed);
    return !removed.empty();
}

void CFolderMonitor::RemoveFailedFolder(CFolderEventPoster* pPoster)
{
    MonitoredFolder* pFailed = nullptr;
    ::EnterCriticalSection(&m_lock);
    for (MonitoredFolder*& slot : m_folders) {
        if (slot == nullptr || slot->poster != pPoster)
            continue;
        ::EnterCriticalSection(&slot->lock);
        const bool failed = slot->pendingOp == WATCH_OP_FAILED;
        ::LeaveCriticalSection(&slot->lock);
        if (failed) {
            pFailed = slot;
            slot = nullptr;
        }
        break;
    }
    ::LeaveCriticalSection(&m_lock);
    if (pFailed == nullptr)
        return;
    // The worker posted the read error as its last use of the record and
    // left no read behind, so no stop request is needed.
    pFailed->sink->DetachMonitor();
    delete pFailed;
}

BOOL CFolderMonitor::IsWatching(LPCSTR pszPath)
{
    if (pszPath == nullptr)
        return FALSE;
    ::EnterCriticalSection(&m_lock);
    BOOL bFound = FALSE;
    for (MonitoredFolder* pFolder : m_folders) {
        if (pFolder != nullptr && pFolder->path.CompareNoCase(pszPath) == 0) {
            bFound = TRUE;
            break;
        }
    }
    ::LeaveCriticalSection(&m_lock);
    return bFound;
}

BOOL CFolderMonitor::IsWorkerRunning()
{
    ::EnterCriticalSection(&m_lock);
    const BOOL bRunning = m_pWorker != nullptr;
    ::LeaveCriticalSection(&m_lock);
    return bRunning;
}

BOOL CFolderMonitor::RemoveAll()
{
    ::EnterCriticalSection(&m_lock);
    if (m_pWorker == nullptr) {
        ::LeaveCriticalSection(&m_lock);
        return FALSE;
    }
    // Stopping a watch pumps messages, and a handler may add a watch
    // meanwhile: repeat until the list stays empty. Neither the stops nor the
    // wait for the worker happen under m_lock, which a receiver on another
    // thread takes to remove a failed watch.
    for (;;) {
        std::vector<MonitoredFolder*> removed;
        for (MonitoredFolder* pFolder : m_folders) {
            if (pFolder != nullptr)
                removed.push_back(pFolder);
        }
        m_folders.clear();
        if (removed.empty())
            break;
        ::LeaveCriticalSection(&m_lock);
        EndWatches(removed);
        ::EnterCriticalSection(&m_lock);
    }
    CWinThread* pWorker = m_pWorker;
    HANDLE hPort = m_hPort;
    m_pWorker = nullptr;
    m_hWorker = nullptr;
    m_workerId = 0;
    m_hPort = nullptr;
    ::LeaveCriticalSection(&m_lock);

    ::PostQueuedCompletionStatus(hPort, 0, 0, nullptr);
    ::WaitForSingleObject(pWorker->m_hThread, INFINITE);
    delete pWorker;
    ::CloseHandle(hPort);
    return TRUE;
}

void CFolderMonitor::EndWatches(const std::vector<MonitoredFolder*>& folders)
{
    for (MonitoredFolder* pFolder : folders) {
        StopWatch(pFolder);
        pFolder->sink->DetachMonitor();
        delete pFolder;
    }
}

// ---- Requests to the worker ---------------------------------------------

DWORD CFolderMonitor::StartWatch(MonitoredFolder* pFolder)
{
    ::EnterCriticalSection(&pFolder->lock);
    pFolder->pendingOp = WATCH_OP_START;
    const BOOL bPosted = ::PostQueuedCompletionStatus(m_hPort, 4, (ULONG_PTR)pFolder, &pFolder->overlapped);
    const DWORD dwPostError = bPosted ? 0 : ::GetLastError();
    ::LeaveCriticalSection(&pFolder->lock);
    if (!bPosted)
        return dwPostError != 0 ? dwPostError : ERROR_INVALID_HANDLE;
    // Nothing is dispatched here: the worker reaches the packet without help
    // from any other thread.
    while (::WaitForSingleObject(pFolder->done, 10000) == WAIT_TIMEOUT) {
    }
    ::ResetEvent(pFolder->done);
    return pFolder->lastError;
}

void CFolderMonitor::StopWatch(MonitoredFolder* pFolder)
{
    ::EnterCriticalSection(&pFolder->lock);
    BOOL bPosted = TRUE;
    if (pFolder->pendingOp == WATCH_OP_VANISHING) {
        // Its handle is closed already: the cancelled read's packet, still
        // to come, is the last one and ends the stop.
        pFolder->pendingOp = WATCH_OP_STOPPING;
    } else {
        pFolder->pendingOp = WATCH_OP_STOP_REQUESTED;
        bPosted = ::PostQueuedCompletionStatus(m_hPort, 4, (ULONG_PTR)pFolder, &pFolder->overlapped);
    }
    ::LeaveCriticalSection(&pFolder->lock);
    if (!bPosted)
        return;
    // The watch-stopped event may have to be delivered by this thread's own
    // relay window: both waits dispatch this thread's messages. The worker
    // itself never waits for a delivery, so a watch started meanwhile (by a
    // handler of an event delivered here) is served at once.
    WaitPumpingMessages(pFolder->done);
    ::ResetEvent(pFolder->done);
    pFolder->poster->WaitForStoppedDelivery();
}

// ---- Worker -----------------------------------------------------------------

UINT CFolderMonitor::WorkerProc(LPVOID pParam)
{
    static_cast<CFolderMonitor*>(pParam)->WorkerLoop();
    return 0;
}

BOOL CFolderMonitor::IssueRead(MonitoredFolder* pFolder)
{
    memset(&pFolder->overlapped, 0, sizeof(pFolder->overlapped));
    pFolder->bytesReturned = 0;
    return ::ReadDirectoryChangesW(pFolder->hDirectory, pFolder->buffer + pFolder->readOffset,
                                   kChangeBufferSize - pFolder->readOffset, pFolder->watchSubtree,
                                   pFolder->notifyFilter, nullptr, &pFolder->overlapped, nullptr);
}

void CFolderMonitor::WorkerLoop()
{
    OnWorkerStart();
    for (;;) {
        DWORD bytes = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* pOverlapped = nullptr;
        const BOOL bOk = ::GetQueuedCompletionStatus(m_hPort, &bytes, &key, &pOverlapped, kVanishCheckMs);
        const DWORD dwDequeueError = bOk ? 0 : ::GetLastError();
        if (!bOk && pOverlapped == nullptr && dwDequeueError == WAIT_TIMEOUT) {
            CheckArmedFolders();
            continue;
        }
        if (key == 0)
            break;
        MonitoredFolder* pFolder = reinterpret_cast<MonitoredFolder*>(key);

        ::EnterCriticalSection(&pFolder->lock);
        const int op = pFolder->pendingOp;
        switch (op) {
        case WATCH_OP_START:
            if (IssueRead(pFolder)) {
                pFolder->pendingOp = WATCH_OP_READ_PENDING;
                pFolder->lastError = 0;
                m_armed.push_back(pFolder);
            } else {
                pFolder->lastError = ::GetLastError();
                if (pFolder->lastError == 0)
                    pFolder->lastError = ERROR_INVALID_FUNCTION;
            }
            ::LeaveCriticalSection(&pFolder->lock);
            pFolder->poster->OnWatchStarted(pFolder->lastError, pFolder->path);
            ::SetEvent(pFolder->done);
            break;
        case WATCH_OP_STOP_REQUESTED:
            Disarm(pFolder);
            if (pFolder->hDirectory == INVALID_HANDLE_VALUE) {
                ::LeaveCriticalSection(&pFolder->lock);
                ::SetEvent(pFolder->done);
                break;
            }
            // Closing completes the pending read, as a failed packet that
            // comes back here as "stopping".
            ::CloseHandle(pFolder->hDirectory);
            pFolder->hDirectory = INVALID_HANDLE_VALUE;
            pFolder->pendingOp = WATCH_OP_STOPPING;
            ::LeaveCriticalSection(&pFolder->lock);
            pFolder->poster->OnWatchStopped(pFolder->path);
            break;
        case WATCH_OP_STOPPING:
            Disarm(pFolder);
            if (pFolder->hDirectory != INVALID_HANDLE_VALUE) {
                ::CloseHandle(pFolder->hDirectory);
                pFolder->hDirectory = INVALID_HANDLE_VALUE;
                ::LeaveCriticalSection(&pFolder->lock);
            } else {
                ::LeaveCriticalSection(&pFolder->lock);
                ::SetEvent(pFolder->done);
            }
            break;
        case WATCH_OP_READ_PENDING:
            ::LeaveCriticalSection(&pFolder->lock);
            pFolder->bytesReturned = bytes;
            HandleReadCompletion(pFolder, bOk, dwDequeueError);
            break;
        case WATCH_OP_VANISHING:
            // The cancelled read is back: nothing of the watch is left in the port.
            pFolder->pendingOp = WATCH_OP_READ_PENDING;
            ::LeaveCriticalSection(&pFolder->lock);
            GiveUpWatch(pFolder, ERROR_FILE_NOT_FOUND);
            break;
        default:
            ::LeaveCriticalSection(&pFolder->lock);
            break;
        }
    }
    m_armed.clear();
    OnWorkerEnd();
}

void CFolderMonitor::HandleReadCompletion(MonitoredFolder* pFolder, BOOL bDequeued, DWORD dwDequeueError)
{
    // The system reports a change buffer that overflowed as a completion of
    // 0 bytes (some as ERROR_NOTIFY_ENUM_DIR): the changes are lost and the
    // receiver must list the folder again. Any other error ends the watch.
    const bool overflow = pFolder->bytesReturned == 0 && (bDequeued || dwDequeueError == ERROR_NOTIFY_ENUM_DIR);
    if (!bDequeued && !overflow) {
        GiveUpWatch(pFolder, dwDequeueError);
        return;
    }
    pFolder->poster->SetFolderText(pFolder->path);
    DWORD keptBytes = 0;
    if (overflow) {
        pFolder->poster->OnChangesLost(pFolder->path);
    } else {
        // Only the bytes of this read (behind a kept record) are valid.
        const DWORD valid = pFolder->readOffset + pFolder->bytesReturned;
        const ChangeBufferWalk walk =
            ParseChangeBuffer(pFolder->buffer, valid <= kChangeBufferSize ? valid : kChangeBufferSize, pFolder->path);
        for (const FolderChange& change : walk.changes) {
            switch (change.kind) {
            case FOLDER_EVENT_ADDED:
                pFolder->poster->OnFileAdded(change.path.c_str());
                break;
            case FOLDER_EVENT_REMOVED:
                pFolder->poster->OnFileRemoved(change.path.c_str());
                break;
            case FOLDER_EVENT_MODIFIED:
                pFolder->poster->OnFileModified(change.path.c_str());
                break;
            case FOLDER_EVENT_RENAMED:
                pFolder->poster->OnFileRenamed(change.path.c_str(), change.newPath.c_str());
                break;
            }
        }
        if (walk.keptBytes != 0)
            keptBytes = KeepPendingRename(pFolder->buffer, walk.keptOffset, walk.keptBytes);
    }

    ::EnterCriticalSection(&pFolder->lock);
    if (pFolder->pendingOp != WATCH_OP_READ_PENDING) {
        // A stop was requested while the changes were handed on: end here;
        // the stop packet still queued finds the handle closed.
        Disarm(pFolder);
        ::CloseHandle(pFolder->hDirectory);
        pFolder->hDirectory = INVALID_HANDLE_VALUE;
        pFolder->pendingOp = WATCH_OP_STOPPING;
        ::LeaveCriticalSection(&pFolder->lock);
        pFolder->poster->OnWatchStopped(pFolder->path);
        return;
    }
    pFolder->readOffset = keptBytes;
    if (IssueRead(pFolder)) {
        pFolder->lastError = 0;
        ::LeaveCriticalSection(&pFolder->lock);
        return;
    }
    DWORD dwError = ::GetLastError();
    ::LeaveCriticalSection(&pFolder->lock);
    GiveUpWatch(pFolder, dwError != 0 ? dwError : ERROR_INVALID_FUNCTION);
}

void CFolderMonitor::Disarm(MonitoredFolder* pFolder)
{
    m_armed.erase(std::remove(m_armed.begin(), m_armed.end(), pFolder), m_armed.end());
}

void CFolderMonitor::CheckArmedFolders()
{
    std::vector<MonitoredFolder*> vanished;
    for (MonitoredFolder* pFolder : m_armed) {
        if (!IsExistingFolder(pFolder->path))
            vanished.push_back(pFolder);
    }
    for (MonitoredFolder* pFolder : vanished) {
        ::EnterCriticalSection(&pFolder->lock);
        if (pFolder->pendingOp == WATCH_OP_READ_PENDING && pFolder->hDirectory != INVALID_HANDLE_VALUE) {
            Disarm(pFolder);
            ::CloseHandle(pFolder->hDirectory);
            pFolder->hDirectory = INVALID_HANDLE_VALUE;
            pFolder->pendingOp = WATCH_OP_VANISHING;
        }
        ::LeaveCriticalSection(&pFolder->lock);
    }
}

void CFolderMonitor::GiveUpWatch(MonitoredFolder* pFolder, DWORD dwError)
{
    Disarm(pFolder);
    const int priority = ::GetThreadPriority(::GetCurrentThread());
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    const CString folder = pFolder->path;
    CFolderEventPoster* pPoster = pFolder->poster;
    pPoster->AddRef();
    ::EnterCriticalSection(&pFolder->lock);
    if (pFolder->pendingOp == WATCH_OP_READ_PENDING) {
        pFolder->lastError = 0;
        if (pFolder->hDirectory != INVALID_HANDLE_VALUE) {
            ::CloseHandle(pFolder->hDirectory);
            pFolder->hDirectory = INVALID_HANDLE_VALUE;
        }
        pFolder->pendingOp = WATCH_OP_FAILED;
        ::LeaveCriticalSection(&pFolder->lock);
        // The last use of the record here: once the event is delivered, the
        // receiving thread deletes it.
        try {
            pPoster->OnReadError(dwError, folder);
        } catch (...) {
        }
    } else if (pFolder->hDirectory != INVALID_HANDLE_VALUE) {
        // A stop request came while no read is pending: end the watch here;
        // the queued stop packet finds the handle closed.
        ::CloseHandle(pFolder->hDirectory);
        pFolder->hDirectory = INVALID_HANDLE_VALUE;
        pFolder->pendingOp = WATCH_OP_STOPPING;
        ::LeaveCriticalSection(&pFolder->lock);
        pPoster->OnWatchStopped(folder);
    } else {
        ::LeaveCriticalSection(&pFolder->lock);
    }
    pPoster->Release();
    ::SetThreadPriority(::GetCurrentThread(), priority);
}
