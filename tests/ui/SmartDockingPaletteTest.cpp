// The smart-docking highlight on a palette display (8 bits per pixel, set
// through the global data's override): no layered window, the area is
// inverted with a brush of the inverted active caption colour at half
// strength instead of being blended.
#include <gtest/gtest.h>

#include "framework/App.h"
#include "tests/ui/DockTestFrame.h"
#include "tests/ui/DockFrameFixture.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/docking/SmartDockingController.h"
#include "ui/docking/SmartDockingHighlightWnd.h"
#include "ui/frame/GlobalUIData.h"

using uitest::CTestDockFrame;
using uitest::PumpMessages;

namespace {

class SmartDockingPaletteTest : public uitest::DockFrameFixture
{
protected:
    SmartDockingPaletteTest() : DockFrameFixture("OrvaneSmartPalette", CRect(40, 40, 640, 440), 0) {}

    void SetUp() override
    {
        savedLayered = GetGlobalData().hasLayeredWindows;
        DockFrameFixture::SetUp();
    }
    void TearDown() override
    {
        CloseFrame();
        CGlobalUIData::OverrideBitsPerPixel(0);
        GetGlobalData().RefreshSystemColors();
        GetGlobalData().hasLayeredWindows = savedLayered;
        DockFrameFixture::TearDown();
    }

    BOOL savedLayered = FALSE;
};

TEST_F(SmartDockingPaletteTest, TheHighlightInvertsWithHalfTheInvertedCaptionColourEachTimeItPaints)
{
    CGlobalUIData::OverrideBitsPerPixel(8);
    GetGlobalData().RefreshSystemColors();
    GetGlobalData().hasLayeredWindows = TRUE;  // available, yet not used at 8 bits
    CUISmartDockingController controller;
    controller.Create(frame);
    CUISmartDockingHighlightWnd& highlight = controller.GetHighlightWindow();
    ASSERT_NE(highlight.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(highlight.IsLayered());
    EXPECT_EQ(::GetWindowLongA(highlight.GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);

    CRect area(100, 100, 260, 220);
    frame->ClientToScreen(&area);
    highlight.ShowRect(area);
    PumpMessages();
    ASSERT_TRUE(highlight.IsWindowVisible());
    const std::vector<DWORD> once = uitest::ReadPixels(highlight.GetSafeHwnd(), 10, 10, 8, 8);
    // A second paint inverts again, over what the first one left: the two
    // differ by the brush colour bit for bit, wherever they are read.
    highlight.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const std::vector<DWORD> twice = uitest::ReadPixels(highlight.GetSafeHwnd(), 10, 10, 8, 8);

    const COLORREF caption = GetGlobalData().colorActiveCaption;
    // Pixels read back as 0x00RRGGBB; the caption colour is 0x00BBGGRR.
    const DWORD brush = (DWORD)((255 - GetRValue(caption)) / 2) << 16 | (DWORD)((255 - GetGValue(caption)) / 2) << 8 |
                        (DWORD)((255 - GetBValue(caption)) / 2);
    ASSERT_EQ(once.size(), twice.size());
    int wrong = 0;
    for (size_t i = 0; i < once.size(); i++)
        wrong += ((once[i] ^ twice[i]) & 0xFFFFFF) != brush;
    EXPECT_EQ(wrong, 0) << std::hex << "brush " << brush << " first " << once[0] << " second " << twice[0];
    highlight.Hide();
}

} // namespace
