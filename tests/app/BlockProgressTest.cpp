// The block progress control: the block's travel as arithmetic, then the
// painted block moving under a real window timer and the standard bar in the
// other style.
#include "../ui/InputSupport.h"
#include "../ui/UiTestSupport.h"

#include <stdlib.h>
#include <string>

#include "app/BlockProgressCtrl.h"
#include "framework/App.h"

using namespace uitest;

namespace {

// ---- Travel, without windows ----

// Ticks from the start until the block begins again.
int TicksUntilRestart(int clientWidth, int& firstLeft)
{
    const CRect block(-60, -60, 0, 0);
    const CRect client(0, 0, clientWidth, 20);
    int offset = 0;
    firstLeft = 0;
    for (int tick = 1; tick <= 1000; ++tick) {
        offset = BlockProgressNextOffset(offset, block, client);
        if (tick == 1)
            firstLeft = block.left + offset;
        if (offset == 0)
            return tick;
    }
    return -1;
}

TEST(BlockProgressTravel, RestartsOnceTheLeftEdgeReachesTheRightEdge)
{
    const struct
    {
        int width, ticks;
    } cases[] = {
        {100, 32}, // left edge -60 + 160 = 100
        {7, 14},   // -60 + 65 = 5 is still inside; 10 is not
        {200, 52},
        {1, 13},
    };
    for (const auto& c : cases) {
        int firstLeft = 0;
        EXPECT_EQ(c.ticks, TicksUntilRestart(c.width, firstLeft)) << c.width;
        EXPECT_EQ(-55, firstLeft) << c.width;
    }
}

TEST(BlockProgressTravel, PaintedBlockSpansTheClientHeightLessOnePixel)
{
    const struct
    {
        int offset;
        CRect client, painted;
    } cases[] = {
        {0, CRect(0, 0, 100, 20), CRect(-60, 1, 0, 19)},
        {85, CRect(0, 0, 100, 20), CRect(25, 1, 85, 19)},
        {160, CRect(0, 4, 100, 10), CRect(100, 5, 160, 9)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.painted, BlockProgressPaintRect(CRect(-60, -60, 0, 0), c.offset, c.client)) << c.offset;
}

// ---- In a window ----

LRESULT CALLBACK ParentProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

class BlockProgressWindow : public ::testing::Test
{
protected:
    CWinApp app{"OrvaneBlockProgress"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        parent = CreateTopmostParent("OrvaneBlockParent", ParentProc, 100, 100, 300, 120);
        ASSERT_TRUE(parent != nullptr);
        ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(20, 20, 120, 40), CWnd::FromHandle(parent), 77));
        Pump(50);
    }

    void TearDown() override
    {
        ::DestroyWindow(parent);
        Pump(20);
    }

    HWND parent = nullptr;
    CBlockProgressCtrl progress;
};

TEST_F(BlockProgressWindow, BlockTravelsUnderTheTimerWithItsColourInTheMiddle)
{
    ::SetTimer(progress.GetSafeHwnd(), CBlockProgressCtrl::BlockTimerId, 15, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return progress.m_blockOffset >= 100; }, 30000));
    ::KillTimer(progress.GetSafeHwnd(), CBlockProgressCtrl::BlockTimerId);
    progress.m_blockOffset = 100; // block from x 40 to 100, middle at 70
    progress.Invalidate(TRUE);
    progress.UpdateWindow();
    Pump(30);
    ClientShot shot(progress);
    const COLORREF middle = shot.At(70, 10);
    EXPECT_LE(abs(GetGValue(middle) - 200), 12) << std::hex << middle;
    EXPECT_LE(GetRValue(middle), 12) << std::hex << middle;
    // The ends of the block and the space left of it are white.
    EXPECT_EQ(RGB(255, 255, 255), shot.At(20, 10));
    EXPECT_GE(GetRValue(shot.At(41, 10)), 230);
    // One pixel free at the top and bottom: the outline and fill show there.
    EXPECT_NE(middle, shot.At(70, 0));
    SaveScreenArea(parent, "block_progress.bmp");
}

TEST_F(BlockProgressWindow, OtherStyleIsTheStandardBar)
{
    progress.m_blockStyle = 0;
    progress.SetRange(0, 100);
    progress.SetPos(50);
    progress.Invalidate(TRUE);
    progress.UpdateWindow();
    Pump(30);
    ClientShot shot(progress);
    // The standard bar fills the first half in the highlight colour and
    // never shows the block's green.
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), shot.At(20, 10));
    EXPECT_EQ(0, shot.Count(RGB(0, 200, 50)));
    EXPECT_NE(::GetSysColor(COLOR_HIGHLIGHT), shot.At(90, 10));
}

} // namespace
