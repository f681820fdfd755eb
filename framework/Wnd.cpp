// CWnd: handle maps, creation, subclassing, the window procedure and the
// window family. Message dispatch is in WndRouting.cpp, the default
// handlers in WndHandlers.cpp.
#include "framework/Wnd.h"
#include "framework/App.h"
#include "framework/Dialog.h"
#include "framework/DialogCentring.h"
#include "framework/Fault.h"
#include "framework/Frame.h"
#include "framework/Gdi.h"
#include "framework/HandleMap.h"
#include "framework/Menu.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <vector>
#include <shellapi.h>
#include <stdio.h>


IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

// ---- Thread state ------------------------------------------------------

static DWORD ThreadStateSlot()
{
    static DWORD s_tlsIndex = ::TlsAlloc();
    return s_tlsIndex;
}

AFX_THREAD_STATE* AfxPeekThreadState()
{
    return static_cast<AFX_THREAD_STATE*>(::TlsGetValue(ThreadStateSlot()));
}

AFX_THREAD_STATE* AfxGetThreadState()
{
    AFX_THREAD_STATE* pState = AfxPeekThreadState();
    if (pState == nullptr)
    {
        // Kept until the process ends: windows of the thread may outlive
        // any point where it could be freed safely.
        pState = new AFX_THREAD_STATE;
        ::TlsSetValue(ThreadStateSlot(), pState);
    }
    return pState;
}

// ---- Handle map --------------------------------------------------------

static CHandleMap<CWnd, HWND>& WndMap()
{
    static CHandleMap<CWnd, HWND> map;
    return map;
}

static CWnd* NewTempWnd(HWND hWnd)
{
    CWnd* pWnd = new CWnd;
    pWnd->m_hWnd = hWnd;
    return pWnd;
}

static void DeleteTempWnd(CWnd* pWnd)
{
    pWnd->m_hWnd = nullptr;
    delete pWnd;
}

HWND CWnd::GetSafeHwnd() const
{
    const CWnd* p = AfxOpaquePointer(this);
    return p != nullptr ? p->m_hWnd : nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    return WndMap().FromHandle(hWnd, NewTempWnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    if (hWnd == nullptr)
        return nullptr;
    CWnd* pWnd = WndMap().LookupPermanent(hWnd);
    if (pWnd != nullptr && !::IsWindow(hWnd))
        return nullptr;
    return pWnd;
}

void CWnd::DeleteTempMap()
{
    WndMap().DeleteTemp(DeleteTempWnd);
}

void AfxDeleteTempMaps()
{
    CWnd::DeleteTempMap();
    CMenu::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
}

CWnd::CWnd()
    : m_hWnd(nullptr), m_hWndOwner(nullptr), m_pfnSuper(nullptr), m_pfnSuperW(nullptr), m_bAnsiWindow(FALSE),
      m_nModalResult(0), m_nFlags(0)
{
}

CWnd::~CWnd()
{
    if (m_hWnd != nullptr && WndMap().LookupPermanent(m_hWnd) == this)
    {
        // A window must not outlive its object: its messages would reach
        // freed memory.
        TRACE("CWnd destroyed with its window still open; destroying the window\n");
        DestroyWindow();
    }
}

BOOL CWnd::Attach(HWND hWndNew)
{
    return WndMap().Attach(this, m_hWnd, hWndNew);
}

HWND CWnd::Detach()
{
    return WndMap().Detach(this, m_hWnd);
}

// ---- Creation ----------------------------------------------------------

LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (code == HCBT_CREATEWND && pState->m_pWndInit != nullptr)
    {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        BOOL bOurs = TRUE;
        // The system may make helper windows (IME) first; only the window of
        // the requested class is ours.
        LPCSTR lpszClass = pState->m_lpszInitClass;
        if (lpszClass != nullptr && !IS_INTRESOURCE(lpszClass))
        {
            char szClass[256] = "";
            ::GetClassNameA(hWnd, szClass, sizeof(szClass));
            bOurs = lstrcmpiA(szClass, lpszClass) == 0;
        }
        if (bOurs)
        {
            CWnd* pWndInit = pState->m_pWndInit;
            pState->m_pWndInit = nullptr;
            pWndInit->Attach(hWnd);
            pWndInit->PreSubclassWindow();
            pWndInit->RouteThroughFramework(hWnd);
        }
    }
    return ::CallNextHookEx(pState->m_hHookOldCbtFilter, code, wParam, lParam);
}

