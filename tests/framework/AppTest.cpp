// The application object: its title, message boxes captioned with it, the
// wait cursor count, window-class registration and tooltips of windows.
#include <gtest/gtest.h>

#include "framework/App.h"
#include "framework/Frame.h"
#include "tests/ui/UiTestSupport.h"

#include <string>

namespace {

// Catches the next message box the thread opens, keeps its caption and
// text, and closes it so that the test does not block.
class CMessageBoxCatcher
{
public:
    CMessageBoxCatcher()
    {
        s_pThis = this;
        m_hHook = ::SetWindowsHookExA(WH_CBT, HookProc, nullptr, ::GetCurrentThreadId());
    }
    ~CMessageBoxCatcher()
    {
        ::UnhookWindowsHookEx(m_hHook);
        s_pThis = nullptr;
    }
    std::string m_caption;
    std::string m_text;
    int m_nBoxes = 0;

private:
    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam)
    {
        char cls[16] = "";
        if (code == HCBT_ACTIVATE)
            ::GetClassNameA(reinterpret_cast<HWND>(wParam), cls, sizeof(cls));
        // Only the dialog of the box; the system may activate helpers too.
        if (code == HCBT_ACTIVATE && s_pThis != nullptr && lstrcmpA(cls, "#32770") == 0)
        {
            HWND hBox = reinterpret_cast<HWND>(wParam);
            char buf[256] = "";
            ::GetWindowTextA(hBox, buf, sizeof(buf));
            s_pThis->m_caption = buf;
            // The text is the static control with id 0xFFFF.
            buf[0] = '\0';
            ::GetDlgItemTextA(hBox, 0xFFFF, buf, sizeof(buf));
            s_pThis->m_text = buf;
            s_pThis->m_nBoxes++;
            ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
        }
        return ::CallNextHookEx(s_pThis != nullptr ? s_pThis->m_hHook : nullptr, code, wParam, lParam);
    }
    HHOOK m_hHook;
    static CMessageBoxCatcher* s_pThis;
};
CMessageBoxCatcher* CMessageBoxCatcher::s_pThis = nullptr;

TEST(AppTest, TitleComesFromTheStringTableWhenNotGiven)
{
    CWinApp app;
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    EXPECT_STREQ(app.m_pszAppName, "Orvane");
    EXPECT_STREQ(AfxGetAppName(), "Orvane");
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxGetThread(), &app);
    EXPECT_EQ(AfxGetInstanceHandle(), ::GetModuleHandleA(nullptr));
    EXPECT_EQ(AfxGetResourceHandle(), ::GetModuleHandleA(nullptr));
}

// Windows made before the main window (or after it is gone) still have
// their messages pumped by the application's loop.
TEST(AppTest, MessagesArePumpedWithoutAMainWindow)
{
    CWinApp app("OrvaneNoMainWindowTest");
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    ASSERT_EQ(app.m_pMainWnd, nullptr);
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "loose", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(::PostMessageA(window.m_hWnd, WM_NULL, 0, 0));
    ASSERT_TRUE(::PostThreadMessageA(::GetCurrentThreadId(), WM_USER + 5, 0, 0));
    EXPECT_TRUE(app.PumpMessage()) << "a message for a window";
    EXPECT_TRUE(app.PumpMessage()) << "a message for the thread";
    window.DestroyWindow();
}

TEST(AppTest, MessageBoxesAreCaptionedWithTheTitle)
{
    CWinApp app("Orvane Test Title");
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    struct Case
    {
        const char* what;
        bool byId;
        const char* text;
        UINT nID;
        const char* expectedText;
    } cases[] = {
        {"text", false, "Something happened.", 0, "Something happened."},
        {"string id", true, nullptr, 0xE001, "Ready"},
    };
    for (const Case& c : cases)
    {
        CMessageBoxCatcher catcher;
        int nResult = c.byId ? AfxMessageBox(c.nID) : AfxMessageBox(c.text);
        EXPECT_EQ(catcher.m_nBoxes, 1) << c.what;
        EXPECT_EQ(catcher.m_caption, "Orvane Test Title") << c.what << ": caption is not the application title";
        EXPECT_EQ(catcher.m_text, c.expectedText) << c.what;
        EXPECT_EQ(nResult, IDOK) << c.what;
    }
}

