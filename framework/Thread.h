// Worker threads, the synchronisation objects they share with the
// user-interface thread, and the rule by which that thread waits for them.
// Workers report back by posting or sending window messages; they create no
// windows.
#pragma once

#include <windows.h>
#include "framework/Core.h"
#include "framework/App.h"

typedef UINT (*AFX_THREADPROC)(LPVOID pParam);

// Starts pfnThreadProc(pParam) on a new thread. m_hThread and m_nThreadID are
// set before the thread runs. With m_bAutoDelete (the default) the returned
// object and its handle are gone once the function returns, so the caller
// must not keep them; to wait for the thread, start it with CREATE_SUSPENDED,
// clear m_bAutoDelete, call ResumeThread, wait on m_hThread and delete the
// object (which closes the handle). An exception that escapes the function
// ends the thread with exit code (UINT)-1. Null when no thread could start.
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);

// Waits until hObject is signalled or dwTimeout milliseconds have passed,
// the one way the user-interface thread waits for a worker. Meanwhile the
// thread serves what other threads send or post to it, its timers and its
// paints: a worker that sends to this thread's windows is answered, and the
// windows repaint. Input (keys, clicks) stays queued for the thread's own
// loop, and what input turns into when it is posted to a window (WM_CLOSE,
// WM_COMMAND, WM_SYSCOMMAND), a WM_QUIT and an idle kick are held and
// posted again once the wait is over: a wait runs in the middle of a change
// to the windows (a folder being listed, a window being destroyed), and a
// key, a click, a command or a close handled there would act on windows
// half way through it, or tear them down under it. TRUE when the object was
// signalled, FALSE when the time passed or the wait failed.
BOOL AfxWaitServingMessages(HANDLE hObject, DWORD dwTimeout = INFINITE);

class CSyncObject : public CObject
{
    DECLARE_DYNAMIC(CSyncObject)
public:
    CSyncObject() = default;
    ~CSyncObject() override;
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;

    HANDLE m_hObject = nullptr;
    operator HANDLE() const { return m_hObject; }

    // TRUE when acquired (or signalled) within dwTimeout milliseconds.
    virtual BOOL Lock(DWORD dwTimeout = INFINITE);
    virtual BOOL Unlock() = 0;
};

// In-process lock; recursive for its owning thread. Lock ignores the timeout
// and always waits.
class CCriticalSection : public CSyncObject
{
    DECLARE_DYNAMIC(CCriticalSection)
public:
    CCriticalSection() { ::InitializeCriticalSection(&m_sect); }
    ~CCriticalSection() override { ::DeleteCriticalSection(&m_sect); }
    operator CRITICAL_SECTION*() { return &m_sect; }
    BOOL Lock(DWORD dwTimeout = INFINITE) override;
    BOOL Unlock() override;

    CRITICAL_SECTION m_sect;
};

class CEvent : public CSyncObject
{
    DECLARE_DYNAMIC(CEvent)
public:
    // An auto-reset event lets one waiter through and resets itself.
    explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE, LPCSTR lpszName = nullptr,
                    LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);
    BOOL SetEvent() { return ::SetEvent(m_hObject); }
    BOOL ResetEvent() { return ::ResetEvent(m_hObject); }
    BOOL PulseEvent() { return ::PulseEvent(m_hObject); }
    BOOL Unlock() override { return TRUE; }
};

class CMutex : public CSyncObject
{
    DECLARE_DYNAMIC(CMutex)
public:
    explicit CMutex(BOOL bInitiallyOwn = FALSE, LPCSTR lpszName = nullptr,
                    LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);
    BOOL Unlock() override { return ::ReleaseMutex(m_hObject); }
};

// Holds one sync object for a scope; the destructor releases what it holds.
class CSingleLock
{
public:
    explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE);
    ~CSingleLock() { Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    BOOL Lock(DWORD dwTimeout = INFINITE);
    BOOL Unlock();
    BOOL IsLocked() const { return m_bAcquired; }

private:
    CSyncObject* m_pObject;
    BOOL m_bAcquired;
};