void AfxHookWindowCreate(CWnd* pWnd)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_hHookOldCbtFilter == nullptr)
        pState->m_hHookOldCbtFilter =
            ::SetWindowsHookExA(WH_CBT, AfxCbtFilterHook, nullptr, ::GetCurrentThreadId());
    pState->m_pWndInit = pWnd;
    pState->m_lpszInitClass = nullptr;
}

namespace {

const char kCentredProp[] = "Orvane.Centred";
// The hook of each thread that asked, kept per thread.
DWORD CentreHookSlot()
{
    static const DWORD s_slot = ::TlsAlloc();
    return s_slot;
}

void CentreOver(HWND hWnd, HWND hOwner)
{
    CWnd wnd;
    wnd.m_hWnd = hWnd;
    CWnd owner;
    owner.m_hWnd = hOwner;
    wnd.CenterWindow(&owner);
    wnd.m_hWnd = nullptr;
    owner.m_hWnd = nullptr;
}

struct PendingCheck
{
    UINT_PTR timer;
    DWORD thread;
    HWND hWnd;
    HWND hOwner;
    RECT placed;
};
// Timers are the thread's own, but any UI thread may open a dialog.
SRWLOCK g_pendingLock = SRWLOCK_INIT;
std::vector<PendingCheck>& PendingChecks()
{
    static std::vector<PendingCheck> s_checks;
    return s_checks;
}

// Some system dialogs (the file dialogs) still change their size after
// their first activation, which leaves them off-centre: once the messages
// already queued for them have been handled, a dialog that has not been
// moved since is centred again for its final size.
void CALLBACK CheckCentredAgain(HWND, UINT, UINT_PTR timer, DWORD)
{
    ::KillTimer(nullptr, timer);
    PendingCheck check = {};
    {
        ::AcquireSRWLockExclusive(&g_pendingLock);
        std::vector<PendingCheck>& checks = PendingChecks();
        const DWORD thread = ::GetCurrentThreadId();
        auto it = std::find_if(checks.begin(), checks.end(), [&](const PendingCheck& c) {
            return c.timer == timer && c.thread == thread;
        });
        const bool found = it != checks.end();
        if (found)
        {
            check = *it;
            checks.erase(it);
        }
        ::ReleaseSRWLockExclusive(&g_pendingLock);
        if (!found)
            return;
    }
    {
        RECT now;
        if (::IsWindow(check.hWnd) && ::IsWindow(check.hOwner) && ::GetWindowRect(check.hWnd, &now) &&
            now.left == check.placed.left && now.top == check.placed.top && !::EqualRect(&now, &check.placed))
            CentreOver(check.hWnd, check.hOwner);
        return;
    }
}

LRESULT CALLBACK CentreDialogHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE)
    {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        char szClass[16] = "";
        ::GetClassNameA(hWnd, szClass, sizeof(szClass));
        // Only the first activation: a dialog the user has moved stays.
        if (lstrcmpA(szClass, "#32770") == 0 && ::GetPropA(hWnd, kCentredProp) == nullptr &&
            (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD) == 0)
        {
            ::SetPropA(hWnd, kCentredProp, reinterpret_cast<HANDLE>(1));
            // A CDialog chose at WM_INITDIALOG (centred when it did not
            // place itself). The others - a property sheet, a common
            // dialog, a message box - come where the system put them: the
            // screen's corner or its middle.
            CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
            if (dynamic_cast<CDialog*>(pWnd) == nullptr)
            {
                HWND hOwner = ::GetWindow(hWnd, GW_OWNER);
                if (hOwner == nullptr)
                {
                    CWinThread* pThread = AfxGetThreadState()->m_pCurrentWinThread;
                    CWnd* pMain = pThread != nullptr ? pThread->GetMainWnd() : nullptr;
                    hOwner = pMain != nullptr ? pMain->GetSafeHwnd() : nullptr;
                }
                if (hOwner != nullptr && hOwner != hWnd && ::IsWindowVisible(hOwner) && !::IsIconic(hOwner))
                {
                    CentreOver(hWnd, hOwner);
                    PendingCheck check = {0, ::GetCurrentThreadId(), hWnd, hOwner, {}};
                    ::GetWindowRect(hWnd, &check.placed);
                    check.timer = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, CheckCentredAgain);
                    if (check.timer != 0)
                    {
                        ::AcquireSRWLockExclusive(&g_pendingLock);
                        PendingChecks().push_back(check);
                        ::ReleaseSRWLockExclusive(&g_pendingLock);
                    }
                }
            }
        }
    }
    else if (code == HCBT_DESTROYWND)
    {
        ::RemovePropA(reinterpret_cast<HWND>(wParam), kCentredProp);
    }
    return ::CallNextHookEx(static_cast<HHOOK>(::TlsGetValue(CentreHookSlot())), code, wParam, lParam);
}

} // namespace

