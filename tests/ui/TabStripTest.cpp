// The tab strip window: its geometry without windows (the tab area, the
// strip buttons and window area of each style, the tab rectangles, the
// sloped styles' corner), and, with real input on the Xvfb display, the
// scroll and close buttons, the open-tabs list, the drop target, the
// embedded scroll bar's splitter, the resize handle, Ctrl+Page keys and the
// clicks that go to the parent; and screenshots of all six styles.
#include "InputSupport.h"
#include "UiTestSupport.h"

#include <stdlib.h>
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>
#include "framework/App.h"
#include "framework/Ole.h"
#include "framework/Wnd.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarButton.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/TabWnd.h"
#include "ui/looks/TabWndGeometry.h"

// gtest finds this printer through argument-dependent lookup, so it has to stand in the global
// namespace beside CRect. Inside the anonymous namespace below it would not be found, and a failed
// comparison of rectangles would print raw bytes instead of the four edges.
void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

using namespace uitest;

namespace {

// Compared with ==, so a left-out tab or button has to come back as four zeros; a rectangle that
// is merely empty, such as one of zero width at x = 33, does not match.
const CRect kEmpty(0, 0, 0, 0);

// ---- Geometry without windows ----

TabStripTabsInput TabsInput(int style, CRect area, std::vector<int> labels)
{
    // Fields that are not set here keep the defaults of TabStripTabsInput, and the expected
    // numbers rest on them, for example the margin of 4. A changed default shows up as wrong
    // rectangles in the geometry tests.
    TabStripTabsInput in;
    in.style = style;
    in.area = area;
    // The strip is as high as the area, 20 in these tests, while the tabs come out 18 high: from 0
    // to 18, or from 2 to 20 when the tabs are at the top in the plain style.
    in.tabsHeight = area.Height();
    for (int width : labels) {
        TabStripTabInput tab;
        tab.labelWidth = width;
        in.tabs.push_back(tab);
    }
    return in;
}

TEST(TabStripGeometry, TabRectanglesOfEachStyle)
{
    // Labels 20 and 30 wide, margin 4, in an area 300 x 20: a tab is
    // label + 12 wide, style 4 adds height + 8, style 5 half the height + 4;
    // styles 4-5 overlap by height - 5.
    struct Case
    {
        const char* what;
        int style;
        int location;
        // 0 means no cap. With 35 the first tab keeps its 32, and the second is cut from 42 to 35,
        // so it ends at 33 + 35 = 68.
        int maxTabWidth;
        std::vector<CRect> rects;
        // The sum of the steps from tab to tab, plus 10 at the end except in the 3-D style. Plain:
        // 33 + 43 + 10 = 86. Style 4: the first tab is 32 + 28 = 60 wide, the second 42 + 28 = 70
        // and starts at 60 + 1 - 15 = 46, so the sum is 61 + 56 + 10.
        int total;
    } cases[] = {
        {"plain, one pixel apart", UITAB_STYLE_PLAIN, 0, 0, {CRect(0, 0, 32, 18), CRect(33, 0, 75, 18)}, 76 + 10},
        {"plain at the top, moved down", UITAB_STYLE_PLAIN, 1, 0, {CRect(0, 2, 32, 20), CRect(33, 2, 75, 20)}, 86},
        {"3-D: each reaches half a strip on", UITAB_STYLE_3D, 0, 0, {CRect(0, 0, 42, 18), CRect(33, 0, 85, 18)}, 86},
        {"flat, widths capped", UITAB_STYLE_FLAT, 0, 35, {CRect(0, 0, 32, 18), CRect(33, 0, 68, 18)}, 69 + 10},
        {"style 4 overlaps", UITAB_STYLE_FLAT_HOT, 0, 0, {CRect(0, 0, 60, 18), CRect(46, 0, 116, 18)}, 61 + 56 + 10},
        {"style 5 overlaps", UITAB_STYLE_FLAT_WIDE, 0, 0, {CRect(0, 0, 46, 18), CRect(32, 0, 88, 18)}, 47 + 42 + 10},
    };
    for (const Case& c : cases) {
        TabStripTabsInput in = TabsInput(c.style, CRect(0, 0, 300, 20), {20, 30});
        in.location = c.location;
        in.maxTabWidth = c.maxTabWidth;
        const TabStripTabs out = ComputeTabStripTabs(in);
        // Stops the test before tipRects is indexed below, since a result that was not computed
        // need not hold an entry per tab.
        ASSERT_TRUE(out.computed) << c.what;
        EXPECT_EQ(out.rects, c.rects) << c.what;
        EXPECT_EQ(out.totalWidth, c.total) << c.what;
        const BOOL capped = c.maxTabWidth > 0;
        // The second tab is the one that the cap of 35 cuts, 42 against 35. Its tip rectangle is
        // the whole tab rectangle, and without a cap it stays empty.
        EXPECT_EQ(out.tipRects[1], capped ? c.rects[1] : kEmpty) << c.what << ": a tip only for a cut tab";
    }

    // Scrolled: the same rectangles moved left, the cut one with a tip.
    TabStripTabsInput scrolled = TabsInput(UITAB_STYLE_FLAT, CRect(0, 0, 300, 20), {20, 30});
    // The first tab moves from 0..32 to -10..22. It sticks out at the left of the area, so it
    // counts as cut, and its tip rectangle is the full moved one, not the visible part.
    scrolled.scrollOffset = 10;
    TabStripTabs out = ComputeTabStripTabs(scrolled);
    EXPECT_EQ(out.rects[0], CRect(-10, 0, 22, 18));
    EXPECT_EQ(out.tipRects[0], out.rects[0]);

    // Hidden tabs take no room; hide single tab with one visible tab empties
    // every rectangle; nothing visible computes nothing.
    TabStripTabsInput hidden = TabsInput(UITAB_STYLE_FLAT, CRect(0, 0, 300, 20), {20, 30, 40});
    // The third tab takes the second one's place: it starts at 32 + 1 = 33 and is 40 + 12 = 52
    // wide, so it ends at 85. The same input then loses its tabs one by one, so the order of the
    // steps below matters.
    hidden.tabs[1].visible = FALSE;
    out = ComputeTabStripTabs(hidden);
    EXPECT_EQ(out.rects[2], CRect(33, 0, 85, 18));
    hidden.tabs[2].visible = FALSE;
    hidden.hideSingleTab = TRUE;
    out = ComputeTabStripTabs(hidden);
    // An empty rectangle and "not computed" are different answers. One visible tab with
    // hideSingleTab still gives a computed result with empty rectangles; the flag turns false when
    // the last tab is hidden too.
    ASSERT_TRUE(out.computed);
    EXPECT_EQ(out.rects[0], kEmpty);
    hidden.tabs[0].visible = FALSE;
    EXPECT_FALSE(ComputeTabStripTabs(hidden).computed);
}

TEST(TabStripGeometry, PlainStyleSharesTheAreaWhenTheTabsDoNotFit)
{
    struct Case
    {
        const char* what;
        std::vector<int> labels;
        std::vector<CRect> rects;
        // Set where the share is less than the tab's own width: label 30 needs 42 but gets 32, so
        // it has a tip. Label 4 needs 16, fits, and has none. In that row the other two get 32 +
        // 16 / 2 = 40 each.
        std::vector<bool> tips;
    } cases[] = {
        // 100 / 3 - 1 = 32 each, no room left over: no gaps.
        {"all wide", {30, 40, 50}, {CRect(0, 0, 32, 18), CRect(32, 0, 64, 18), CRect(64, 0, 96, 18)}, {1, 1, 1}},
        // The first needs 16 of its 32: the others share the 16 left, and
        // the tabs stand one pixel apart.
        {"one narrow", {4, 80, 80}, {CRect(0, 0, 16, 18), CRect(17, 0, 57, 18), CRect(58, 0, 98, 18)}, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        TabStripTabsInput in = TabsInput(UITAB_STYLE_PLAIN, CRect(0, 0, 100, 20), c.labels);
        // If the offset were applied, the first rectangle would start at -30 and not at 0.
        in.scrollOffset = 30;  // ignored while sharing
        const TabStripTabs out = ComputeTabStripTabs(in);
        EXPECT_EQ(out.rects, c.rects) << c.what;
        for (size_t i = 0; i < c.tips.size(); i++)
            EXPECT_EQ(!out.tipRects[i].IsRectEmpty(), c.tips[i]) << c.what << ", tab " << i;
    }
    // A tab without text gets its image and a margin.
    TabStripTabsInput imageOnly = TabsInput(UITAB_STYLE_PLAIN, CRect(0, 0, 100, 20), {0, 80, 80});
    // The tab is 16 + 8 = 24 wide, without the 12 that a label adds. That is below the even share
    // of 32, so the tab keeps its own width, and the two wide tabs may divide the rest.
    imageOnly.imageWidth = 16;
    imageOnly.tabs[0].hasText = FALSE;
    imageOnly.tabs[0].hasImage = TRUE;
    EXPECT_EQ(ComputeTabStripTabs(imageOnly).rects[0], CRect(0, 0, 24, 18));
}

TEST(TabStripGeometry, ListModeLeavesOutTabsThatDoNotFit)
{
    struct Case
    {
        const char* what;
        std::vector<int> labels;
        // Decides what happens to a first tab wider than the area. Label 120 needs 132 of 100: as
        // the active tab it is cut to 0..100, as an inactive one it is dropped and the next tab
        // starts at 0.
        int active;
        std::vector<CRect> rects;
    } cases[] = {
        {"a narrower tab after a wide one still shows", {30, 80, 20}, 0,
         {CRect(0, 0, 42, 18), kEmpty, CRect(43, 0, 75, 18)}},
        {"the active first tab is cut at the end", {120, 10}, 0, {CRect(0, 0, 100, 18), kEmpty}},
        {"an inactive wide first tab is left out", {120, 10}, 1, {kEmpty, CRect(0, 0, 22, 18)}},
    };
    for (const Case& c : cases) {
        TabStripTabsInput in = TabsInput(UITAB_STYLE_FLAT, CRect(0, 0, 100, 20), c.labels);
        // The tabs are placed one after another, and a tab that would pass the right end is
        // skipped without using room. With labels 30, 80 and 20 the second would end at 43 + 92 =
        // 135, so the third takes its start at 43 and ends at 75.
        in.listMode = TRUE;
        in.activeTab = c.active;
        const TabStripTabs out = ComputeTabStripTabs(in);
        EXPECT_EQ(out.rects, c.rects) << c.what;
        // A tab that is left out must report no width either, so its full width and its rectangle
        // agree that it is not there.
        for (size_t i = 0; i < c.rects.size(); i++) {
            if (c.rects[i].IsRectEmpty())
                EXPECT_EQ(out.fullWidths[i], 0) << c.what << ", tab " << i;
        }
    }
}

TEST(TabStripGeometry, FrameLayoutOfEachStyle)
{
    // Client 200 x 100, strip 20 high, border 2, 9-pixel glyphs: buttons of
    // 13 (styles 1-2) or min(20 - 4, 15) = 15.
    struct Case
    {
        const char* what;
        int style;
        // 1 puts the strip at the top of the client, 0 at the bottom. In the flat style the strip
        // is then 0..20 or 80..100, and the window area begins at 22 or ends at 78, two pixels
        // away from it.
        int location;
        BOOL closeShown;
        BOOL listMode;
        int resizeMode;
        // A hidden strip keeps its slots but gives up its height: the tab area is 0 high, the
        // buttons are empty, and the window area starts at 3, the border plus 1, instead of 22.
        BOOL hidden;
        CRect area;
        CRect window;
        // One slot per button the style has, in a fixed order: scroll left, scroll right, close
        // for the flat styles; five slots with close last for the 3-D styles; none for the plain
        // style. A button that is not shown stays as an empty slot, so the indexes do not shift.
        std::vector<CRect> buttons;
    } cases[] = {
        {"flat, buttons at the right", UITAB_STYLE_FLAT, 1, TRUE, FALSE, 0, FALSE, CRect(2, 0, 153, 20),
         CRect(3, 22, 197, 97), {CRect(153, 2, 168, 17), CRect(168, 2, 183, 17), CRect(183, 2, 198, 17)}},
        {"flat without close", UITAB_STYLE_FLAT, 0, FALSE, FALSE, 0, FALSE, CRect(2, 80, 168, 100),
         CRect(3, 3, 197, 78), {CRect(168, 82, 183, 97), CRect(183, 82, 198, 97), kEmpty}},
        {"style 4: scroll left before the tabs", UITAB_STYLE_FLAT_HOT, 1, FALSE, FALSE, 0, FALSE,
         CRect(17, 0, 183, 20), CRect(3, 22, 197, 97), {CRect(2, 2, 17, 17), CRect(183, 2, 198, 17), kEmpty}},
        {"list mode: no scroll left", UITAB_STYLE_FLAT_HOT, 1, TRUE, TRUE, 0, FALSE, CRect(2, 0, 168, 20),
         CRect(3, 22, 197, 97), {kEmpty, CRect(168, 2, 183, 17), CRect(183, 2, 198, 17)}},
        {"3-D at the top: buttons at the left", UITAB_STYLE_3D, 1, TRUE, FALSE, 0, FALSE, CRect(68, 1, 197, 21),
         CRect(3, 23, 197, 97),
         {CRect(2, 4, 15, 17), CRect(15, 4, 28, 17), CRect(28, 4, 41, 17), CRect(41, 4, 54, 17),
          CRect(54, 4, 67, 17)}},
        {"3-D at the bottom meets the window", UITAB_STYLE_3D_SCROLL, 0, FALSE, FALSE, 0, FALSE,
         CRect(55, 80, 197, 100), CRect(3, 3, 197, 80),
         {CRect(2, 83, 15, 96), CRect(15, 83, 28, 96), CRect(28, 83, 41, 96), CRect(41, 83, 54, 96), kEmpty}},
        {"right-edge handle", UITAB_STYLE_PLAIN, 1, FALSE, FALSE, 1, FALSE, CRect(2, 0, 192, 20),
         CRect(3, 22, 195, 97), {}},
        {"hidden strip", UITAB_STYLE_FLAT, 1, TRUE, FALSE, 0, TRUE, CRect(2, 0, 198, 0), CRect(3, 3, 197, 97),
         {kEmpty, kEmpty, kEmpty}},
    };
    for (const Case& c : cases) {
        TabStripFrameInput in;
        in.style = c.style;
        in.client = CRect(0, 0, 200, 100);
        in.location = c.location;
        in.border = 2;
        in.tabsHeight = 20;
        in.areaHidden = c.hidden;
        in.resizeMode = c.resizeMode;
        in.glyphWidth = 9;
        // In the flat style a missing close button moves the scroll buttons 15 to the right, and
        // the tabs end at 168 instead of 153. In the 3-D styles the tabs begin earlier: five
        // buttons of 13 end at 67 and the tabs start at 68, four end at 54 and the tabs start at
        // 55.
        in.closeShown = c.closeShown;
        in.listMode = c.listMode;
        const TabStripFrame out = LayoutTabStripFrame(in);
        EXPECT_EQ(out.tabArea, c.area) << c.what;
        EXPECT_EQ(out.windowArea, c.window) << c.what;
        EXPECT_EQ(out.buttons, c.buttons) << c.what;
        // The handle takes the 5 rightmost pixels over the full client height, not just the strip.
        // The window area ends where it begins, at 195, and the tab area stops a little earlier,
        // at 192.
        EXPECT_EQ(out.resizeHandle, c.resizeMode == 1 ? CRect(195, 0, 200, 100) : kEmpty) << c.what;
    }
}

TEST(TabStripGeometry, SlopedCornerBelongsToTheTabBefore)
{
    // The distance is measured from the tab's left corner at (100, 0). The point (110, 9) is about
    // 13.5 away and inside; (110, 11) is about 14.9 away and outside. For bottom tabs the centre
    // is (100, 20), so (101, 18) is inside and (101, 1) is not.
    const CRect active(100, 0, 160, 20);  // 20 high: radius about 14
    struct Case
    {
        const char* what;
        CPoint point;
        int location;
        BOOL inCorner;
    } cases[] = {
        {"at the corner", CPoint(101, 1), 1, TRUE},
        {"just inside the quarter circle", CPoint(110, 9), 1, TRUE},
        {"just outside it", CPoint(110, 11), 1, FALSE},
        {"right of the slant", CPoint(125, 1), 1, FALSE},
        {"bottom tabs: the corner is at the bottom", CPoint(101, 18), 0, TRUE},
        {"bottom tabs: the top-left is the tab's own", CPoint(101, 1), 0, FALSE},
        {"outside the tab", CPoint(99, 1), 1, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInSlopedTabCorner(active, c.point, c.location), c.inCorner) << c.what;
}

// ---- Windows ----

// The parent of the strip: records what the strip sends it and answers
// the drag-bounds question as told.
class CHostWnd : public CWnd
{
public:
    // The reply to UIM_GETDRAGBOUNDS. 0 refuses the resize drag; with 1 the rectangle in bounds
    // decides how far it may go.
    LRESULT boundsAnswer = 0;
    CRect bounds{0, 0, 0, 0};
    // Holds just the kinds of message that WindowProc picks out, in order of arrival. A test
    // clears it right before the action it measures, because creating and activating tabs may add
    // entries.
    std::vector<UINT> messages;
    CPoint lastPoint{-1, -1};
    CRect completed{0, 0, 0, 0};
    int activeTabNotices = 0;

    // The two drag messages are answered here and go no further. The scroll and click messages are
    // noted and then passed on, so the host still behaves as an ordinary window.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == UIM_GETDRAGBOUNDS) {
            messages.push_back(message);
            *(RECT*)lParam = bounds;
            return boundsAnswer;
        }
        if (message == UIM_ON_DRAGCOMPLETE) {
            messages.push_back(message);
            // The rectangle is copied during the call, so a test can read it after the sender has
            // returned.
            completed = *(const RECT*)lParam;
            return 0;
        }
        if (message == UIM_ON_HSCROLL)
            messages.push_back(message);
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
            messages.push_back(message);
            // The casts to short keep the sign, so a point left of or above the host comes out
            // negative and not as a value near 65535.
            lastPoint = CPoint((short)LOWORD(lParam), (short)HIWORD(lParam));
        }
        if (message == ::RegisterWindowMessageA("UIM_ONCHANGE_ACTIVE_TAB"))
            activeTabNotices++;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Counts since the last clear of messages; a kind that WindowProc does not record gives 0.
    int Count(UINT message) const { return (int)std::count(messages.begin(), messages.end(), message); }
};

// A tab's window: counts the WM_CLOSE it gets (and stays), and scrolls its
// own horizontal range by 10 a line.
class CPageWnd : public CWnd
{
public:
    int closes = 0;
    std::vector<UINT> scrollCodes;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The default handling would destroy the window. Swallowing the message keeps the page and
        // its tab in place, so a test can compare the counts of all pages afterwards.
        if (message == WM_CLOSE) {
            closes++;
            return 0;
        }
        if (message == WM_HSCROLL) {
            scrollCodes.push_back(LOWORD(wParam));
            // Codes other than the two line steps, such as SB_ENDSCROLL, are recorded but move by
            // 0. The new position is in place before the message returns, so the sender can read
            // it back at once.
            const int step = LOWORD(wParam) == SB_LINERIGHT ? 10 : LOWORD(wParam) == SB_LINELEFT ? -10 : 0;
            ::SetScrollPos(m_hWnd, SB_HORZ, ::GetScrollPos(m_hWnd, SB_HORZ) + step, FALSE);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Gives the window tests a running application, a visible host in the foreground, and strips with
// pages. Tests find a place with TabPoint or ButtonPoint, send real input there, and then read the
// state of the strip, the pages or the host.
class TabStripTest : public ::testing::Test
{
protected:
    TabStripTest() : app("TabStripTest") {}

    void SetUp() override
    {
        // OLE has to be initialised on this thread before a window can be registered as a drop
        // target or DoDragDrop can run.
        ASSERT_TRUE(AfxOleInit());
        LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                         (HBRUSH)(COLOR_APPWORKSPACE + 1));
        ASSERT_TRUE(host.CreateEx(0, cls, "Tabs", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 700, 500,
                                  nullptr, nullptr));
        ::SetForegroundWindow(host.GetSafeHwnd());
        // Gives the window time to appear and become the foreground one; simulated keys go to the
        // window that has the focus.
        Pump(50);
    }
    void TearDown() override
    {
        // Customize mode is shared by all toolbars, and a failed ASSERT leaves a test before it
        // can reset the mode. The same goes for an open popup, closed next, so that neither leaks
        // into the following test.
        CUIToolBar::SetCustomizeMode(FALSE);
        if (ActivePopupMenu && ::IsWindow(ActivePopupMenu->GetSafeHwnd()))
            ActivePopupMenu->SendMessage(WM_CLOSE);
        for (auto& strip : strips)
            if (::IsWindow(strip->GetSafeHwnd()))
                strip->DestroyWindow();
        // The strips are destroyed above, before their parent; the IsWindow check there skips
        // those a test has already destroyed itself.
        host.DestroyWindow();
        Pump(20);
        AfxDeleteTempMaps();
    }

    // A strip in the host with one page per label.
    CUITabWnd* Strip(int style, CRect rect, std::vector<const char*> labels, int location = 1, BOOL close = FALSE)
    {
        strips.push_back(std::make_unique<CUITabWnd>());
        CUITabWnd* strip = strips.back().get();
        // The first strip gets the ID 101, the next 102, since the vector has already grown.
        // EXPECT is used because ASSERT works only in functions that return void, and this one
        // returns the strip.
        EXPECT_TRUE(strip->CreateTabWindow(style, rect, &host, 100 + (UINT)strips.size(), location, close));
        // The pages belong to the test, not to the strip.
        strip->SetAutoDestroy(FALSE);
        LPCSTR cls = AfxRegisterWndClass(0, nullptr, (HBRUSH)(COLOR_WINDOW + 1));
        for (const char* label : labels) {
            // The pointer taken from the vector stays valid when the vector grows, because the
            // elements are unique_ptr and the page itself does not move.
            pages.push_back(std::make_unique<CPageWnd>());
            CPageWnd* page = pages.back().get();
            EXPECT_TRUE(page->CreateEx(0, cls, label, WS_CHILD, 0, 0, 10, 10, strip->GetSafeHwnd(),
                                       (HMENU)(UINT_PTR)(1000 + pages.size())));
            EXPECT_GE(strip->AppendTab(page, label, -1, FALSE), 0);
        }
        Pump(30);
        return strip;
    }
    // Takes the point by value and converts that copy, so the caller's client point is unchanged.
    // Simulated mouse input works in screen coordinates, hence the conversion.
    static CPoint ScreenPoint(CWnd* wnd, CPoint client)
    {
        wnd->ClientToScreen(&client);
        return client;
    }
    // Needs a tab that is shown. The rectangle of a hidden or left-out tab is empty, and its
    // centre would be the strip's top-left corner.
    static CPoint TabPoint(CUITabWnd* strip, int tab)
    {
        CRect rect;
        strip->GetTabRect(tab, rect);
        return ScreenPoint(strip, rect.CenterPoint());
    }
    // A strip button is a window of its own, so its rectangle is already in screen coordinates and
    // needs no conversion.
    static CPoint ButtonPoint(CUITabWnd* strip, int kind)
    {
        CRect rect;
        strip->GetStripButton(kind)->GetWindowRect(&rect);
        return rect.CenterPoint();
    }

    // Declared first, so it is constructed before the host, strips and pages and destroyed after
    // them.
    CWinApp app;
    CHostWnd host;
    std::vector<std::unique_ptr<CUITabWnd>> strips;
    // Pages of all strips in order of creation. The index equals the tab number just for the first
    // strip of a test and as long as its tabs have not moved.
    std::vector<std::unique_ptr<CPageWnd>> pages;
};

// The count may be at most 10, the number of names. The pointers refer to string literals, so they
// outlive the returned vector.
std::vector<const char*> Labels(int count)
{
    static const char* names[] = {"Document one", "Second page", "Third", "Fourth sheet", "Fifth",
                                  "Sixth window", "Seventh", "Eighth view", "Ninth", "Tenth"};
    return std::vector<const char*>(names, names + count);
}

TEST_F(TabStripTest, ScrollButtonsMoveTheTabsAndDisableAtTheEnds)
{
    struct Case
    {
        const char* what;
        int style;
    } cases[] = {{"flat: 20 pixels a click", UITAB_STYLE_FLAT}, {"style 4: a tab a click", UITAB_STYLE_FLAT_HOT}};
    for (const Case& c : cases) {
        CUITabWnd* strip = Strip(c.style, CRect(10, 10, 330, 200), Labels(6));
        CUITabStripButton* left = strip->GetStripButton(UITAB_BUTTON_LEFT);
        CUITabStripButton* right = strip->GetStripButton(UITAB_BUTTON_RIGHT);
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        EXPECT_FALSE(left->IsWindowEnabled()) << c.what << ": nothing to the left yet";
        EXPECT_TRUE(right->IsWindowEnabled()) << c.what;
        CRect first;
        strip->GetTabRect(0, first);

        Click(ButtonPoint(strip, UITAB_BUTTON_RIGHT));
        Pump(30);
        CRect moved;
        strip->GetTabRect(0, moved);
        // The flat style scrolls by pixels, so the offset grows and the first tab moves by exactly
        // that much. Style 4 scrolls by whole tabs and is checked by its first shown tab. The
        // offset is compared with >= because a click may count for more than one step.
        if (c.style == UITAB_STYLE_FLAT) {
            EXPECT_GE(strip->GetScrollOffset(), 20) << c.what;
            EXPECT_EQ(moved.left, first.left - strip->GetScrollOffset()) << c.what;
        } else {
            EXPECT_EQ(strip->GetFirstShownTab(), 1) << c.what;
            EXPECT_LT(moved.left, first.left) << c.what;
        }
        EXPECT_TRUE(left->IsWindowEnabled()) << c.what;

        // To the end: the right button gives out.
        for (int i = 0; i < 40 && right->IsWindowEnabled(); i++)
            Click(ButtonPoint(strip, UITAB_BUTTON_RIGHT));
        // The loop stops after 40 clicks at the latest, so a button that stays enabled fails here
        // instead of hanging the test.
        EXPECT_FALSE(right->IsWindowEnabled()) << c.what;
        CRect last;
        strip->GetTabRect(5, last);
        EXPECT_LE(last.left, strip->GetTabArea().right) << c.what << ": the last tab shows";

        // And back to the start.
        for (int i = 0; i < 40 && left->IsWindowEnabled(); i++)
            Click(ButtonPoint(strip, UITAB_BUTTON_LEFT));
        EXPECT_FALSE(left->IsWindowEnabled()) << c.what;
        EXPECT_EQ(strip->GetScrollOffset(), 0) << c.what;
        strip->GetTabRect(0, moved);
        EXPECT_EQ(moved, first) << c.what << ": the first tab is back in place";
        // The next style uses the same rectangle in the host, and the old strip would lie in the
        // way of its clicks.
        strip->DestroyWindow();
    }
}

TEST_F(TabStripTest, CloseButtonClosesTheActiveWindowOnly)
{
    CUITabWnd* strip = Strip(UITAB_STYLE_FLAT, CRect(10, 10, 400, 200), Labels(3), 1, TRUE);
    // Activates a tab in the middle, so that closing the first or the last page by mistake would
    // show in the counts.
    Click(TabPoint(strip, 1));
    ASSERT_EQ(strip->GetActiveTab(), 1);
    Click(ButtonPoint(strip, UITAB_BUTTON_CLOSE));
    EXPECT_EQ(pages[1]->closes, 1);
    EXPECT_EQ(pages[0]->closes + pages[2]->closes, 0);

    // Without the close flag the button takes no room.
    CUITabWnd* plain = Strip(UITAB_STYLE_FLAT, CRect(10, 210, 400, 400), Labels(2), 1, FALSE);
    CRect close;
    plain->GetStripButton(UITAB_BUTTON_CLOSE)->GetWindowRect(&close);
    // The button window still exists without the close flag; it has just been given no size.
    EXPECT_TRUE(close.IsRectEmpty());
}

// The list is a toolkit popup run in a local loop; a timer on this thread
// looks at it and clicks its third row with real input.
struct ListHand
{
    // Advances once per tick that finds an open popup; ticks before that leave it alone. 4 means
    // that the button has been released and the work is done.
    int step = 0;
    std::vector<std::string> texts;
    std::vector<HICON> icons;  // as the menu's icon map had them while open
    std::vector<int> tabs;
    CPoint third{-1, -1};
};
// Global because a timer procedure gets no pointer of the caller's; it is the one way for the test
// and ListTimer to share data.
ListHand g_list;

// Does one step per tick, so the popup's own loop can handle the input of one step before the
// next: read the rows and move near the third, move onto it and take the picture, press, release.
void CALLBACK ListTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    CUIPopupMenu* popup = ActivePopupMenu;
    if (popup == nullptr || !::IsWindow(popup->GetSafeHwnd()))
        return;
    CUIPopupMenuBar* items = popup->GetItemsBar();
    switch (g_list.step++) {
    case 0:
        for (int i = 0; i < items->GetButtonCount(); i++) {
            CUIToolbarButton* item = items->GetButton(i);
            g_list.texts.push_back((LPCSTR)item->m_strText);
            // Has to be looked up here, while the popup is open, because the icon map is empty
            // once the list has closed.
            g_list.icons.push_back(FindTabListMenuIcon(item->m_nID));
            g_list.tabs.push_back(TabFromListCommand(item->m_nID, 100));
        }
        if (items->GetButtonCount() >= 3) {
            g_list.third = items->GetButton(2)->m_rect.CenterPoint();
            items->ClientToScreen(&g_list.third);
        }
        // Stops 3 pixels short of the centre, so that the move in the next step is a real change
        // of position and the row sees the mouse move.
        Send(MouseMoveInput(CPoint(g_list.third.x - 3, g_list.third.y)));
        break;
    case 1: {
        Send(MouseMoveInput(g_list.third));
        const char* dir = getenv("ORVANE_BINARY_DIR");
        // GA_ROOTOWNER climbs from the popup through its owners, so the picture shows the main
        // window with the list over it.
        SaveScreenArea(::GetAncestor(popup->GetSafeHwnd(), GA_ROOTOWNER),
                       std::string(dir ? dir : "/tmp") + "/tab-strip-open-tabs-list.bmp");
        break;
    }
    case 2:
        Send(ButtonInput(TRUE));
        break;
    case 3:
        Send(ButtonInput(FALSE));
        ::KillTimer(nullptr, id);
        break;
    }
}

TEST_F(TabStripTest, OpenTabsListActivatesTheThirdEntryAndMovesItToTheFront)
{
    CContextMenuManager manager;
    CUITabWnd* strip = Strip(UITAB_STYLE_FLAT, CRect(10, 10, 210, 200), {"delta", "Alpha", "charlie with a wide label",
                                                                        "Bravo", "echo & co"});
    strip->EnableOpenFilesList(TRUE);
    Pump(30);
    HICON icon = ::LoadIconA(nullptr, (LPCSTR)IDI_APPLICATION);
    // Just this page gets an icon, so the test can tell a row with an icon from one without.
    pages[2]->SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)icon);
    CRect charlie;
    strip->GetTabRect(2, charlie);
    ASSERT_TRUE(charlie.IsRectEmpty() || charlie.right > strip->GetTabArea().right)
        << "the strip is narrow enough to leave a tab out";

    // Cleared before the timer starts, since the first tick reads the step counter.
    g_list = ListHand();
    // Without a window SetTimer ignores the given ID and returns a new one, which is needed to
    // stop the timer. The timer has to run before the click, because the list then stays in its
    // own loop and only the timer can act.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 80, ListTimer);
    Click(ButtonPoint(strip, UITAB_BUTTON_RIGHT));
    // ListTimer stops its own timer in the last step; the KillTimer after this covers a list that
    // never opened or closed early.
    PumpUntil([] { return g_list.step >= 4; });
    ::KillTimer(nullptr, timer);
    PumpUntilInputHandled();

    const std::vector<std::string> sorted = {"Alpha", "Bravo", "charlie with a wide label", "delta", "echo && co"};
    EXPECT_EQ(g_list.texts, sorted) << "case-insensitive order, single ampersands doubled";
    ASSERT_EQ(g_list.tabs.size(), 5u);
    // Rows are sorted by name but commands carry the tab number: "charlie" is the third row and
    // was also added third, as tab 2. The values were read before the tab moved to the front.
    EXPECT_EQ(g_list.tabs[2], 2) << "the row's command names its tab";
    EXPECT_EQ(g_list.icons[2], icon) << "the window's small icon, while the menu is open";
    EXPECT_EQ(g_list.icons[0], nullptr);
    EXPECT_EQ(FindTabListMenuIcon(TabListCommand(2)), nullptr) << "the map is emptied after";

    EXPECT_EQ(strip->GetActiveWindow(), pages[2].get()) << "the third entry's tab is active";
    EXPECT_EQ(strip->GetActiveTab(), 0) << "and it moved to the front";
    strip->GetTabRect(0, charlie);
    EXPECT_FALSE(charlie.IsRectEmpty());
    EXPECT_EQ(ActivePopupMenu, nullptr);
}

