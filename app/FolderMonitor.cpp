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
      bytesReturned(0), overlapped(), lastError(0), done(nullptr), pendingOp(0), sink(pSink), readOffset(0), refs(1),
      startAwaited(0)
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
    if (sink != nullptr) {
        poster->DetachSink();
        sink->Release();
    }
    if (hDirectory != INVALID_HANDLE_VALUE)
        ::CloseHandle(hDirectory);
    // Events still queued keep the poster but reach no sink.
    poster->Release();
    if (done != nullptr)
        ::CloseHandle(done);
    ::DeleteCriticalSection(&lock);
}

void MonitoredFolder::AddRef()
{
    ::InterlockedIncrement(&refs);
}

void MonitoredFolder::Release()
{
    if (::InterlockedDecrement(&refs) == 0)
        delete this;
}

void MonitoredFolder::LetGo()
{
    poster->DetachSink();
    sink->Release();
    sink = nullptr;
    Release();
}

// ---- Worker state -----------------------------------------------------------

struct CFolderMonitor::Worker
{
    explicit Worker(CFolderMonitor* pMonitor, HANDLE hPort) : port(hPort), monitor(pMonitor)
    {
        ::InitializeCriticalSection(&lock);
    }
    ~Worker() { ::DeleteCriticalSection(&lock); }

    void Release()
    {
        if (::InterlockedDecrement(&refs) == 0)
            delete this;
    }
    // The monitor stops waiting: nothing of it is touched any more.
    void Detach()
    {
        ::EnterCriticalSection(&lock);
        monitor = nullptr;
        ::LeaveCriticalSection(&lock);
        Release();
    }
    // A packet or a read of the record is to come from the port.
    void Expect(MonitoredFolder* pFolder)
    {
        pFolder->AddRef();
        ::InterlockedIncrement(&pending);
    }
    // One came and has been handled.
    void Handled(MonitoredFolder* pFolder)
    {
        pFolder->Release();
        ::InterlockedDecrement(&pending);
    }

    void Loop();
    void HandleReadCompletion(MonitoredFolder* pFolder, BOOL bDequeued, DWORD dwDequeueError);
    void GiveUpWatch(MonitoredFolder* pFolder, DWORD dwError);
    // Checks that the folders with a pending read still exist.
    void CheckArmedFolders();
    void Disarm(MonitoredFolder* pFolder);
    // Issues the read into the buffer behind readOffset; under the record's lock.
    BOOL IssueRead(MonitoredFolder* pFolder);

    HANDLE port; // closed by the worker when it ends
    // The watches with a read pending; a watch leaves it before the worker
    // lets its record go.
    std::vector<MonitoredFolder*> armed;
    // Packets and reads still to come from the port: after the end packet
    // the worker goes on until none is left.
    volatile LONG pending = 0;
    volatile LONG refs = 2; // the monitor's and the worker's
    CRITICAL_SECTION lock;  // monitor
    CFolderMonitor* monitor;
};

// ---- Monitor ----------------------------------------------------------------

void (*CFolderMonitor::s_workerPacketHook)(int op) = nullptr;

CFolderMonitor::CFolderMonitor(BOOL bRelayOnWindow, int nPosterFlags)
    : m_hPort(nullptr), m_hWorker(nullptr), m_workerId(0), m_worker(nullptr), m_relayOnWindow(bRelayOnWindow),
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
        pFolder->LetGo();
        return fail(dwError);
    }
    m_hPort = hPort;
    if (m_worker == nullptr) {
        Worker* pWorker = new Worker(this, m_hPort);
        CWinThread* pThread = AfxBeginThread(WorkerProc, pWorker, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        if (pThread == nullptr) {
            const DWORD dwError = ::GetLastError();
            delete pWorker;
            ::LeaveCriticalSection(&m_lock);
            pFolder->LetGo();
            return fail(dwError != 0 ? dwError : ERROR_MAX_THRDS_REACHED);
        }
        // The thread's object deletes itself when the thread ends (RemoveAll
        // may stop waiting for it): the monitor waits on a handle of its own.
        HANDLE hWorker = nullptr;
        if (!::DuplicateHandle(::GetCurrentProcess(), pThread->m_hThread, ::GetCurrentProcess(), &hWorker,
                               SYNCHRONIZE, FALSE, 0)) {
            const DWORD dwError = ::GetLastError();
            // A worker that cannot be waited for is let go at once with the
            // port, which no watch uses yet, and ends by itself.
            m_hPort = nullptr;
            ::PostQueuedCompletionStatus(hPort, 0, 0, nullptr);
            pThread->ResumeThread();
            pWorker->Detach();
            ::LeaveCriticalSection(&m_lock);
            pFolder->LetGo();
            return fail(dwError != 0 ? dwError : ERROR_MAX_THRDS_REACHED);
        }
        m_worker = pWorker;
        m_hWorker = hWorker;
        m_workerId = pThread->m_nThreadID;
        pThread->ResumeThread();
    }
    ::LeaveCriticalSection(&m_lock);

    // Listed before it starts: the start's wait dispatches messages, and a
    // handler may remove the watch (or every watch) meanwhile. The record is
    // held across the wait.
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
    pFolder->AddRef();
    ::LeaveCriticalSection(&m_lock);

    const DWORD dwError = StartWatch(pFolder);
    if (dwError != 0) {
        // No read was issued: the record needs no stop.
        bool listed = false;
        ::EnterCriticalSection(&m_lock);
        for (MonitoredFolder*& slot : m_folders) {
            if (slot == pFolder) {
                slot = nullptr;
                listed = true;
            }
        }
        ::LeaveCriticalSection(&m_lock);
        if (listed) {
            pSink->DetachMonitor();
            pFolder->LetGo();
        }
    }
    pFolder->Release();
    return fail(dwError);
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
    pFailed->LetGo();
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
    const BOOL bRunning = m_worker != nullptr;
    ::LeaveCriticalSection(&m_lock);
    return bRunning;
}

