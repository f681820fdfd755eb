// A floating pane's frame as the user meets it: its own caption, borders and
// close button (no system caption), the hit test the window manager asks,
// the caption tooltip in ANSI and wide form, and the real mouse on the close
// button, on the caption (a drag moves the frame) and a caption
// double-click that docks the pane back. Then the frame's life: emptied
// frames that hide or go, roll-up on timer 5 and its saved height, an
// auto-hide record applied to a floating pane; and a floating toolbar's
// frame: its options menu opened by a real click, size snapping, caption
// clicks that raise without activating, the caption's context menu.
#include <gtest/gtest.h>

#include "InputSupport.h"
#include "UiTestSupport.h"
#include "tests/ui/DockFrameFixture.h"
#include "DockTestFrame.h"

#include <commctrl.h>
#include <algorithm>
#include <stdlib.h>
#include <string>

#include "MenuTestFrame.h"
#include "framework/Archive.h"
#include "framework/File.h"
#include "framework/Frame.h"
#include "res/frame_ids.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/frame/CustomizeButton.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/VisualManager.h"

using namespace uitest;

namespace {

// Tests that make a bar of their own use kPaneId + 1 and kPaneId + 2, so an index lookup by id
// cannot confuse that bar with the fixture's pane.
const UINT kPaneId = 0xE901;

// Each test starts with one pane already floating in its own frame. The fixture keeps the pane by
// value but only borrows the frame through mini, so tests that let the frame go take its window
// handle beforehand.
class MiniFrameWndTest : public uitest::DockFrameFixture
{
protected:
    MiniFrameWndTest() : DockFrameFixture("OrvaneMiniFrame", CRect(40, 40, 840, 640), 0) {}

    void SetUp() override
    {
        DockFrameFixture::SetUp();
        // The look is chosen before the pane and its frame are created, so both are built under
        // it.
        CUIVisualManager::SelectLook(nullptr);
        ASSERT_TRUE(pane.CreatePane("Browse", frame, CRect(0, 0, 200, 150), TRUE, kPaneId,
                                    WS_CHILD | WS_VISIBLE | CBRS_LEFT));
        pane.SetEnabledAlignment(CBRS_ALIGN_ANY);
        // The pane is docked before it is floated, which gives it a docked place to return to. The
        // caption double-click test relies on that.
        ASSERT_TRUE(pane.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
        ASSERT_TRUE(pane.FloatBar(CRect(300, 250, 520, 420), UIDM_CONTEXT_MENU, true));
        PumpMessages();
        mini = pane.GetParentMiniFrame();
        // A fatal failure in SetUp keeps the test body from running, so the tests use mini without
        // checking it again.
        ASSERT_NE(mini, nullptr);
        mini->ShowWindow(SW_SHOWNOACTIVATE);
        PumpMessages();
    }
    // Read afresh on each call, in screen coordinates, so a test can compare the place before and
    // after a move.
    CRect Window() const
    {
        CRect rect;
        mini->GetWindowRect(&rect);
        return rect;
    }
    // The close button's centre on the screen.
    CPoint CloseButtonCentre() const
    {
        // Caption button rectangles count from the window's top-left corner, not from the client
        // area, so adding the window's corner gives screen coordinates. The frame must have a
        // close button, because the result is used directly.
        CUIPaneCaptionButton* close = mini->FindCaptionButton(HTCLOSE_BUTTON);
        CRect rect = close->GetRect();
        rect.OffsetRect(Window().TopLeft());
        return rect.CenterPoint();
    }
    // A screen point for caption clicks and drags. It lies 30 pixels in from the caption's left
    // end, away from the close button at the right end.
    CPoint CaptionPoint() const
    {
        CRect caption;
        mini->GetCaptionRect(caption);
        caption.OffsetRect(Window().TopLeft());
        return CPoint(caption.left + 30, caption.CenterPoint().y);
    }

    // Serves both as the key FindCaptionButton looks the button up by and as the answer expected
    // from the hit test over it.
    static const UINT HTCLOSE_BUTTON = 20;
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
    // The client area is what remains inside the borders and below the caption. With 4-pixel
    // borders and a 20-pixel caption, a window at (300, 250, 520, 420) would have the client (304,
    // 274, 516, 416).
    EXPECT_EQ(client, CRect(window.left + bx, window.top + by + caption, window.right - bx, window.bottom - by));
    CRect held;
    pane.GetWindowRect(&held);
    EXPECT_EQ(held, client) << "the pane does not fill the frame's client area";

    ASSERT_EQ(mini->GetCaptionButtons().size(), 1u);
    CUIPaneCaptionButton* close = mini->FindCaptionButton(HTCLOSE_BUTTON);
    ASSERT_NE(close, nullptr);
    // The button's rectangle is relative to the window, so its right end is compared with the
    // window's width less one border, not with a screen position.
    EXPECT_EQ(close->GetRect().right, window.Width() - bx) << "the newest button sits at the caption's right end";

    // What the window manager asks at each spot.
    const int a = ::GetSystemMetrics(SM_CXCURSOR) / 2;
    // The caption is expected to answer HTCLIENT, not HTCAPTION: the system then sends ordinary
    // client mouse messages there and starts no move of its own. The bottom-edge spot lies a + 10
    // pixels from the left, 26 with a 32-pixel cursor, to stay clear of the corner.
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
        // WM_NCHITTEST carries screen coordinates, so every point in the table is built from the
        // window rectangle or from the client rectangle already converted to the screen.
        EXPECT_EQ(c.hit, (int)mini->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(c.point.x, c.point.y)));
    }

