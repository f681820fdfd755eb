// Auto-hide in a frame that offers it on its right and bottom sides (the
// program's own frames never do): a pane goes onto a strip, slides out on
// the pane's timers tick by tick and comes back docked.
#include <gtest/gtest.h>

#include "framework/App.h"
#include "tests/ui/DockTestFrame.h"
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
#include "ui/frame/VisualManager.h"

using uitest::CTestDockFrame;
using uitest::PumpMessages;

namespace {

// Not 0xE900: the test frame places the child with that id as its view.
const UINT kBrowseId = 0xE910;
const UINT kPreviewId = 0xE911;

DWORD g_now = 1000;
DWORD FakeNow() { return g_now; }

class AutoHideTest : public ::testing::Test
{
protected:
    CWinApp app{"OrvaneAutoHide"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        CUIVisualManager::SelectLook(nullptr);
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 840, 640)));
        ASSERT_TRUE(frame->dockManager.EnableAutoHideSides(CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM));
        PumpMessages();
    }
    void TearDown() override
    {
        GetGlobalData().isRemoteSession = FALSE;
        CUIFrameDockManager::SetHoverClock(nullptr);
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        PumpMessages();
        AfxDeleteTempMaps();
    }

    BOOL MakePane(CUIDockingControlBar& pane, LPCSTR caption, UINT id, CSize size, DWORD side)
    {
        if (!pane.CreatePane(caption, frame, CRect(CPoint(0, 0), size), TRUE, id, WS_CHILD | WS_VISIBLE | side))
            return FALSE;
        pane.SetEnabledAlignment(CBRS_ALIGN_ANY);
        return pane.DockToFrameEdge(side & CBRS_ALIGN_ANY, nullptr);
    }
    CRect InFrame(const CWnd& wnd) const
    {
        CRect rect;
        wnd.GetWindowRect(&rect);
        frame->ScreenToClient(&rect);
        return rect;
    }
    CUIAutoHideDockBar* AutoHideDockBar(DWORD side) const
    {
        CUIDockBar* bar = frame->dockManager.FindEdgeDockBar(side, FALSE);
        return bar != nullptr && bar->IsKindOf(RUNTIME_CLASS(CUIAutoHideDockBar))
                   ? static_cast<CUIAutoHideDockBar*>(bar)
                   : nullptr;
    }
    // Delivers the slide timer until the slide is over; the tick count.
    int RunSlide(CUIDockingControlBar& pane, UINT timer)
    {
        int ticks = 0;
        do {
            pane.SendMessage(WM_TIMER, timer, 0);
            ticks++;
        } while (ticks < 100 && !pane.IsSlideFinished(timer == 2));
        return ticks;
    }

    CTestDockFrame* frame = nullptr;
};

TEST_F(AutoHideTest, OnlyOfferedSidesGetAnAutoHideDockBarAndAPin)
{
    EXPECT_NE(AutoHideDockBar(CBRS_ALIGN_RIGHT), nullptr);
    EXPECT_NE(AutoHideDockBar(CBRS_ALIGN_BOTTOM), nullptr);
    EXPECT_EQ(AutoHideDockBar(CBRS_ALIGN_LEFT), nullptr);
    EXPECT_EQ(frame->dockManager.GetAutoHideSides(), (DWORD)(CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM));

    CUIDockingControlBar right, left;
    ASSERT_TRUE(MakePane(right, "Browse", kBrowseId, CSize(240, 300), CBRS_RIGHT));
    ASSERT_TRUE(MakePane(left, "Preview", kPreviewId, CSize(200, 300), CBRS_LEFT));
    PumpMessages();
    EXPECT_TRUE(right.CanAutoHide());
    EXPECT_FALSE(left.CanAutoHide());
    EXPECT_EQ(left.SwitchAutoHide(TRUE, CBRS_ALIGN_LEFT, nullptr, FALSE), nullptr)
        << "no strip on a side without an auto-hide dock bar";
}

