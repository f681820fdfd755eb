// The desktop application bar: its geometry (hit tests, drag zones), its
// docking, auto-hide and notifications on a stand-in shell that reserves
// strips and holds one auto-hide slot per edge, its stored state pinned
// value by value, and, with real mouse input on Wine's own shell, docking
// to each side, dragging between edges, floating with Ctrl, resizing from
// the inner edge and leaving the shell when destroyed. A drag broken off by
// a dialog or by another window taking the mouse, and the message loop's
// idle step, run through the real loop too.
#include "UiTestSupport.h"
#include "InputSupport.h"

#include <shellapi.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ui/extras/AppBarShell.h"
#include "ui/extras/AppBarWnd.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/VisualManager2003.h"

using namespace uitest;

void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

CRect ScreenRect()
{
    return CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
}

CRect WindowRect(const CWnd& wnd)
{
    CRect rect;
    wnd.GetWindowRect(&rect);
    return rect;
}

// A shell of its own: bars register, reserve strips that shrink the work
// area (a later bar on an edge is pushed inside the earlier ones), hold one
// auto-hide slot per edge, and hear notifications when a test sends them.
class FakeShell : public CUIAppBarShell
{
public:
    struct Bar
    {
        HWND hwnd;
        UINT message;
        int edge;
        CRect reserved;
    };

    BOOL Register(HWND bar, UINT callbackMessage) override
    {
        registerCalls++;
        if (Find(bar) != nullptr)
            return FALSE;
        bars.push_back({bar, callbackMessage, -1, CRect(0, 0, 0, 0)});
        return TRUE;
    }
    BOOL Remove(HWND bar) override
    {
        const size_t before = bars.size();
        bars.erase(std::remove_if(bars.begin(), bars.end(), [bar](const Bar& b) { return b.hwnd == bar; }),
                   bars.end());
        for (HWND& slot : autoHide)
            if (slot == bar)
                slot = nullptr;
        return bars.size() != before;
    }
    // The rectangle's outer edge comes to the work area's; a bar across the
    // side of earlier ones also keeps clear of them.
    void QueryPos(HWND bar, UINT edge, CRect& rect) override
    {
        const CRect area = WorkAreaWithout(bar);
        switch (edge) {
        case ABE_LEFT:
            rect.left = area.left;
            break;
        case ABE_TOP:
            rect.top = area.top;
            break;
        case ABE_RIGHT:
            rect.right = area.right;
            break;
        default:
            rect.bottom = area.bottom;
            break;
        }
        if (edge == ABE_LEFT || edge == ABE_RIGHT) {
            rect.top = (std::max)(rect.top, area.top);
            rect.bottom = (std::min)(rect.bottom, area.bottom);
        } else {
            rect.left = (std::max)(rect.left, area.left);
            rect.right = (std::min)(rect.right, area.right);
        }
    }
    void SetPos(HWND bar, UINT edge, CRect& rect) override
    {
        QueryPos(bar, edge, rect);
        if (Bar* b = Find(bar)) {
            b->edge = (int)edge;
            b->reserved = rect;
        }
    }
    UINT GetState(HWND) override { return state; }
    void Activate(HWND) override {}
    void WindowPosChanged(HWND) override { posChangedCalls++; }
    HWND GetAutoHideBar(HWND, UINT edge) override
    {
        return edge < 4 && namesAutoHideBars ? autoHide[edge] : nullptr;
    }
    BOOL SetAutoHideBar(HWND bar, UINT edge, BOOL on) override
    {
        if (!namesAutoHideBars)
            return TRUE;
        if (edge >= 4)
            return FALSE;
        if (on) {
            if (autoHide[edge] != nullptr && autoHide[edge] != bar)
                return FALSE;
            autoHide[edge] = bar;
            return TRUE;
        }
        if (autoHide[edge] != bar)
            return FALSE;
        autoHide[edge] = nullptr;
        return TRUE;
    }
    CRect WorkAreaNear(CPoint) override { return WorkAreaWithout(nullptr); }

    // The screen less every reserved strip but the one of `except`.
    CRect WorkAreaWithout(HWND except) const
    {
        CRect area = ScreenRect();
        for (const Bar& b : bars) {
            if (b.hwnd == except || b.reserved.IsRectEmpty())
                continue;
            switch (b.edge) {
            case ABE_LEFT:
                area.left = (std::max)(area.left, b.reserved.right);
                break;
            case ABE_TOP:
                area.top = (std::max)(area.top, b.reserved.bottom);
                break;
            case ABE_RIGHT:
                area.right = (std::min)(area.right, b.reserved.left);
                break;
            case ABE_BOTTOM:
                area.bottom = (std::min)(area.bottom, b.reserved.top);
                break;
            default:
                break;
            }
        }
        return area;
    }
    // Tells every registered bar, as the shell does.
    void Notify(UINT notification, LPARAM argument)
    {
        const std::vector<Bar> copy = bars;
        for (const Bar& b : copy)
            ::SendMessageA(b.hwnd, b.message, notification, argument);
    }
    Bar* Find(HWND bar)
    {
        for (Bar& b : bars)
            if (b.hwnd == bar)
                return &b;
        return nullptr;
    }

    std::vector<Bar> bars;
    HWND autoHide[4] = {nullptr, nullptr, nullptr, nullptr};
    UINT state = 0;
    // False: like Wine's shell, every claim or release of a slot is
    // answered and none is kept, so no edge ever names its auto-hide bar.
    bool namesAutoHideBars = true;
    int registerCalls = 0;
    int posChangedCalls = 0;
};

// ---- Geometry, without windows ----

