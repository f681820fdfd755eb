// The marker slider: its geometry as arithmetic, then the slider in a
// window driven by the real mouse and keyboard (SendInput): markers that
// stop at their neighbours, clicks that move nothing, the WM_HSCROLL codes
// the parent receives, and the gradient and markers read back as pixels.
#include "../ui/InputSupport.h"
#include "../ui/UiTestSupport.h"

#include <string>
#include <vector>

#include "app/MarkerSlider.h"
#include "framework/App.h"

using namespace uitest;

namespace {

// ---- Geometry, without windows ----

TEST(MarkerSliderGeometry, ValuesAndOffsetsOnA256PixelTrack)
{
    // Client 268 wide: the track runs from 6 to 262.
    const struct {
        // Six pixels are kept free at each end, so 268 leaves 268 - 12 = 256 track pixels for 255
        // steps. The conversion truncates: x 134 is 128 pixels in, and 128 * 255 / 256 = 127.5
        // gives 127. Points outside the track are clamped to the limits, as -40 and 400 show.
        int x, value;
    } atX[] = {{-40, 0}, {6, 0}, {134, 127}, {261, 254}, {262, 255}, {400, 255}};
    for (const auto& c : atX)
        EXPECT_EQ(c.value, MarkerSliderValueAt(c.x, 0, 255, 268)) << "x " << c.x;
    const struct {
        // Offsets count from the track's start, not from the client edge: 128 * 256 / 255 = 128.5
        // gives 128, and 255 gives the full 256. Unlike the conversion from a point, this one does
        // not clamp, so -10 stays -10.
        int value, offset;
    } offsets[] = {{0, 0}, {128, 128}, {255, 256}, {-10, -10}};
    for (const auto& c : offsets)
        EXPECT_EQ(c.offset, MarkerSliderOffset(c.value, 0, 255, 268)) << "value " << c.value;
    // With equal limits the range is zero. The offset must then be 0 and the value the limit
    // itself, wherever the point lies.
    EXPECT_EQ(0, MarkerSliderOffset(50, 7, 7, 268)) << "equal limits do not divide";
    EXPECT_EQ(7, MarkerSliderValueAt(100, 7, 7, 268));
}

TEST(MarkerSliderGeometry, NeighboursStopAMarker)
{
    // The list index decides who the neighbours are, so positions are expected in ascending order.
    // An end marker has a neighbour on one side and is free on the other.
    const int positions[3] = {20, 128, 200};
    const struct {
        const char* what;
        // The proposed value is held between the adjacent markers, not between whichever markers
        // it has passed. Moving the last one to 5 passes both 128 and 20, yet the result is 128.
        int selected, proposed, result;
    } cases[] = {
        {"middle free", 1, 90, 90},
        {"middle down onto the first", 1, 5, 20},
        {"middle up onto the last", 1, 240, 200},
        {"first up onto the middle", 0, 150, 128},
        {"first down is free", 0, -7, -7},
        {"last down onto the middle", 2, 100, 128},
        {"last far down still stops on the middle", 2, 5, 128},
        {"first far up still stops on the middle", 0, 250, 128},
        {"last up is free", 2, 300, 300},
    };
    // The limits of the slider play no part here: -7 and 300 come back unchanged, so clamping to a
    // range is a separate step.
    for (const auto& c : cases)
        EXPECT_EQ(c.result, MarkerSliderLimitByNeighbours(positions, 3, c.selected, c.proposed)) << c.what;
}

TEST(MarkerSliderGeometry, GradientColumns)
{
    // Black to red over a 268-pixel slider: 256 steps of red.
    EXPECT_EQ(RGB(0, 0, 0), MarkerSliderGradientColor(0, RGB(0, 0, 0), RGB(255, 0, 0), 268));
    // The exact value is 128 * 255 / 256 = 127.5 and 128 is expected, so a colour channel rounds
    // where the pointer-to-value conversion truncates.
    EXPECT_EQ(RGB(128, 0, 0), MarkerSliderGradientColor(128, RGB(0, 0, 0), RGB(255, 0, 0), 268));
    // Column 255 is one short of the full 256 steps, 255 * 255 / 256 = 254.004, so the end colour
    // itself is not reached.
    EXPECT_EQ(RGB(254, 0, 0), MarkerSliderGradientColor(255, RGB(0, 0, 0), RGB(255, 0, 0), 268));
    // Falling channels too.
    EXPECT_EQ(RGB(100, 155, 55), MarkerSliderGradientColor(128, RGB(200, 55, 55), RGB(0, 255, 55), 268));
}

TEST(MarkerSliderState, LimitsAndMarkers)
{
    // No window is created in this test, so these setters and getters have to work on a slider
    // without a handle.
    _CMySlider slider;
    EXPECT_EQ(0, slider.GetMinimum());
    EXPECT_EQ(100, slider.GetMaximum());
    // Limits given in reverse are put in order, which keeps the minimum at or below the maximum
    // for the conversions.
    slider.SetLimits(255, 0);
    EXPECT_EQ(0, slider.GetMinimum());
    EXPECT_EQ(255, slider.GetMaximum());
    // The setter returns the mode it replaces. The first call therefore shows that a new slider
    // starts as a ruler, and the second that the change was stored.
    EXPECT_EQ(_CMySlider::LookRuler, slider.SetMarkerMode(_CMySlider::LookMarkers));
    EXPECT_EQ(_CMySlider::LookMarkers, slider.SetMarkerMode(_CMySlider::LookMarkers));
    slider.AddMarker(7, 300, RGB(0, 0, 0));  // added as given
    slider.AddMarker(9, 40, RGB(0, 0, 0));
    EXPECT_EQ(300, slider.GetMarkerPos(7));
    // Setting a position clamps it to the limits and returns what was stored: 999 becomes 255.
    // Adding a marker did not clamp, so 300 could stand until now.
    EXPECT_EQ(255, slider.SetMarkerPos(7, 999));
    // Neighbours are not applied by this setter. The second marker in the list goes to 0 although
    // the first stands at 255.
    EXPECT_EQ(0, slider.SetMarkerPos(9, -5));
    EXPECT_EQ(255, slider.GetMarkerPos(7));
    EXPECT_EQ(0, slider.GetMarkerPos(9));
    EXPECT_EQ(-1, slider.GetMarkerPos(8)) << "no marker with that id";
    // For an unknown id the requested position comes back unchanged, so the return value does not
    // tell whether a marker was found. GetMarkerPos does, with -1.
    EXPECT_EQ(12, slider.SetMarkerPos(8, 12)) << "an unknown id changes nothing";
    EXPECT_EQ(-1, slider.GetSelectedMarker());
    EXPECT_STREQ("_CMySlider", slider.GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(slider.IsKindOf(RUNTIME_CLASS(CWnd)));
}

// ---- In a window, with the real mouse and keyboard ----

struct Report
{
    WPARAM wParam;
    LPARAM lParam;
};
// Global because the window procedure is a plain callback with no access to the fixture. It
// outlives each test, so SetUp empties it, and tests clear it again before an action whose reports
// they count.
std::vector<Report> g_reports;

LRESULT CALLBACK ParentProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The low word of wParam holds the scroll code, the high word the position, and lParam the
    // window handle of the slider that sent it.
    if (message == WM_HSCROLL)
        g_reports.push_back({wParam, lParam});
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

const CPoint kParentOrigin(100, 100);
const CRect kSliderRect(20, 20, 288, 44);  // 268 x 24: a 256-pixel track
const int kWidth = 268, kHeight = 24;

class MarkerSliderWindow : public ::testing::Test
{
protected:
    // Declared before the slider, so it is constructed first and destroyed last.
    CWinApp app{"OrvaneMarkerSlider"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        // The parent is topmost because simulated mouse input goes to whatever window lies under
        // the pointer on the screen.
        parent = uitest::CreateTopmostParent("OrvaneMarkerSliderParent", ParentProc, kParentOrigin.x, kParentOrigin.y,
                                             340, 80);
        ASSERT_TRUE(parent != nullptr);
        ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, kSliderRect, CWnd::FromHandle(parent), 1103));
        slider.SetLimits(0, 255);
        slider.SetMarkerMode(_CMySlider::LookMarkers);
        slider.SetGradient(RGB(0, 0, 0), RGB(255, 255, 255));
        // Ids equal list indexes here, which lets the tests use one number for both. The positions
        // ascend, as the neighbour rule needs.
        slider.AddMarker(0, 0, RGB(0, 0, 0));
        slider.AddMarker(1, 128, RGB(0xB4, 0xB4, 0xB4));
        slider.AddMarker(2, 255, RGB(255, 255, 255));
        ::UpdateWindow(parent);
        ::SetForegroundWindow(parent);
        ::SetActiveWindow(parent);
        // The pointer is parked inside the parent but off the slider, at 420, 170 on the screen.
        // The slider ends at 388, 144, so no hover or stray move reaches it before a test begins.
        MoveTo(CPoint(kParentOrigin.x + 320, kParentOrigin.y + 70));
        Pump(200);
        // Cleared after the pump, so that messages from the start-up do not count in the first
        // check of a test.
        g_reports.clear();
    }

