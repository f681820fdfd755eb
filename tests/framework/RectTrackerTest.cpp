// The rectangle tracker: which part a point hits (handles, inside, outside,
// inverted and small rectangles), and moving, resizing and rubber-banding
// driven by posted mouse and key messages.
#include <gtest/gtest.h>

#include "framework/App.h"
#include "framework/RectTracker.h"

#include <vector>

namespace {

// Checks CRectTracker in three ways: hit testing against a table of points, drawing into a memory
// bitmap whose pixels are read back, and tracking driven by window messages. The hit and draw
// tests need no window; the tracking tests share a fixture that owns one. There the events are
// posted before Track or TrackRubberBand is called, because those calls read the queue themselves
// and return when the drag ends. The tables build a fresh tracker for each case, so that no
// rectangle carries over to the next.
typedef CRectTracker T;

struct HitCase
{
    RECT rect;
    UINT nStyle;
    POINT point;
    int nExpected;
};

// The style decides on which side of the edge the handles lie. With resizeInside the point (21,21)
// is on a handle; with resizeOutside the handles lie beyond the rectangle, so (15,15) hits the
// top-left one although the rectangle starts at 20, and (20,20) already counts as the middle.
TEST(RectTrackerHitTest, PointsHitTheExpectedPart)
{
    const UINT in = T::resizeInside, out = T::resizeOutside;
    const RECT r = {20, 20, 120, 80};
    const HitCase cases[] = {
        {r, in, {21, 21}, T::hitTopLeft},
        {r, in, {118, 21}, T::hitTopRight},
        {r, in, {118, 78}, T::hitBottomRight},
        {r, in, {21, 78}, T::hitBottomLeft},
        {r, in, {70, 21}, T::hitTop},
        {r, in, {118, 50}, T::hitRight},
        {r, in, {70, 78}, T::hitBottom},
        {r, in, {21, 50}, T::hitLeft},
        {r, in, {60, 50}, T::hitMiddle},
        {r, in, {120, 50}, T::hitNothing},  // right and bottom edges are outside
        {r, in, {60, 80}, T::hitNothing},
        {r, in, {19, 50}, T::hitNothing},
        {r, out, {15, 15}, T::hitTopLeft},
        {r, out, {123, 83}, T::hitBottomRight},
        {r, out, {20, 20}, T::hitMiddle},
        {r, out, {70, 16}, T::hitTop},
        {r, T::solidLine, {21, 21}, T::hitMiddle},  // no handles without a resize style
        {{120, 80, 20, 20}, in, {21, 21}, T::hitBottomRight},  // inverted: named after m_rect's edges
        {{120, 20, 20, 80}, in, {21, 21}, T::hitTopRight},
        {{0, 0, 15, 15}, in, {7, 1}, T::hitMiddle},  // too small for side handles
        {{0, 0, 15, 15}, in, {13, 13}, T::hitBottomRight},
    };
    for (const HitCase& c : cases)
    {
        // The rectangle is passed as it stands, inverted or not. For {120, 80, 20, 20} the point
        // (21,21) lies beside right = 20 and bottom = 20, so the bottom-right handle is expected
        // although it is the top-left corner on screen.
        CRectTracker tracker(&c.rect, c.nStyle);
        EXPECT_EQ(tracker.HitTest(c.point), c.nExpected)
            << "rect (" << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom
            << ") style " << c.nStyle << " point (" << c.point.x << "," << c.point.y << ")";
    }
}

struct PixelCase
{
    UINT nStyle;
    POINT point;
    bool bBlack;
};

TEST(RectTrackerDraw, HandlesAndBorderLandWhereHitTestingFindsThem)
{
    const UINT in = T::resizeInside, out = T::resizeOutside, line = T::solidLine;
    const PixelCase cases[] = {
        {in, {22, 22}, true},     // top-left handle
        {in, {70, 22}, true},     // top handle
        {in, {60, 50}, false},    // inside stays as it was
        {out, {16, 16}, true},    // outside handle
        {out, {22, 22}, false},   // no handle inside
        {line, {60, 20}, true},   // the border line
        {line, {60, 21}, false},
        {0, {20, 20}, false},     // no style draws nothing
    };
    const RECT r = {20, 20, 120, 80};
    for (const PixelCase& c : cases)
    {
        HDC hScreen = ::GetDC(nullptr);
        CDC dc;
        dc.Attach(::CreateCompatibleDC(hScreen));
        // Made from the screen DC because a bitmap compatible with a new memory DC would be
        // monochrome. 150 by 100 leaves room for handles drawn outside the rectangle.
        HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 150, 100);
        ::ReleaseDC(nullptr, hScreen);
        // Kept so that the bitmap can be deselected again: DeleteObject fails for a bitmap that is
        // still selected into a DC.
        HGDIOBJ hOld = ::SelectObject(dc.m_hDC, hBitmap);
        // The white ground makes a black pixel proof that Draw put it there.
        RECT all = {0, 0, 150, 100};
        ::FillRect(dc.m_hDC, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));

