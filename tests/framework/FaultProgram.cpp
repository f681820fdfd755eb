// A framework program that fails as its command line says, for
// FaultTest.cpp: a fault in a window's message handler (a posted message, a
// paint, a size change sent from inside a system call), in a dialog's
// set-up, in a worker thread while the user-interface thread does not pump,
// in several worker threads at once, a call into the platform that Wine
// answers with its "not implemented" exception, an exception that no
// handler catches; SIGABRT, as "kill -ABRT" sends it, landing on the
// user-interface thread while it waits for messages or while it paints, or
// on a worker waiting for an event; a stack overflow; a fault while a modal
// dialog runs; a fault followed by a timer of the same thread that faults
// too; a fault in a static destructor at the exit; and failures that must
// not end it: faults the platform handles inside its own calls, and memory
// refused to a handler. It ends with the code PostQuitMessage gives when it
// goes on to the end.
#include <windows.h>

#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/App.h"
#include "framework/Dialog.h"
#include "framework/Gdi.h"
#include "framework/Thread.h"

namespace {

const UINT WM_FAULT_TEST = WM_APP;
const UINT WM_FAULT_TEST_AFTER = WM_APP + 1;
// Exit codes of the runs that go on to their end.
const int kPlatformHandled = 42;
const int kProgramWentOn = 43;

volatile int* volatile g_nowhere = nullptr;

// The fault, under a frame with a destructor to run, as a real handler's
// would be.
void Fault()
{
    std::string alive("a local that an unwinding would destroy");
    *g_nowhere = (int)alive.size();
}

// Recursion without end: each level keeps a block of its own alive on the
// stack until the stack is gone.
int Overflow(int nDepth)
{
    volatile char block[512];
    block[0] = (char)nDepth;
    return Overflow(nDepth + 1) + block[0];
}

std::string g_scenario;
bool g_sizeArmed = false;
// Set once the first fault is on its way: a timer that fires after it
// faults too.
volatile bool g_faultAgain = false;

void CALLBACK FaultAgainTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_faultAgain)
        Fault();
}

// The Unix thread id of the calling thread, which a signal is sent to.
pid_t UnixThreadId()
{
    return (pid_t)syscall(SYS_gettid);
}

// Whether the Unix thread sleeps in a system call (state 'S' in its stat).
bool IsSleeping(pid_t tid)
{
    char path[64];
    snprintf(path, sizeof(path), "/proc/self/task/%d/stat", (int)tid);
    FILE* f = fopen(path, "r");
    if (f == nullptr)
        return false;
    char line[512] = "";
    const bool read = fgets(line, sizeof(line), f) != nullptr;
    fclose(f);
    const char* afterName = read ? strrchr(line, ')') : nullptr;
    return afterName != nullptr && afterName[1] == ' ' && afterName[2] == 'S';
}

// Sends SIGABRT, as "kill -ABRT" does, to the Unix thread once it sleeps
// in a system call of the platform (waiting for messages or for an event).
void AbortWhenAsleep(pid_t tid)
{
    while (!IsSleeping(tid))
        ::Sleep(10);
    syscall(SYS_tgkill, (int)getpid(), (int)tid, SIGABRT);
}

HANDLE g_uiWaiting = nullptr;

UINT AbortUiThread(LPVOID)
{
    ::WaitForSingleObject(g_uiWaiting, INFINITE);
    // While it paints, the thread is mostly inside GDI, holding its lock.
    if (g_scenario == "abort-painting")
        syscall(SYS_tgkill, (int)getpid(), (int)getpid(), SIGABRT);
    else
        AbortWhenAsleep((pid_t)getpid());
    return 0;
}

volatile pid_t g_workerTid = 0;

UINT WaitingWorker(LPVOID)
{
    g_workerTid = UnixThreadId();
    HANDLE never = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ::WaitForSingleObject(never, INFINITE);
    return 0;
}

INT_PTR CALLBACK ModalProc(HWND hDlg, UINT nMsg, WPARAM, LPARAM)
{
    if (nMsg == WM_INITDIALOG)
    {
        // Reaches the main window through the dialog's own loop.
        ::PostMessageA(::GetWindow(hDlg, GW_OWNER), WM_APP, 0, 0);
        return TRUE;
    }
    return FALSE;
}

// An empty dialog template in memory: a caption and no controls.
struct EmptyTemplate
{
    DLGTEMPLATE dlg;
    WORD menu, windowClass, title;
};

// A static object whose destructor faults at the program's exit, after its
// windows have gone.
bool g_faultAtExit = false;
struct ExitFault
{
    ~ExitFault()
    {
        if (g_faultAtExit)
            *g_nowhere = 1;
    }
} g_exitFault;