TEST(AppBarGeometryTest, DragZonesFollowTheNearestEdgeAndTheAllowedActions)
{
    const CRect screen(0, 0, 1000, 500);
    const CRect work(0, 0, 1000, 470);
    const CSize margin(16, 16);
    const int sizes[4] = {80, 60, 90, 70};
    const DWORD all = 0x37;
    struct Case
    {
        const char* name;
        CPoint cursor;
        DWORD allowed;
        BOOL ctrl;
        int side;
        CRect rect;
    };
    const Case cases[] = {
        {"middle of the work area floats", {500, 250}, all, FALSE, kAppBarFloating, {}},
        {"inside the margin still floats", {17, 17}, all, FALSE, kAppBarFloating, {}},
        {"Ctrl floats at an edge", {3, 250}, all, TRUE, kAppBarFloating, {}},
        {"near the left edge", {3, 250}, all, FALSE, kAppBarLeft, {0, 0, 80, 500}},
        {"near the right edge", {996, 250}, all, FALSE, kAppBarRight, {910, 0, 1000, 500}},
        {"near the top edge", {500, 3}, all, FALSE, kAppBarTop, {0, 0, 1000, 60}},
        // Below the work area but not at the screen's edge: the task bar's strip.
        {"in the strip below the work area", {500, 480}, all, FALSE, kAppBarBottom, {0, 430, 1000, 500}},
        // dx 10 against dy 5: 500 x 10 < 1000 x 5 is false, so the top wins.
        {"the screen's proportions decide a corner", {10, 5}, all, FALSE, kAppBarTop, {0, 0, 1000, 60}},
        {"a nearer side of the proportions", {4, 10}, all, FALSE, kAppBarLeft, {0, 0, 80, 500}},
        {"left and right not allowed", {3, 200}, 0x36, FALSE, kAppBarTop, {0, 0, 1000, 60}},
        {"an edge it may not take floats", {500, 3}, 0x35, FALSE, kAppBarFloating, {}},
        {"no docking at all floats", {3, 250}, 0x34, FALSE, kAppBarFloating, {}},
        {"no floating: the middle docks", {500, 240}, 0x33, FALSE, kAppBarTop, {0, 0, 1000, 60}},
        {"no floating, Ctrl ignored", {3, 250}, 0x33, TRUE, kAppBarLeft, {0, 0, 80, 500}},
        {"top and bottom only, lower half", {3, 250}, 0x32, FALSE, kAppBarBottom, {0, 430, 1000, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AppBarDragTarget target = ChooseAppBarDragTarget(c.cursor, screen, work, margin, c.allowed, c.ctrl, sizes);
        EXPECT_EQ(c.side, target.side);
        if (c.side != kAppBarFloating)
            EXPECT_EQ(c.rect, target.rect);
    }
}

// ---- On the stand-in shell ----

DWORD g_fakeNow = 0;
DWORD g_fakeStep = 25;
HWND g_watched = nullptr;
std::vector<CRect> g_seen;

// Moves on by a step at each reading and notes where the watched window is.
DWORD SteppingClock()
{
    if (g_watched != nullptr) {
        CRect rect;
        ::GetWindowRect(g_watched, &rect);
        g_seen.push_back(rect);
    }
    g_fakeNow += g_fakeStep;
    return g_fakeNow;
}

// Pumps until the bar has seen where the pointer now is and its timer that
// slides it in once the pointer has left it (every half second while it is
// auto-hidden) has looked since: what the bar does about the pointer is
// done.
bool PumpUntilSlideInLooked(const CWnd& bar)
{
    const DWORD slideInPeriod = 500;
    return PumpUntilPointerNoticed(bar.GetSafeHwnd()) && PumpUntilTimersDue(slideInPeriod);
}

class AppBarTest : public RegistryFixture
{
protected:
    AppBarTest() : RegistryFixture("AppBarTest") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        BOOL full = TRUE;
        ::SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, TRUE, &full, 0);
        oldClock = SetPopupClock(SteppingClock);
        g_watched = nullptr;
        g_seen.clear();
        MoveTo(CPoint(900, 700));
    }
    void TearDown() override
    {
        for (auto& bar : bars)
            if (Alive(bar.get()))
                bar->DestroyWindow();
        bars.clear();
        Pump(20);
        SetPopupClock(oldClock);
        AfxDeleteTempMaps();
        RegistryFixture::TearDown();
    }

    CUIAppBarWnd* MakeBar(CUIAppBarShell* on, const CRect& floating = CRect(400, 300, 640, 460))
    {
        bars.emplace_back(new CUIAppBarWnd);
        CUIAppBarWnd* bar = bars.back().get();
        bar->SetShell(on);
        EXPECT_TRUE(bar->Create("Test Bar", floating));
        bar->UpdateWindow();
        Pump(30);
        return bar;
    }

    // A point of the bar's window, from its top-left corner, on the screen.
    static CPoint At(const CUIAppBarWnd* bar, int x, int y)
    {
        const CRect window = WindowRect(*bar);
        return CPoint(x >= 0 ? window.left + x : window.right + x, y >= 0 ? window.top + y : window.bottom + y);
    }
    static LRESULT NcHit(CUIAppBarWnd* bar, CPoint screen)
    {
        return bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    }
    static CPoint CaptionCentre(const CUIAppBarWnd* bar)
    {
        CRect caption;
        bar->GetCaptionRect(caption);
        const CRect window = WindowRect(*bar);
        return CPoint(window.left + caption.CenterPoint().x, window.top + caption.CenterPoint().y);
    }

    // The bar and the shell before a drag, for comparing after one that
    // broke off.
    struct BeforeDrag
    {
        int side;
        CRect window;
        CRect floatRect;
        CRect reserved; // empty while floating
        CRect work;
    };
    BeforeDrag NoteBeforeDrag(CUIAppBarWnd* bar)
    {
        const FakeShell::Bar* held = shell.Find(bar->GetSafeHwnd());
        return {bar->m_side, WindowRect(*bar), bar->m_floatRect, held ? held->reserved : CRect(0, 0, 0, 0),
                shell.WorkAreaWithout(nullptr)};
    }
    // Presses on the caption and moves along path, the button held.
    void StartDragAlong(CUIAppBarWnd* bar, const std::vector<CPoint>& path, const BeforeDrag& before)
    {
        MoveTo(CaptionCentre(bar));
        Button(TRUE);
        for (CPoint p : path)
            MoveTo(p);
        ASSERT_TRUE(bar->m_dragging);
        ASSERT_NE(before.window, WindowRect(*bar)) << "the drag did not move the bar";
    }
    // The drag is over and left no trace: side, rectangles, registration,
    // the strip the shell reserves and the work area as before.
    void ExpectAsBeforeDrag(CUIAppBarWnd* bar, const BeforeDrag& before)
    {
        EXPECT_FALSE(bar->m_dragging);
        EXPECT_EQ(before.side, bar->m_side);
        EXPECT_EQ(before.window, WindowRect(*bar));
        EXPECT_EQ(before.floatRect, bar->m_floatRect);
        const bool docked = before.side != kAppBarFloating;
        EXPECT_EQ(docked, bar->m_registered != FALSE);
        const FakeShell::Bar* held = shell.Find(bar->GetSafeHwnd());
        EXPECT_EQ(docked, held != nullptr);
        if (docked && held != nullptr)
            EXPECT_EQ(before.reserved, held->reserved);
        EXPECT_EQ(before.work, shell.WorkAreaWithout(nullptr));
    }

    FakeShell shell;
    std::vector<std::unique_ptr<CUIAppBarWnd>> bars;
    PopupClockProc oldClock = nullptr;
};

TEST_F(AppBarTest, DocksToEachSideOnTheStandInShellAndShrinksTheWorkArea)
{
    const CRect screen = ScreenRect();
    struct Case
    {
        int side;
        CRect strip;
        CRect work;
    };
    const Case cases[] = {
        {kAppBarLeft, {0, 0, 80, screen.bottom}, {80, 0, screen.right, screen.bottom}},
        {kAppBarTop, {0, 0, screen.right, 60}, {0, 60, screen.right, screen.bottom}},
        {kAppBarRight, {screen.right - 80, 0, screen.right, screen.bottom}, {0, 0, screen.right - 80, screen.bottom}},
        {kAppBarBottom, {0, screen.bottom - 60, screen.right, screen.bottom}, {0, 0, screen.right, screen.bottom - 60}},
    };
    CUIAppBarWnd* bar = MakeBar(&shell);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        ASSERT_TRUE(bar->DockToSide(c.side));
        Pump(20);
        EXPECT_TRUE(bar->m_registered);
        EXPECT_FALSE(bar->IsFloating());
        EXPECT_EQ(c.side, bar->m_side);
        EXPECT_EQ(c.strip, WindowRect(*bar));
        EXPECT_EQ(c.strip, bar->m_dockedRect);
        EXPECT_EQ(c.work, shell.WorkAreaWithout(nullptr));
    }
    EXPECT_GT(shell.posChangedCalls, 0) << "the shell hears of the registered bar's moves";
    ASSERT_TRUE(bar->Float());
    Pump(20);
    EXPECT_FALSE(bar->m_registered);
    EXPECT_TRUE(shell.bars.empty());
    EXPECT_EQ(CRect(400, 300, 640, 460), WindowRect(*bar));
    EXPECT_EQ(screen, shell.WorkAreaWithout(nullptr));
}

TEST_F(AppBarTest, ForbiddenOrUnknownSidesAreRefused)
{
    struct Case
    {
        const char* name;
        DWORD allowed;
        int side;
    };
    const Case cases[] = {
        {"side 4", 0x37, 4},
        {"side -1", 0x37, -1},
        {"left without left-right docking", 0x36, kAppBarLeft},
        {"bottom without top-bottom docking", 0x35, kAppBarBottom},
        {"floating without floating", 0x33, kAppBarFloating},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUIAppBarWnd* bar = MakeBar(&shell);
        bar->m_allowedActions = c.allowed;
        EXPECT_FALSE(bar->DockToSide(c.side));
        EXPECT_FALSE(bar->m_registered);
        EXPECT_EQ(CRect(400, 300, 640, 460), WindowRect(*bar));
        bar->DestroyWindow();
    }
}