TEST_F(TabStripTest, DropTargetRefusesDataButActivatesTheTabUnderTextOnly)
{
    CUITabWnd* strip = Strip(UITAB_STYLE_FLAT, CRect(10, 10, 400, 200), Labels(3));
    CUITabDropTarget second;
    // Windows allows one drop target per window, so a second registration on the same strip has to
    // fail and report it.
    EXPECT_FALSE(second.RegisterOwner(strip)) << "the strip's own target holds the window";
    EXPECT_FALSE(second.RegisterOwner(nullptr));

    struct Case
    {
        const char* what;
        bool toolbarItem;
        // The strip starts at tab 0 and the drag passes over tab 2, so 2 means that hovering
        // activated the tab and 0 that it did not.
        int activeAfter;
    } cases[] = {
        {"text: the tab under it becomes active", false, 2},
        {"a toolbar item outside a tabbed toolbar goes to the strip, which refuses it", true, 0},
    };
    for (const Case& c : cases) {
        strip->ActivateTab(0);
        Pump(20);
        CUIToolBar::SetCustomizeMode(c.toolbarItem);
        COleDataSource data;
        if (c.toolbarItem) {
            CUIToolbarButton item(57664, -1, "About");
            ASSERT_TRUE(item.PrepareDragData(data));
        } else {
            // Five letters and the closing zero make 6 bytes; CF_TEXT data has to end with a zero.
            HGLOBAL text = ::GlobalAlloc(GMEM_MOVEABLE, 6);
            memcpy(::GlobalLock(text), "About", 6);
            ::GlobalUnlock(text);
            data.CacheGlobalData(CF_TEXT, text);
        }
        const CPoint start = ScreenPoint(&host, CPoint(500, 400));
        const CPoint over = TabPoint(strip, 2);
        MoveTo(start);
        Button(TRUE);
        // The first move leaves the starting point far enough to begin the drag. The two over the
        // tab, one pixel apart, make sure the target sees the cursor there, and the pause gives it
        // time before the button comes up.
        std::vector<INPUT> steps = {MouseMoveInput(CPoint(start.x, start.y - 40)), MouseMoveInput(over),
                                    MouseMoveInput(CPoint(over.x + 1, over.y)), Pause(), ButtonInput(FALSE)};
        // DoDragDrop keeps this thread in its own loop until the button is released, so the moves
        // have to come from a second thread. The thread reads steps through a pointer, and the
        // wait below keeps the vector alive until it has finished.
        HANDLE player = ::CreateThread(nullptr, 0, PlayInput, &steps, 0, nullptr);
        ASSERT_NE(player, nullptr);
        const DROPEFFECT effect = data.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr, nullptr);
        // Keeps handling messages while it waits, so windows on this thread can still respond to
        // the input being played.
        while (::WaitForSingleObject(player, 10) == WAIT_TIMEOUT)
            Pump(10);
        ::CloseHandle(player);
        Pump(50);
        EXPECT_EQ(effect, (DROPEFFECT)DROPEFFECT_NONE) << c.what;
        EXPECT_EQ(strip->GetActiveTab(), c.activeAfter) << c.what;
        CUIToolBar::SetCustomizeMode(FALSE);
    }
}

