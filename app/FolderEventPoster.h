// Turns the monitor's raw reports into FolderEvents, queues them through a
// relay and, on the receiving thread, filters them and calls the receiver's
// sink. One poster belongs to one watched folder.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

#include "app/FolderEventSink.h"

class CEventRelay;
class CFolderMonitor;

// m_flags bits.
#define FEP_NO_PATTERN_TEST 0x01
#define FEP_MATCH_RELATIVE 0x04  // patterns see the path after the watched folder
#define FEP_MATCH_FILE_NAME 0x08 // patterns see the text after the last '\'; wins over 0x04
#define FEP_FILTER_FIRST 0x10    // FilterEvent is asked before the pattern test
#define FEP_NO_FILTER_EVENT 0x20
#define FEP_NO_WATCH_STARTED 0x40
#define FEP_NO_WATCH_STOPPED 0x80

// Byte-wise and case-sensitive: '*' any run (empty too), '?' one character.
bool WildcardMatch(const char* pszPattern, const char* pszName);

// The match every poster uses can be replaced for the process; null goes
// back to WildcardMatch.
typedef bool (*WildcardMatchProc)(const char* pszPattern, const char* pszName);
void SetWildcardMatcher(WildcardMatchProc pfnMatch);

// A ';'-separated pattern list, empty items skipped; null or "" gives none.
std::vector<std::string> ParsePatternList(LPCSTR pszList);

class CFolderEventPoster : public CFolderEventSink
{
public:
    CFolderEventPoster(CFolderEventSink* pSink, BOOL bRelayOnWindow, LPCSTR pszInclude, LPCSTR pszExclude,
                       int nFlags);
    ~CFolderEventPoster() override;

    // Called on the monitor's worker: each queues one event.
    void OnFileAdded(LPCSTR pszPath) override;
    void OnFileRemoved(LPCSTR pszPath) override;
    void OnFileRenamed(LPCSTR pszOldPath, LPCSTR pszNewPath) override;
    void OnFileModified(LPCSTR pszPath) override;
    void OnReadError(DWORD dwError, LPCSTR pszFolder) override;
    void OnWatchStarted(DWORD dwError, LPCSTR pszFolder) override;
    // Queues the watch's last event and returns at once: the worker serves
    // every watch and must never wait for a receiving thread, which may be
    // waiting for the worker (starting another watch).
    void OnWatchStopped(LPCSTR pszFolder) override;
    void OnChangesLost(LPCSTR pszFolder) override;

    // Sets the poster's folder text and its sink's.
    void SetFolderText(LPCSTR pszFolder) override;

    // On the thread that asked for the stop, once the worker has handled
    // it: waits until the watch-stopped event queued by OnWatchStopped has
    // been delivered (none under FEP_NO_WATCH_STOPPED), dispatching this
    // thread's messages meanwhile, since its own relay window may be the
    // one to deliver it.
    void WaitForStoppedDelivery();

    // On the receiving thread: filter, call the sink.
    void Deliver(const FolderEvent* pEvent);
    BOOL ShouldDeliver(const FolderEvent* pEvent);

    // The watch record ends: later deliveries reach no sink. Events already
    // queued hold the poster, not the sink.
    void DetachSink();
    // The monitor that removes the watch after a read error on the receiving
    // thread; cleared by DetachSink.
    void SetOwner(CFolderMonitor* pOwner);

    CFolderEventSink* m_sink;
    int m_flags;
    int m_prefixLength;

private:
    void PostEvent(int nKind, LPCSTR pszName, LPCSTR pszNewName, int nErrorCode);

    CEventRelay* m_relay;
    HANDLE m_stoppedEvent;
    // Set by the worker when it queued a watch-stopped event, cleared by
    // the wait for its delivery.
    volatile LONG m_stoppedPending;
    std::vector<std::string> m_include;
    std::vector<std::string> m_exclude;
    CFolderMonitor* m_owner;
    // Guards m_sink and m_owner between the worker, the receiver and the
    // record's end.
    CRITICAL_SECTION m_sinkLock;
};