void AfxCentreDialogsOverOwners()
{
    const DWORD slot = CentreHookSlot();
    if (slot != TLS_OUT_OF_INDEXES && ::TlsGetValue(slot) == nullptr)
        ::TlsSetValue(slot, ::SetWindowsHookExA(WH_CBT, CentreDialogHook, nullptr, ::GetCurrentThreadId()));
}

BOOL AfxUnhookWindowCreate()
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (pState->m_hHookOldCbtFilter != nullptr)
    {
        ::UnhookWindowsHookEx(pState->m_hHookOldCbtFilter);
        pState->m_hHookOldCbtFilter = nullptr;
    }
    if (pState->m_pWndInit != nullptr)
    {
        pState->m_pWndInit = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == nullptr)
    {
        AfxRegisterFrameworkClasses();
        cs.lpszClass = (cs.style & WS_CHILD) ? AFX_WND_CLASS : AFX_FRAME_CLASS;
    }
    return TRUE;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(),
                    reinterpret_cast<HMENU>((UINT_PTR)nID), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), reinterpret_cast<HMENU>((UINT_PTR)nID),
                    lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd != nullptr)
        return FALSE;
    CREATESTRUCT cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs))
    {
        PostNcDestroy();
        return FALSE;
    }

    LPCSTR lpszOldClass = AfxGetThreadState()->m_lpszInitClass;
    AfxHookWindowCreate(this);
    AfxGetThreadState()->m_lpszInitClass = cs.lpszClass;
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    BOOL bHooked = AfxUnhookWindowCreate();
    AfxGetThreadState()->m_lpszInitClass = lpszOldClass;

    if (hWnd == nullptr)
    {
        // A window that was attached and then failed (WM_CREATE returned -1)
        // has been through WM_NCDESTROY and PostNcDestroy already, which may
        // have deleted this object; only a window that never existed still
        // needs its last call.
        if (!bHooked)
            PostNcDestroy();
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    HWND hWnd = m_hWnd;
    BOOL bPermanent = WndMap().LookupPermanent(hWnd) == this;
    BOOL bResult = ::DestroyWindow(hWnd);
    // A window we only wrapped (not subclassed) never sees WM_NCDESTROY
    // through us: forget its handle here.
    if (!bPermanent && m_hWnd == hWnd)
        m_hWnd = nullptr;
    return bResult;
}

void CWnd::PreSubclassWindow()
{
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    RouteThroughFramework(hWnd);
    return TRUE;
}