    void TearDown() override
    {
        // A failed ASSERT can leave a test in the middle of a drag with the mouse still captured,
        // so the capture is given up before the window goes.
        if (::GetCapture() != nullptr)
            ::ReleaseCapture();
        ::DestroyWindow(parent);
        Pump(20);
    }

    // A point of the slider's client area on the screen.
    static CPoint At(int x, int y = 20) { return kParentOrigin + kSliderRect.TopLeft() + CPoint(x, y); }
    // The tip of a marker at a value.
    static int TipX(int value) { return MarkerSliderOffset(value, 0, 255, kWidth) + 6; }

    // The setter ignores neighbours, so the three positions can be set in any order whatever the
    // previous case left behind. The selection is not touched.
    void ResetMarkers(int a, int b, int c)
    {
        slider.SetMarkerPos(0, a);
        slider.SetMarkerPos(1, b);
        slider.SetMarkerPos(2, c);
        slider.Invalidate(FALSE);
        Pump(20);
    }

    std::vector<int> Positions() const
    {
        return {slider.GetMarkerPos(0), slider.GetMarkerPos(1), slider.GetMarkerPos(2)};
    }

    HWND parent = nullptr;
    _CMySlider slider;
};

TEST_F(MarkerSliderWindow, DraggedMarkersStopAtTheirNeighbours)
{
    const struct {
        const char* what;
        int marker;      // id and list index
        // Client x -60 is screen x 60, left of the parent at 100, and 360 is screen x 480, past
        // its right edge at 440. These drags work because the slider captures the mouse.
        int toX;         // client x the pointer is dragged to, beyond the window too
        std::vector<int> after;
    } cases[] = {
        {"middle far left stops on the black marker", 1, -60, {0, 0, 255}},
        {"middle far right stops on the white marker", 1, 360, {0, 255, 255}},
        {"black far right stops on the middle", 0, 360, {128, 128, 255}},
        {"white far left stops on the middle", 2, -60, {0, 128, 128}},
        {"middle to a free place", 1, TipX(64), {0, 63, 255}},
    };
    for (const auto& c : cases) {
        ResetMarkers(0, 128, 255);
        // The pointer starts exactly on the tip. For the free drag it ends on TipX(64) = 70, which
        // reads back as 64 * 255 / 256 = 63.75, hence the expected 63.
        const int start = slider.GetMarkerPos(c.marker);
        MoveTo(At(TipX(start)));
        g_reports.clear();
        Button(TRUE);
        EXPECT_EQ(c.marker, slider.GetSelectedMarker()) << c.what;
        EXPECT_TRUE(g_reports.empty()) << c.what << ": a press on a marker reports nothing";
        // An intermediate stop makes the drag more than a single jump. For the first case it is
        // (134 - 60) / 2 = 37.
        MoveTo(At((TipX(start) + c.toX) / 2));
        MoveTo(At(c.toX));
        ASSERT_FALSE(g_reports.empty()) << c.what;
        // The number of tracking reports depends on how many mouse moves arrive, so the last one
        // is checked and not the count. It must already carry the limited position.
        EXPECT_EQ(SB_THUMBTRACK, LOWORD(g_reports.back().wParam)) << c.what;
        EXPECT_EQ(c.after[c.marker], HIWORD(g_reports.back().wParam)) << c.what;
        EXPECT_EQ((LPARAM)slider.GetSafeHwnd(), g_reports.back().lParam) << c.what;
        g_reports.clear();
        Button(FALSE);
        // The release adds exactly one report, with the final code that tells the parent the drag
        // is over.
        ASSERT_EQ(1u, g_reports.size()) << c.what;
        EXPECT_EQ(SB_THUMBPOSITION, LOWORD(g_reports[0].wParam)) << c.what;
        EXPECT_EQ(c.after, Positions()) << c.what;
        EXPECT_EQ(nullptr, ::GetCapture()) << c.what;
    }
}