TEST_F(AppBarTest, ASecondBarOnAnEdgeDocksInsideTheFirstAndMovesOutWhenItLeaves)
{
    CUIAppBarWnd* first = MakeBar(&shell);
    CUIAppBarWnd* second = MakeBar(&shell, CRect(100, 100, 300, 250));
    ASSERT_TRUE(first->DockToSide(kAppBarLeft));
    ASSERT_TRUE(second->DockToSide(kAppBarLeft));
    const int height = ScreenRect().Height();
    EXPECT_EQ(CRect(80, 0, 160, height), WindowRect(*second));

    ASSERT_TRUE(first->Float());
    shell.Notify(ABN_POSCHANGED, 0);
    Pump(20);
    EXPECT_EQ(CRect(0, 0, 80, height), WindowRect(*second));
    EXPECT_EQ(CRect(80, 0, ScreenRect().right, height), shell.WorkAreaWithout(nullptr));
}

TEST_F(AppBarTest, HitTestsOfAFloatingAndADockedBar)
{
    CUIAppBarWnd* bar = MakeBar(&shell);
    // Floating: every border sizes, corners included; the caption moves.
    struct Case
    {
        int x, y;
        int hit;
    };
    const Case floating[] = {
        {1, 1, HTTOPLEFT},     {120, 1, HTTOP},     {-2, 1, HTTOPRIGHT},    {-2, 80, HTRIGHT},
        {-2, -2, HTBOTTOMRIGHT}, {120, -2, HTBOTTOM}, {1, -2, HTBOTTOMLEFT}, {1, 80, HTLEFT},
        {120, 100, HTCLIENT},
    };
    for (const Case& c : floating) {
        SCOPED_TRACE(testing::Message() << "floating " << c.x << "," << c.y);
        const CPoint p = At(bar, c.x, c.y);
        EXPECT_EQ(c.hit, bar->HitTest(p.x, p.y, TRUE));
        EXPECT_EQ(c.hit, NcHit(bar, p));
    }
    const CPoint caption = CaptionCentre(bar);
    EXPECT_EQ(HTCAPTION, bar->HitTest(caption.x, caption.y, TRUE));
    EXPECT_EQ(HTCLIENT, bar->HitTest(caption.x, caption.y, FALSE));
    EXPECT_EQ(HTCAPTION, NcHit(bar, caption));
    EXPECT_EQ(HTNOWHERE, bar->HitTest(10, 10, TRUE));

    // Docked: only the inner edge sizes; the rest, caption included, is
    // client area, so that a press there drags.
    struct Docked
    {
        int side;
        CPoint inner;
        int hit;
        CPoint outer;
    };
    const Docked docked[] = {
        {kAppBarTop, {300, -2}, HTBOTTOM, {1, 1}},
        {kAppBarBottom, {300, 1}, HTTOP, {1, -2}},
        {kAppBarLeft, {-2, 300}, HTRIGHT, {1, 1}},
        {kAppBarRight, {1, 300}, HTLEFT, {-2, -2}},
    };
    for (const Docked& d : docked) {
        SCOPED_TRACE(testing::Message() << "docked " << d.side);
        ASSERT_TRUE(bar->DockToSide(d.side));
        CRect borders;
        bar->GetBorderSize(borders);
        const int frameX = ::GetSystemMetrics(SM_CXFRAME);
        const int frameY = ::GetSystemMetrics(SM_CYFRAME);
        const CRect expected = d.side == kAppBarTop      ? CRect(0, 0, 0, frameY)
                               : d.side == kAppBarBottom ? CRect(0, frameY, 0, 0)
                               : d.side == kAppBarLeft   ? CRect(0, 0, frameX, 0)
                                                         : CRect(frameX, 0, 0, 0);
        EXPECT_EQ(expected, borders);
        EXPECT_EQ(d.hit, NcHit(bar, At(bar, d.inner.x, d.inner.y)));
        EXPECT_EQ(HTCLIENT, NcHit(bar, At(bar, d.outer.x, d.outer.y)));
        EXPECT_EQ(HTCLIENT, NcHit(bar, CaptionCentre(bar)));
        // The inner edge has no corners while docked.
        const CPoint end = d.side == kAppBarTop ? At(bar, 1, -2) : d.side == kAppBarBottom ? At(bar, 1, 1)
                           : d.side == kAppBarLeft ? At(bar, -2, 1)
                                                   : At(bar, 1, 1);
        EXPECT_EQ(d.hit, NcHit(bar, end));
    }
}

TEST_F(AppBarTest, ATakenAutoHideSlotDocksNormally)
{
    shell.autoHide[ABE_LEFT] = (HWND)0x1234;
    CUIAppBarWnd* bar = MakeBar(&shell);
    bar->m_noAnimation = TRUE;
    ASSERT_TRUE(bar->SetAutoHide(TRUE));
    ASSERT_TRUE(bar->DockToSide(kAppBarLeft));
    Pump(20);
    EXPECT_FALSE(bar->m_autoHidden);
    EXPECT_EQ(CRect(0, 0, 80, ScreenRect().bottom), WindowRect(*bar));
    EXPECT_EQ(80, shell.WorkAreaWithout(nullptr).left) << "the strip is reserved";
    EXPECT_EQ((HWND)0x1234, shell.autoHide[ABE_LEFT]);

    // On a free edge the same bar takes the slot and reserves only its line.
    ASSERT_TRUE(bar->DockToSide(kAppBarTop));
    EXPECT_TRUE(bar->m_autoHidden);
    EXPECT_EQ(bar->GetSafeHwnd(), shell.autoHide[ABE_TOP]);
    EXPECT_EQ(kAppBarHiddenThickness, shell.WorkAreaWithout(nullptr).top);
    EXPECT_EQ(CRect(0, 0, ScreenRect().right, 60), bar->m_dockedRect);
    EXPECT_EQ(60, bar->m_dockedSizes[kAppBarTop]);
}

TEST_F(AppBarTest, AutoHiddenBarSlidesInAndOutUnderTheMouse)
{
    const CRect screen = ScreenRect();
    CUIAppBarWnd* bar = MakeBar(&shell);
    bar->m_noAnimation = TRUE;
    ASSERT_TRUE(bar->SetAutoHide(TRUE));
    ASSERT_TRUE(bar->DockToSide(kAppBarRight));
    ASSERT_TRUE(bar->m_autoHidden);
    const CRect line(screen.right - 2, 0, screen.right, screen.bottom);
    const CRect full(screen.right - 80, 0, screen.right, screen.bottom);

    MoveTo(CPoint(300, 300));
    ASSERT_TRUE(PumpUntil([&] { return WindowRect(*bar) == line; })) << "never slid in";
    EXPECT_TRUE(bar->m_slidIn);

    MoveTo(CPoint(screen.right - 1, 400));
    ASSERT_TRUE(PumpUntil([&] { return WindowRect(*bar) == full; })) << "never slid out";
    EXPECT_FALSE(bar->m_slidIn);

    // It stays out while the cursor is over it, and goes once it leaves.
    MoveTo(CPoint(screen.right - 40, 400));
    ASSERT_TRUE(PumpUntilSlideInLooked(*bar));
    EXPECT_EQ(full, WindowRect(*bar));
    MoveTo(CPoint(300, 300));
    ASSERT_TRUE(PumpUntil([&] { return WindowRect(*bar) == line; }));

    // Turning auto-hide off docks it at its stored size, its strip reserved.
    ASSERT_TRUE(bar->SetAutoHide(FALSE));
    Pump(20);
    EXPECT_FALSE(bar->m_autoHidden);
    EXPECT_EQ(full, WindowRect(*bar));
    EXPECT_EQ(nullptr, shell.autoHide[ABE_RIGHT]);
    EXPECT_EQ(screen.right - 80, shell.WorkAreaWithout(nullptr).right);
}

