// Auto-hide in a frame that offers it on its right and bottom sides (the
// program's own frames never do): a pane goes onto a strip, slides out on
// the pane's timers tick by tick and comes back docked.
#include <gtest/gtest.h>

#include <functional>

#include "framework/App.h"
#include "tests/ui/DockFrameFixture.h"
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/docking/AutoHideButton.h"
#include "ui/docking/AutoHideDockBar.h"
#include "ui/docking/AutoHideToolBar.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/docking/Slider.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/Workspace.h"
#include "ui/frame/VisualManager.h"

using uitest::CTestDockFrame;
using uitest::PumpMessages;

namespace {

// Not 0xE900: the test frame places the child with that id as its view.
const UINT kBrowseId = 0xE910;
const UINT kPreviewId = 0xE911;

// The hover tests set this clock by hand. It is shared by the whole file and keeps its last value,
// so a test has to set it before the mouse reaches a button.
DWORD g_now = 1000;
DWORD FakeNow() { return g_now; }

// Runs each test in a frame 800 wide and 600 high that offers auto-hide on its right and bottom
// sides. The helpers dock panes, put them onto strips, measure windows in the frame's client
// coordinates and drive the slide timers by hand, so that tick counts do not depend on real time.
class AutoHideTest : public uitest::DockFrameFixture
{
protected:
    AutoHideTest()
        : DockFrameFixture("OrvaneAutoHide", CRect(40, 40, 840, 640), CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM)
    {
    }
    void SetUp() override
    {
        DockFrameFixture::SetUp();
        // Goes back to the base look before each test, because the look decides which strips show
        // their text and so how long the buttons are.
        CUIVisualManager::SelectLook(nullptr);
    }