BOOL CFolderMonitor::RemoveAll()
{
    ::EnterCriticalSection(&m_lock);
    if (m_worker == nullptr) {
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
    Worker* pWorker = m_worker;
    HANDLE hWorker = m_hWorker;
    HANDLE hPort = m_hPort;
    m_worker = nullptr;
    m_hWorker = nullptr;
    m_workerId = 0;
    m_hPort = nullptr;
    ::LeaveCriticalSection(&m_lock);

    // The worker closes the port once nothing is left to come from it.
    ::PostQueuedCompletionStatus(hPort, 0, 0, nullptr);
    // The worker waits for nobody, so this wait needs no messages. One that
    // does not end in time is let go: it ends by itself, with what it has.
    ::WaitForSingleObject(hWorker, kWorkerWaitMs);
    pWorker->Detach();
    ::CloseHandle(hWorker);
    return TRUE;
}

void CFolderMonitor::EndWatches(const std::vector<MonitoredFolder*>& folders)
{
    for (MonitoredFolder* pFolder : folders) {
        StopWatch(pFolder);
        pFolder->sink->DetachMonitor();
        pFolder->LetGo();
    }
}

// ---- Requests to the worker ---------------------------------------------

DWORD CFolderMonitor::PostRequest(MonitoredFolder* pFolder)
{
    m_worker->Expect(pFolder);
    if (::PostQueuedCompletionStatus(m_hPort, 4, (ULONG_PTR)pFolder, &pFolder->overlapped))
        return 0;
    const DWORD dwError = ::GetLastError();
    m_worker->Handled(pFolder);
    return dwError != 0 ? dwError : ERROR_INVALID_HANDLE;
}

DWORD CFolderMonitor::StartWatch(MonitoredFolder* pFolder)
{
    ::EnterCriticalSection(&pFolder->lock);
    pFolder->pendingOp = WATCH_OP_START;
    pFolder->startAwaited = 1;
    const DWORD dwPostError = PostRequest(pFolder);
    ::LeaveCriticalSection(&pFolder->lock);
    if (dwPostError != 0)
        return dwPostError;
    // The worker needs no help from this thread, but may be held up by
    // another folder: messages are handled meanwhile, and the wait has a
    // bound. Past it, the watch counts as added; the worker starts it when
    // it comes to the request, or gives it up as after a failed read.
    if (!AfxWaitServingMessages(pFolder->done, kWorkerWaitMs)) {
        if (::InterlockedExchange(&pFolder->startAwaited, 0) != 0)
            return 0;
        // The worker has the result and sets the event next.
        AfxWaitServingMessages(pFolder->done, kWorkerWaitMs);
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
        bPosted = PostRequest(pFolder) == 0;
    }
    ::LeaveCriticalSection(&pFolder->lock);
    if (!bPosted)
        return;
    // The watch-stopped event may have to be delivered by this thread's own
    // relay window: both waits dispatch this thread's messages. The worker
    // itself never waits for a delivery, so a watch started meanwhile (by a
    // handler of an event delivered here) is served at once. A worker that
    // does not come to the stop in time ends the watch when it does; its
    // events reach no sink by then.
    if (!AfxWaitServingMessages(pFolder->done, kWorkerWaitMs))
        return;
    ::ResetEvent(pFolder->done);
    pFolder->poster->WaitForStoppedDelivery();
}

// ---- Worker -----------------------------------------------------------------

UINT CFolderMonitor::WorkerProc(LPVOID pParam)
{
    Worker* pWorker = static_cast<Worker*>(pParam);
    pWorker->Loop();
    pWorker->Release();
    return 0;
}

BOOL CFolderMonitor::Worker::IssueRead(MonitoredFolder* pFolder)
{
    memset(&pFolder->overlapped, 0, sizeof(pFolder->overlapped));
    pFolder->bytesReturned = 0;
    Expect(pFolder);
    if (::ReadDirectoryChangesW(pFolder->hDirectory, pFolder->buffer + pFolder->readOffset,
                                kChangeBufferSize - pFolder->readOffset, pFolder->watchSubtree, pFolder->notifyFilter,
                                nullptr, &pFolder->overlapped, nullptr))
        return TRUE;
    const DWORD dwError = ::GetLastError();
    Handled(pFolder);
    ::SetLastError(dwError);
    return FALSE;
}

void CFolderMonitor::Worker::Loop()
{
    ::EnterCriticalSection(&lock);
    if (monitor != nullptr)
        monitor->OnWorkerStart();
    ::LeaveCriticalSection(&lock);
    bool ending = false;
    while (!ending || pending != 0) {
        DWORD bytes = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* pOverlapped = nullptr;
        const BOOL bOk = ::GetQueuedCompletionStatus(port, &bytes, &key, &pOverlapped, kVanishCheckMs);
        const DWORD dwDequeueError = bOk ? 0 : ::GetLastError();
        if (!bOk && pOverlapped == nullptr && dwDequeueError == WAIT_TIMEOUT) {
            CheckArmedFolders();
            continue;
        }
        MonitoredFolder* pFolder = reinterpret_cast<MonitoredFolder*>(key);
        if (s_workerPacketHook != nullptr)
            s_workerPacketHook(pFolder != nullptr ? pFolder->pendingOp : 0);
        if (pFolder == nullptr) {
            ending = true;
            continue;
        }

        ::EnterCriticalSection(&pFolder->lock);
        const int op = pFolder->pendingOp;
        switch (op) {
        case WATCH_OP_START: {
            const BOOL bIssued = IssueRead(pFolder);
            if (bIssued) {
                pFolder->pendingOp = WATCH_OP_READ_PENDING;
                pFolder->lastError = 0;
                armed.push_back(pFolder);
            } else {
                pFolder->lastError = ::GetLastError();
                if (pFolder->lastError == 0)
                    pFolder->lastError = ERROR_INVALID_FUNCTION;
            }
            ::LeaveCriticalSection(&pFolder->lock);
            pFolder->poster->OnWatchStarted(pFolder->lastError, pFolder->path);
            if (::InterlockedExchange(&pFolder->startAwaited, 0) != 0)
                ::SetEvent(pFolder->done);
            else if (!bIssued)
                GiveUpWatch(pFolder, pFolder->lastError); // listed by a caller that went on
            break;
        }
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
        Handled(pFolder);
    }
    armed.clear();
    ::CloseHandle(port);
    ::EnterCriticalSection(&lock);
    if (monitor != nullptr)
        monitor->OnWorkerEnd();
    ::LeaveCriticalSection(&lock);
}

void CFolderMonitor::Worker::HandleReadCompletion(MonitoredFolder* pFolder, BOOL bDequeued, DWORD dwDequeueError)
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

void CFolderMonitor::Worker::Disarm(MonitoredFolder* pFolder)
{
    armed.erase(std::remove(armed.begin(), armed.end(), pFolder), armed.end());
}

void CFolderMonitor::Worker::CheckArmedFolders()
{
    std::vector<MonitoredFolder*> vanished;
    for (MonitoredFolder* pFolder : armed) {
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

void CFolderMonitor::Worker::GiveUpWatch(MonitoredFolder* pFolder, DWORD dwError)
{
    Disarm(pFolder);
    const int priority = ::GetThreadPriority(::GetCurrentThread());
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    const CString folder = pFolder->path;
    CFolderEventPoster* pPoster = pFolder->poster;
    pPoster->AddRef();
    ::EnterCriticalSection(&pFolder->lock);
    // A start that failed after its caller went on ends as a failed read.
    if (pFolder->pendingOp == WATCH_OP_READ_PENDING || pFolder->pendingOp == WATCH_OP_START) {
        pFolder->lastError = 0;
        if (pFolder->hDirectory != INVALID_HANDLE_VALUE) {
            ::CloseHandle(pFolder->hDirectory);
            pFolder->hDirectory = INVALID_HANDLE_VALUE;
        }
        pFolder->pendingOp = WATCH_OP_FAILED;
        ::LeaveCriticalSection(&pFolder->lock);
        // The last use of the record here: once the event is delivered, the
        // receiving thread lets it go.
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