    // A pane paints nothing of its own: its content is a child window.
    CRect paneClient;
    pane.GetClientRect(&paneClient);
    // LBS_NOINTEGRALHEIGHT stops the list from shrinking to a whole number of rows, which would
    // leave a strip of the pane uncovered.
    HWND content = ::CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", nullptr,
                                     WS_CHILD | WS_VISIBLE | LBS_NOINTEGRALHEIGHT, 0, 0, paneClient.Width(),
                                     paneClient.Height(), pane.GetSafeHwnd(), nullptr, nullptr, nullptr);
    ::SendMessageA(content, LB_ADDSTRING, 0, (LPARAM) "C:\\Pictures");
    // The pixels are read from the screen below, so painting must be finished by then.
    // RDW_UPDATENOW paints before the call returns, and RDW_FRAME includes the non-client area
    // where the caption lies.
    mini->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    Pump(200);
    // The picture goes to the directory named in the environment, or to /tmp when the variable is
    // not set.
    const char* dir = getenv("ORVANE_BINARY_DIR");
    const std::string shot = std::string(dir ? dir : "/tmp") + "/floating-pane.bmp";
    EXPECT_TRUE(SaveScreenArea(mini->GetSafeHwnd(), shot)) << shot;
    // The title is written in the caption text colour over the caption.
    const std::vector<DWORD> strip = ReadPixels(nullptr, window.left + bx, window.top + by, window.Width() - 2 * bx, caption);
    // Counts the pixels that differ from the first one, not the number of colours. A caption of
    // one flat colour gives 0, and so does an empty strip, because the loop does not run.
    size_t distinct = 0;
    for (DWORD p : strip)
        distinct += p != strip.front() ? 1 : 0;
    EXPECT_GT(distinct, 0u) << "the caption is blank";
}

TEST_F(MiniFrameWndTest, CaptionTipAnswersAnsiAndWide)
{
    HWND tip = mini->GetCaptionToolTip();
    ASSERT_NE(tip, nullptr);
    // One tool for the one caption button this frame has.
    EXPECT_EQ((int)::SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);

    // The request is built and sent by hand, so no hovering is needed. The answer is read from
    // szText, so the handler has to write into the structure's own buffer.
    NMTTDISPINFOA ansi = {};
    ansi.hdr.hwndFrom = tip;
    ansi.hdr.idFrom = 1;
    ansi.hdr.code = TTN_NEEDTEXTA;
    mini->SendMessage(WM_NOTIFY, 1, (LPARAM)&ansi);
    EXPECT_STREQ(ansi.szText, "Close");

    // A tooltip control asks in ANSI or in wide form depending on its window's notification
    // format, so the frame has to answer both codes with the same text.
    NMTTDISPINFOW wide = {};
    wide.hdr.hwndFrom = tip;
    wide.hdr.idFrom = 1;
    wide.hdr.code = TTN_NEEDTEXTW;
    mini->SendMessage(WM_NOTIFY, 1, (LPARAM)&wide);
    char back[32] = {};
    ::WideCharToMultiByte(CP_ACP, 0, wide.szText, -1, back, sizeof(back), nullptr, nullptr);
    EXPECT_STREQ(back, "Close");

    // Same id and code as the first request, with only the sender changed. The structure starts
    // zeroed, so szText stays empty unless the frame answers.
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
    // A press takes the mouse capture. If the hidden frame kept it, later mouse input in this
    // thread would still go there.
    EXPECT_NE(::GetCapture(), mini->GetSafeHwnd()) << "the capture outlived the click";
}

