// A floating pane's frame as the user meets it: its own caption, borders and
// close button (no system caption), the hit test the window manager asks,
// the caption tooltip in ANSI and wide form, and the real mouse on the close
// button, on the caption (a drag moves the frame) and a caption
// double-click that docks the pane back.
#include <gtest/gtest.h>

#include "InputSupport.h"
#include "UiTestSupport.h"
#include "DockTestFrame.h"

#include <commctrl.h>
#include <stdlib.h>
#include <string>

#include "framework/Frame.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/frame/VisualManager.h"

using namespace uitest;

namespace {

const UINT kPaneId = 0xE901;

class MiniFrameWndTest : public ::testing::Test
{
protected:
    CWinApp app{"OrvaneMiniFrame"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        CUIVisualManager::SelectLook(nullptr);
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 840, 640)));
        PumpMessages();
        ASSERT_TRUE(pane.CreatePane("Browse", frame, CRect(0, 0, 200, 150), TRUE, kPaneId,
                                    WS_CHILD | WS_VISIBLE | CBRS_LEFT));
        pane.SetEnabledAlignment(CBRS_ALIGN_ANY);
        ASSERT_TRUE(pane.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
        ASSERT_TRUE(pane.FloatBar(CRect(300, 250, 520, 420), UIDM_CONTEXT_MENU, true));
        PumpMessages();
        mini = pane.GetParentMiniFrame();
        ASSERT_NE(mini, nullptr);
        mini->ShowWindow(SW_SHOWNOACTIVATE);
        PumpMessages();
    }
    void TearDown() override
    {
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        PumpMessages();
        AfxDeleteTempMaps();
    }

    CRect Window() const
    {
        CRect rect;
        mini->GetWindowRect(&rect);
        return rect;
    }
    // The close button's centre on the screen.
    CPoint CloseButtonCentre() const
    {
        CUIPaneCaptionButton* close = mini->FindCaptionButton(HTCLOSE_BUTTON);
        CRect rect = close->GetRect();
        rect.OffsetRect(Window().TopLeft());
        return rect.CenterPoint();
    }
    CPoint CaptionPoint() const
    {
        CRect caption;
        mini->GetCaptionRect(caption);
        caption.OffsetRect(Window().TopLeft());
        return CPoint(caption.left + 30, caption.CenterPoint().y);
    }

    static const UINT HTCLOSE_BUTTON = 20;
    CTestDockFrame* frame = nullptr;
    CUIDockingControlBar pane;
    CUIMiniFrameWnd* mini = nullptr;
};

