// The docking pane's caption with real input (SendInput through the message
// loop): a caption drag that tears the pane off only past the system's drag
// distance, the close button (a press that leaves the button does nothing,
// a click hides the pane and showing it puts it back), Esc during an
// outline drag, and the caption buttons' tooltip on a resting cursor.
#include "InputSupport.h"
#include "UiTestSupport.h"
#include "DockTestFrame.h"

#include <stdlib.h>
#include <string>

#include "framework/Frame.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/Slider.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/VisualManager.h"

using namespace uitest;

// GoogleTest calls this when a comparison of rectangles fails; without it the message would show
// raw bytes. It stands outside the anonymous namespace so that argument-dependent lookup from
// GoogleTest can find it.
void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// Makes the (-1, -1) that ButtonCentre returns for a missing button readable in a failed
// assertion.
void PrintTo(const CPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace {

const UINT kBrowseId = 0xE910;
const UINT kPreviewId = 0xE911;
const UINT kBasketId = 0xE912;

// Each test starts from the same layout: Browse docked at the frame's left edge and Preview below
// it in the same group. The tests read geometry from that start, so a change to SetUp's docking
// calls changes what they compare.
class PaneCaptionTest : public ::testing::Test
{
protected:
    // Built with the fixture, so the application object exists before SetUp calls AfxWinInit. As
    // the first member it is also destroyed last, after the panes.
    CWinApp app{"OrvanePaneCaption"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        CUIVisualManager::SelectLook(nullptr);
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 840, 640)));
        ASSERT_TRUE(MakePane(browse, "Browse", kBrowseId, CSize(220, 300)));
        ASSERT_TRUE(MakePane(preview, "Preview", kPreviewId, CSize(220, 200)));
        // Browse has to be docked first, because Preview takes its place relative to Browse.
        ASSERT_TRUE(browse.DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
        ASSERT_TRUE(preview.DockBesidePane(&browse, CBRS_ALIGN_BOTTOM, nullptr));
        ::SetForegroundWindow(frame->GetSafeHwnd());
        // Lets the messages from creating, docking and activating run before a test measures a
        // pane.
        Pump(100);
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test at once, possibly between a press and its release. The
        // real mouse button would then stay down for the next test, so a release is sent in every
        // case.
        Send(ButtonInput(FALSE));
        // The docking mode is static and outlives the fixture; tests that switch to immediate or
        // outline mode rely on this reset.
        CUIFrameDockManager::SetGlobalDockingMode(2);
        Pump(30);
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        Pump(20);
        // Comes after the last Pump, since handling messages can create further temporary window
        // wrappers.
        AfxDeleteTempMaps();
    }

    // Creates the pane as a child of the frame but does not dock it; that is left to the caller.
    // The default style suits the left side, so the screenshot test passes its own for a pane on
    // the right.
    BOOL MakePane(CUIDockingControlBar& pane, LPCSTR caption, UINT id, CSize size,
                  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_LEFT)
    {
        if (!pane.CreatePane(caption, frame, CRect(CPoint(0, 0), size), TRUE, id, style))
            return FALSE;
        // Every side is allowed because tests move panes away from where they start, for instance
        // Preview to the right edge.
        pane.SetEnabledAlignment(CBRS_ALIGN_ANY);
        return TRUE;
    }
    // Converts to the frame's client coordinates, so that rectangles taken before and after an
    // action compare by layout and not by screen position.
    CRect InFrame(const CWnd& wnd) const
    {
        CRect rect;
        wnd.GetWindowRect(&rect);
        frame->ScreenToClient(&rect);
        return rect;
    }
    // A point on the caption clear of the buttons (screen).
    CPoint CaptionPoint(const CUIDockingControlBar& pane) const
    {
        CRect window;
        pane.GetWindowRect(&window);
        // Counts from the pane's window corner: a window at (45, 350) with a caption 20 high gives
        // (85, 360).
        return CPoint(window.left + 40, window.top + pane.GetCaptionHeight() / 2);
    }
    // Button rectangles are relative to the pane's window corner, not its client area. With the
    // window at (100, 200) and a button centred on (188, 10) the result is (288, 210). A pane
    // without that button gives (-1, -1).
    CPoint ButtonCentre(CUIDockingControlBar& pane, int hitCode) const
    {
        CRect window;
        pane.GetWindowRect(&window);
        CUIPaneCaptionButton* button = pane.FindCaptionButton(hitCode);
        return button != nullptr ? window.TopLeft() + button->GetRect().CenterPoint() : CPoint(-1, -1);
    }

    CTestDockFrame* frame = nullptr;
    // The pane objects belong to the fixture and so outlast their windows, which go with the frame
    // in TearDown.
    CUIDockingControlBar browse, preview;
};

