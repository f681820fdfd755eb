// Worker threads: reporting to a window by posted messages, exit codes
// (also when the work throws), waiting on a kept thread, and the locks and
// events the threads share.
#include <gtest/gtest.h>

#include "framework/App.h"
#include "framework/Thread.h"
#include "tests/ui/UiTestSupport.h"

#include <vector>

namespace {

// Message numbers from WM_APP up are left to applications, so these two cannot be mistaken for a
// message of the system or of a standard control.
#define WM_TEST_PROGRESS (WM_APP + 10)
#define WM_TEST_DONE (WM_APP + 11)

// Records what the worker reports. Posted messages are dispatched on the thread that created the
// window, so the handlers and the test's checks run on one thread and the members need no lock.
class CProgressWnd : public CWnd
{
public:
    std::vector<int> m_steps;
    bool m_bDone = false;
    DWORD m_nDoneThread = 0;
    afx_msg LRESULT OnProgress(WPARAM wParam, LPARAM)
    {
        m_steps.push_back((int)wParam);
        return 0;
    }
    afx_msg LRESULT OnDone(WPARAM wParam, LPARAM)
    {
        m_bDone = true;
        m_nDoneThread = (DWORD)wParam;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProgressWnd, CWnd)
    ON_MESSAGE(WM_TEST_PROGRESS, OnProgress)
    ON_MESSAGE(WM_TEST_DONE, OnDone)
END_MESSAGE_MAP()

UINT ReportFiveSteps(LPVOID pParam)
{
    // The window handle itself travels as the thread's parameter, so nothing has to be kept alive
    // for the worker but the window.
    HWND hWnd = static_cast<HWND>(pParam);
    // PostMessageA queues and returns without waiting for the handler. Messages posted by one
    // thread to one window keep their order, so the end message, posted last, arrives after steps
    // 1 to 5.
    for (int i = 1; i <= 5; ++i)
        ::PostMessageA(hWnd, WM_TEST_PROGRESS, i, 0);
    ::PostMessageA(hWnd, WM_TEST_DONE, ::GetCurrentThreadId(), 0);
    return 0;
}

UINT ReturnParam(LPVOID pParam)
{
    // Casting through UINT_PTR first makes an integer of the pointer's own width before it is
    // narrowed: the value 42 goes in as a pointer and comes out as exit code 42.
    return (UINT)(UINT_PTR)pParam;
}

UINT ThrowFileException(LPVOID)
{
    AfxThrowFileException(CFileException::fileNotFound);
}

UINT ThrowInt(LPVOID)
{
    throw 7;
}

class ThreadTest : public ::testing::Test
{
protected:
    CWinApp m_app{"OrvaneThreadTest"};
    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    }