TEST_F(MiniFrameWndTest, TheFrameDrawsItsOwnCaptionBordersAndCloseButton)
{
    EXPECT_EQ(mini->GetStyle() & WS_CAPTION, 0u) << "a system caption would be drawn by the window manager";
    EXPECT_NE(mini->GetStyle() & MFS_SYNCACTIVE, 0u);

    const CRect window = Window();
    CRect client;
    mini->GetClientRect(&client);
    mini->ClientToScreen(&client);
    const int bx = ::GetSystemMetrics(SM_CXFRAME);
    const int by = ::GetSystemMetrics(SM_CYFRAME);
    const int caption = ::GetSystemMetrics(SM_CYSMCAPTION);
    EXPECT_EQ(client, CRect(window.left + bx, window.top + by + caption, window.right - bx, window.bottom - by));
    CRect held;
    pane.GetWindowRect(&held);
    EXPECT_EQ(held, client) << "the pane does not fill the frame's client area";

    ASSERT_EQ(mini->GetCaptionButtons().size(), 1u);
    CUIPaneCaptionButton* close = mini->FindCaptionButton(HTCLOSE_BUTTON);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetRect().right, window.Width() - bx) << "the newest button sits at the caption's right end";

    // What the window manager asks at each spot.
    const int a = ::GetSystemMetrics(SM_CXCURSOR) / 2;
    struct Case
    {
        const char* what;
        CPoint point;
        int hit;
    } cases[] = {
        {"caption", CaptionPoint(), HTCLIENT},
        {"close button", CloseButtonCentre(), (int)HTCLOSE_BUTTON},
        {"inside the pane", client.CenterPoint(), HTCLIENT},
        {"top-left corner", CPoint(window.left + 1, window.top + 1), HTTOPLEFT},
        {"bottom edge", CPoint(window.left + a + 10, window.bottom - 1), HTBOTTOM},
        {"right edge", CPoint(window.right - 1, window.CenterPoint().y), HTRIGHT},
        {"outside", CPoint(window.right + 5, window.top), HTNOWHERE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.hit, (int)mini->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(c.point.x, c.point.y)));
    }

    mini->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    Pump(200);
    const char* dir = getenv("ORVANE_BINARY_DIR");
    const std::string shot = std::string(dir ? dir : "/tmp") + "/floating-pane.bmp";
    EXPECT_TRUE(SaveScreenArea(mini->GetSafeHwnd(), shot)) << shot;
    // The title is written in the caption text colour over the caption.
    const std::vector<DWORD> strip = ReadPixels(nullptr, window.left + bx, window.top + by, window.Width() - 2 * bx, caption);
    size_t distinct = 0;
    for (DWORD p : strip)
        distinct += p != strip.front() ? 1 : 0;
    EXPECT_GT(distinct, 0u) << "the caption is blank";
}

TEST_F(MiniFrameWndTest, CaptionTipAnswersAnsiAndWide)
{
    HWND tip = mini->GetCaptionToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ((int)::SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);

    NMTTDISPINFOA ansi = {};
    ansi.hdr.hwndFrom = tip;
    ansi.hdr.idFrom = 1;
    ansi.hdr.code = TTN_NEEDTEXTA;
    mini->SendMessage(WM_NOTIFY, 1, (LPARAM)&ansi);
    EXPECT_STREQ(ansi.szText, "Close");

    NMTTDISPINFOW wide = {};
    wide.hdr.hwndFrom = tip;
    wide.hdr.idFrom = 1;
    wide.hdr.code = TTN_NEEDTEXTW;
    mini->SendMessage(WM_NOTIFY, 1, (LPARAM)&wide);
    char back[32] = {};
    ::WideCharToMultiByte(CP_ACP, 0, wide.szText, -1, back, sizeof(back), nullptr, nullptr);
    EXPECT_STREQ(back, "Close");

    NMTTDISPINFOA other = {};
    other.hdr.hwndFrom = frame->GetSafeHwnd();
    other.hdr.idFrom = 1;
    other.hdr.code = TTN_NEEDTEXTA;
    mini->SendMessage(WM_NOTIFY, 1, (LPARAM)&other);
    EXPECT_STREQ(other.szText, "") << "another window's tooltip was answered";
}

TEST_F(MiniFrameWndTest, ClickingCloseHidesTheFrameAndThePane)
{
    Click(CloseButtonCentre());
    PumpMessages();
    EXPECT_FALSE(mini->IsWindowVisible());
    EXPECT_FALSE(pane.IsWindowVisible());
    EXPECT_NE(::GetCapture(), mini->GetSafeHwnd()) << "the capture outlived the click";
}

TEST_F(MiniFrameWndTest, PressingCloseAndReleasingElsewhereKeepsTheFrame)
{
    MoveTo(CloseButtonCentre());
    Button(TRUE);
    MoveTo(CaptionPoint());
    Button(FALSE);
    PumpMessages();
    EXPECT_TRUE(mini->IsWindowVisible());
    EXPECT_NE(::GetCapture(), mini->GetSafeHwnd());
}

