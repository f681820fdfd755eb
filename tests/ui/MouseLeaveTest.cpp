// The mouse-leave emulation with the real cursor, and the bar visibility
// switch with its toggle commands on a frame kind.
#include "UiTestSupport.h"
#include "DockTestFrame.h"

#include <stdlib.h>
#include <string>
#include "framework/App.h"
#include "framework/CmdTarget.h"
#include "ui/extras/FrameVariants.h"
#include "ui/frame/ControlBar.h"
#include "ui/docking/DockBar.h"

using namespace uitest;

namespace {

// Drives the mouse-leave emulation with the real cursor, and the show and hide commands of docked
// bars with a real frame window. The leave tests start tracking with EmulateTrackMouseLeave, move
// the cursor with MoveCursorTo and pump until the messages they wait for have been counted in
// g_seen. Counting depends on g_tracked and g_ownTimer, which SetUp sets afresh, so it means
// something only once the window exists. The bar tests dock two bars on opposite edges, send
// commands to the frame and let the application object record what the frame passes on.
struct Observed
{
    int leaves = 0;
    int ownTimerTicks = 0;
    // Ticks of the emulation's timer: each looks at the cursor once.
    int leaveTicks = 0;
};

// What reached the tracked window, counted by every pump of this file so that
// no message is lost between moving the cursor and watching.
HWND g_tracked = nullptr;
// Zero means the test has no timer of its own; a test stores the id here after SetTimer has
// succeeded.
UINT_PTR g_ownTimer = 0;
Observed g_seen;

// Returns as soon as the queue is empty, so one call does not wait for a later tick. Only posted
// messages and timer ticks can be counted here: a WM_MOUSELEAVE sent straight to the window
// procedure would pass unseen.
void PumpAndCount()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd == g_tracked && msg.message == WM_MOUSELEAVE)
            g_seen.leaves++;
        // Both timers run on the same window, so wParam is all that tells their ticks apart.
        if (msg.hwnd == g_tracked && msg.message == WM_TIMER && g_ownTimer != 0 && msg.wParam == g_ownTimer)
            g_seen.ownTimerTicks++;
        if (msg.hwnd == g_tracked && msg.message == WM_TIMER && msg.wParam == kMouseLeaveTimerId)
            g_seen.leaveTicks++;
        ::DispatchMessageA(&msg);
    }
}

// Counts what reaches the tracked window until `done` holds; false only when
// a deadline no working program reaches has passed.
template <typename Done>
bool PumpUntilSeen(Done done, DWORD ms = kHangMs)
{
    // The condition is tested before the deadline and before any pumping, so one that already
    // holds returns at once. The unsigned difference stays right when the tick count wraps: from
    // 0xFFFFFFF0 to 0x10 is 32 ms.
    for (DWORD start = ::GetTickCount(); !done(); ::Sleep(5)) {
        if (::GetTickCount() - start > ms)
            return false;
        PumpAndCount();
    }
    return true;
}

// Moves the real cursor as the mouse would, to a screen point; what the move
// brings is counted from the move on.
bool MoveCursorTo(int x, int y)
{
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Absolute mouse input spans the primary screen in 65536 steps, whatever its resolution; half
    // the width is added to round. On a screen 1920 wide, x = 250 becomes 8533, which stands for
    // about pixel 249.99.
    input.mi.dx = (x * 65536 + width / 2) / width;
    input.mi.dy = (y * 65536 + height / 2) / height;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof(input));
    // Cleared before anything is pumped, so a leave caused by this move lands in the new counts.
    // Counts a caller saved before the move are no longer comparable.
    g_seen = Observed();
    return PumpUntilSeen([&] {
        POINT at;
        ::GetCursorPos(&at);
        // One pixel of slack covers the rounding on the way to absolute coordinates and back.
        return abs(at.x - x) <= 1 && abs(at.y - y) <= 1;
    });
}

// The defaults make a request that can be tracked; 16 is the size of the structure with 4-byte
// window handles. Each parameter lets a test spoil one field and leave the others good.
TRACKMOUSEEVENT LeaveRequest(HWND window, DWORD size = 16, DWORD flags = TME_LEAVE)
{
    TRACKMOUSEEVENT request = {};
    request.cbSize = size;
    request.dwFlags = flags;
    request.hwndTrack = window;
    request.dwHoverTime = HOVER_DEFAULT;
    return request;
}

