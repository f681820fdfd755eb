// The docking services the bars rely on: edge dock bars sharing the frame's
// client area one row per bar, rows that grow and shrink, finding dock bars
// near the cursor, bar registration order, floating frames that close when
// emptied, the library-wide docking mode, fitting rectangles into a work
// area and the mouse-leave emulation.
#include "UiTestSupport.h"
#include "DockTestFrame.h"

#include "framework/Frame.h"
#include "ui/docking/DockManager.h"
#include "ui/docking/TabbedPanes.h"
#include "tests/framework/ArchiveBytes.h"
#include "ui/extras/FrameVariants.h"
#include "ui/frame/ControlBar.h"
#include "ui/docking/DockBar.h"
#include "ui/docking/DockBarRow.h"
#include "ui/docking/DockingHelper.h"
#include "ui/docking/MiniFrameWnd.h"

using namespace uitest;

namespace {

// Reports a fixed length of 100 and a thickness that a test can set, swapping the axes with the
// orientation, so that expected rectangles can be worked out by hand. With thickness 24 it asks
// for 100 x 24 in a horizontal dock bar and 24 x 100 in a vertical one.
class CSizedBar : public CUIControlBar
{
public:
    // Tests that need another value set it before docking the bar, because the layout made while
    // docking already uses it.
    int thickness = 24;
    CSize CalcLayoutSize(BOOL, BOOL horizontal) override
    {
        return horizontal ? CSize(100, thickness) : CSize(thickness, 100);
    }
};

// A bar that may be resized to any thickness but this one.
class CResizableBar : public CSizedBar
{
public:
    // Both axes get the same minimum, so the limit on a row's height is 30 whichever way the bar
    // lies.
    void GetMinSize(CSize& size) const override { size = CSize(30, 30); }
};

// Gives each test its own application object and a visible frame with four empty edge dock bars.
// The bars are members, so app, declared before them, is constructed first and destroyed last.
class DockStandInTest : public ::testing::Test
{
protected:
    CWinApp app{"OrvaneDockStandIn"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(60, 60, 660, 460)));
        // Taken while every dock bar is still empty, so this is the full area that the tests
        // subtract bar thicknesses from.
        frame->GetClientRect(&client);
    }
    void TearDown() override
    {
        // The bars are members of the fixture and only their windows are destroyed here. They go
        // before the frame, while it and its dock manager still exist to take them out of their
        // rows.
        for (CSizedBar& b : bars)
            b.DestroyWindow();
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        // Drains what the closing windows left in the queue, so that no message reaches the next
        // test.
        PumpMessages();
        // Temporary window objects made from bare handles are normally released in idle
        // processing, which these tests do not run.
        AfxDeleteTempMaps();
    }

    // Creates bars[i] with the id 0xE880 + i and docks it at the given edge, so an index may be
    // used once per test. The checks are EXPECT and not ASSERT because a fatal assertion needs a
    // function returning void, and this one returns the bar.
    CSizedBar& Dock(int i, DWORD side)
    {
        CSizedBar& b = bars[i];
        EXPECT_TRUE(b.CreateBar(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 24), frame, 0xE880 + i));
        b.SetEnabledAlignment(CBRS_ALIGN_ANY);
        CUIDockBar* edge = frame->dockManager.FindEdgeDockBar(side);
        EXPECT_TRUE(frame->dockManager.DockBarToEdge(&b, edge->GetDockBarId(), nullptr));
        return b;
    }

    // Window rectangles come in screen coordinates. Converting them to the frame's client area
    // makes the expected values independent of where the frame stands and how wide its borders
    // are.
    CRect InClient(CWnd* pWnd)
    {
        CRect rect;
        pWnd->GetWindowRect(&rect);
        frame->ScreenToClient(&rect);
        return rect;
    }

    CTestDockFrame* frame = nullptr;
    CRect client;
    CSizedBar bars[4];
};

