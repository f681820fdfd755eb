// Outlook panes, their buttons and the outlook bar: the pane's column and
// scroll steps and the button's size without windows; the bar's stored
// custom pages (bytes, key forms, the trailing count by data version,
// damaged data); its drop rule; and, in a window, scrolling a pane with real
// clicks on its arrows, a pane that grows while scrolled, which bars and
// buttons a bar or pane takes, and a pane moving to another bar.
#include "InputSupport.h"
#include "UiTestSupport.h"
#include "LookTestSupport.h"

#include <stdlib.h>
#include <memory>
#include <string>
#include <vector>

#include "framework/App.h"
#include "framework/Ole.h"
#include "res/frame_ids.h"
#include "tests/framework/ArchiveBytes.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/extras/OutlookBarDockingPane.h"
#include "ui/extras/OutlookWnd.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/OutlookBar.h"
#include "ui/looks/OutlookBarPane.h"
#include "ui/looks/OutlookButton.h"

using namespace uitest;
using archivebytes::Bytes;
using archivebytes::Concat;
using archivebytes::Text;
using looktest::Rgb;
using looktest::Surface;

// GoogleTest finds PrintTo through the namespace of its argument, so it stands beside CRect in the
// global namespace and not in the unnamed one below. A failed comparison then prints (20, 0, 80,
// 50) where it would otherwise print raw bytes.
void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// Four bytes, low byte first, as the stored data has them: 0x1001 becomes 01 10 00 00. The cast to
// UINT keeps the shifts well defined for negative values, so -1 becomes FF FF FF FF.
Bytes Int(int value)
{
    const UINT v = (UINT)value;
    return Bytes{(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)};
}

// The length goes in one byte before the text, so "Mail" takes five bytes, the first being 4. This
// suits short names only, as a longer length would be cut by the cast.
Bytes Str(const char* text)
{
    return Concat({Bytes{(BYTE)strlen(text)}, Text(text)});
}

// ---- The pane's column ----

TEST(OutlookPaneGeometry, ColumnCentresButtonsAndShowsTheArrowsThatCanScroll)
{
    const CRect client(0, 0, 100, 120);
    const CSize arrow(15, 15);
    const std::vector<CSize> three = {CSize(60, 50), CSize(60, 50), CSize(60, 50)};
    const std::vector<CSize> four = {CSize(60, 50), CSize(60, 50), CSize(60, 50), CSize(60, 50)};
    // The expected numbers come from a client of 100 by 120. A button 60 wide starts at (100 - 60)
    // / 2 = 20. Two buttons of 50 take 100 and fit, while three take 150 and do not. In the last
    // row an arrow of 15 and its margin of 5 need 20, one more than the width of 19.
    struct Case
    {
        const char* what;
        CRect client;
        std::vector<CSize> sizes;
        // offset is how far the column is shifted up in pixels, first is the index of the button
        // at the top. The rows keep them in step: with buttons of 50, offset 100 goes with first
        // 2.
        int spacing, offset, first;
        CRect firstButton;
        // canScrollDown says that the column goes on below the client, showDown that the arrow is
        // also displayed. They differ when there is no room for the arrow, as in the last row.
        BOOL canScrollDown, showUp, showDown;
    } cases[] = {
        {"two buttons fit: no arrow", client, {CSize(60, 50), CSize(60, 50)}, 0, 0, 0, CRect(20, 0, 80, 50), FALSE,
         FALSE, FALSE},
        {"more than fit: the down arrow only", client, three, 0, 0, 0, CRect(20, 0, 80, 50), TRUE, FALSE, TRUE},
        {"scrolled by one: both arrows", client, four, 0, 50, 1, CRect(20, -50, 80, 0), TRUE, TRUE, TRUE},
        {"scrolled to the end: the up arrow only", client, three, 0, 100, 2, CRect(20, -100, 80, -50), FALSE, TRUE,
         FALSE},
        {"spacing before and between the buttons", client, three, 10, 0, 0, CRect(20, 10, 80, 60), TRUE, FALSE,
         TRUE},
        {"a wide button is cut to the client less one", client, {CSize(300, 50)}, 0, 0, 0, CRect(0, 0, 99, 50),
         FALSE, FALSE, FALSE},
        {"no room for an arrow and its margin", CRect(0, 0, 19, 120), three, 0, 0, 0, CRect(0, 0, 18, 50), TRUE,
         FALSE, FALSE},
    };
    for (const Case& c : cases) {
        const OutlookPaneLayout layout = LayoutOutlookPane(c.client, c.sizes, c.spacing, c.offset, c.first, arrow);
        // An ASSERT, because the next line reads element 0 of the list.
        ASSERT_EQ(layout.buttons.size(), c.sizes.size()) << c.what;
        EXPECT_EQ(layout.buttons[0], c.firstButton) << c.what;
        EXPECT_EQ(layout.canScrollDown, c.canScrollDown) << c.what;
        EXPECT_EQ(layout.showUp, c.showUp) << c.what;
        EXPECT_EQ(layout.showDown, c.showDown) << c.what;
        // One expected rectangle serves for all rows that show an arrow, since they share the same
        // client. With a margin of 5 the arrow ends at 100 - 5 = 95 and starts at 95 - 15 = 80.
        if (c.showUp)
            EXPECT_EQ(layout.upRect, CRect(80, 5, 95, 20)) << c.what;
        if (c.showDown)
            EXPECT_EQ(layout.downRect, CRect(80, 100, 95, 115)) << c.what;
    }
    // Buttons follow each other by height and spacing.
    const OutlookPaneLayout spaced = LayoutOutlookPane(client, three, 10, 0, 0, arrow);
    // The third button's top is the first spacing plus two buttons with theirs: 10 + 2 * (50 + 10)
    // = 130.
    EXPECT_EQ(spaced.buttons[2], CRect(20, 130, 80, 180));
}