TEST_F(MiniFrameWndTest, PressingCloseAndReleasingElsewhereKeepsTheFrame)
{
    // The press and the release are separate here so that the cursor can leave the button in
    // between. Only a release over the button may close the frame.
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
    // Both the window and the start point are read before the press, because CaptionPoint follows
    // the frame once it moves.
    const CRect before = Window();
    const CPoint start = CaptionPoint();
    MoveTo(start);
    Button(TRUE);
    // The steps are measured from the fixed start point, so they do not add up: the last one is 15
    // * 4 = 60 across and 10 * 4 = 40 down, which is the shift expected below.
    for (int step = 1; step <= 4; ++step)
        MoveTo(CPoint(start.x + 15 * step, start.y + 10 * step));
    Button(FALSE);
    PumpMessages();
    // The rectangle means something only while the pane still floats, so a drag that docked it
    // ends the test here.
    ASSERT_TRUE(pane.IsFloating());
    EXPECT_EQ(Window(), CRect(before.left + 60, before.top + 40, before.right + 60, before.bottom + 40));
}

TEST_F(MiniFrameWndTest, DoubleClickOnTheCaptionDocksThePaneBack)
{
    DoubleClick(CaptionPoint());
    // Injected input arrives on its own time. The test first waits until the click has been taken,
    // then until the messages posted because of it are handled. From here on it asks only the
    // pane, since docking may end the frame.
    ASSERT_TRUE(uitest::InputTaken::Wait(frame->GetSafeHwnd()));
    ASSERT_TRUE(uitest::PumpUntilPostedHandled(frame->GetSafeHwnd()));
    EXPECT_FALSE(pane.IsFloating());
}

TEST_F(MiniFrameWndTest, TheCaptionIsActiveWhileTheFocusIsInTheFrame)
{
    pane.SetFocus();
    // Sent by hand in place of the idle pass, so that the frame looks at the focus now.
    mini->SendMessage(WM_IDLEUPDATECMDUI, 1, 0);
    EXPECT_TRUE(mini->IsCaptionActive());

    // The owner's caption change reaches the floating frame through
    // WM_FLOATSTATUS; the frame then judges from the focus.
    frame->SetFocus();
    // The flag sent is the opposite of the result expected, here and in the second half. TRUE with
    // the focus in the main frame gives an inactive caption, FALSE with the focus in the pane an
    // active one, so the focus decides and not the flag.
    frame->SendMessage(WM_NCACTIVATE, TRUE, 0);
    EXPECT_FALSE(mini->IsCaptionActive());
    pane.SetFocus();
    frame->SendMessage(WM_NCACTIVATE, FALSE, 0);
    EXPECT_TRUE(mini->IsCaptionActive());
    EXPECT_NE(mini->GetStyle() & MFS_SYNCACTIVE, 0u) << "the style bit was not put back";
}

TEST_F(MiniFrameWndTest, FloatStatusShowsHidesEnablesAndDisables)
{
    // The cases run in order on the same frame, each from the state the last one left. Hiding
    // leaves the frame enabled, one message can show and disable together, and enabling leaves it
    // visible.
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
    // The non-zero result is the frame's answer to its owner, so the test looks at the return
    // value and not at any change of state.
    EXPECT_NE(mini->SendMessage(WM_FLOATSTATUS, FS_SYNCACTIVE, 0), 0) << "a floating frame keeps its owner active";
}