TEST_F(DockStandInTest, EdgeDockBarsHaveTheFrameworkIdsAndStartEmpty)
{
    struct Case
    {
        DWORD side;
        UINT id;
    } cases[] = {{CBRS_ALIGN_TOP, 0xE81B}, {CBRS_ALIGN_LEFT, 0xE81C}, {CBRS_ALIGN_RIGHT, 0xE81D},
                 {CBRS_ALIGN_BOTTOM, 0xE81E}};
    // FindEdgeDockBar takes the alignment flag and not the id, so the loop ties each flag to its
    // dock bar id. A thickness of 0 is what lets an empty dock bar exist without taking any space.
    for (const Case& c : cases) {
        CUIDockBar* edge = frame->dockManager.FindEdgeDockBar(c.side);
        ASSERT_NE(edge, nullptr) << c.side;
        EXPECT_EQ(edge->GetDockBarId(), c.id);
        EXPECT_EQ(edge->GetCurrentAlignment(), c.side);
        EXPECT_EQ(edge->CalcThickness(), 0);
    }
    // The frame's Make has already created all four, so this second request must succeed without
    // doing anything.
    EXPECT_TRUE(frame->dockManager.CreateEdgeDockBars(CBRS_ALIGN_ANY)) << "asking again creates nothing more";
    EXPECT_EQ(frame->dockManager.clientRect, client);
}

// The top and bottom dock bars take the full client width first, and the left and right ones share
// the height that remains. The corners therefore belong to the top and bottom.
TEST_F(DockStandInTest, BarsOnEveryEdgeShareTheClientAreaTopAndBottomFirst)
{
    Dock(0, CBRS_ALIGN_TOP);
    Dock(1, CBRS_ALIGN_BOTTOM);
    Dock(2, CBRS_ALIGN_LEFT);
    Dock(3, CBRS_ALIGN_RIGHT);
    // One bar of thickness 24 on each edge moves each side of the inner area in by 24.
    EXPECT_EQ(frame->dockManager.clientRect, CRect(24, 24, client.right - 24, client.bottom - 24));
    EXPECT_EQ(InClient(frame->dockManager.FindEdgeDockBar(CBRS_ALIGN_TOP)), CRect(0, 0, client.right, 24));
    EXPECT_EQ(InClient(frame->dockManager.FindEdgeDockBar(CBRS_ALIGN_LEFT)), CRect(0, 24, 24, client.bottom - 24));
    EXPECT_EQ(InClient(&bars[0]), CRect(0, 0, 100, 24));
    EXPECT_EQ(InClient(&bars[1]), CRect(0, client.bottom - 24, 100, client.bottom));
    // A vertical bar is 24 wide and 100 long and starts below the top dock bar, so it runs from 24
    // to 124. It keeps its own length while its dock bar fills the whole height.
    EXPECT_EQ(InClient(&bars[2]), CRect(0, 24, 24, 124));
    EXPECT_EQ(InClient(&bars[3]), CRect(client.right - 24, 24, client.right, 124));
}

TEST_F(DockStandInTest, EachBarHasARowAndHiddenRowsTakeNoSpace)
{
    Dock(0, CBRS_ALIGN_TOP);
    // Different thicknesses show which row a position comes from: the first row ends at 24, and
    // the second adds 30 and ends at 54.
    bars[1].thickness = 30;
    Dock(1, CBRS_ALIGN_TOP);
    CUIDockBar* top = frame->dockManager.FindEdgeDockBar(CBRS_ALIGN_TOP);
    ASSERT_EQ(top->GetRows().size(), 2u);
    EXPECT_EQ(top->IndexOfRow(bars[1].GetDockRow()), 1);
    EXPECT_EQ(frame->dockManager.clientRect.top, 54);
    EXPECT_EQ(InClient(&bars[1]), CRect(0, 24, 100, 54));

    // The new layout is checked without pumping messages, so ShowBar has to rearrange the frame
    // before it returns. Without the first row's 24, only 30 of the 54 remain.
    bars[0].ShowBar(FALSE, FALSE, FALSE);
    EXPECT_EQ(frame->dockManager.clientRect.top, 30);
    EXPECT_EQ(InClient(&bars[1]).top, 0) << "the second row moves up";
    bars[0].ShowBar(TRUE, FALSE, FALSE);
    EXPECT_EQ(frame->dockManager.clientRect.top, 54);

    // Destroying differs from hiding: the row itself goes, and the manager no longer finds the id.
    // Hiding keeps the row so that the bar can come back to it.
    bars[0].DestroyWindow();
    EXPECT_EQ(top->GetRows().size(), 1u) << "a destroyed bar leaves its row";
    EXPECT_EQ(frame->dockManager.LookupBarById(0xE880), nullptr);
}