TEST(OutlookPaneGeometry, ScrollStepsMoveByTheFirstButtonAndStopAtTheEnds)
{
    const std::vector<int> heights = {40, 60, 50};
    // A step down adds the height of the button that leaves at the top: from offset 0 it adds 40,
    // then 60, which gives 100. A step up takes off the height of the button that comes back, so
    // 100 with first 2 returns to 40 with first 1.
    struct Case
    {
        const char* what;
        BOOL down;
        BOOL canScrollDown;
        OutlookScrollPosition from;
        BOOL moved;
        int offset, first;
    } cases[] = {
        {"down by the first button's height", TRUE, TRUE, {0, 0}, TRUE, 40, 1},
        {"down again by the next one", TRUE, TRUE, {40, 1}, TRUE, 100, 2},
        {"down stops before the last button", TRUE, TRUE, {100, 2}, FALSE, 100, 2},
        {"down stops when the column fits", TRUE, FALSE, {0, 0}, FALSE, 0, 0},
        {"up undoes a step down", FALSE, TRUE, {100, 2}, TRUE, 40, 1},
        {"up to the first button clears the offset", FALSE, TRUE, {40, 1}, TRUE, 0, 0},
        {"up at the top resets to the top", FALSE, TRUE, {0, 1}, FALSE, 0, 0},
    };
    for (const Case& c : cases) {
        // Both step functions change the position they are given, so the row's start is copied and
        // the table stays as it was.
        OutlookScrollPosition position = c.from;
        const BOOL moved = c.down ? StepOutlookScrollDown(position, heights, c.canScrollDown)
                                  : StepOutlookScrollUp(position, heights);
        EXPECT_EQ(moved, c.moved) << c.what;
        EXPECT_EQ(position.offset, c.offset) << c.what;
        EXPECT_EQ(position.first, c.first) << c.what;
    }
    // canScrollDown is passed as TRUE here, so the refusal has to come from the empty list of
    // heights and not from the flag.
    OutlookScrollPosition none;
    EXPECT_FALSE(StepOutlookScrollDown(none, {}, TRUE)) << "a pane without buttons does not scroll";
}

TEST(OutlookPaneGeometry, PageStepCountsVisibleButtonsAndIsNothingWithoutButtons)
{
    // The count is the client height divided by button height plus spacing, rounded down: 160 / 50
    // gives 3 and 160 / 55 gives 2. A first height of 0 stands for a pane without buttons and has
    // to be caught before the division.
    struct Case
    {
        const char* what;
        int clientHeight, spacing, firstHeight, steps;
    } cases[] = {
        {"three buttons of 50 in 160", 160, 0, 50, 3},
        {"spacing counts with each button", 160, 5, 50, 2},
        {"no buttons: no division, no step", 160, 0, 0, 0},
        {"no room", 0, 0, 50, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountOutlookPageSteps(c.clientHeight, c.spacing, c.firstHeight), c.steps) << c.what;
}

TEST(OutlookButtonGeometry, SizeFollowsLabelImageAndAvailableRoom)
{
    // The width is the larger of the label and the image plus 4, cut to the room: an image of 48
    // gives 52, a label of 130 ends at 100. The height is image plus label plus 10, so 32 + 13 +
    // 10 = 55 and, with a label of 26, 68. Without labels the label's size drops out and 36 by 42
    // is left.
    struct Case
    {
        const char* what;
        CSize available, image;
        BOOL labels;
        CSize label;
        CSize size;
        BOOL fits;
    } cases[] = {
        {"label narrower than the room", CSize(100, 32), CSize(32, 32), TRUE, CSize(40, 13), CSize(40, 55), TRUE},
        {"image wider than the label", CSize(100, 32), CSize(48, 32), TRUE, CSize(20, 13), CSize(52, 55), TRUE},
        {"a label wider than the room does not fit", CSize(100, 32), CSize(32, 32), TRUE, CSize(130, 26),
         CSize(100, 68), FALSE},
        {"without labels only the image counts", CSize(100, 32), CSize(32, 32), FALSE, CSize(130, 26),
         CSize(36, 42), TRUE},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a function that leaves it unset fails
        // the check.
        BOOL fits = !c.fits;
        EXPECT_EQ(CalcOutlookButtonSize(c.available, c.image, c.labels, c.label, fits), c.size) << c.what;
        EXPECT_EQ(fits, c.fits) << c.what;
    }
}

// ---- Stored custom pages ----

TEST(OutlookBarState, KeysKeepTheDoubledSWhenAnIdIsGiven)
{
    // An id of -1 means that none is given, and the key ends in the bar's number. With an id the
    // name gets an s in front, and the id follows the number directly in lower-case hex, so 5 and
    // 0xE900 read as 5e900. Settings already stored are found only if both forms stay exactly like
    // this.
    EXPECT_STREQ(OutlookBarStateKey("SOFTWARE\\App\\UIOutlookBars\\", 5, (UINT)-1),
                 "SOFTWARE\\App\\UIOutlookBars\\UIOutlookBar-5");
    EXPECT_STREQ(OutlookBarStateKey("SOFTWARE\\App\\UIOutlookBars\\", 5, 0xE900),
                 "SOFTWARE\\App\\UIOutlookBars\\sUIOutlookBar-5e900");
}

TEST(OutlookBarState, ValueBytesForTwoPagesAndForNone)
{
    const std::vector<OutlookCustomPage> two = {{0x1001, "Mail"}, {0x1002, "Notes"}};
    // The value holds the number of pages, then id and name for each page, then the trailing
    // count: 4 + 9 + 10 + 4 = 27 bytes here. An empty list still writes both numbers.
    EXPECT_EQ(EncodeOutlookCustomPages(two, 3),
              Concat({Int(2), Int(0x1001), Str("Mail"), Int(0x1002), Str("Notes"), Int(3)}));
    EXPECT_EQ(EncodeOutlookCustomPages({}, -1), Concat({Int(0), Int(-1)}));

    std::vector<OutlookCustomPage> read;
    // A start value that differs from the stored 3 shows that the decoder really wrote the count.
    int large = 7;
    const Bytes bytes = Concat({Int(2), Int(0x1001), Str("Mail"), Int(0x1002), Str("Notes"), Int(3)});
    ASSERT_TRUE(DecodeOutlookCustomPages(bytes.data(), (UINT)bytes.size(), TRUE, read, large));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].id, 0x1002);
    EXPECT_STREQ(read[1].name, "Notes");
    EXPECT_EQ(large, 3);
}

