// The off-screen paint buffer on a real window's paint: nothing reaches the
// screen until it goes out of scope, then all at once; only the paint's clip
// box is buffered and what lies outside it stays as it was; a painter that
// leaves parts untouched leaves them as the screen showed them. A printing
// target is drawn on directly, and so is a target whose buffer cannot be
// made (rather than losing the paint).
#include "tests/ui/InputSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <functional>
#include <ostream>

#include "app/FlickerFreeDC.h"
#include "framework/Gdi.h"

using namespace uitest;

// Readable rectangles in failure messages.
void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

namespace {

const COLORREF kOld = RGB(200, 40, 40);
const COLORREF kNew = RGB(30, 60, 220);
const COLORREF kOther = RGB(20, 180, 60);

COLORREF ScreenPixel(HWND hWnd, int x, int y)
{
    HDC dc = ::GetDC(hWnd);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(hWnd, dc);
    return c;
}

void FillScreen(HWND hWnd, const CRect& r, COLORREF color)
{
    HDC dc = ::GetDC(hWnd);
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
    ::ReleaseDC(hWnd, dc);
}

// A window whose WM_PAINT hands the buffer to the test's painter.
class CPaintedWnd : public CWnd
{
public:
    std::function<void(CFlickerFreeDC&)> painter;
    CRect bufferRect;
    BOOL buffering = FALSE;
    int paints = 0;

protected:
    afx_msg void OnPaint()
    {
        CPaintDC paint(this);
        CFlickerFreeDC dc(&paint);
        bufferRect = dc.BufferRect();
        buffering = dc.IsBuffering();
        paints++;
        if (painter)
            painter(dc);
    }
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintedWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

class FlickerFreeDCTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LPCSTR className = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
        ASSERT_TRUE(wnd.CreateEx(0, className, "Buffer", WS_POPUP | WS_VISIBLE, 100, 100, 240, 160, nullptr, nullptr));
        // Let the window's first exposure come and go before the screen is set.
        Pump(250);
        wnd.GetClientRect(&client);
        // Every test starts from a known screen.
        FillScreen(wnd.GetSafeHwnd(), client, kOld);
        wnd.ValidateRect(nullptr);
    }
    void TearDown() override
    {
        if (wnd.GetSafeHwnd() != nullptr)
            wnd.DestroyWindow();
        Pump(20);
    }

    // Paints `area` (all the client when empty) through a real WM_PAINT.
    void Repaint(const CRect& area = CRect())
    {
        wnd.paints = 0;
        if (area.IsRectEmpty())
            wnd.InvalidateRect(nullptr, FALSE);
        else
            wnd.InvalidateRect(&area, FALSE);
        wnd.UpdateWindow();
    }

    COLORREF At(int x, int y) const { return ScreenPixel(wnd.GetSafeHwnd(), x, y); }

    CWinApp app{"OrvaneFlickerFreeDC"};
    CPaintedWnd wnd;
    CRect client;
};

TEST_F(FlickerFreeDCTest, DrawingReachesTheScreenOnlyWhenTheBufferGoes)
{
    std::vector<COLORREF> seenWhileDrawing;
    wnd.painter = [&](CFlickerFreeDC& dc) {
        dc.FillSolidRect(CRect(0, 0, 120, 80), kOther);
        seenWhileDrawing.push_back(At(10, 10));
        dc.FillSolidRect(CRect(0, 0, 120, 80), kNew);
        seenWhileDrawing.push_back(At(10, 10));
    };
    Repaint();
    ASSERT_EQ(1, wnd.paints);
    EXPECT_TRUE(wnd.buffering);
    EXPECT_EQ(client, wnd.bufferRect) << "a whole-window paint buffers the client area";
    EXPECT_EQ(std::vector<COLORREF>({kOld, kOld}), seenWhileDrawing) << "the screen is untouched while drawing";
    EXPECT_EQ(kNew, At(10, 10)) << "the finished picture, never the intermediate one";
    EXPECT_EQ(kNew, At(119, 79));
    EXPECT_EQ(kOld, At(120, 79)) << "what the painter left alone keeps the screen's pixels";
    EXPECT_EQ(kOld, At(client.right - 1, client.bottom - 1));
}

