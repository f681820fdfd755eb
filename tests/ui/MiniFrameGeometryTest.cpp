// The floating frame's non-client geometry without windows: minimum
// tracking size, a floating toolbar's snapped sizing rectangle, caption
// button positions (newest first, overflow at the left edge), the title
// between the buttons, the border and caption hit test with and without
// corners, the right-to-left mirror and the caption tooltips' strings.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "res/frame_ids.h"
#include "ui/docking/MiniFrameWndGeometry.h"

// gtest finds this by argument-dependent lookup, so it has to stand in CRect's own namespace, the
// global one, not in the unnamed namespace below. Without it a failed comparison prints raw bytes
// instead of edges.
void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// Width is the bar minimum plus both side borders plus the buttons, height the bar minimum plus
// top and bottom borders plus the caption, and each is raised to the frame minimum on its own. The
// first row gives 100 + 8 + 36 = 144 by 50 + 8 + 16 = 74; the empty bar keeps its width of 44 but
// has its height lifted from 24 to 31.
TEST(MiniFrameMinTrackSize, BarMinimumPlusBordersButtonsAndCaptionNeverBelowTheFrameMinimum)
{
    struct Case
    {
        const char* what;
        CSize barMinimum;
        CRect border;
        int buttonsWidth;
        CSize expected;
    } cases[] = {
        {"pane with two buttons", CSize(100, 50), CRect(4, 4, 4, 4), 36, CSize(144, 74)},
        {"empty bar falls to the frame minimum", CSize(0, 0), CRect(4, 4, 4, 4), 36, CSize(44, 31)},
        {"toolbar, no buttons", CSize(10, 5), CRect(3, 3, 3, 3), 0, CSize(31, 31)},
        {"uneven borders", CSize(20, 40), CRect(1, 2, 5, 7), 14, CSize(40, 65)},
    };
    const int caption = 16;
    const CSize frameMinimum(caption + 15, caption + 15);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, CalcMiniFrameMinTrackSize(c.barMinimum, c.border, caption, c.buttonsWidth, frameMinimum));
    }
}

// The proposed frame is 150 x 96. A side edge yields the width without borders, 150 - 6 = 144, and
// the top or bottom edge the height without borders and the 16-pixel caption, 96 - 6 - 16 = 74;
// the out parameter tells which was measured.
TEST(ToolbarSizing, LengthIsTheProposedClientExtentAlongTheDraggedEdge)
{
    const CRect proposed(100, 100, 250, 196);
    const CRect border(3, 3, 3, 3);
    struct Case
    {
        int side;
        int length;
        BOOL vertical;
    } cases[] = {
        {WMSZ_LEFT, 144, FALSE},
        {WMSZ_RIGHT, 144, FALSE},
        {WMSZ_TOP, 74, TRUE},
        {WMSZ_BOTTOM, 74, TRUE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.side);
        // Starts as neither TRUE nor FALSE, so a call that leaves it unset fails the check below.
        BOOL vertical = -1;
        EXPECT_EQ(c.length, ToolbarSizingLength(c.side, proposed, border, 16, vertical));
        EXPECT_EQ(c.vertical, vertical);
    }
}

// The frame is 10 wider and 24 higher than its buttons and keeps that surplus. Dragging the top
// edge to a 250 x 18 layout gives 260 x 42, held at right 300 and bottom 160, so left is 40 and
// top 118.
TEST(ToolbarSizing, TheFrameSnapsToTheToolbarsRewrappedSize)
{
    // A 200 x 60 frame whose toolbar lays out one row of 190 x 36.
    const CRect window(100, 100, 300, 160);
    // Passed as the old layout in every row; the rows that also pass it as the new one cover a
    // drag that does not rewrap the buttons.
    const CSize oneRow(190, 36);
    struct Case
    {
        const char* what;
        int side;
        CRect proposed;
        CSize newButtons;
        BOOL baseToolBar;
        CRect expected;
    } cases[] = {
        {"right edge in: two rows, left and top stay", WMSZ_RIGHT, CRect(100, 100, 250, 160), CSize(140, 72), TRUE,
         CRect(100, 100, 250, 196)},
        {"left edge in: right edge stays", WMSZ_LEFT, CRect(130, 100, 300, 160), CSize(150, 72), TRUE,
         CRect(140, 100, 300, 196)},
        {"bottom edge down: narrower, right edge stays", WMSZ_BOTTOM, CRect(100, 100, 300, 200), CSize(100, 72), TRUE,
         CRect(190, 100, 300, 196)},
        {"top edge down: wider and lower, bottom stays", WMSZ_TOP, CRect(100, 130, 300, 160), CSize(250, 18), TRUE,
         CRect(40, 118, 300, 160)},
        {"no change in size keeps the window", WMSZ_RIGHT, CRect(100, 100, 280, 170), oneRow, TRUE, window},
        {"same width, taller: only the bottom moves", WMSZ_RIGHT, CRect(100, 100, 280, 160), CSize(190, 72), TRUE,
         CRect(100, 100, 300, 196)},
        {"no change, not a base toolbar: edges go back", WMSZ_BOTTOM, CRect(100, 100, 300, 190), oneRow, FALSE,
         CRect(100, 100, 300, 160)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, SnapToolbarSizingRect(c.side, c.proposed, window, oneRow, c.newButtons, c.baseToolBar));
    }
}