TEST(OutlookBarState, TrailingCountReadOnlyAfterVersion6_71AndNotAt7_0)
{
    // 0x6070F and 0x60710 are neighbours and pin the exact limit. 0x70000 is an exception above
    // it, so a single greater-than comparison is not enough. A wrong TRUE does harm: asking for a
    // count that is not in the data makes the decode fail, as in the row "the count cut off" of
    // the next test.
    struct Case
    {
        int version;
        BOOL read;
    } cases[] = {{-1, FALSE}, {0x60700, FALSE}, {0x6070F, FALSE}, {0x60710, TRUE}, {0x70000, FALSE}, {0x70100, TRUE}};
    for (const Case& c : cases)
        EXPECT_EQ(StoresOutlookLargeButtonCount(c.version), c.read) << std::hex << c.version;
}

TEST(OutlookBarState, DamagedDataKeepsThePagesReadSoFar)
{
    const Bytes whole = Concat({Int(3), Int(0x1001), Str("Mail"), Int(0x1002), Str("Notes"), Int(0x1003),
                                Str("Tasks"), Int(4)});
    // The whole value has 4 + 9 + 10 + 10 + 4 = 37 bytes. Cutting 2 leaves half of the trailing
    // count. Cutting 7 takes that count and the last three letters of "Tasks", so two pages
    // remain. A length of 6 ends two bytes into the first id.
    struct Case
    {
        const char* what;
        size_t length;
        BOOL withCount;
        BOOL complete;
        size_t pages;
        int large;
    } cases[] = {
        {"whole, with the count", whole.size(), TRUE, TRUE, 3, 4},
        {"whole, the count not expected", whole.size(), FALSE, TRUE, 3, -5},
        {"the count cut off", whole.size() - 2, TRUE, FALSE, 3, -5},
        {"cut inside the third name", whole.size() - 7, TRUE, FALSE, 2, -5},
        {"cut inside the first id", 6, TRUE, FALSE, 0, -5},
        {"empty", 0, TRUE, FALSE, 0, -5},
    };
    for (const Case& c : cases) {
        std::vector<OutlookCustomPage> pages;
        // No row stores -5, so finding it afterwards means that the decoder left the caller's
        // value alone.
        int large = -5;
        EXPECT_EQ(DecodeOutlookCustomPages(whole.data(), (UINT)c.length, c.withCount, pages, large), c.complete)
            << c.what;
        EXPECT_EQ(pages.size(), c.pages) << c.what;
        EXPECT_EQ(large, c.large) << c.what;
    }
    // A count beyond any real list is refused before a page is read.
    Bytes tooMany = whole;
    tooMany[0] = 0x01;
    tooMany[1] = 0x10; // 4097
    std::vector<OutlookCustomPage> pages;
    int large = -5;
    // The pages behind the false count are still well formed. A decoder that only watched for the
    // end of the data would hand back three of them, so the empty list shows that the count itself
    // was refused.
    EXPECT_FALSE(DecodeOutlookCustomPages(tooMany.data(), (UINT)tooMany.size(), TRUE, pages, large));
    EXPECT_TRUE(pages.empty());
}