TEST_F(MiniFrameWndTest, AProgrammaticMoveOffTheScreenKeepsACaptionHeightInside)
{
    RECT work = {};
    ASSERT_TRUE(::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    // At least k pixels have to stay inside the work area on every side. With k = 20 and a work
    // area starting at 0, a frame 220 wide sent to x = -2000 may end no further left than -200,
    // where its right edge is at 20.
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
        // The frame has to be shifted back, not cut down to fit.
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
    // The handle is taken first because the question is asked again after the frame has gone.
    HWND window = mini->GetSafeHwnd();
    // With both flags FALSE the call only posts a check. The window therefore outlives the call
    // and goes when the messages are pumped.
    mini->RemoveDockedBar(&pane, FALSE, FALSE);
    EXPECT_TRUE(::IsWindow(window)) << "the frame went before the current message was over";
    PumpMessages();
    EXPECT_FALSE(::IsWindow(window));
}


TEST_F(MiniFrameWndTest, AnEmptiedFrameHidesOrDestroysItselfAsItWasTold)
{
    // The bar moves to the main frame first, as every caller does, so that
    // the frame's end does not take the bar's window with it.
    struct Case
    {
        // destroyWhenEmpty ends the window inside the call. Without it a posted check decides, and
        // hideWhenEmpty then makes it hide the window instead of destroying it. The last two
        // fields give the window's expected life before and after pumping.
        const char* what;
        BOOL destroyWhenEmpty;
        BOOL hideWhenEmpty;
        bool aliveAfterCall;
        bool aliveAfterCheck;
    } cases[] = {
        {"posted check destroys", FALSE, FALSE, true, false},
        {"posted check hides", FALSE, TRUE, true, true},
        {"destroyed at once", TRUE, FALSE, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bar for each case under the same id, which is why the previous bar must be
        // destroyed and out of the index before the next round.
        CUIDockingControlBar bar;
        ASSERT_TRUE(bar.CreatePane("Extra", frame, CRect(0, 0, 150, 120), TRUE, kPaneId + 1,
                                   WS_CHILD | WS_VISIBLE | CBRS_LEFT));
        bar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        ASSERT_TRUE(bar.DockToFrameEdge(CBRS_ALIGN_RIGHT, nullptr));
        ASSERT_TRUE(bar.FloatBar(CRect(200, 200, 380, 340), UIDM_CONTEXT_MENU, true));
        PumpMessages();
        CUIMiniFrameWnd* emptied = bar.GetParentMiniFrame();
        ASSERT_NE(emptied, nullptr);
        const HWND window = emptied->GetSafeHwnd();
        ASSERT_TRUE(emptied->IsWindowVisible());

        bar.SetParent(frame);
        emptied->RemoveDockedBar(&bar, c.destroyWhenEmpty, c.hideWhenEmpty);
        EXPECT_EQ(c.aliveAfterCall, ::IsWindow(window) != FALSE);
        PumpMessages();
        EXPECT_EQ(c.aliveAfterCheck, ::IsWindow(window) != FALSE);
        // Only the hiding case gets here with a live window, and the test then destroys it itself.
        if (::IsWindow(window)) {
            EXPECT_FALSE(::IsWindowVisible(window)) << "an empty frame stayed on the screen";
            ::DestroyWindow(window);
        }
        EXPECT_TRUE(::IsWindow(bar.GetSafeHwnd())) << "the bar went with its frame";
        EXPECT_EQ(CUIMiniFrameWnd::FindFloatingBarById(kPaneId + 1), nullptr) << "the index still names the bar";
        bar.DestroyWindow();
    }
}

TEST_F(MiniFrameWndTest, AFrameWhoseBarWasDestroyedElsewhereGoesAfterTheCheck)
{
    const HWND window = mini->GetSafeHwnd();
    // Checked beforehand so that the null found later proves an entry was removed, not that none
    // was ever there.
    ASSERT_EQ(CUIMiniFrameWnd::FindFloatingBarById(kPaneId), &pane);
    pane.DestroyWindow();
    ASSERT_TRUE(::IsWindow(window));
    // The frame forgets the bar at once, before any message is pumped, while its own window waits
    // for the posted check. mini can be used only up to that pumping.
    EXPECT_EQ(mini->GetBarCount(), 0);
    EXPECT_EQ(mini->GetFirstBar(), nullptr);
    EXPECT_EQ(CUIMiniFrameWnd::FindFloatingBarById(kPaneId), nullptr);
    PumpMessages();
    EXPECT_FALSE(::IsWindow(window));
}

TEST_F(MiniFrameWndTest, AnAutoHideRecordForAFloatingPaneDocksItAtTheRecordedSideAndHidesIt)
{
    ASSERT_TRUE(frame->dockManager.EnableAutoHideSides(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT));
    const HWND floating = mini->GetSafeHwnd();

    // The layout value, written here from the stored format: no tabbed
    // panes, no docked panes or sliders, no floating frames, then one
    // auto-hide record (id, side, visible, no siblings, rectangle, the
    // strip's three group flags).
    std::vector<BYTE> value;
    // Appends a value as four bytes, lowest first: 0xE901 becomes 01 E9 00 00. The cast to
    // unsigned keeps the shifts well defined for negative values.
    auto put = [&value](int v) {
        for (int i = 0; i < 4; i++)
            value.push_back((BYTE)((unsigned)v >> (8 * i)));
    };
    for (int count : {0, 0, 0, 1})
        put(count);
    // Eleven values follow the four counts, so the whole layout is 15 * 4 = 60 bytes. The order is
    // the format itself; a field added or moved shifts everything after it.
    for (int field : {(int)kPaneId, (int)CBRS_ALIGN_RIGHT, 1, 0, 500, 100, 700, 400, 1, 1, 1})
        put(field);
    const std::string profile = "Software\\OrvaneMiniFrameLayout\\";
    // The number at the end of the key has to match the 7 passed to LoadLayout.
    const std::string key = profile + "ORDockManager-7";
    // Clears what an interrupted earlier run may have left, so that only the value written here is
    // loaded.
    DeleteTree("Software\\OrvaneMiniFrameLayout");
    ASSERT_TRUE(WriteRaw(key, "DockingCBAndSliders", REG_BINARY, Bytes(value.begin(), value.end())));

    const BOOL loaded = frame->LoadLayout(profile.c_str(), 7);
    // The key is removed before the result is checked, because a failed ASSERT leaves the test at
    // once and would leave the key behind.
    DeleteTree("Software\\OrvaneMiniFrameLayout");
    ASSERT_TRUE(loaded);
    frame->ApplyLayout();
    PumpMessages();

    EXPECT_TRUE(pane.IsAutoHidden());
    EXPECT_EQ(pane.GetCurrentAlignment() & CBRS_ALIGN_ANY, (DWORD)CBRS_ALIGN_RIGHT) << "not at the recorded side";
    EXPECT_EQ(pane.GetParentMiniFrame(), nullptr) << "the pane still floats";
    // The emptied frame may be either destroyed or hidden. IsWindow comes first so that visibility
    // is asked only of a live window.
    EXPECT_FALSE(::IsWindow(floating) && ::IsWindowVisible(floating)) << "its empty floating frame stayed up";
}

// Behaviour flag of a bar whose floating frame rolls up to its caption.
const DWORD kRollUpBehaviour = 0x10;

// The nine 32-bit values of a floating frame's layout record, written here
// from the stored format.
std::vector<BYTE> EncodeFrameRecord(DWORD style, const CRect& rect, BOOL visible, int barId, DWORD buttons,
                                    BOOL pinned)
{
    std::vector<BYTE> bytes;
    // The flags are brought to exactly 1 or 0, since a BOOL may hold any non-zero value and the
    // bytes are compared one by one. Nine values give 36 bytes.
    for (int value : {(int)style, (int)rect.left, (int)rect.top, (int)rect.right, (int)rect.bottom,
                      visible ? 1 : 0, barId, (int)buttons, pinned ? 1 : 0}) {
        // Lowest byte first, so a left edge of 420 (0x1A4) is stored as A4 01 00 00.
        for (int i = 0; i < 4; i++)
            bytes.push_back((BYTE)((unsigned)value >> (8 * i)));
    }
    return bytes;
}

// Returns the bytes the frame's own Serialize writes, to be compared with a record from
// EncodeFrameRecord.
std::vector<BYTE> StoreRecord(CUIMiniFrameWnd* frame)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        frame->Serialize(ar);
        // The archive buffers what it is given. Closing it flushes everything into the file, so
        // the length read below is complete.
        ar.Close();
    }
    const UINT length = (UINT)file.GetLength();
    // Detach hands the buffer over to this function, which copies it and then has to free it. The
    // length is read before that, while the file still holds the data.
    BYTE* data = file.Detach();
    std::vector<BYTE> bytes(data, data + length);
    free(data);
    return bytes;
}