// A shell that answers a claim of an edge's auto-hide slot but never names
// the bar holding it (Wine's): the bar still leaves auto-hide when told,
// and docked at another edge it hides and shows along that edge.
TEST_F(AppBarTest, AnAutoHiddenBarMovesAndLeavesAutoHideOnAShellThatNeverNamesTheHolder)
{
    const CRect screen = ScreenRect();
    const CRect topStrip(0, 0, screen.right, 60);
    const CRect topLine(0, 0, screen.right, kAppBarHiddenThickness);
    struct Case
    {
        const char* name;
        bool winesShell;
    };
    const Case cases[] = {{"stand-in shell", false}, {"Wine's shell", true}};
    shell.namesAutoHideBars = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUIAppBarWnd* bar = MakeBar(c.winesShell ? nullptr : &shell);
        bar->m_noAnimation = TRUE;
        ASSERT_TRUE(bar->SetAutoHide(TRUE));
        ASSERT_TRUE(bar->DockToSide(kAppBarLeft));
        ASSERT_TRUE(bar->m_autoHidden);

        ASSERT_TRUE(bar->DockToSide(kAppBarTop));
        EXPECT_TRUE(bar->m_autoHidden);
        EXPECT_EQ(topStrip, bar->m_dockedRect);
        MoveTo(CPoint(500, 400));
        EXPECT_TRUE(PumpUntil([&] { return WindowRect(*bar) == topLine; })) << "never slid in at the top";
        MoveTo(CPoint(500, 0));
        EXPECT_TRUE(PumpUntil([&] { return WindowRect(*bar) == topStrip; })) << "never slid out at the top";

        ASSERT_TRUE(bar->SetAutoHide(FALSE));
        MoveTo(CPoint(500, 400));
        ASSERT_TRUE(PumpUntilSlideInLooked(*bar));
        EXPECT_FALSE(bar->m_autoHidden);
        EXPECT_EQ(topStrip, WindowRect(*bar)) << "still hides after auto-hide was turned off";
        if (!c.winesShell)
            EXPECT_EQ(60, shell.WorkAreaWithout(nullptr).top) << "the strip is not reserved";
        bar->DestroyWindow();
        Pump(20);
    }
}

TEST_F(AppBarTest, SlideRunsForTwoHundredMillisecondsOnTheDrivenClock)
{
    const CRect screen = ScreenRect();
    CUIAppBarWnd* bar = MakeBar(&shell);
    bar->m_noAnimation = TRUE;
    ASSERT_TRUE(bar->SetAutoHide(TRUE));
    ASSERT_TRUE(bar->DockToSide(kAppBarLeft));
    MoveTo(CPoint(600, 400));
    ASSERT_TRUE(PumpUntil([&] { return bar->m_slidIn; }));

    bar->m_noAnimation = FALSE;
    g_watched = bar->GetSafeHwnd();
    g_seen.clear();
    MoveTo(CPoint(0, 400));
    ASSERT_TRUE(PumpUntil([&] { return !bar->m_slidIn; }));
    g_watched = nullptr;
    EXPECT_EQ(CRect(0, 0, 80, screen.bottom), WindowRect(*bar));
    // 25 ms a reading: the start, then seven steps inside the 200 ms.
    ASSERT_EQ(9u, g_seen.size());
    for (size_t i = 1; i < g_seen.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(80, g_seen[i].Width()) << "grown before it moves in";
        EXPECT_LE(g_seen[i - 1].left, g_seen[i].left);
    }
    EXPECT_EQ(-78, g_seen[1].left) << "starts off the screen";
    EXPECT_EQ(-78 + 7 * 78 / 8, g_seen.back().left);
}

TEST_F(AppBarTest, ShellNotificationsChangeStateAndStacking)
{
    CUIAppBarWnd* bar = MakeBar(&shell);
    ASSERT_TRUE(bar->DockToSide(kAppBarBottom));

    shell.state = ABS_ALWAYSONTOP;
    shell.Notify(ABN_STATECHANGE, 0);
    EXPECT_TRUE(bar->m_alwaysOnTop);
    EXPECT_FALSE(bar->m_autoHide);
    EXPECT_TRUE(bar->GetExStyle() & WS_EX_TOPMOST);

    shell.Notify(ABN_FULLSCREENAPP, TRUE);
    EXPECT_FALSE(bar->GetExStyle() & WS_EX_TOPMOST) << "a full-screen application covers the bar";
    shell.Notify(ABN_FULLSCREENAPP, FALSE);
    EXPECT_TRUE(bar->GetExStyle() & WS_EX_TOPMOST);

    shell.state = ABS_AUTOHIDE;
    shell.Notify(ABN_STATECHANGE, 0);
    EXPECT_FALSE(bar->m_alwaysOnTop);
    EXPECT_FALSE(bar->GetExStyle() & WS_EX_TOPMOST);
    EXPECT_TRUE(bar->m_autoHide);
    EXPECT_TRUE(bar->m_autoHidden);
    EXPECT_EQ(bar->GetSafeHwnd(), shell.autoHide[ABE_BOTTOM]);
}

TEST_F(AppBarTest, StoredValuesArePinnedValueByValue)
{
    const std::string key = Base() + "\\UIAppBars\\UIAppBar-7";
    CUIAppBarWnd* bar = MakeBar(&shell);
    bar->m_floatRect = CRect(-20, 30, 0x12345, 400);
    bar->m_autoHide = TRUE;
    bar->m_alwaysOnTop = FALSE;
    bar->m_side = kAppBarFloating;
    const int sizes[4] = {81, 62, 0x1234, 64};
    std::copy(sizes, sizes + 4, bar->m_dockedSizes);
    ASSERT_TRUE(bar->SaveState(nullptr, 7));

    struct Value
    {
        const char* name;
        DWORD type;
        Bytes bytes;
    };
    const Value values[] = {
        {"IsAutoHide", REG_DWORD, {1, 0, 0, 0}},
        {"IsAlwaysOnTop", REG_DWORD, {0, 0, 0, 0}},
        {"Side", REG_DWORD, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"RectFloat", REG_BINARY, {0xEC, 0xFF, 0xFF, 0xFF, 30, 0, 0, 0, 0x45, 0x23, 0x01, 0, 0x90, 0x01, 0, 0}},
        {"DimsDock0", REG_DWORD, {81, 0, 0, 0}},
        {"DimsDock1", REG_DWORD, {62, 0, 0, 0}},
        {"DimsDock2", REG_DWORD, {0x34, 0x12, 0, 0}},
        {"DimsDock3", REG_DWORD, {64, 0, 0, 0}},
    };
    EXPECT_EQ(8u, CountValues(key));
    for (const Value& v : values) {
        SCOPED_TRACE(v.name);
        const RawValue raw = ReadRaw(key, v.name);
        ASSERT_TRUE(raw.found);
        EXPECT_EQ(v.type, raw.type);
        EXPECT_EQ(Hex(v.bytes), Hex(raw.bytes));
    }

    // The other way: bytes written by hand come back as the fields; the
    // bar docks to the stored side with the stored size.
    const std::string other = Base() + "\\UIAppBars\\UIAppBar-3";
    ASSERT_TRUE(WriteRaw(other, "IsAutoHide", REG_DWORD, {0, 0, 0, 0}));
    ASSERT_TRUE(WriteRaw(other, "IsAlwaysOnTop", REG_DWORD, {1, 0, 0, 0}));
    ASSERT_TRUE(WriteRaw(other, "Side", REG_DWORD, {2, 0, 0, 0}));
    ASSERT_TRUE(WriteRaw(other, "RectFloat", REG_BINARY, {10, 0, 0, 0, 20, 0, 0, 0, 200, 0, 0, 0, 150, 0, 0, 0}));
    for (int i = 0; i < 4; i++) {
        char name[16];
        snprintf(name, sizeof(name), "DimsDock%d", i);
        ASSERT_TRUE(WriteRaw(other, name, REG_DWORD, {(BYTE)(50 + i), 0, 0, 0}));
    }
    CUIAppBarWnd* loaded = MakeBar(&shell);
    ASSERT_TRUE(loaded->LoadState(nullptr, 3));
    Pump(20);
    EXPECT_FALSE(loaded->m_autoHide);
    EXPECT_TRUE(loaded->m_alwaysOnTop);
    EXPECT_EQ(kAppBarRight, loaded->m_side);
    EXPECT_EQ(CRect(10, 20, 200, 150), loaded->m_floatRect);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(50 + i, loaded->m_dockedSizes[i]) << i;
    EXPECT_TRUE(loaded->m_registered);
    const CRect screen = ScreenRect();
    EXPECT_EQ(CRect(screen.right - 52, 0, screen.right, screen.bottom), WindowRect(*loaded));

    // A key that is not there changes nothing.
    CUIAppBarWnd* missing = MakeBar(&shell);
    EXPECT_FALSE(missing->LoadState(nullptr, 99));
    EXPECT_EQ(kAppBarFloating, missing->m_side);
    EXPECT_FALSE(missing->m_registered);
}