class CFaultWnd : public CWnd
{
protected:
    afx_msg LRESULT OnFaultTest(WPARAM, LPARAM)
    {
        if (g_scenario == "posted" || g_scenario == "modal")
            Fault();
        else if (g_scenario == "overflow")
            Overflow(0);
        else if (g_scenario == "timer-in-box")
        {
            g_faultAgain = true;
            Fault();
        }
        else if (g_scenario == "abort-ui")
            ::SetEvent(g_uiWaiting);
        else if (g_scenario == "stub")
        {
            // What Wine raises, from inside the platform, for a function it
            // does not implement.
            const ULONG_PTR names[] = {(ULONG_PTR) "shell32", (ULONG_PTR) "SHUnwritten"};
            ::RaiseException(0x80000100, EXCEPTION_NONCONTINUABLE, 2, names);
        }
        else if (g_scenario == "throw")
            throw std::logic_error("the handler gave up");
        else if (g_scenario == "memory")
            throw std::bad_alloc();
        else if (g_scenario == "platform")
        {
            // Each reads or writes through a bad pointer inside the
            // platform, which handles the fault and answers.
            const BOOL bBadRead = ::IsBadReadPtr(reinterpret_cast<void*>(16), 4);
            const BOOL bBadWrite = ::IsBadWritePtr(reinterpret_cast<void*>(16), 4);
            const int nLength = ::lstrlenA(reinterpret_cast<LPCSTR>(16));
            ::PostQuitMessage(bBadRead && bBadWrite && nLength == 0 ? kPlatformHandled : 1);
        }
        return 0;
    }
    afx_msg LRESULT OnFaultTestAfter(WPARAM, LPARAM)
    {
        ::PostQuitMessage(kProgramWentOn);
        return 0;
    }
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        if (g_scenario == "paint")
            Fault();
        if (g_scenario == "abort-painting")
        {
            ::SetEvent(g_uiWaiting);
            for (int i = 0;; ++i)
            {
                RECT r = {i % 200, 0, i % 200 + 50, 100};
                ::FillRect(dc.GetSafeHdc(), &r, (HBRUSH)::GetStockObject(i % 2 ? BLACK_BRUSH : WHITE_BRUSH));
                ::TextOutA(dc.GetSafeHdc(), i % 100, 20, "painting", 8);
            }
        }
    }
    afx_msg void OnSize(UINT, int, int)
    {
        if (g_sizeArmed)
            Fault();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFaultWnd, CWnd)
    ON_MESSAGE(WM_FAULT_TEST, OnFaultTest)
    ON_MESSAGE(WM_FAULT_TEST_AFTER, OnFaultTestAfter)
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

class CFaultDlg : public CDialog
{
public:
    BOOL OnInitDialog() override
    {
        Fault();
        return TRUE;
    }
};

HANDLE g_go = nullptr;

UINT FaultingWorker(LPVOID)
{
    if (g_go != nullptr)
        ::WaitForSingleObject(g_go, INFINITE);
    Fault();
    return 0;
}

class CFaultApp : public CWinApp
{
public:
    CFaultApp() : CWinApp("OrvaneFaultProgram") {}

    BOOL InitInstance() override
    {
        g_scenario = m_lpCmdLine != nullptr ? m_lpCmdLine : "";
        m_pMainWnd = &m_wnd;
        if (!m_wnd.CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)(COLOR_WINDOW + 1)), "Fault program",
                            WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200, nullptr, nullptr))
            return FALSE;
        if (g_scenario == "paint")
            return TRUE; // the first paint faults
        if (g_scenario == "sized")
        {
            // The size change reaches the handler from inside the system's
            // call, through the system's own dispatch.
            g_sizeArmed = true;
            m_wnd.SetWindowPos(nullptr, 0, 0, 320, 240, SWP_NOMOVE | SWP_NOZORDER);
        }
        else if (g_scenario == "dialog")
        {
            static EmptyTemplate tmpl = {{WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 0, 160, 80}, 0, 0, 0};
            m_dlg.CreateIndirect(&tmpl.dlg, &m_wnd);
        }
        else if (g_scenario == "worker" || g_scenario == "workers")
        {
            // The user-interface thread stops pumping: the report must not
            // need it.
            const int nWorkers = g_scenario == "workers" ? 4 : 1;
            g_go = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
            std::vector<HANDLE> threads;
            for (int i = 0; i < nWorkers; ++i)
            {
                CWinThread* pThread = AfxBeginThread(FaultingWorker, nullptr, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
                pThread->m_bAutoDelete = FALSE;
                threads.push_back(pThread->m_hThread);
                pThread->ResumeThread();
            }
            ::SetEvent(g_go);
            ::WaitForMultipleObjects((DWORD)threads.size(), threads.data(), TRUE, INFINITE);
        }
        else if (g_scenario == "modal")
        {
            static EmptyTemplate tmpl = {{WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME, 0, 0, 0, 0, 160, 80}, 0, 0, 0};
            ::DialogBoxIndirectParamA(m_hInstance, &tmpl.dlg, m_wnd.GetSafeHwnd(), ModalProc, 0);
        }
        else if (g_scenario == "abort-worker")
        {
            AfxBeginThread(WaitingWorker, nullptr);
            while (g_workerTid == 0)
                ::Sleep(10);
            AbortWhenAsleep(g_workerTid);
        }
        else if (g_scenario == "exit")
        {
            g_faultAtExit = true;
            m_wnd.DestroyWindow();
            ::PostQuitMessage(0);
        }
        else
        {
            if (g_scenario == "abort-ui" || g_scenario == "abort-painting")
            {
                g_uiWaiting = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
                AfxBeginThread(AbortUiThread, nullptr);
            }
            if (g_scenario == "timer-in-box")
                ::SetTimer(nullptr, 0, 50, FaultAgainTimer);
            m_wnd.PostMessage(WM_FAULT_TEST);
            if (g_scenario == "memory")
                m_wnd.PostMessage(WM_FAULT_TEST_AFTER); // reached only if the program went on
        }
        return TRUE;
    }

private:
    CFaultWnd m_wnd;
    CFaultDlg m_dlg;
};

CFaultApp theApp;

} // namespace