TEST_F(MiniFrameWndTest, AFrameRollsUpWhenTheCursorLeavesUnlessPinnedAndSavesItsUnrolledHeight)
{
    CUIDockingControlBar bar;
    // The extra behaviour flag makes this frame one that rolls up. The fixture's own frame was
    // made without it and has only a close button.
    ASSERT_TRUE(bar.CreatePane("Rolling", frame, CRect(0, 0, 180, 160), TRUE, kPaneId + 2,
                               WS_CHILD | WS_VISIBLE | CBRS_LEFT, UIPANE_TABBED_TABS,
                               kPaneAllBehaviour | kRollUpBehaviour));
    bar.SetEnabledAlignment(CBRS_ALIGN_ANY);
    ASSERT_TRUE(bar.DockToFrameEdge(CBRS_ALIGN_RIGHT, nullptr));
    ASSERT_TRUE(bar.FloatBar(CRect(420, 200, 620, 380), UIDM_CONTEXT_MENU, true));
    PumpMessages();
    CUIMiniFrameWnd* rolling = bar.GetParentMiniFrame();
    ASSERT_NE(rolling, nullptr);
    rolling->ShowWindow(SW_SHOWNOACTIVATE);
    PumpMessages();
    ASSERT_NE(rolling->FindCaptionButton(9), nullptr) << "no pin button on a frame that rolls up";
    EXPECT_NE(rolling->FindCaptionButton(HTCLOSE_BUTTON), nullptr);

    CRect unrolled;
    rolling->GetWindowRect(&unrolled);
    CRect client;
    rolling->GetClientRect(&client);
    // The part of the height that is not client area: caption and borders. With 4-pixel borders
    // and a 20-pixel caption, a frame 180 high has a client of 152 and would roll up to 28.
    const int captionOnly = unrolled.Height() - client.Height();

    // The cursor leaves: the next tick of timer 5 leaves caption and borders.
    MoveTo(CPoint(unrolled.left - 60, unrolled.bottom + 60));
    // The tick is sent by hand, so its work is done when the call returns and the test need not
    // wait. This alone would pass without a running timer, which is why KillTimer is asked at the
    // end.
    rolling->SendMessage(WM_TIMER, 5, 0);
    CRect now;
    rolling->GetWindowRect(&now);
    EXPECT_TRUE(rolling->IsRolledUp());
    EXPECT_EQ(now, CRect(unrolled.left, unrolled.top, unrolled.right, unrolled.top + captionOnly));

    // Saved while rolled up, the frame comes back at its full height.
    const std::vector<BYTE> saved = StoreRecord(rolling);
    // The record must hold the unrolled rectangle although the window is only a caption high at
    // this moment; otherwise a restored frame would have lost its height.
    EXPECT_EQ(saved, EncodeFrameRecord(rolling->GetStyle(), unrolled, TRUE, (int)(kPaneId + 2),
                                       UIMF_BUTTON_CLOSE | UIMF_BUTTON_PIN, FALSE));

    // Back over the frame: it unrolls.
    MoveTo(CPoint(unrolled.left + 20, unrolled.top + 5));
    // The cursor is 5 pixels below the frame's top, inside the strip that is left when it is
    // rolled up, so this tick opens the frame again.
    rolling->SendMessage(WM_TIMER, 5, 0);
    rolling->GetWindowRect(&now);
    EXPECT_FALSE(rolling->IsRolledUp());
    EXPECT_EQ(now, unrolled);

    // Pinned with a real click, it stays open when the cursor leaves.
    CUIPaneCaptionButton* pin = rolling->FindCaptionButton(9);
    ASSERT_NE(pin, nullptr);
    // The frame is back at its unrolled place, so that corner turns the button's window-relative
    // rectangle into screen coordinates.
    CRect pinRect = pin->GetRect();
    pinRect.OffsetRect(unrolled.TopLeft());
    Click(pinRect.CenterPoint());
    PumpMessages();
    EXPECT_TRUE(rolling->IsPinned());
    MoveTo(CPoint(unrolled.left - 60, unrolled.bottom + 60));
    rolling->SendMessage(WM_TIMER, 5, 0);
    rolling->GetWindowRect(&now);
    EXPECT_EQ(now, unrolled) << "a pinned frame rolled up";

    // The frame set the timer itself.
    EXPECT_TRUE(::KillTimer(rolling->GetSafeHwnd(), 5)) << "timer 5 was not running";
    bar.DestroyWindow();
}