TEST_F(AppBarTest, SaveThenLoadRestoresSideSizesFloatingRectangleAndSettings)
{
    CUIAppBarWnd* bar = MakeBar(&shell, CRect(50, 60, 350, 260));
    ASSERT_TRUE(bar->DockToSide(kAppBarTop));
    bar->m_dockedSizes[kAppBarLeft] = 123;
    bar->SetAlwaysOnTop(TRUE);
    ASSERT_TRUE(bar->SaveState("Software\\AppBarTestProfile\\", 1));

    CUIAppBarWnd* copy = MakeBar(&shell);
    ASSERT_TRUE(copy->LoadState("Software\\AppBarTestProfile\\", 1));
    EXPECT_EQ(kAppBarTop, copy->m_side);
    EXPECT_EQ(CRect(50, 60, 350, 260), copy->m_floatRect);
    EXPECT_EQ(123, copy->m_dockedSizes[kAppBarLeft]);
    EXPECT_TRUE(copy->m_alwaysOnTop);
    EXPECT_FALSE(copy->m_autoHide);
    EXPECT_TRUE(copy->m_registered);
    DeleteTree("Software\\AppBarTestProfile");
}

TEST_F(AppBarTest, ImpossibleStoredSideOrSizeKeepsTheDefaults)
{
    struct Case
    {
        const char* name;
        const char* value;
        int stored;
    };
    const Case cases[] = {
        {"side 4", "Side", 4},
        {"side -1", "Side", -1},
        {"side -3", "Side", -3},
        {"left width 0", "DimsDock0", 0},
        {"top height -5", "DimsDock1", -5},
    };
    const std::string key = Base() + "\\UIAppBars\\UIAppBar-5";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteTree(key);
        const DWORD stored = (DWORD)c.stored;
        ASSERT_TRUE(WriteRaw(key, c.value, REG_DWORD, Bytes((const BYTE*)&stored, (const BYTE*)&stored + 4)));
        CUIAppBarWnd* bar = MakeBar(&shell);
        bar->m_side = kAppBarTop;
        ASSERT_TRUE(bar->LoadState(nullptr, 5));
        EXPECT_EQ(kAppBarTop, bar->m_side);
        const int defaults[4] = {80, 60, 80, 60};
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(defaults[i], bar->m_dockedSizes[i]) << i;
        EXPECT_EQ(CRect(0, 0, ScreenRect().right, 60), WindowRect(*bar));
        bar->DestroyWindow();
    }
}

// A floating place stored on a monitor that is gone, or damaged, is not
// where the bar floats: one off every screen or with no size leaves the
// place the bar has, one barely on the screen comes back until its caption
// can be grabbed.
TEST_F(AppBarTest, StoredFloatingPlaceOffTheScreenIsNotTakenAsItIs)
{
    CRect work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const CRect given(400, 300, 640, 460);
    struct Case
    {
        const char* what;
        CRect stored;
        CRect expected;
    } cases[] = {
        {"on the screen", CRect(100, 120, 300, 250), CRect(100, 120, 300, 250)},
        {"far off: 32767, -32768", CRect(32767, -32768, 33007, -32608), given},
        {"no size", CRect(200, 200, 200, 200), given},
        {"a negative size", CRect(640, 460, 400, 300), given},
        {"one corner pixel on the screen", CRect(work.right - 1, work.bottom - 1, work.right + 239, work.bottom + 159),
         CRect(work.right - 100, work.bottom - 32, work.right + 140, work.bottom + 128)},
    };
    const std::string key = Base() + "\\UIAppBars\\UIAppBar-6";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteTree(key);
        const int32_t values[4] = {(int32_t)c.stored.left, (int32_t)c.stored.top, (int32_t)c.stored.right,
                                   (int32_t)c.stored.bottom};
        ASSERT_TRUE(WriteRaw(key, "Side", REG_DWORD, {0xFE, 0xFF, 0xFF, 0xFF}));
        ASSERT_TRUE(WriteRaw(key, "RectFloat", REG_BINARY,
                             Bytes((const BYTE*)values, (const BYTE*)values + sizeof(values))));
        CUIAppBarWnd* bar = MakeBar(&shell, given);
        ASSERT_TRUE(bar->LoadState(nullptr, 6));
        Pump(20);
        EXPECT_EQ(kAppBarFloating, bar->m_side);
        EXPECT_EQ(c.expected, bar->m_floatRect);
        EXPECT_EQ(c.expected, WindowRect(*bar));
        bar->DestroyWindow();
    }
}

// ---- Real input ----

