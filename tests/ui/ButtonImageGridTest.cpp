// The image grid of the Button Appearance dialog: where its cells go, how
// its scroll offset moves, and, in a window under real input, clicks and
// keys that select a cell, scroll it into view and tell the parent.
#include "InputSupport.h"
#include "UiTestSupport.h"

#include <memory>
#include <vector>

#include "ui/customize/ButtonImageGrid.h"
#include "ui/frame/ImageStrip.h"
#include "ui/frame/ToolbarButton.h"

using namespace uitest;

namespace {

const CSize kCell(22, 22);  // a 16 x 15 image and its margins
const int kBar = 17;        // room kept for the scroll bar
const int kStep = 27;       // cell height and the gap below it

TEST(ImageGridLayout, CellsWrapAndOverflowingRowsScroll)
{
    // 200 x 100: six cells a row (4 + 6 x 22 + 5 x 4 = 156 < 179), three
    // rows visible (90 + 5) / 27.
    struct Case
    {
        const char* what;
        CRect client;
        int count;
        // total is the largest scroll offset in pixels, not the height of the content: forty cells
        // make seven rows, three of them visible, which leaves 4 x 27 = 108. It and pageRows are
        // both zero as long as all rows fit.
        int rows, total, pageRows;
        int probe;       // a cell to check
        CRect probeRect;
    } cases[] = {
        {"empty", CRect(0, 0, 200, 100), 0, 0, 0, 0, -1, CRect()},
        {"one full row", CRect(0, 0, 200, 100), 6, 1, 0, 0, 5, CRect(134, 5, 156, 27)},
        {"seventh wraps", CRect(0, 0, 200, 100), 7, 2, 0, 0, 6, CRect(4, 32, 26, 54)},
        {"all rows visible", CRect(0, 0, 200, 100), 18, 3, 0, 0, 17, CRect(134, 59, 156, 81)},
        {"one row too many", CRect(0, 0, 200, 100), 19, 4, kStep, 3, 18, CRect(4, 86, 26, 108)},
        {"many rows", CRect(0, 0, 200, 100), 40, 7, 4 * kStep, 3, 39, CRect(82, 167, 104, 189)},
        {"narrower than a cell", CRect(0, 0, 30, 100), 3, 3, 0, 0, 2, CRect(4, 59, 9, 81)},
        {"shifted client", CRect(10, 20, 210, 120), 7, 2, 0, 0, 6, CRect(14, 52, 36, 74)},
    };
    for (const Case& c : cases) {
        // The cells end at the client's right edge less the bar and a margin of 4, and a row holds
        // at least one cell. A client 30 wide gives 30 - 17 - 4 = 9, so its cells are cut to 4..9
        // and stand one below the other.
        const ImageGridLayout layout = LayOutImageGrid(c.client, kCell, c.count, kBar);
        ASSERT_EQ((int)layout.cells.size(), c.count) << c.what;
        EXPECT_EQ(layout.rows, c.rows) << c.what;
        EXPECT_EQ(layout.scrollTotal, c.total) << c.what;
        EXPECT_EQ(layout.pageRows, c.pageRows) << c.what;
        if (c.probe >= 0)
            EXPECT_EQ(layout.cells[c.probe], c.probeRect) << c.what;
        for (const CRect& cell : layout.cells)
            EXPECT_LE(cell.right, c.client.right - kBar) << c.what << ": a cell runs under the scroll bar";
    }
}

TEST(ImageGridLayout, ScrollCodesMoveByRowsAndStayInRange)
{
    const int total = 4 * kStep;
    struct Case
    {
        const char* what;
        // thumb counts for SB_THUMBPOSITION alone, where it is a pixel offset rounded to the
        // nearest row: 40 / 27 = 1.48 gives row 1 and 41 / 27 = 1.52 gives row 2. The offset a
        // case starts from is already a whole number of rows.
        int code, thumb, from, expected;
    } cases[] = {
        {"line down", SB_LINEDOWN, 0, 0, kStep},
        {"line up at the top", SB_LINEUP, 0, 0, 0},
        {"line down at the bottom", SB_LINEDOWN, 0, total, total},
        {"page down", SB_PAGEDOWN, 0, 0, 3 * kStep},
        {"page down past the end", SB_PAGEDOWN, 0, 2 * kStep, total},
        {"page up", SB_PAGEUP, 0, total, kStep},
        {"thumb snaps down", SB_THUMBPOSITION, 40, 0, kStep},
        {"thumb snaps up", SB_THUMBPOSITION, 41, 0, 2 * kStep},
        {"top", SB_TOP, 0, 2 * kStep, 0},
        {"bottom", SB_BOTTOM, 0, 0, total},
        {"tracking ignored", SB_THUMBTRACK, 90, kStep, kStep},
        {"end of scroll", SB_ENDSCROLL, 0, kStep, kStep},
    };
    // A page is three rows, so page up from 108 gives 108 - 81 = 27, while page down from 54 would
    // reach 135 and is held at 108.
    for (const Case& c : cases)
        EXPECT_EQ(ImageGridScrollTo(c.code, c.thumb, c.from, kStep, 3, total), c.expected) << c.what;
}

TEST(ImageGridLayout, SelectionScrollsByWholeRows)
{
    struct Case
    {
        const char* what;
        // top and bottom are a cell's edges before scrolling. With a view from 5 to 95, a bottom
        // of 135 lies 40 too low, which rounds up to two rows, 54; a top of 32 seen from offset 81
        // needs 32 - 5 = 27. The last case would need 243 and stops at the total, 108.
        int top, bottom, offset, expected;
    } cases[] = {
        {"visible already", 32, 54, 0, 0},
        {"below the view", 113, 135, 0, 2 * kStep},
        {"above the view", 32, 54, 81, 27},
        {"beyond the total", 300, 322, 0, 108},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageGridOffsetToShow(c.top, c.bottom, c.offset, 5, 95, kStep, 108), c.expected) << c.what;
}

// A 24-bit strip of count 16 x 15 images, each a colour of its own.
HBITMAP MakeImages(int count)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 16 * count;
    bi.bmiHeader.biHeight = 15;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    for (int i = 0; i < count; i++) {
        RECT r = {i * 16 + 2, 2, i * 16 + 14, 13};
        HBRUSH brush = ::CreateSolidBrush(RGB(40 * (i % 6), 255 - 20 * (i % 12), 60 * (i % 4)));
        ::FillRect(dc, &r, brush);
        ::DeleteObject(brush);
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // The caller owns the bitmap. It has been taken out of the DC above, as GDI does not delete a
    // bitmap that is still selected.
    return bitmap;
}

// The grid's parent: counts the grid's selection notices.
int g_notices = 0;
LRESULT CALLBACK ParentProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // 77 is the control id SetUp gives the grid, and code 0 is BN_CLICKED, so other commands and
    // notifications leave the count alone.
    if (message == WM_COMMAND && LOWORD(wParam) == 77 && HIWORD(wParam) == 0)
        g_notices++;
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

class ImageGridWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        strip.SetImageSize(CSize(16, 15));
        HBITMAP images = MakeImages(40);
        ASSERT_EQ(strip.AddBitmap(images), 39) << "the last of forty images";
        ::DeleteObject(images);
        parent = CreateTopmostParent("ImageGridParent", ParentProc, 100, 100, 260, 160);
        ASSERT_NE(parent, nullptr);
        ASSERT_TRUE(grid.Create("Images", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, CRect(20, 20, 220, 120),
                                CWnd::FromHandle(parent), 77));
        // The strip goes in before the buttons, because setting a strip empties the grid.
        grid.SetImages(&strip);
        for (int i = 0; i < 40; i++) {
            items.emplace_back(new CUIToolbarButton(0, i, nullptr, TRUE));
            grid.AddButton(items.back().get());
        }
        ::SetForegroundWindow(parent);
        grid.SetFocus();
        g_notices = 0;
        Pump(100);
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        ::DestroyWindow(parent);
        Pump(20);
    }
    CPoint CellCentre(int index) { return ScreenCentre(grid, grid.GetButtonRect(index)); }

    CUIImageStrip strip;
    HWND parent = nullptr;
    CUIButtonImageGrid grid;
    // The grid gets bare pointers and the vector owns the buttons. TearDown destroys the grid's
    // window first, so no window is left to paint them when they go.
    std::vector<std::unique_ptr<CUIToolbarButton>> items;
};