TEST_F(DockStandInTest, RowHeightChangesStopAtTheSmallestSizeTheBarsAllow)
{
    CResizableBar bar;
    ASSERT_TRUE(bar.CreateBar(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 24), frame, 0xE890));
    bar.thickness = 40;
    bar.SetEnabledAlignment(CBRS_ALIGN_ANY);
    // No particular dock bar is named by the id 0. The bar lands in a horizontal one, as the
    // full-width row rectangle checked below shows.
    ASSERT_TRUE(frame->dockManager.DockBarToEdge(&bar, 0, nullptr));
    CUIDockBar* top = bar.GetParentDockBar();
    ASSERT_NE(top, nullptr);
    CUIDockBarRow* row = bar.GetDockRow();
    ASSERT_NE(row, nullptr);
    // The cases run in order on the same row, so each starts from the height the one before left.
    // From 40, a request for 20 changes nothing and returns 0, 50 returns +10, and 30 returns 30 -
    // 50 = -20.
    struct Case
    {
        const char* what;
        int height;
        int change;
        int thickness;
    } cases[] = {
        {"below the bar's minimum is refused", 20, 0, 40},
        {"taller is applied", 50, 10, 50},
        {"down to the minimum is applied", 30, -20, 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(top->ChangeRowHeight(row, c.height, TRUE), c.change) << c.what;
        EXPECT_EQ(row->GetHeight(), c.thickness) << c.what;
    }
    CRect rowRect;
    row->GetRowClientRect(rowRect);
    // The row spans the whole client width although its bar is only 100 long, and its height is
    // the 30 left by the last case.
    EXPECT_EQ(rowRect, CRect(0, 0, client.right, 30));

    // A new row before the existing one takes the offset of the rows before it.
    CUIDockBarRow* first = top->InsertRow(row, 12);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(top->IndexOfRow(first), 0);
    // No row comes before the new one, so its offset is 0 and the 12 passed to InsertRow does not
    // show in it.
    EXPECT_EQ(first->GetOffset(), 0);
    // The bar is local to this test and goes out of scope before TearDown destroys the frame, so
    // its window must be destroyed here.
    bar.DestroyWindow();
}

TEST_F(DockStandInTest, EmptyDockBarsAreFoundNearTheirEdgeWithinTheSensitivity)
{
    // The manager's hit tests take screen points, so each offset in the table is added to the
    // screen position of the client area's corner.
    CPoint origin(0, 0);
    frame->ClientToScreen(&origin);
    CUIDockBar* top = frame->dockManager.FindEdgeDockBar(CBRS_ALIGN_TOP);
    CUIDockBar* left = frame->dockManager.FindEdgeDockBar(CBRS_ALIGN_LEFT);
    struct Case
    {
        const char* what;
        CPoint offset;
        BOOL exact;
        CUIBaseControlBar* expected;
    } cases[] = {
        {"just below the top edge", CPoint(300, 10), FALSE, top},
        {"15 below the top edge", CPoint(300, 14), FALSE, top},
        {"too far from any edge", CPoint(300, 100), FALSE, nullptr},
        {"beside the left edge", CPoint(10, 200), FALSE, left},
        {"exact tests find no empty dock bar", CPoint(300, 10), TRUE, nullptr},
    };
    // An empty dock bar has no thickness, so it can be hit only by distance. At (300, 10) the
    // point is within 15 of the top and far from the left, while at (10, 200) it is the other way
    // round. An exact test ignores the distance and finds nothing.
    for (const Case& c : cases) {
        CPoint point(origin.x + c.offset.x, origin.y + c.offset.y);
        EXPECT_EQ(frame->dockManager.FindBarAtPoint(point, 15, c.exact, RUNTIME_CLASS(CUIDockBar)), c.expected)
            << c.what;
    }

    // Both start with values other than the expected ones, so the checks below show that the hit
    // test really filled them in.
    DWORD side = 0;
    BOOL outer = FALSE;
    ASSERT_TRUE(frame->dockManager.HitTestDockEdge(CPoint(origin.x + 300, origin.y + 5), side, outer));
    EXPECT_EQ(side, (DWORD)CBRS_ALIGN_TOP);
    EXPECT_TRUE(outer);
    // A point 200 below the top edge is in the middle of the frame, and the test must report no
    // edge there.
    EXPECT_FALSE(frame->dockManager.HitTestDockEdge(CPoint(origin.x + 300, origin.y + 200), side, outer));
}

