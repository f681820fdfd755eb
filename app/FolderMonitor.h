// Watches folders with the system's directory change reports, completed on
// one I/O completion port and serviced by one worker thread. Reports reach
// the caller's sink on the caller's thread through each watch's event poster.
//
// Threading: callers (AddFolder, RemoveFolder, RemoveAll ...) run on one
// thread, the one whose relay window delivers the events. Only the worker
// issues, re-issues or cancels reads on a directory handle; requests reach it
// as completion packets. The worker never waits for another thread (it only
// queues events). A caller waits for it only so long (kWorkerWaitMs), and
// dispatches its thread's messages meanwhile: a worker held up (a folder on a
// network that does not answer) must not hold the program up. What the
// caller stopped waiting for the worker finishes alone: a record lives while
// the caller holds it or the port still has a packet or a read of it to hand
// over, and a worker that RemoveAll stopped waiting for ends by itself once
// nothing is left to come. A stop's caller waits for the watch's last event
// to be delivered. A watch whose read fails is given up by the worker and
// removed by the caller's thread when its read-error event arrives.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

#include "framework/String.h"

class CFolderEventSink;
class CFolderEventPoster;

const DWORD kChangeBufferSize = 4096;
// How long a caller waits for the worker to handle a start or a stop, and
// for its end.
const DWORD kWorkerWaitMs = 5000;

// One change read from a change buffer; kind as FolderEvent's (1 added,
// 2 removed, 3 modified, 4 renamed).
struct FolderChange
{
    int kind;
    std::string path;
    std::string newPath;
};

struct ChangeBufferWalk
{
    std::vector<FolderChange> changes;
    // An old-name record that ended the buffer without its new name: the
    // next read is issued behind it so that the pair can be completed.
    DWORD keptOffset = 0;
    DWORD keptBytes = 0; // 0 when nothing is kept
};

// Walks the FILE_NOTIFY_INFORMATION records in the first validBytes of the
// buffer (never beyond: the rest holds stale records of earlier reads). A
// zero next-entry offset, one leaving the valid bytes, or a record that does
// not fit ends the walk. Full paths are the folder, '\' and the record's
// name in the process code page (names cut at 260 UTF-16 units).
ChangeBufferWalk ParseChangeBuffer(const BYTE* pBuffer, DWORD validBytes, const char* pszFolder);

// Moves a kept old-name record to the start of the buffer and links it to
// the next read; returns where that read starts (4-byte aligned), or 0 when
// the record is too large to leave that read room (it is then dropped).
DWORD KeepPendingRename(BYTE* pBuffer, DWORD keptOffset, DWORD keptBytes);

// What the next completion packet of a watch means.
enum
{
    WATCH_OP_START = 1,
    WATCH_OP_STOP_REQUESTED = 2,
    WATCH_OP_STOPPING = 3,
    WATCH_OP_READ_PENDING = 5,
    // The worker gave the watch up after a read error and closed its handle;
    // no packet of it is left in the port.
    WATCH_OP_FAILED = 6,
    // The folder vanished without the read completing (Wine reports nothing
    // when a watched folder is removed): the handle is closed and the one
    // packet of the cancelled read is still to come.
    WATCH_OP_VANISHING = 7
};

class CFolderMonitor;

struct MonitoredFolder
{
    MonitoredFolder(CFolderMonitor* pMonitor, LPCSTR pszPath, DWORD dwNotifyFilter, CFolderEventSink* pSink,
                    BOOL bWatchSubtree, LPCSTR pszInclude, LPCSTR pszExclude, HANDLE hDir);
    ~MonitoredFolder();
    MonitoredFolder(const MonitoredFolder&) = delete;
    MonitoredFolder& operator=(const MonitoredFolder&) = delete;

    void AddRef();
    void Release();
    // On the caller's thread, once it is done with the record: its events
    // reach no sink any more, its sink reference is given back there (not on
    // the worker), and the caller's own reference is released.
    void LetGo();

    CFolderEventPoster* poster; // one reference, released at the end
    HANDLE hDirectory;
    DWORD notifyFilter;
    BOOL watchSubtree;
    CString path;
    alignas(8) BYTE buffer[kChangeBufferSize];
    DWORD bytesReturned;
    OVERLAPPED overlapped;
    DWORD lastError;
    CRITICAL_SECTION lock; // pendingOp
    HANDLE done;           // manual reset: a start or stop request was handled
    int pendingOp;
    CFolderEventSink* sink; // one reference, until LetGo
    DWORD readOffset;       // where the pending read writes (behind a kept record)
    // The caller's, and one for each packet or read of the record that the
    // port has still to hand over (its buffer and block must outlive them).
    volatile LONG refs;
    // 1 while the caller waits for the start's result; whoever clears it
    // first decides: the worker hands the result over, or the caller went
    // on without it and the worker gives up a watch that cannot start.
    volatile LONG startAwaited;
};

class CFolderMonitor
{
public:
    // nPosterFlags 0 means 8 (patterns see file names).
    explicit CFolderMonitor(BOOL bRelayOnWindow = TRUE, int nPosterFlags = 0);
    virtual ~CFolderMonitor();
    CFolderMonitor(const CFolderMonitor&) = delete;
    CFolderMonitor& operator=(const CFolderMonitor&) = delete;

    // 0 or an error code, also left as the thread's last error: 87 for an
    // empty path, a zero filter or no sink, 161 when the path is no folder,
    // 1460 when its file system does not answer (its facts and its opening
    // are file questions).
    DWORD AddFolder(LPCSTR pszPath, DWORD dwNotifyFilter, CFolderEventSink* pSink, BOOL bWatchSubtree,
                    LPCSTR pszInclude = nullptr, LPCSTR pszExclude = nullptr);
    BOOL RemoveFolder(LPCSTR pszPath);
    BOOL RemoveSinkFolders(CFolderEventSink* pSink);
    BOOL IsWatching(LPCSTR pszPath);
    // Ends every watch and the worker; FALSE when no worker ran.
    BOOL RemoveAll();

    // Called on the receiving thread when a watch's read-error event has
    // been delivered.
    void RemoveFailedFolder(CFolderEventPoster* pPoster);

    BOOL IsWorkerRunning();

    // Test seam: called by the worker with each packet it takes from the
    // port, before it handles it, with what the packet means (WATCH_OP_*;
    // 0 for the end), so that a test can hold the worker there. Null:
    // nothing.
    static void (*s_workerPacketHook)(int op);

protected:
    // Called on the worker when it starts and when it ends; the end only
    // while RemoveAll still waits for it.
    virtual void OnWorkerStart() {}
    virtual void OnWorkerEnd() {}

private:
    friend struct MonitoredFolder; // its poster takes the relay kind and flags
    // What the worker works with, its own: it outlives the monitor when
    // RemoveAll stops waiting for the worker.
    struct Worker;

    static UINT WorkerProc(LPVOID pParam);

    DWORD StartWatch(MonitoredFolder* pFolder);
    void StopWatch(MonitoredFolder* pFolder);
    // Posts a start or stop request; under the record's lock.
    DWORD PostRequest(MonitoredFolder* pFolder);
    // Stops, detaches and lets go records already taken out of m_folders.
    void EndWatches(const std::vector<MonitoredFolder*>& folders);

    HANDLE m_hPort;
    HANDLE m_hWorker; // a handle of the monitor's own: the thread's object deletes itself
    DWORD m_workerId;
    Worker* m_worker;
    std::vector<MonitoredFolder*> m_folders;
    CRITICAL_SECTION m_lock;
    BOOL m_relayOnWindow;
    int m_posterFlags;
};