// A 300 x 200 top-level window at (200, 200) with a child in its client area
// at (200, 20)-(280, 80), and an unrelated window at (700, 200).
class MouseLeaveTest : public ::testing::Test
{
protected:
    // As a member it is constructed before SetUp calls AfxWinInit, and it outlives the windows
    // that TearDown destroys.
    CWinApp app{"OrvaneMouseLeaveEmulation"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hbrBackground = (HBRUSH)::GetStockObject(WHITE_BRUSH);
        wc.hCursor = ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
        // The class stays registered after a test, so registering it again in the same process
        // fails. That result is not looked at; the check of the three window handles below is what
        // counts.
        wc.lpszClassName = "OrvaneLeaveTarget";
        ::RegisterClassA(&wc);
        tracked = ::CreateWindowExA(WS_EX_TOPMOST, "OrvaneLeaveTarget", "", WS_POPUP | WS_VISIBLE, 200, 200, 300, 200,
                                    nullptr, nullptr, wc.hInstance, nullptr);
        // The tracked window has no border, so its client area starts at screen (200, 200) and the
        // child covers (400, 220) to (480, 280). The point (440, 250) is therefore over the child,
        // while (450, 350) is over the tracked window itself.
        child = ::CreateWindowExA(0, "OrvaneLeaveTarget", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 200, 20, 80, 60,
                                  tracked, nullptr, wc.hInstance, nullptr);
        other = ::CreateWindowExA(WS_EX_TOPMOST, "OrvaneLeaveTarget", "", WS_POPUP | WS_VISIBLE, 700, 200, 100, 100,
                                  nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_TRUE(tracked && child && other);
        g_tracked = tracked;
        g_ownTimer = 0;
        ::UpdateWindow(tracked);
        PumpMessages();
        // Starts each test over the tracked window and clear of the child. It also stops the test
        // early where the session does not accept cursor input.
        ASSERT_TRUE(MoveCursorTo(250, 300)) << "the cursor cannot be moved on this display";
    }
    void TearDown() override
    {
        ::DestroyWindow(other);
        ::DestroyWindow(tracked);
        PumpMessages();
    }

    HWND tracked = nullptr;
    HWND child = nullptr;
    HWND other = nullptr;
};

TEST_F(MouseLeaveTest, RequestsThatCannotBeTrackedStartNoTimer)
{
    // Created only to be destroyed, which leaves a handle that is not null but no longer names a
    // window.
    HWND gone = ::CreateWindowExA(0, "OrvaneLeaveTarget", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
    ::DestroyWindow(gone);
    struct Case
    {
        const char* what;
        TRACKMOUSEEVENT request;
    } cases[] = {
        {"size 15", LeaveRequest(tracked, 15)},
        {"hover only", LeaveRequest(tracked, 16, TME_HOVER)},
        {"destroyed window", LeaveRequest(gone)},
        {"no window", LeaveRequest(nullptr)},
    };
    for (Case& c : cases)
        EXPECT_EQ(EmulateTrackMouseLeave(&c.request), 0u) << c.what;
    EXPECT_EQ(EmulateTrackMouseLeave(nullptr), 0u);
    // KillTimer fails when the window has no timer with that id, so FALSE proves that the refused
    // requests left nothing running.
    EXPECT_FALSE(::KillTimer(tracked, kMouseLeaveTimerId)) << "no timer runs on the window";
}

TEST_F(MouseLeaveTest, LeaveArrivesOnceTheCursorIsNoLongerOverTheWindowItself)
{
    struct Case
    {
        const char* what;
        POINT to;
        int leaves;
    } cases[] = {
        {"stays inside the client area", {450, 350}, 0},
        {"moves off the window", {100, 100}, 1},
        {"moves onto a child window", {440, 250}, 1},
        {"moves onto another window", {750, 250}, 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(MoveCursorTo(250, 300)) << c.what;
        // Tracking is requested anew for each case, because a leave ends it and the case without a
        // leave kills the timer itself.
        TRACKMOUSEEVENT request = LeaveRequest(tracked);
        const UINT_PTR id = EmulateTrackMouseLeave(&request);
        ASSERT_NE(id, 0u) << c.what;
        // Two looks at the cursor over the window bring nothing.
        g_seen = Observed();
        ASSERT_TRUE(PumpUntilSeen([] { return g_seen.leaveTicks >= 2; })) << c.what << ": the timer does not tick";
        EXPECT_EQ(g_seen.leaves, 0) << c.what << ": nothing while the cursor is over the window";

        ASSERT_TRUE(MoveCursorTo(c.to.x, c.to.y)) << c.what;
        // Every tick from here on sees the cursor where it went.
        const int arrived = g_seen.leaveTicks;
        if (c.leaves == 0) {
            ASSERT_TRUE(PumpUntilSeen([&] { return g_seen.leaveTicks >= arrived + 2; })) << c.what;
            EXPECT_EQ(g_seen.leaves, 0) << c.what;
            // Succeeds only if the timer still runs, and also stops it so that the next case
            // starts without one.
            EXPECT_TRUE(::KillTimer(tracked, id)) << c.what << ": tracking goes on";
        } else {
            ASSERT_TRUE(PumpUntilSeen([] { return g_seen.leaves > 0; })) << c.what << ": no leave came";
            // The leave may already have been counted during the move, giving a difference of 0,
            // or come with the next tick, giving 1. A difference of 2 would mean that a tick saw
            // the cursor outside and did nothing.
            EXPECT_LE(g_seen.leaveTicks - arrived, 1) << c.what << ": the leave waited past the first look";
            EXPECT_FALSE(::KillTimer(tracked, id)) << c.what << ": the timer stops once it has fired";
            // With the timer gone, anything more would be queued already.
            PumpAndCount();
            EXPECT_EQ(g_seen.leaves, 1) << c.what;
        }
    }
}

TEST_F(MouseLeaveTest, TimerIdLeavesTheWindowsOwnTimersAlone)
{
    // A popup menu's items close their sub-menus with timer 2 on the same
    // window that tracks the mouse as a toolbar.
    const UINT_PTR ownTimer = 2;
    ASSERT_EQ(::SetTimer(tracked, ownTimer, 30, nullptr), ownTimer);
    g_ownTimer = ownTimer;
    TRACKMOUSEEVENT request = LeaveRequest(tracked);
    const UINT_PTR id = EmulateTrackMouseLeave(&request);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, ownTimer);
    EXPECT_EQ(EmulateTrackMouseLeave(&request), id) << "a second request restarts the same timer";

    g_seen = Observed();
    ASSERT_TRUE(PumpUntilSeen([] { return g_seen.ownTimerTicks > 0 && g_seen.leaveTicks >= 2; }))
        << "the window's own timer or the emulation's stopped";
    EXPECT_EQ(g_seen.leaves, 0);

    ASSERT_TRUE(MoveCursorTo(100, 100));
    ASSERT_TRUE(PumpUntilSeen([] { return g_seen.leaves > 0; })) << "the leave is lost to the window's timer";
    // Cleared after the leave, so that the wait below can end only on a tick that came later.
    g_seen.ownTimerTicks = 0;
    ASSERT_TRUE(PumpUntilSeen([] { return g_seen.ownTimerTicks > 0; }))
        << "the emulation stopped the window's own timer too";
    EXPECT_EQ(g_seen.leaves, 1);
    EXPECT_TRUE(::KillTimer(tracked, ownTimer));
}

// ---- Bar visibility on a frame kind ----------------------------------------

class CThinBar : public CUIControlBar
{
public:
    // The thickness of 20 is the amount by which the client area must grow when the bottom bar is
    // hidden.
    CSize CalcLayoutSize(BOOL, BOOL horizontal) override { return horizontal ? CSize(100, 20) : CSize(20, 100); }
};

// The route's last target: records the bar commands no frame took.
class CBarCommandApp : public CWinApp
{
public:
    CBarCommandApp() : CWinApp("OrvaneBarToggle") {}
    int commands = 0;
    int updates = 0;
    // TRUE marks the command as handled and ends its route here.
    BOOL OnAnyBar(UINT)
    {
        commands++;
        return TRUE;
    }
    void OnUpdateAnyBar(CCmdUI*) { updates++; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBarCommandApp, CWinApp)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnAnyBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateAnyBar)
END_MESSAGE_MAP()

class BarToggleTest : public ::testing::Test
{
protected:
    CBarCommandApp app;

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        // TearDown ends the frame through DestroyWindow with no delete, as is usual for MFC
        // frames, which free themselves when their window goes.
        frame = new CUIMDIFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 640, 440)));
        app.m_pMainWnd = frame;
        // The edge dock bars must exist before the loop, which looks them up and uses the result
        // without a null check.
        ASSERT_TRUE(frame->dockManager.CreateEdgeDockBars(CBRS_ALIGN_ANY));
        // This local array hides the member of the same name: bars holds ids and sides, this->bars
        // the control bars. Each bar's window id is also the command that toggles it.
        struct
        {
            UINT id;
            DWORD side;
        } bars[] = {{ID_VIEW_STATUS_BAR, CBRS_ALIGN_BOTTOM}, {ID_VIEW_REBAR, CBRS_ALIGN_TOP}};
        for (int i = 0; i < 2; i++) {
            ASSERT_TRUE(
                this->bars[i].CreateBar(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), frame, bars[i].id));
            this->bars[i].SetEnabledAlignment(CBRS_ALIGN_ANY);
            CUIDockBar* edge = frame->dockManager.FindEdgeDockBar(bars[i].side);
            ASSERT_TRUE(frame->dockManager.DockBarToEdge(&this->bars[i], edge->GetDockBarId(), nullptr));
        }
        frame->RecalcLayout();
    }
    void TearDown() override
    {
        for (CThinBar& b : bars)
            b.DestroyWindow();
        // Cleared first because in MFC the destruction of the main window posts a quit message,
        // which later tests would find in the queue.
        app.m_pMainWnd = nullptr;
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        PumpMessages();
        AfxDeleteTempMaps();
    }

    int Check(UINT id)
    {
        CTestCmdUI ui;
        ui.m_nID = id;
        // Neither 0 nor 1, so a result of -1 shows that no handler set the check mark.
        ui.m_nCheck = -1;
        ui.DoUpdate(frame, FALSE);
        return ui.m_nCheck;
    }
    // Reads the bar's own style bit; IsWindowVisible would also depend on its parents.
    static bool Visible(CWnd& bar) { return (bar.GetStyle() & WS_VISIBLE) != 0; }

    CUIMDIFrameWnd* frame = nullptr;
    CThinBar bars[2];
};