TEST_F(DockStandInTest, RegistrationRefusesDuplicatesAndCanKeepResizableBarsLast)
{
    CUIFrameDockManager& manager = frame->dockManager;
    CSizedBar fixedBar, floatingBar, another;
    ASSERT_TRUE(fixedBar.CreateBar(nullptr, WS_CHILD, CRect(0, 0, 10, 10), frame, 1, 0));
    // Only this bar gets the floating style. The other two pass 0, and that difference decides the
    // order in the list below.
    ASSERT_TRUE(floatingBar.CreateBar(nullptr, WS_CHILD, CRect(0, 0, 10, 10), frame, 2, UIBAR_CAN_FLOAT));
    ASSERT_TRUE(another.CreateBar(nullptr, WS_CHILD, CRect(0, 0, 10, 10), frame, 3, 0));

    EXPECT_TRUE(manager.RegisterControlBar(&floatingBar));
    EXPECT_FALSE(manager.RegisterControlBar(&floatingBar)) << "registered twice";
    // With FALSE the bar is not simply appended. The list held only floatingBar, so it becomes
    // fixedBar, floatingBar.
    EXPECT_TRUE(manager.RegisterControlBar(&fixedBar, FALSE));
    ASSERT_EQ(manager.GetBars().size(), 2u);
    EXPECT_EQ(manager.GetBars()[0], &fixedBar) << "goes before the first bar that may float";
    // Inserting after fixedBar gives fixedBar, another, floatingBar, so the new bar has index 1.
    // Repeating the call is refused, since the duplicate check applies here too.
    EXPECT_TRUE(manager.RegisterControlBarBeside(&another, &fixedBar, TRUE));
    EXPECT_EQ(manager.GetBars()[1], &another);
    EXPECT_FALSE(manager.RegisterControlBarBeside(&another, &fixedBar, TRUE));
    EXPECT_EQ(manager.LookupBarById(3), &another);
    // The bar is only taken off the list: its window is not destroyed and the frame is not laid
    // out again.
    manager.UnregisterControlBar(&another, FALSE, FALSE);
    EXPECT_EQ(manager.LookupBarById(3), nullptr);
}

TEST_F(DockStandInTest, FloatingFramesCloseWhenEmptiedAndHideWithTheirBar)
{
    CSizedBar& bar = Dock(0, CBRS_ALIGN_TOP);
    // The bar was docked at the top first, which gives DockBarBack a place to return it to at the
    // end of the test.
    ASSERT_TRUE(bar.FloatBar(CRect(200, 200, 300, 224), UIDM_CONTEXT_MENU, true));
    CUIMiniFrameWnd* mini = bar.GetParentMiniFrame();
    ASSERT_NE(mini, nullptr);
    // The raw handle is kept because the frame closes later, after which mini must not be used.
    // IsWindow can still be asked about the handle.
    HWND hMini = mini->m_hWnd;
    EXPECT_EQ(CUIMiniFrameWnd::FindFloatingBar(0xE880), &bar);
    EXPECT_EQ(frame->dockManager.LookupBarById(0xE880, TRUE), &bar);

    bar.ShowBar(FALSE, FALSE, FALSE);
    PumpMessages();
    EXPECT_TRUE(::IsWindow(hMini));
    EXPECT_FALSE(::IsWindowVisible(hMini)) << "a frame whose bar is hidden hides";
    bar.ShowBar(TRUE, FALSE, FALSE);
    PumpMessages();
    EXPECT_TRUE(::IsWindowVisible(hMini));

    // Docking the only bar back empties the floating frame. Messages are pumped before the check,
    // so the frame may finish closing through a posted message.
    mini->DockBarBack();
    PumpMessages();
    EXPECT_FALSE(::IsWindow(hMini)) << "an emptied frame closes";
    EXPECT_EQ(CUIMiniFrameWnd::FindFloatingBar(0xE880), nullptr);
    EXPECT_EQ(bar.GetParentDockBar(), frame->dockManager.FindEdgeDockBar(CBRS_ALIGN_TOP));
}