// A floating toolbar in a toolkit frame, whose frame helper fills the
// "Add or Remove Buttons" list.
class FloatingToolbarTest : public RegistryFixture
{
protected:
    FloatingToolbarTest() : RegistryFixture("OrvaneFloatingToolbar") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        // Without animation a menu is in its final state after the short pumps these tests use.
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        workspace.SetRegistryBase("Browser");
        frame = new CMenuTestFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW));
        ShowForInput(frame);
        CUIToolBar& bar = frame->toolBar;
        bar.SetWindowText("Standard");
        // The customise button gives the floating frame its options button. Its menu entry sends
        // ID_T_EXTRA, the command one of the tests looks for.
        bar.EnableCustomizeButton(TRUE, ID_T_EXTRA, "Customize...", TRUE);
        ASSERT_TRUE(bar.FloatBar(CRect(300, 300, 500, 360), UIDM_RECT));
        Pump(50);
        mini = bar.GetParentMiniFrame();
        ASSERT_NE(mini, nullptr);
        mini->ShowWindow(SW_SHOWNOACTIVATE);
        Pump(50);
    }
    void TearDown() override
    {
        // The frame is closed, not deleted, and this comes before the base class takes its own
        // setup down.
        CloseAfterInput(frame);
        // Drops temporary wrapper objects such as the one CDC::FromHandle makes in the caption
        // painting test.
        AfxDeleteTempMaps();
        RegistryFixture::TearDown();
    }
    CRect Window() const
    {
        CRect rect;
        mini->GetWindowRect(&rect);
        return rect;
    }

    CUIWorkspace workspace;
    CMenuTestFrame* frame = nullptr;
    CUIMiniFrameWnd* mini = nullptr;
};

// Gives null for a missing popup and for an entry that is not a menu button. The index itself must
// be within the popup.
CUIToolbarMenuButton* MenuEntry(CUIPopupMenu* popup, int index)
{
    return popup != nullptr ? dynamic_cast<CUIToolbarMenuButton*>(popup->GetItem(index)) : nullptr;
}

// The real click on the options button; the menu's "Add or Remove Buttons"
// list as it opens.
CUIPopupMenu* OpenAddRemoveList(CUIMiniFrameWnd* mini)
{
    CUIPaneCaptionButton* options = mini->FindCaptionButton(UIHT_TOOLBAR_OPTIONS);
    if (options == nullptr)
        return nullptr;
    CRect window;
    mini->GetWindowRect(&window);
    CRect button = options->GetRect();
    button.OffsetRect(window.TopLeft());
    Click(button.CenterPoint());
    Pump(100);
    CUIPopupMenu* popup = ActivePopupMenu;
    // The options menu must hold exactly one entry; any other count is reported as null, which the
    // callers assert on.
    if (popup == nullptr || popup->GetItemCount() != 1)
        return nullptr;
    CUIToolbarMenuButton* addRemove = MenuEntry(popup, 0);
    CString text;
    // Compared with the string resource, so the check follows the text the program is built with.
    text.LoadString(IDS_UI_ADD_REMOVE_BUTTONS);
    // The tests run left to right: the entry must exist before its text is read, and its submenu
    // is opened only when the text matches.
    if (addRemove == nullptr || addRemove->m_strText != text || !addRemove->OpenPopupMenu())
        return nullptr;
    Pump(50);
    return addRemove->GetPopup();
}