TEST_F(TabStripTest, SplitterKeepsTheScrollBarAtLeastTwoArrowsWide)
{
    CUITabWnd* strip = Strip(UITAB_STYLE_3D_SCROLL, CRect(10, 10, 610, 300), Labels(3), 0);
    // One arrow at each end and nothing between them: the narrowest the bar may become.
    const int minimum = 2 * ::GetSystemMetrics(SM_CXHSCROLL);
    ASSERT_GT(strip->GetScrollBarWidth(), minimum) << "sized from the window at first";
    CRect splitter = strip->GetSplitterRect();
    ASSERT_FALSE(splitter.IsRectEmpty());

    struct Case
    {
        const char* what;
        // The strip is 600 wide and the bar lies right of the grip, so dragging to 595 narrows the
        // bar and dragging to 250 widens it.
        int toX;  // client x the grip is dragged to
    } cases[] = {{"far right: the minimum", 595}, {"left again: wider", 250}};
    for (const Case& c : cases) {
        // Read again for each drag, because the one before has moved the grip.
        splitter = strip->GetSplitterRect();
        const CPoint grip = ScreenPoint(strip, splitter.CenterPoint());
        MoveTo(grip);
        Button(TRUE);
        EXPECT_TRUE(strip->IsSplitterTracking()) << c.what;
        MoveTo(ScreenPoint(strip, CPoint(c.toX, splitter.CenterPoint().y)));
        Button(FALSE);
        EXPECT_FALSE(strip->IsSplitterTracking()) << c.what;
        CRect bar;
        strip->GetEmbeddedScrollBar()->GetWindowRect(&bar);
        EXPECT_EQ(bar.Width(), strip->GetScrollBarWidth()) << c.what;
        EXPECT_LE(strip->GetTabArea().right, strip->GetSplitterRect().left) << c.what << ": tabs end at the grip";
    }
    // Dragged right of the limit the bar stops at two arrows; dragged left
    // it follows the cursor.
    EXPECT_GT(strip->GetScrollBarWidth(), minimum);
    // A further drag almost to the right edge starts from a wide bar, so the exact minimum is the
    // result of this drag and not left over from the start.
    splitter = strip->GetSplitterRect();
    MoveTo(ScreenPoint(strip, splitter.CenterPoint()));
    Button(TRUE);
    MoveTo(ScreenPoint(strip, CPoint(599, splitter.CenterPoint().y)));
    Button(FALSE);
    EXPECT_EQ(strip->GetScrollBarWidth(), minimum);
}