TEST_F(PaneCaptionTest, ACaptionDragFloatsThePaneOnlyPastTheDragDistance)
{
    // In this mode the pane floats while the button is still down, which is why the checks below
    // come before the release.
    CUIFrameDockManager::SetGlobalDockingMode(UIDOCK_MODE_IMMEDIATE);
    const CSize drag = CUIDockingControlBar::GetDragDistance();
    // With a distance of zero the "within the distance" half of the test would prove nothing.
    ASSERT_GT(drag.cx, 0);
    const CPoint start = CaptionPoint(preview);
    const CRect browseBefore = InFrame(browse);

    MoveTo(start);
    Button(TRUE);
    EXPECT_TRUE(preview.IsDragArmed()) << "a press on the caption of a pane that may float arms a drag";
    // Exactly the drag distance still counts as within it. With a distance of 4 by 4 and a press
    // at (100, 100), the pane must stay docked at (104, 104) and tear off at (164, 140).
    MoveTo(CPoint(start.x + drag.cx, start.y + drag.cy));
    // Without this wait the check for "not floating" could pass merely because the move had not
    // been handled yet.
    ASSERT_TRUE(InputTaken::Wait(frame->GetSafeHwnd()));
    EXPECT_FALSE(preview.IsFloating()) << "the pane tore off within the drag distance";
    EXPECT_EQ(preview.GetParent(), frame);

    MoveTo(CPoint(start.x + drag.cx + 60, start.y + 40));
    ASSERT_TRUE(InputTaken::Wait(frame->GetSafeHwnd()));
    EXPECT_TRUE(preview.IsFloating()) << "the pane stayed docked past the drag distance";
    EXPECT_FALSE(preview.IsDragArmed());
    Button(FALSE);
    Pump(50);

    // Asserted again after the release, because the mini frame fetched next is dereferenced.
    ASSERT_TRUE(preview.IsFloating());
    CUIMiniFrameWnd* floating = preview.GetParentMiniFrame();
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->IsWindowVisible());
    EXPECT_EQ(preview.GetHostSlider(), nullptr);
    EXPECT_GT(InFrame(browse).Height(), browseBefore.Height()) << "Browse kept the height it had beside Preview";
}

TEST_F(PaneCaptionTest, PressingCloseThenMovingOffAndReleasingDoesNothing)
{
    const CPoint close = ButtonCentre(preview, UIHT_CLOSE);
    ASSERT_NE(close, CPoint(-1, -1));
    const CRect before = InFrame(preview);

    MoveTo(close);
    EXPECT_EQ(preview.GetHotButton(), UIHT_CLOSE) << "the button under the cursor is hot";
    Button(TRUE);
    EXPECT_EQ(preview.GetPressedButton(), UIHT_CLOSE);
    EXPECT_TRUE(preview.FindCaptionButton(UIHT_CLOSE)->pressed);
    // The cursor stays on the same pane, so the release reaches its caption, and the way there
    // must not turn into a drag.
    MoveTo(CaptionPoint(preview));
    EXPECT_EQ(preview.GetHotButton(), 0) << "off the button nothing is hot";
    EXPECT_EQ(preview.GetPressedButton(), UIHT_CLOSE) << "the press stays until the release";
    Button(FALSE);
    Pump(50);

    EXPECT_TRUE(preview.IsWindowVisible()) << "a release off the close button closed the pane";
    // Stricter than the visibility check: the frame must not even have been asked.
    EXPECT_EQ(frame->closeRequests, 0);
    EXPECT_EQ(preview.GetPressedButton(), 0);
    EXPECT_FALSE(preview.FindCaptionButton(UIHT_CLOSE)->pressed);
    EXPECT_EQ(InFrame(preview), before);
    EXPECT_FALSE(preview.IsFloating()) << "a press on a button is no caption drag";
}