TEST(OutlookBarState, DropRuleTakesPagesOnButtonsAndCaption)
{
    const CRect area1(0, 300, 100, 360);
    const CRect area2(0, 0, 0, 0);
    // The pane's own answer is UIPANE_DROP_BESIDE in each row, so a UIPANE_DROP_TAB can only come
    // from the bar's rule. The page buttons end at y = 360. The point at 363 is 3 below them and
    // still counts with a sensitivity of 5.
    struct Case
    {
        const char* what;
        CPoint point;
        int visiblePages;
        BOOL onCaption;
        int sensitivity, paneAnswer;
        BOOL canFloat;
        int answer;
    } cases[] = {
        {"an empty bar always takes a page", CPoint(50, 50), 0, FALSE, 5, UIPANE_DROP_BESIDE, TRUE, UIPANE_DROP_TAB},
        {"on the caption", CPoint(50, 50), 2, TRUE, 5, UIPANE_DROP_BESIDE, TRUE, UIPANE_DROP_TAB},
        {"on the page buttons", CPoint(50, 310), 2, FALSE, 5, UIPANE_DROP_BESIDE, TRUE, UIPANE_DROP_TAB},
        {"just below them, within the sensitivity", CPoint(50, 363), 2, FALSE, 5, UIPANE_DROP_BESIDE, TRUE,
         UIPANE_DROP_TAB},
        {"elsewhere: the pane's answer", CPoint(50, 100), 2, FALSE, 5, UIPANE_DROP_BESIDE, TRUE,
         UIPANE_DROP_BESIDE},
        {"elsewhere, a bar that cannot float: nothing beside", CPoint(50, 100), 2, FALSE, 5, UIPANE_DROP_BESIDE,
         FALSE, UIPANE_DROP_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyOutlookDropPoint(c.point, c.visiblePages, c.onCaption, area1, area2, c.sensitivity,
                                           c.paneAnswer, c.canFloat),
                  c.answer)
            << c.what;
}

// ---- In a window ----

const UINT kBarId = 0xE901;
// AddPane numbers its buttons upwards from here. The largest pane has 20 of them, so the drag
// test's commands at + 20 and + 21 are free.
const UINT kFirstCommand = 41000;

// The bars live in a plain popup window: no frame lays them out, so their
// sizes are the tests' own.
class OutlookTest : public RegistryFixture
{
protected:
    OutlookTest() : RegistryFixture("OutlookTest") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        // The drag test builds OLE data objects, which need OLE initialised on this thread.
        ASSERT_TRUE(AfxOleInit());
        LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                         (HBRUSH)(COLOR_BTNFACE + 1), nullptr);
        // The tests click at real screen positions, so the host has to be visible and in front. At
        // 420 by 580 it has room for two bars side by side and for the bar that grows to a height
        // of 560.
        ASSERT_TRUE(host.CreateEx(0, cls, "Outlook", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                  CRect(40, 40, 460, 620), nullptr, 0));
        ::SetForegroundWindow(host.GetSafeHwnd());
        Pump(50);
    }
    void TearDown() override
    {
        // The bars' windows go first, while the pane objects that belong to their child windows
        // still exist. A test may already have lost a bar's window, as the one that removes the
        // last page does, hence the check. The objects are owned by the fixture and are deleted
        // afterwards in either case.
        for (CUIOutlookBar* bar : bars)
            if (::IsWindow(bar->GetSafeHwnd()))
                bar->DestroyWindow();
        for (CUIOutlookBarPane* pane : panes)
            delete pane;
        for (CUIOutlookBar* bar : bars)
            delete bar;
        if (::IsWindow(host.GetSafeHwnd()))
            host.DestroyWindow();
        Pump(20);
        // MFC keeps temporary wrapper objects for window handles it was asked about and normally
        // frees them in idle time. Here they are dropped by hand once the windows are gone.
        AfxDeleteTempMaps();
        RegistryFixture::TearDown();
    }

    // Returns null when creation fails. The bar is put in the list before that, so TearDown
    // deletes it in this case too. behaviour carries the flags on which several tests turn, above
    // all UIBAR_CAN_FLOAT.
    CUIOutlookBar* MakeBar(const CRect& rect, DWORD behaviour, UINT id = kBarId)
    {
        CUIOutlookBar* bar = new CUIOutlookBar;
        bars.push_back(bar);
        if (!bar->CreateOutlookBar("Shortcuts", &host, rect, id, WS_CHILD | WS_VISIBLE | CBRS_LEFT, behaviour))
            return nullptr;
        bar->MoveWindow(&rect);
        return bar;
    }
    // A pane of count buttons with labels, the last page of the bar.
    CUIOutlookBarPane* AddPane(CUIOutlookBar* bar, int count, UINT id = 1, const char* name = "Folders")
    {
        CUIOutlookBarPane* pane = new CUIOutlookBarPane;
        // Listed before anything can fail, so an early return below does not leak the pane.
        panes.push_back(pane);
        if (!pane->CreatePane(bar, 0x50402808, id))
            return nullptr;
        pane->SetWindowText(name);
        pane->SetTextLabels(TRUE);
        // These are the system's shared icons, which the caller must not destroy. i % 4 goes round
        // them for panes with more than four buttons.
        LPCSTR icons[] = {IDI_APPLICATION, IDI_INFORMATION, IDI_WARNING, IDI_QUESTION};
        for (int i = 0; i < count; i++) {
            char label[32];
            snprintf(label, sizeof(label), "Item %d", i + 1);
            pane->AddOutlookButton(::LoadIconA(nullptr, icons[i % 4]), label, kFirstCommand + (UINT)i, -1,
                                   i % 2 == 0);
        }
        if (!bar->AddPage(pane, TRUE, TRUE, FALSE))
            return nullptr;
        Pump(50);
        return pane;
    }
    // GetWindowRect gives screen coordinates, which is what the mouse helpers take, so no
    // conversion is needed.
    CPoint ArrowCentre(CUIButton& arrow)
    {
        CRect r;
        arrow.GetWindowRect(&r);
        return r.CenterPoint();
    }

    CWnd host;
    std::vector<CUIOutlookBar*> bars;
    std::vector<CUIOutlookBarPane*> panes;
};