TEST_F(BarToggleTest, EachCommandHidesThenShowsItsBar)
{
    struct Case
    {
        UINT command;
        int bar;
    } cases[] = {{ID_VIEW_STATUS_BAR, 0}, {ID_VIEW_REBAR, 1}};
    for (const Case& c : cases) {
        CThinBar& bar = bars[c.bar];
        EXPECT_EQ(Check(c.command), 1) << c.command;
        frame->SendMessage(WM_COMMAND, c.command, 0);
        EXPECT_FALSE(Visible(bar)) << c.command;
        EXPECT_EQ(Check(c.command), 0) << c.command;
        EXPECT_TRUE(Visible(bars[1 - c.bar])) << c.command << ": the other bar stays";
        frame->SendMessage(WM_COMMAND, c.command, 0);
        EXPECT_TRUE(Visible(bar)) << c.command;
        EXPECT_EQ(Check(c.command), 1) << c.command;
    }
    EXPECT_EQ(app.commands, 0);
}

TEST_F(BarToggleTest, CommandWithoutSuchBarGoesOnToTheNextTarget)
{
    frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
    EXPECT_EQ(app.commands, 1);
    // Cleared so that only the update made by Check is counted.
    app.updates = 0;
    Check(ID_VIEW_TOOLBAR);
    EXPECT_EQ(app.updates, 1) << "the update routes on as well";
}

TEST_F(BarToggleTest, SetBarVisibleShowsAndHidesThroughTheBar)
{
    // Relies on the RecalcLayout at the end of SetUp, which has already taken the bar's 20 pixels
    // off the bottom.
    const int bottomBefore = frame->dockManager.clientRect.bottom;
    frame->SetBarVisible(&bars[0], FALSE, FALSE, FALSE);
    EXPECT_FALSE(Visible(bars[0]));
    EXPECT_EQ(frame->dockManager.clientRect.bottom, bottomBefore + 20) << "the docking layout gives its room back";
    frame->SetBarVisible(&bars[0], TRUE, FALSE, FALSE);
    EXPECT_TRUE(Visible(bars[0]));
    EXPECT_EQ(frame->dockManager.clientRect.bottom, bottomBefore);
}

} // namespace
