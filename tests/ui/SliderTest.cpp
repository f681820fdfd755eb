// Sliders under the real mouse, in a frame whose dock manager lays out two
// panes docked at the left edge one above the other: the group's default
// slider and the inner slider between the panes stop at their limits, a
// press and release without a move changes nothing, a drag that loses the
// mouse moves nothing, a hidden pane comes back to its place, and each
// slider shows the cursor of its direction.
#include "UiTestSupport.h"
#include "DockTestFrame.h"
#include "InputSupport.h"

#include <stdlib.h>
#include <memory>
#include <string>

#include "res/frame_ids.h"
#include "ui/docking/BarContainer.h"
#include "ui/docking/BarContainerManager.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/Slider.h"

using namespace uitest;

namespace {

const UINT kBrowseId = 201;
const UINT kPreviewId = 202;

// The fixture docks browse and preview into one group in a real frame and looks up the two sliders
// the tests drag. group is the host slider that both panes report, and inner belongs to the
// container node that holds preview. The tests read positions from the windows on screen and send
// real mouse input there, so the frame has to be visible and laid out before a test body starts.
class SliderFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(20, 20, 820, 620)));
        browse = MakePane("Browse", kBrowseId, CSize(220, 300), CSize(80, 60));
        preview = MakePane("Preview", kPreviewId, CSize(220, 160), CSize(80, 90));
        // browse goes first because preview is docked relative to it; CBRS_ALIGN_BOTTOM puts
        // preview underneath, which is what creates a slider between them.
        ASSERT_TRUE(browse->DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
        ASSERT_TRUE(preview->DockBesidePane(browse, CBRS_ALIGN_BOTTOM, nullptr));
        frame->RecalcLayout();
        Pump(50);
        group = browse->GetHostSlider();
        ASSERT_NE(group, nullptr);
        // One shared host slider is the precondition for the width checks: dragging it must resize
        // both panes together.
        ASSERT_EQ(preview->GetHostSlider(), group);
        BOOL first = FALSE;
        CUIBarContainer* node = group->FindContainerOfBar(preview, first);
        ASSERT_NE(node, nullptr);
        inner = node->GetSlider();
        ASSERT_NE(inner, nullptr);
        ASSERT_TRUE(inner->IsWindowVisible());
    }

    void TearDown() override
    {
        // An assertion that fails between press and release ends the test with the capture still
        // held, so it is given back before the windows go.
        if (::GetCapture() != nullptr)
            ::ReleaseCapture();
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        PumpMessages();
        // The fixture owns the pane objects. They are freed after the frame's windows are
        // destroyed and the remaining messages are handled, so no message reaches a deleted pane.
        panes.clear();
        AfxDeleteTempMaps();
    }

    // Creates a pane as a child of the frame and keeps it in panes; the returned pointer is valid
    // until TearDown. A failed creation is recorded but does not stop the caller. The least size
    // is what the limit tests later measure against.
    CUIDockingControlBar* MakePane(const char* caption, UINT id, CSize size, CSize least)
    {
        panes.emplace_back(new CUIDockingControlBar);
        CUIDockingControlBar* pane = panes.back().get();
        EXPECT_TRUE(pane->CreatePane(caption, frame, CRect(CPoint(0, 0), size), TRUE, id,
                                     WS_CHILD | WS_VISIBLE | CBRS_LEFT));
        pane->SetMinSize(least);
        return pane;
    }

    static CRect Screen(CWnd* wnd)
    {
        CRect r;
        wnd->GetWindowRect(&r);
        return r;
    }

    // Presses on the slider's middle, moves by the offset in a few steps and
    // releases, with the real mouse.
    static void Drag(CUISlider* slider, CSize offset)
    {
        const CPoint start = Screen(slider).CenterPoint();
        MoveTo(start);
        Button(TRUE);
        // Multiplying before dividing makes the last step land exactly on the offset: 2000 gives
        // 500, 1000, 1500 and 2000. The intermediate moves let the slider follow a drag instead of
        // one jump.
        for (int step = 1; step <= 4; step++)
            MoveTo(CPoint(start.x + offset.cx * step / 4, start.y + offset.cy * step / 4));
        Button(FALSE);
        Pump(60);
    }

    CTestDockFrame* frame = nullptr;
    std::vector<std::unique_ptr<CUIDockingControlBar>> panes;
    CUIDockingControlBar* browse = nullptr;
    CUIDockingControlBar* preview = nullptr;
    CUISlider* group = nullptr;
    CUISlider* inner = nullptr;
};

TEST_F(SliderFrame, TheGroupsSliderStopsAtItsLimitsEitherWay)
{
    CUIBarContainerManager* manager = group->GetContainerManager();
    struct Case
    {
        const char* what;
        int dx;
        BOOL towardsMaximum;
    } cases[] = {
        {"far right: short of the view's edge", 2000, TRUE},
        {"far left: at the panes' minimum width", -2000, FALSE},
    };
    for (const Case& c : cases) {
        int minimum = 0, maximum = 0, step = 0;
        // The limits are distances from the slider's present position, as the comparison with
        // after.left - before.left shows. They are read again for the second case because the
        // first drag has moved the slider.
        manager->GetSliderLimits(group, minimum, maximum, step);
        const CRect before = Screen(group);
        Drag(group, CSize(c.dx, 0));
        const CRect after = Screen(group);
        EXPECT_EQ(after.left - before.left, c.towardsMaximum ? maximum : minimum) << c.what;
        EXPECT_EQ(after.Width(), before.Width()) << c.what;
        EXPECT_FALSE(group->IsDragging()) << c.what;
        EXPECT_EQ(::GetCapture(), nullptr) << c.what;
        EXPECT_EQ(Screen(browse).right, after.left) << c.what << ": the panes end at the slider";
        EXPECT_EQ(Screen(preview).Width(), Screen(browse).Width()) << c.what;
    }
    CSize least;
    // The last case left the slider at the far left, so browse's width can be compared with the
    // manager's minimum here.
    manager->GetMinSize(least);
    EXPECT_EQ(Screen(browse).Width(), least.cx + 1) << "the left limit keeps one pixel over the minimum";
}