TEST_F(MarkerSliderWindow, ClickOnAMarkerMovesNothingAndSendsNothing)
{
    ResetMarkers(10, 128, 240);
    // Anywhere on the marker: its tip, and a few pixels beside it.
    for (int dx : {0, -4, 5}) {
        g_reports.clear();
        // The tip of 128 reads back as 127, so a click that wrongly took the pointer's value would
        // show up even at dx 0.
        Click(At(TipX(128) + dx));
        EXPECT_TRUE(g_reports.empty()) << "dx " << dx;
        EXPECT_EQ(std::vector<int>({10, 128, 240}), Positions()) << "dx " << dx;
        EXPECT_EQ(1, slider.GetSelectedMarker()) << "dx " << dx;
    }
}

TEST_F(MarkerSliderWindow, ClickBesideTheMarkersBringsTheSelectedOne)
{
    ResetMarkers(10, 128, 240);
    // A press beside every marker with none selected does nothing.
    Click(At(TipX(60)));
    EXPECT_TRUE(g_reports.empty());
    EXPECT_EQ(std::vector<int>({10, 128, 240}), Positions());

    Click(At(TipX(128)));  // selects the middle marker
    g_reports.clear();
    MoveTo(At(TipX(60)));
    Button(TRUE);
    ASSERT_EQ(1u, g_reports.size()) << "reported at the press";
    EXPECT_EQ(SB_THUMBPOSITION, LOWORD(g_reports[0].wParam));
    // The press reports before the marker moves, so a parent that reads the marker while handling
    // that first report still finds 128.
    EXPECT_EQ(128, slider.GetMarkerPos(1)) << "moved only on the release";
    g_reports.clear();
    Button(FALSE);
    ASSERT_EQ(1u, g_reports.size());
    EXPECT_EQ(SB_THUMBPOSITION, LOWORD(g_reports[0].wParam));
    // TipX(60) is 66, and 60 * 255 / 256 = 59.76 truncates to 59.
    EXPECT_EQ(59, HIWORD(g_reports[0].wParam));
    EXPECT_EQ(std::vector<int>({10, 59, 240}), Positions());

    // Beside the markers past a neighbour: the selected marker stops there.
    g_reports.clear();
    Click(At(TipX(250)));
    // The click reads as 249, but the last marker at 240 stops the middle one.
    EXPECT_EQ(std::vector<int>({10, 240, 240}), Positions());
}