namespace {

// The system's entry to AfxWndProc for a message in Unicode form: a handle
// that CallWindowProcW resolves, converting the message to ANSI on the way.
// The same for every window of the process.
std::atomic<WNDPROC> g_pfnAnsiEntry{nullptr};

// Whether the window is an edit, the control that takes typed text.
BOOL TakesTypedText(HWND hWnd)
{
    char szClass[16] = "";
    return ::GetClassNameA(hWnd, szClass, sizeof szClass) > 0 && ::lstrcmpiA(szClass, "Edit") == 0;
}

} // namespace

void CWnd::RouteThroughFramework(HWND hWnd)
{
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC)) == &AfxWndProcUnicode)
        return;
    m_bAnsiWindow = !::IsWindowUnicode(hWnd);
    const WNDPROC pfnOwnW = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC));
    WNDPROC oldProc =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (oldProc != &AfxWndProc)
        m_pfnSuper = oldProc;
    // An edit gets AfxWndProcUnicode in front, so that what is typed into
    // it arrives whole. Not every window: a message sent in ANSI form to a
    // Unicode procedure is converted twice by the system, whose conversions
    // have limits (a list box's text beyond 511 characters overruns the
    // buffer the system converts it in); an edit's messages convert whole.
    if (!TakesTypedText(hWnd) || m_pfnSuper == nullptr)
        return;
    m_pfnSuperW = pfnOwnW;
    // AfxWndProc is ANSI: asked for as Unicode, the system answers the
    // handle that converts.
    g_pfnAnsiEntry = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC));
    ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProcUnicode));
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWndControl = ::GetDlgItem(pParent->GetSafeHwnd(), (int)nID);
    if (hWndControl == nullptr)
        return FALSE;
    return SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper != nullptr)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    m_pfnSuperW = nullptr;
    return Detach();
}

void CWnd::PostNcDestroy()
{
}

// ---- Window procedure --------------------------------------------------

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    MSG oldState = pState->m_lastSentMsg;
    pState->m_lastSentMsg.hwnd = hWnd;
    pState->m_lastSentMsg.message = nMsg;
    pState->m_lastSentMsg.wParam = wParam;
    pState->m_lastSentMsg.lParam = lParam;

    LRESULT lResult = 0;
    // No exception may cross the system's window procedure.
    try
    {
        if (!AfxRunFaultSeam(nMsg, wParam))
            lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    }
    catch (CException* e)
    {
        CWinThread* pThread = AfxGetThread();
        if (pThread != nullptr)
            lResult = pThread->ProcessWndProcException(e, &pState->m_lastSentMsg);
        else
            lResult = nMsg == WM_CREATE ? -1 : 0;
        e->Delete();
    }
    catch (const std::bad_alloc&)
    {
        // Memory refused to a container ends the message the same way.
        TRACE("out of memory in the handler of message 0x%04x\n", nMsg);
        lResult = nMsg == WM_CREATE ? -1 : 0;
    }
    catch (const std::exception& e)
    {
        // Anything else is a fault of the program, whose state is now
        // unknown: it ends as a fault does.
        AfxEndByCppException(e.what());
    }
    catch (...)
    {
        AfxEndByCppException(nullptr);
    }
    pState->m_lastSentMsg = oldState;
    return lResult;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_QUERYAFXWNDPROC)
        return 1;
    // While a fault ends the program, the program's handlers, which may
    // fail again (a paint that faults comes back at once), stay out of the
    // threads that go on pumping.
    if (AfxIsEndingByFault())
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    CWnd* pWnd = WndMap().LookupPermanent(hWnd);
    if (pWnd == nullptr)
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

BOOL AfxIsCharMessage(UINT nMsg)
{
    return nMsg == WM_CHAR || nMsg == WM_DEADCHAR || nMsg == WM_SYSCHAR || nMsg == WM_SYSDEADCHAR ||
           nMsg == WM_IME_CHAR || nMsg == WM_UNICHAR;
}