TEST_F(DockStandInTest, BarsDockThroughTheDockManagerOfEveryFrameKind)
{
    CRuntimeClass* kinds[] = {RUNTIME_CLASS(CUIMDIFrameWnd), RUNTIME_CLASS(CUIMDIChildWnd),
                              RUNTIME_CLASS(CUIOleIPFrameWnd), RUNTIME_CLASS(CUIOleDocIPFrameWnd),
                              RUNTIME_CLASS(CUIOleCntrFrameWnd)};
    for (CRuntimeClass* kind : kinds) {
        // All the kinds are handled through this one base class. CreateObject returns a CObject
        // pointer and static_cast checks nothing at run time, so a class added to the list must
        // derive from this template instance.
        typedef CUIDockingFrameT<CFrameWnd> Frame;
        Frame* other = static_cast<Frame*>(kind->CreateObject());
        ASSERT_NE(other, nullptr) << kind->m_lpszClassName;
        ASSERT_TRUE(other->Create(nullptr, "Kind", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(80, 80, 480, 380)));
        ASSERT_TRUE(other->dockManager.CreateEdgeDockBars(CBRS_ALIGN_ANY));
        CSizedBar bar;
        ASSERT_TRUE(bar.CreateBar(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 24), other, 0xE8A0));
        // Only the bottom is allowed, which leaves DockToFrame one edge to choose and makes the
        // expected dock bar certain.
        bar.SetEnabledAlignment(CBRS_ALIGN_BOTTOM);
        bar.DockToFrame(TRUE);
        EXPECT_EQ(bar.GetParentDockBar(), other->dockManager.FindEdgeDockBar(CBRS_ALIGN_BOTTOM))
            << kind->m_lpszClassName;
        EXPECT_EQ(other->LookupBarById(0xE8A0), &bar) << kind->m_lpszClassName;
        CRect client;
        other->GetClientRect(&client);
        EXPECT_EQ(other->dockManager.clientRect.bottom, client.bottom - 24) << kind->m_lpszClassName;
        // The bar lives for one pass of the loop, so its window goes before the frame it is docked
        // in. Pumping afterwards clears the queue for the next kind.
        bar.DestroyWindow();
        other->DestroyWindow();
        PumpMessages();
    }
}

