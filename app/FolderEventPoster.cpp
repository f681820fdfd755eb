/*
 * Carries reports from the thread that watches folders to the thread that receives them. A report
 * is copied into a heap event and handed to a relay, whose window or thread later calls Deliver,
 * where the flags, the patterns and the sink's own filter decide whether the sink hears of it. The
 * sink and owner pointers are shared between threads and change only under m_sinkLock, while sink
 * calls run outside it on a counted reference. Stopping a watch adds a handshake: OnWatchStopped
 * queues the event, Deliver signals it, and WaitForStoppedDelivery waits for that signal.
 */
#include "app/FolderEventPoster.h"

#include <string.h>

#include "app/FolderEventRelay.h"
#include "app/FolderMonitor.h"
#include "framework/Thread.h"

namespace {

volatile WildcardMatchProc g_matcher = nullptr;

bool MatchesPattern(const std::string& pattern, const char* pszName)
{
    // Read once, so a matcher reset to null by another thread between the test and the call cannot
    // be called as null.
    WildcardMatchProc matcher = g_matcher;
    return matcher != nullptr ? matcher(pattern.c_str(), pszName) : WildcardMatch(pattern.c_str(), pszName);
}

// No include list counts as a match.
bool PassesPatterns(const char* pszText, const std::vector<std::string>& include,
                    const std::vector<std::string>& exclude)
{
    bool included = include.empty();
    for (const std::string& pattern : include) {
        if (MatchesPattern(pattern, pszText)) {
            included = true;
            break;
        }
    }
    if (!included)
        return false;
    // Excludes are tested last and win: a name that matches both lists is rejected.
    for (const std::string& pattern : exclude) {
        if (MatchesPattern(pattern, pszText))
            return false;
    }
    return true;
}

} // namespace