LRESULT CALLBACK AfxWndProcUnicode(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (!AfxIsCharMessage(nMsg))
    {
        LRESULT lResult = ::CallWindowProcW(g_pfnAnsiEntry, hWnd, nMsg, wParam, lParam);
        // A control asks its parent which form its notices should take, and
        // the system answers by the window's procedure, now this Unicode
        // one; the program reads them in the form the window had.
        if (nMsg == WM_NOTIFYFORMAT && lParam == NF_QUERY && lResult == NFR_UNICODE)
        {
            CWnd* pWnd = WndMap().LookupPermanent(hWnd);
            if (pWnd != nullptr && pWnd->m_bAnsiWindow)
                lResult = NFR_ANSI;
        }
        return lResult;
    }
    if (AfxIsEndingByFault())
        return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
    CWnd* pWnd = WndMap().LookupPermanent(hWnd);
    if (pWnd == nullptr)
        return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // In a window with AfxWndProcUnicode in front a character is a UTF-16
    // unit: the window's own procedure takes it in Unicode form.
    if (AfxIsCharMessage(message) && m_pfnSuperW != nullptr)
        return ::CallWindowProcW(m_pfnSuperW, m_hWnd, message, wParam, lParam);
    if (m_pfnSuper != nullptr)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

const MSG* CWnd::GetCurrentMessage()
{
    AFX_THREAD_STATE* pState = AfxGetThreadState();
    pState->m_lastSentMsg.time = ::GetMessageTime();
    DWORD pos = ::GetMessagePos();
    pState->m_lastSentMsg.pt.x = (short)LOWORD(pos);
    pState->m_lastSentMsg.pt.y = (short)HIWORD(pos);
    return &pState->m_lastSentMsg;
}

// ---- Classes -----------------------------------------------------------

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // The names must outlive the call; a small table of them serves the process.
    static CRITICAL_SECTION s_cs;
    static BOOL s_bInit = [] {
        ::InitializeCriticalSection(&s_cs);
        return TRUE;
    }();
    (void)s_bInit;
    static std::vector<CString>* s_pNames = new std::vector<CString>;

    char szName[96];
    if (hCursor == nullptr && hbrBackground == nullptr && hIcon == nullptr)
        snprintf(szName, sizeof(szName), "Afx:%p:%x", (void*)AfxGetInstanceHandle(), nClassStyle);
    else
        snprintf(szName, sizeof(szName), "Afx:%p:%x:%p:%p:%p", (void*)AfxGetInstanceHandle(), nClassStyle,
                 (void*)hCursor, (void*)hbrBackground, (void*)hIcon);

    ::EnterCriticalSection(&s_cs);
    LPCSTR lpszResult = nullptr;
    for (const CString& name : *s_pNames)
    {
        if (name == szName)
        {
            lpszResult = name;
            break;
        }
    }
    if (lpszResult == nullptr)
    {
        WNDCLASSA wc = {};
        if (!::GetClassInfoA(AfxGetInstanceHandle(), szName, &wc))
        {
            wc.style = nClassStyle;
            wc.lpfnWndProc = ::DefWindowProcA;
            wc.hInstance = AfxGetInstanceHandle();
            wc.hIcon = hIcon;
            wc.hCursor = hCursor;
            wc.hbrBackground = hbrBackground;
            wc.lpszClassName = szName;
            if (!::RegisterClassA(&wc))
            {
                ::LeaveCriticalSection(&s_cs);
                AfxThrowResourceException();
            }
        }
        s_pNames->push_back(CString(szName));
        lpszResult = s_pNames->back();
    }
    ::LeaveCriticalSection(&s_cs);
    return lpszResult;
}

HCURSOR AfxArrowCursor()
{
    static const HCURSOR s_arrow = ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    return s_arrow;
}

BOOL AfxRegisterFrameworkClasses()
{
    static BOOL s_bDone = [] {
        HINSTANCE hInst = AfxGetInstanceHandle();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = hInst;
        wc.hCursor = AfxArrowCursor();
        wc.style = CS_DBLCLKS;
        wc.lpszClassName = AFX_WND_CLASS;
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        BOOL bOk = ::RegisterClassA(&wc) || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpszClassName = AFX_FRAME_CLASS;
        wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
        wc.hIcon = ::LoadIconA(nullptr, (LPCSTR)IDI_APPLICATION);
        bOk = (::RegisterClassA(&wc) || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS) && bOk;
        return bOk;
    }();
    return s_bDone;
}