TEST_F(TabStripTest, EmbeddedScrollBarScrollsTheActiveWindow)
{
    CUITabWnd* strip = Strip(UITAB_STYLE_3D_SCROLL, CRect(10, 10, 610, 300), Labels(2), 0);
    // The second page has a horizontal range; the first has none.
    SCROLLINFO info = {sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 500, 100, 0, 0};
    ::SetScrollInfo(pages[1]->GetSafeHwnd(), SB_HORZ, &info, FALSE);
    CScrollBar* bar = strip->GetEmbeddedScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->IsWindowEnabled()) << "the first page cannot scroll";

    Click(TabPoint(strip, 1));
    ASSERT_EQ(strip->GetActiveTab(), 1);
    EXPECT_TRUE(bar->IsWindowEnabled());
    // Otherwise the window would show two horizontal bars, its own and the strip's.
    EXPECT_FALSE(pages[1]->GetStyle() & WS_HSCROLL) << "the page's own bar gives way";
    int low = 0, high = 0;
    bar->GetScrollRange(&low, &high);
    EXPECT_EQ(high, 500) << "the strip's bar mirrors the page's range";

    host.messages.clear();
    CRect arrow;
    bar->GetWindowRect(&arrow);
    // Narrows the rectangle to the right arrow, so its centre is a point on the arrow and not on
    // the track.
    arrow.left = arrow.right - ::GetSystemMetrics(SM_CXHSCROLL);
    // The scroll bar tracks its arrow in a loop of its own until the button
    // comes up: a helper thread lets it go.
    MoveTo(arrow.CenterPoint());
    // The pause lets the press below arrive first. The helper has to be started before the press,
    // because this thread may be held in the scroll bar's loop until the release.
    std::vector<INPUT> release = {Pause(), ButtonInput(FALSE)};
    HANDLE player = ::CreateThread(nullptr, 0, PlayInput, &release, 0, nullptr);
    ASSERT_NE(player, nullptr);
    Button(TRUE);
    while (::WaitForSingleObject(player, 10) == WAIT_TIMEOUT)
        Pump(10);
    ::CloseHandle(player);
    Pump(50);
    ASSERT_FALSE(pages[1]->scrollCodes.empty()) << "the arrow scrolls the page";
    // Just the first code is checked; the bar may add repeats and an end code, depending on how
    // long the button was down.
    EXPECT_EQ(pages[1]->scrollCodes.front(), (UINT)SB_LINERIGHT);
    EXPECT_GT(::GetScrollPos(pages[1]->GetSafeHwnd(), SB_HORZ), 0);
    // The page moves itself by 10 a line, and the strip has to read that position back into its
    // own bar.
    EXPECT_EQ(bar->GetScrollPos(), ::GetScrollPos(pages[1]->GetSafeHwnd(), SB_HORZ)) << "and follows its position";
    EXPECT_GE(host.Count(UIM_ON_HSCROLL), 1) << "the parent hears of it";
}

