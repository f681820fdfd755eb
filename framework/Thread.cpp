// Worker threads over CreateThread, the synchronisation objects, and the
// user-interface thread's wait for a worker.
#include "framework/Thread.h"

#include <vector>
#include "framework/Wnd.h"

namespace {

class CWorkerThread : public CWinThread
{
public:
    CWorkerThread(AFX_THREADPROC pfn, LPVOID pParam) : m_pfnThreadProc(pfn), m_pThreadParams(pParam) {}
    ~CWorkerThread() override
    {
        if (m_hThread != nullptr)
            ::CloseHandle(m_hThread);
    }
    AFX_THREADPROC m_pfnThreadProc;
    LPVOID m_pThreadParams;
};

// No exception may leave a thread's start function.
DWORD WINAPI WorkerThreadEntry(LPVOID lpParam)
{
    CWorkerThread* pThread = static_cast<CWorkerThread*>(lpParam);
    UINT nResult = (UINT)-1;
    try
    {
        nResult = pThread->m_pfnThreadProc(pThread->m_pThreadParams);
    }
    catch (CException* e)
    {
        char szMessage[256] = "";
        e->GetErrorMessage(szMessage, sizeof(szMessage));
        TRACE("worker thread %lu ended by an exception: %s\n", (unsigned long)::GetCurrentThreadId(), szMessage);
        e->Delete();
    }
    catch (...)
    {
        TRACE("worker thread %lu ended by an exception\n", (unsigned long)::GetCurrentThreadId());
    }
    // Read before the object may be gone; the flag is the creator's to
    // change only while the thread is suspended.
    if (pThread->m_bAutoDelete)
        delete pThread;
    return nResult;
}

} // namespace

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    if (pfnThreadProc == nullptr)
        return nullptr;
    CWorkerThread* pThread = new CWorkerThread(pfnThreadProc, pParam);
    DWORD nThreadID = 0;
    // Suspended until the object knows its handle: a short thread could
    // otherwise end and delete the object before we fill it in.
    HANDLE hThread = ::CreateThread(lpSecurityAttrs, nStackSize, WorkerThreadEntry, pThread,
                                    dwCreateFlags | CREATE_SUSPENDED, &nThreadID);
    if (hThread == nullptr)
    {
        delete pThread;
        return nullptr;
    }
    pThread->m_hThread = hThread;
    pThread->m_nThreadID = nThreadID;
    if (nPriority != THREAD_PRIORITY_NORMAL)
        ::SetThreadPriority(hThread, nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        ::ResumeThread(hThread);
    return pThread;
}

// ---- Waiting for a worker ----------------------------------------------

namespace {

// The posted messages a wait keeps from its thread's loop; its end posts
// them again, in the order they came.
class CHeldMessages
{
public:
    CHeldMessages() = default;
    CHeldMessages(const CHeldMessages&) = delete;
    CHeldMessages& operator=(const CHeldMessages&) = delete;
    ~CHeldMessages()
    {
        for (const MSG& msg : m_requests)
            if (::IsWindow(msg.hwnd))
                ::PostMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        if (m_kickIdle)
            AfxKickIdle();
        if (m_quit)
            ::PostQuitMessage(m_quitCode);
    }
    // TRUE for a message the wait keeps.
    BOOL Hold(const MSG& msg)
    {
        switch (msg.message) {
        case WM_QUIT:
            m_quit = true;
            m_quitCode = (int)msg.wParam;
            return TRUE;
        case WM_KICKIDLE:
            m_kickIdle = true;
            return TRUE;
        case WM_CLOSE:
        case WM_COMMAND:
        case WM_SYSCOMMAND:
            // What input turns into when it is posted: a dialog posts its
            // Cancel for a close, a menu the command picked from it.
            if (msg.hwnd == nullptr)
                return FALSE;
            m_requests.push_back(msg);
            return TRUE;
        default:
            return FALSE;
        }
    }

private:
    std::vector<MSG> m_requests;
    bool m_kickIdle = false;
    bool m_quit = false;
    int m_quitCode = 0;
};

} // namespace

BOOL AfxWaitServingMessages(HANDLE hObject, DWORD dwTimeout)
{
    // Input is in neither mask: it neither ends the wait nor is taken.
    // With MWMO_INPUTAVAILABLE the wait also ends for what an earlier peek
    // has seen but left; without it a message posted just before the wait
    // would sleep until the next one came.
    const DWORD wakeMask = QS_SENDMESSAGE | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY;
    const UINT taken = PM_QS_SENDMESSAGE | PM_QS_POSTMESSAGE | PM_QS_PAINT;
    const DWORD start = ::GetTickCount();
    CHeldMessages held;
    for (;;) {
        DWORD wait = dwTimeout;
        if (dwTimeout != INFINITE) {
            const DWORD passed = ::GetTickCount() - start;
            wait = passed < dwTimeout ? dwTimeout - passed : 0;
        }
        const DWORD result = ::MsgWaitForMultipleObjectsEx(1, &hObject, wait, wakeMask, MWMO_INPUTAVAILABLE);
        if (result == WAIT_OBJECT_0)
            return TRUE;
        if (result != WAIT_OBJECT_0 + 1)
            return FALSE;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | taken)) {
            if (held.Hold(msg) || AfxPreTranslateMessage(&msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

// ---- Sync objects ------------------------------------------------------

IMPLEMENT_DYNAMIC(CSyncObject, CObject)
IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)
IMPLEMENT_DYNAMIC(CEvent, CSyncObject)
IMPLEMENT_DYNAMIC(CMutex, CSyncObject)

CSyncObject::~CSyncObject()
{
    if (m_hObject != nullptr)
        ::CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD dwTimeout)
{
    DWORD dwResult = ::WaitForSingleObject(m_hObject, dwTimeout);
    // An abandoned mutex is still ours now.
    return dwResult == WAIT_OBJECT_0 || dwResult == WAIT_ABANDONED;
}

BOOL CCriticalSection::Lock(DWORD)
{
    ::EnterCriticalSection(&m_sect);
    return TRUE;
}

BOOL CCriticalSection::Unlock()
{
    ::LeaveCriticalSection(&m_sect);
    return TRUE;
}

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute)
{
    m_hObject = ::CreateEventA(lpsaAttribute, bManualReset, bInitiallyOwn, lpszName);
    if (m_hObject == nullptr)
        AfxThrowResourceException();
}

CMutex::CMutex(BOOL bInitiallyOwn, LPCSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute)
{
    m_hObject = ::CreateMutexA(lpsaAttribute, bInitiallyOwn, lpszName);
    if (m_hObject == nullptr)
        AfxThrowResourceException();
}

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock) : m_pObject(pObject), m_bAcquired(FALSE)
{
    if (bInitialLock)
        Lock();
}

BOOL CSingleLock::Lock(DWORD dwTimeout)
{
    if (m_bAcquired)
        return TRUE;
    m_bAcquired = m_pObject->Lock(dwTimeout);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock()
{
    if (m_bAcquired)
        m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}