// The system's size-move loop seen from outside: the WM_ENTERSIZEMOVE and
// WM_EXITSIZEMOVE that reach one window of this thread.
class SizeMoveWatch
{
public:
    explicit SizeMoveWatch(HWND window)
    {
        s_window = window;
        s_entered = s_exited = 0;
        m_hook = ::SetWindowsHookExA(WH_CALLWNDPROC, Record, nullptr, ::GetCurrentThreadId());
    }
    ~SizeMoveWatch() { ::UnhookWindowsHookEx(m_hook); }
    int Entered() const { return s_entered; }
    int Exited() const { return s_exited; }

private:
    static LRESULT CALLBACK Record(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && message->hwnd == s_window) {
            s_entered += message->message == WM_ENTERSIZEMOVE;
            s_exited += message->message == WM_EXITSIZEMOVE;
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static HWND s_window;
    static int s_entered;
    static int s_exited;
    HHOOK m_hook;
};
HWND SizeMoveWatch::s_window = nullptr;
int SizeMoveWatch::s_entered = 0;
int SizeMoveWatch::s_exited = 0;

// Presses at `from`, moves through `path` and lets go at the last point.
void DragAlong(CPoint from, std::initializer_list<CPoint> path)
{
    MoveTo(from);
    Button(TRUE);
    for (CPoint p : path)
        MoveTo(p);
    Button(FALSE);
}

TEST_F(AppBarTest, DragFromTheCaptionDocksFloatsAndDocksAgainOnTheStandInShell)
{
    const CRect screen = ScreenRect();
    CUIAppBarWnd* bar = MakeBar(&shell);
    MoveTo(CaptionCentre(bar));
    Button(TRUE);
    EXPECT_TRUE(bar->m_dragging) << "a press on the caption starts the bar's own drag";
    MoveTo(CPoint(3, 500));
    EXPECT_EQ(CRect(0, 0, 80, screen.bottom), WindowRect(*bar));
    EXPECT_TRUE(bar->m_registered);
    // Across the middle it floats again, under the cursor.
    MoveTo(CPoint(640, 500));
    EXPECT_TRUE(WindowRect(*bar).PtInRect(CPoint(640, 500)));
    EXPECT_EQ(CSize(240, 160), WindowRect(*bar).Size());
    MoveTo(CPoint(640, screen.bottom - 2));
    Button(FALSE);
    Pump(30);
    EXPECT_FALSE(bar->m_dragging);
    EXPECT_EQ(kAppBarBottom, bar->m_side);
    EXPECT_EQ(CRect(0, screen.bottom - 60, screen.right, screen.bottom), WindowRect(*bar));
    EXPECT_EQ(screen.bottom - 60, shell.WorkAreaWithout(nullptr).bottom);

    // Let go in the middle: it floats where it was dropped.
    DragAlong(At(bar, 300, 30), {CPoint(500, 400), CPoint(520, 420)});
    Pump(30);
    EXPECT_TRUE(bar->IsFloating());
    EXPECT_TRUE(shell.bars.empty());
    EXPECT_TRUE(WindowRect(*bar).PtInRect(CPoint(520, 420)));
    EXPECT_EQ(WindowRect(*bar), bar->m_floatRect);
}

TEST_F(AppBarTest, AFloatingBarMovedAndSizedInTheMiddleStaysFloatingWhereItWasLeft)
{
    CUIAppBarWnd* bar = MakeBar(&shell);
    const CPoint grip = CaptionCentre(bar);
    DragAlong(grip, {CPoint(grip.x + 30, grip.y + 20), CPoint(grip.x + 60, grip.y + 40)});
    Pump(30);
    EXPECT_TRUE(bar->IsFloating());
    EXPECT_EQ(0, shell.registerCalls) << "never near an edge, never registered";
    EXPECT_EQ(CRect(460, 340, 700, 500), WindowRect(*bar));
    EXPECT_EQ(CRect(460, 340, 700, 500), bar->m_floatRect);

    // Its corner sizes it through the system's loop; the new rectangle is
    // the one it floats at from then on.
    ASSERT_TRUE(PlayWhilePumping({MouseMoveInput(At(bar, -2, -2)), ButtonInput(TRUE),
                                  MouseMoveInput(CPoint(700 - 2 + 15, 500 - 2 + 10)),
                                  MouseMoveInput(CPoint(700 - 2 + 30, 500 - 2 + 20)), ButtonInput(FALSE)},
                                 bar->GetSafeHwnd()));
    EXPECT_EQ(CRect(460, 340, 730, 520), WindowRect(*bar));
    EXPECT_EQ(CRect(460, 340, 730, 520), bar->m_floatRect);
    ASSERT_TRUE(bar->DockToSide(kAppBarTop));
    ASSERT_TRUE(bar->Float());
    EXPECT_EQ(CRect(460, 340, 730, 520), WindowRect(*bar));
}

TEST_F(AppBarTest, ACancelledDragPutsTheBarBackWhereItStarted)
{
    const CRect screen = ScreenRect();
    struct Case
    {
        const char* name;
        int startSide;
        CRect start;
    };
    const Case cases[] = {
        {"docked left", kAppBarLeft, {0, 0, 80, screen.bottom}},
        {"floating", kAppBarFloating, {400, 300, 640, 460}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUIAppBarWnd* bar = MakeBar(&shell);
        ASSERT_TRUE(bar->DockToSide(c.startSide));
        MoveTo(CaptionCentre(bar));
        Button(TRUE);
        MoveTo(CPoint(screen.right - 3, 500));
        ASSERT_EQ(kAppBarRight, bar->m_side);
        // What the system sends when another window takes over mid-drag.
        bar->SendMessage(WM_CANCELMODE);
        EXPECT_FALSE(bar->m_dragging);
        EXPECT_EQ(nullptr, ::GetCapture());
        EXPECT_EQ(c.startSide, bar->m_side);
        EXPECT_EQ(c.start, WindowRect(*bar));
        EXPECT_EQ(c.startSide != kAppBarFloating, bar->m_registered != FALSE);
        Button(FALSE);
        Pump(20);
        EXPECT_EQ(c.start, WindowRect(*bar)) << "the release after the cancel does nothing";
        bar->DestroyWindow();
    }
}

// Presses Escape in the message box titled `title` once it is up and
// active; the box is closed by force when it never is, so that a test fails
// rather than hangs.
struct EscapeIntoBox
{
    const char* title;
    bool pressed = false;
};

DWORD WINAPI PressEscapeInBox(LPVOID param)
{
    EscapeIntoBox* job = static_cast<EscapeIntoBox*>(param);
    const HWND box = WaitUntilForeground([job] { return ::FindWindowA("#32770", job->title); });
    if (box == nullptr) {
        if (HWND shown = ::FindWindowA("#32770", job->title))
            ::PostMessageA(shown, WM_CLOSE, 0, 0);
        return 0;
    }
    PressKeysFor(box, {VK_ESCAPE});
    job->pressed = true;
    return 0;
}

// A dialog that the program opens while the user drags disables the bar,
// and the system tells it with WM_CANCELMODE: the drag ends where it began,
// floating moves on the way forgotten, the shell's registration as before.
// The user closes the box with Escape, then lets go of the button.
TEST_F(AppBarTest, ADragBrokenOffByADialogPutsTheBarBackAsItWas)
{
    const CRect screen = ScreenRect();
    struct Case
    {
        const char* name;
        int startSide;
        std::vector<CPoint> path;
    };
    const Case cases[] = {
        {"docked left, over the right edge", kAppBarLeft, {CPoint(screen.right - 3, 500)}},
        {"docked top, through the middle", kAppBarTop, {CPoint(500, 400), CPoint(520, 420)}},
        {"floating, through the middle to the bottom edge", kAppBarFloating,
         {CPoint(500, 400), CPoint(640, screen.bottom - 3)}},
        {"floating, moved in the middle", kAppBarFloating, {CPoint(500, 400), CPoint(520, 420)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUIAppBarWnd* bar = MakeBar(&shell);
        ASSERT_TRUE(bar->DockToSide(c.startSide));
        Pump(20);
        const BeforeDrag before = NoteBeforeDrag(bar);
        const CRect start = before.window;
        StartDragAlong(bar, c.path, before);
        if (HasFatalFailure())
            return;

        EscapeIntoBox job = {"App bar interrupted"};
        HANDLE player = ::CreateThread(nullptr, 0, PressEscapeInBox, &job, 0, nullptr);
        ASSERT_NE(nullptr, player);
        const int answer = ::MessageBoxA(bar->GetSafeHwnd(), "A message while dragging", job.title, MB_OKCANCEL);
        ::WaitForSingleObject(player, kHangMs);
        ::CloseHandle(player);
        EXPECT_TRUE(job.pressed) << "the box never became active";
        EXPECT_EQ(IDCANCEL, answer);
        Pump(30);

        EXPECT_NE(bar->GetSafeHwnd(), ::GetCapture());
        ExpectAsBeforeDrag(bar, before);

        // Letting go afterwards, and moving on, does nothing more.
        Button(FALSE);
        MoveTo(CPoint(300, 300));
        Pump(20);
        EXPECT_EQ(start, WindowRect(*bar)) << "the bar still follows the mouse";
        bar->DestroyWindow();
        Pump(20);
    }
}

// Ways another window takes the mouse from a bar in the middle of its drag,
// run from a timer while the user holds the button.
enum class Takeover
{
    OtherWindowCaptures, // another window calls SetCapture
    CaptureLetGo,        // the capture is released from outside the bar
    MenuOpens,           // a popup menu's loop takes the mouse
    ProgramToFront,      // another program's window comes to the front
};

struct TakeoverJob
{
    Takeover how;
    HWND other;
    HWND program; // the other program's main window
    bool done;
};
TakeoverJob g_takeover;

// Escape, once the menu shows and its loop has taken the input before.
DWORD WINAPI EscapeTheMenu(LPVOID)
{
    HWND menu = nullptr;
    for (const DWORD end = ::GetTickCount() + kHangMs; (int)(::GetTickCount() - end) < 0; ::Sleep(10))
        if ((menu = ::FindWindowA("#32768", nullptr)) != nullptr && ::IsWindowVisible(menu))
            break;
    if (menu != nullptr && InputTaken::Wait(menu))
        PressKeysFor(menu, {VK_ESCAPE});
    return 0;
}

void CALLBACK TakeTheMouse(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    switch (g_takeover.how) {
    case Takeover::OtherWindowCaptures:
        ::SetCapture(g_takeover.other);
        break;
    case Takeover::CaptureLetGo:
        ::ReleaseCapture();
        break;
    case Takeover::ProgramToFront:
        ::SetForegroundWindow(g_takeover.program);
        break;
    case Takeover::MenuOpens: {
        HMENU menu = ::CreatePopupMenu();
        ::AppendMenuA(menu, MF_STRING, 1, "Rotate");
        ::AppendMenuA(menu, MF_STRING, 2, "Flip");
        HANDLE escape = ::CreateThread(nullptr, 0, EscapeTheMenu, nullptr, 0, nullptr);
        ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, 700, 150, 0, g_takeover.other, nullptr);
        if (escape != nullptr) {
            ::WaitForSingleObject(escape, kHangMs);
            ::CloseHandle(escape);
        }
        ::DestroyMenu(menu);
        break;
    }
    }
    g_takeover.done = true;
}

// The bar loses the mouse while the user still holds the button: the drag
// ends where it began, as a cancelled one does, and the bar does not follow
// the mouse afterwards, neither with the button held nor once let go.
TEST_F(AppBarTest, AnotherWindowTakingTheMouseMidDragPutsTheBarBack)
{
    const CRect screen = ScreenRect();
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, "STATIC", "Other", WS_POPUP | WS_VISIBLE, CRect(1100, 60, 1200, 120), nullptr, 0));
    NotepadProcess program;
    ASSERT_TRUE(program.ShowAt(900, 700, 300, 200)) << "notepad did not start";
    struct Case
    {
        const char* name;
        Takeover how;
        int startSide;
        std::vector<CPoint> path;
        // A point inside the bar where it started, on which a bar still
        // dragging would move (to another edge, or by the cursor's travel).
        CPoint probe;
    };
    const Case cases[] = {
        {"docked left, over the right edge, another window captures", Takeover::OtherWindowCaptures, kAppBarLeft,
         {CPoint(screen.right - 3, 500)}, CPoint(40, 5)},
        {"docked top, through the middle, capture let go", Takeover::CaptureLetGo, kAppBarTop,
         {CPoint(500, 400), CPoint(520, 420)}, CPoint(3, 40)},
        {"floating, to the bottom edge, another window captures", Takeover::OtherWindowCaptures, kAppBarFloating,
         {CPoint(500, 400), CPoint(640, screen.bottom - 3)}, CPoint(600, 440)},
        {"floating, moved in the middle, capture let go", Takeover::CaptureLetGo, kAppBarFloating,
         {CPoint(500, 400), CPoint(520, 420)}, CPoint(600, 440)},
        {"docked left, over the top edge, a menu opens", Takeover::MenuOpens, kAppBarLeft,
         {CPoint(600, 3)}, CPoint(40, 5)},
        {"docked top, over the left edge, another program comes to the front", Takeover::ProgramToFront,
         kAppBarTop, {CPoint(3, 500)}, CPoint(3, 40)},
        {"floating, to the right edge, another program comes to the front", Takeover::ProgramToFront,
         kAppBarFloating, {CPoint(500, 400), CPoint(screen.right - 3, 500)}, CPoint(600, 440)},
        {"floating, to the right edge, a menu opens", Takeover::MenuOpens, kAppBarFloating,
         {CPoint(500, 400), CPoint(screen.right - 3, 500)}, CPoint(600, 440)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUIAppBarWnd* bar = MakeBar(&shell);
        ASSERT_TRUE(bar->DockToSide(c.startSide));
        Pump(20);
        const BeforeDrag before = NoteBeforeDrag(bar);
        const CRect start = before.window;
        ASSERT_TRUE(start.PtInRect(c.probe));
        StartDragAlong(bar, c.path, before);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(bar->GetSafeHwnd(), ::GetCapture());

        g_takeover = {c.how, other.GetSafeHwnd(), program.Window(), false};
        ::SetTimer(nullptr, 0, 20, TakeTheMouse);
        ASSERT_TRUE(PumpUntil([] { return g_takeover.done; }));
        Pump(30);

        if (c.how == Takeover::OtherWindowCaptures)
            EXPECT_EQ(other.GetSafeHwnd(), ::GetCapture()) << "the bar ended another window's capture";
        else
            EXPECT_NE(bar->GetSafeHwnd(), ::GetCapture());
        ExpectAsBeforeDrag(bar, before);

        // The other window lets the mouse go; the user, the button still
        // held, moves over the bar, then lets go and moves over it again.
        if (::GetCapture() == other.GetSafeHwnd())
            ::ReleaseCapture();
        MoveTo(c.probe);
        EXPECT_EQ(start, WindowRect(*bar)) << "the bar follows the held button";
        Button(FALSE);
        MoveTo(CPoint(c.probe.x + 6, c.probe.y + 4));
        MoveTo(c.probe);
        Pump(20);
        EXPECT_FALSE(bar->m_dragging);
        EXPECT_EQ(start, WindowRect(*bar)) << "the bar follows the mouse with no button held";
        EXPECT_EQ(c.startSide, bar->m_side);
        bar->DestroyWindow();
        Pump(20);
    }
    other.DestroyWindow();
}

// A window in the bar that no CWnd object wraps (a control of another
// library): the framework's idle step updates only the windows it knows,
// so only the bar's own forwarding reaches it.
struct PlainWindowUpdates
{
    static int count[2];
    static WPARAM lastWParam;
    static HWND windows[2];
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_IDLEUPDATECMDUI) {
            for (int i = 0; i < 2; i++)
                count[i] += hwnd == windows[i];
            lastWParam = wParam;
            return 0;
        }
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    }
};
int PlainWindowUpdates::count[2] = {0, 0};
WPARAM PlainWindowUpdates::lastWParam = 0;
HWND PlainWindowUpdates::windows[2] = {nullptr, nullptr};