// The refusing case has to run first: it leaves the pane visible, so the second case still has a
// close button to click.
TEST_F(PaneCaptionTest, TheCloseButtonHidesThePaneAndShowingPutsItBack)
{
    struct Case
    {
        const char* what;
        BOOL frameAllows;
        BOOL hidden;
    } cases[] = {
        {"the frame refuses", FALSE, FALSE},
        {"the frame agrees", TRUE, TRUE},
    };
    const CRect previewBefore = InFrame(preview);
    const CRect browseBefore = InFrame(browse);
    for (const Case& c : cases) {
        frame->allowClose = c.frameAllows;
        // Reset for each case, so that the expected count is exactly one per click.
        frame->closeRequests = 0;
        Click(ButtonCentre(preview, UIHT_CLOSE));
        // Apart by more than the double-click time: a double click on a
        // caption button does nothing.
        Pump(::GetDoubleClickTime() + 100);
        EXPECT_EQ(frame->closeRequests, 1) << c.what << ": the frame was not asked";
        EXPECT_EQ(!preview.IsWindowVisible(), c.hidden) << c.what;
    }
    EXPECT_GT(InFrame(browse).Height(), browseBefore.Height()) << "Browse did not take the closed pane's space";

    preview.ShowBar(TRUE, FALSE, TRUE);
    Pump(50);
    EXPECT_TRUE(preview.IsWindowVisible());
    // The top edge is not compared with its old value. Left and bottom must match, and the gap to
    // Browse must be one slider: with a thickness of 4 and Browse ending at 300, Preview starts at
    // 304.
    const CRect previewAfter = InFrame(preview), browseAfter = InFrame(browse);
    EXPECT_EQ(previewAfter.left, previewBefore.left) << "the pane came back somewhere else";
    EXPECT_EQ(previewAfter.bottom, previewBefore.bottom) << "the pane came back somewhere else";
    EXPECT_EQ(previewAfter.top - browseAfter.bottom, CUISlider::GetDefaultThickness())
        << "the pane is not back below Browse";
}

TEST_F(PaneCaptionTest, EscapeCancelsAnOutlineDrag)
{
    CUIFrameDockManager::SetGlobalDockingMode(UIDOCK_MODE_OUTLINE);
    const CPoint start = CaptionPoint(browse);
    const CRect before = InFrame(browse);

    MoveTo(start);
    Button(TRUE);
    ASSERT_TRUE(browse.IsDragArmed());
    ASSERT_TRUE(browse.IsDragging()) << "an outline drag holds the mouse";
    MoveTo(CPoint(start.x + 250, start.y + 120));
    // Esc arrives while the mouse button is still held, so the drag has to end without a release.
    KeyEvent(VK_ESCAPE, TRUE);
    KeyEvent(VK_ESCAPE, FALSE);
    ASSERT_TRUE(InputTaken::Wait(frame->GetSafeHwnd()));
    EXPECT_FALSE(browse.IsDragArmed()) << "Esc left the drag armed";
    EXPECT_FALSE(browse.IsDragging()) << "Esc left the drag running";
    EXPECT_NE(::GetCapture(), browse.GetSafeHwnd());
    // The late release is the critical step: in outline mode the drop happens on release, and a
    // cancelled drag must ignore it.
    Button(FALSE);
    ASSERT_TRUE(InputTaken::Wait(frame->GetSafeHwnd()));
    // A drop could also arrive through a posted message, so the queue is worked off before the
    // pane is checked.
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    EXPECT_FALSE(browse.IsFloating()) << "the cancelled drag still dropped the pane";
    EXPECT_EQ(InFrame(browse), before);
}

