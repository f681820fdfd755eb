/*
 * Runs the program from start to exit: it sets up the application object, drives the message loop
 * and its idle work, and shows message boxes and the wait cursor. The CWinApp constructor records
 * the object in s_pApp, so one must exist before AfxWinMain is called. AfxWinMain then calls
 * AfxWinInit and InitInstance, and either leaves through ExitInstance or enters Run. Run
 * alternates between OnIdle while the queue is empty and PumpMessage, which offers each message to
 * PreTranslateMessage before dispatching it. The free functions reach the same objects through
 * s_pApp and the thread state.
 */
#include "framework/App.h"
#include "framework/DialogCentring.h"
#include "framework/Fault.h"
#include "framework/RecentFileList.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "framework/Menu.h"
#include "framework/MessageText.h"

#include <stdio.h>
#include <string.h>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

static CWinApp* s_pApp = nullptr;
// Null means that resources come from the module given by AfxGetInstanceHandle.
static HINSTANCE s_hResource = nullptr;

CWinApp* AfxGetApp()
{
    return s_pApp;
}

CWinThread* AfxGetThread()
{
    return AfxGetThreadState()->m_pCurrentWinThread;
}

CWnd* AfxGetMainWnd()
{
    CWinThread* pThread = AfxGetThread();
    return pThread != nullptr ? pThread->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle()
{
    // Until AfxWinInit or SetCurrentHandles has run, m_hInstance is null. The fallback returns the
    // handle of the executable, so code in static constructors gets a usable value.
    if (s_pApp != nullptr && s_pApp->m_hInstance != nullptr)
        return s_pApp->m_hInstance;
    return ::GetModuleHandleA(nullptr);
}

HINSTANCE AfxGetResourceHandle()
{
    return s_hResource != nullptr ? s_hResource : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstResource)
{
    // The handle is kept here for cursors, icons and AfxLoadString, and is also passed on. Both
    // must change together or resources would come from different modules.
    s_hResource = hInstResource;
    AfxSetStringResourceHandle(hInstResource);
}

LPCSTR AfxGetAppName()
{
    if (s_pApp == nullptr)
        return "";
    // Fills the name on demand, so it can be asked for before AfxWinInit. The pointer refers to
    // the application object's own string and must not be kept beyond that object.
    s_pApp->SetCurrentHandles();
    return s_pApp->m_pszAppName;
}

int AfxLoadString(UINT nID, LPSTR lpszBuf, UINT nMaxBuf)
{
    // With no room even for the terminator, nothing may be written, and the failure branch below
    // writes lpszBuf[0].
    if (nMaxBuf == 0)
        return 0;
    int nLen = ::LoadStringA(AfxGetResourceHandle(), nID, lpszBuf, (int)nMaxBuf);
    if (nLen == 0)
        lpszBuf[0] = '\0';
    return nLen;
}

void AfxPostQuitMessage(int nExitCode)
{
    ::PostQuitMessage(nExitCode);
}

int AfxShowMessageBox(HWND hWndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    return ::MessageBoxA(hWndOwner, FittedMessageText(lpszText), lpszCaption, nType);
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp)
{
    if (s_pApp != nullptr)
        return s_pApp->DoMessageBox(lpszText, nType, nIDHelp);
    return AfxShowMessageBox(::GetActiveWindow(), lpszText, "", nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString strPrompt;
    // A missing string still produces a visible message that carries its number, instead of an
    // empty box.
    if (!strPrompt.LoadString(nIDPrompt))
        strPrompt.Format("Message %u is missing from the program's resources.", nIDPrompt);
    // The value -1 stands for "no help id given", and the prompt's own id takes its place.
    if (nIDHelp == (UINT)-1)
        nIDHelp = nIDPrompt;
    return AfxMessageBox(strPrompt, nType, nIDHelp);
}

// ---- CWinThread --------------------------------------------------------

CWinThread::CWinThread()
    : m_pMainWnd(nullptr), m_pActiveWnd(nullptr), m_bAutoDelete(TRUE), m_hThread(nullptr), m_nThreadID(0),
      m_msgCur()
{
}

CWinThread::~CWinThread()
{
    // Clears the pointer so that AfxGetThread does not return a destroyed object. The comparison
    // leaves it alone if another thread object has been made current since.
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_pCurrentWinThread == this)
        pState->m_pCurrentWinThread = nullptr;
}

BOOL CWinThread::InitInstance()
{
    return FALSE;
}

int CWinThread::ExitInstance()
{
    // Run ends when GetMessage has put WM_QUIT into m_msgCur, whose wParam is the code given to
    // PostQuitMessage. If no message was ever pumped, the zeroed structure gives 0.
    return (int)m_msgCur.wParam;
}

CWnd* CWinThread::GetMainWnd()
{
    // An active window takes precedence over m_pMainWnd, so AfxGetMainWnd can return something
    // other than the window stored as main.
    if (m_pActiveWnd != nullptr)
        return m_pActiveWnd;
    return m_pMainWnd;
}

// A tooltip control's own timer: it ticks for as long as the pointer rests
// on a tool (every 100 ms under Wine, to see whether the pointer left), and
// changes nothing the user-interface items show.
static bool IsToolTipTimer(const MSG* pMsg)
{
    if (pMsg->message != WM_TIMER || pMsg->hwnd == nullptr)
        return false;
    char szClass[32] = "";
    return ::GetClassNameA(pMsg->hwnd, szClass, sizeof(szClass)) > 0 && ::lstrcmpiA(szClass, TOOLTIPS_CLASSA) == 0;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    // A mouse move to the same place (sent by the system after painting)
    // and the caret's blink timer would otherwise keep idle work running.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE)
    {
        // Message and position must both match, so a change from client to non-client area at the
        // same point still counts as a move.
        if (m_nMsgLast == pMsg->message && m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y)
            return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    // Idle updates may cause repainting. If WM_PAINT counted as activity, each paint could start
    // another idle round, and the loop would not come to rest.
    return pMsg->message != WM_PAINT && pMsg->message != WM_SYSTIMER && !IsToolTipTimer(pMsg);
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    // A TRUE result means the message has been used up, and PumpMessage then neither translates
    // nor dispatches it.
    CWnd* pMainWnd = AfxGetMainWnd();
    // No member call through a null main window: the compiler may take the
    // call as proof that the pointer is set and drop the test below.
    if (CWnd::WalkPreTranslateTree(pMainWnd != nullptr ? pMainWnd->m_hWnd : nullptr, pMsg))
        return TRUE;
    // A message for a window outside the main window's tree (a modeless
    // dialog) still gets the main window's accelerators.
    if (pMainWnd != nullptr && pMsg->hwnd != nullptr)
    {
        // Climbs through parents and owners to the top. If that is the main window, the walk above
        // has already covered it, and a second call would handle the same key twice.
        HWND hWndTop = pMsg->hwnd;
        for (HWND h; (h = AfxGetParentOwner(hWndTop)) != nullptr;)
            hWndTop = h;
        if (hWndTop != pMainWnd->m_hWnd)
            return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinThread::PumpMessage()
{
    // GetMessage returns 0 for WM_QUIT and -1 on an error, so testing for <= 0 ends the loop in
    // both cases.
    if (::GetMessageW(&m_msgCur, nullptr, 0, 0) <= 0)
        return FALSE;
    // The copy is made before anything handles the message, so a handler that asks the thread
    // state finds the message being processed.
    AfxGetThreadState()->m_msgCur = m_msgCur;
    // WM_KICKIDLE serves to wake the loop and is not dispatched. It still passes through
    // IsIdleMessage in Run, which starts a new idle round.
    if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur))
    {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

static void IdleUpdate(CWnd* pWnd)
{
    // The window is updated by a direct call, as the descendant walk that follows reaches only the
    // windows below it.
    AfxCallWndProc(pWnd, pWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    pWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    // Idle work has two steps. Count 0 updates the user interface and returns TRUE to ask for
    // another call, and count 1 deletes the temporary maps and returns FALSE. A pointer held in
    // those maps must therefore not be kept across messages.
    if (lCount <= 0)
    {
        CWnd* pMainWnd = m_pMainWnd;
        if (pMainWnd != nullptr && pMainWnd->m_hWnd != nullptr && pMainWnd->IsWindowVisible())
            IdleUpdate(pMainWnd);

        // Every other frame of the thread (floating and hidden-then-shown ones).
        AFX_THREAD_STATE* pState = AfxGetThreadState();
        // The loop walks a copy, since an update that creates or destroys a frame would invalidate
        // iterators into the live list.
        std::vector<CFrameWnd*> frames = pState->m_frameList;
        for (CFrameWnd* pFrame : frames)
        {
            // The list may have changed during an update above.
            bool bStill = false;
            // The address is looked up in the live list before pFrame is touched, because the
            // frame may have been destroyed meanwhile.
            for (CFrameWnd* p : pState->m_frameList)
                bStill = bStill || p == pFrame;
            if (!bStill || pFrame->m_hWnd == nullptr || pFrame == pMainWnd)
                continue;
            // m_nShowDelay holds a postponed show command, with -1 for none. A pending hide is
            // carried out before the update, so a frame about to vanish is not updated.
            if (pFrame->m_nShowDelay == SW_HIDE)
            {
                pFrame->ShowWindow(pFrame->m_nShowDelay);
                pFrame->m_nShowDelay = -1;
            }
            if (pFrame->IsWindowVisible() || pFrame->m_nShowDelay >= 0)
                IdleUpdate(pFrame);
            // A pending show waits until after the update, so the frame appears with its items
            // already in their current state.
            if (pFrame->m_nShowDelay > SW_HIDE)
            {
                pFrame->ShowWindow(pFrame->m_nShowDelay);
                pFrame->m_nShowDelay = -1;
            }
        }
    }
    else if (lCount >= 1)
    {
        AfxDeleteTempMaps();
    }
    return lCount < 1;
}

int CWinThread::Run()
{
    // Starts as TRUE so that the first idle round runs before any message arrives and the items
    // begin in the right state.
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    MSG peek;
    for (;;)
    {
        // Idle work only while nothing waits in the queue.
        while (bIdle && !::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE))
        {
            // The count goes up with each call. With an empty queue OnIdle is called with 0 and
            // then 1, after which its FALSE stops the idle loop and PumpMessage blocks in
            // GetMessage.
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        do
        {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur))
            {
                // Both must be reset together: the flag permits idle work again, and the zero
                // count makes it begin with the user-interface update.
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG* pMsg)
{
    // Returning -1 from WM_CREATE makes the window's creation fail, whereas 0 would let a
    // half-built window live on.
    if (pMsg->message == WM_CREATE)
        return -1;
    if (pMsg->message == WM_PAINT)
        ::ValidateRect(pMsg->hwnd, nullptr);  // or it is sent again at once
    // The exception is read but not deleted here, so disposing of it remains with the caller.
    char szMessage[256] = "";
    if (!e->GetErrorMessage(szMessage, sizeof(szMessage)))
        snprintf(szMessage, sizeof(szMessage), "An unexpected error occurred.");
    AfxMessageBox(szMessage, MB_ICONEXCLAMATION);
    return 0;
}

// ---- CWinApp -----------------------------------------------------------

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_hInstance(nullptr), m_lpCmdLine(nullptr), m_nCmdShow(SW_SHOWNORMAL), m_pszAppName(nullptr),
      m_pszRegistryKey(nullptr), m_pszProfileName(nullptr), m_pszExeName(nullptr), m_pszHelpFilePath(nullptr),
      m_nWaitCursorCount(0), m_hcurWaitCursorRestore(nullptr), m_pRecentFileList(nullptr)
{
    // m_pszAppName points into m_strAppName, so it has to be set again after each assignment to
    // that string.
    if (lpszAppName != nullptr)
    {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName;
    }
    s_pApp = this;
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    pState->m_pCurrentWinThread = this;
    m_nThreadID = ::GetCurrentThreadId();
}

CWinApp::~CWinApp()
{
    DeleteDocTemplates();
    delete m_pRecentFileList;
    // Documents and the recent list are released first, while AfxGetApp can still return this
    // object.
    if (s_pApp == this)
        s_pApp = nullptr;
}

void CWinApp::SetCurrentHandles()
{
    // Each value is filled only while it is unset, so the method may be called repeatedly and
    // keeps what the program set itself. The executable name comes before the title and the
    // profile name, because both build on it.
    if (m_hInstance == nullptr)
        m_hInstance = ::GetModuleHandleA(nullptr);
    if (m_strExeName.IsEmpty())
    {
        char szPath[MAX_PATH] = "";
        ::GetModuleFileNameA(m_hInstance, szPath, sizeof(szPath));
        LPCSTR pszName = szPath;
        for (LPCSTR p = szPath; *p != '\0'; ++p)
            if (*p == '\\' || *p == '/')
                pszName = p + 1;
        m_strExeName = pszName;
        // Cuts at the first dot: "C:\Apps\my.tool.exe" gives "my". The test for > 0 keeps a name
        // that begins with a dot from becoming empty.
        int nDot = m_strExeName.Find('.');
        if (nDot > 0)
            m_strExeName = m_strExeName.Left(nDot);
        m_pszExeName = m_strExeName;
    }
    if (m_pszAppName == nullptr)
    {
        if (!m_strAppName.LoadString(AFX_IDS_APP_TITLE))
            m_strAppName = m_strExeName;
        m_pszAppName = m_strAppName;
    }
    if (m_pszHelpFilePath == nullptr)
    {
        // The module's full path with its extension replaced.
        char szPath[MAX_PATH] = "";
        ::GetModuleFileNameA(m_hInstance, szPath, sizeof(szPath));
        // Here the last dot counts, and a separator resets it so that a dot in a folder name is
        // not taken for the extension. "C:\Apps\my.tool.exe" becomes "C:\Apps\my.tool.HLP".
        char* pszDot = nullptr;
        for (char* p = szPath; *p != '\0'; ++p)
        {
            if (*p == '.')
                pszDot = p;
            else if (*p == '\\' || *p == '/')
                pszDot = nullptr;
        }
        if (pszDot != nullptr)
            *pszDot = '\0';
        m_strHelpFilePath = szPath;
        m_strHelpFilePath += ".HLP";
        m_pszHelpFilePath = m_strHelpFilePath;
    }
    if (m_pszProfileName == nullptr)
    {
        m_strProfileName = m_strExeName + ".INI";
        m_pszProfileName = m_strProfileName;
    }
}

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr)
    {
        // The instance must be stored before SetCurrentHandles, which would otherwise fill in the
        // executable's handle and derive the names from that.
        pApp->m_hInstance = hInstance;
        pApp->m_lpCmdLine = lpCmdLine;
        pApp->m_nCmdShow = nCmdShow;
        pApp->SetCurrentHandles();
        // GetCurrentThread returns a pseudo handle that means whichever thread uses it, so
        // m_hThread denotes this thread only when used on it.
        pApp->m_hThread = ::GetCurrentThread();
        pApp->m_nThreadID = ::GetCurrentThreadId();
        AfxGetThreadState()->m_pCurrentWinThread = pApp;
    }
    AfxInstallFaultHandler(AfxGetAppName());
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    AfxCentreDialogsOverOwners();
    return AfxRegisterFrameworkClasses();
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow))
        return -1;
    int nReturnCode;
    try
    {
        // FALSE skips the message loop. A main window that InitInstance had already created is
        // destroyed first, and ExitInstance still supplies the exit code.
        if (!pApp->InitInstance())
        {
            if (pApp->m_pMainWnd != nullptr)
                pApp->m_pMainWnd->DestroyWindow();
            nReturnCode = pApp->ExitInstance();
        }
        else
            nReturnCode = pApp->Run();
    }
    catch (CException* e)
    {
        // An exception outside any window procedure ends the program with a
        // message rather than a crash.
        char szMessage[256] = "";
        if (!e->GetErrorMessage(szMessage, sizeof(szMessage)))
            snprintf(szMessage, sizeof(szMessage), "An unexpected error occurred.");
        // The text is copied into szMessage beforehand, because the exception is gone after this
        // call.
        e->Delete();
        ::MessageBoxA(nullptr, szMessage, AfxGetAppName(), MB_ICONSTOP);
        nReturnCode = -1;
    }
    AfxDeleteTempMaps();
    return nReturnCode;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return (int)m_msgCur.wParam;
}

int CWinApp::Run()
{
    // The quit message makes the loop's first GetMessage return 0, so the program still leaves
    // through ExitInstance, with code 0.
    if (m_pMainWnd == nullptr)
        AfxPostQuitMessage(0);  // nothing to show: end at once
    return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    return CWinThread::OnIdle(lCount);
}

void CWinApp::OnAppExit()
{
    // Posting lets this command handler return first, and the window then goes through its normal
    // WM_CLOSE handling, which may refuse to close.
    if (m_pMainWnd != nullptr)
        m_pMainWnd->PostMessage(WM_CLOSE);
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT)
{
    // Owned by the main window's top-level window when it can take input.
    HWND hWndOwner = nullptr;
    CWnd* pMainWnd = AfxGetMainWnd();
    if (pMainWnd != nullptr && pMainWnd->m_hWnd != nullptr)
        hWndOwner = pMainWnd->m_hWnd;
    HWND hWndActive = ::GetActiveWindow();
    // A dialog owned by the main window is preferred when it is active, so that the box appears
    // above the dialog and disables it.
    if (hWndActive != nullptr && (hWndOwner == nullptr || ::GetWindow(hWndActive, GW_OWNER) == hWndOwner))
        hWndOwner = hWndActive;
    // A disabled owner is dropped, and the box is then shown without one.
    if (hWndOwner != nullptr && !::IsWindowEnabled(hWndOwner))
        hWndOwner = nullptr;
    // An icon chosen by the caller is kept. Otherwise the buttons decide: OK boxes get the
    // exclamation mark and Yes/No boxes the question mark, while other types stay without an icon.
    if ((nType & MB_ICONMASK) == 0)
    {
        switch (nType & MB_TYPEMASK)
        {
        case MB_OK:
        case MB_OKCANCEL:
            nType |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            nType |= MB_ICONQUESTION;
            break;
        default:
            break;
        }
    }
    return AfxShowMessageBox(hWndOwner, lpszPrompt, AfxGetAppName(), nType);
}

void CWinApp::DoWaitCursor(int nCode)
{
    // Calls nest by count: +1 begins, -1 ends and 0 sets the cursor again. The sequence +1, +1,
    // -1, -1 counts 1, 2, 1, 0, and the old cursor returns at the last step.
    m_nWaitCursorCount += nCode;
    if (m_nWaitCursorCount > 0)
    {
        HCURSOR hcurPrev = ::SetCursor(::LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
        // Only the outermost begin saves the cursor, since a nested one would save the hourglass
        // and restore that at the end.
        if (nCode > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = hcurPrev;
    }
    else
    {
        // An unmatched end would leave the count at -1, and the next begin would then reach 0 and
        // show no wait cursor.
        m_nWaitCursorCount = 0;
        ::SetCursor(m_hcurWaitCursorRestore);
    }
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
    return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
}