void CALLBACK QuitTheLoop(HWND, UINT, UINT_PTR, DWORD)
{
    ::PostQuitMessage(7);
}

TEST_F(AppBarTest, TheMessageLoopsIdleStepReachesEveryWindowInTheBar)
{
    CUIAppBarWnd* bar = MakeBar(&shell);
    WNDCLASSA plain = {};
    plain.lpfnWndProc = PlainWindowUpdates::Proc;
    plain.hInstance = ::GetModuleHandleA(nullptr);
    plain.lpszClassName = "AppBarTestPlainWindow";
    ::RegisterClassA(&plain);
    HWND child = ::CreateWindowExA(0, plain.lpszClassName, "", WS_CHILD | WS_VISIBLE, 4, 4, 100, 60,
                                   bar->GetSafeHwnd(), nullptr, plain.hInstance, nullptr);
    HWND grandchild = ::CreateWindowExA(0, plain.lpszClassName, "", WS_CHILD | WS_VISIBLE, 2, 2, 20, 20, child,
                                        nullptr, plain.hInstance, nullptr);
    ASSERT_NE(nullptr, grandchild);
    PlainWindowUpdates::windows[0] = child;
    PlainWindowUpdates::windows[1] = grandchild;
    PlainWindowUpdates::count[0] = PlainWindowUpdates::count[1] = 0;

    // The bar is the program's main window; the loop runs until a timer
    // ends it, idling whenever the queue is empty.
    m_app.m_pMainWnd = bar;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 300, QuitTheLoop);
    const int exitCode = m_app.Run();
    ::KillTimer(nullptr, timer);
    m_app.m_pMainWnd = nullptr;
    EXPECT_EQ(7, exitCode);
    EXPECT_GE(PlainWindowUpdates::count[0], 1) << "the bar's child was never updated";
    EXPECT_GE(PlainWindowUpdates::count[1], 1) << "the bar's grandchild was never updated";
    EXPECT_EQ((WPARAM)1, PlainWindowUpdates::lastWParam);
    ::DestroyWindow(child);
}