TEST(AppTest, WaitCursorCountsNestedRequests)
{
    CWinApp app("OrvaneWaitCursorTest");
    struct Step
    {
        int nCode;
        int nCount;
    } steps[] = {{1, 1}, {1, 2}, {0, 2}, {-1, 1}, {-1, 0}, {-1, 0}};
    for (const Step& s : steps)
    {
        app.DoWaitCursor(s.nCode);
        EXPECT_EQ(app.m_nWaitCursorCount, s.nCount) << "after DoWaitCursor(" << s.nCode << ")";
    }
    {
        CWaitCursor wait;
        EXPECT_EQ(app.m_nWaitCursorCount, 1);
    }
    EXPECT_EQ(app.m_nWaitCursorCount, 0) << "CWaitCursor did not end its wait";
}

// Code that runs with no application object (before it exists, or in a
// toolkit test) still gets its hourglass and the cursor back afterwards.
TEST(AppTest, WaitCursorWithoutAnApplicationPutsTheCursorBack)
{
    ASSERT_EQ(AfxGetApp(), nullptr);
    const HCURSOR arrow = ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    ::SetCursor(arrow);
    {
        CWaitCursor wait;
        EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
    }
    EXPECT_EQ(::GetCursor(), arrow);
}

TEST(AppTest, RegisteredClassesAreSharedByEqualAttributes)
{
    HCURSOR hCross = ::LoadCursorA(nullptr, (LPCSTR)IDC_CROSS);
    HBRUSH hBrush = (HBRUSH)(COLOR_BTNFACE + 1);
    LPCSTR a = AfxRegisterWndClass(CS_DBLCLKS, hCross, hBrush);
    LPCSTR b = AfxRegisterWndClass(CS_DBLCLKS, hCross, hBrush);
    LPCSTR c = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW, hCross, hBrush);
    LPCSTR d = AfxRegisterWndClass(0);
    EXPECT_STREQ(a, b);
    EXPECT_STRNE(a, c) << "different styles share a class";
    EXPECT_STRNE(a, d);
    WNDCLASSA wc = {};
    ASSERT_TRUE(::GetClassInfoA(AfxGetInstanceHandle(), c, &wc));
    EXPECT_EQ(wc.style, (UINT)(CS_DBLCLKS | CS_HREDRAW));
    EXPECT_EQ(wc.hCursor, hCross);
    EXPECT_EQ(wc.hbrBackground, hBrush);
    // A window of the class is routed through its object.
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, c, "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    wnd.DestroyWindow();
}

// A window with two tool areas, left and right half.
class CToolWnd : public CWnd
{
public:
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override
    {
        UINT nID = point.x < 50 ? 101 : 102;
        pTI->hwnd = m_hWnd;
        pTI->uId = nID;
        pTI->lpszText = LPSTR_TEXTCALLBACKA;
        ::SetRect(&pTI->rect, point.x < 50 ? 0 : 50, 0, point.x < 50 ? 50 : 100, 100);
        return nID;
    }
};

TEST(AppTest, ToolTipsFollowTheToolUnderTheMouse)
{
    CWinApp app("OrvaneToolTipTest");
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    CToolWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AFX_WND_CLASS, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(wnd.EnableToolTips(TRUE));
    HWND hTip = AfxGetThreadState()->m_hToolTip;
    ASSERT_NE(hTip, nullptr);

    struct Case
    {
        int x;
        UINT_PTR expectedTool;
    } cases[] = {{10, 101}, {20, 101}, {70, 102}, {10, 101}};
    for (const Case& c : cases)
    {
        MSG msg = {wnd.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(c.x, 10)};
        wnd.PreTranslateMessage(&msg);
        EXPECT_EQ(::SendMessageA(hTip, TTM_GETTOOLCOUNT, 0, 0), 1) << "at x=" << c.x << ": one tool at a time";
        TOOLINFOA ti = {};
        ti.cbSize = sizeof(ti);
        ASSERT_TRUE(::SendMessageA(hTip, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&ti)));
        EXPECT_EQ(ti.uId, c.expectedTool) << "at x=" << c.x;
        EXPECT_EQ(ti.hwnd, wnd.m_hWnd);
    }
    wnd.EnableToolTips(FALSE);
    EXPECT_EQ(::SendMessageA(hTip, TTM_GETTOOLCOUNT, 0, 0), 0) << "disabling tooltips left a tool behind";
    wnd.DestroyWindow();
}