TEST_F(MarkerSliderWindow, ArrowKeysStepTheSelectedMarkerWithinItsNeighbours)
{
    ResetMarkers(0, 12, 240);
    Click(At(TipX(12)));
    ASSERT_EQ(1, slider.GetSelectedMarker());
    // The black marker close below; they overlap too much to click apart.
    slider.SetMarkerPos(0, 10);
    // Keys go to the window with the focus, so without it the steps below would test nothing. The
    // assertion ends the test and prints the window handles that explain why.
    ASSERT_EQ(slider.GetSafeHwnd(), ::GetFocus()) << "a press gives the slider the keyboard; active "
                                                   << ::GetActiveWindow() << " foreground " << ::GetForegroundWindow()
                                                   << " parent " << parent;
    const struct {
        WORD key;
        int position;
    } steps[] = {{VK_RIGHT, 13}, {VK_UP, 14}, {VK_LEFT, 13}, {VK_DOWN, 12},
                 {VK_DOWN, 11}, {VK_DOWN, 10}, {VK_DOWN, 10}};
    for (const auto& s : steps) {
        g_reports.clear();
        Key(s.key);
        EXPECT_EQ(s.position, slider.GetMarkerPos(1)) << "key " << s.key;
        // The last VK_DOWN is held at 10 by the neighbour and still sends one report, so a report
        // from a key does not mean that the position changed.
        ASSERT_EQ(1u, g_reports.size()) << "key " << s.key;
        EXPECT_EQ(s.position, HIWORD(g_reports[0].wParam)) << "key " << s.key;
    }
    EXPECT_EQ(10, slider.GetMarkerPos(0)) << "the neighbour stays";
}