        CRectTracker tracker(&r, c.nStyle);
        tracker.Draw(&dc);
        EXPECT_EQ(::GetPixel(dc.m_hDC, c.point.x, c.point.y) == RGB(0, 0, 0), c.bBlack)
            << "style " << c.nStyle << " at (" << c.point.x << "," << c.point.y << ")";
        // Border pixels are left out: a tracker with just the solid line has no handles, so its
        // border hits the middle.
        if (c.bBlack && (c.nStyle & (in | out)))
            EXPECT_NE(tracker.HitTest(c.point), (int)T::hitMiddle) << "a drawn handle that hit testing misses";

        ::SelectObject(dc.m_hDC, hOld);
        ::DeleteObject(hBitmap);
    }
}

struct Event
{
    // For WM_KEYDOWN x carries the virtual key code and y is unused; for mouse messages both are
    // client coordinates.
    UINT message;
    int x, y;
};

struct TrackCase
{
    const char* pszName;
    bool bRubberBand;
    BOOL bAllowInvert;
    POINT start;
    std::vector<Event> events;
    BOOL bExpected;
    // Compared with m_rect after failed calls too. A cancelled drag must leave the starting
    // rectangle, while a rubber band without size leaves the empty {5, 5, 5, 5}.
    RECT expected;
};

class RectTrackerTest : public ::testing::Test
{
protected:
    // Declared before m_wnd, so the application object exists before the window object and
    // outlives it.
    CWinApp m_app{"OrvaneRectTrackerTest"};
    CWnd m_wnd;

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        ASSERT_TRUE(m_wnd.CreateEx(0, nullptr, "tracker", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                   nullptr, nullptr));
        m_wnd.UpdateWindow();
    }
    void TearDown() override
    {
        m_wnd.DestroyWindow();
        AfxDeleteTempMaps();
    }
    void Flush()
    {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
    }
    // Queues the whole gesture without dispatching it. The tracking call that follows finds the
    // messages in posting order, so a list must end with one that finishes the drag, or the call
    // would wait for more.
    void Post(const std::vector<Event>& events)
    {
        for (const Event& e : events)
        {
            if (e.message == WM_KEYDOWN)
                m_wnd.PostMessage(WM_KEYDOWN, (WPARAM)e.x, 0x00010001);
            else
                m_wnd.PostMessage(e.message, e.message == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MAKELPARAM(e.x, e.y));
        }
    }
};