// On a mismatch the last '*' takes one more character and matching resumes after it. For "a*c"
// against "abcc" the '*' first takes nothing, then "b", then "bc", and the final 'c' ends both
// strings. Earlier stars need no retry, since the last one can absorb whatever they could have
// taken.
bool WildcardMatch(const char* pszPattern, const char* pszName)
{
    // Greedy with one back-tracking point: the last '*' seen.
    const char* p = pszPattern;
    const char* n = pszName;
    const char* star = nullptr;
    const char* starName = nullptr;
    while (*n != '\0') {
        // Tested before the literal comparison, so a '*' in the pattern acts as a wildcard even
        // where the name itself holds a '*'.
        if (*p == '*') {
            star = p++;
            starName = n;
        } else if (*p != '\0' && (*p == '?' || *p == *n)) {
            ++p;
            ++n;
        } else if (star != nullptr) {
            p = star + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // The name is used up; remaining stars match the empty run, and anything else left in the
    // pattern means no match.
    while (*p == '*')
        ++p;
    return *p == '\0';
}

void SetWildcardMatcher(WildcardMatchProc pfnMatch)
{
    g_matcher = pfnMatch;
}

// For example, "*.txt;;*.doc" gives two patterns. Spaces around an item are kept as part of it.
std::vector<std::string> ParsePatternList(LPCSTR pszList)
{
    std::vector<std::string> patterns;
    if (pszList == nullptr)
        return patterns;
    const char* start = pszList;
    for (;;) {
        const char* end = strchr(start, ';');
        const size_t len = end != nullptr ? (size_t)(end - start) : strlen(start);
        if (len > 0)
            patterns.emplace_back(start, len);
        if (end == nullptr)
            break;
        start = end + 1;
    }
    return patterns;
}

CFolderEventPoster::CFolderEventPoster(CFolderEventSink* pSink, BOOL bRelayOnWindow, LPCSTR pszInclude,
                                       LPCSTR pszExclude, int nFlags)
    : m_sink(pSink), m_flags(nFlags), m_prefixLength(0), m_relay(nullptr), m_stoppedEvent(nullptr),
      m_stoppedPending(0), m_include(ParsePatternList(pszInclude)), m_exclude(ParsePatternList(pszExclude)),
      m_owner(nullptr)
{
    ::InitializeCriticalSection(&m_sinkLock);
    // Auto-reset and initially unsignalled: a delivery that finishes before the wait begins leaves
    // it set, and the wait then uses the signal up.
    m_stoppedEvent = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (bRelayOnWindow)
        m_relay = new CEventRelayWnd;
    else
        m_relay = new CEventRelayThread;
}

CFolderEventPoster::~CFolderEventPoster()
{
    delete m_relay;
    if (m_stoppedEvent != nullptr)
        ::CloseHandle(m_stoppedEvent);
    ::DeleteCriticalSection(&m_sinkLock);
}

// A successful Post hands the event over, and the receiving side deletes it after delivery,
// possibly before Post returns here. It must not be touched afterwards; only a failed Post leaves
// it to be deleted here.
void CFolderEventPoster::PostEvent(int nKind, LPCSTR pszName, LPCSTR pszNewName, int nErrorCode)
{
    if (m_relay == nullptr)
        return;
    FolderEvent* pEvent = new FolderEvent(this, nKind, pszName, pszNewName, nErrorCode, m_prefixLength);
    if (!m_relay->Post(pEvent))
        delete pEvent; // the relay's window or thread is gone: the event is lost
}

void CFolderEventPoster::OnFileAdded(LPCSTR pszPath)
{
    PostEvent(FOLDER_EVENT_ADDED, pszPath, nullptr, 0);
}

void CFolderEventPoster::OnFileRemoved(LPCSTR pszPath)
{
    PostEvent(FOLDER_EVENT_REMOVED, pszPath, nullptr, 0);
}

void CFolderEventPoster::OnFileRenamed(LPCSTR pszOldPath, LPCSTR pszNewPath)
{
    PostEvent(FOLDER_EVENT_RENAMED, pszOldPath, pszNewPath, 0);
}

void CFolderEventPoster::OnFileModified(LPCSTR pszPath)
{
    PostEvent(FOLDER_EVENT_MODIFIED, pszPath, nullptr, 0);
}

void CFolderEventPoster::OnReadError(DWORD dwError, LPCSTR pszFolder)
{
    PostEvent(FOLDER_EVENT_READ_ERROR, pszFolder, nullptr, (int)dwError);
}

void CFolderEventPoster::OnWatchStarted(DWORD dwError, LPCSTR pszFolder)
{
    if (!(m_flags & FEP_NO_WATCH_STARTED))
        PostEvent(FOLDER_EVENT_WATCH_STARTED, pszFolder, nullptr, (int)dwError);
}

// Does not use PostEvent, because it must know whether the event was queued. The pending mark is
// set only after a successful post; otherwise WaitForStoppedDelivery would wait for a signal that
// never comes. The reset comes before the post so that it cannot wipe out this event's own signal.
void CFolderEventPoster::OnWatchStopped(LPCSTR pszFolder)
{
    if (m_flags & FEP_NO_WATCH_STOPPED)
        return;
    ::ResetEvent(m_stoppedEvent);
    if (m_relay == nullptr)
        return;
    FolderEvent* pEvent = new FolderEvent(this, FOLDER_EVENT_WATCH_STOPPED, pszFolder, nullptr, 0, m_prefixLength);
    if (!m_relay->Post(pEvent)) {
        delete pEvent;
        return;
    }
    ::InterlockedExchange(&m_stoppedPending, 1);
}

void CFolderEventPoster::OnChangesLost(LPCSTR pszFolder)
{
    PostEvent(FOLDER_EVENT_CHANGES_LOST, pszFolder, nullptr, 0);
}

void CFolderEventPoster::WaitForStoppedDelivery()
{
    // Testing and clearing in one step makes each queued stop waited for once; a second call
    // returns at once.
    if (::InterlockedExchange(&m_stoppedPending, 0) != 0)
        AfxWaitServingMessages(m_stoppedEvent);
}

void CFolderEventPoster::SetFolderText(LPCSTR pszFolder)
{
    CFolderEventSink::SetFolderText(pszFolder);
    ::EnterCriticalSection(&m_sinkLock);
    // The reference keeps the sink alive after the lock is released, so its code runs without
    // blocking DetachSink.
    CFolderEventSink* pSink = m_sink;
    if (pSink != nullptr)
        pSink->AddRef();
    ::LeaveCriticalSection(&m_sinkLock);
    if (pSink != nullptr) {
        pSink->SetFolderText(pszFolder);
        pSink->Release();
    }
}

void CFolderEventPoster::DetachSink()
{
    ::EnterCriticalSection(&m_sinkLock);
    m_sink = nullptr;
    m_owner = nullptr;
    ::LeaveCriticalSection(&m_sinkLock);
}

void CFolderEventPoster::SetOwner(CFolderMonitor* pOwner)
{
    ::EnterCriticalSection(&m_sinkLock);
    m_owner = pOwner;
    ::LeaveCriticalSection(&m_sinkLock);
}

// The tests run in an order set by the flags, and FilterEvent is asked at most once: before the
// patterns under FEP_FILTER_FIRST, otherwise only for events that passed them.
BOOL CFolderEventPoster::ShouldDeliver(const FolderEvent* pEvent)
{
    const int flags = m_flags;
    CFolderEventSink* const pSink = m_sink;
    if ((flags & FEP_NO_PATTERN_TEST) && (flags & FEP_NO_FILTER_EVENT))
        return TRUE;
    // Kinds from FOLDER_EVENT_READ_ERROR upward skip all filtering, so the numeric order of the
    // kinds matters when one is added.
    if (pEvent->kind >= FOLDER_EVENT_READ_ERROR)
        return TRUE;
    const bool askFilter = !(flags & FEP_NO_FILTER_EVENT);
    if (askFilter && (flags & FEP_FILTER_FIRST) &&
        (pSink == nullptr || !pSink->FilterEvent(pEvent->kind, pEvent->name, pEvent->newName)))
        return FALSE;

    bool passed = (flags & FEP_NO_PATTERN_TEST) != 0;
    if (!passed) {
        // Picks the part of the path the patterns see. For "C:\data\sub\a.txt",
        // FEP_MATCH_FILE_NAME gives "a.txt", and FEP_MATCH_RELATIVE with a prefix length of 8
        // gives "sub\a.txt". The offset is capped at the text's length, so a prefix longer than
        // the path gives an empty string.
        auto tail = [&](const char* text) {
            const size_t len = strlen(text);
            size_t offset = 0;
            if (flags & FEP_MATCH_FILE_NAME) {
                const char* slash = strrchr(text, '\\');
                offset = slash != nullptr ? (size_t)(slash - text) + 1 : 0;
            } else if (flags & FEP_MATCH_RELATIVE) {
                offset = pEvent->prefixLength > 0 ? (size_t)pEvent->prefixLength : 0;
            }
            return text + (offset < len ? offset : len);
        };
        passed = PassesPatterns(tail(pEvent->name), m_include, m_exclude);
        // A rename counts if either name passes: with the include pattern "*.txt", renaming
        // "a.tmp" to "a.txt" is still reported.
        if (!passed && pEvent->kind == FOLDER_EVENT_RENAMED && pEvent->newName != nullptr)
            passed = PassesPatterns(tail(pEvent->newName), m_include, m_exclude);
    }
    if (!passed)
        return FALSE;
    if (askFilter && !(flags & FEP_FILTER_FIRST))
        return pSink != nullptr && pSink->FilterEvent(pEvent->kind, pEvent->name, pEvent->newName);
    return TRUE;
}

void CFolderEventPoster::Deliver(const FolderEvent* pEvent)
{
    // The sink is held for the call: the watch may end while the sink runs
    // (it may pump messages, or another thread may remove the watch).
    ::EnterCriticalSection(&m_sinkLock);
    CFolderEventSink* pSink = m_sink;
    if (pSink != nullptr)
        pSink->AddRef();
    ::LeaveCriticalSection(&m_sinkLock);

    bool threw = false;
    if (pSink != nullptr) {
        try {
            if (ShouldDeliver(pEvent)) {
                switch (pEvent->kind) {
                case FOLDER_EVENT_ADDED:
                    pSink->OnFileAdded(pEvent->name);
                    break;
                case FOLDER_EVENT_REMOVED:
                    pSink->OnFileRemoved(pEvent->name);
                    break;
                case FOLDER_EVENT_MODIFIED:
                    pSink->OnFileModified(pEvent->name);
                    break;
                case FOLDER_EVENT_RENAMED:
                    pSink->OnFileRenamed(pEvent->name, pEvent->newName != nullptr ? pEvent->newName : "");
                    break;
                case FOLDER_EVENT_READ_ERROR:
                    pSink->OnReadError((DWORD)pEvent->errorCode, pEvent->name);
                    break;
                case FOLDER_EVENT_WATCH_STARTED:
                    pSink->OnWatchStarted((DWORD)pEvent->errorCode, pEvent->name);
                    break;
                case FOLDER_EVENT_WATCH_STOPPED:
                    pSink->OnWatchStopped(pEvent->name);
                    break;
                case FOLDER_EVENT_CHANGES_LOST:
                    pSink->OnChangesLost(pEvent->name);
                    break;
                }
            }
        } catch (...) {
            // Remembered instead of rethrown, so that the sink is still released and the stop
            // signal below still set.
            threw = true;
        }
        pSink->Release();
    }

    // Runs even when the sink is detached or threw, since the waiting thread depends on the
    // signal, not on the sink having been called.
    if (pEvent->kind == FOLDER_EVENT_WATCH_STOPPED) {
        if (threw) {
            ::MessageBeep(0xFFFF);
            ::MessageBeep(0xFFFF);
        }
        // The monitor's worker waits for this before it goes on.
        ::SetEvent(m_stoppedEvent);
    } else if (pEvent->kind == FOLDER_EVENT_READ_ERROR) {
        // The worker has given the failed watch up; it is removed here, on
        // the thread that owns the monitor's callers, never by the worker.
        ::EnterCriticalSection(&m_sinkLock);
        // The lock is held across the call so that another thread cannot clear m_owner between the
        // test and its use. A critical section can be re-entered by its own thread, so a
        // DetachSink made from within this call does not block.
        if (m_owner != nullptr)
            m_owner->RemoveFailedFolder(this);
        ::LeaveCriticalSection(&m_sinkLock);
    }
}
