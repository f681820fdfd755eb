// The flat slider: its geometry as arithmetic, then both looks in a window
// driven by the real mouse (SendInput), with the WM_HSCROLL codes and
// positions and the WM_SHOW_THUMBSIZE reports the parent receives, the
// pixels of both looks, and screenshots of them.
#include "../ui/InputSupport.h"
#include "../ui/UiTestSupport.h"

#include <stdlib.h>
#include <string>
#include <vector>

#include "app/FlatSliderCtrl.h"
#include "tests/app/BarLookSupport.h"
#include "framework/App.h"
#include "framework/Gdi.h"
#include "ui/frame/GlobalUIData.h"

using namespace uitest;

namespace {

// ---- Geometry, without windows ----

TEST(FlatSliderGeometry, TrackIsTheMiddleBand)
{
    const struct
    {
        CRect client, track;
    } cases[] = {
        {CRect(0, 0, 200, 24), CRect(0, 7, 200, 17)},
        {CRect(0, 0, 200, 25), CRect(0, 7, 200, 18)}, // odd difference: 11 high
        {CRect(0, 0, 50, 10), CRect(0, 0, 50, 10)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.track, FlatSliderTrackRect(c.client)) << c.client.Height();
}

TEST(FlatSliderGeometry, DialAngles)
{
    // Hundredths of a degree, truncated: with pi held in single precision
    // some quarter and eighth turns land one short.
    const struct
    {
        const char* where;
        int dx, dy, angle;
    } cases[] = {
        {"right", 30, 0, 0},        {"below", 0, 30, 9000},         {"left", -30, 0, 18000},
        {"above", 0, -30, 26999},   {"below right", 20, 20, 4499},  {"below left", -20, 20, 13500},
        {"above left", -20, -20, 22499}, {"above right", 20, -20, 31500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.angle, FlatSliderDialAngle(c.dx, c.dy)) << c.where;
}

TEST(FlatSliderGeometry, PositionsAreClampedAndEqualLimitsDoNotDivide)
{
    // Client 200 wide: 190 pixels of travel for 90 steps.
    EXPECT_EQ(10, FlatSliderPositionAt(-50, 10, 100, 200));
    EXPECT_EQ(100, FlatSliderPositionAt(500, 10, 100, 200));
    EXPECT_EQ(95, FlatSliderThumbShift(55, 10, 100, 200));
    EXPECT_EQ(0, FlatSliderThumbShift(55, 40, 40, 200));
    EXPECT_EQ(40, FlatSliderPositionAt(100, 40, 40, 200));
    // A slider no wider than its thumb has no travel.
    EXPECT_EQ(10, FlatSliderPositionAt(3, 10, 100, 10));
}

TEST(FlatSliderState, LimitsValueAndLook)
{
    CFlatSliderCtrl slider;
    EXPECT_EQ(0, slider.GetMinimum());
    EXPECT_EQ(100, slider.GetMaximum());
    EXPECT_EQ(10, slider.GetValue());
    slider.SetLimits(100, 10, TRUE);
    EXPECT_EQ(10, slider.GetMinimum());
    EXPECT_EQ(100, slider.GetMaximum());
    slider.SetValue(250);
    EXPECT_EQ(250, slider.GetValue()) << "not clamped";
    slider.SetLook(CFlatSliderCtrl::LookDial);
    EXPECT_EQ(0, slider.GetValue()) << "the dial starts at 0";
}

// ---- In a window, with the real mouse ----

struct Report
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Report> g_reports;

LRESULT CALLBACK ParentProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HSCROLL || message == WM_SHOW_THUMBSIZE)
        g_reports.push_back({message, wParam, lParam});
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

const CPoint kParentOrigin(100, 100);
const CRect kBarRect(20, 20, 220, 44);    // 200 x 24 in the parent
const CRect kDialRect(20, 60, 140, 180); // 120 x 120

class FlatSliderWindow : public ::testing::Test
{
protected:
    CWinApp app{"OrvaneFlatSlider"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        parent = uitest::CreateTopmostParent("OrvaneSliderParent", ParentProc, kParentOrigin.x, kParentOrigin.y, 400, 220);
        ASSERT_TRUE(parent != nullptr);
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, kBarRect, CWnd::FromHandle(parent), 124));
        bar.SetLimits(10, 100, FALSE);
        bar.SetValue(55);
        ASSERT_TRUE(dial.Create(WS_CHILD | WS_VISIBLE, kDialRect, CWnd::FromHandle(parent), 125));
        dial.SetLook(CFlatSliderCtrl::LookDial);
        ::UpdateWindow(parent);
        // Park the cursor away from both sliders.
        MoveTo(CPoint(kParentOrigin.x + 350, kParentOrigin.y + 200));
        Pump(250);
        g_reports.clear();
    }