TEST_F(TabStripTest, ResizeHandleDragsOnlyWithinTheBoundsTheParentGives)
{
    struct Case
    {
        const char* what;
        LRESULT answer;
        CRect bounds;  // screen
        int dragBy;
        bool tracks;
        // With room to spare the edge follows the mouse by 40. When the bounds end at the present
        // edge, the same drag leaves it where it was, and the drag still completes.
        int right;  // expected new right edge (screen), relative to the old one
    } cases[] = {
        {"refused", 0, CRect(0, 0, 900, 900), 40, false, 0},
        {"no room", 1, CRect(0, 0, 0, 0), 40, false, 0},
        {"allowed", 1, CRect(0, 0, 900, 900), 40, true, 40},
        {"clamped to the bounds", 1, CRect(0, 0, 0, 900), 40, true, 0},
    };
    CUITabWnd* strip = Strip(UITAB_STYLE_FLAT, CRect(10, 10, 300, 200), Labels(2));
    strip->SetResizeMode(1);
    Pump(20);
    for (const Case& c : cases) {
        Pump(600);  // each press a single click, not a double one
        CRect window;
        strip->GetWindowRect(&window);
        CRect bounds = c.bounds;
        // A right edge of 0 with a bottom of 900 marks the "clamped" row. Its bounds must be the
        // strip's own screen rectangle, which is not known when the table is built, so they are
        // filled in here.
        if (c.bounds.right == 0 && c.bounds.bottom != 0)
            bounds = CRect(window.left, window.top, window.right, window.bottom);
        host.boundsAnswer = c.answer;
        host.bounds = bounds;
        host.messages.clear();
        const CRect handle = strip->GetResizeHandleRect();
        const CPoint from = ScreenPoint(strip, handle.CenterPoint());
        MoveTo(from);
        Button(TRUE);
        // The parent is asked at every press, even in the rows where it then refuses or gives no
        // room.
        EXPECT_EQ(host.Count(UIM_GETDRAGBOUNDS), 1) << c.what;
        EXPECT_EQ((bool)strip->IsResizeTracking(), c.tracks) << c.what;
        MoveTo(CPoint(from.x + c.dragBy, from.y));
        Button(FALSE);
        EXPECT_FALSE(strip->IsResizeTracking()) << c.what;
        // The parent is told of the end just for a drag that was really tracked; a refused press
        // followed by a move and a release stays silent.
        EXPECT_EQ(host.Count(UIM_ON_DRAGCOMPLETE), c.tracks ? 1 : 0) << c.what;
        if (c.tracks) {
            EXPECT_EQ(host.completed.right, window.right + c.right) << c.what;
            EXPECT_EQ(host.completed.left, window.left) << c.what;
        }
    }
}