// The tab window's record in the layout archive, byte by byte, and read
// back into records kept for the tabbed pane; a record cut short is the
// archive's end-of-file error and keeps nothing.
TEST(TabWindowRecord, TabsAreWrittenAndReadBackAsRecords)
{
    using namespace archivebytes;
    // Builds a 32-bit value as the archive stores it, lowest byte first: 102 becomes 66 00 00 00
    // in hex.
    auto le = [](uint32_t v) { return Bytes{(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)}; };
    // A short string is stored as one length byte followed by its characters without a NUL, so
    // "Folders" takes 8 bytes.
    auto str = [](const char* text) {
        Bytes b{(BYTE)strlen(text)};
        b.insert(b.end(), text, text + strlen(text));
        return b;
    };
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "", WS_OVERLAPPED, CRect(0, 0, 300, 200), nullptr, 0));
    CUIBaseTabWnd tabs;
    ASSERT_TRUE(tabs.Create(CRect(0, 0, 300, 200), &parent, 0x5000));
    CWnd first, second;
    ASSERT_TRUE(first.CreateEx(0, AFX_WND_CLASS, "", WS_CHILD, CRect(0, 0, 10, 10), &tabs, 101));
    ASSERT_TRUE(second.CreateEx(0, AFX_WND_CLASS, "", WS_CHILD, CRect(0, 0, 10, 10), &tabs, 102));
    ASSERT_EQ(tabs.AddTab(&first, TRUE), 0);
    ASSERT_EQ(tabs.AddTab(&second, FALSE), 1);
    tabs.SetTabLabel(0, "Folders");
    tabs.SetTabLabel(1, "Preview");
    // The background comes first in this call and the text colour second, but the record holds
    // them the other way round.
    tabs.SetTabColors(1, RGB(1, 2, 3), RGB(4, 5, 6));
    tabs.ShowTab(0, FALSE, FALSE);
    tabs.SetActiveTab(1);
    tabs.tabsAtTop = TRUE;

    const Bytes stored = Store([&](CArchive& ar) { tabs.Serialize(ar); });
    // The tab count comes first. Each tab then gives its label, visible flag, control id,
    // detachable flag, text colour and background colour, where 0xFFFFFFFF marks a colour that was
    // not set. The active tab and the tab location close the record, which makes 4 + 2 * 28 + 8 =
    // 68 bytes.
    const Bytes expected = Concat({le(2),
                                   str("Folders"), le(0), le(101), le(1), le(0xFFFFFFFF), le(0xFFFFFFFF),
                                   str("Preview"), le(1), le(102), le(0), le(RGB(4, 5, 6)), le(RGB(1, 2, 3)),
                                   le(1), le(1)});
    EXPECT_EQ(Hex(stored, 200), Hex(expected, 200));

    // This tab window is never created, so loading must work without a window handle.
    CUIBaseTabWnd loaded;
    EXPECT_EQ(Load(stored, [&](CArchive& ar) { loaded.Serialize(ar); }), CArchiveException::none);
    ASSERT_EQ(loaded.GetRestoredTabs().size(), 2u);
    const TabStateRecord& preview = loaded.GetRestoredTabs()[1];
    EXPECT_STREQ(preview.label, "Preview");
    EXPECT_TRUE(preview.visible);
    EXPECT_EQ(preview.controlId, 102);
    EXPECT_FALSE(preview.detachable);
    EXPECT_EQ(preview.textColor, RGB(4, 5, 6));
    EXPECT_EQ(preview.backColor, RGB(1, 2, 3));
    EXPECT_FALSE(loaded.GetRestoredTabs()[0].visible);
    EXPECT_EQ(loaded.GetRestoredActiveTab(), 1);
    EXPECT_EQ(loaded.GetRestoredLocation(), 1);
    EXPECT_EQ(loaded.GetTabsNum(), 0) << "loading only keeps the records";

    // Dropping 3 of the 68 bytes damages only the last value, the tab location. Both tabs can
    // still be read in full, yet none may be kept, so the records must not be handed over before
    // the whole record has been read.
    const Bytes cut(stored.begin(), stored.end() - 3);
    CUIBaseTabWnd damaged;
    EXPECT_EQ(Load(cut, [&](CArchive& ar) { damaged.Serialize(ar); }), CArchiveException::endOfFile);
    EXPECT_TRUE(damaged.GetRestoredTabs().empty());
    // The count promises 0x7FFFFFFF tabs but only two bytes follow. The expected error is the end
    // of the file, so running out of data has to be noticed before memory is claimed for that many
    // records.
    const Bytes hugeCount = Concat({le(0x7FFFFFFF), str("x")});
    EXPECT_EQ(Load(hugeCount, [&](CArchive& ar) { damaged.Serialize(ar); }), CArchiveException::endOfFile);
    // Destroying the parent also destroys the tab window and both pages, while their objects are
    // still in scope.
    parent.DestroyWindow();
}

TEST(DockStatics, DockingModeStoresSmartDockingAsSmartPlusImmediate)
{
    struct Case
    {
        // Mode 128 is stored as 128 + 1 = 129, and a mode that already includes the 1 stays as it
        // is. Modes 1 and 2 are kept unchanged.
        DWORD mode, stored;
    } cases[] = {{128, 129}, {1, 1}, {2, 2}, {129, 129}};
    for (const Case& c : cases) {
        CUIFrameDockManager::SetGlobalDockingMode(c.mode);
        EXPECT_EQ(CUIFrameDockManager::GetGlobalDockingMode(), c.stored) << c.mode;
    }
    // The mode is static and outlives this test, so the last value set here is the one that later
    // code in the same process sees.
    CUIFrameDockManager::SetGlobalDockingMode(2);
    EXPECT_EQ(CUIFrameDockManager::GetDockSensitivity(), 15);
}