TEST_F(AutoHideTest, APaneGoesOntoAStripSlidesOutAndComesBackDocked)
{
    CUIDockingControlBar pane;
    ASSERT_TRUE(MakePane(pane, "Browse", kBrowseId, CSize(240, 300), CBRS_RIGHT));
    PumpMessages();
    const CRect docked = InFrame(pane);

    CUIAutoHideToolBar* strip = pane.SwitchAutoHide(TRUE, CBRS_ALIGN_RIGHT, nullptr, FALSE);
    ASSERT_NE(strip, nullptr);
    PumpMessages();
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
    EXPECT_TRUE(pane.IsWindowVisible());
    const int in = RunSlide(pane, 2);
    const CRect dockBar = InFrame(*AutoHideDockBar(CBRS_ALIGN_RIGHT));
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
    EXPECT_EQ(RunSlide(pane, 2), 1);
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
    ASSERT_TRUE(MakePane(right, "Browse", kBrowseId, CSize(240, 300), CBRS_RIGHT));
    ASSERT_TRUE(MakePane(bottom, "Preview", kPreviewId, CSize(300, 120), CBRS_BOTTOM));
    PumpMessages();
    ASSERT_NE(right.SwitchAutoHide(TRUE, CBRS_ALIGN_RIGHT, nullptr, FALSE), nullptr);
    ASSERT_NE(bottom.SwitchAutoHide(TRUE, CBRS_ALIGN_BOTTOM, nullptr, FALSE), nullptr);
    PumpMessages();

    right.Slide(TRUE, TRUE);
    RunSlide(right, 2);
    ASSERT_TRUE(right.IsWindowVisible());
    bottom.Slide(TRUE, TRUE);
    // The shown pane started its hiding slide: its timer 1 runs.
    EXPECT_TRUE(::KillTimer(right.GetSafeHwnd(), 1));
    EXPECT_FALSE(::KillTimer(bottom.GetSafeHwnd(), 1));
    RunSlide(right, 1);
    EXPECT_FALSE(right.IsWindowVisible());
    RunSlide(bottom, 2);
    const CRect dockBar = InFrame(*AutoHideDockBar(CBRS_ALIGN_BOTTOM));
    EXPECT_EQ(InFrame(bottom).bottom, dockBar.top);
}

TEST_F(AutoHideTest, HoveringAButtonSlidesThePaneInOnlyAfterTheDelayAndLeavingSlidesItOut)
{
    CUIFrameDockManager::SetHoverClock(FakeNow);
    CUIDockingControlBar right, bottom;
    ASSERT_TRUE(MakePane(right, "Browse", kBrowseId, CSize(240, 300), CBRS_RIGHT));
    ASSERT_TRUE(MakePane(bottom, "Preview", kPreviewId, CSize(300, 120), CBRS_BOTTOM));
    PumpMessages();
    CUIAutoHideToolBar* strip = right.SwitchAutoHide(TRUE, CBRS_ALIGN_RIGHT, nullptr, FALSE);
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(bottom.SwitchAutoHide(TRUE, CBRS_ALIGN_BOTTOM, nullptr, FALSE), nullptr);
    frame->RecalcLayout();
    uitest::Pump(50);

    CUIAutoHideButton* button = strip->FindPaneButton(&right);
    ASSERT_NE(button, nullptr);
    CRect onScreen = button->GetRect();
    strip->ClientToScreen(&onScreen);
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
    strip->SendMessage(WM_TIMER, CUIAutoHideToolBar::kHoverTimer, 0);
    EXPECT_FALSE(strip->IsHoverPending());
    EXPECT_TRUE(right.IsWindowVisible());
    RunSlide(right, 2);
    const CRect dockBar = InFrame(*AutoHideDockBar(CBRS_ALIGN_RIGHT));
    EXPECT_EQ(InFrame(right).right, dockBar.left);
    EXPECT_EQ(InFrame(right).Width(), 240) << "the pane keeps its width over the client area";
    uitest::Pump(50);

    // Strips on two sides, the right pane out over the client area.
    const std::string shot = "/tmp/helperA_autohide.bmp";
    EXPECT_TRUE(uitest::SaveScreenArea(frame->GetSafeHwnd(), shot));

    // The mouse leaves pane and strip: the check timer starts the hide.
    CRect client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    uitest::MoveTo(CPoint(client.left + 100, client.top + 100));
    ::KillTimer(right.GetSafeHwnd(), 1);
    right.SendMessage(WM_TIMER, 3, 0);
    EXPECT_TRUE(::KillTimer(right.GetSafeHwnd(), 1)) << "the hiding slide started";
    RunSlide(right, 1);
    EXPECT_FALSE(right.IsWindowVisible());
}

TEST_F(AutoHideTest, TheRightStripStopsShortOfTheBottomStripByItsHeight)
{
    CUIDockingControlBar right, bottom;
    ASSERT_TRUE(MakePane(right, "Browse", kBrowseId, CSize(240, 300), CBRS_RIGHT));
    ASSERT_TRUE(MakePane(bottom, "Preview", kPreviewId, CSize(300, 120), CBRS_BOTTOM));
    PumpMessages();
    ASSERT_NE(right.SwitchAutoHide(TRUE, CBRS_ALIGN_RIGHT, nullptr, FALSE), nullptr);
    ASSERT_NE(bottom.SwitchAutoHide(TRUE, CBRS_ALIGN_BOTTOM, nullptr, FALSE), nullptr);
    frame->RecalcLayout();
    PumpMessages();

    CUIAutoHideDockBar* rightBar = AutoHideDockBar(CBRS_ALIGN_RIGHT);
    CUIAutoHideDockBar* bottomBar = AutoHideDockBar(CBRS_ALIGN_BOTTOM);
    CRect r, b;
    rightBar->GetWindowRect(&r);
    bottomBar->GetWindowRect(&b);
    ASSERT_FALSE(r.IsRectEmpty());
    ASSERT_FALSE(b.IsRectEmpty());
    // The two strips never overlap where the sides meet.
    CRect overlap;
    EXPECT_FALSE(overlap.IntersectRect(&r, &b)) << "right and bottom auto-hide dock bars overlap";
    if (r.bottom == b.top)
        EXPECT_EQ(bottomBar->GetEndOffset(), r.Width());
    if (r.left == b.right)
        EXPECT_EQ(rightBar->GetEndOffset(), b.Height());
}