TEST_F(AppBarTest, ASizeMoveThatEndsUnchangedLeavesTheBarReacting)
{
    const CRect screen = ScreenRect();
    CUIAppBarWnd* bar = MakeBar(&shell);
    ASSERT_TRUE(bar->DockToSide(kAppBarTop));
    // A click on the sizing edge without moving.
    SizeMoveWatch watch(bar->GetSafeHwnd());
    ASSERT_TRUE(
        PlayWhilePumping({MouseMoveInput(At(bar, 400, -2)), ButtonInput(TRUE), ButtonInput(FALSE)}, bar->GetSafeHwnd()));
    EXPECT_EQ(1, watch.Entered()) << "the press did not start the system's size loop";
    EXPECT_EQ(1, watch.Exited());
    EXPECT_FALSE(bar->m_inSizeMove);
    EXPECT_EQ(CRect(0, 0, screen.right, 60), WindowRect(*bar));

    // A later resize by the system is answered: the bar takes the new
    // thickness as its docked size.
    bar->SetWindowPos(nullptr, 0, 0, screen.right, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump(20);
    EXPECT_EQ(100, bar->m_dockedSizes[kAppBarTop]);
    EXPECT_EQ(CRect(0, 0, screen.right, 100), bar->m_dockedRect);
    EXPECT_EQ(screen.top + 100, shell.WorkAreaWithout(nullptr).top);
}

// ---- On Wine's shell ----

// Whether the shell still holds the window as an application bar: it
// refuses to register a window twice. A registration that went through is
// taken back.
bool ShellHolds(HWND hwnd)
{
    APPBARDATA data = {};
    data.cbSize = sizeof(data);
    data.hWnd = hwnd;
    data.uCallbackMessage = WM_USER + 77;
    if (::SHAppBarMessage(ABM_NEW, &data) == 0)
        return true;
    ::SHAppBarMessage(ABM_REMOVE, &data);
    return false;
}

TEST_F(AppBarTest, DocksToEachSideAndReservesItsStrip)
{
    const CRect screen = ScreenRect();
    CUIAppBarWnd* bar = MakeBar(nullptr);
    ASSERT_EQ(GetSystemAppBarShell(), bar->GetShell());
    const CRect strips[4] = {
        {0, 0, 80, screen.bottom},
        {0, 0, screen.right, 60},
        {screen.right - 80, 0, screen.right, screen.bottom},
        {0, screen.bottom - 60, screen.right, screen.bottom},
    };
    for (int side = kAppBarLeft; side <= kAppBarBottom; side++) {
        SCOPED_TRACE(side);
        ASSERT_TRUE(bar->DockToSide(side)) << "the shell refused the registration";
        Pump(30);
        EXPECT_TRUE(bar->m_registered);
        EXPECT_EQ(strips[side], WindowRect(*bar));
        EXPECT_TRUE(ShellHolds(bar->GetSafeHwnd()));
    }
    ASSERT_TRUE(bar->Float());
    Pump(30);
    EXPECT_FALSE(ShellHolds(bar->GetSafeHwnd()));
    EXPECT_EQ(CRect(400, 300, 640, 460), WindowRect(*bar));
}

TEST_F(AppBarTest, DraggedBetweenEdgesAndFloatedWithCtrlOnWinesShell)
{
    const CRect screen = ScreenRect();
    CUIAppBarWnd* bar = MakeBar(nullptr);
    const HWND hwnd = bar->GetSafeHwnd();

    DragAlong(CaptionCentre(bar), {CPoint(300, 2), CPoint(3, 600), CPoint(2, 610)});
    ASSERT_TRUE(PumpUntil([&] { return !bar->m_dragging; }));
    EXPECT_EQ(kAppBarLeft, bar->m_side);
    EXPECT_EQ(CRect(0, 0, 80, screen.bottom), WindowRect(*bar));
    EXPECT_TRUE(ShellHolds(hwnd));

    DragAlong(At(bar, 40, 300), {CPoint(600, 500), CPoint(screen.right - 3, 500), CPoint(screen.right - 2, 510)});
    Pump(30);
    EXPECT_EQ(kAppBarRight, bar->m_side);
    EXPECT_EQ(CRect(screen.right - 80, 0, screen.right, screen.bottom), WindowRect(*bar));

    DragAlong(At(bar, 40, 300), {CPoint(600, 500), CPoint(640, screen.bottom - 3), CPoint(650, screen.bottom - 2)});
    Pump(30);
    EXPECT_EQ(kAppBarBottom, bar->m_side);
    EXPECT_EQ(CRect(0, screen.bottom - 60, screen.right, screen.bottom), WindowRect(*bar));

    // With Ctrl held an edge does not take it: it floats where it is let go.
    MoveTo(At(bar, 300, 30));
    Button(TRUE);
    ASSERT_TRUE(HoldCtrl(TRUE));
    MoveTo(CPoint(5, 500));
    MoveTo(CPoint(3, 505));
    EXPECT_FALSE(bar->m_placedAtEdge);
    Button(FALSE);
    HoldCtrl(FALSE);
    Pump(30);
    EXPECT_TRUE(bar->IsFloating());
    EXPECT_FALSE(ShellHolds(hwnd));
    EXPECT_TRUE(WindowRect(*bar).PtInRect(CPoint(3, 505)));
}

TEST_F(AppBarTest, InnerEdgeDragResizesTheDockedBar)
{
    const CRect screen = ScreenRect();
    CUIAppBarWnd* bar = MakeBar(nullptr);
    ASSERT_TRUE(bar->DockToSide(kAppBarTop));
    Pump(30);
    // The system's size loop is modal: the input comes from another thread
    // while this one is held inside it.
    const CPoint edge = At(bar, 500, -2);
    SizeMoveWatch watch(bar->GetSafeHwnd());
    ASSERT_TRUE(PlayWhilePumping({MouseMoveInput(edge), ButtonInput(TRUE), MouseMoveInput(CPoint(edge.x, edge.y + 10)),
                                  MouseMoveInput(CPoint(edge.x, edge.y + 30)), ButtonInput(FALSE)},
                                 bar->GetSafeHwnd()));
    EXPECT_EQ(1, watch.Entered());
    EXPECT_EQ(1, watch.Exited());
    EXPECT_FALSE(bar->m_inSizeMove);
    EXPECT_EQ(CRect(0, 0, screen.right, 90), WindowRect(*bar));
    EXPECT_EQ(90, bar->m_dockedSizes[kAppBarTop]);
    EXPECT_EQ(CRect(0, 0, screen.right, 90), bar->m_dockedRect);
    EXPECT_TRUE(bar->m_registered);
}

TEST_F(AppBarTest, RemovedFromWinesShellOnDestroy)
{
    CUIAppBarWnd* bar = MakeBar(nullptr);
    ASSERT_TRUE(bar->DockToSide(kAppBarRight));
    const HWND hwnd = bar->GetSafeHwnd();
    ASSERT_TRUE(ShellHolds(hwnd));
    bar->DestroyWindow();
    // The shell would refuse a window it still held.
    EXPECT_FALSE(ShellHolds(hwnd));
}

TEST_F(AppBarTest, ScreenshotsInTheBaseAndOffice2003Looks)
{
    struct Look
    {
        CRuntimeClass* look;
        const char* file;
    } looks[] = {{nullptr, "appbar-base.bmp"}, {RUNTIME_CLASS(CUIVisualManager2003), "appbar-office2003.bmp"}};
    const char* dir = getenv("ORVANE_BINARY_DIR");
    CUIAppBarWnd* docked = MakeBar(&shell);
    ASSERT_TRUE(docked->DockToSide(kAppBarTop));
    CUIAppBarWnd* dockedLeft = MakeBar(&shell);
    ASSERT_TRUE(dockedLeft->DockToSide(kAppBarLeft));
    CUIAppBarWnd* floating = MakeBar(&shell, CRect(300, 300, 560, 480));
    CWnd caption;
    ASSERT_TRUE(caption.CreateEx(0, "STATIC", "Tools", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    floating->m_captionSource = caption.GetSafeHwnd();
    CRect client;
    floating->GetClientRect(&client);
    client.DeflateRect(4, 4);
    CWnd list;
    ASSERT_TRUE(list.CreateEx(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VISIBLE, client, floating, 100));
    for (const char* item : {"Brushes", "Layers", "Histogram"})
        list.SendMessage(LB_ADDSTRING, 0, (LPARAM)item);
    for (const Look& look : looks) {
        SCOPED_TRACE(look.file);
        CUIVisualManager::SelectLook(look.look);
        for (CUIAppBarWnd* bar : {docked, dockedLeft, floating})
            bar->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        Pump(100);
        const std::string base = std::string(dir ? dir : "/tmp") + "/";
        EXPECT_TRUE(SaveScreenArea(floating->GetSafeHwnd(), base + "floating-" + look.file));
        EXPECT_TRUE(SaveScreenArea(docked->GetSafeHwnd(), base + "docked-" + look.file));
        EXPECT_TRUE(SaveScreenArea(dockedLeft->GetSafeHwnd(), base + "docked-left-" + look.file));
    }
    CUIVisualManager::SelectLook(nullptr);
    caption.DestroyWindow();
}

} // namespace