TEST_F(MarkerSliderWindow, RulerReportsAPressOnlyWhenTheValueChanges)
{
    slider.SetMarkerMode(_CMySlider::LookRuler);
    slider.Invalidate(FALSE);
    Pump(20);
    Click(At(TipX(100)));
    ASSERT_EQ(2u, g_reports.size()) << "the press and the release";
    EXPECT_EQ(SB_THUMBPOSITION, LOWORD(g_reports[0].wParam));
    // TipX(100) is 106, which reads back as 99. The second press at the same point gives 99 again
    // and so has nothing to report.
    EXPECT_EQ(99, HIWORD(g_reports[0].wParam));
    EXPECT_EQ(99, slider.GetPos());
    g_reports.clear();
    MoveTo(At(TipX(100)));
    Button(TRUE);
    EXPECT_TRUE(g_reports.empty()) << "the same value again";
    Button(FALSE);
    // Arrow keys change the value with no report and no repaint.
    g_reports.clear();
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    EXPECT_EQ(101, slider.GetPos());
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(MarkerSliderWindow, GradientAndMarkersAsPixels)
{
    slider.SetGradient(RGB(0, 0, 0), RGB(255, 0, 0));
    ResetMarkers(0, 128, 255);
    slider.UpdateWindow();
    Pump(30);
    const ClientShot shot(slider);
    // The loop below reads columns by number, so a shot of another width would make its results
    // meaningless.
    ASSERT_EQ(kWidth, shot.width);
    // Columns 6 .. w - 8 carry the gradient over rows 1 .. h - 9.
    int previous = -1;
    for (int x = 6; x <= kWidth - 8; ++x) {
        const COLORREF c = shot.At(x, 4);
        ASSERT_EQ(0, GetGValue(c)) << "x " << x;
        ASSERT_EQ(0, GetBValue(c)) << "x " << x;
        // Neighbouring columns may round to the same red, so equal values are allowed and only a
        // fall fails.
        ASSERT_GE(GetRValue(c), previous) << "red rises to the right, x " << x;
        previous = GetRValue(c);
    }
    EXPECT_LE(GetRValue(shot.At(6, 4)), 1) << "black at the left";
    EXPECT_GE(GetRValue(shot.At(kWidth - 8, 4)), 254) << "red at the right";
    // Gradient column 0 lies at x 5, so column 128 is at x 133. Row h - 9 is the lowest row of the
    // gradient.
    EXPECT_EQ(RGB(128, 0, 0), shot.At(5 + 128, kHeight - 9));
    // The frame's white lower edge, and the face below the track.
    EXPECT_EQ(RGB(255, 255, 255), shot.At(100, kHeight - 8));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), shot.At(30, kHeight - 2));
    // The middle marker in its grey; selected, in blue.
    const int f = MarkerSliderOffset(128, 0, 255, kWidth);
    // The tip is at f + 6, so this looks one pixel left of it, low in the marker's body.
    EXPECT_EQ(RGB(0xB4, 0xB4, 0xB4), shot.At(f + 5, kHeight - 3));
    Click(At(TipX(128)));
    slider.UpdateWindow();
    const ClientShot selected(slider);
    // The click selects without moving, so f still fits. Blue replaces the marker's own colour
    // while the outline stays black.
    EXPECT_EQ(RGB(0, 0, 255), selected.At(f + 5, kHeight - 3));
    EXPECT_EQ(RGB(0, 0, 0), selected.At(f + 5, kHeight - 7)) << "outlined in black";
    // The picture is saved for viewing and no check depends on it. Without the variable it goes to
    // the current directory.
    const char* dir = getenv("ORVANE_BINARY_DIR");
    SaveScreenArea(slider.GetSafeHwnd(), std::string(dir ? dir : ".") + "/marker-slider.bmp");
}

TEST_F(MarkerSliderWindow, RulerAndGrooveAsPixels)
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    slider.SetMarkerMode(_CMySlider::LookRuler);
    Click(At(TipX(128)));  // position 127, drawn at f = 127
    slider.UpdateWindow();
    const int f = MarkerSliderOffset(slider.GetPos(), 0, 255, kWidth);
    const ClientShot ruler(slider);
    const struct {
        const char* what;
        int x, y;
        COLORREF colour;
    } rulerPixels[] = {
        {"left end", 6, 3, RGB(0, 0, 0)},
        {"right end", kWidth - 6, 3, RGB(0, 0, 0)},
        {"middle tick", kWidth / 2, 3, RGB(0, 0, 0)},
        {"base line", 40, kHeight - 6, RGB(0, 0, 0)},
        {"pointer tip", f + 6, kHeight - 7, RGB(0, 0, 0)},
        {"pointer's left corner", f, kHeight - 1, RGB(0, 0, 0)},
        {"inside the pointer", f + 6, kHeight - 2, face},
        {"between the lines", 40, 3, face},
    };
    for (const auto& p : rulerPixels)
        EXPECT_EQ(p.colour, ruler.At(p.x, p.y)) << "ruler: " << p.what;

    slider.SetMarkerMode(_CMySlider::LookGroove);
    slider.Invalidate(FALSE);
    slider.UpdateWindow();
    const ClientShot groove(slider);
    // The raised thumb's face at f + 3 .. f + 9 over the sunken groove.
    EXPECT_EQ(face, groove.At(f + 6, kHeight / 2)) << "thumb face";
    // Edge colours come from the system scheme, so the test asks that they differ from the face
    // and names no exact colour. Column 40 is far from the thumb and shows the groove alone.
    EXPECT_NE(face, groove.At(f + 3, kHeight / 2)) << "thumb's raised left edge";
    EXPECT_NE(face, groove.At(40, 3)) << "groove's sunken top edge";
    EXPECT_EQ(face, groove.At(40, 1)) << "above the groove";
}

} // namespace
