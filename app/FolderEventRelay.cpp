#include "app/FolderEventRelay.h"

#include "app/FolderEventPoster.h"
#include "app/FolderEventSink.h"

namespace {

const char kRelayClassName[] = "Delayed_Message_Sender";
const char kRelayWindowName[] = "DelayedWnd";

// The state every relay of a kind shares. The counts change with
// interlocked operations; the lock only orders creating and destroying the
// window or thread against each other.
struct SharedRelays
{
    SharedRelays() { ::InitializeCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    volatile LONG windowRefs = 0;
    HWND hWnd = nullptr;
    bool classRegistered = false;
    volatile LONG threadRefs = 0;
    HANDLE hThread = nullptr;
    DWORD threadId = 0;
};

SharedRelays& Shared()
{
    static SharedRelays shared;
    return shared;
}

void DeliverSwallowingExceptions(FolderEvent* pEvent)
{
    // An exception from a receiver must not unwind through the window
    // procedure or the thread's loop; the event is lost.
    try {
        DeliverRelayedEvent(pEvent);
    } catch (...) {
    }
}

} // namespace

void DeliverRelayedEvent(FolderEvent* pEvent)
{
    if (pEvent == nullptr)
        return;
    if (pEvent->poster != nullptr) {
        try {
            pEvent->poster->Deliver(pEvent);
        } catch (...) {
            delete pEvent;
            throw;
        }
    }
    delete pEvent;
}

// ---- Window relay ---------------------------------------------------------

CEventRelayWnd::CEventRelayWnd()
{
    SharedRelays& shared = Shared();
    ::InterlockedIncrement(&shared.windowRefs);
    ::EnterCriticalSection(&shared.lock);
    if (shared.hWnd == nullptr || !::IsWindow(shared.hWnd)) {
        HINSTANCE hInstance = ::GetModuleHandleA(nullptr);
        if (!shared.classRegistered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = RelayWndProc;
            wc.hInstance = hInstance;
            wc.hbrBackground = (HBRUSH)::GetStockObject(WHITE_BRUSH);
            wc.lpszClassName = kRelayClassName;
            shared.classRegistered = ::RegisterClassA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        }
        shared.hWnd = ::CreateWindowExA(0, kRelayClassName, kRelayWindowName, 0, 0, 0, 0, 0, nullptr, nullptr,
                                        hInstance, nullptr);
    }
    ::LeaveCriticalSection(&shared.lock);
}

CEventRelayWnd::~CEventRelayWnd()
{
    SharedRelays& shared = Shared();
    if (::InterlockedDecrement(&shared.windowRefs) > 0)
        return;
    ::EnterCriticalSection(&shared.lock);
    HWND hWnd = shared.hWnd;
    if (shared.windowRefs <= 0 && hWnd != nullptr) {
        shared.windowRefs = 0;
        shared.hWnd = nullptr;
        // Only the creating thread may destroy it; the last release can come
        // from the monitor's worker when a post failed.
        if (::GetWindowThreadProcessId(hWnd, nullptr) == ::GetCurrentThreadId())
            ::DestroyWindow(hWnd);
        else
            ::PostMessageA(hWnd, WM_CLOSE, 0, 0);
    }
    ::LeaveCriticalSection(&shared.lock);
}

BOOL CEventRelayWnd::Post(FolderEvent* pEvent)
{
    HWND hWnd = Shared().hWnd;
    return hWnd != nullptr && ::PostMessageA(hWnd, WM_RELAY_FOLDER_EVENT, 0, (LPARAM)pEvent);
}

HWND CEventRelayWnd::GetRelayWindow()
{
    return Shared().hWnd;
}

LRESULT CALLBACK CEventRelayWnd::RelayWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RELAY_FOLDER_EVENT) {
        if (lParam != 0)
            DeliverSwallowingExceptions(reinterpret_cast<FolderEvent*>(lParam));
        return 0;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

// ---- Thread relay ---------------------------------------------------------

CEventRelayThread::CEventRelayThread()
{
    m_hReady = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    SharedRelays& shared = Shared();
    ::EnterCriticalSection(&shared.lock);
    ::InterlockedIncrement(&shared.threadRefs);
    // A thread whose last relay is just going keeps running for this one.
    if (shared.hThread == nullptr) {
        DWORD id = 0;
        shared.hThread = ::CreateThread(nullptr, 0, RelayThreadProc, m_hReady, 0, &id);
        shared.threadId = id;
        if (shared.hThread != nullptr)
            ::WaitForSingleObject(m_hReady, INFINITE);
    }
    ::LeaveCriticalSection(&shared.lock);
}

CEventRelayThread::~CEventRelayThread()
{
    SharedRelays& shared = Shared();
    if (::InterlockedDecrement(&shared.threadRefs) <= 0) {
        // The last relay: no event is in flight (each holds its relay), so
        // the thread is idle and takes this lock only if it released the
        // last relay itself, and then it does not wait for itself.
        ::EnterCriticalSection(&shared.lock);
        if (shared.threadRefs <= 0 && shared.hThread != nullptr) {
            shared.threadRefs = 0;
            ::PostThreadMessageA(shared.threadId, WM_QUIT, 0, 0);
            if (::GetCurrentThreadId() != shared.threadId)
                ::WaitForSingleObject(shared.hThread, INFINITE);
            ::CloseHandle(shared.hThread);
            shared.hThread = nullptr;
            shared.threadId = 0;
        }
        ::LeaveCriticalSection(&shared.lock);
    }
    if (m_hReady != nullptr)
        ::CloseHandle(m_hReady);
}

BOOL CEventRelayThread::Post(FolderEvent* pEvent)
{
    const DWORD id = Shared().threadId;
    return id != 0 && ::PostThreadMessageA(id, WM_RELAY_FOLDER_EVENT, 0, (LPARAM)pEvent);
}

DWORD CEventRelayThread::GetRelayThreadId()
{
    return Shared().threadId;
}

DWORD WINAPI CEventRelayThread::RelayThreadProc(LPVOID pParam)
{
    // The queue exists once the thread has touched it; only then may the
    // first relay post to it.
    ::PostThreadMessageA(::GetCurrentThreadId(), WM_NULL, 0, 0);
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    ::SetEvent((HANDLE)pParam);
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_RELAY_FOLDER_EVENT && msg.lParam != 0)
            DeliverSwallowingExceptions(reinterpret_cast<FolderEvent*>(msg.lParam));
    }
    return 0;
}
