// The tab window's model on hidden windows: which tab is active (and which
// was active before) after inserting, deleting, showing, hiding, moving,
// swapping and reordering tabs, which window shows, what the parent hears;
// the automatic tab colours; and the bytes of the archived tab state.
#include <gtest/gtest.h>

#include <windows.h>
#include <functional>
#include <string>
#include <vector>

#include "framework/App.h"
#include "framework/Archive.h"
#include "framework/File.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/looks/BaseTabWnd.h"
#include "ui/looks/TabWnd.h"

namespace {

// A hidden top-level window that counts the tab window's activation
// notifications.
class CTabParent : public CWnd
{
public:
    // Tab indices as the notifications came in. The table test reads the last entry, or requires
    // the list to be empty.
    std::vector<int> activated;

    BOOL Make()
    {
        return CreateEx(0, AfxRegisterWndClass(0), "tabs", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // An id that was never registered would be 0 and match WM_NULL, hence the second
        // condition.
        if (message == UIM_ONCHANGE_ACTIVE_TAB && message != 0) {
            activated.push_back((int)wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Holds one tab window under a hidden parent and describes its state as short strings: each page
// is labelled with one letter, so order, visible pages and active tab can be compared with
// literals such as "BCD".
class TabModelTest : public ::testing::Test
{
public:  // the table's steps reach the fixture
    CWinApp app{"OrvaneTabModel"};
    CTabParent parent;
    CUITabWnd tabs;
    // Owns the page objects. Deleting a tab leaves its page alive, because automatic destruction
    // is switched off, so a test can add the same window again.
    std::vector<CWnd*> pages;

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        // The ids must be set before the parent and the tab window exchange notifications.
        RegisterTabMessages();
        ASSERT_TRUE(parent.Make());
        ASSERT_TRUE(tabs.CreateTabWindow(0, CRect(0, 0, 400, 300), &parent, 1, 0));
        // The pages belong to the test.
        tabs.SetAutoDestroy(FALSE);
    }
    void TearDown() override
    {
        // The parent's window goes first and takes the tab window and pages with it; then the page
        // objects are deleted.
        if (::IsWindow(parent.GetSafeHwnd()))
            parent.DestroyWindow();
        for (CWnd* page : pages)
            delete page;
        AfxDeleteTempMaps();
    }

    // A page named by one letter, control id 100 + its number.
    CWnd* MakePage(char name)
    {
        CWnd* page = new CWnd;
        pages.push_back(page);
        const std::string text(1, name);
        // The list has already grown when the id is computed, so the first page gets 101. The
        // stored state finds its tabs by these ids.
        EXPECT_TRUE(page->CreateEx(0, "STATIC", text.c_str(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &tabs,
                                   100 + (UINT)pages.size()));
        return page;
    }
    void AddPages(const char* names)
    {
        for (const char* p = names; *p; p++)
            ASSERT_GE(tabs.AppendTab(MakePage(*p), std::string(1, *p).c_str(), -1, FALSE), 0);
    }
    std::string Order()
    {
        std::string order;
        for (int i = 0; i < tabs.TabCount(); i++) {
            CString label;
            tabs.GetTabLabel(i, label);
            order += (LPCSTR)label;
        }
        return order;
    }
    // The labels of the tabs whose windows are marked visible.
    std::string Shown()
    {
        std::string shown;
        for (int i = 0; i < tabs.TabCount(); i++) {
            CWnd* page = tabs.GetTabWindow(i);
            // The style bit is read because IsWindowVisible also looks at the ancestors, and the
            // hidden parent would make it false for every page.
            if (page != nullptr && (page->GetStyle() & WS_VISIBLE) != 0) {
                CString label;
                tabs.GetTabLabel(i, label);
                shown += (LPCSTR)label;
            }
        }
        return shown;
    }
    std::string ActiveLabel()
    {
        CString label;
        // With no active tab the index is -1, GetTabLabel fails and "-" stands for none.
        if (!tabs.GetTabLabel(tabs.GetActiveTab(), label))
            return "-";
        return (LPCSTR)label;
    }
};

// Each row builds a fresh list, activates a tab, runs one step and compares the outcome. Deleting
// D, active at 3, gives C at 2; deleting B, active at 1, gives C, which has moved into index 1.
// Deleting an inactive tab can switch as well: with D active, removing A makes B active and
// notifies 0.
TEST_F(TabModelTest, ActiveAndPreviousTabsFollowEveryChangeOfTheList)
{
    struct Case
    {
        const char* what;
        const char* pages;
        int active;  // made active before the step
        // Gets the fixture as an argument, so the lambdas in the table need no captures.
        std::function<void(TabModelTest&)> step;
        const char* order;
        const char* activeLabel;
        const char* previousLabel;  // "-" none
        const char* shown;
        // An index in the list as it is after the step; -1 reports that no tab is active any more.
        // Only the last notification is compared, so a step may send several.
        int lastNotified;  // -2: the step notified nothing
    } cases[] = {
        {"append after the active tab", "ABC", 1,
         [](TabModelTest& t) { t.tabs.AppendTab(t.MakePage('X'), "X", -1, FALSE); }, "ABCX", "B", "B", "B", -2},
        {"insert before the active tab", "ABC", 2,
         [](TabModelTest& t) { t.tabs.InsertTabEntry(t.MakePage('X'), "X", 0, -1, FALSE); }, "XABC", "C", "C", "C",
         -2},
        {"insert at the active tab's place", "ABC", 1,
         [](TabModelTest& t) { t.tabs.InsertTabEntry(t.MakePage('X'), "X", 1, -1, FALSE); }, "AXBC", "X", "B", "X",
         -2},
        {"insert far beyond the end", "AB", 0,
         [](TabModelTest& t) { t.tabs.InsertTabEntry(t.MakePage('X'), "X", 99, -1, FALSE); }, "ABX", "A", "A", "A",
         -2},
        {"delete the first with the fourth active", "ABCD", 3, [](TabModelTest& t) { t.tabs.DeleteTab(0); }, "BCD",
         "B", "-", "B", 0},
        {"delete the third with the first active", "ABCD", 0, [](TabModelTest& t) { t.tabs.DeleteTab(2); }, "ABD",
         "A", "-", "A", 0},
        {"delete the active last tab", "ABCD", 3, [](TabModelTest& t) { t.tabs.DeleteTab(3); }, "ABC", "C", "-",
         "C", 2},
        {"delete the active middle tab", "ABCD", 1, [](TabModelTest& t) { t.tabs.DeleteTab(1); }, "ACD", "C", "-",
         "C", 1},
        {"delete without recalculation", "ABC", 2, [](TabModelTest& t) { t.tabs.DeleteTab(0, FALSE); }, "BC", "-",
         "-", "C", -2},
        {"delete with an index out of range", "AB", 1, [](TabModelTest& t) { EXPECT_FALSE(t.tabs.DeleteTab(5)); },
         "AB", "B", "-", "B", -2},
        {"delete the only tab", "A", 0, [](TabModelTest& t) { t.tabs.DeleteTab(0); }, "", "-", "-", "", -1},
        {"delete the active tab, returning to the one active before", "ABC", 2,
         [](TabModelTest& t) {
             // A was active before C. With this option deleting C goes back to A, index 0, and not
             // to the neighbour B.
             t.tabs.EnableReturnToPrevious(TRUE);
             t.tabs.DeleteTab(2);
         },
         "AB", "A", "-", "A", 0},
        {"hide the active last tab", "ABCD", 3, [](TabModelTest& t) { t.tabs.ShowTab(3, FALSE); }, "ABCD", "C", "-",
         "C", 2},
        {"hide the active middle tab", "ABCD", 1, [](TabModelTest& t) { t.tabs.ShowTab(1, FALSE); }, "ABCD", "C",
         "-", "C", 2},
        {"hide an inactive tab", "ABC", 0, [](TabModelTest& t) { t.tabs.ShowTab(2, FALSE); }, "ABC", "A", "-", "A",
         -2},
        {"show a tab when none is visible", "AB", 0,
         [](TabModelTest& t) {
             // With both tabs hidden none is left to be active. Showing B must then activate it,
             // without a call to ActivateTab.
             t.tabs.ShowTab(0, FALSE);
             t.tabs.ShowTab(1, FALSE);
             t.tabs.ShowTab(1, TRUE);
         },
         "AB", "B", "-", "B", 1},
        {"move the active tab to the end", "ABC", 0, [](TabModelTest& t) { t.tabs.MoveTab(0, -1); }, "BCA", "A", "-",
         "A", 2},
        {"move a tab in front of the active one", "ABC", 1, [](TabModelTest& t) { t.tabs.MoveTab(2, 0); }, "CAB",
         "B", "-", "B", 2},
        {"swap two tabs: nothing else changes", "ABC", 0, [](TabModelTest& t) { t.tabs.SwapTabs(0, 2); }, "CBA",
         "C", "-", "A", -2},
        {"reorder", "ABC", 0, [](TabModelTest& t) { EXPECT_TRUE(t.tabs.ReorderTabs({2, 0, 1})); }, "CAB", "A", "-",
         "A", -2},
        {"reorder with a wrong length", "ABC", 0,
         [](TabModelTest& t) { EXPECT_FALSE(t.tabs.ReorderTabs({1, 0})); }, "ABC", "A", "-", "A", -2},
        {"reorder naming a tab twice", "ABC", 0,
         [](TabModelTest& t) { EXPECT_FALSE(t.tabs.ReorderTabs({0, 0, 1})); }, "ABC", "A", "-", "A", -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tabs.DeleteAllTabs();
        // One row switches this option on, so it is set back for the rows after it.
        tabs.EnableReturnToPrevious(FALSE);
        AddPages(c.pages);
        tabs.ActivateTab(c.active);
        // Building the list and activating the start tab send notifications of their own; from
        // here on only those of the step are recorded.
        parent.activated.clear();

        c.step(*this);

        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(ActiveLabel(), c.activeLabel);
        // The visible page need not be the active tab's. SwapTabs(0, 2) on "ABC" keeps index 0
        // active, which is now C, while A's page stays on screen. Deleting without recalculation
        // leaves no active tab, yet C's page still shows.
        EXPECT_EQ(Shown(), c.shown);
        // The previous tab is compared only where a row names one; "-" skips the check.
        if (std::string(c.previousLabel) != "-") {
            CString previous;
            EXPECT_TRUE(tabs.GetTabLabel(tabs.GetPreviousActiveTab(), previous));
            EXPECT_EQ(std::string((LPCSTR)previous), c.previousLabel);
        }
        if (c.lastNotified == -2) {
            EXPECT_TRUE(parent.activated.empty()) << "notified " << parent.activated.size() << " times";
        } else {
            ASSERT_FALSE(parent.activated.empty()) << "no activation notification";
            EXPECT_EQ(parent.activated.back(), c.lastNotified);
        }
    }
}

// Ids count up from 1 in the order of adding, so B has 2. Once the last tab is gone the counting
// starts over, and C gets 1 again.
TEST_F(TabModelTest, TabIdsStartAgainAfterTheLastTabWent)
{
    AddPages("AB");
    EXPECT_EQ(tabs.TabIdAt(1), 2);
    tabs.DeleteTab(1);
    tabs.DeleteTab(0);
    EXPECT_EQ(tabs.TabCount(), 0);
    EXPECT_EQ(tabs.GetActiveTab(), -1);
    AddPages("C");
    EXPECT_EQ(tabs.TabIdAt(0), 1) << "ids went on counting after the window was emptied";
}

TEST_F(TabModelTest, AppendRefusesAWindowWithoutAControlId)
{
    CWnd* page = MakePage('A');
    // -1 stands for no control id here. The append must fail with -1 and add nothing, even though
    // the window itself is valid.
    page->SetDlgCtrlID(-1);
    EXPECT_EQ(tabs.AppendTab(page, "A", -1, FALSE), -1);
    EXPECT_EQ(tabs.TabCount(), 0);
}

TEST_F(TabModelTest, ImagesAndIconsSetTheImageSizeAndTheTabsHeight)
{
    AddPages("AB");
    // The height for text alone. The images are made 10 taller, so that they and not the text
    // decide the height of the tabs: with a text height of 15 this is 20, the images are 30 and
    // the tabs 37, which is 20 + 17.
    const int textHeight = GetGlobalData().textHeight + 5;
    CImageList images;
    ASSERT_TRUE(images.Create(24, textHeight + 10, ILC_COLOR24 | ILC_MASK, 1, 1));
    EXPECT_FALSE(tabs.AttachImageList(nullptr));
    ASSERT_TRUE(tabs.AttachImageList(images.GetSafeHandle()));
    EXPECT_EQ(tabs.GetImageSize(), CSize(24, textHeight + 10));
    EXPECT_EQ(tabs.GetTabsHeight(), textHeight + 17) << "the images' height and 7";
    // The same handle comes back, so the strip works with the attached list itself and not with a
    // copy.
    EXPECT_EQ(tabs.GetImageList()->GetSafeHandle(), images.GetSafeHandle());

    // The failed load must leave the attached list in use, which the unchanged size shows.
    EXPECT_FALSE(tabs.LoadImageListFromBitmap(0x7FFE, 16, (COLORREF)-1)) << "a missing bitmap was loaded";
    EXPECT_EQ(tabs.GetImageSize(), CSize(24, textHeight + 10)) << "a failed load changed the images";

    tabs.SetTabImage(1, 0);
    EXPECT_TRUE(tabs.HasTabImage(1));
    EXPECT_FALSE(tabs.HasTabImage(0));
    HICON icon = ::LoadIconA(nullptr, (LPCSTR)IDI_APPLICATION);
    ASSERT_TRUE(tabs.SetTabIcon(0, icon));
    EXPECT_TRUE(tabs.HasTabImage(0));
    // A tab has either an icon or an image index. Setting the icon leaves the index at -1, and
    // setting an index further down removes the icon.
    EXPECT_EQ(tabs.GetTabImage(0), -1);
    EXPECT_NE(tabs.GetTabIcon(0), icon) << "the tab keeps a copy of its own";
    tabs.SetTabImage(0, 0);
    EXPECT_EQ(tabs.GetTabIcon(0), nullptr) << "an image index replaces the icon";
    images.DeleteImageList();
    tabs.DetachTabImages();
}

// Tab i takes entry i modulo the list's length, and a tab coloured by hand still uses up its
// place. With three entries tab 3 gets the first again and tab 8 the third, as 8 mod 3 is 2. The
// expected values show eight default entries at 32 bits per pixel, so tab 8 is back at the first,
// and five at 8 bits, so tab 5 is.
TEST_F(TabModelTest, AutomaticColoursCycleThroughTheirList)
{
    AddPages("ABCDEFGHI");
    const COLORREF explicitColor = RGB(1, 2, 3);
    struct Case
    {
        const char* what;
        int bitsPerPixel;
        std::vector<COLORREF> list;  // empty: the default list
        std::vector<COLORREF> expected;  // for tabs 0..8 (tab 2 coloured by hand)
    } cases[] = {
        {"true colour defaults", 32, {},
         {RGB(148, 175, 230), RGB(255, 219, 117), explicitColor, RGB(240, 158, 159), RGB(186, 166, 225),
          RGB(154, 191, 180), RGB(247, 182, 131), RGB(213, 164, 187), RGB(148, 175, 230)}},
        {"256 colours", 8, {},
         {RGB(0, 255, 0), RGB(0, 255, 255), explicitColor, RGB(192, 192, 192), RGB(255, 255, 0), RGB(0, 255, 0),
          RGB(0, 255, 255), RGB(255, 0, 255), RGB(192, 192, 192)}},
        {"a list of three", 32, {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0)},
         {RGB(10, 0, 0), RGB(20, 0, 0), explicitColor, RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(10, 0, 0),
          RGB(20, 0, 0), RGB(30, 0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The default list depends on the colour depth. The depth is overridden first, then the
        // global data are refreshed, and then the tab window is told, so that it sees the new
        // values.
        CGlobalUIData::OverrideBitsPerPixel(c.bitsPerPixel);
        GetGlobalData().RefreshSystemColors();
        tabs.SendMessage(WM_SYSCOLORCHANGE);
        // An empty list brings back the defaults, so the rows do not depend on the list of the row
        // before.
        tabs.ReplaceAutoColorList(c.list);
        tabs.SetAutoTabColors(TRUE);
        // Set after the automatic colours are on, to show that a colour given by hand takes
        // precedence.
        tabs.SetTabBkColor(2, explicitColor);
        for (int i = 0; i < tabs.TabCount(); i++)
            EXPECT_EQ(tabs.GetTabBkColor(i), c.expected[i]) << "tab " << i;
        EXPECT_TRUE(tabs.IsColored());
    }
    // The override is global and outlives this fixture, so it is taken back before other tests
    // run.
    CGlobalUIData::OverrideBitsPerPixel(0);
    GetGlobalData().RefreshSystemColors();

    // A colour once taken stays with its tab when the tabs move.
    tabs.MoveTab(0, -1);
    // The first tab is now the last, at index 8, and keeps the first colour of the three. Worked
    // out anew from its index it would be the third, RGB(30, 0, 0).
    EXPECT_EQ(tabs.GetTabBkColor(tabs.TabCount() - 1), RGB(10, 0, 0));
    tabs.SetAutoTabColors(FALSE);
    // The colour set by hand is gone as well; the loop makes no exception for that tab.
    for (int i = 0; i < tabs.TabCount(); i++)
        EXPECT_EQ(tabs.GetTabBkColor(i), (COLORREF)-1) << "tab " << i << " kept its colour with the colours off";
    EXPECT_FALSE(tabs.IsColored());
}

// ---- The archived tab state ----

void PutInt(std::vector<BYTE>& bytes, int value)
{
    // Lowest byte first: 2 becomes 02 00 00 00 and -1 becomes FF FF FF FF. The shift is done on an
    // unsigned value, so no sign bits are dragged along.
    for (int i = 0; i < 4; i++)
        bytes.push_back((BYTE)((UINT)value >> (8 * i)));
}

void PutLabel(std::vector<BYTE>& bytes, const std::string& label)
{
    // Below 255 the length is one byte. From 255 on a marker byte FF comes first, then the length
    // in two bytes, low byte first: 255 gives FF FF 00. This helper therefore covers lengths of up
    // to 16 bits. No terminating null is written.
    if (label.size() < 255) {
        bytes.push_back((BYTE)label.size());
    } else {
        bytes.push_back(0xFF);
        bytes.push_back((BYTE)(label.size() & 0xFF));
        bytes.push_back((BYTE)(label.size() >> 8));
    }
    bytes.insert(bytes.end(), label.begin(), label.end());
}

std::vector<BYTE> Store(CUIBaseTabWnd& tabs)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        tabs.Serialize(ar);
        // Closing writes the archive's buffer into the file; the length read below would be too
        // small otherwise.
        ar.Close();
    }
    // Taken before Detach, which hands the buffer over to the caller and leaves the file without
    // data. The buffer is then freed here.
    const UINT length = (UINT)file.GetLength();
    BYTE* data = file.Detach();
    std::vector<BYTE> bytes(data, data + length);
    free(data);
    return bytes;
}

// Loads the bytes; FALSE when the archive threw.
BOOL Load(CUIBaseTabWnd& tabs, std::vector<BYTE> bytes)
{
    // The file works directly on this buffer, which is why the bytes are passed by value and stay
    // alive until the archive and the file are gone.
    CMemFile file(bytes.data(), (UINT)bytes.size());
    CArchive ar(&file, CArchive::load);
    try {
        tabs.Serialize(ar);
    } catch (CArchiveException* e) {
        // The exception is thrown as a pointer, and whoever catches it has to release it with
        // Delete.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

TEST_F(TabModelTest, TheArchivedStateHasFixedBytes)
{
    // 255 characters is the shortest label that needs the long form of the length, so the two tabs
    // cover both forms.
    const std::string longLabel(255, 'L');
    AddPages("AB");
    tabs.SetTabLabel(0, longLabel.c_str());
    tabs.SetTabTextColor(0, RGB(1, 2, 3));
    tabs.ShowTab(1, FALSE);
    tabs.SetTabBkColor(1, RGB(4, 5, 6));
    tabs.SetLocation(1);

    // The layout is written out by hand, so a change to the format shows up even when storing and
    // loading still agree. It is the tab count, then per tab the label and five integers, and at
    // the end the active tab and the location.
    std::vector<BYTE> expected;
    PutInt(expected, 2);
    PutLabel(expected, longLabel);
    PutInt(expected, 1);                                    // visible
    PutInt(expected, tabs.GetTabWindow(0)->GetDlgCtrlID()); // control id
    PutInt(expected, 0);                                    // not detachable
    PutInt(expected, (int)RGB(1, 2, 3));
    PutInt(expected, -1);                                   // automatic background
    PutLabel(expected, "B");
    PutInt(expected, 0);
    PutInt(expected, tabs.GetTabWindow(1)->GetDlgCtrlID());
    PutInt(expected, 0);
    PutInt(expected, -1);
    PutInt(expected, (int)RGB(4, 5, 6));
    PutInt(expected, 0);  // active tab
    PutInt(expected, 1);  // location: top
    ASSERT_EQ(Store(tabs), expected);

    // Read back by another tab window: kept until applied.
    CUITabWnd other;
    // This tab window was never created, so loading has to work without a window and without tabs.
    ASSERT_TRUE(Load(other, expected));
    const std::vector<TabStateRecord>& records = other.GetLoadedStates();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(std::string((LPCSTR)records[0].label), longLabel);
    EXPECT_TRUE(records[0].visible);
    EXPECT_EQ(records[0].controlId, tabs.GetTabWindow(0)->GetDlgCtrlID());
    EXPECT_FALSE(records[0].detachable);
    EXPECT_EQ(records[0].textColor, RGB(1, 2, 3));
    EXPECT_EQ(records[0].backColor, (COLORREF)-1);
    EXPECT_FALSE(records[1].visible);
    EXPECT_EQ(records[1].backColor, RGB(4, 5, 6));
    EXPECT_EQ(other.GetLoadedActiveTab(), 0);
    EXPECT_EQ(other.GetLoadedLocation(), 1);
    // The stored location is 1 and is reported as loaded, while the current one must still be 0.
    EXPECT_EQ(other.TabLocation(), 0) << "the loaded location was applied";
}

TEST_F(TabModelTest, ShortOrDamagedStateIsRefusedWithNothingKept)
{
    AddPages("AB");
    const std::vector<BYTE> good = Store(tabs);

    // Two more integers follow the count, as they would in a state without tabs. The refusal thus
    // has to come from the count and not from missing data.
    std::vector<BYTE> negativeCount;
    PutInt(negativeCount, -1);
    PutInt(negativeCount, 0);
    PutInt(negativeCount, 0);
    // The count promises over two thousand million records, but the data end after one label.
    std::vector<BYTE> hugeCount;
    PutInt(hugeCount, 0x7FFFFFFF);
    PutLabel(hugeCount, "A");
    struct Case
    {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"cut inside the last record", std::vector<BYTE>(good.begin(), good.end() - 12)},
        {"cut before the location", std::vector<BYTE>(good.begin(), good.end() - 2)},
        {"empty", {}},
        {"a negative count", negativeCount},
        {"a count far beyond the data", hugeCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CUITabWnd other;
        // A complete state is loaded first, so that the checks below can tell a refused load from
        // one that emptied or replaced it.
        ASSERT_TRUE(Load(other, good));
        EXPECT_FALSE(Load(other, c.bytes)) << "no archive exception";
        EXPECT_EQ(other.GetLoadedStates().size(), 2u) << "the earlier state was replaced";
        EXPECT_EQ(other.GetLoadedActiveTab(), 0);
    }
}

TEST_F(TabModelTest, AppliedStateRestoresLabelsColoursVisibilityAndOrder)
{
    AddPages("ABC");
    tabs.SetTabLabel(0, "Alpha");
    tabs.SetTabBkColor(1, RGB(9, 9, 9));
    tabs.ShowTab(2, FALSE);
    tabs.ActivateTab(1);
    // C moves from the end to the front, which gives C, Alpha, B. The active tab B is thereby
    // stored with index 2.
    tabs.MoveTab(2, 0);
    ASSERT_EQ(Order(), "CAlphaB");
    const std::vector<BYTE> stored = Store(tabs);

    // Without reordering the tabs stay where they are and only their settings are restored; with
    // it they also take the stored order.
    struct Case
    {
        BOOL reorder;
        const char* order;
    } cases[] = {{FALSE, "AlphaBC"}, {TRUE, "CAlphaB"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reorder ? "reordered" : "in place");
        // The same windows, back in creation order with default settings.
        tabs.DeleteAllTabs();
        // The pages survived DeleteAllTabs and still have their control ids, by which the stored
        // records are matched to them.
        for (int i = 0; i < 3; i++) {
            const char label[2] = {(char)('A' + i), 0};
            tabs.AppendTab(pages[i], label, -1, FALSE);
        }
        ASSERT_TRUE(Load(tabs, stored));
        EXPECT_EQ(Order(), "ABC") << "loading applied something";
        tabs.ApplyRestoredTabState(c.reorder);

        EXPECT_EQ(Order(), c.order);
        // The stored index 2 refers to the stored order. When the tabs are not reordered B sits at
        // index 1, so the index has to be translated to the right window.
        EXPECT_EQ(ActiveLabel(), "B") << "the stored active tab";
        EXPECT_EQ(Shown(), "B");
        // Looked up by id, because the places differ between the cases: B is at 1 or 2, C at 2 or
        // 0.
        const int b = tabs.FindTabByControlId(pages[1]->GetDlgCtrlID());
        const int cTab = tabs.FindTabByControlId(pages[2]->GetDlgCtrlID());
        EXPECT_EQ(tabs.GetTabBkColor(b), RGB(9, 9, 9));
        EXPECT_FALSE(tabs.IsTabVisible(cTab));
        EXPECT_EQ(tabs.VisibleTabCount(), 2);
    }
}

} // namespace