TEST_F(TabStripTest, CtrlPageKeysWrapAroundTheVisibleTabs)
{
    CUITabWnd* strip = Strip(UITAB_STYLE_FLAT, CRect(10, 10, 500, 200), Labels(4));
    // Leaves tabs 0, 1 and 3. Going forward from 1 skips to 3, going back from 3 skips to 1, and 3
    // and 0 are neighbours across the ends.
    strip->ShowTab(2, FALSE);
    struct Case
    {
        int from;
        WORD key;
        int to;
    } cases[] = {{3, VK_NEXT, 0}, {0, VK_PRIOR, 3}, {1, VK_NEXT, 3}, {3, VK_PRIOR, 1}};
    for (const Case& c : cases) {
        strip->ActivateTab(c.from);
        // The keys go to the window with the focus, here the page, as when a user works in it; the
        // strip has to act on them although it does not have the focus.
        pages[c.from]->SetFocus();
        Pump(20);
        Chord(VK_CONTROL, c.key);
        EXPECT_EQ(strip->GetActiveTab(), c.to) << "from " << c.from;
        EXPECT_EQ(::GetFocus(), pages[c.to]->GetSafeHwnd()) << "from " << c.from;
    }
}

TEST_F(TabStripTest, ClickInTheSlopedCornerOfTheActiveTabActivatesTheTabBefore)
{
    CUITabWnd* strip = Strip(UITAB_STYLE_FLAT_HOT, CRect(10, 10, 600, 200), {"One", "Two", "Three"});
    struct Case
    {
        const char* what;
        // A function and not a point, because the tab's rectangle is known only after the strip is
        // built. Lambdas without captures convert to this pointer type.
        CPoint (*at)(const CRect& activeTab);
        int active;
    } cases[] = {
        {"the corner", [](const CRect& r) { return CPoint(r.left + 2, r.top + 2); }, 0},
        {"low on the left edge: the active tab, drawn over the one before",
         [](const CRect& r) { return CPoint(r.left + 2, r.bottom - 3); }, 1},
        {"the middle", [](const CRect& r) { return r.CenterPoint(); }, 1},
    };
    for (const Case& c : cases) {
        // Needed for each case: the corner click switches to tab 0, and the corner belongs to the
        // tab before just on the active tab.
        strip->ActivateTab(1);
        Pump(20);
        CRect rect;
        strip->GetTabRect(1, rect);
        Click(ScreenPoint(strip, c.at(rect)));
        EXPECT_EQ(strip->GetActiveTab(), c.active) << c.what;
    }
}