// A main window that is one tool with a text, and counts the idle updates
// of the user-interface items that reach it.
class CIdleCountingWnd : public CWnd
{
public:
    INT_PTR OnToolHitTest(CPoint, TOOLINFOA* pTI) const override
    {
        pTI->hwnd = m_hWnd;
        pTI->uId = 7;
        pTI->lpszText = const_cast<LPSTR>("resting here");
        ::GetClientRect(m_hWnd, &pTI->rect);
        return 7;
    }
    int m_nIdleUpdates = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_IDLEUPDATECMDUI)
            ++m_nIdleUpdates;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Watches the tooltip's timer messages as the loop takes them: records the
// idle updates so far at some ticks, posts a message of the test's own at
// one of them and ends the loop at the last.
struct TickWatch
{
    HWND hTip = nullptr;
    CIdleCountingWnd* pWnd = nullptr;
    int nTicks = 0;
    int nUpdatesAtTick5 = -1;
    int nUpdatesAtTick10 = -1;
    int nUpdatesAtTick20 = -1;
    HHOOK hHook = nullptr;
    static TickWatch* s_pThis;

    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam)
    {
        const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
        TickWatch* self = s_pThis;
        if (code == HC_ACTION && wParam == PM_REMOVE && self != nullptr && pMsg->message == WM_TIMER &&
            pMsg->hwnd == self->hTip)
        {
            ++self->nTicks;
            if (self->nTicks == 5)
                self->nUpdatesAtTick5 = self->pWnd->m_nIdleUpdates;
            if (self->nTicks == 10)
            {
                self->nUpdatesAtTick10 = self->pWnd->m_nIdleUpdates;
                ::PostMessageA(self->pWnd->m_hWnd, WM_APP, 0, 0);
            }
            if (self->nTicks == 20)
            {
                self->nUpdatesAtTick20 = self->pWnd->m_nIdleUpdates;
                ::PostQuitMessage(0);
            }
        }
        return ::CallNextHookEx(self != nullptr ? self->hHook : nullptr, code, wParam, lParam);
    }
};
TickWatch* TickWatch::s_pThis = nullptr;

// The tooltip control keeps a timer running while the pointer rests on its
// tool; its ticks must not make the loop update every user-interface item
// again and again (a list of thousands walked ten times a second).
TEST(AppTest, ARestingPointerOverAToolStartsNoIdleWork)
{
    CWinApp app("OrvaneRestingPointerTest");
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    CIdleCountingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(WS_EX_TOPMOST, AFX_WND_CLASS, "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, nullptr,
                             nullptr));
    app.m_pMainWnd = &wnd;
    ASSERT_TRUE(wnd.EnableToolTips(TRUE));
    HWND hTip = AfxGetThreadState()->m_hToolTip;
    ASSERT_NE(hTip, nullptr);

    // The real pointer comes to rest in the window and the tip shows.
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = 200 * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = 200 * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &in, sizeof(in));
    const DWORD end = ::GetTickCount() + uitest::kHangMs;
    MSG peek;
    while (!::IsWindowVisible(hTip) && (int)(::GetTickCount() - end) < 0)
    {
        while (::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE))
            app.PumpMessage();
        ::Sleep(5);
    }
    ASSERT_TRUE(::IsWindowVisible(hTip)) << "the tip never showed";

    TickWatch watch;
    watch.hTip = hTip;
    watch.pWnd = &wnd;
    TickWatch::s_pThis = &watch;
    watch.hHook = ::SetWindowsHookExA(WH_GETMESSAGE, TickWatch::HookProc, nullptr, ::GetCurrentThreadId());
    app.Run();
    ::UnhookWindowsHookEx(watch.hHook);
    TickWatch::s_pThis = nullptr;

    ASSERT_EQ(watch.nTicks, 20) << "the loop ended before 20 ticks of the tooltip's timer";
    EXPECT_EQ(watch.nUpdatesAtTick10 - watch.nUpdatesAtTick5, 0) << "idle updates for 5 ticks of a resting pointer";
    EXPECT_EQ(watch.nUpdatesAtTick20 - watch.nUpdatesAtTick10, 1)
        << "a message of the program's own is followed by one idle update";
    app.m_pMainWnd = nullptr;
    wnd.EnableToolTips(FALSE);
    wnd.DestroyWindow();
}

} // namespace