// ---- Family ------------------------------------------------------------

HWND AfxGetParentOwner(HWND hWnd)
{
    if (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD)
        return ::GetParent(hWnd);
    return ::GetWindow(hWnd, GW_OWNER);
}

CWnd* CWnd::GetOwner() const
{
    if (m_hWndOwner != nullptr)
        return FromHandle(m_hWndOwner);
    return GetParent();
}

CFrameWnd* CWnd::GetParentFrame() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    for (HWND hWnd = AfxGetParentOwner(m_hWnd); hWnd != nullptr; hWnd = AfxGetParentOwner(hWnd))
    {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->IsFrameWnd())
            return static_cast<CFrameWnd*>(pWnd);
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    CFrameWnd* pFrame = IsFrameWnd() ? const_cast<CFrameWnd*>(static_cast<const CFrameWnd*>(this)) : GetParentFrame();
    while (pFrame != nullptr)
    {
        CFrameWnd* pNext = pFrame->GetParentFrame();
        if (pNext == nullptr)
            break;
        pFrame = pNext;
    }
    return pFrame;
}

CWnd* CWnd::GetTopLevelParent() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    HWND hWnd = m_hWnd;
    for (HWND hWndT; (hWndT = AfxGetParentOwner(hWnd)) != nullptr;)
        hWnd = hWndT;
    return FromHandle(hWnd);
}

CWnd* CWnd::GetTopLevelOwner() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    HWND hWnd = m_hWnd;
    for (HWND hWndT; (hWndT = ::GetWindow(hWnd, GW_OWNER)) != nullptr;)
        hWnd = hWndT;
    return FromHandle(hWnd);
}

