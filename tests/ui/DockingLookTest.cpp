// What the look asks of the docking panes: a change of look restyles every
// tabbed pane's tabs, and caption buttons are sized with the docking
// subsystem's margin.
#include "UiTestSupport.h"
#include "DockTestFrame.h"

#include "framework/Frame.h"
#include "ui/docking/PaneCaptionButton.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/VisualManager.h"

using namespace uitest;

// Returns 3 because a tab window left to itself stores 2, so a border of 3 can have come from this
// look alone.
class CWideTabLook : public CUIVisualManager
{
    DECLARE_DYNCREATE(CWideTabLook)
public:
    int GetDockingTabBorderSize() override { return 3; }
};
// SelectLook is handed a runtime class rather than an object, so the look needs the
// dynamic-creation macros.
IMPLEMENT_DYNCREATE(CWideTabLook, CUIVisualManager)

namespace {

class DockingLookTest : public ::testing::Test
{
protected:
    CWinApp app{"OrvaneDockingLook"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        CUIVisualManager::SelectLook(nullptr);
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(60, 60, 660, 460)));
    }
    void TearDown() override
    {
        // The chosen look is global state, so it goes back to the base look before the frame ends
        // and cannot leak into the next test.
        CUIVisualManager::SelectLook(nullptr);
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        PumpMessages();
        AfxDeleteTempMaps();
    }

    CTestDockFrame* frame = nullptr;
};

TEST_F(DockingLookTest, SelectingALookRestylesTheTabsOfEveryLivePane)
{
    CUITabbedControlBar first, second;
    ASSERT_TRUE(first.CreateTabbed(CRect(0, 0, 200, 120), frame, 0xE8A0));
    ASSERT_TRUE(second.CreateTabbed(CRect(0, 0, 200, 120), frame, 0xE8A1));
    // The base look leaves the border to the tab window: -1, stored as 2.
    ASSERT_EQ(first.GetUnderlyingWindow()->GetTabBorderSize(), 2);

    CUIVisualManager::SelectLook(RUNTIME_CLASS(CWideTabLook));
    EXPECT_EQ(first.GetUnderlyingWindow()->GetTabBorderSize(), 3) << "the first pane kept its old tab style";
    EXPECT_EQ(second.GetUnderlyingWindow()->GetTabBorderSize(), 3) << "the second pane kept its old tab style";

    // Ends the window while the C++ object lives on: its tab window object can still be read, and
    // a border still at 3 after the next change shows that the change passed it by.
    second.DestroyWindow();
    CUIVisualManager::SelectLook(nullptr);
    EXPECT_EQ(first.GetUnderlyingWindow()->GetTabBorderSize(), 2) << "going back to the base look left the wide tabs";
    EXPECT_EQ(second.GetUnderlyingWindow()->GetTabBorderSize(), 3) << "a destroyed pane was still restyled";
    first.DestroyWindow();
}

TEST_F(DockingLookTest, CaptionButtonSizeFollowsTheDockingMargin)
{
    const CSize glyph = CMenuGlyphs::GetSize();
    const int saved = CUIPaneCaptionButton::s_buttonMargin;
    ASSERT_EQ(saved, 2);
    // Differs from the usual 2 on purpose: a size worked out with a fixed 2 would be the glyph
    // plus 4 and fail.
    CUIPaneCaptionButton::s_buttonMargin = 5;
    const CSize size = GetCaptionButtonSize();
    CUIPaneCaptionButton::s_buttonMargin = saved;
    // The margin counts on both sides of the glyph: 2 * 5 = 10 in each direction.
    EXPECT_EQ(size, CSize(glyph.cx + 10, glyph.cy + 10)) << "the look ignores the caption buttons' margin";
}

} // namespace