TEST_F(FlickerFreeDCTest, OnlyThePaintsClipBoxIsBufferedAndShown)
{
    const CRect invalid(60, 40, 100, 70);
    struct Case
    {
        const char* what;
        CPoint at;
        COLORREF color;
    } cases[] = {
        {"top-left of the invalid area", CPoint(60, 40), kNew},
        {"bottom-right of the invalid area", CPoint(99, 69), kNew},
        {"just right of it", CPoint(100, 50), kOld},
        {"just below it", CPoint(80, 70), kOld},
        {"just above-left of it", CPoint(59, 39), kOld},
        {"far outside", CPoint(5, 5), kOld},
    };
    // The painter covers the whole client, in the window's own coordinates,
    // plus a mark at the invalid area's corner to pin the origin.
    wnd.painter = [&](CFlickerFreeDC& dc) {
        dc.FillSolidRect(client, kNew);
        dc.SetPixelV(invalid.left + 5, invalid.top + 5, kOther);
    };
    Repaint(invalid);
    ASSERT_EQ(1, wnd.paints);
    EXPECT_EQ(invalid, wnd.bufferRect) << "the buffer is the paint's clip box, in logical coordinates";
    for (const Case& c : cases)
        EXPECT_EQ(c.color, At(c.at.x, c.at.y)) << c.what;
    EXPECT_EQ(kOther, At(invalid.left + 5, invalid.top + 5)) << "drawn where the painter put it";
}

TEST_F(FlickerFreeDCTest, APainterThatDrawsNothingChangesNothing)
{
    // A picture on screen with detail, so a shifted or blank copy would show.
    HDC screen = ::GetDC(wnd.GetSafeHwnd());
    for (int x = 0; x < client.right; x += 7)
        ::SetPixelV(screen, x, x % client.bottom, kOther);
    ::ReleaseDC(wnd.GetSafeHwnd(), screen);
    struct Case
    {
        const char* what;
        CRect area;
    } cases[] = {
        {"whole window", CRect()},
        {"part of it", CRect(30, 20, 90, 60)},
    };
    for (const Case& c : cases) {
        Repaint(c.area);
        EXPECT_TRUE(wnd.buffering) << c.what;
        for (int x = 0; x < client.right; x += 7) {
            EXPECT_EQ(kOther, At(x, x % client.bottom)) << c.what << " at x " << x;
            EXPECT_EQ(kOld, At(x + 1, x % client.bottom)) << c.what << " beside x " << x;
        }
    }
}

TEST_F(FlickerFreeDCTest, APrintingTargetIsDrawnOnDirectly)
{
    // A memory DC stands in for the printer: what matters is the flag.
    HDC screen = ::GetDC(nullptr);
    HDC printer = ::CreateCompatibleDC(screen);
    HBITMAP page = ::CreateCompatibleBitmap(screen, 50, 50);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ oldPage = ::SelectObject(printer, page);
    CDC target;
    ASSERT_TRUE(target.Attach(printer));
    target.m_bPrinting = TRUE;
    target.FillSolidRect(CRect(0, 0, 50, 50), kOld);
    {
        CFlickerFreeDC dc(&target);
        EXPECT_FALSE(dc.IsBuffering());
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(target.m_hDC, dc.m_hDC) << "no memory DC of its own";
        dc.FillSolidRect(CRect(10, 10, 20, 20), kNew);
        EXPECT_EQ(kNew, ::GetPixel(printer, 15, 15)) << "drawn at once, not at the end";
        EXPECT_EQ(page, ::GetCurrentObject(printer, OBJ_BITMAP)) << "no bitmap of its own";
    }
    EXPECT_EQ((DWORD)OBJ_MEMDC, ::GetObjectType(printer)) << "the borrowed DC is still alive";
    EXPECT_EQ(kNew, ::GetPixel(printer, 15, 15));
    EXPECT_EQ(kOld, ::GetPixel(printer, 5, 5));
    ::SelectObject(printer, oldPage);
    ::DeleteObject(page);
}

TEST_F(FlickerFreeDCTest, ABufferThatCannotBeMadeFallsBackToDirectPainting)
{
    // A scaled mapping makes the clip box, in logical units, far too big
    // for any bitmap: 40000 logical units a pixel.
    CClientDC target(&wnd);
    target.SetMapMode(MM_ANISOTROPIC);
    target.SetWindowExt(40000, 40000);
    target.SetViewportExt(1, 1);
    {
        CFlickerFreeDC dc(&target);
        EXPECT_GE(dc.BufferRect().Width(), client.Width() * 40000) << "the clip box in logical units";
        EXPECT_FALSE(dc.IsBuffering());
        dc.FillSolidRect(CRect(0, 0, 40000 * 20, 40000 * 10), kNew);
        EXPECT_EQ(kNew, At(5, 5)) << "drawn straight to the window";
    }
    EXPECT_EQ(kNew, At(19, 9));
    EXPECT_EQ(kOld, At(20, 10)) << "and nothing else of the window changed";
    EXPECT_EQ(kOld, At(client.right - 1, client.bottom - 1));
}

} // namespace