TEST_F(OutlookTest, ArrowsScrollThePaneWithRealClicksAndRepeatWhileHeld)
{
    CUIOutlookBar* bar = MakeBar(CRect(10, 10, 170, 330), UIBAR_CAN_RESIZE);
    ASSERT_NE(bar, nullptr);
    CUIOutlookBarPane* pane = AddPane(bar, 12);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(::IsWindowVisible(pane->GetSafeHwnd()));
    EXPECT_FALSE(::IsWindowVisible(pane->GetScrollUpButton().GetSafeHwnd())) << "nothing to scroll up to";
    ASSERT_TRUE(::IsWindowVisible(pane->GetScrollDownButton().GetSafeHwnd())) << "twelve buttons do not fit";

    // One click is one step of the rule tested above without windows: first goes from 0 to 1, and
    // the offset grows by the height of the button that left at the top.
    Click(ArrowCentre(pane->GetScrollDownButton()));
    Pump(50);
    EXPECT_EQ(pane->GetFirstVisibleButton(), 1);
    EXPECT_EQ(pane->GetScrollOffset(), pane->GetButton(0)->m_rect.Height());
    EXPECT_TRUE(::IsWindowVisible(pane->GetScrollUpButton().GetSafeHwnd())) << "after one step both arrows show";
    CRect first = pane->GetButton(1)->m_rect;
    CRect client;
    pane->GetClientRect(&client);
    EXPECT_EQ(first.top, client.top) << "the second button now starts the column";

    // Held down, the arrow repeats on its timer.
    MoveTo(ArrowCentre(pane->GetScrollDownButton()));
    Button(TRUE);
    // The column stands at button 1, and a single press moves it by one, so reaching 4 takes
    // repeats. This is an EXPECT because leaving the test here would keep the mouse button pressed
    // for the tests that follow.
    EXPECT_TRUE(PumpUntil([&] { return pane->GetFirstVisibleButton() >= 4; })) << "a held arrow keeps scrolling";
    Button(FALSE);
    PumpUntilInputHandled();
    // Read only after the release has been handled. The wait for two repeat intervals then gives a
    // timer that is still running the chance to move the pane and fail the check.
    const int afterHold = pane->GetFirstVisibleButton();
    ASSERT_TRUE(PumpUntilTimersDue(2 * kOutlookScrollRepeatMs));
    EXPECT_EQ(pane->GetFirstVisibleButton(), afterHold) << "released, the arrow stops";

    Click(ArrowCentre(pane->GetScrollUpButton()));
    Pump(50);
    EXPECT_EQ(pane->GetFirstVisibleButton(), afterHold - 1);

    const char* dir = getenv("ORVANE_BINARY_DIR");
    const std::string shot = std::string(dir ? dir : "/tmp") + "/outlook-pane-scrolled.bmp";
    // Forces a full repaint with children and frame, so that the saved picture shows the scrolled
    // state.
    bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    Pump(150);
    EXPECT_TRUE(SaveScreenArea(bar->GetSafeHwnd(), shot)) << shot;
}

TEST_F(OutlookTest, PageScrollMovesAVisiblePageAndAnEmptyPaneStaysStill)
{
    CUIOutlookBar* bar = MakeBar(CRect(10, 10, 170, 330), UIBAR_CAN_RESIZE);
    ASSERT_NE(bar, nullptr);
    CUIOutlookBarPane* pane = AddPane(bar, 20);
    ASSERT_NE(pane, nullptr);
    pane->SetPageScroll(TRUE);
    CRect client;
    pane->GetClientRect(&client);
    // Whole buttons that fit in the client, by the same rounded-down division as in the page step
    // test with spacing 0, where 160 / 50 gives 3.
    const int perPage = client.Height() / pane->GetButton(0)->m_rect.Height();
    // With one button per page, a page step and a single step would look the same.
    ASSERT_GE(perPage, 2);
    Click(ArrowCentre(pane->GetScrollDownButton()));
    Pump(50);
    EXPECT_EQ(pane->GetFirstVisibleButton(), perPage) << "one click pages down";

    // The same pane emptied: a page step has no button to measure by.
    pane->RemoveAllButtons();
    // Removing the buttons also has to reset the scroll position, or first would point past the
    // end of an empty list.
    EXPECT_EQ(pane->GetFirstVisibleButton(), 0);
    EXPECT_FALSE(pane->ScrollPageDown());
    EXPECT_FALSE(pane->ScrollPageUp());
    EXPECT_FALSE(::IsWindowVisible(pane->GetScrollDownButton().GetSafeHwnd()));
}

TEST_F(OutlookTest, GrowingAScrolledPaneScrollsBackUntilNoRoomIsLeftBelow)
{
    CUIOutlookBar* bar = MakeBar(CRect(10, 10, 170, 330), UIBAR_CAN_RESIZE);
    ASSERT_NE(bar, nullptr);
    CUIOutlookBarPane* pane = AddPane(bar, 9);
    ASSERT_NE(pane, nullptr);
    // ScrollDown tells whether it moved, so the loop ends at the lowest position the pane allows.
    while (pane->ScrollDown()) {
    }
    const int scrolledTo = pane->GetFirstVisibleButton();
    // The pane must be scrolled well down, or there would be nothing to scroll back when it grows.
    ASSERT_GE(scrolledTo, 3);

    bar->MoveWindow(10, 10, 160, 560);
    Pump(50);
    CRect client;
    pane->GetClientRect(&client);
    const CRect last = pane->GetButton(pane->GetButtonCount() - 1)->m_rect;
    EXPECT_LT(pane->GetFirstVisibleButton(), scrolledTo);
    // Two endings are right. Either the column is back at its top, which also covers a client
    // taller than all nine buttons, or the last button still reaches the client's bottom edge.
    EXPECT_TRUE(pane->GetScrollOffset() == 0 || last.bottom >= client.bottom)
        << "empty room below the last button: " << client.bottom - last.bottom;
}