static HWND FindDescendant(HWND hWnd, int nID, BOOL bOnlyPerm)
{
    // Direct children first, then the grandchildren.
    HWND hWndChild = ::GetDlgItem(hWnd, nID);
    if (hWndChild != nullptr)
    {
        if (::GetTopWindow(hWndChild) != nullptr)
        {
            HWND hWndDeeper = FindDescendant(hWndChild, nID, bOnlyPerm);
            if (hWndDeeper != nullptr)
                return hWndDeeper;
        }
        if (!bOnlyPerm || CWnd::FromHandlePermanent(hWndChild) != nullptr)
            return hWndChild;
    }
    for (hWndChild = ::GetTopWindow(hWnd); hWndChild != nullptr; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
    {
        if (::GetTopWindow(hWndChild) != nullptr)
        {
            HWND hWndFound = FindDescendant(hWndChild, nID, bOnlyPerm);
            if (hWndFound != nullptr)
                return hWndFound;
        }
    }
    return nullptr;
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    HWND hWnd = FindDescendant(m_hWnd, nID, bOnlyPerm);
    return bOnlyPerm ? FromHandlePermanent(hWnd) : FromHandle(hWnd);
}

static void SendToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    for (HWND hWndChild = ::GetTopWindow(hWnd); hWndChild != nullptr; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
    {
        if (bOnlyPerm)
        {
            CWnd* pWnd = CWnd::FromHandlePermanent(hWndChild);
            if (pWnd != nullptr)
                AfxCallWndProc(pWnd, pWnd->m_hWnd, message, wParam, lParam);
        }
        else
            ::SendMessageA(hWndChild, message, wParam, lParam);
        if (bDeep && ::GetTopWindow(hWndChild) != nullptr)
            SendToDescendants(hWndChild, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    SendToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

// ---- Wrappers ----------------------------------------------------------

// nFlags (SWP_FRAMECHANGED...) makes the window apply the new style now.
static BOOL ModifyStyleBits(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = (DWORD)::GetWindowLongA(hWnd, nIndex);
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongA(hWnd, nIndex, (LONG)dwNewStyle);
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleBits(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleBits(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

void CWnd::GetWindowText(CString& rString) const
{
    int nLen = ::GetWindowTextLengthA(m_hWnd);
    LPSTR p = rString.GetBuffer(nLen + 1);
    int nGot = ::GetWindowTextA(m_hWnd, p, nLen + 1);
    rString.ReleaseBuffer(nGot);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    HWND hWnd = ::GetDlgItem(m_hWnd, nID);
    if (hWnd == nullptr)
        return 0;
    int nLen = ::GetWindowTextLengthA(hWnd);
    LPSTR p = rString.GetBuffer(nLen + 1);
    int nGot = ::GetWindowTextA(hWnd, p, nLen + 1);
    rString.ReleaseBuffer(nGot);
    return nGot;
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // The special positions (wndTop, wndBottom...) arrive as small fake pointers.
    HWND hWndAfter = reinterpret_cast<HWND>(const_cast<CWnd*>(pWndInsertAfter));
    UINT_PTR raw = reinterpret_cast<UINT_PTR>(pWndInsertAfter);
    if (pWndInsertAfter != nullptr && raw > 16 && raw < (UINT_PTR)-16)
        hWndAfter = pWndInsertAfter->m_hWnd;
    return ::SetWindowPos(m_hWnd, hWndAfter, x, y, cx, cy, MoveFlags(m_hWnd, nFlags));
}

CDC* CWnd::GetDC()
{
    return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC()
{
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC)
{
    return ::ReleaseDC(m_hWnd, pDC->GetSafeHdc());
}

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    return ::SetMenu(m_hWnd, pMenu != nullptr ? pMenu->m_hMenu : nullptr);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(pFont != nullptr ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    CRect rcWnd;
    GetWindowRect(&rcWnd);
    HWND hWndCenter = pAlternateOwner != nullptr ? pAlternateOwner->m_hWnd : AfxGetParentOwner(m_hWnd);
    if (GetStyle() & WS_CHILD)
    {
        HWND hParent = ::GetParent(m_hWnd);
        CRect rcArea;
        ::GetClientRect(hParent, &rcArea);
        ::MapWindowPoints(HWND_DESKTOP, hParent, reinterpret_cast<LPPOINT>(&rcWnd), 2);
        int x = rcArea.left + (rcArea.Width() - rcWnd.Width()) / 2;
        int y = rcArea.top + (rcArea.Height() - rcWnd.Height()) / 2;
        ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // Over the owner when it shows, else in the middle of its monitor; and
    // always whole on the owner's monitor, so that an owner reaching past a
    // screen edge does not push the window off the screen.
    const bool bOverOwner = hWndCenter != nullptr && ::IsWindowVisible(hWndCenter) && !::IsIconic(hWndCenter);
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    HMONITOR hMonitor = ::MonitorFromWindow(hWndCenter != nullptr ? hWndCenter : m_hWnd, MONITOR_DEFAULTTONEAREST);
    CRect rcWork;
    if (hMonitor != nullptr && ::GetMonitorInfoA(hMonitor, &mi))
        rcWork = mi.rcWork;
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    CRect rcArea = rcWork;
    if (bOverOwner)
        ::GetWindowRect(hWndCenter, &rcArea);
    int x = rcArea.left + (rcArea.Width() - rcWnd.Width()) / 2;
    int y = rcArea.top + (rcArea.Height() - rcWnd.Height()) / 2;
    // The top-left corner (caption, system menu) wins when the window is
    // larger than the work area.
    x = std::max((int)rcWork.left, std::min(x, (int)rcWork.right - rcWnd.Width()));
    y = std::max((int)rcWork.top, std::min(y, (int)rcWork.bottom - rcWnd.Height()));
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    if (lpszCaption == nullptr)
        lpszCaption = AfxGetAppName();
    return AfxShowMessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    ::DragAcceptFiles(m_hWnd, bAccept);
}