TEST_F(FloatingToolbarTest, TheOptionsButtonOpensTheMenuAndItsCustomiseEntryRunsTheCommand)
{
    CUIPaneCaptionButton* options = mini->FindCaptionButton(UIHT_TOOLBAR_OPTIONS);
    CUIPaneCaptionButton* close = mini->FindCaptionButton(UIHT_CLOSE_FRAME);
    ASSERT_NE(options, nullptr) << "a toolbar with a customise button has an options button";
    ASSERT_NE(close, nullptr);
    // The close button is on the left with a gap of 4 pixels: if the options button starts at 180,
    // the close button ends at 176.
    EXPECT_EQ(options->GetRect().left - 4, close->GetRect().right) << "options at the right, close beside it";

    CUIPopupMenu* list = OpenAddRemoveList(mini);
    ASSERT_NE(list, nullptr) << "the click opened no \"Add or Remove Buttons\" menu";
    EXPECT_FALSE(options->pushed) << "the button stayed pushed";
    // One entry for the toolbar, named by its window text, and one for the customise command.
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_STREQ(MenuEntry(list, 0)->m_strText, "Standard");
    CUIToolbarMenuButton* customize = MenuEntry(list, 1);
    EXPECT_STREQ(customize->m_strText, "Customize...");

    // The entry's rectangle belongs to the menu's inner bar, so it is converted to the screen for
    // a real click.
    Click(ScreenCentre(*list->GetItemsBar(), customize->m_rect));
    Pump(100);
    EXPECT_NE(std::find(frame->commands.begin(), frame->commands.end(), (UINT)ID_T_EXTRA), frame->commands.end())
        << "the customise command did not reach the frame";
}

TEST_F(FloatingToolbarTest, TheToolbarsEntryListsItsButtonsWhenItOpens)
{
    CUIPopupMenu* list = OpenAddRemoveList(mini);
    ASSERT_NE(list, nullptr);
    CUIToolbarMenuButton* barEntry = MenuEntry(list, 0);
    ASSERT_NE(barEntry, nullptr);
    // The list of buttons is filled as the submenu opens, so it is read only after this call.
    ASSERT_TRUE(barEntry->OpenPopupMenu());
    Pump(50);
    CUIPopupMenu* buttons = barEntry->GetPopup();
    ASSERT_NE(buttons, nullptr);
    EXPECT_TRUE(CFrameHelper::IsAddRemoveSubmenu(buttons));
    std::vector<UINT> ids;
    for (int i = 0; i < buttons->GetItemCount(); i++)
        ids.push_back(buttons->GetItem(i)->m_nID);
    // Each id only has to be somewhere in the list; order and further entries do not matter.
    for (UINT id : {(UINT)ID_T_NEW, (UINT)ID_T_OPEN, (UINT)ID_T_SAVE})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << "button " << id << " is not listed";
}

TEST_F(FloatingToolbarTest, AToolbarsFloatingCaptionPaintsActiveEvenWhenItsFrameIsNot)
{
    // The look paints the caption of a frame asked to paint inactive.
    CRect caption;
    mini->GetCaptionRect(caption);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // Sized by the caption's right and bottom, not its width and height, because it is painted at
    // its own offset: a caption at (4, 4, 196, 24) needs 200 by 28. It is made for the screen DC,
    // since a new memory DC is monochrome.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, caption.right + 4, caption.bottom + 4);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    // The last argument asks for an inactive caption, yet the pixel read next must have the active
    // colour.
    GetVisualManager()->PaintMiniFrameCaption(CDC::FromHandle(memory), caption, mini, FALSE);
    const COLORREF painted = ::GetPixel(memory, caption.left + 1, caption.top + 1);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(painted, ::GetSysColor(COLOR_ACTIVECAPTION)) << "a floating toolbar's caption painted inactive";
}

TEST_F(FloatingToolbarTest, AnEmptyTitleShowsUntitledInTheOptionsMenu)
{
    // The title is emptied before the menu is opened, since the entry takes its text then.
    frame->toolBar.SetWindowText("");
    mini->ShowToolbarOptionsMenu(UIHT_TOOLBAR_OPTIONS);
    Pump(50);
    CUIToolbarMenuButton* addRemove = MenuEntry(ActivePopupMenu, 0);
    ASSERT_NE(addRemove, nullptr);
    ASSERT_TRUE(addRemove->OpenPopupMenu());
    Pump(50);
    CString untitled;
    untitled.LoadString(IDS_UI_UNTITLED);
    EXPECT_STREQ(MenuEntry(addRemove->GetPopup(), 0)->m_strText, untitled);
}