// The first flag hides a button, the second aligns it to the left edge.
const MiniFrameCaptionButtonSlot kRight = {FALSE, FALSE};
const MiniFrameCaptionButtonSlot kLeft = {FALSE, TRUE};
const MiniFrameCaptionButtonSlot kHidden = {TRUE, FALSE};

// From the right the first button starts at 196 - 14 = 182 and the next at 182 - 14 - 4 = 164. In
// the narrow caption the third would start at 8 - 18 = -10 and is held at the caption's left, 4,
// as is the fourth. A hidden button still gets an entry, (0, 0), so positions and buttons share
// their indexes.
TEST(MiniFrameCaptionButtons, NewestAtTheRightGapFourOverflowPilesAtTheLeftEdge)
{
    const CSize button(14, 14);
    struct Case
    {
        const char* what;
        CRect caption;
        std::vector<MiniFrameCaptionButtonSlot> buttons;
        std::vector<CPoint> expected;
    } cases[] = {
        {"options then close", CRect(4, 4, 196, 20), {kRight, kRight}, {CPoint(182, 5), CPoint(164, 5)}},
        {"a hidden button takes no room", CRect(4, 4, 196, 20), {kRight, kHidden, kRight},
         {CPoint(182, 5), CPoint(0, 0), CPoint(164, 5)}},
        {"left-aligned from the left edge", CRect(4, 4, 196, 20), {kLeft, kRight, kLeft},
         {CPoint(4, 5), CPoint(182, 5), CPoint(22, 5)}},
        {"narrow caption", CRect(4, 4, 40, 20), {kRight, kRight, kRight, kRight},
         {CPoint(26, 5), CPoint(8, 5), CPoint(4, 5), CPoint(4, 5)}},
        {"odd spare height rounds down", CRect(3, 3, 100, 20), {kRight}, {CPoint(86, 4)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, LayoutMiniFrameCaptionButtons(c.buttons, c.caption, button));
    }
}

// Without visible buttons the title is inset by 2 on both sides. The innermost right button at 164
// ends it at 162, and the second left one, covering 22 to 36, starts it at 40. The (0, 0) of a
// hidden button must not count as a position.
TEST(MiniFrameCaptionButtons, TitleRunsBetweenTheInnermostButtons)
{
    const CSize button(14, 14);
    const CRect caption(4, 4, 196, 20);
    struct Case
    {
        const char* what;
        std::vector<MiniFrameCaptionButtonSlot> buttons;
        CRect expected;
    } cases[] = {
        {"no buttons", {}, CRect(6, 4, 194, 20)},
        {"two right buttons", {kRight, kRight}, CRect(6, 4, 162, 20)},
        {"left and right", {kLeft, kRight, kLeft}, CRect(40, 4, 180, 20)},
        {"hidden only", {kHidden}, CRect(6, 4, 194, 20)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<CPoint> positions = LayoutMiniFrameCaptionButtons(c.buttons, caption, button);
        EXPECT_EQ(c.expected, MiniFrameTitleRect(caption, c.buttons, positions, button));
    }
}

// Where two toolbar bands cross, top wins over left, left over bottom and bottom over right: (101,
// 248) is HTLEFT but (299, 248) HTBOTTOM. The pane's corners reach 16 pixels along the border, so
// x 115 is still HTTOPLEFT and 116 is HTTOP. Right and bottom are exclusive, hence 300 and 250 lie
// outside.
TEST(MiniFrameHitTest, PaneFrameHasCursorSizedCornersToolbarFrameOnlyBands)
{
    // A pane's frame: 4-pixel borders, a 16-pixel caption, 16 x 16 corners
    // (half a 32-pixel cursor).
    const CRect window(100, 100, 300, 250);
    const CRect pane(4, 4, 4, 4);
    const CRect paneCaption(104, 104, 296, 120);
    const CRect paneClient(104, 120, 296, 246);
    // A toolbar's frame: 3-pixel borders.
    const CRect bar(3, 3, 3, 3);
    const CRect barCaption(103, 103, 297, 119);
    const CRect barClient(103, 119, 297, 247);
    const CSize corner(16, 16);
    struct Case
    {
        CPoint point;
        int pane;
        int toolbar;
    } cases[] = {
        {CPoint(101, 101), HTTOPLEFT, HTTOP},
        {CPoint(115, 101), HTTOPLEFT, HTTOP},
        {CPoint(116, 101), HTTOP, HTTOP},
        {CPoint(290, 101), HTTOPRIGHT, HTTOP},
        {CPoint(101, 110), HTTOPLEFT, HTLEFT},
        {CPoint(299, 130), HTRIGHT, HTRIGHT},
        {CPoint(299, 240), HTBOTTOMRIGHT, HTRIGHT},
        {CPoint(299, 248), HTBOTTOMRIGHT, HTBOTTOM},
        {CPoint(200, 248), HTBOTTOM, HTBOTTOM},
        {CPoint(101, 248), HTBOTTOMLEFT, HTLEFT},
        {CPoint(101, 130), HTLEFT, HTLEFT},
        {CPoint(150, 110), HTCLIENT, HTCLIENT},
        {CPoint(150, 150), HTCLIENT, HTCLIENT},
        {CPoint(99, 150), HTNOWHERE, HTNOWHERE},
        {CPoint(300, 150), HTNOWHERE, HTNOWHERE},
        {CPoint(200, 250), HTNOWHERE, HTNOWHERE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(c.pane, HitTestMiniFrameBorder(c.point, window, paneClient, paneCaption, pane, FALSE, corner, FALSE));
        EXPECT_EQ(c.toolbar, HitTestMiniFrameBorder(c.point, window, barClient, barCaption, bar, TRUE, corner, FALSE));
    }
}

// The last argument selects the move test. With it the caption answers HTCAPTION, where the table
// above gets HTCLIENT for the same point (150, 110); the client area answers HTCLIENT either way.
TEST(MiniFrameHitTest, CaptionMovesOnlyInTheMoveTest)
{
    const CRect window(100, 100, 300, 250);
    const CRect border(4, 4, 4, 4);
    const CRect caption(104, 104, 296, 120);
    const CRect client(104, 120, 296, 246);
    EXPECT_EQ(HTCAPTION, HitTestMiniFrameBorder(CPoint(150, 110), window, client, caption, border, FALSE,
                                                CSize(16, 16), TRUE));
    EXPECT_EQ(HTCLIENT, HitTestMiniFrameBorder(CPoint(150, 150), window, client, caption, border, FALSE,
                                               CSize(16, 16), TRUE));
}

TEST(MiniFrameHitTest, RightToLeftMirrorsTheScreenXInsideTheWindow)
{
    // The close button sits at window x 182..196 of a 200-wide frame at
    // screen x 100; in a mirrored frame it shows at screen x 105..118.
    const CRect window(100, 100, 300, 250);
    const CRect closeButton(282, 105, 296, 119);
    struct Case
    {
        int screenX;
        bool onButton;
    } cases[] = {
        {110, true}, {104, false}, {105, true}, {118, true}, {119, false}, {290, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.screenX);
        // Mirroring is left + right - x, here 400 - x: 105 becomes 295, the button's last column,
        // and 104 becomes 296, just past its exclusive right edge.
        const int x = MirrorMiniFrameX(c.screenX, window);
        EXPECT_EQ(c.onButton, closeButton.PtInRect(CPoint(x, 110)) != FALSE);
    }
}

// A code without a tip, such as 2, gives string id 0; codes 8 and 9 share one string.
TEST(MiniFrameCaptionTips, EachButtonNamesItsAction)
{
    struct Case
    {
        UINT hitCode;
        UINT stringId;
    } cases[] = {
        {8, IDS_UI_AUTO_HIDE}, {9, IDS_UI_AUTO_HIDE}, {20, IDS_UI_CLOSE}, {25, IDS_UI_TOOLBAR_OPTIONS}, {2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hitCode);
        EXPECT_EQ(c.stringId, MiniFrameCaptionTipStringId(c.hitCode));
    }
    // The table compares by name and would still pass after a renumbering, so these lines pin the
    // numbers themselves.
    EXPECT_EQ(16033u, (UINT)IDS_UI_AUTO_HIDE);
    EXPECT_EQ(16105u, (UINT)IDS_UI_CLOSE);
    EXPECT_EQ(17017u, (UINT)IDS_UI_TOOLBAR_OPTIONS);
}

} // namespace
