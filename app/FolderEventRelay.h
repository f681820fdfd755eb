// Carries folder events from the monitor's worker to the thread that
// receives them: a hidden window on the creating thread, or one message
// thread. Every relay of a kind shares that window or thread.
#pragma once

#include <windows.h>

struct FolderEvent;

// lParam: the FolderEvent, which the receiving side delivers and deletes.
#define WM_RELAY_FOLDER_EVENT 0x8400

class CEventRelay
{
public:
    virtual ~CEventRelay() = default;
    // FALSE when the event could not be queued; the caller still owns it.
    virtual BOOL Post(FolderEvent* pEvent) = 0;
};

// Delivers an event on the calling thread and deletes it.
void DeliverRelayedEvent(FolderEvent* pEvent);

class CEventRelayWnd : public CEventRelay
{
public:
    CEventRelayWnd();
    ~CEventRelayWnd() override;
    BOOL Post(FolderEvent* pEvent) override;

    // The shared hidden window, null when no window relay exists.
    static HWND GetRelayWindow();

private:
    static LRESULT CALLBACK RelayWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};

class CEventRelayThread : public CEventRelay
{
public:
    CEventRelayThread();
    ~CEventRelayThread() override;
    BOOL Post(FolderEvent* pEvent) override;

    static DWORD GetRelayThreadId();

private:
    static DWORD WINAPI RelayThreadProc(LPVOID pParam);
    HANDLE m_hReady;
};