TEST_F(TabStripTest, ClicksOnEmptyStripSpaceGoToTheParent)
{
    CUITabWnd* strip = Strip(UITAB_STYLE_FLAT, CRect(10, 10, 600, 200), Labels(2));
    CRect last;
    strip->GetTabRect(1, last);
    // 40 pixels past the last tab. Two short labels leave plenty of free strip between there and
    // the buttons.
    const CPoint empty(last.right + 40, last.CenterPoint().y);
    CPoint inHost = empty;
    // Converts the same point to the host's coordinates, the value the host should find in the
    // message's lParam.
    strip->MapWindowPoints(&host, &inHost, 1);

    host.messages.clear();
    Click(ScreenPoint(strip, empty));
    EXPECT_EQ(host.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(host.lastPoint, inHost) << "in the parent's coordinates";
    Pump(600);  // no double click with the next

    host.messages.clear();
    DoubleClick(ScreenPoint(strip, empty));
    EXPECT_EQ(host.Count(WM_LBUTTONDBLCLK), 1);

    // A double click on the disabled scroll-left button reaches the strip,
    // which lets it go.
    Pump(600);
    host.messages.clear();
    const int active = strip->GetActiveTab();
    // Windows sends no mouse messages to a disabled child window; they go to its parent, here the
    // strip. With the button enabled, the clicks below would test something else.
    ASSERT_FALSE(strip->GetStripButton(UITAB_BUTTON_LEFT)->IsWindowEnabled());
    DoubleClick(ButtonPoint(strip, UITAB_BUTTON_LEFT));
    // The strip must not take these clicks for clicks on its empty space, which it would forward
    // to the host.
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(strip->GetActiveTab(), active);
    EXPECT_EQ(strip->GetScrollOffset(), 0);
}

TEST_F(TabStripTest, HideSingleTabHidesTheStripWhenOneTabIsLeft)
{
    CUITabWnd* strip = Strip(UITAB_STYLE_FLAT, CRect(10, 10, 400, 200), Labels(2));
    strip->SetHideSingleTab(TRUE);
    EXPECT_GT(strip->GetTabsHeight(), 0);
    EXPECT_FALSE(strip->IsTabAreaHidden());
    // Leaves one visible tab, the state in which the option takes effect; with two tabs the strip
    // was still shown.
    strip->DeleteTab(1);
    EXPECT_EQ(strip->GetTabsHeight(), 0);
    EXPECT_TRUE(strip->IsTabAreaHidden());
    CRect window;
    pages[0]->GetWindowRect(&window);
    strip->ScreenToClient(&window);
    // The same offset as in the geometry test's hidden row, where a border of 2 puts the window at
    // 3.
    EXPECT_EQ(window.top, strip->GetTabBorderSize() + 1) << "the window takes the strip's room";
    CRect rect;
    strip->GetTabRect(0, rect);
    EXPECT_TRUE(rect.IsRectEmpty()) << "no tab to click";
}

// All six styles, tabs at the top and at the bottom, with list and close
// buttons, coloured tabs and scrolled strips.
TEST_F(TabStripTest, ScreenshotOfAllStyles)
{
    host.SetWindowPos(nullptr, 0, 0, 1000, 760, SWP_NOZORDER | SWP_NOMOVE);
    Pump(20);
    for (int style = 0; style <= 5; style++) {
        for (int location = 1; location >= 0; location--) {
            // Two columns, tabs at the top from x = 10 to 480 and at the bottom from 500 to 970,
            // with a row of 120 per style. The last strip ends at 720, which is why the host is
            // enlarged first.
            const CRect rect(10 + (1 - location) * 490, 10 + style * 120, 480 + (1 - location) * 490,
                             120 + style * 120);
            // Nine tabs for the plain style, which shrinks them to fit, and seven for the others.
            // Odd styles get the close button, so the picture shows strips with and without it.
            CUITabWnd* strip = Strip(style, rect, Labels(style == 0 ? 9 : 7), location, style % 2 == 1);
            if (style == 3 && location == 0)
                strip->EnableOpenFilesList(TRUE);
            if (style == 4 || style == 5)
                strip->SetAutoTabColors(TRUE);
            strip->ActivateTab(2);
        }
    }
    // RDW_UPDATENOW paints the host and its children before the call returns, so the picture does
    // not catch half-drawn strips.
    host.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump(300);
    const char* dir = getenv("ORVANE_BINARY_DIR");
    const std::string shot = std::string(dir ? dir : "/tmp") + "/tab-strip-styles.bmp";
    // Checks that the picture could be saved, not what it shows; the look of the styles has to be
    // judged by eye.
    EXPECT_TRUE(SaveScreenArea(host.GetSafeHwnd(), shot)) << shot;
}

} // namespace
