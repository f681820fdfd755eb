// The receiving end of folder change events, and the messages the browser
// window gets for them. A sink is reference counted: every watch of a folder
// monitor holds one reference, and so does every event still queued for it.
#pragma once

#include <windows.h>
#include "framework/String.h"

class CFolderMonitor;
class CFolderEventPoster;

// Sent (never posted) by the event forwarder; the texts are valid only while
// the message is handled.
#define WM_FOLDER_FILE_ADDED (WM_USER + 0x5FF)    // wParam full path
#define WM_FOLDER_FILE_MODIFIED (WM_USER + 0x600) // wParam full path
#define WM_FOLDER_FILE_REMOVED (WM_USER + 0x601)  // wParam full path
#define WM_FOLDER_FILE_RENAMED (WM_USER + 0x602)  // wParam old full path, lParam new full path
// The system dropped changes (its change buffer overflowed): the receiver
// lists the folder in wParam again.
#define WM_FOLDER_CHANGES_LOST (WM_USER + 0x603)
// Sent by the thumbnail list to its parent: watch the folder in lParam.
#define WM_WATCH_FOLDER (WM_USER + 0x6FF)

// Event kinds.
enum
{
    FOLDER_EVENT_ADDED = 1,
    FOLDER_EVENT_REMOVED = 2,
    FOLDER_EVENT_MODIFIED = 3,
    FOLDER_EVENT_RENAMED = 4,
    FOLDER_EVENT_READ_ERROR = 5,
    FOLDER_EVENT_WATCH_STARTED = 6,
    FOLDER_EVENT_WATCH_STOPPED = 7,
    FOLDER_EVENT_CHANGES_LOST = 8
};

// One change on its way from the monitor's worker to the receiving thread.
// It holds a reference on its poster until it is deleted.
struct FolderEvent
{
    FolderEvent(CFolderEventPoster* pPoster, int nKind, LPCSTR pszName, LPCSTR pszNewName, int nErrorCode,
                int nPrefixLength);
    ~FolderEvent();
    FolderEvent(const FolderEvent&) = delete;
    FolderEvent& operator=(const FolderEvent&) = delete;

    CFolderEventPoster* poster;
    int kind;
    char* name;    // full path (kinds 1-4), else the watched folder
    char* newName; // new full path of a rename, else null
    int errorCode;
    int prefixLength;
};

class CFolderEventSink
{
public:
    CFolderEventSink();
    // Stops every watch of this sink.
    virtual ~CFolderEventSink();
    CFolderEventSink(const CFolderEventSink&) = delete;
    CFolderEventSink& operator=(const CFolderEventSink&) = delete;

    virtual void OnFileAdded(LPCSTR /*pszPath*/) {}
    virtual void OnFileRemoved(LPCSTR /*pszPath*/) {}
    virtual void OnFileRenamed(LPCSTR /*pszOldPath*/, LPCSTR /*pszNewPath*/) {}
    virtual void OnFileModified(LPCSTR /*pszPath*/) {}
    virtual void OnReadError(DWORD /*dwError*/, LPCSTR /*pszFolder*/) {}
    virtual void OnWatchStarted(DWORD /*dwError*/, LPCSTR /*pszFolder*/) {}
    virtual void OnWatchStopped(LPCSTR /*pszFolder*/) {}
    // TRUE delivers the event.
    virtual BOOL FilterEvent(int /*nKind*/, LPCSTR /*pszPath*/, LPCSTR /*pszNewPath*/) { return TRUE; }
    // Changes were lost: everything in the folder may differ from what the
    // earlier events said.
    virtual void OnChangesLost(LPCSTR /*pszFolder*/) {}

    virtual void SetFolderText(LPCSTR pszFolder);
    CString GetFolderText();

    // The monitor calls these after adding and for each removed watch.
    void AttachMonitor(CFolderMonitor* pMonitor);
    void DetachMonitor();
    CFolderMonitor* GetMonitor();
    // Ends every watch of this sink; TRUE when it had none or some were ended.
    BOOL StopWatching();

    LONG AddRef();
    LONG Release();

protected:
    volatile LONG m_refCount;
    CString m_folder;
    CFolderMonitor* m_monitor;
    int m_monitorRefs;
    CRITICAL_SECTION m_lock; // m_monitor and m_monitorRefs
    // Only m_folder: the worker sets it while the receiver's thread may hold
    // m_lock waiting for that worker.
    CRITICAL_SECTION m_textLock;
};