TEST_F(ImageGridWindowTest, ClicksAndKeysSelectAndScroll)
{
    ASSERT_TRUE(grid.HasScrollBar()) << "forty cells in three rows need a scroll bar";
    EXPECT_EQ(grid.GetScrollTotal(), 4 * kStep);
    EXPECT_EQ(grid.GetCellSize(), kCell);

    // Cell 8 is the third of the second row, in view at offset 0, so the click scrolls nothing and
    // the keys below start from there.
    Click(CellCentre(8));
    Pump(80);
    EXPECT_EQ(grid.GetSelected(), items[8].get()) << "the clicked cell";
    EXPECT_EQ(g_notices, 1) << "the parent was not told";

    struct Step
    {
        const char* what;
        WORD key;
        // The steps form one chain, each starting from the selection the one before left: 8, 9,
        // 10, 39, 38, 0, 0. The last row holds cells 36 to 39, so going left from 39 leaves the
        // offset at 108.
        int selected;
        int offset;
    } steps[] = {
        {"right", VK_RIGHT, 9, 0},
        {"down goes to the next", VK_DOWN, 10, 0},
        {"end scrolls to the last row", VK_END, 39, 4 * kStep},
        {"left", VK_LEFT, 38, 4 * kStep},
        {"home scrolls back", VK_HOME, 0, 0},
        {"up at the first stays", VK_UP, 0, 0},
    };
    for (const Step& s : steps) {
        Key(s.key);
        Pump(60);
        EXPECT_EQ(grid.GetSelected(), items[s.selected].get()) << s.what;
        EXPECT_EQ(grid.GetScrollOffset(), s.offset) << s.what;
    }

    // The scroll bar's lower arrow moves one row; the cell under the same
    // point is then the one a row further.
    CRect bar;
    ::GetWindowRect(::GetWindow(grid.GetSafeHwnd(), GW_CHILD), &bar);
    // The arrow's press holds this thread in the scroll bar's own loop: a
    // helper thread lets go of the button.
    MoveTo(CPoint(bar.CenterPoint().x, bar.bottom - 4));
    std::vector<INPUT> press = {ButtonInput(TRUE), ButtonInput(FALSE)};
    HANDLE player = ::CreateThread(nullptr, 0, PlayInput, &press, 0, nullptr);
    ASSERT_NE(player, nullptr);
    // The press is dispatched by this Pump, which then stays in the scroll bar's loop until the
    // release arrives. press lives on this stack, so the wait must not be cut short.
    while (::WaitForSingleObject(player, 10) == WAIT_TIMEOUT)
        Pump(10);
    ::CloseHandle(player);
    Pump(100);
    EXPECT_EQ(grid.GetScrollOffset(), kStep) << "the arrow did not scroll one row";
    // A fixed place in the client area, not the rectangle of a given cell: at offset 27 the second
    // row, which starts with cell 6, has moved there.
    const CPoint firstRow = ScreenCentre(grid, CRect(4, 5, 26, 27));
    Click(firstRow);
    Pump(80);
    EXPECT_EQ(grid.GetSelected(), items[6].get()) << "the click did not take the scroll into account";

    SaveScreenArea(parent, "/tmp/g-grid.bmp");
}

TEST_F(ImageGridWindowTest, SelectByImage)
{
    // Image 33 lies in the sixth row, whose bottom edge is 5 + 5 x 27 + 22 = 162, beyond the view,
    // so it cannot be shown without scrolling.
    EXPECT_TRUE(grid.SelectByImage(33));
    EXPECT_EQ(grid.GetSelected(), items[33].get());
    EXPECT_GT(grid.GetScrollOffset(), 0) << "the selected image was not scrolled into view";
    EXPECT_FALSE(grid.SelectByImage(99)) << "no cell shows image 99";
    // -1 clears the selection and counts as success, unlike an image that no cell has.
    EXPECT_TRUE(grid.SelectByImage(-1));
    EXPECT_EQ(grid.GetSelected(), nullptr);
    grid.SetImages(&strip);
    EXPECT_EQ(grid.GetButtonCount(), 0) << "a new strip empties the grid";
    // The bar's window may stay as a hidden child once nothing needs scrolling, so either no bar
    // or an invisible one passes.
    EXPECT_FALSE(grid.HasScrollBar() && ::IsWindowVisible(::GetWindow(grid.GetSafeHwnd(), GW_CHILD)));
}

} // namespace