    void TearDown() override
    {
        if (::GetCapture() != nullptr)
            ::ReleaseCapture();
        ::DestroyWindow(parent);
        Pump(20);
    }

    // A point of the bar slider's client area on the screen.
    static CPoint OnBar(int x, int y = 12) { return kParentOrigin + kBarRect.TopLeft() + CPoint(x, y); }
    static CPoint OnDial(int x, int y) { return kParentOrigin + kDialRect.TopLeft() + CPoint(x, y); }

    std::vector<Report> Taken(UINT message)
    {
        std::vector<Report> out;
        for (const Report& r : g_reports)
            if (r.message == message)
                out.push_back(r);
        return out;
    }

    COLORREF ScreenPixel(CPoint p)
    {
        HDC screen = ::GetDC(nullptr);
        const COLORREF c = ::GetPixel(screen, p.x, p.y);
        ::ReleaseDC(nullptr, screen);
        return c;
    }

    HWND parent = nullptr;
    CFlatSliderCtrl bar;
    CFlatSliderCtrl dial;
};

TEST_F(FlatSliderWindow, ClickOnTheTrackJumpsThere)
{
    // The thumb of 55 stands at 95..105; a click elsewhere centres it there.
    const struct
    {
        const char* where;
        int x, position;
    } cases[] = {
        {"far left", 0, 10},
        {"far right", 199, 100},
        {"left half", 50, 31},
        {"right of the thumb", 150, 79},
    };
    for (const auto& c : cases) {
        bar.SetValue(55);
        Pump(20);
        g_reports.clear();
        Click(OnBar(c.x));
        const std::vector<Report> scrolls = Taken(WM_HSCROLL);
        ASSERT_EQ(1u, scrolls.size()) << c.where;
        EXPECT_EQ(SB_THUMBPOSITION, LOWORD(scrolls[0].wParam)) << c.where;
        EXPECT_EQ(c.position, HIWORD(scrolls[0].wParam)) << c.where;
        EXPECT_EQ((LPARAM)bar.GetSafeHwnd(), scrolls[0].lParam) << c.where;
        EXPECT_EQ(c.position, bar.GetValue()) << c.where;
    }
}

TEST_F(FlatSliderWindow, DraggingTheThumbTracksThenReportsOnRelease)
{
    // Grab the thumb 5 pixels right of its left edge.
    MoveTo(OnBar(100));
    g_reports.clear();
    Button(TRUE);
    EXPECT_TRUE(Taken(WM_HSCROLL).empty()) << "a press on the thumb reports nothing";
    EXPECT_EQ(bar.GetSafeHwnd(), ::GetCapture());

    std::vector<int> expected;
    for (int x : {120, 150}) {
        MoveTo(OnBar(x, 5));
        expected.push_back(10 + ::MulDiv(x - 5, 90, 190));
    }
    std::vector<Report> scrolls = Taken(WM_HSCROLL);
    ASSERT_GE(scrolls.size(), 2u);
    for (const Report& r : scrolls)
        EXPECT_EQ(SB_THUMBTRACK, LOWORD(r.wParam));
    EXPECT_EQ(expected.back(), HIWORD(scrolls.back().wParam));

    // Beyond the window the capture keeps the drag, clamped at the maximum.
    MoveTo(OnBar(320, 40));
    scrolls = Taken(WM_HSCROLL);
    EXPECT_EQ(100, HIWORD(scrolls.back().wParam));

    MoveTo(OnBar(150, 12));
    g_reports.clear();
    Button(FALSE);
    scrolls = Taken(WM_HSCROLL);
    ASSERT_EQ(1u, scrolls.size());
    EXPECT_EQ(SB_THUMBPOSITION, LOWORD(scrolls[0].wParam));
    EXPECT_EQ(79, HIWORD(scrolls[0].wParam));
    EXPECT_EQ(79, bar.GetValue());
    EXPECT_EQ(nullptr, ::GetCapture());

    // Moves after the release report nothing.
    g_reports.clear();
    MoveTo(OnBar(60));
    EXPECT_TRUE(Taken(WM_HSCROLL).empty());
}