    BOOL MakePane(CUIDockingControlBar& pane, LPCSTR caption, UINT id, CSize size, DWORD side)
    {
        if (!pane.CreatePane(caption, frame, CRect(CPoint(0, 0), size), TRUE, id, WS_CHILD | WS_VISIBLE | side))
            return FALSE;
        pane.SetEnabledAlignment(CBRS_ALIGN_ANY);
        // CBRS_RIGHT and its like carry a border bit beside the alignment bit; the mask leaves
        // only the side to dock at. The result is FALSE if either creating or docking fails, and
        // laying out is left to the caller.
        return pane.DockToFrameEdge(side & CBRS_ALIGN_ANY, nullptr);
    }
    // The two panes most tests use: "Browse" docked right, "Preview" docked
    // at the bottom.
    void MakeRightAndBottom(CUIDockingControlBar& right, CUIDockingControlBar& bottom)
    {
        // A failing ASSERT returns from this helper only, so a caller that goes on to use the
        // panes has to ask HasFatalFailure itself.
        ASSERT_TRUE(MakePane(right, "Browse", kBrowseId, CSize(240, 300), CBRS_RIGHT));
        ASSERT_TRUE(MakePane(bottom, "Preview", kPreviewId, CSize(300, 120), CBRS_BOTTOM));
        PumpMessages();
    }
    // The same two panes, each auto-hidden on its own side and laid out;
    // the right pane's strip.
    CUIAutoHideToolBar* AutoHideRightAndBottom(CUIDockingControlBar& right, CUIDockingControlBar& bottom)
    {
        MakeRightAndBottom(right, bottom);
        if (HasFatalFailure())
            return nullptr;
        CUIAutoHideToolBar* strip = right.SwitchAutoHide(TRUE, CBRS_ALIGN_RIGHT, nullptr, FALSE);
        // An ASSERT cannot stand in a function that returns a value, so a failure is only recorded
        // here and the caller has to check the returned strip for null.
        EXPECT_NE(strip, nullptr);
        EXPECT_NE(bottom.SwitchAutoHide(TRUE, CBRS_ALIGN_BOTTOM, nullptr, FALSE), nullptr);
        // Lays the frame out with both strips in place, so that the tests can read final button
        // and dock bar positions.
        frame->RecalcLayout();
        PumpMessages();
        return strip;
    }
    CRect InFrame(const CWnd& wnd) const
    {
        // GetWindowRect answers in screen coordinates. Converted to the frame's client area,
        // rectangles of panes and dock bars can be compared with each other wherever the frame
        // stands.
        CRect rect;
        wnd.GetWindowRect(&rect);
        frame->ScreenToClient(&rect);
        return rect;
    }
    CUIAutoHideDockBar* AutoHideDockBar(DWORD side) const
    {
        // Null both when the side has no dock bar and when the one found is of another kind, so
        // the result also tells whether the side offers auto-hide. The kind is checked before the
        // cast.
        CUIDockBar* bar = frame->dockManager.FindEdgeDockBar(side, FALSE);
        return bar != nullptr && bar->IsKindOf(RUNTIME_CLASS(CUIAutoHideDockBar))
                   ? static_cast<CUIAutoHideDockBar*>(bar)
                   : nullptr;
    }
    // Delivers the slide timer until the slide is over; the tick count.
    int RunSlide(CUIDockingControlBar& pane, UINT timer)
    {
        int ticks = 0;
        // At least one tick is sent, even to a pane that has already arrived, so the result is
        // never 0. The loop pumps no messages itself, which keeps real timer messages out of the
        // count, and gives up after 100 ticks.
        do {
            pane.SendMessage(WM_TIMER, timer, 0);
            // Timer 2 drives the slide in and timer 1 the slide out; the comparison turns the
            // timer into the direction to ask about.
            ticks++;
        } while (ticks < 100 && !pane.IsSlideFinished(timer == 2));
        return ticks;
    }
};

TEST_F(AutoHideTest, OnlyOfferedSidesGetAnAutoHideDockBarAndAPin)
{
    EXPECT_NE(AutoHideDockBar(CBRS_ALIGN_RIGHT), nullptr);
    EXPECT_NE(AutoHideDockBar(CBRS_ALIGN_BOTTOM), nullptr);
    EXPECT_EQ(AutoHideDockBar(CBRS_ALIGN_LEFT), nullptr);
    // The exact mask also rules out the top side, which the three checks above do not ask about.
    EXPECT_EQ(frame->dockManager.GetAutoHideSides(), (DWORD)(CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM));

    CUIDockingControlBar right, left;
    ASSERT_TRUE(MakePane(right, "Browse", kBrowseId, CSize(240, 300), CBRS_RIGHT));
    ASSERT_TRUE(MakePane(left, "Preview", kPreviewId, CSize(200, 300), CBRS_LEFT));
    PumpMessages();
    EXPECT_TRUE(right.CanAutoHide());
    // The left pane docks like the right one; only auto-hide is refused, and switching it on then
    // returns null instead of using another side.
    EXPECT_FALSE(left.CanAutoHide());
    EXPECT_EQ(left.SwitchAutoHide(TRUE, CBRS_ALIGN_LEFT, nullptr, FALSE), nullptr)
        << "no strip on a side without an auto-hide dock bar";
}

TEST_F(AutoHideTest, APaneGoesOntoAStripSlidesOutAndComesBackDocked)
{
    CUIDockingControlBar pane;
    ASSERT_TRUE(MakePane(pane, "Browse", kBrowseId, CSize(240, 300), CBRS_RIGHT));
    PumpMessages();
    // Taken before the pane is put away, as the measure for its width when it slides out and for
    // its right edge when it is docked again.
    const CRect docked = InFrame(pane);

    CUIAutoHideToolBar* strip = pane.SwitchAutoHide(TRUE, CBRS_ALIGN_RIGHT, nullptr, FALSE);
    ASSERT_NE(strip, nullptr);
    PumpMessages();
    // The strip's window is gone by the end of the test. The handle can still be put to IsWindow
    // then, without going through the strip pointer.
    const HWND hStrip = strip->GetSafeHwnd();
    EXPECT_TRUE(pane.IsAutoHidden());
    EXPECT_FALSE(pane.IsWindowVisible());
    EXPECT_EQ(pane.GetAutoHideStrip(), strip);
    ASSERT_NE(strip->FindPaneButton(&pane), nullptr);
    EXPECT_EQ(strip->GetAutoHideDockBar(), AutoHideDockBar(CBRS_ALIGN_RIGHT));
    EXPECT_EQ(frame->dockManager.GetAutoHideSliders().size(), 1u);
    EXPECT_TRUE(strip->IsWindowVisible());

    // Slides in over the client area in twelfths of its width and stops at
    // the strip's dock bar.
    pane.Slide(TRUE, TRUE);
    // The pane is made visible when the slide starts, before its first tick; while hiding it stays
    // visible until the last one.
    EXPECT_TRUE(pane.IsWindowVisible());
    const int in = RunSlide(pane, 2);
    const CRect dockBar = InFrame(*AutoHideDockBar(CBRS_ALIGN_RIGHT));
    // The pane stops beside the strip and does not cover it: its right edge meets the left edge of
    // the dock bar.
    EXPECT_EQ(InFrame(pane).right, dockBar.left);
    EXPECT_EQ(in, 12) << "240 pixels in 20-pixel steps";
    EXPECT_EQ(InFrame(pane).Width(), docked.Width());

    pane.Slide(FALSE, TRUE);
    const int out = RunSlide(pane, 1);
    EXPECT_EQ(out, 12);
    EXPECT_FALSE(pane.IsWindowVisible()) << "a finished hide hides the pane";

    // Over a remote desktop connection the pane slides in one step.
    GetGlobalData().isRemoteSession = TRUE;
    pane.Slide(TRUE, TRUE);
    // With the remote flag set the step is the full width of 240, so the first tick already ends
    // the slide.
    EXPECT_EQ(RunSlide(pane, 2), 1);
    // The flag belongs to the whole program and has to be cleared for the tests that follow. The
    // check before it is an EXPECT, which does not leave the test early, so this line is reached
    // even if it fails.
    GetGlobalData().isRemoteSession = FALSE;

    // Back: docked again, the strip gone with its last button.
    pane.SwitchAutoHide(FALSE, CBRS_ALIGN_RIGHT, nullptr, FALSE);
    PumpMessages();
    EXPECT_FALSE(pane.IsAutoHidden());
    EXPECT_FALSE(::IsWindow(hStrip));
    EXPECT_EQ(pane.GetAutoHideStrip(), nullptr);
    EXPECT_TRUE(pane.IsWindowVisible());
    EXPECT_TRUE(frame->dockManager.GetAutoHideSliders().empty());
    EXPECT_EQ(InFrame(pane).right, docked.right);
}

TEST_F(AutoHideTest, ShowingOnePaneSlidesTheOtherOut)
{
    CUIDockingControlBar right, bottom;
    ASSERT_NE(AutoHideRightAndBottom(right, bottom), nullptr);

    right.Slide(TRUE, TRUE);
    RunSlide(right, 2);
    ASSERT_TRUE(right.IsWindowVisible());
    bottom.Slide(TRUE, TRUE);
    // The shown pane started its hiding slide: its timer 1 runs.
    EXPECT_TRUE(::KillTimer(right.GetSafeHwnd(), 1));
    // KillTimer succeeds only if the timer exists, so it serves as a probe here and below. It also
    // stops the timer, which is why the slide is then finished by hand. The bottom pane is sliding
    // in on timer 2 and so has no timer 1.
    EXPECT_FALSE(::KillTimer(bottom.GetSafeHwnd(), 1));
    RunSlide(right, 1);
    EXPECT_FALSE(right.IsWindowVisible());
    RunSlide(bottom, 2);
    const CRect dockBar = InFrame(*AutoHideDockBar(CBRS_ALIGN_BOTTOM));
    EXPECT_EQ(InFrame(bottom).bottom, dockBar.top);
}

TEST_F(AutoHideTest, HoveringAButtonSlidesThePaneInOnlyAfterTheDelayAndLeavingSlidesItOut)
{
    // Replaces the clock behind the hover delay, so that the test can stand one millisecond before
    // its end without waiting.
    CUIFrameDockManager::SetHoverClock(FakeNow);
    CUIDockingControlBar right, bottom;
    CUIAutoHideToolBar* strip = AutoHideRightAndBottom(right, bottom);
    ASSERT_NE(strip, nullptr);
    uitest::Pump(50);

    CUIAutoHideButton* button = strip->FindPaneButton(&right);
    ASSERT_NE(button, nullptr);
    CRect onScreen = button->GetRect();
    // The button's rectangle is relative to the strip, while the mouse is moved in screen
    // coordinates.
    strip->ClientToScreen(&onScreen);
    // Set before the mouse moves, because the delay counts from the moment the button is entered:
    // 1000 + 400 makes 1400 the first time at which the pane may come.
    g_now = 1000;
    uitest::MoveTo(onScreen.CenterPoint());
    EXPECT_TRUE(strip->IsHoverPending());
    EXPECT_FALSE(right.IsWindowVisible());

    // A tick before 400 ms on the clock changes nothing.
    g_now = 1399;
    strip->SendMessage(WM_TIMER, CUIAutoHideToolBar::kHoverTimer, 0);
    EXPECT_FALSE(right.IsWindowVisible());
    EXPECT_TRUE(strip->IsHoverPending());

    g_now = 1400;
    // Exactly 400 ms have passed, and that is enough; at 1399 it was 399. The same tick ends the
    // waiting state and starts the slide.
    strip->SendMessage(WM_TIMER, CUIAutoHideToolBar::kHoverTimer, 0);
    EXPECT_FALSE(strip->IsHoverPending());
    EXPECT_TRUE(right.IsWindowVisible());
    RunSlide(right, 2);
    const CRect dockBar = InFrame(*AutoHideDockBar(CBRS_ALIGN_RIGHT));
    EXPECT_EQ(InFrame(right).right, dockBar.left);
    EXPECT_EQ(InFrame(right).Width(), 240) << "the pane keeps its width over the client area";
    uitest::Pump(50);

    // Strips on two sides, the right pane out over the client area.
    const std::string shot = "/tmp/helperW_autohide.bmp";
    EXPECT_TRUE(uitest::SaveScreenArea(frame->GetSafeHwnd(), shot));

    // The mouse leaves pane and strip: the check timer starts the hide.
    CRect client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    // A point near the upper left corner lies clear of the strips on the right and bottom and of
    // the 240 wide pane.
    uitest::MoveTo(CPoint(client.left + 100, client.top + 100));
    ::KillTimer(right.GetSafeHwnd(), 1);
    // Timer 1 was removed just before, so one found after this tick can only have been started by
    // the check.
    right.SendMessage(WM_TIMER, 3, 0);
    EXPECT_TRUE(::KillTimer(right.GetSafeHwnd(), 1)) << "the hiding slide started";
    RunSlide(right, 1);
    EXPECT_FALSE(right.IsWindowVisible());
}

TEST_F(AutoHideTest, TheCheckTimerKeepsAShownPaneWhileItIsInUseAndSlidesItOutOtherwise)
{
    CUIDockingControlBar right, bottom;
    CUIAutoHideToolBar* strip = AutoHideRightAndBottom(right, bottom);
    ASSERT_NE(strip, nullptr);

    right.Slide(TRUE, TRUE);
    RunSlide(right, 2);
    ASSERT_TRUE(right.IsWindowVisible());
    // The probe also stops the real check timer. From here on a check happens only when the test
    // sends one, with the cursor and the state it has prepared.
    EXPECT_TRUE(::KillTimer(right.GetSafeHwnd(), 3)) << "a finished show starts the check timer";
    uitest::Pump(20);

    CRect paneRect, clientRect;
    right.GetWindowRect(&paneRect);
    frame->GetClientRect(&clientRect);
    frame->ClientToScreen(&clientRect);
    CRect buttonRect = strip->FindPaneButton(&right)->GetRect();
    strip->ClientToScreen(&buttonRect);
    const CPoint overPane = paneRect.CenterPoint();
    const CPoint overButton = buttonRect.CenterPoint();
    // Outside the pane and its strip, so in the cases that use it the mouse is no reason to keep
    // the pane out.
    const CPoint away(clientRect.left + 60, clientRect.top + 60);

    // Shared by the two steps of the menu case: one creates the menu, the other closes it.
    CUIPopupMenu* popup = nullptr;
    struct Case
    {
        const char* what;
        CPoint cursor;
        // Sets up the one reason for which the pane must stay; the step after the check takes it
        // away again, so that it cannot hold the pane in the next case.
        std::function<void()> before;
        std::function<void()> after;
    } cases[] = {
        {"the mouse over the pane", overPane, [] {}, [] {}},
        {"the mouse over its button", overButton, [] {}, [] {}},
        {"held open", away, [&] { right.SetHoldOpen(TRUE); }, [&] { right.SetHoldOpen(FALSE); }},
        {"a menu open",
         away,
         [&] {
             HMENU menu = ::CreatePopupMenu();
             ::AppendMenuA(menu, MF_STRING, 0x8100, "&Float");
             popup = new CUIPopupMenu;
             // Inside a lambda a failing ASSERT leaves only the lambda; the loop below would still
             // send its check tick.
             ASSERT_TRUE(popup->CreateAndShow(frame, away.x, away.y + 40, menu));
             uitest::Pump(20);
             ASSERT_EQ(ActivePopupMenu, popup);
         },
         [&] {
             // The menu may have closed by itself meanwhile, so the pointer is used only if its
             // window is still alive.
             if (uitest::Alive(popup))
                 popup->DestroyWindow();
             uitest::Pump(20);
         }},
        {"the focus inside the pane",
         away,
         [&] {
             right.SetFocus();
             // The focus alone is not enough: the check goes by the active caption, which is
             // updated in the idle pass. No idle loop runs here, so the pass is called by hand,
             // both after taking the focus and after giving it back.
             right.RefreshCommandUI(frame, TRUE);  // the idle pass marks the caption active
             ASSERT_TRUE(right.IsCaptionActive());
         },
         [&] {
             frame->SetFocus();
             right.RefreshCommandUI(frame, TRUE);
         }},
    };
    for (const Case& c : cases) {
        uitest::MoveTo(c.cursor);
        c.before();
        // The cursor and the reason to stay are both in place before the tick. With no timer 1
        // afterwards, the check has left the pane alone.
        right.SendMessage(WM_TIMER, 3, 0);
        EXPECT_FALSE(::KillTimer(right.GetSafeHwnd(), 1)) << c.what << ": no hiding slide";
        EXPECT_TRUE(right.IsWindowVisible()) << c.what;
        c.after();
    }

    // Nothing holds it: the tick starts the hide and ends the check timer.
    uitest::MoveTo(away);
    ::SetTimer(right.GetSafeHwnd(), 3, 700, nullptr);
    // The check timer was stopped by the probe at the start of the test and has just been set
    // again, so that its end can be seen. This single tick must do both: remove timer 3 and start
    // timer 1.
    right.SendMessage(WM_TIMER, 3, 0);
    EXPECT_FALSE(::KillTimer(right.GetSafeHwnd(), 3)) << "the check timer ends with the hide";
    EXPECT_TRUE(::KillTimer(right.GetSafeHwnd(), 1)) << "the hiding slide started";
    RunSlide(right, 1);
    EXPECT_FALSE(right.IsWindowVisible());
}

TEST_F(AutoHideTest, ClickingAButtonFocusesItsPaneWhichThenStaysOutAfterTheMouseLeaves)
{
    CUIFrameDockManager::SetHoverClock(FakeNow);
    CUIDockingControlBar right;
    ASSERT_TRUE(MakePane(right, "Browse", kBrowseId, CSize(240, 300), CBRS_RIGHT));
    PumpMessages();
    CUIAutoHideToolBar* strip = right.SwitchAutoHide(TRUE, CBRS_ALIGN_RIGHT, nullptr, FALSE);
    ASSERT_NE(strip, nullptr);
    frame->RecalcLayout();
    uitest::Pump(50);

    CRect onScreen = strip->FindPaneButton(&right)->GetRect();
    strip->ClientToScreen(&onScreen);
    // The click also brings the mouse onto the button, so the hover delay counts from 5000 and
    // ends at 5400.
    g_now = 5000;
    uitest::Click(onScreen.CenterPoint());
    uitest::Pump(20);
    // The pane holds the focus while it is still hidden; the click and the hover delay work
    // independently of each other.
    EXPECT_EQ(::GetFocus(), right.GetSafeHwnd()) << "the click gives the pane the focus";
    EXPECT_FALSE(right.IsWindowVisible()) << "but slides nothing in before the hover delay";

    g_now = 5400;
    strip->SendMessage(WM_TIMER, CUIAutoHideToolBar::kHoverTimer, 0);
    RunSlide(right, 2);
    ASSERT_TRUE(right.IsWindowVisible());
    right.RefreshCommandUI(frame, TRUE);  // the idle pass marks the focused pane's caption active

    CRect client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    // With the mouse away from pane and strip, only the focus is left to keep the pane out.
    uitest::MoveTo(CPoint(client.left + 60, client.top + 60));
    right.SendMessage(WM_TIMER, 3, 0);
    EXPECT_FALSE(::KillTimer(right.GetSafeHwnd(), 1)) << "a focused pane does not slide back";
    EXPECT_TRUE(right.IsWindowVisible());
}

TEST_F(AutoHideTest, TheLookDecidesWhetherInactiveStripsOfAGroupShowTheirText)
{
    CUIDockingControlBar first, second;
    ASSERT_TRUE(MakePane(first, "Browse", kBrowseId, CSize(240, 300), CBRS_RIGHT));
    ASSERT_TRUE(MakePane(second, "Preview folder", kPreviewId, CSize(240, 200), CBRS_RIGHT));
    PumpMessages();
    CUIAutoHideToolBar* stripA = first.SwitchAutoHide(TRUE, CBRS_ALIGN_RIGHT, nullptr, FALSE);
    CUIAutoHideToolBar* stripB = second.SwitchAutoHide(TRUE, CBRS_ALIGN_RIGHT, nullptr, FALSE);
    ASSERT_NE(stripA, nullptr);
    ASSERT_NE(stripB, nullptr);
    // The flags join two separately hidden panes into one group, the first strip marked as its
    // start and the second as its end. The group matters because only its inactive strips may drop
    // their text.
    stripA->SetGroupFlags(TRUE, FALSE, FALSE);
    stripB->SetGroupFlags(FALSE, TRUE, FALSE);
    stripA->SetActiveInGroup(TRUE);
    CUIAutoHideButton* inactive = stripB->FindPaneButton(&second);
    ASSERT_NE(inactive, nullptr);
    // Panes without icons: the length along a side strip is the text's
    // height-turned extent plus 4 and the 22-pixel gap.
    const int withoutText = 4 + 22;

    // The base look's constructor asks for icons only on inactive strips.
    CUIVisualManager::SelectLook(nullptr);
    EXPECT_EQ(CUIFrameDockManager::autoHideButtonOption, 1);
    // On a side strip the length of a button is its height, so cy is compared: 4 + 22 = 26 when
    // the text is left out.
    EXPECT_EQ(inactive->CalcButtonSize().cy, withoutText);
    EXPECT_GT(stripA->FindPaneButton(&first)->CalcButtonSize().cy, withoutText) << "the active strip shows its text";

    // A look that shows every text (as the Visual Studio 2005 look does).
    CUIFrameDockManager::autoHideButtonOption = 0;
    const int full = inactive->CalcButtonSize().cy;
    EXPECT_GT(full, withoutText);
    // Changes only the active state. If the option were ignored, the button would have been at 26
    // while inactive and would grow now.
    stripB->SetActiveInGroup(TRUE);
    EXPECT_EQ(inactive->CalcButtonSize().cy, full) << "active or not, the same length";
    // The option is static and was overwritten by hand above; the base look's constructor sets it
    // back to icons only for the tests that follow.
    CUIVisualManager::SelectLook(nullptr);
}

TEST_F(AutoHideTest, TheRightAndBottomStripsShareTheirCornerWithoutOverlapping)
{
    // The side offered first lies outside the other: offered together the
    // bottom runs under the right strip; the right one offered first runs
    // the full height beside the bottom strip, which then ends short of it
    // and the right strip's end gives way by the bottom strip's height.
    struct Case
    {
        const char* what;
        BOOL rightFirst;
    } cases[] = {{"bottom outside", FALSE}, {"right outside", TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The new frame offers either the right side alone or no side at all; the next line then
        // enables both. That makes the right side the earlier one in the second case and lets both
        // come together in the first.
        ASSERT_NO_FATAL_FAILURE(RemakeFrame(c.rightFirst ? CBRS_ALIGN_RIGHT : 0));
        ASSERT_TRUE(frame->dockManager.EnableAutoHideSides(CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM));
        CUIDockingControlBar right, bottom;
        ASSERT_NE(AutoHideRightAndBottom(right, bottom), nullptr);

        CUIAutoHideDockBar* rightBar = AutoHideDockBar(CBRS_ALIGN_RIGHT);
        CUIAutoHideDockBar* bottomBar = AutoHideDockBar(CBRS_ALIGN_BOTTOM);
        CRect r, b;
        rightBar->GetWindowRect(&r);
        bottomBar->GetWindowRect(&b);
        // IntersectRect also reports no overlap when one of the rectangles is empty, so the check
        // below means something only once both dock bars are known to have a size.
        ASSERT_FALSE(r.IsRectEmpty()) << c.what;
        ASSERT_FALSE(b.IsRectEmpty()) << c.what;
        CRect overlap;
        EXPECT_FALSE(overlap.IntersectRect(&r, &b)) << c.what << ": the dock bars overlap";
        if (!c.rightFirst) {
            EXPECT_EQ(r.bottom, b.top) << c.what;
            // The bottom bar runs through the corner, so it gives way by the right bar's width,
            // while the right bar ends above it and needs no offset.
            EXPECT_EQ(bottomBar->GetEndOffset(), r.Width()) << c.what;
            EXPECT_EQ(rightBar->GetEndOffset(), 0) << c.what;
        } else {
            EXPECT_EQ(b.right, r.left) << c.what;
            EXPECT_EQ(rightBar->GetEndOffset(), b.Height()) << c.what;
        }
        // The panes belong to this turn's frame and are destroyed before the next turn makes a new
        // one.
        right.DestroyWindow();
        bottom.DestroyWindow();
    }
}

TEST_F(AutoHideTest, ThePinButtonPutsThePaneAwayAndBringsItBack)
{
    CUIDockingControlBar pane;
    ASSERT_TRUE(MakePane(pane, "Browse", kBrowseId, CSize(240, 300), CBRS_RIGHT));
    frame->RecalcLayout();
    uitest::Pump(50);
    const CRect docked = InFrame(pane);
    // Works out the position anew at each call, because the pane has moved between the two clicks.
    // A missing or hidden pin gives (-1, -1), which the first click is guarded against. The pin's
    // rectangle counts from the corner of the pane's window, not of its client area.
    auto pinCentre = [&pane]() {
        CRect window;
        pane.GetWindowRect(&window);
        CUIPaneCaptionButton* pin = pane.FindCaptionButton(UIHT_PIN);
        return pin != nullptr && !pin->hidden ? window.TopLeft() + pin->GetRect().CenterPoint() : CPoint(-1, -1);
    };
    const CPoint pin = pinCentre();
    ASSERT_NE(pin, CPoint(-1, -1)) << "a side offering auto-hide shows the pin";

    uitest::Click(pin);
    // The animated switch slides the pane out on its own timer.
    ASSERT_TRUE(uitest::PumpUntil([&] { return !pane.IsWindowVisible(); }));
    EXPECT_TRUE(pane.IsAutoHidden());
    CUIAutoHideToolBar* strip = pane.GetAutoHideStrip();
    ASSERT_NE(strip, nullptr);
    const HWND hStrip = strip->GetSafeHwnd();

    // Out again, then the pin docks it back where it was.
    pane.Slide(TRUE, TRUE);
    // Here the real timers run, so the test waits for the pane to arrive and for no slide out to
    // be under way; otherwise the pin could move between measuring and clicking.
    ASSERT_TRUE(uitest::PumpUntil([&] { return pane.IsSlideFinished(TRUE) && pane.IsSlideOutIdle(); }));
    pane.SetHoldOpen(TRUE);  // the check timer must not take it away meanwhile
    uitest::Click(pinCentre());
    uitest::Pump(50);
    EXPECT_FALSE(pane.IsAutoHidden());
    EXPECT_FALSE(::IsWindow(hStrip));
    EXPECT_TRUE(pane.IsWindowVisible());
    // The whole rectangle must match, position and size, not just the edge at the strip.
    EXPECT_EQ(InFrame(pane), docked);
}

TEST_F(AutoHideTest, AutoHiddenPanesComeBackOnTheirSidesFromTheSavedLayoutByteForByte)
{
    // A name of its own for each run keeps earlier saved layouts out of the comparison.
    const std::string profile = "Software\\" + uitest::UniqueTitle("OrvaneAutoHide") + "\\";
    const std::string key = profile + "ORDockManager-7";
    CUIDockingControlBar right, bottom;
    ASSERT_NE(AutoHideRightAndBottom(right, bottom), nullptr);
    ASSERT_TRUE(frame->SaveLayout(profile.c_str(), 7));
    const uitest::RawValue first = uitest::ReadRaw(key, "DockingCBAndSliders");
    ASSERT_TRUE(first.found);
    // Three empty sections, then both panes as auto-hidden records.
    ASSERT_GE(first.bytes.size(), 16u);
    // The three empty sections take 12 bytes, four each, so the next byte starts the count of
    // auto-hidden panes: 2. The length check above makes the index valid.
    EXPECT_EQ(first.bytes[12], 2) << uitest::Hex(first.bytes);

    ASSERT_NO_FATAL_FAILURE(RemakeFrame(CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM));
    // New pane objects with the same ids, docked normally at first. That they are auto-hidden
    // below can therefore only come from the loaded layout.
    CUIDockingControlBar right2, bottom2;
    MakeRightAndBottom(right2, bottom2);
    ASSERT_TRUE(frame->LoadLayout(profile.c_str(), 7));
    frame->ApplyLayout();
    frame->RecalcLayout();
    PumpMessages();

    EXPECT_TRUE(right2.IsAutoHidden());
    EXPECT_TRUE(bottom2.IsAutoHidden());
    ASSERT_NE(right2.GetAutoHideStrip(), nullptr);
    ASSERT_NE(bottom2.GetAutoHideStrip(), nullptr);
    EXPECT_EQ(right2.GetAutoHideStrip()->GetAutoHideDockBar(), AutoHideDockBar(CBRS_ALIGN_RIGHT));
    EXPECT_EQ(bottom2.GetAutoHideStrip()->GetAutoHideDockBar(), AutoHideDockBar(CBRS_ALIGN_BOTTOM));
    EXPECT_FALSE(right2.IsWindowVisible());

    // Overwrites the same key, which is why the first value was read into memory before the frame
    // was remade. Equal bytes show that loading has neither lost, added nor reordered anything.
    ASSERT_TRUE(frame->SaveLayout(profile.c_str(), 7));
    const uitest::RawValue second = uitest::ReadRaw(key, "DockingCBAndSliders");
    EXPECT_EQ(second.bytes, first.bytes) << "first  " << uitest::Hex(first.bytes) << "\nsecond "
                                         << uitest::Hex(second.bytes);
    // Because the name is new in each run, keys left behind would pile up in the registry.
    uitest::DeleteTree(profile);
}

TEST_F(AutoHideTest, RestoringAGroupOfStripsDocksTheFirstPaneAndTabsTheOthers)
{
    CUIDockingControlBar first, second;
    ASSERT_TRUE(MakePane(first, "Browse", kBrowseId, CSize(240, 300), CBRS_RIGHT));
    ASSERT_TRUE(MakePane(second, "Preview", kPreviewId, CSize(240, 200), CBRS_RIGHT));
    PumpMessages();
    CUIAutoHideToolBar* stripA = first.SwitchAutoHide(TRUE, CBRS_ALIGN_RIGHT, nullptr, FALSE);
    CUIAutoHideToolBar* stripB = second.SwitchAutoHide(TRUE, CBRS_ALIGN_RIGHT, nullptr, FALSE);
    ASSERT_NE(stripA, nullptr);
    ASSERT_NE(stripB, nullptr);
    // One group, as a tabbed pane's tabs make it; the second strip active.
    stripA->SetGroupFlags(TRUE, FALSE, FALSE);
    stripB->SetGroupFlags(FALSE, TRUE, FALSE);
    stripB->SetActiveInGroup(TRUE);
    EXPECT_FALSE(stripA->IsActiveInGroup());
    CUIAutoHideDockBar* dockBar = AutoHideDockBar(CBRS_ALIGN_RIGHT);
    // The group is collected from its second strip and still has both members, so any strip of it
    // will do as the starting point.
    ASSERT_EQ(dockBar->CollectGroup(stripB).size(), 2u);
    stripA->SetActiveInGroup(TRUE);
    EXPECT_FALSE(stripB->IsActiveInGroup()) << "activating one strip deactivates the rest of its group";

    // Strips of a group touch; the next group starts 14 pixels on.
    CRect a, b;
    stripA->GetWindowRect(&a);
    stripB->GetWindowRect(&b);
    // Neighbours in a group share one row of pixels, hence the 1 taken off.
    EXPECT_EQ(b.top, a.bottom - 1);

    // Called with the second strip, yet the first pane is the one docked and the second becomes
    // its tab: the order in the group decides, not the strip passed in. The strip pointers are not
    // used after this.
    dockBar->RestoreGroup(stripB);
    PumpMessages();
    EXPECT_FALSE(first.IsAutoHidden());
    EXPECT_FALSE(second.IsAutoHidden());
    EXPECT_TRUE(second.IsTabbed()) << "the second pane became a tab of the first";
    EXPECT_TRUE(first.IsTabbed());
}

TEST_F(AutoHideTest, APaneDestroyedWhileAutoHiddenLeavesNoStripBehind)
{
    CUIDockingControlBar pane;
    ASSERT_TRUE(MakePane(pane, "Browse", kBrowseId, CSize(240, 300), CBRS_RIGHT));
    PumpMessages();
    CUIAutoHideToolBar* strip = pane.SwitchAutoHide(TRUE, CBRS_ALIGN_RIGHT, nullptr, FALSE);
    ASSERT_NE(strip, nullptr);
    const HWND hStrip = strip->GetSafeHwnd();
    // Only the window is destroyed; the pane object lives until the end of the test. The strip
    // still has a button for it and must notice by itself that the pane is gone.
    pane.DestroyWindow();
    PumpMessages();
    EXPECT_FALSE(::IsWindow(hStrip)) << "a strip whose only button's pane is gone";
    EXPECT_TRUE(frame->dockManager.GetAutoHideSliders().empty());
    // The layout and a repaint run without the pane.
    frame->RecalcLayout();
    // RDW_UPDATENOW paints before the call returns, so a strip or slider still holding on to the
    // destroyed pane would be drawn right here, inside the test.
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages();
}

} // namespace