    // Starts a kept thread, waits for it and returns its exit code.
    static DWORD RunToEnd(AFX_THREADPROC pfn, LPVOID pParam)
    {
        // Started suspended, so that auto-deletion is switched off before the thread can run and
        // end. Otherwise the object and its handle could be gone before the wait below.
        CWinThread* pThread = AfxBeginThread(pfn, pParam, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        if (pThread == nullptr)
            return 0xDEAD;
        pThread->m_bAutoDelete = FALSE;
        pThread->ResumeThread();
        // Stays 0xDEAD when the wait times out, the same value as for a thread that could not
        // start. It differs from each exit code the tests expect.
        DWORD dwExit = 0xDEAD;
        if (::WaitForSingleObject(pThread->m_hThread, uitest::kHangMs) == WAIT_OBJECT_0)
            ::GetExitCodeThread(pThread->m_hThread, &dwExit);
        // With auto-deletion off the caller owns the object, and its handle is needed until the
        // exit code has been read.
        delete pThread;
        return dwExit;
    }
};

TEST_F(ThreadTest, WorkerReportsToAWindowInOrder)
{
    CProgressWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "progress", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    // An auto-deleting thread's object may be gone as soon as it runs: read
    // it while the thread is still suspended.
    CWinThread* pThread =
        AfxBeginThread(ReportFiveSteps, wnd.m_hWnd, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, nullptr);
    DWORD nThreadID = pThread->m_nThreadID;
    EXPECT_NE(nThreadID, 0u);
    pThread->ResumeThread();

    DWORD dwStart = ::GetTickCount();
    MSG msg;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32 ms.
    while (!wnd.m_bDone && ::GetTickCount() - dwStart < uitest::kHangMs)
    {
        // Takes one message per turn. With an empty queue the loop sleeps until input arrives or
        // 50 ms pass, so the deadline is still looked at when nothing comes.
        if (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
        else
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    ASSERT_TRUE(wnd.m_bDone) << "the worker never reported its end";
    EXPECT_EQ(wnd.m_steps, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(wnd.m_nDoneThread, nThreadID);
    EXPECT_NE(wnd.m_nDoneThread, ::GetCurrentThreadId());
    wnd.DestroyWindow();
}

struct ExitCase
{
    const char* pszName;
    AFX_THREADPROC pfn;
    LPVOID pParam;
    // An exception that leaves the thread function is expected as (DWORD)-1, which is 0xFFFFFFFF,
    // whatever its type.
    DWORD dwExpected;
};

TEST_F(ThreadTest, KeptThreadCanBeWaitedForAndGivesItsExitCode)
{
    const ExitCase cases[] = {
        {"returned value", ReturnParam, (LPVOID)(UINT_PTR)42, 42},
        {"framework exception", ThrowFileException, nullptr, (DWORD)-1},
        {"other exception", ThrowInt, nullptr, (DWORD)-1},
    };
    for (const ExitCase& c : cases)
        EXPECT_EQ(RunToEnd(c.pfn, c.pParam), c.dwExpected) << c.pszName;
}

TEST_F(ThreadTest, CriticalSectionKeepsReadModifyWriteWhole)
{
    struct Shared
    {
        CCriticalSection lock;
        int nCounter = 0;
    } shared;
    // A lambda without captures converts to a plain function pointer, which AfxBeginThread needs,
    // so the shared data goes in through the parameter.
    auto work = [](LPVOID p) -> UINT {
        Shared* pShared = static_cast<Shared*>(p);
        for (int i = 0; i < 300; ++i)
        {
            // TRUE takes the lock at once, and the destructor gives it back at the end of each
            // turn, so it covers the read, the Sleep and the write. Without it two threads could
            // both read 10 and both write 11, losing one increment.
            CSingleLock lock(&pShared->lock, TRUE);
            int n = pShared->nCounter;
            ::Sleep(0);  // invites another thread in, should the lock not hold
            pShared->nCounter = n + 1;
        }
        return 0;
    };
    std::vector<CWinThread*> threads;
    for (int i = 0; i < 4; ++i)
    {
        CWinThread* pThread = AfxBeginThread(work, &shared, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        ASSERT_NE(pThread, nullptr);
        pThread->m_bAutoDelete = FALSE;
        threads.push_back(pThread);
    }
    // Resumed only after all four exist, so that their loops overlap and compete for the lock.
    for (CWinThread* pThread : threads)
        pThread->ResumeThread();
    for (CWinThread* pThread : threads)
    {
        EXPECT_EQ(::WaitForSingleObject(pThread->m_hThread, uitest::kHangMs), WAIT_OBJECT_0);
        delete pThread;
    }
    // Four threads with 300 increments each make 1200.
    EXPECT_EQ(shared.nCounter, 1200) << "increments were lost: the lock let two threads in";
}

struct EventCase
{
    const char* pszName;
    BOOL bManualReset;
    BOOL bSecondWait;
};

TEST_F(ThreadTest, EventResetsItselfOnlyWhenAutoReset)
{
    const EventCase cases[] = {
        {"auto reset", FALSE, FALSE},
        {"manual reset", TRUE, TRUE},
    };
    for (const EventCase& c : cases)
    {
        CEvent event(FALSE, c.bManualReset);
        EXPECT_FALSE(event.Lock(0)) << c.pszName << ": signalled before SetEvent";
        event.SetEvent();
        EXPECT_TRUE(event.Lock(0)) << c.pszName;
        // A successful wait on an auto-reset event uses up the signal, so the second one fails. A
        // manual-reset event stays signalled and lets it through.
        EXPECT_EQ(event.Lock(0), c.bSecondWait) << c.pszName;
    }
}

TEST_F(ThreadTest, SingleLockReleasesWhatItHoldsAtScopeEnd)
{
    CMutex mutex;
    {
        CSingleLock lock(&mutex, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        // The attempt must come from another thread, since a mutex lets its owner lock it again.
        // Lock(0) does not block, so the thread ends while the mutex is still held here.
        DWORD dwOther = RunToEnd(
            [](LPVOID p) -> UINT { return static_cast<CMutex*>(p)->Lock(0) ? 1 : 0; }, &mutex);
        EXPECT_EQ(dwOther, 0u) << "another thread got the mutex while it was held";
    }
    DWORD dwOther = RunToEnd(
        [](LPVOID p) -> UINT {
            CMutex* pMutex = static_cast<CMutex*>(p);
            BOOL bGot = pMutex->Lock(0);
            if (bGot)
                pMutex->Unlock();
            return bGot ? 1 : 0;
        },
        &mutex);
    EXPECT_EQ(dwOther, 1u) << "the mutex stayed held after the lock's scope";
}

} // namespace
