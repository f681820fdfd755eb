#include "app/SlideShowWnd.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "app/EnvManager.h"
#include "app/SlideShowTransitions.h"
#include "app/ViewerApp.h"
#include "framework/App.h"
#include "framework/Gdi.h"
#include "image/AppImage.h"

IMPLEMENT_DYNAMIC(CSlideShowWnd, CWnd)

const char* const CSlideShowWnd::kClassName = "Slider Show Window Class";
void (*CSlideShowWnd::s_cursorTimerHook)(UINT) = nullptr;

namespace {

int g_slideWindowObjects = 0;

void WaitOnStopEvent(int milliseconds)
{
    if (g_slideStopEvent)
        ::WaitForSingleObject(g_slideStopEvent, static_cast<DWORD>(milliseconds));
    else
        ::Sleep(static_cast<DWORD>(milliseconds));
}

// A pass that showed nothing still waits, so that a folder without a
// loadable image does not keep a core busy.
const int kEmptyPassWait = 1000;

}  // namespace

// Exported by gdi32 but missing from Wine's wingdi.h.
extern "C" BOOL WINAPI CancelDC(HDC dc);

namespace {

}  // namespace

BEGIN_MESSAGE_MAP(CSlideShowWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CSlideShowWnd::CSlideShowWnd()
    : m_threadDone(1), m_fitToScreen(1), m_stepDelay(10), m_delayMs(0), m_repeat(0), m_transitions(0),
      m_backColor(0), m_cursor(nullptr), m_thread(nullptr),
      m_firstPaint(::CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    WNDCLASSA existing;
    HINSTANCE instance = AfxGetInstanceHandle();
    if (!::GetClassInfoA(instance, kClassName, &existing)) {
        WNDCLASSA wc = {};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = instance;
        wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = kClassName;
        ::RegisterClassA(&wc);
    }
    ++g_slideWindowObjects;
    CopySettings();
    if (!g_slideStopEvent)
        g_slideStopEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

CSlideShowWnd::~CSlideShowWnd()
{
    if (m_thread) {
        StopShow();
        ::CloseHandle(m_thread);
        m_thread = nullptr;
    }
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    if (m_firstPaint)
        ::CloseHandle(m_firstPaint);
    if (--g_slideWindowObjects == 0) {
        ::UnregisterClassA(kClassName, AfxGetInstanceHandle());
        if (g_slideStopEvent) {
            ::CloseHandle(g_slideStopEvent);
            g_slideStopEvent = nullptr;
        }
    }
}

void CSlideShowWnd::SetPaths(const std::vector<CString>& paths)
{
    m_paths = paths;
}

void CSlideShowWnd::CopySettings()
{
    const CEnvManager& settings = AppSettings();
    m_delayMs = std::max(0, settings.m_slideDelay) * 1000;
    m_repeat = settings.m_slideRepeat;
    m_transitions = settings.m_slideTransitions;
    m_backColor = SlideBackColor(settings.m_slideBackColor);
}

BOOL CSlideShowWnd::Start()
{
    CopySettings();
    return CreateEx(0, kClassName, "Slider Show", WS_POPUP | WS_VISIBLE, 0, 0, ::GetSystemMetrics(SM_CXSCREEN),
                    ::GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr);
}

int CSlideShowWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_cursor = ::GetCursor();
    // A process that never showed a cursor has none to give back.
    if (!m_cursor)
        m_cursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    g_slideWnd = m_hWnd;
    g_slideStop.store(0);
    // Cleared here, before the thread exists, so that a stop that comes
    // while the thread starts is not lost.
    if (g_slideStopEvent)
        ::ResetEvent(g_slideStopEvent);
    if (m_thread) {
        ::CloseHandle(m_thread);
        m_thread = nullptr;
    }
    m_threadDone.store(0);
    if (m_firstPaint)
        ::ResetEvent(m_firstPaint);
    DWORD id = 0;
    m_thread = ::CreateThread(nullptr, 0, ThreadEntry, this, 0, &id);
    if (!m_thread)
        m_threadDone.store(1);
    StartCursorTimer();
    return 0;
}

BOOL CSlideShowWnd::OnEraseBkgnd(CDC* pDC)
{
    if (!m_firstPaint || ::WaitForSingleObject(m_firstPaint, 0) != WAIT_OBJECT_0) {
        CRect client;
        GetClientRect(&client);
        HBRUSH brush = ::CreateSolidBrush(m_backColor);
        ::FillRect(pDC->m_hDC, &client, brush);
        ::DeleteObject(brush);
    }
    return TRUE;
}

void CSlideShowWnd::OnPaint()
{
    PAINTSTRUCT paint;
    ::BeginPaint(m_hWnd, &paint);
    ::EndPaint(m_hWnd, &paint);
    if (m_firstPaint)
        ::SetEvent(m_firstPaint);
}

void CSlideShowWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    KillTimer(kCursorTimer);
    ::SetCursor(m_cursor);
    StartCursorTimer();
    CWnd::OnMouseMove(nFlags, point);
}