TEST_F(SliderFrame, TheInnerSliderStopsAtEitherPanesMinimumHeight)
{
    // Down: the preview keeps 90 (and a pixel); up: browse keeps 60 and one.
    Drag(inner, CSize(0, 2000));
    EXPECT_EQ(Screen(preview).Height(), 90 + 1);
    EXPECT_EQ(Screen(inner).bottom, Screen(preview).top);
    // Drag reads the slider's position afresh, so this one starts from the lower limit where the
    // first drag ended and crosses the whole range.
    Drag(inner, CSize(0, -2000));
    EXPECT_EQ(Screen(browse).Height(), 60 + 1);
    EXPECT_EQ(Screen(inner).top, Screen(browse).bottom);
    EXPECT_EQ(Screen(browse).Height() + Screen(inner).Height() + Screen(preview).Height(),
              Screen(group).Height()) << "the two panes and the slider fill the group's height";
}

TEST_F(SliderFrame, APressAndReleaseWithoutAMoveChangesNothing)
{
    for (CUISlider* slider : {group, inner}) {
        const CRect browseBefore = Screen(browse);
        const CRect previewBefore = Screen(preview);
        const CRect sliderBefore = Screen(slider);
        const CPoint middle = sliderBefore.CenterPoint();
        MoveTo(middle);
        Button(TRUE);
        // Proves that the press did start a drag; otherwise the unchanged rectangles below would
        // say nothing about the release.
        EXPECT_TRUE(slider->IsDragging());
        Button(FALSE);
        Pump(60);
        EXPECT_FALSE(slider->IsDragging());
        EXPECT_EQ(Screen(browse), browseBefore);
        EXPECT_EQ(Screen(preview), previewBefore);
        EXPECT_EQ(Screen(slider), sliderBefore);
    }
}

TEST_F(SliderFrame, ADragThatLosesTheMouseMovesNothing)
{
    const CRect browseBefore = Screen(browse);
    const CRect sliderBefore = Screen(inner);
    const CPoint middle = sliderBefore.CenterPoint();
    MoveTo(middle);
    Button(TRUE);
    // The slider has to be 60 pixels into a drag, so that there is an offset which could wrongly
    // be applied when the capture is lost.
    MoveTo(CPoint(middle.x, middle.y + 60));
    ASSERT_TRUE(inner->IsDragging());
    // Another window takes the mouse before the button is released.
    frame->SetCapture();
    Pump(20);
    EXPECT_FALSE(inner->IsDragging());
    ::ReleaseCapture();
    // This release arrives after the drag has ended and must not apply the abandoned offset
    // either.
    Button(FALSE);
    Pump(60);
    EXPECT_EQ(Screen(inner), sliderBefore);
    EXPECT_EQ(Screen(browse), browseBefore);
}

TEST_F(SliderFrame, AHiddenPaneComesBackToItsPlaceWithItsShare)
{
    const CRect browseBefore = Screen(browse);
    const CRect previewBefore = Screen(preview);
    preview->ShowBar(FALSE, FALSE, FALSE);
    Pump(30);
    EXPECT_FALSE(inner->IsWindowVisible());
    EXPECT_EQ(Screen(browse).top, browseBefore.top);
    // Matching preview's old bottom means browse gains the height of the hidden slider as well as
    // that of the pane.
    EXPECT_EQ(Screen(browse).bottom, previewBefore.bottom) << "browse takes the freed space";

    preview->ShowBar(TRUE, FALSE, FALSE);
    Pump(30);
    EXPECT_TRUE(inner->IsWindowVisible());
    EXPECT_EQ(Screen(inner).top, Screen(browse).bottom);
    EXPECT_EQ(Screen(preview).top, Screen(inner).bottom);
    EXPECT_EQ(Screen(preview).bottom, previewBefore.bottom);
    // The share it had, one point more: within a few pixels of its height.
    EXPECT_NEAR(Screen(preview).Height(), previewBefore.Height(), previewBefore.Height() / 10 + 6);
}

TEST_F(SliderFrame, EachSliderShowsTheCursorOfItsDirection)
{
    // The HORZ cursor belongs to the slider that lies horizontally and moves up and down, so the
    // resource names and the directions of movement are crossed.
    const HCURSOR upDown = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_UI_SLIDER_HORZ));
    const HCURSOR leftRight = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_UI_SLIDER_VERT));
    ASSERT_NE(upDown, nullptr);
    ASSERT_NE(leftRight, nullptr);
    // If both resources gave one handle, the two cursor checks below could pass with the wrong
    // cursor.
    ASSERT_NE(upDown, leftRight);
    MoveTo(Screen(inner).CenterPoint());
    // The cursor changes when the slider's window handles the mouse messages, so they must be
    // pumped before GetCursor is asked.
    Pump(30);
    EXPECT_EQ(::GetCursor(), upDown) << "between panes one above the other";
    MoveTo(Screen(group).CenterPoint());
    Pump(30);
    EXPECT_EQ(::GetCursor(), leftRight) << "the group's slider at the left edge";

    // What the user sees: the two panes with their captions and the sliders.
    char path[MAX_PATH];
    // Without the variable the call returns 0 and no picture is written.
    if (::GetEnvironmentVariableA("ORVANE_SLIDER_SHOT", path, MAX_PATH) > 0)
        SaveScreenArea(frame->GetSafeHwnd(), path);
}

} // namespace