// The drag distance is added to the edges that the hit handle controls. Moving from (60,50) to
// (80,55) shifts all edges by (20,5), giving {40, 25, 140, 85}. Dragging the bottom-right handle
// from (118,78) to (0,0) would put right and bottom at 2: without inversion they stop at 32, 12
// past the fixed edges, and with it the result comes back normalized as {2, 2, 20, 20}.
TEST_F(RectTrackerTest, TrackingFollowsTheMessagesAndCommitsOnRelease)
{
    const RECT r = {20, 20, 120, 80};
    const TrackCase cases[] = {
        {"move", false, FALSE, {60, 50}, {{WM_MOUSEMOVE, 70, 52}, {WM_LBUTTONUP, 80, 55}}, TRUE, {40, 25, 140, 85}},
        {"resize bottom-right", false, FALSE, {118, 78}, {{WM_LBUTTONUP, 138, 98}}, TRUE, {20, 20, 140, 100}},
        {"resize left", false, FALSE, {21, 50}, {{WM_LBUTTONUP, 11, 70}}, TRUE, {10, 20, 120, 80}},
        {"resize top", false, FALSE, {70, 21}, {{WM_LBUTTONUP, 0, 31}}, TRUE, {20, 30, 120, 80}},
        {"resize past the fixed edge stops at the minimum", false, FALSE, {118, 78}, {{WM_LBUTTONUP, 0, 0}}, TRUE,
         {20, 20, 32, 32}},
        {"resize past the fixed edge inverts when allowed", false, TRUE, {118, 78}, {{WM_LBUTTONUP, 0, 0}}, TRUE,
         {2, 2, 20, 20}},
        {"escape cancels", false, FALSE, {60, 50}, {{WM_MOUSEMOVE, 90, 90}, {WM_KEYDOWN, VK_ESCAPE, 0}}, FALSE, r},
        {"right button cancels", false, FALSE, {60, 50}, {{WM_MOUSEMOVE, 90, 90}, {WM_RBUTTONDOWN, 90, 90}},
         FALSE, r},
        {"rubber band", true, TRUE, {5, 5}, {{WM_MOUSEMOVE, 30, 30}, {WM_LBUTTONUP, 50, 40}}, TRUE, {5, 5, 50, 40}},
        {"rubber band drawn backwards", true, TRUE, {50, 40}, {{WM_LBUTTONUP, 10, 10}}, TRUE, {10, 10, 50, 40}},
        {"rubber band without size", true, TRUE, {5, 5}, {{WM_LBUTTONUP, 5, 5}}, FALSE, {5, 5, 5, 5}},
    };
    for (const TrackCase& c : cases)
    {
        // Messages left by window creation or an earlier case must not mix with the events of this
        // one.
        Flush();
        CRectTracker tracker(&r, T::resizeInside | T::solidLine);
        Post(c.events);
        // A rubber band starts from c.start and ignores the rectangle given to the constructor,
        // whereas Track needs it to find what was hit.
        BOOL bResult = c.bRubberBand ? tracker.TrackRubberBand(&m_wnd, c.start, c.bAllowInvert)
                                     : tracker.Track(&m_wnd, c.start, c.bAllowInvert);
        EXPECT_EQ(bResult, c.bExpected) << c.pszName;
        EXPECT_TRUE(tracker.m_rect.left == c.expected.left && tracker.m_rect.top == c.expected.top &&
                    tracker.m_rect.right == c.expected.right && tracker.m_rect.bottom == c.expected.bottom)
            << c.pszName << ": got (" << tracker.m_rect.left << "," << tracker.m_rect.top << ","
            << tracker.m_rect.right << "," << tracker.m_rect.bottom << ")";
        // Cancelled and empty drags must give up the mouse capture as well as committed ones.
        EXPECT_EQ(::GetCapture(), (HWND) nullptr) << c.pszName << ": capture not released";
    }
}

// The start point (300,200) hits nothing, so Track must return before it reads the queue. The
// button-up posted beforehand proves it: it has to be there still afterwards.
TEST_F(RectTrackerTest, TrackFromOutsideDoesNotStart)
{
    RECT r = {20, 20, 120, 80};
    CRectTracker tracker(&r, T::resizeInside);
    m_wnd.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(200, 200));
    EXPECT_FALSE(tracker.Track(&m_wnd, CPoint(300, 200)));
    MSG msg;
    EXPECT_TRUE(::PeekMessageA(&msg, m_wnd.m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE))
        << "a refused track consumed the caller's messages";
}

} // namespace