TEST_F(AutoHideTest, ThePinButtonPutsThePaneAwayAndBringsItBack)
{
    CUIDockingControlBar pane;
    ASSERT_TRUE(MakePane(pane, "Browse", kBrowseId, CSize(240, 300), CBRS_RIGHT));
    frame->RecalcLayout();
    uitest::Pump(50);
    const CRect docked = InFrame(pane);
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
    ASSERT_TRUE(uitest::PumpUntil([&] { return !pane.IsWindowVisible(); }, 3000));
    EXPECT_TRUE(pane.IsAutoHidden());
    CUIAutoHideToolBar* strip = pane.GetAutoHideStrip();
    ASSERT_NE(strip, nullptr);
    const HWND hStrip = strip->GetSafeHwnd();

    // Out again, then the pin docks it back where it was.
    pane.Slide(TRUE, TRUE);
    ASSERT_TRUE(uitest::PumpUntil([&] { return pane.IsSlideFinished(TRUE) && pane.IsSlideOutIdle(); }, 3000));
    pane.SetHoldOpen(TRUE);  // the check timer must not take it away meanwhile
    uitest::Click(pinCentre());
    uitest::Pump(50);
    EXPECT_FALSE(pane.IsAutoHidden());
    EXPECT_FALSE(::IsWindow(hStrip));
    EXPECT_TRUE(pane.IsWindowVisible());
    EXPECT_EQ(InFrame(pane), docked);
}

TEST_F(AutoHideTest, AutoHiddenPanesComeBackOnTheirSidesFromTheSavedLayoutByteForByte)
{
    const std::string profile = "Software\\" + uitest::UniqueTitle("OrvaneAutoHide") + "\\";
    const std::string key = profile + "ORDockManager-7";
    CUIDockingControlBar right, bottom;
    ASSERT_TRUE(MakePane(right, "Browse", kBrowseId, CSize(240, 300), CBRS_RIGHT));
    ASSERT_TRUE(MakePane(bottom, "Preview", kPreviewId, CSize(300, 120), CBRS_BOTTOM));
    PumpMessages();
    ASSERT_NE(right.SwitchAutoHide(TRUE, CBRS_ALIGN_RIGHT, nullptr, FALSE), nullptr);
    ASSERT_NE(bottom.SwitchAutoHide(TRUE, CBRS_ALIGN_BOTTOM, nullptr, FALSE), nullptr);
    frame->RecalcLayout();
    PumpMessages();
    ASSERT_TRUE(frame->SaveLayout(profile.c_str(), 7));
    const uitest::RawValue first = uitest::ReadRaw(key, "DockingCBAndSliders");
    ASSERT_TRUE(first.found);
    // Three empty sections, then both panes as auto-hidden records.
    ASSERT_GE(first.bytes.size(), 16u);
    EXPECT_EQ(first.bytes[12], 2) << uitest::Hex(first.bytes);

    frame->DestroyWindow();
    PumpMessages();
    frame = new CTestDockFrame;
    ASSERT_TRUE(frame->Make(CRect(40, 40, 840, 640)));
    ASSERT_TRUE(frame->dockManager.EnableAutoHideSides(CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM));
    CUIDockingControlBar right2, bottom2;
    ASSERT_TRUE(MakePane(right2, "Browse", kBrowseId, CSize(240, 300), CBRS_RIGHT));
    ASSERT_TRUE(MakePane(bottom2, "Preview", kPreviewId, CSize(300, 120), CBRS_BOTTOM));
    PumpMessages();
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

    ASSERT_TRUE(frame->SaveLayout(profile.c_str(), 7));
    const uitest::RawValue second = uitest::ReadRaw(key, "DockingCBAndSliders");
    EXPECT_EQ(second.bytes, first.bytes) << "first  " << uitest::Hex(first.bytes) << "\nsecond "
                                         << uitest::Hex(second.bytes);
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
    ASSERT_EQ(dockBar->CollectGroup(stripB).size(), 2u);
    stripA->SetActiveInGroup(TRUE);
    EXPECT_FALSE(stripB->IsActiveInGroup()) << "activating one strip deactivates the rest of its group";

    // Strips of a group touch; the next group starts 14 pixels on.
    CRect a, b;
    stripA->GetWindowRect(&a);
    stripB->GetWindowRect(&b);
    EXPECT_EQ(b.top, a.bottom - 1);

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
    pane.DestroyWindow();
    PumpMessages();
    EXPECT_FALSE(::IsWindow(hStrip)) << "a strip whose only button's pane is gone";
    EXPECT_TRUE(frame->dockManager.GetAutoHideSliders().empty());
    // The layout and a repaint run without the pane.
    frame->RecalcLayout();
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages();
}

} // namespace