TEST_F(MiniFrameWndTest, DraggingTheCaptionMovesTheFrame)
{
    const CRect before = Window();
    const CPoint start = CaptionPoint();
    MoveTo(start);
    Button(TRUE);
    for (int step = 1; step <= 4; ++step)
        MoveTo(CPoint(start.x + 15 * step, start.y + 10 * step));
    Button(FALSE);
    PumpMessages();
    ASSERT_TRUE(pane.IsFloating());
    EXPECT_EQ(Window(), CRect(before.left + 60, before.top + 40, before.right + 60, before.bottom + 40));
}

TEST_F(MiniFrameWndTest, DoubleClickOnTheCaptionDocksThePaneBack)
{
    const CPoint caption = CaptionPoint();
    MoveTo(caption);
    Send(ButtonInput(TRUE));
    Send(ButtonInput(FALSE));
    Send(ButtonInput(TRUE));
    Send(ButtonInput(FALSE));
    Pump(100);
    PumpMessages();
    EXPECT_FALSE(pane.IsFloating());
}

TEST_F(MiniFrameWndTest, TheCaptionIsActiveWhileTheFocusIsInTheFrame)
{
    pane.SetFocus();
    mini->SendMessage(WM_IDLEUPDATECMDUI, 1, 0);
    EXPECT_TRUE(mini->IsCaptionActive());

    // The owner's caption change reaches the floating frame through
    // WM_FLOATSTATUS; the frame then judges from the focus.
    frame->SetFocus();
    frame->SendMessage(WM_NCACTIVATE, TRUE, 0);
    EXPECT_FALSE(mini->IsCaptionActive());
    pane.SetFocus();
    frame->SendMessage(WM_NCACTIVATE, FALSE, 0);
    EXPECT_TRUE(mini->IsCaptionActive());
    EXPECT_NE(mini->GetStyle() & MFS_SYNCACTIVE, 0u) << "the style bit was not put back";
}

TEST_F(MiniFrameWndTest, FloatStatusShowsHidesEnablesAndDisables)
{
    struct Case
    {
        WPARAM request;
        bool visible;
        bool enabled;
    } cases[] = {
        {FS_HIDE, false, true},
        {FS_SHOW | FS_DISABLE, true, false},
        {FS_ENABLE, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        mini->SendMessage(WM_FLOATSTATUS, c.request, 0);
        EXPECT_EQ(c.visible, mini->IsWindowVisible() != FALSE);
        EXPECT_EQ(c.enabled, ::IsWindowEnabled(mini->GetSafeHwnd()) != FALSE);
    }
    EXPECT_NE(mini->SendMessage(WM_FLOATSTATUS, FS_SYNCACTIVE, 0), 0) << "a floating frame keeps its owner active";
}

TEST_F(MiniFrameWndTest, AProgrammaticMoveOffTheScreenKeepsACaptionHeightInside)
{
    RECT work = {};
    ASSERT_TRUE(::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    const int k = mini->GetCaptionHeight();
    const CSize size = Window().Size();
    struct Case
    {
        const char* what;
        CPoint to;
    } cases[] = {
        {"far up-left", CPoint(-2000, -2000)},
        {"far down-right", CPoint(work.right + 500, work.bottom + 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mini->SetWindowPos(nullptr, c.to.x, c.to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        const CRect rect = Window();
        EXPECT_EQ(rect.Size(), size);
        EXPECT_GE(rect.right, work.left + k);
        EXPECT_GE(rect.bottom, work.top + k);
        EXPECT_LE(rect.left, work.right - k);
        EXPECT_LE(rect.top, work.bottom - k);
    }
    // A move that stays inside is left alone.
    mini->SetWindowPos(nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(Window().TopLeft(), CPoint(200, 150));
}

TEST_F(MiniFrameWndTest, AFrameWhoseBarLeftClosesAfterThePostedCheck)
{
    HWND window = mini->GetSafeHwnd();
    mini->RemoveDockedBar(&pane, FALSE, FALSE);
    EXPECT_TRUE(::IsWindow(window)) << "the frame went before the current message was over";
    PumpMessages();
    EXPECT_FALSE(::IsWindow(window));
}

} // namespace