TEST_F(FlatSliderWindow, EnteringAndLeavingAreReported)
{
    auto shown = [&] {
        std::vector<WPARAM> out;
        for (const Report& r : Taken(WM_SHOW_THUMBSIZE))
            out.push_back(r.wParam);
        return out;
    };
    for (int round = 0; round < 2; round++) {
        g_reports.clear();
        MoveTo(OnBar(40));
        MoveTo(OnBar(60));
        MoveTo(OnBar(80));
        Pump(150);
        EXPECT_EQ(std::vector<WPARAM>({1}), shown()) << "one report on entering, round " << round;
        g_reports.clear();
        MoveTo(CPoint(kParentOrigin.x + 300, kParentOrigin.y + 10));
        Pump(300);
        EXPECT_EQ(std::vector<WPARAM>({0}), shown()) << "leaving, round " << round;
    }
    for (const Report& r : Taken(WM_SHOW_THUMBSIZE))
        EXPECT_EQ(0, r.lParam);
}

TEST_F(FlatSliderWindow, DialTakesTheAngleOfTheClickAndTheDrag)
{
    // Centre (60, 60), radius 58.
    const struct
    {
        const char* where;
        int x, y, angle;
    } cases[] = {
        {"right", 100, 60, 0}, {"below", 60, 100, 9000}, {"left", 20, 60, 18000}, {"above", 60, 20, 26999},
    };
    for (const auto& c : cases) {
        g_reports.clear();
        MoveTo(OnDial(c.x, c.y));
        Button(TRUE);
        EXPECT_TRUE(Taken(WM_HSCROLL).empty()) << c.where << ": nothing reported on the press";
        Button(FALSE);
        const std::vector<Report> scrolls = Taken(WM_HSCROLL);
        ASSERT_EQ(1u, scrolls.size()) << c.where;
        EXPECT_EQ(SB_THUMBPOSITION, LOWORD(scrolls[0].wParam)) << c.where;
        EXPECT_EQ(c.angle, HIWORD(scrolls[0].wParam)) << c.where;
        EXPECT_EQ(c.angle, dial.GetValue()) << c.where;
    }

    // A drag from the right round to below right tracks the angle.
    MoveTo(OnDial(100, 60));
    Button(TRUE);
    g_reports.clear();
    MoveTo(OnDial(80, 80));
    const std::vector<Report> tracks = Taken(WM_HSCROLL);
    ASSERT_FALSE(tracks.empty());
    EXPECT_EQ(SB_THUMBTRACK, LOWORD(tracks.back().wParam));
    EXPECT_EQ(4499, HIWORD(tracks.back().wParam));
    Button(FALSE);
    EXPECT_EQ(4499, dial.GetValue());
}

TEST_F(FlatSliderWindow, DialIgnoresItsCentreAndOutside)
{
    dial.SetValue(9000);
    for (CPoint p : {CPoint(60, 60), CPoint(3, 3), CPoint(117, 117)}) {
        g_reports.clear();
        Click(OnDial(p.x, p.y));
        MoveTo(OnDial(p.x + 1, p.y));
        EXPECT_TRUE(Taken(WM_HSCROLL).empty()) << p.x << "," << p.y;
        EXPECT_EQ(9000, dial.GetValue()) << p.x << "," << p.y;
        EXPECT_EQ(nullptr, ::GetCapture());
    }
}