TEST_F(FloatingToolbarTest, SizingTheFrameSnapsToTheToolbarsWrappedSize)
{
    // The user drags the right border inwards past half the toolbar: the
    // proposed rectangle comes back snapped to the rewrapped toolbar.
    const CRect before = Window();
    // The handler edits this rectangle in place, as WM_SIZING allows, so the same variable is both
    // the question and the answer.
    RECT proposed = {before.left, before.top, before.left + before.Width() / 2, before.bottom};
    mini->SendMessage(WM_SIZING, WMSZ_RIGHT, (LPARAM)&proposed);
    CRect border;
    mini->GetBorderSize(border);
    // The toolbar is given the client part of the proposed width. A frame 200 wide with 4-pixel
    // side borders gives 100 - 4 - 4 = 92.
    const CSize wrapped =
        frame->toolBar.CalcSizeForLength(before.Width() / 2 - border.left - border.right, FALSE);
    EXPECT_EQ(proposed.left, before.left) << "the left edge moved on a right-edge drag";
    EXPECT_EQ(proposed.top, before.top);
    EXPECT_NE(CRect(proposed), CRect(before.left, before.top, before.left + before.Width() / 2, before.bottom))
        << "the proposed rectangle was not snapped";
    EXPECT_GT(proposed.bottom - proposed.top, before.Height()) << "wrapping to fewer columns adds rows";
    EXPECT_GT(wrapped.cy, 0);
}

TEST_F(FloatingToolbarTest, AClickOnTheCaptionRaisesTheFrameWithoutActivatingIt)
{
    CRect caption;
    mini->GetCaptionRect(caption);
    caption.OffsetRect(Window().TopLeft());
    // WM_MOUSEACTIVATE carries a hit code but no position, so the real cursor has to be over the
    // caption when the frame is asked.
    MoveTo(CPoint(caption.left + 10, caption.CenterPoint().y));
    // MA_NOACTIVATE refuses the activation but lets the click itself through, so the caption can
    // still be used.
    EXPECT_EQ(mini->SendMessage(WM_MOUSEACTIVATE, (WPARAM)frame->GetSafeHwnd(), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_NOACTIVATE);
}

// "UITOOLBAR_POPUPMENU" as the frame receives it, seen by a call hook: the
// frame's own handling would open its bars' menu.
struct BarsMenuRequests
{
    // Only messages to this window are counted. The hook procedure takes no context argument, so
    // the filter and the results are kept in a global.
    HWND frame;
    int count;
    WPARAM wParam;
    LPARAM lParam;
} g_barsMenuRequests = {};

LRESULT CALLBACK RecordBarsMenuRequest(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* msg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // The message has no fixed number. Registering the same name again gives the same value in
    // every call, so the hook recognises what the toolkit sends.
    if (code == HC_ACTION && msg->hwnd == g_barsMenuRequests.frame &&
        msg->message == ::RegisterWindowMessageA("UITOOLBAR_POPUPMENU")) {
        g_barsMenuRequests.count++;
        g_barsMenuRequests.wParam = msg->wParam;
        g_barsMenuRequests.lParam = msg->lParam;
    }
    // Each call is passed on, so the hook only watches and the frame still handles the request.
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(FloatingToolbarTest, ARightClickOnTheCaptionAsksTheFrameForTheBarsMenu)
{
    // Cleared before the hook is set, so that nothing from an earlier run is counted.
    g_barsMenuRequests = {};
    g_barsMenuRequests.frame = frame->GetSafeHwnd();
    // This kind of hook sees sent messages, not posted ones. It is limited to the current thread,
    // which is why no module handle is needed.
    HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROC, RecordBarsMenuRequest, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);

    CRect caption;
    mini->GetCaptionRect(caption);
    caption.OffsetRect(Window().TopLeft());
    const CPoint point(caption.left + 10, caption.CenterPoint().y);
    Click(point, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    Pump(100);
    ::UnhookWindowsHookEx(hook);
    // The frame did handle the request, so a menu may be open. It is closed, and the hook removed,
    // before the checks, so a failure leaves neither behind.
    if (Alive(ActivePopupMenu))
        ActivePopupMenu->SendMessage(WM_CLOSE);
    Pump(20);

    EXPECT_EQ(g_barsMenuRequests.count, 1);
    EXPECT_EQ(g_barsMenuRequests.wParam, (WPARAM)mini->GetSafeHwnd());
    // The request carries the click in screen coordinates, with the floating frame's handle in
    // wParam.
    EXPECT_EQ(g_barsMenuRequests.lParam, MAKELPARAM(point.x, point.y));
}

} // namespace