TEST_F(OutlookTest, BackImageTilesFromTheCornerAndItsRemovalLeavesTheColour)
{
    CUIOutlookBar* bar = MakeBar(CRect(10, 10, 170, 330), UIBAR_CAN_RESIZE);
    ASSERT_NE(bar, nullptr);
    CUIOutlookBarPane* pane = AddPane(bar, 0);
    ASSERT_NE(pane, nullptr);
    pane->SetBackImage(IDB_UI_HELP);
    ASSERT_TRUE(pane->HasBackImage());
    EXPECT_TRUE(pane->HasHighColorBackground()) << "the test screen has more than 8 bits per pixel";

    // The tile as the pane loads it, drawn once at the origin for reference.
    HBITMAP tile = (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_UI_HELP), IMAGE_BITMAP, 0, 0,
                                         LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS);
    ASSERT_NE(tile, nullptr);
    BITMAP bm = {};
    ::GetObjectA(tile, sizeof(bm), &bm);
    const int w = bm.bmWidth, h = bm.bmHeight;
    Surface reference(w, h, RGB(0, 0, 0));
    {
        HDC source = ::CreateCompatibleDC(nullptr);
        // The old bitmap is put back before the DC is deleted, because a bitmap that is still
        // selected into a DC cannot be deleted.
        HGDIOBJ old = ::SelectObject(source, tile);
        ::BitBlt(reference.dc()->GetSafeHdc(), 0, 0, w, h, source, 0, 0, SRCCOPY);
        ::SelectObject(source, old);
        ::DeleteDC(source);
    }
    ::DeleteObject(tile);

    // A colour that marks pixels nobody painted. The surface is larger than the area to fill, so
    // painting past its right or bottom edge can be seen.
    const COLORREF untouched = RGB(1, 2, 3);
    Surface s(2 * w + 20, 2 * h + 20, untouched);
    // Two tiles each way, less 3 pixels, starting away from the surface's corner. With a tile 16
    // wide the area runs from 5 to 34: the first tile takes 5 to 20, and the second is cut after
    // 13 columns.
    const CRect area(5, 7, 5 + 2 * w - 3, 7 + 2 * h - 3);
    pane->FillBackground(s.dc(), area);
    for (CPoint p : {CPoint(0, 0), CPoint(w / 2, h / 3), CPoint(w - 1, h - 1)}) {
        const std::string want = Rgb(reference.At(p.x, p.y));
        EXPECT_EQ(Rgb(s.At(area.left + p.x, area.top + p.y)), want) << "first tile at the corner";
        // The point at w - 1 falls into the part of the second tile that is cut off, so it is
        // checked in the first tile only. The same holds downwards.
        if (area.left + w + p.x < area.right)
            EXPECT_EQ(Rgb(s.At(area.left + w + p.x, area.top + p.y)), want) << "repeated to the right";
        if (area.top + h + p.y < area.bottom)
            EXPECT_EQ(Rgb(s.At(area.left + p.x, area.top + h + p.y)), want) << "repeated below";
    }
    // The right and bottom edges of a rectangle are not part of it, so these are the first pixels
    // outside.
    EXPECT_EQ(Rgb(s.At(area.right, area.top)), Rgb(untouched)) << "nothing right of the rectangle";
    EXPECT_EQ(Rgb(s.At(area.left, area.bottom)), Rgb(untouched)) << "nothing below it";

    pane->SetBackColor(RGB(10, 120, 30));
    pane->SetBackImage(0);
    EXPECT_FALSE(pane->HasBackImage());
    EXPECT_FALSE(pane->HasHighColorBackground());
    // Fills the same area again, so the colour has to cover the tiles painted there before.
    pane->FillBackground(s.dc(), area);
    EXPECT_EQ(Rgb(s.At(area.left + 1, area.top + 1)), Rgb(RGB(10, 120, 30)));
}