// An outline drag of a pane by its caption, released at a screen point.
void OutlineDrag(CPoint from, CPoint to)
{
    // The mode stays set after the call; a test that needs another one afterwards has to set it
    // itself.
    CUIFrameDockManager::SetGlobalDockingMode(UIDOCK_MODE_OUTLINE);
    MoveTo(from);
    Button(TRUE);
    // An intermediate stop, so the drag sees a move under way before the target: from (100, 100)
    // to (500, 300) it passes (300, 200).
    MoveTo(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
    MoveTo(to);
    Button(FALSE);
    Pump(100);
}

TEST_F(PaneCaptionTest, APaneDroppedOnAnotherPanesCaptionBecomesItsTab)
{
    // Measured before the drop, since the tabbed pane must take over this place.
    const CRect slot = InFrame(browse);
    CRect window;
    browse.GetWindowRect(&window);
    OutlineDrag(CaptionPoint(preview), CPoint(window.left + 60, window.top + browse.GetCaptionHeight() / 2));

    ASSERT_TRUE(preview.IsTabbed()) << "the drop on a caption did not make a tab";
    CUIBaseTabbedBar* tabbed = preview.GetParentTabbedBar();
    ASSERT_NE(tabbed, nullptr);
    EXPECT_EQ(browse.GetParentTabbedBar(), tabbed);
    EXPECT_EQ(tabbed->GetTabCount(), 2);
    EXPECT_TRUE(tabbed->IsWindowVisible());
    EXPECT_EQ(InFrame(*tabbed).left, slot.left) << "the tabbed pane is not where Browse was";
    EXPECT_EQ(InFrame(*tabbed).top, slot.top);
}

TEST_F(PaneCaptionTest, APaneDroppedOnAFrameEdgeDocksThere)
{
    CRect client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    // Five pixels inside the right client edge at half height, where no pane is docked.
    OutlineDrag(CaptionPoint(preview), CPoint(client.right - 5, client.CenterPoint().y));

    EXPECT_FALSE(preview.IsFloating());
    ASSERT_NE(preview.GetHostSlider(), nullptr);
    EXPECT_NE(preview.GetHostSlider(), browse.GetHostSlider()) << "the pane stayed in Browse's group";
    EXPECT_EQ(preview.GetCurrentAlignment(), (DWORD)CBRS_ALIGN_RIGHT);
    // Read afresh because client was converted to screen coordinates above, while InFrame works in
    // client coordinates.
    CRect frameClient;
    frame->GetClientRect(&frameClient);
    EXPECT_EQ(InFrame(preview).right, frameClient.right) << "the pane is not at the right edge";
}

TEST_F(PaneCaptionTest, APaneDroppedInTheMiddleFloatsAndADoubleClickOnlyFloatsFromTheCaption)
{
    CRect client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    OutlineDrag(CaptionPoint(preview), client.CenterPoint());
    EXPECT_TRUE(preview.IsFloating()) << "a pane dropped away from every edge and pane stayed docked";
    // OutlineDrag left outline mode on.
    CUIFrameDockManager::SetGlobalDockingMode(2);
    Pump(::GetDoubleClickTime() + 100);

    CUIFrameDockManager::paneCaptionMenuButton = 1;
    // Position and size stay as they are; SWP_FRAMECHANGED makes the pane recalculate its
    // non-client area, so the caption takes up the menu button.
    browse.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
    Pump(20);
    // A double click on a caption button is no docking toggle.
    const CPoint menu = ButtonCentre(browse, UIHT_MENU);
    ASSERT_NE(menu, CPoint(-1, -1));
    DoubleClick(menu);
    Pump(50);
    EXPECT_FALSE(browse.IsFloating()) << "a double click on the menu button floated the pane";
    CUIFrameDockManager::paneCaptionMenuButton = 0;
    // Keeps the next double click apart from the one on the menu button.
    Pump(::GetDoubleClickTime() + 100);

    DoubleClick(CaptionPoint(browse));
    Pump(100);
    EXPECT_TRUE(browse.IsFloating()) << "a double click on the caption did not float the pane";
}

TEST_F(PaneCaptionTest, ACaptionButtonShowsItsTipOnARestingCursor)
{
    HWND tip = preview.GetCaptionToolTip().GetSafeHwnd();
    ASSERT_NE(tip, nullptr);
    MoveTo(ButtonCentre(preview, UIHT_CLOSE));
    ASSERT_TRUE(PumpUntil([tip] { return ::IsWindowVisible(tip) != FALSE; }))
        << "the close button's tooltip never appeared";
    char text[64] = {};
    ::GetWindowTextA(tip, text, sizeof(text));
    EXPECT_EQ(std::string(text), "Close");
    // A screen point inside the frame but well to the right of the docked panes.
    MoveTo(CPoint(600, 400));
    ASSERT_TRUE(PumpUntilPointerNoticed(preview.GetSafeHwnd()));
    EXPECT_FALSE(::IsWindowVisible(tip)) << "the tooltip stayed after the cursor left";
}

TEST_F(PaneCaptionTest, ScreenshotOfDockedPanes)
{
    CUIDockingControlBar basket;
    ASSERT_TRUE(MakePane(basket, "Image Basket", kBasketId, CSize(200, 300), WS_CHILD | WS_VISIBLE | CBRS_RIGHT));
    ASSERT_TRUE(basket.DockToFrameEdge(CBRS_ALIGN_RIGHT, nullptr));
    CUIFrameDockManager::paneCaptionMenuButton = 1;
    // The flag alone does not rearrange captions that already exist, so each pane gets a frame
    // change.
    for (CUIDockingControlBar* pane : {&browse, &preview, &basket})
        pane->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
    browse.SetFocus();
    // Requested by hand after the focus change, so the caption state is current before the picture
    // is taken.
    browse.RefreshCommandUI(frame, FALSE);
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASE);
    MoveTo(ButtonCentre(basket, UIHT_CLOSE));
    Pump(200);
    EXPECT_TRUE(browse.IsCaptionActive()) << "the focused pane's caption is not active";
    EXPECT_FALSE(preview.IsCaptionActive());
    // Without the variable the picture goes to the current directory.
    const char* path = getenv("ORVANE_SCREENSHOT_DIR");
    std::string file = std::string(path != nullptr ? path : ".") + "/docking_panes.bmp";
    EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), file));
    CUIFrameDockManager::paneCaptionMenuButton = 0;
}

} // namespace
