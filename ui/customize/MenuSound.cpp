#include "ui/customize/MenuSound.h"

#include <atomic>
#include <mmsystem.h>
#include "framework/Thread.h"

BOOL g_menuSoundsEnabled = TRUE;

namespace {

const int kNotStarted = -2;
const int kIdle = 0;
const DWORD kPollMs = 5;
// 0x12002: an event without a sound of its own plays nothing (no default
// beep); synchronous, so the thread looks at the word again only afterwards.
const DWORD kPlayFlags = SND_ALIAS | SND_NODEFAULT | SND_NOWAIT;

BOOL PlayWithSystem(LPCSTR sound, HMODULE module, DWORD flags)
{
    return ::PlaySoundA(sound, module, flags);
}

// Shared between the user-interface thread and the sound thread.
std::atomic<int> g_request{kNotStarted};
std::atomic<MenuSoundPlayer> g_player{PlayWithSystem};
std::atomic<HANDLE> g_thread{nullptr};
// Cleared by the thread itself as it ends: a stop forgets the handle, so
// this is the only way left to tell.
std::atomic<bool> g_threadAlive{false};

// Serialises only the start of the thread; destroyed at exit.
CCriticalSection& StartLock()
{
    static CCriticalSection lock;
    return lock;
}

// Takes a pending sound (1 or 2) and leaves the word idle; a stop or a
// newer request stored in between is never overwritten.
int TakeRequest()
{
    int request = g_request.load();
    while (request == UIMENUSOUND_COMMAND || request == UIMENUSOUND_POPUP) {
        if (g_request.compare_exchange_weak(request, kIdle))
            return request;
    }
    return kIdle;
}

// Stores a request into a running thread's word; FALSE when the thread has
// not been started. A stop stays: nothing replaces it.
BOOL StoreRequest(int sound)
{
    int current = g_request.load();
    for (;;) {
        if (current == kNotStarted)
            return FALSE;
        if (current == UIMENUSOUND_STOP)
            return TRUE;
        if (g_request.compare_exchange_weak(current, sound))
            return TRUE;
    }
}

HANDLE StopAndTakeThread()
{
    if (!StoreRequest(UIMENUSOUND_STOP))
        return nullptr;
    return g_thread.exchange(nullptr);
}

} // namespace

DWORD WINAPI RunMenuSoundThread(LPVOID)
{
    while (g_request.load() != UIMENUSOUND_STOP) {
        const int sound = TakeRequest();
        if (sound == UIMENUSOUND_COMMAND)
            g_player.load()("MenuCommand", nullptr, kPlayFlags);
        else if (sound == UIMENUSOUND_POPUP)
            g_player.load()("MenuPopup", nullptr, kPlayFlags);
        ::Sleep(kPollMs);
    }
    g_player.load()(nullptr, nullptr, SND_PURGE);
    g_threadAlive.store(false);
    return 0;
}

void RequestMenuSound(int sound)
{
    if (!g_menuSoundsEnabled)
        return;
    if (sound == UIMENUSOUND_STOP) {
        if (HANDLE thread = StopAndTakeThread())
            ::CloseHandle(thread);
        return;
    }
    if (StoreRequest(sound))
        return;
    CSingleLock lock(&StartLock(), TRUE);
    if (StoreRequest(sound))
        return;   // another thread started it meanwhile
    g_threadAlive.store(true);
    HANDLE thread = ::CreateThread(nullptr, 0, RunMenuSoundThread, nullptr, 0, nullptr);
    if (thread == nullptr) {
        g_threadAlive.store(false);
        return;   // still not started: the next request tries again
    }
    ::SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL);
    g_thread.store(thread);
    g_request.store(sound);
}

void StopMenuSoundThread(DWORD waitMs)
{
    HANDLE thread = StopAndTakeThread();
    if (thread == nullptr)
        return;
    ::WaitForSingleObject(thread, waitMs);
    ::CloseHandle(thread);
}

MenuSoundPlayer SetMenuSoundPlayer(MenuSoundPlayer player)
{
    return g_player.exchange(player != nullptr ? player : PlayWithSystem);
}

int GetMenuSoundRequest()
{
    return g_request.load();
}

BOOL IsMenuSoundThreadRunning()
{
    return g_threadAlive.load();
}

void ResetMenuSoundForTesting()
{
    CSingleLock lock(&StartLock(), TRUE);
    StopMenuSoundThread(INFINITE);
    while (g_threadAlive.load())
        ::Sleep(1);
    g_request.store(kNotStarted);
}