TEST_F(OutlookTest, ABarThatCannotFloatTakesOnlyOutlookPagesAFloatingOneAnyDockingPane)
{
    // The two bars are made alike but for UIBAR_CAN_FLOAT, so a difference in their answers comes
    // from that flag.
    CUIOutlookBar* fixed = MakeBar(CRect(10, 10, 170, 330), UIBAR_CAN_RESIZE);
    CUIOutlookBar* floating = MakeBar(CRect(200, 10, 360, 330), UIBAR_CAN_RESIZE | UIBAR_CAN_FLOAT, kBarId + 1);
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(floating, nullptr);
    CUIDockingControlBar plain;
    ASSERT_TRUE(plain.CreatePane("Plain", &host, CRect(0, 400, 100, 500), TRUE, 0xE910));
    CUIOutlookBarPane* pane = AddPane(fixed, 1);
    ASSERT_NE(pane, nullptr);
    struct Case
    {
        const char* what;
        CUIOutlookBar* bar;
        const CUIBaseControlBar* offered;
        BOOL accepted;
    } cases[] = {
        {"no bar", fixed, nullptr, FALSE},
        {"fixed bar, a plain docking pane", fixed, &plain, FALSE},
        {"fixed bar, an outlook pane", fixed, pane, TRUE},
        {"fixed bar, another outlook bar", fixed, floating, TRUE},
        {"floating bar, a plain docking pane", floating, &plain, TRUE},
        {"floating bar, an outlook pane (no docking pane)", floating, pane, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bar->CanAcceptBar(c.offered), c.accepted) << c.what;
    // Set after the table has run, because it changes the answer for the same bar and the same
    // pane from TRUE to FALSE.
    floating->SetNavigationPaneMode(TRUE);
    EXPECT_FALSE(floating->CanAcceptBar(&plain)) << "the navigation-pane layout takes nothing";
    // plain is a local object and ends before TearDown destroys the host, so its window is closed
    // here while the object still exists.
    plain.DestroyWindow();
}

TEST_F(OutlookTest, ABarThatLosesItsLastPageGoesOnlyWhenItCanFloat)
{
    CUIOutlookBar* fixed = MakeBar(CRect(10, 10, 170, 330), UIBAR_CAN_RESIZE);
    CUIOutlookBar* floating = MakeBar(CRect(200, 10, 360, 330), UIBAR_CAN_RESIZE | UIBAR_CAN_FLOAT, kBarId + 1);
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(floating, nullptr);
    CUIOutlookBarPane* fixedPage = AddPane(fixed, 1, 1);
    CUIOutlookBarPane* floatingPage = AddPane(floating, 1, 2);
    ASSERT_NE(fixedPage, nullptr);
    ASSERT_NE(floatingPage, nullptr);
    fixed->RemoveControlBar(fixedPage);
    floating->RemoveControlBar(floatingPage);
    // Both bars have had the same call. Messages are pumped before looking, so that work left in
    // the queue by the removal is done.
    Pump(100);
    EXPECT_TRUE(::IsWindow(fixed->GetSafeHwnd())) << "a bar that cannot float stays";
    EXPECT_FALSE(::IsWindowVisible(fixed->GetSafeHwnd())) << "but is hidden";
    EXPECT_FALSE(::IsWindow(floating->GetSafeHwnd())) << "a bar that can float goes with its last page";
}

TEST_F(OutlookTest, APaneTakesOnlyDroppedOutlookButtons)
{
    CUIOutlookBar* bar = MakeBar(CRect(10, 10, 170, 330), UIBAR_CAN_RESIZE);
    ASSERT_NE(bar, nullptr);
    CUIOutlookBarPane* pane = AddPane(bar, 2);
    ASSERT_NE(pane, nullptr);
    CUIToolBar plainBar;
    struct Case
    {
        const char* what;
        CUIToolbarButton* item;
        BOOL taken;
    } cases[] = {
        {"a plain toolbar button", new CUIToolbarButton(kFirstCommand + 20, -1, "Plain"), FALSE},
        {"an outlook button", new CUIOutlookButton, TRUE},
    };
    for (const Case& c : cases) {
        // Takes over the button made in the table, so it is freed at the end of its round.
        std::unique_ptr<CUIToolbarButton> item(c.item);
        // Both buttons get the same command and text, which leaves their class as the difference
        // that decides whether the pane takes them.
        item->m_nID = kFirstCommand + 21;
        item->m_strText = "Dragged";
        COleDataSource source;
        ASSERT_TRUE(item->PrepareDragData(source)) << c.what;
        COleDataObject data;
        // FALSE keeps the data object from releasing the interface, which stays with source.
        // source is declared first and so outlives data.
        data.Attach(source.GetInterface(), FALSE);
        CRect over = pane->GetButton(0)->m_rect;
        const CPoint point(over.CenterPoint().x, over.top + 2);
        pane->AcceptDragEnter(&data, 0, point);
        EXPECT_EQ(pane->TrackDragOver(&data, 0, point), c.taken ? DROPEFFECT_MOVE : DROPEFFECT_NONE) << c.what;
        // Ends the drag before the pane is asked directly for a button made from the data. That
        // button belongs to the caller.
        pane->HandleDragLeave();
        std::unique_ptr<CUIToolbarButton> dropped(pane->CreateDroppedButton(&data));
        EXPECT_EQ(dropped != nullptr, c.taken) << c.what;
    }
    EXPECT_FALSE(CUIOutlookButton().CanDropOn(&plainBar)) << "an outlook button stays on outlook panes";
}

TEST_F(OutlookTest, CustomPagesSurviveSaveAndLoadWithTheLargeButtonCountByVersion)
{
    // The bar is not handed this object, yet the version set on it decides whether LoadState reads
    // the trailing count. It has to exist before the bar loads.
    CUIWorkspace workspace;
    CUIOutlookBar* bar = MakeBar(CRect(10, 10, 170, 330), UIBAR_CAN_RESIZE);
    ASSERT_NE(bar, nullptr);
    // Without an explicit id the key carries the bar's control id in decimal: 0xE901 is 59649, so
    // the key ends in UIOutlookBar-59649.
    const std::string key = Base() + "\\UIOutlookBars\\UIOutlookBar-" + std::to_string(kBarId);
    const Bytes stored = Concat({Int(2), Int(0x1001), Str("Mail"), Int(0x1002), Str("Notes"), Int(3)});
    ASSERT_TRUE(WriteRaw(key, "UIOutlookCustomPages", REG_BINARY, stored));

    // Stored by an older library: the trailing count is not read.
    workspace.dataVersionMajor = 6;
    workspace.dataVersionMinor = 70;
    ASSERT_TRUE(bar->LoadState());
    ASSERT_EQ(bar->GetCustomPages().size(), 2u);
    CUIOutlookWnd* outlook = bar->GetOutlookWnd();
    ASSERT_NE(outlook, nullptr);
    EXPECT_EQ(outlook->TabCount(), 2);
    CString label;
    outlook->GetTabLabel(1, label);
    EXPECT_STREQ(label, "Notes");
    EXPECT_EQ(bar->GetCustomPages()[1]->GetDlgCtrlID(), 0x1002);
    // The data holds 3, so -1 shows that the count was passed over and the window kept its own
    // value.
    EXPECT_EQ(outlook->GetLargeButtonCount(), -1);

    // Saved again, the bytes come back with the window's count.
    outlook->SetLargeButtonCount(3);
    ASSERT_TRUE(bar->SaveState());
    const RawValue saved = ReadRaw(key, "UIOutlookCustomPages");
    ASSERT_TRUE(saved.found);
    EXPECT_EQ(saved.type, (DWORD)REG_BINARY);
    EXPECT_EQ(saved.bytes, stored) << Hex(saved.bytes);

    // A second bar under an explicit id, by a library that stores the count.
    CUIOutlookBar* second = MakeBar(CRect(200, 10, 360, 330), UIBAR_CAN_RESIZE, kBarId + 1);
    ASSERT_NE(second, nullptr);
    // Made from the 7 and 0xE900 passed to LoadState below. The bar's own control id plays no part
    // in this key.
    const std::string idKey = Base() + "\\UIOutlookBars\\sUIOutlookBar-7e900";
    ASSERT_TRUE(WriteRaw(idKey, "UIOutlookCustomPages", REG_BINARY,
                         Concat({Int(1), Int(0x1003), Str("Tasks"), Int(5)})));
    workspace.dataVersionMinor = 71;
    ASSERT_TRUE(second->LoadState(nullptr, 7, 0xE900));
    EXPECT_EQ(second->GetCustomPages().size(), 1u);
    EXPECT_EQ(second->GetOutlookWnd()->GetLargeButtonCount(), 5);

    // Nothing stored: the bar keeps its pages and says so.
    CUIOutlookBar* third = MakeBar(CRect(10, 340, 170, 500), UIBAR_CAN_RESIZE, kBarId + 2);
    ASSERT_NE(third, nullptr);
    // No value was written for this bar's id, and FALSE tells the caller so. The test after this
    // one stores an empty list instead, which does count as loaded.
    EXPECT_FALSE(third->LoadState());
    EXPECT_TRUE(third->GetCustomPages().empty());
}

TEST_F(OutlookTest, ZeroStoredPagesRestoreNothing)
{
    CUIWorkspace workspace;
    workspace.dataVersionMajor = 7;
    workspace.dataVersionMinor = 1;
    CUIOutlookBar* bar = MakeBar(CRect(10, 10, 170, 330), UIBAR_CAN_RESIZE);
    ASSERT_NE(bar, nullptr);
    CUIOutlookBarPane* pane = AddPane(bar, 2);
    ASSERT_NE(pane, nullptr);
    const std::string key = Base() + "\\UIOutlookBars\\UIOutlookBar-" + std::to_string(kBarId);
    ASSERT_TRUE(WriteRaw(key, "UIOutlookCustomPages", REG_BINARY, Concat({Int(0), Int(-1)})));
    ASSERT_TRUE(bar->LoadState());
    // No custom page is made, and the one tab left is the pane the test added itself. Loading an
    // empty list does not remove pages that are already there.
    EXPECT_TRUE(bar->GetCustomPages().empty());
    EXPECT_EQ(bar->GetOutlookWnd()->TabCount(), 1);
    EXPECT_EQ(bar->GetOutlookWnd()->GetLargeButtonCount(), -1);
}

TEST_F(OutlookTest, APaneDockedOnAnotherBarBecomesItsLastActivePage)
{
    CUIOutlookBar* source = MakeBar(CRect(10, 10, 170, 330), UIBAR_CAN_RESIZE);
    CUIOutlookBar* target = MakeBar(CRect(200, 10, 360, 330), UIBAR_CAN_RESIZE, kBarId + 1);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    CUIOutlookBarPane* moving = AddPane(source, 2, 1, "Moving");
    // The target gets two pages beforehand, so the expected index 2 means both last and newly
    // active, not merely the page that was there first.
    ASSERT_NE(AddPane(target, 2, 2, "Staying"), nullptr);
    ASSERT_NE(AddPane(target, 2, 3, "Second"), nullptr);
    ASSERT_NE(moving, nullptr);

    // A refused call must leave the pane fit for use, as the next line docks the same pane.
    EXPECT_FALSE(moving->DockToDockBar(nullptr, nullptr, UIDM_MOUSE)) << "no target bar";
    ASSERT_TRUE(moving->DockToDockBar(target, nullptr, UIDM_MOUSE));
    Pump(50);
    CUIOutlookWnd* outlook = target->GetOutlookWnd();
    ASSERT_EQ(outlook->TabCount(), 3);
    EXPECT_EQ(outlook->GetActiveTab(), 2);
    CString label;
    outlook->GetTabLabel(2, label);
    EXPECT_STREQ(label, "Moving");
    // The tab is found by the pane's own window handle, so the pane itself has moved and not a
    // copy with the same label.
    EXPECT_EQ(outlook->TabFromWindowHandle(moving->GetSafeHwnd()), 2);
}

} // namespace