void CSlideShowWnd::StartCursorTimer()
{
    SetTimer(kCursorTimer, kCursorDelay, nullptr);
    if (s_cursorTimerHook)
        s_cursorTimerHook(kCursorDelay);
}

void CSlideShowWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kCursorTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    ::SetCursor(nullptr);
    KillTimer(kCursorTimer);
}

BOOL CSlideShowWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        StopShow();
        KillTimer(kCursorTimer);
        PostMessage(WM_CLOSE);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CSlideShowWnd::OnClose()
{
    StopShow();
    KillTimer(kCursorTimer);
    ::SetCursor(m_cursor);
    CWnd::OnClose();
}

void CSlideShowWnd::OnDestroy()
{
    StopShow();
    if (g_slideWnd == m_hWnd)
        g_slideWnd = nullptr;
    CWnd::OnDestroy();
}

void CSlideShowWnd::StopShow()
{
    if (m_threadDone.load())
        return;
    if (g_slideStop.exchange(1))
        return;
    if (g_slideStopEvent)
        ::SetEvent(g_slideStopEvent);
    if (HDC dc = g_slideDC.load())
        ::CancelDC(dc);
    // The drawing thread may be inside a call that waits for this thread
    // (GetDC on the window): keep dispatching until it has ended.
    while (!m_threadDone.load()) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (m_thread)
            ::MsgWaitForMultipleObjects(1, &m_thread, FALSE, 10, QS_ALLINPUT);
        else
            ::Sleep(1);
    }
}

DWORD WINAPI CSlideShowWnd::ThreadEntry(LPVOID parameter)
{
    static_cast<CSlideShowWnd*>(parameter)->DrawingThread();
    return 0;
}

bool CSlideShowWnd::ShowFile(LPCSTR path, HDC screen, HDC memory, HBRUSH background, int screenWidth,
                             int screenHeight)
{
    DWORD attributes = ::GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    CAppImage image;
    if (!image.LoadByExtension(path) || image.Width() <= 0 || image.Height() <= 0)
        return false;
    SIZE size = FitSlideSize(image.Width(), image.Height(), screenWidth, screenHeight, m_fitToScreen != 0);
    if (g_slideStop.load())
        return false;
    if ((size.cx != image.Width() || size.cy != image.Height()) && !image.Resize(size.cx, size.cy, 1))
        return false;
    if (g_slideStop.load())
        return false;
    HBITMAP bitmap = image.CreateHBitmap(screen);
    if (!bitmap)
        return false;
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    RECT all = {0, 0, screenWidth, screenHeight};
    ::FillRect(screen, &all, background);
    int x = (screenWidth - size.cx) / 2;
    int y = (screenHeight - size.cy) / 2;
    if (m_transitions)
        RunSlideTransition(rand() % kSlideTransitionCount, memory, 0, 0, screen, x, y, size.cx, size.cy, m_stepDelay,
                           10);
    else
        ::BitBlt(screen, x, y, size.cx, size.cy, memory, 0, 0, SRCCOPY);
    ::GdiFlush();
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    return true;
}

void CSlideShowWnd::DrawingThread()
{
    int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    HWND window = m_hWnd;
    HDC screen = ::GetDC(window);
    g_slideDC.store(screen);
    ::SetStretchBltMode(screen, HALFTONE);
    ::SetBrushOrgEx(screen, 0, 0, nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBRUSH background = ::CreateSolidBrush(m_backColor);
    g_slideWaitProc.store(WaitOnStopEvent);
    // The window's own first paint clears it; drawing before it would be
    // wiped out by that erase.
    if (m_firstPaint && g_slideStopEvent) {
        HANDLE events[] = {m_firstPaint, g_slideStopEvent};
        ::WaitForMultipleObjects(2, events, FALSE, INFINITE);
    }
    srand(static_cast<unsigned>(time(nullptr)));

    while (!g_slideStop.load()) {
        bool shown = false;
        for (size_t i = 0; i < m_paths.size() && !g_slideStop.load(); ++i) {
            if (ShowFile(m_paths[i], screen, memory, background, screenWidth, screenHeight)) {
                shown = true;
                SlideWait(m_delayMs);
            }
        }
        if (!m_repeat) {
            if (!g_slideStop.load())
                ::PostMessageA(window, WM_CLOSE, 0, 0);
            break;
        }
        if (!shown)
            SlideWait(std::max(m_delayMs, kEmptyPassWait));
        ++m_passCount;
    }

    ::DeleteObject(background);
    ::DeleteDC(memory);
    g_slideDC.store(nullptr);
    g_slideWaitProc.store(nullptr);
    ::ReleaseDC(window, screen);
    m_threadDone.store(1);
}