TEST(DockStatics, RectanglesAreMovedIntoTheWorkAreaKeepingTheirSize)
{
    const CRect work(0, 0, 1000, 700);
    // Margins of 16 leave 16 to 984 across and 16 to 684 down. A right side at 1050 moves left by
    // 66, which turns 950 into 884, and a bottom at 740 moves up by 56, which turns 690 into 634.
    // A rectangle too wide to fit starts at 16 and runs past the right side.
    struct Case
    {
        const char* what;
        CRect rect;
        CRect expected;
    } cases[] = {
        {"inside stays", CRect(100, 100, 200, 150), CRect(100, 100, 200, 150)},
        {"past the right edge", CRect(950, 100, 1050, 150), CRect(884, 100, 984, 150)},
        {"above the top", CRect(100, -40, 200, 10), CRect(100, 16, 200, 66)},
        {"left and below", CRect(-50, 690, 50, 740), CRect(16, 634, 116, 684)},
        {"wider than the area keeps its left margin", CRect(0, 100, 2000, 150), CRect(16, 100, 2016, 150)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUIDockingHelper::FitRectToArea(c.rect, work, 16, 16, 16, 16), c.expected) << c.what;
}

TEST(MouseLeave, EmulationPostsMouseLeaveOnceTheCursorIsOutside)
{
    CWinApp app("OrvaneMouseLeave");
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    CWnd wnd;
    // The popup covers 100 to 150 on the screen in both directions, so (120, 120) lies inside it
    // and (400, 400) outside.
    ASSERT_TRUE(wnd.CreateEx(0, AFX_WND_CLASS, "", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50, nullptr, nullptr));

    struct Case
    {
        const char* what;
        // The accepted case passes a plain 16, while the full structure takes 24 bytes in a 64-bit
        // build, so the size check must not demand the whole structure.
        DWORD size;
        DWORD flags;
        HWND window;
        BOOL expected;
    } cases[] = {
        {"too small a request", 8, TME_LEAVE, wnd.m_hWnd, FALSE},
        {"no window", sizeof(TRACKMOUSEEVENT), TME_LEAVE, nullptr, FALSE},
        {"hover only", sizeof(TRACKMOUSEEVENT), TME_HOVER, wnd.m_hWnd, FALSE},
        {"leave tracking", 16, TME_LEAVE, wnd.m_hWnd, TRUE},
    };
    // The last case is the only one accepted, and it starts the tracking that the rest of the test
    // waits for.
    for (const Case& c : cases) {
        TRACKMOUSEEVENT request = {};
        request.cbSize = c.size;
        request.dwFlags = c.flags;
        request.hwndTrack = c.window;
        request.dwHoverTime = HOVER_DEFAULT;
        EXPECT_EQ(EmulateTrackMouseLeave(&request) != 0, c.expected != 0) << c.what;
    }

    // Another window may cover this point on a real desktop. The result counts against the test
    // only when the popup is what actually lies under the point.
    EXPECT_FALSE(CursorHasLeftWindow(wnd.m_hWnd, CPoint(120, 120)) && ::WindowFromPoint(CPoint(120, 120)) == wnd.m_hWnd)
        << "a cursor over the window's client area has not left";
    EXPECT_TRUE(CursorHasLeftWindow(wnd.m_hWnd, CPoint(400, 400)));

    ::SetCursorPos(400, 400);
    bool left = false;
    DWORD start = ::GetTickCount();
    // PumpMessages would dispatch the message unseen, so this loop looks at each one first. It
    // still dispatches them all, because the emulation's timer depends on that. The unsigned
    // subtraction stays right when the tick count wraps.
    while (!left && ::GetTickCount() - start < 2000) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_MOUSELEAVE && msg.hwnd == wnd.m_hWnd)
                left = true;
            ::DispatchMessageA(&msg);
        }
        ::Sleep(20);
    }
    EXPECT_TRUE(left) << "no WM_MOUSELEAVE within two seconds";
    // KillTimer fails when the window has no such timer, so a failure here proves that the
    // emulation removed its own.
    EXPECT_FALSE(::KillTimer(wnd.m_hWnd, kMouseLeaveTimerId)) << "the timer stops once it has fired";
    wnd.DestroyWindow();
}

} // namespace