TEST_F(FlatSliderWindow, PaintsBothLooks)
{
    // The track's right end is the full 10-pixel band; its fill tells the
    // enabled state.
    const struct
    {
        BOOL enabled;
        COLORREF fill;
    } cases[] = {{TRUE, RGB(255, 255, 255)}, {FALSE, RGB(220, 220, 220)}};
    for (const auto& c : cases) {
        bar.EnableWindow(c.enabled);
        bar.SetValue(10);
        bar.UpdateWindow();
        Pump(50);
        EXPECT_EQ(c.fill, ScreenPixel(OnBar(180, 12))) << "enabled " << c.enabled;
        // The thumb at the left end, white or grey inside its outline.
        EXPECT_EQ(c.fill, ScreenPixel(OnBar(5, 12))) << "enabled " << c.enabled;
    }
    bar.EnableWindow(TRUE);
    bar.SetValue(55);
    dial.SetValue(9000);
    ::UpdateWindow(parent);
    Pump(100);

    // The pointer straight down in the opaque blue; the zero mark to the
    // right in the same blue at alpha 80 over the face colour.
    // Its end is truncated to whole pixels, so the line may lean by one.
    COLORREF pointer = RGB(255, 255, 255);
    for (int x = 57; x <= 62; x++)
        if (GetRValue(ScreenPixel(OnDial(x, 90))) < GetRValue(pointer))
            pointer = ScreenPixel(OnDial(x, 90));
    EXPECT_LT(GetRValue(pointer), 60) << std::hex << pointer;
    EXPECT_GT(GetBValue(pointer), 150) << std::hex << pointer;
    const COLORREF mark = ScreenPixel(OnDial(90, 60));
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_LT(GetRValue(mark), GetRValue(face)) << std::hex << mark;
    EXPECT_GT(GetRValue(mark), 60) << "translucent, not opaque: " << std::hex << mark;
    EXPECT_EQ(face, ScreenPixel(OnDial(60, 30))) << "nothing above the centre";

    const char* dir = getenv("ORVANE_BINARY_DIR");
    const std::string path = std::string(dir ? dir : ".") + "/flat_slider_looks.bmp";
    EXPECT_TRUE(SaveScreenArea(parent, path));
}

// Outside the track the bar shows the look's bar gradient: light at the
// top, dark at the bottom under the looks that have one, the bar face under
// the others.
TEST_F(FlatSliderWindow, TheBarBehindTheTrackRunsTheLooksGradient)
{
    for (const apptest::BarLookCase& c : apptest::BarLookCases()) {
        COLORREF top = 0, bottom = 0;
        const bool gradient = apptest::SelectBarLook(c.look, top, bottom);
        if (gradient)
            ASSERT_NE(top, bottom) << c.name << ": the look's pair is one colour here";
        bar.Invalidate();
        bar.UpdateWindow();
        Pump(50);
        // Column 180 lies right of the thumb, past the wedge's low end.
        EXPECT_EQ(top, ScreenPixel(OnBar(180, 0))) << c.name;
        EXPECT_LE(apptest::ChannelDistance(bottom, ScreenPixel(OnBar(180, kBarRect.Height() - 1))), 6)
            << c.name << std::hex << ": bottom " << ScreenPixel(OnBar(180, kBarRect.Height() - 1)) << " not near "
            << bottom;
        if (gradient) {
            const char* dir = getenv("ORVANE_BINARY_DIR");
            SaveScreenArea(parent, std::string(dir ? dir : ".") + "/flat_slider_gradient.bmp");
        }
    }
    CUIVisualManager::SelectLook(nullptr);
}

TEST(FlatSliderClass, ANewSliderCanBeMadeAfterTheLastOneIsGone)
{
    CWinApp app{"OrvaneFlatSliderClass"};
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 50, nullptr, nullptr, nullptr, nullptr);
    for (int round = 0; round < 2; round++) {
        CFlatSliderCtrl* slider = new CFlatSliderCtrl;
        EXPECT_TRUE(slider->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), CWnd::FromHandle(parent), 1))
            << "round " << round;
        delete slider;
    }
    ::DestroyWindow(parent);
}

} // namespace
