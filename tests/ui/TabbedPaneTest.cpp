// Tabbed panes: the tab-shaped drop outline (headless), and what a tabbed
// pane does with its tabs when they are detached, closed, shown, merged and
// removed, with the caption following the active tab; a tab sent back into
// the multi-pane floating frame it came from; breaking up on the way back to
// the recent placement; auto-hide one strip per tab and back; the layout
// archive's bytes (against an encoder written here) and a layout saved and
// applied to a new frame; and, with the real mouse, a drop on a tabbed
// pane's caption and a tab dragged out of the strip.
#include "UiTestSupport.h"
#include "LayoutEncoder.h"
#include "DockTestFrame.h"
#include "InputSupport.h"

#include <stdlib.h>
#include <memory>
#include <string>
#include <vector>

#include "framework/Archive.h"
#include "framework/File.h"
#include "ui/docking/AutoHideDockBar.h"
#include "ui/docking/AutoHideToolBar.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/BarContainer.h"
#include "ui/docking/BarContainerManager.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/MultiMiniFrameWnd.h"
#include "ui/docking/Slider.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/docking/TabbedPanesOutline.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/BaseTabWnd.h"

using namespace uitest;

namespace {

// ---- Headless: the outline over a pane that a drop would make a tab ----

TEST(TabOutlineTest, TheTabSitsBelowTheBodyAndStaysInsideNarrowPanes)
{
    // The strip below the body is textHeight high: 500 - 16 = 484 is where the body ends and the
    // tab starts. The tab begins 10 pixels in from the left and is 40 wide, here 110 to 150. A
    // window whose right edge is at or inside that reach gets its tab cut to 7 pixels short of the
    // edge: with a right edge of 151 the tab still ends at 150, with 150 it ends at 143, and with
    // 140 at 133. The gap straddles the line between body and tab by the pen width, 484 - 3 to 484
    // + 3, and lies 3 pixels inside the tab on both sides.
    struct Case
    {
        const char* what;
        CRect window;
        int textHeight, width;
        CRect body, tab, gap;
    } cases[] = {
        {"wide pane", CRect(100, 200, 400, 500), 16, 3, CRect(100, 200, 400, 484), CRect(110, 484, 150, 500),
         CRect(113, 481, 147, 487)},
        {"one pixel wider than the tab's reach", CRect(100, 200, 151, 500), 16, 3, CRect(100, 200, 151, 484),
         CRect(110, 484, 150, 500), CRect(113, 481, 147, 487)},
        {"right edge at the tab's reach", CRect(100, 200, 150, 500), 16, 3, CRect(100, 200, 150, 484),
         CRect(110, 484, 143, 500), CRect(113, 481, 140, 487)},
        {"narrow pane", CRect(100, 200, 140, 500), 13, 3, CRect(100, 200, 140, 487), CRect(110, 487, 133, 500),
         CRect(113, 484, 130, 490)},
        {"monitor left of and above the primary", CRect(-300, -200, -100, 0), 16, 3,
         CRect(-300, -200, -100, -16), CRect(-290, -16, -250, 0), CRect(-287, -19, -253, -13)},
    };
    // The checks are EXPECTs, so a wrong rectangle in one case still lets the later cases run, and
    // the trace names the case that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UITabOutline outline = ComputeTabOutline(c.window, c.textHeight, c.width);
        EXPECT_EQ(outline.body, c.body);
        EXPECT_EQ(outline.tab, c.tab);
        EXPECT_EQ(outline.gap, c.gap);
    }
}

// ---- Windows ----

// Where two byte strings part, with the 32 bytes from there on of each.
std::string Difference(const Bytes& actual, const Bytes& expected)
{
    // Stops at the first unequal byte or at the end of the shorter string. For 01 02 03 against 01
    // 02 the loop leaves at == 2, so the message reports sizes 3 and 2 and an empty tail for the
    // shorter one.
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        at++;
    if (at == actual.size() && at == expected.size())
        return "same bytes";
    // The start is clamped to the size, so a string that ended before the difference gives an
    // empty range instead of an iterator past its end.
    auto from = [at](const Bytes& b) { return Hex(Bytes(b.begin() + (at < b.size() ? at : b.size()), b.end())); };
    return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) + "; from byte " +
           std::to_string(at) + ":\n  actual   " + from(actual) + "\n  expected " + from(expected);
}

// Runs the given function on a storing archive and returns the bytes it produced. The archive
// lives in its own block because it buffers: its destructor has to flush into the file before
// WholeFile reads it.
template <class Write>
Bytes Stored(Write write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
    }
    return WholeFile(file);
}

// Runs the given function on a loading archive over the bytes. CMemFile takes a non-const buffer,
// hence the cast; the archive only loads, so the caller's bytes are not written to. The buffer is
// used in place and must outlive the call, which a const reference argument does here.
template <class Read>
void ReadBack(const Bytes& bytes, Read read)
{
    CMemFile file(const_cast<BYTE*>(bytes.data()), (UINT)bytes.size());
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// Gives each test a framework application, a visible dock frame and a list that owns the C++
// objects of the panes the helpers make. The frame is a plain pointer because tests destroy it and
// put a new one in its place. Tabbed panes that the docking code makes itself, as in DroppedTabs,
// are not in the list and have to delete themselves with their window.
class TabbedPaneTest : public ::testing::Test
{
protected:
    // Declared before the panes so that it is constructed first and destroyed last: members go in
    // reverse order, and the application object has to be there for AfxWinInit in SetUp.
    CWinApp app{"OrvaneTabbedPane"};
    CTestDockFrame* frame = nullptr;
    std::vector<std::unique_ptr<CUIDockingControlBar>> panes;

    // The look is a class-wide setting, so it is selected again for each test, and before the
    // frame exists. The pump at the end lets the frame finish its posted work before a test starts
    // to dock panes in it.
    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        RegisterTabMessages();
        CUIVisualManager::SelectLook(nullptr);
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 840, 640)));
        PumpMessages();
    }
    // The order matters: the frame's window goes first and takes its child windows along, the pump
    // delivers what that posted, and only then are the pane objects deleted. Deleting them earlier
    // would leave live windows whose C++ objects are gone. The window check is for tests that
    // destroyed the frame themselves.
    void TearDown() override
    {
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        PumpMessages();
        panes.clear();
        AfxDeleteTempMaps();
    }

    // Makes a pane as a child of the current frame, neither docked nor floating, and allows it on
    // all four sides so that a test can dock it where it likes. The list keeps the object; the
    // pointer returned is borrowed and valid until TearDown. The checks are EXPECTs because a
    // gtest ASSERT cannot be used in a function that returns a value.
    CUIDockingControlBar* Pane(const char* caption, UINT id, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_LEFT)
    {
        panes.emplace_back(new CUIDockingControlBar);
        CUIDockingControlBar* pane = panes.back().get();
        EXPECT_TRUE(pane->CreatePane(caption, frame, CRect(0, 0, 160, 140), TRUE, id, style));
        pane->SetEnabledAlignment(CBRS_ALIGN_ANY);
        return pane;
    }
    // A tabbed pane docked at the left with a docking pane per caption, the
    // first tab active.
    CUITabbedControlBar* Tabbed(std::vector<const char*> captions, UINT id = 0x3200, UINT firstTabId = 0x3300)
    {
        // The pane is docked while still empty and the tabs are added afterwards. Tab ids count up
        // from firstTabId: three captions with 0x3300 get 0x3300, 0x3301 and 0x3302. A test that
        // makes two tabbed panes therefore passes a second id and a second range of tab ids, or
        // the ids would collide.
        CUITabbedControlBar* tabbed = new CUITabbedControlBar;
        panes.emplace_back(tabbed);
        EXPECT_TRUE(tabbed->CreateTabbed(CRect(0, 0, 300, 400), frame, id));
        EXPECT_TRUE(tabbed->DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
        for (const char* caption : captions)
            EXPECT_TRUE(tabbed->AddBarAsTab(Pane(caption, firstTabId++), TRUE, FALSE, TRUE));
        tabbed->GetTabWnd()->ActivateTab(0);
        PumpMessages();
        return tabbed;
    }
    // Returns a copy of the window's text, so the result can be compared and printed after the
    // window has gone.
    std::string Caption(CWnd* wnd)
    {
        CString text;
        wnd->GetWindowText(text);
        return (LPCSTR)text;
    }
    // The tab labels in tab order, joined by '|'.
    std::string Labels(CUIBaseTabbedBar* tabbed)
    {
        // Walks the tabs by index up to TabCount, so hidden tabs are listed too: a pane with
        // Preview hidden still gives "Folders|Preview|Basket". Visibility has to be checked
        // separately with IsTabVisible.
        std::string all;
        CUIBaseTabWnd* tabs = tabbed->GetTabWnd();
        for (int i = 0; i < tabs->TabCount(); i++) {
            CString label;
            tabs->GetTabLabel(i, label);
            all += (i > 0 ? "|" : "") + std::string((LPCSTR)label);
        }
        return all;
    }
    // Folders docked at the left with Preview and Basket dropped on it as
    // tabs: the tabbed pane the drop makes has no id of its own.
    CUIBaseTabbedBar* DroppedTabs()
    {
        // The first drop turns Folders and Preview into a new tabbed pane; the second, again aimed
        // at Folders, joins that same pane instead of making another. That gives the order
        // Folders, Preview, Basket with ids 0x3300 to 0x3302. The tabbed pane belongs to the
        // docking code, so callers get it by asking Folders for its parent.
        CUIDockingControlBar* folders = Pane("Folders", 0x3300);
        EXPECT_TRUE(folders->DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
        PumpMessages();
        CUIDockingControlBar* made = nullptr;
        for (auto tab : {std::make_pair("Preview", 0x3301u), std::make_pair("Basket", 0x3302u)})
            EXPECT_NE(Pane(tab.first, tab.second)->AttachAsTab(folders, UIDM_OUTLINE_END, TRUE, made), nullptr);
        PumpMessages();
        return folders->GetParentTabbedBar();
    }
};

// Covers the refusals: detaching the only tab, floating a tab from a pane that has none, and
// floating a bar that is not a tab of the pane asked. After the first refusal the tab must still
// be a child of the tab window, so a half-done detach is caught as well.
TEST_F(TabbedPaneTest, ASingleTabCannotBeDetachedNorATablessPaneFloatATab)
{
    CUITabbedControlBar* one = Tabbed({"Folders"});
    CWnd* tab = one->GetTabBar(0);
    EXPECT_FALSE(one->DetachTab(tab, 0, 0, FALSE));
    ASSERT_EQ(one->GetTabCount(), 1) << "the only tab left its pane";
    EXPECT_EQ(tab->GetParent(), one->GetTabWnd());

    CUITabbedControlBar* empty = Tabbed({}, 0x3201);
    EXPECT_FALSE(empty->FloatTab(tab, FALSE));
    EXPECT_FALSE(one->FloatTab(Pane("Stranger", 0x3400), FALSE)) << "a bar that is not a tab was floated";
}

// Closing works in two stages. While more than one tab is visible it hides the active one and
// keeps the pane; with one visible tab left it hides the whole pane. Neither stage removes a tab,
// so the count stays 2 throughout. The pane is docked here, so the call has to work without a
// floating frame around it.
TEST_F(TabbedPaneTest, ClosingHidesOnlyTheActiveTabUntilOneIsLeftThenThePaneCloses)
{
    CUITabbedControlBar* tabbed = Tabbed({"Folders", "Preview"});
    CUIBaseTabWnd* tabs = tabbed->GetTabWnd();
    tabs->ActivateTab(1);
    PumpMessages();

    tabbed->CloseParentMiniFrame();
    PumpMessages();
    EXPECT_FALSE(tabs->IsTabVisible(1)) << "the active tab stayed";
    EXPECT_TRUE(tabs->IsTabVisible(0)) << "the other tab went too";
    EXPECT_TRUE(tabbed->IsWindowVisible()) << "the pane closed with a tab still shown";

    tabbed->CloseParentMiniFrame();
    PumpMessages();
    EXPECT_FALSE(tabbed->IsWindowVisible()) << "closing the last visible tab left the pane up";
    EXPECT_EQ(tabbed->GetTabCount(), 2) << "closing removed tabs instead of hiding them";
}

TEST_F(TabbedPaneTest, ThePaneCaptionFollowsTheActiveTabUnlessTurnedOff)
{
    CUITabbedControlBar* tabbed = Tabbed({"Folders", "Preview", "Basket"});
    CUIBaseTabWnd* tabs = tabbed->GetTabWnd();
    tabs->ActivateTab(2);
    PumpMessages();
    EXPECT_EQ(Caption(tabbed), "Basket");
    tabs->ActivateTab(1);
    PumpMessages();
    EXPECT_EQ(Caption(tabbed), "Preview");

    // With the setting off the caption keeps the last text it was given: Preview was active
    // before, so activating Folders must leave "Preview" in place.
    tabbed->SetCaptionFromTab(FALSE);
    tabs->ActivateTab(0);
    PumpMessages();
    EXPECT_EQ(Caption(tabbed), "Preview") << "the caption changed with the setting off";

    // Repaints the whole frame at once, children and borders included, so that the optional
    // screenshot shows the final state and not a half-painted one. The picture is saved only when
    // ORVANE_SCREENSHOTS names a directory; without it the test saves nothing.
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    Pump(200);
    if (const char* shots = getenv("ORVANE_SCREENSHOTS"))
        EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), std::string(shots) + "/tabbed-pane-three-tabs.bmp"));
}

TEST_F(TabbedPaneTest, MergingATabbedPaneMovesAllItsTabsAndDestroysIt)
{
    CUITabbedControlBar* target = Tabbed({"Folders"}, 0x3200, 0x3300);
    CUITabbedControlBar* source = Tabbed({"Preview", "Basket", "Info"}, 0x3201, 0x3310);
    // Hides Basket, the source's tab 1, before the merge. The target already has one tab, so
    // Basket arrives there as tab 1 + 1 = 2, and it has to arrive still hidden.
    source->GetTabWnd()->ShowTab(1, FALSE);
    PumpMessages();
    // The handle is kept because the merge destroys the source's window; the C++ object stays in
    // the fixture's list, but it can no longer name that window.
    const HWND sourceWindow = source->GetSafeHwnd();

    EXPECT_FALSE(target->AddBarAsTab(source, TRUE, TRUE, TRUE)) << "a merge answers FALSE: the target survives";
    PumpMessages();
    EXPECT_FALSE(::IsWindow(sourceWindow)) << "the emptied source pane stayed";
    CUIBaseTabWnd* tabs = target->GetTabWnd();
    ASSERT_EQ(tabs->TabCount(), 4);
    const char* order[] = {"Folders", "Preview", "Basket", "Info"};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(Caption(tabs->GetTabWindow(i)), order[i]) << "tab " << i;
        EXPECT_EQ(tabs->GetTabWindow(i)->GetParent(), tabs) << "tab " << i << " was not re-parented";
    }
    EXPECT_FALSE(tabs->IsTabVisible(2)) << "the hidden source tab came back visible";
}

// RemoveTabBar answers TRUE when the pane lives on with the tabs that are left. FALSE has two
// meanings: the bar was not a tab and nothing changed, or it was the last tab and the pane is
// about to go. The window checks tell the two apart.
TEST_F(TabbedPaneTest, RemovingTheLastTabTakesThePaneButAStrangerIsRefused)
{
    CUITabbedControlBar* tabbed = Tabbed({"Folders", "Preview"});
    const HWND window = tabbed->GetSafeHwnd();
    CWnd* folders = tabbed->GetTabBar(0);
    CWnd* preview = tabbed->GetTabBar(1);

    EXPECT_FALSE(tabbed->RemoveTabBar(Pane("Stranger", 0x3400)));
    EXPECT_TRUE(tabbed->RemoveTabBar(folders));
    EXPECT_TRUE(::IsWindow(folders->GetSafeHwnd())) << "removing a tab destroyed its bar";
    EXPECT_EQ(tabbed->GetTabCount(), 1);

    // Callers take the bar out of the tab window first, as a bar leaving for
    // a floating frame does.
    preview->SetParent(frame);
    // Preview was made a child of the frame just above because Windows destroys child windows with
    // their parent: left inside the tab window, it would have gone down with the empty pane and
    // the last check would fail.
    EXPECT_FALSE(tabbed->RemoveTabBar(preview)) << "the last tab's removal must tell that the pane goes";
    PumpMessages();
    EXPECT_FALSE(::IsWindow(window)) << "the empty pane stayed";
    EXPECT_TRUE(::IsWindow(preview->GetSafeHwnd()));
}

// Visibility runs both ways: hiding the last visible tab hides the pane, and showing one tab again
// shows the pane without a separate call for it. The first hide leaves Preview visible, so the
// pane has to stay up at that point.
TEST_F(TabbedPaneTest, HidingEveryTabHidesThePaneAndShowingOneBringsItBack)
{
    CUITabbedControlBar* tabbed = Tabbed({"Folders", "Preview"});
    CWnd* folders = tabbed->GetTabBar(0);
    CWnd* preview = tabbed->GetTabBar(1);

    EXPECT_TRUE(tabbed->ShowTabBar(folders, FALSE, FALSE, FALSE));
    PumpMessages();
    EXPECT_TRUE(tabbed->IsWindowVisible());
    EXPECT_TRUE(tabbed->ShowTabBar(preview, FALSE, FALSE, FALSE));
    PumpMessages();
    EXPECT_FALSE(tabbed->IsWindowVisible()) << "a pane without visible tabs stayed up";

    EXPECT_TRUE(tabbed->ShowTabBar(preview, TRUE, FALSE, TRUE));
    PumpMessages();
    EXPECT_TRUE(tabbed->IsWindowVisible());
    // Starts at a value that is neither a tab index nor the usual -1, so the later check proves
    // that GetFirstVisibleTab wrote it. Folders is still hidden, so the answer is Preview with its
    // real tab index 1, not its rank 0 among the visible tabs.
    int index = -2;
    EXPECT_EQ(tabbed->GetFirstVisibleTab(index), preview);
    EXPECT_EQ(index, 1);
}

TEST_F(TabbedPaneTest, TabIdsAreWrittenOnlyWithTabsAndReadBack)
{
    // A pane without tabs writes nothing at all, not even a zero count. A reader therefore cannot
    // expect a count here and has to know from elsewhere whether the ids were stored.
    CUITabbedControlBar* empty = Tabbed({}, 0x3201);
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            empty->SaveTabbedBarIds(ar);
        }
        EXPECT_EQ(file.GetLength(), 0u) << "a pane without tabs wrote its ids";
    }

    CUITabbedControlBar* tabbed = Tabbed({"Folders", "Preview", "Basket"}, 0x3200, 0x3300);
    // Moves Basket to the front, so the tab order no longer matches the order of the ids. The
    // record is a count followed by one DWORD per tab in tab order: 3, 0x3302, 0x3300, 0x3301.
    // Without the move, ids written in order of creation would pass as well.
    tabbed->GetTabWnd()->MoveTab(2, 0);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        tabbed->SaveTabbedBarIds(ar);
    }
    Bytes expected;
    for (DWORD value : {3u, 0x3302u, 0x3300u, 0x3301u})
        PutDword(expected, value);
    const Bytes stored = WholeFile(file);
    EXPECT_EQ(stored, expected) << Hex(stored);

    CMemFile in(const_cast<BYTE*>(stored.data()), (UINT)stored.size());
    // The list already holds a 7, which must survive the load: LoadTabbedBarIds adds to what is
    // there and does not clear it, so a caller that wants only the new ids has to pass an empty
    // list.
    std::vector<DWORD> ids{7};
    {
        CArchive ar(&in, CArchive::load);
        CUIBaseTabbedBar::LoadTabbedBarIds(ar, ids);
    }
    EXPECT_EQ(ids, (std::vector<DWORD>{7, 0x3302, 0x3300, 0x3301})) << "ids are appended in tab order";
}

// A tab window may be any window, but the docking code works with bars. For a plain window
// GetTabBar therefore gives a wrapper bar, and with TRUE as the second argument it gives the
// window inside. The real pane beside it is still found by its id, and an id that no tab has gives
// null.
TEST_F(TabbedPaneTest, APlainWindowTabIsWrappedAndFoundBothWays)
{
    CUITabbedControlBar* tabbed = Tabbed({"Folders"});
    CWnd* edit = new CWnd;
    ASSERT_TRUE(edit->CreateEx(0, "EDIT", "notes", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), frame, 0x3500));
    CUIBaseTabWnd* tabs = tabbed->GetTabWnd();
    const int index = tabs->AppendTab(edit, "Notes", -1, TRUE);
    ASSERT_EQ(index, 1);
    CWnd* wrapper = tabbed->GetTabBar(1);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_TRUE(wrapper->IsKindOf(RUNTIME_CLASS(CUIDockingCBWrapper)));
    EXPECT_EQ(tabbed->GetTabBar(1, TRUE)->GetSafeHwnd(), edit->GetSafeHwnd());
    EXPECT_EQ(tabbed->FindTabBarById(0x3300), tabbed->GetTabBar(0));
    EXPECT_EQ(tabbed->FindTabBarById(0x3999), nullptr);
    // The frame goes before the edit object is deleted: destroying the frame takes the edit window
    // with it as a descendant, and the CWnd, which the fixture's list does not own, is then
    // deleted without a live window behind it.
    frame->DestroyWindow();
    PumpMessages();
    delete edit;
}

TEST_F(TabbedPaneTest, AutoHidingThreeTabsMakesOneGroupOfStripsWithTheActiveTabsStripActive)
{
    ASSERT_TRUE(frame->dockManager.EnableAutoHideSides(0x1000));
    CUITabbedControlBar* tabbed = Tabbed({"Folders", "Preview", "Basket"});
    // The bars are collected while they are still tabs. Auto-hiding empties the tabbed pane, so
    // afterwards it could no longer hand them out.
    std::vector<CUIDockingControlBar*> tabs;
    for (int i = 0; i < 3; i++)
        tabs.push_back(static_cast<CUIDockingControlBar*>(tabbed->GetTabBar(i)));
    tabbed->GetTabWnd()->ActivateTab(1);
    PumpMessages();

    // The call is made on the tabbed pane, but the tabs are what gets hidden: each leaves the tab
    // window, becomes a child of the frame and gets a strip of its own. The active tab survives as
    // the one strip marked active, here the second.
    tabbed->SwitchAutoHide(TRUE, CBRS_ALIGN_LEFT, nullptr, FALSE);
    PumpMessages();
    EXPECT_EQ(tabbed->GetTabCount(), 0) << "the pane kept tabs that could auto-hide on their own";
    std::vector<CUIAutoHideToolBar*> strips;
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(tabs[i]->IsAutoHidden());
        EXPECT_EQ(tabs[i]->GetParent(), frame) << "the tab did not leave the tab window for the frame";
        CUIAutoHideToolBar* strip = tabs[i]->GetAutoHideStrip();
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->IsActiveInGroup(), i == 1) << "only the active tab's strip is active";
        strips.push_back(strip);
    }
    EXPECT_NE(strips[0], strips[1]);
    EXPECT_NE(strips[1], strips[2]);
    CUIAutoHideDockBar* dockBar = strips[0]->GetAutoHideDockBar();
    ASSERT_NE(dockBar, nullptr);
    // Starts from the middle strip, so the group has to be collected in both directions. Comparing
    // the whole vector checks membership and tab order together.
    EXPECT_EQ(dockBar->CollectGroup(strips[1]), strips) << "the strips do not form one group in tab order";
}

// The icon is looked up in two steps: the pane's own if it has one, else that of the active tab.
// Tab 1 is activated so that an answer that simply took the first tab's icon would fail. The icons
// are shared system icons, so nothing has to destroy them.
TEST_F(TabbedPaneTest, WithoutAnIconOfItsOwnThePaneAndItsFloatingFrameShowTheActiveTabsIcon)
{
    CUITabbedControlBar* tabbed = Tabbed({"Folders", "Preview"});
    const HICON folderIcon = ::LoadIconA(nullptr, (LPCSTR)IDI_INFORMATION);
    const HICON previewIcon = ::LoadIconA(nullptr, (LPCSTR)IDI_WARNING);
    tabbed->GetTabBar(0)->SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)folderIcon);
    tabbed->GetTabBar(1)->SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)previewIcon);
    tabbed->GetTabWnd()->ActivateTab(1);
    PumpMessages();
    EXPECT_EQ(tabbed->GetBarIcon(FALSE), previewIcon);

    ASSERT_TRUE(tabbed->FloatBar(CRect(300, 300, 560, 500), UIDM_CONTEXT_MENU, true));
    PumpMessages();
    CWnd* floating = tabbed->GetParentMiniFrame();
    ASSERT_NE(floating, nullptr) << "the pane did not float";
    // Asks the floating frame through WM_GETICON, the way the system does, so the check covers
    // what the window really reports and not only what the pane would answer.
    EXPECT_EQ((HICON)floating->SendMessage(WM_GETICON, ICON_SMALL, 0), previewIcon)
        << "the floating frame does not show the active tab's icon";

    const HICON ownIcon = ::LoadIconA(nullptr, (LPCSTR)IDI_QUESTION);
    tabbed->SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)ownIcon);
    EXPECT_EQ(tabbed->GetBarIcon(FALSE), ownIcon) << "the pane's own icon comes first";
}

// Each pane is docked at a side of its own before it becomes a tab, which gives it a recent docked
// place to go back to. The three sides differ from each other and from the left, where the tabbed
// pane sits, so a pane that merely stayed or was docked by default is noticed.
TEST_F(TabbedPaneTest, BackToTheRecentPlacementADockedTabbedPaneBreaksUpIntoItsPanes)
{
    CUITabbedControlBar* tabbed = Tabbed({});
    struct
    {
        const char* caption;
        DWORD side;
    } docked[] = {{"Folders", CBRS_ALIGN_RIGHT}, {"Preview", CBRS_ALIGN_BOTTOM}, {"Basket", CBRS_ALIGN_TOP}};
    std::vector<CUIDockingControlBar*> tabs;
    UINT id = 0x3300;
    for (const auto& d : docked) {
        CUIDockingControlBar* pane = Pane(d.caption, id++);
        ASSERT_TRUE(pane->DockToFrameEdge(d.side, nullptr));
        PumpMessages();
        ASSERT_TRUE(tabbed->AddBarAsTab(pane, TRUE, FALSE, TRUE));
        tabs.push_back(pane);
    }
    tabbed->GetTabWnd()->ActivateTab(0);
    PumpMessages();
    const HWND window = tabbed->GetSafeHwnd();

    // With UIDM_RECENT the tabbed pane sends its tabs home one by one instead of docking itself.
    // FALSE means that no tab was left in it, and its window is then destroyed, so the caller must
    // not go on using it as a docked pane.
    EXPECT_FALSE(tabbed->DockToDockBar(nullptr, nullptr, UIDM_RECENT)) << "nothing was kept: the pane must go";
    PumpMessages();
    EXPECT_FALSE(::IsWindow(window));
    for (size_t i = 0; i < tabs.size(); i++) {
        SCOPED_TRACE(docked[i].caption);
        EXPECT_NE(tabs[i]->GetHostSlider(), nullptr) << "the pane did not dock";
        EXPECT_EQ(tabs[i]->GetParent(), frame);
        // The mask drops the other bits of the bar style, so only the side is compared.
        EXPECT_EQ(tabs[i]->GetCurrentAlignment() & CBRS_ALIGN_ANY, docked[i].side) << "not back at its own side";
        EXPECT_TRUE(tabs[i]->IsWindowVisible());
    }
}

TEST_F(TabbedPaneTest, BackToTheRecentPlacementAFloatingTabbedPaneSendsEachTabToItsOwnDockedPlace)
{
    // Two panes float from their docked places; one is dropped on the other
    // as a tab, so the tabbed pane is made floating and has no docked place
    // of its own.
    struct
    {
        const char* caption;
        DWORD side;
        CRect floating;
    } placed[] = {{"Folders", CBRS_ALIGN_RIGHT, CRect(420, 200, 620, 420)},
                  {"Preview", CBRS_ALIGN_BOTTOM, CRect(200, 300, 400, 480)}};
    std::vector<CUIDockingControlBar*> tabs;
    UINT id = 0x3300;
    for (const auto& p : placed) {
        CUIDockingControlBar* pane = Pane(p.caption, id++);
        ASSERT_TRUE(pane->DockToFrameEdge(p.side, nullptr));
        PumpMessages();
        // Floating after docking leaves the pane with both kinds of recent place, a docked one and
        // a floating one. The way back has to choose the docked one, even though the floating one
        // is newer.
        ASSERT_TRUE(pane->FloatBar(p.floating, UIDM_RECT, true));
        PumpMessages();
        tabs.push_back(pane);
    }
    CUIDockingControlBar* made = nullptr;
    ASSERT_NE(tabs[1]->AttachAsTab(tabs[0], UIDM_OUTLINE_END, TRUE, made), nullptr);
    PumpMessages();
    CUIBaseTabbedBar* tabbed = tabs[0]->GetParentTabbedBar();
    ASSERT_NE(tabbed, nullptr);
    CUIMiniFrameWnd* floating = tabbed->GetParentMiniFrame();
    ASSERT_NE(floating, nullptr) << "the tabbed pane was not made in the floating frame";
    // Both handles are taken before the call because the tabbed pane and its frame may be gone
    // after it. For the frame the test accepts either outcome, destroyed or merely hidden, as long
    // as it is no longer on the screen.
    const HWND tabbedWindow = tabbed->GetSafeHwnd();
    const HWND frameWindow = floating->GetSafeHwnd();

    EXPECT_FALSE(tabbed->DockToDockBar(nullptr, nullptr, UIDM_RECENT)) << "nothing was kept: the pane must go";
    PumpMessages();
    EXPECT_FALSE(::IsWindow(tabbedWindow));
    EXPECT_FALSE(::IsWindow(frameWindow) && ::IsWindowVisible(frameWindow)) << "the emptied floating frame stayed up";
    for (size_t i = 0; i < tabs.size(); i++) {
        SCOPED_TRACE(placed[i].caption);
        EXPECT_EQ(tabs[i]->GetParentMiniFrame(), nullptr) << "the tab still floats";
        EXPECT_EQ(tabs[i]->GetParentTabbedBar(), nullptr) << "the tab is still a tab";
        EXPECT_NE(tabs[i]->GetHostSlider(), nullptr) << "the pane did not dock";
        EXPECT_EQ(tabs[i]->GetCurrentAlignment() & CBRS_ALIGN_ANY, placed[i].side) << "not back at its own side";
        EXPECT_TRUE(tabs[i]->IsWindowVisible());
    }
}

TEST_F(TabbedPaneTest, TheArchiveRecordIsThePanesRecordThenTheAutoDestroyFlag)
{
    CUITabbedControlBar* tabbed = Tabbed({"Folders", "Preview"});
    // Negative coordinates show that the rectangle is stored as signed 32-bit values, low byte
    // first: -400 becomes 70 FE FF FF, -150 becomes 6A FF FF FF, and 320 becomes 40 01 00 00.
    tabbed->GetRecentPlacement().recentFloatRect = CRect(-400, 20, -150, 320);
    struct Case
    {
        BOOL autoDestroy;
    } cases[] = {{FALSE}, {TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autoDestroy);
        tabbed->SetAutoDestroy(c.autoDestroy);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            tabbed->ArchiveState(ar);
        }
        // The pane's own 44-byte record, as a plain pane writes it.
        CMemFile paneFile;
        {
            CArchive ar(&paneFile, CArchive::store);
            // The qualified name bypasses the override in the tabbed class and runs the base
            // class's code on the same object. The expected bytes thus follow the pane's current
            // state, and only what the tabbed class adds is left to prove.
            tabbed->CUIDockingControlBar::ArchiveState(ar);
        }
        Bytes expected = WholeFile(paneFile);
        ASSERT_EQ(expected.size(), 44u);
        // The first 24 bytes are two 4-byte values and a 16-byte rectangle, 4 + 4 + 16. They are
        // compared with literal bytes because the rest of the expectation comes from the program's
        // own code and could not reveal a changed layout.
        EXPECT_EQ(Bytes(expected.begin(), expected.begin() + 24),
                  (Bytes{0x00, 0x10, 0, 0, 1, 0, 0, 0, 0x70, 0xFE, 0xFF, 0xFF, 20, 0, 0, 0, 0x6A, 0xFF, 0xFF, 0xFF,
                         0x40, 0x01, 0, 0}))
            << "alignment, visible and the recent floating rectangle";
        PutDword(expected, c.autoDestroy ? 1 : 0);
        const Bytes stored = WholeFile(file);
        EXPECT_EQ(stored, expected) << Hex(stored);

        // Read back into the pane with the flag flipped first.
        tabbed->SetAutoDestroy(!c.autoDestroy);
        // The flag now holds the opposite of what was stored, so the equality checked after the
        // load can only come from the archive.
        CMemFile in(const_cast<BYTE*>(stored.data()), (UINT)stored.size());
        {
            CArchive ar(&in, CArchive::load);
            tabbed->ArchiveState(ar);
        }
        EXPECT_EQ(tabbed->IsAutoDestroy(), c.autoDestroy);
    }
    // The test owns the object.
    tabbed->SetAutoDestroy(FALSE);
}

TEST_F(TabbedPaneTest, ReapplyingTheLookGivesEveryLivePaneTheClassWideTabColours)
{
    CUITabbedControlBar* first = Tabbed({"Folders"}, 0x3200, 0x3300);
    CUITabbedControlBar* second = Tabbed({"Preview"}, 0x3201, 0x3310);
    const std::vector<COLORREF> colors{RGB(200, 0, 0), RGB(0, 200, 0)};
    // The two statics are only the stored setting. Panes that already exist pick it up when
    // ApplyTabLookToAll walks them, while a pane made later reads it on creation, which is why the
    // third one needs no further call.
    CUITabbedControlBar::s_autoTabColors = TRUE;
    CUITabbedControlBar::s_autoColorList = colors;
    CUITabbedControlBar::ApplyTabLookToAll();
    for (CUITabbedControlBar* pane : {first, second}) {
        EXPECT_TRUE(pane->GetTabWnd()->AreAutoTabColorsOn());
        EXPECT_EQ(pane->GetTabWnd()->GetAutoColors(), colors);
    }
    CUITabbedControlBar* later = Tabbed({"Basket"}, 0x3202, 0x3320);
    EXPECT_TRUE(later->GetTabWnd()->AreAutoTabColorsOn()) << "a pane made afterwards missed the setting";

    // Besides checking that the setting can be turned off again, this puts the statics back. They
    // outlive the fixture, so otherwise the tests that run after this one would get coloured tabs.
    CUITabbedControlBar::s_autoTabColors = FALSE;
    CUITabbedControlBar::s_autoColorList.clear();
    CUITabbedControlBar::ApplyTabLookToAll();
    for (CUITabbedControlBar* pane : {first, second, later})
        EXPECT_FALSE(pane->GetTabWnd()->AreAutoTabColorsOn());
}

TEST_F(TabbedPaneTest, ATabSentBackToItsRecentPlaceReturnsToTheMultiPaneFrameItLeft)
{
    struct Case
    {
        const char* what;
        BOOL tabbedInFrame;  // the tab joined a pane of its own frame, else a docked pane
        BOOL byMouse;        // a double click on the tab, else a direct call
    } cases[] = {{"tabbed inside the frame", TRUE, FALSE},
                 {"tabbed with a docked pane", FALSE, FALSE},
                 {"tabbed inside the frame, the tab double-clicked", TRUE, TRUE}};
    // Each case uses up to three ids and then moves on by 0x10: 0x3400 to 0x3402, then from
    // 0x3410. The panes of earlier cases stay in the fixture's list until TearDown, so reused ids
    // could meet old ones.
    UINT id = 0x3400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DWORD multiStyle = WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_FLOAT_MULTI;
        CUIDockingControlBar* folders = Pane("Folders", id, multiStyle);
        CUIDockingControlBar* preview = Pane("Preview", id + 1, multiStyle);
        ASSERT_TRUE(folders->DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
        // Folders is floated first to bring the frame into being; the multi-pane style in its
        // creation flags is what makes that frame one that can hold several panes. Preview is then
        // inserted next to it without having been docked or floated itself.
        ASSERT_TRUE(folders->FloatBar(CRect(420, 200, 640, 500), UIDM_RECT, true));
        PumpMessages();
        CUIMultiMiniFrameWnd* multi = DYNAMIC_DOWNCAST(CUIMultiMiniFrameWnd, folders->GetParentMiniFrame());
        ASSERT_NE(multi, nullptr) << "a pane with the multi-pane style floats in a plain frame";
        ASSERT_TRUE(multi->InsertBar(preview, folders, TRUE));
        PumpMessages();
        ASSERT_EQ(multi->GetBarCount(), 2);
        // What a drag does first: the pane remembers its place in the frame.
        preview->RecordDockPosition();
        ASSERT_NE(preview->GetRecentPlacement().GetRecentContainer(FALSE), nullptr)
            << "the frame did not remember where the pane sat";

        CUIDockingControlBar* target = folders;
        if (!c.tabbedInFrame) {
            target = Pane("Basket", id + 2);
            ASSERT_TRUE(target->DockToFrameEdge(CBRS_ALIGN_RIGHT, nullptr));
        }
        CUIDockingControlBar* made = nullptr;
        ASSERT_NE(preview->AttachAsTab(target, UIDM_OUTLINE_END, TRUE, made), nullptr);
        PumpMessages();
        CUIBaseTabbedBar* tabbed = preview->GetParentTabbedBar();
        ASSERT_NE(tabbed, nullptr);
        // Checks that the setup really produced the case. Dropped on Folders, the new tabbed pane
        // sits in the same floating frame; dropped on the docked Basket, it does not, and Preview
        // has to find its way back from outside.
        ASSERT_EQ(tabbed->GetParentMiniFrame() == multi, c.tabbedInFrame);
        EXPECT_NE(preview->GetRecentPlacement().GetRecentContainer(FALSE), nullptr) << "becoming a tab made the pane forget its place in the frame";
        EXPECT_EQ(preview->GetRecentPlacement().recentFloatingFrame, multi->GetSafeHwnd()) << "the pane forgot the frame it floated in";

        // The index and the handle are taken while Preview is still a tab, since both ways of
        // sending it back need the index and the pane may be destroyed on the way.
        const int index = tabbed->GetTabWnd()->TabIndexOfWindow(preview->GetSafeHwnd());
        const HWND tabbedWindow = tabbed->GetSafeHwnd();
        if (c.byMouse) {
            CRect tab;
            ASSERT_TRUE(tabbed->GetTabWnd()->GetTabRect(index, tab));
            tabbed->GetTabWnd()->ClientToScreen(&tab);
            ::SetForegroundWindow(frame->GetSafeHwnd());
            // Without a window manager the floating frame is not kept above
            // the frame just activated: raise it so that the clicks land on
            // its tab.
            ::SetWindowPos(multi->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            Pump(50);
            // Makes sure that nothing covers the tab. Real mouse input goes to whatever window is
            // at that point, so without this check a covered tab would show up later as a puzzling
            // failure of the docking code.
            ASSERT_EQ(::WindowFromPoint(tab.CenterPoint()), tabbed->GetTabWnd()->GetSafeHwnd());
            DoubleClick(tab.CenterPoint());
            Pump(100);
        } else {
            EXPECT_TRUE(tabbed->DetachTab(preview, index, UIDM_RECENT, FALSE));
        }
        PumpMessages();
        EXPECT_EQ(preview->GetParentTabbedBar(), nullptr) << "the tab stayed a tab";
        EXPECT_EQ(preview->GetParentMiniFrame(), multi) << "the tab did not go back into its frame";
        // The count is 2 again in all three cases: Preview is one entry, and the other is Folders,
        // either on its own or still inside the tabbed pane, which counts as one bar.
        EXPECT_EQ(multi->GetBarCount(), 2);
        EXPECT_TRUE(preview->IsWindowVisible());
        if (c.byMouse) {
            // The tab window's own tear-off lets the single tab left take
            // the tabbed pane's place.
            EXPECT_FALSE(::IsWindow(tabbedWindow));
            EXPECT_EQ(folders->GetParentTabbedBar(), nullptr) << "the last tab did not take the pane's place";
            EXPECT_EQ(folders->GetParentMiniFrame(), multi);
            BOOL first = FALSE;
            EXPECT_NE(multi->GetContainerManager().FindContainerOfBar(folders, first), nullptr)
                << "the last tab is in the frame but not in its pane tree";
        } else {
            EXPECT_TRUE(::IsWindow(tabbedWindow)) << "the pane that kept a tab went";
        }
        // The frame is closed before the next case so that its windows cannot lie over the tab
        // that the mouse case has to hit.
        multi->DestroyWindow();
        PumpMessages();
        id += 0x10;
    }
}

// ---- The layout archive ----

TEST_F(TabbedPaneTest, ATabbedPaneThatCannotFloatKeepsItsTabsInTheFirstSectionAndGetsThemBack)
{
    // Made with CreatePane instead of the Tabbed helper because the test needs to choose the
    // control style: it can be resized and closed but has no floating flag. The assertion on
    // CanFloat further down guards this, since the expected bytes hold only for a pane that cannot
    // float.
    CUITabbedControlBar* tabbed = new CUITabbedControlBar;
    panes.emplace_back(tabbed);
    ASSERT_TRUE(tabbed->CreatePane("", frame, CRect(0, 0, 300, 400), TRUE, 0x3250, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                                   UIPANE_TABBED_TABS, UIBAR_CAN_RESIZE | UIBAR_CAN_CLOSE));
    ASSERT_TRUE(tabbed->DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
    UINT id = 0x3300;
    for (const char* caption : {"Folders", "Preview", "Basket"})
        ASSERT_TRUE(tabbed->AddBarAsTab(Pane(caption, id++), TRUE, FALSE, TRUE));
    CUIBaseTabWnd* tabs = tabbed->GetTabWnd();
    tabs->ShowTab(1, FALSE);
    tabs->ActivateTab(2);
    PumpMessages();
    ASSERT_FALSE(tabbed->CanFloat());

    const Bytes stored = Stored([&](CArchive& ar) { frame->dockManager.Serialize(ar); });
    // The expected bytes come from the test's own encoder, not from the program's archive code, so
    // a change of format that saving and loading share would still be caught. The first section
    // holds one pane by its id, then its tabs in order, each with label, visibility and id.
    Encoder e;
    e.Int(1).Int(0x3250);
    e.Int(3).Tab("Folders", TRUE, 0x3300).Tab("Preview", FALSE, 0x3301).Tab("Basket", TRUE, 0x3302);
    e.Int(2).Int(0);  // active tab, strip at the bottom
    // Nothing in the group can float, so neither the pane nor its slider has
    // an entry; no floating frame, nothing auto-hidden.
    e.Int(0).Int(0).Int(0);
    EXPECT_TRUE(stored == e.bytes) << Difference(stored, e.bytes);

    // Changed afterwards, then loaded and applied: the saved order,
    // visibility and active tab come back.
    tabs->MoveTab(2, 0);
    // After the move Preview is tab 2, so this shows the tab that was hidden when the layout was
    // saved. Order, visibility and active tab now all differ from the saved state, and the checks
    // after loading cannot pass by leftovers.
    tabs->ShowTab(2, TRUE);
    tabs->ActivateTab(1);
    PumpMessages();
    ASSERT_EQ(Labels(tabbed), "Basket|Folders|Preview");
    // Restoring takes two calls in this order: Serialize reads the archive into the dock manager,
    // and ApplyLoadedLayout then rearranges the panes.
    ReadBack(stored, [&](CArchive& ar) { frame->dockManager.Serialize(ar); });
    frame->dockManager.ApplyLoadedLayout();
    PumpMessages();
    EXPECT_EQ(Labels(tabbed), "Folders|Preview|Basket");
    EXPECT_FALSE(tabs->IsTabVisible(1));
    EXPECT_EQ(tabs->GetActiveTab(), 2);
    EXPECT_EQ(Caption(tabbed), "Basket");
}

TEST_F(TabbedPaneTest, ATabbedPaneWithoutAnIdIsOneRecordInsideItsNode)
{
    CUIBaseTabbedBar* tabbed = DroppedTabs();
    ASSERT_NE(tabbed, nullptr);
    // The drop made this pane without an id, so on loading it cannot be matched with a pane the
    // program has created. That is why the record below holds the whole pane as an object, class
    // name included, while its tabs are still named by their ids.
    ASSERT_EQ(tabbed->GetDlgCtrlID(), -1);
    tabbed->GetTabWnd()->ActivateTab(1);
    PumpMessages();
    CUISlider* slider = tabbed->GetHostSlider();
    ASSERT_NE(slider, nullptr);
    CUIBarContainer* root = slider->GetContainerManager()->GetRoot();
    ASSERT_EQ(root->GetBar(TRUE), tabbed);

    // Stores only the root container of the slider, not the whole dock manager, so the bytes start
    // directly with the node that holds the tabbed pane.
    const Bytes stored = Stored([&](CArchive& ar) { root->Serialize(ar); });
    CRect docked;
    // The record holds the docked rectangle in the frame's client coordinates, so the screen
    // rectangle has to be converted before it is encoded.
    tabbed->GetWindowRect(&docked);
    frame->ScreenToClient(&docked);
    Encoder e;
    e.Int(-1);                                      // the first bar's id
    e.Int(3).Int(0x3300).Int(0x3301).Int(0x3302);   // its tab ids
    e.NewClass("CUITabbedControlBar", 2);           // the pane as an object
    // Marks where the pane's own part starts, so that its length can be checked by itself: 4 + 4 +
    // 16 + 16 + 4 = 44 bytes, the size a plain pane writes.
    const size_t paneRecord = e.bytes.size();
    e.Int(CBRS_ALIGN_LEFT).Int(1).Rect(tabbed->GetRecentPlacement().recentFloatRect).Rect(docked).Int(0);
    EXPECT_EQ(e.bytes.size() - paneRecord, 44u);
    e.Int(1);                                       // it deletes itself with its window
    e.Int((int)tabbed->GetStyle());
    e.Int(3).Tab("Folders", TRUE, 0x3300).Tab("Preview", TRUE, 0x3301).Tab("Basket", TRUE, 0x3302).Int(1).Int(0);
    e.Int(0).Int(0).Int(0).Int(0);                  // no second bar, no slider, no children
    EXPECT_TRUE(stored == e.bytes) << Difference(stored, e.bytes);
}

TEST_F(TabbedPaneTest, ADockedTabbedPaneComesBackFromTheLayoutWithItsOrderAndActiveTab)
{
    CUIBaseTabbedBar* tabbed = DroppedTabs();
    ASSERT_NE(tabbed, nullptr);
    // Leaves the order Basket, Folders, Preview with Preview active. Both differ from what the
    // drops produced, so a restore that just rebuilt the tabs in id order would be noticed.
    tabbed->GetTabWnd()->MoveTab(2, 0);
    tabbed->GetTabWnd()->ActivateTab(2);
    PumpMessages();
    ASSERT_EQ(Labels(tabbed), "Basket|Folders|Preview");
    const Bytes saved = Stored([&](CArchive& ar) { frame->dockManager.Serialize(ar); });

    // The program starts again: a new frame with the three panes where the
    // program puts them, then the layout.
    frame->DestroyWindow();
    PumpMessages();
    frame = new CTestDockFrame;
    ASSERT_TRUE(frame->Make(CRect(40, 40, 840, 640)));
    // The new panes have the ids of the old ones, 0x3300 to 0x3302, which is how the saved tabs
    // find them. They start at three different sides, so they can only end up in one tabbed pane
    // through the layout. The old pane objects stay in the fixture's list but have no windows any
    // more.
    std::vector<CUIDockingControlBar*> fresh;
    const DWORD sides[] = {CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT, CBRS_ALIGN_BOTTOM};
    UINT id = 0x3300;
    for (const char* caption : {"Folders", "Preview", "Basket"}) {
        fresh.push_back(Pane(caption, id));
        ASSERT_TRUE(fresh.back()->DockToFrameEdge(sides[id - 0x3300], nullptr));
        id++;
    }
    PumpMessages();
    ReadBack(saved, [&](CArchive& ar) { frame->dockManager.Serialize(ar); });
    frame->dockManager.ApplyLoadedLayout();
    PumpMessages();

    CUIBaseTabbedBar* back = fresh[0]->GetParentTabbedBar();
    ASSERT_NE(back, nullptr) << "Folders is not a tab again";
    for (CUIDockingControlBar* pane : fresh)
        EXPECT_EQ(pane->GetParentTabbedBar(), back) << Caption(pane) << " is not in the restored tabbed pane";
    EXPECT_EQ(Labels(back), "Basket|Folders|Preview");
    EXPECT_EQ(back->GetTabWnd()->GetActiveTab(), 2);
    EXPECT_TRUE(back->IsWindowVisible());
    EXPECT_NE(back->GetHostSlider(), nullptr) << "the tabbed pane is not docked";
    EXPECT_EQ(back->GetCurrentAlignment() & CBRS_ALIGN_ANY, (DWORD)CBRS_ALIGN_LEFT);

    // Saving the restored layout has to give the same bytes again. This also covers what is not
    // checked one by one above, such as the sizes and the recent places.
    const Bytes again = Stored([&](CArchive& ar) { frame->dockManager.Serialize(ar); });
    EXPECT_TRUE(again == saved) << Difference(again, saved);
}

// The LPARAM carries the address of the caller's counter. Returning TRUE keeps the enumeration
// going; FALSE would stop it at the first window.
BOOL CALLBACK CountWindow(HWND, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// A layout read while the frame opens but never applied (the frame closed
// first) goes with the frame: its tabbed pane is not destroyed twice and
// leaves no window behind.
TEST_F(TabbedPaneTest, ALayoutReadButNeverAppliedGoesWithItsFrame)
{
    ASSERT_NE(DroppedTabs(), nullptr);
    const Bytes saved = Stored([&](CArchive& ar) { frame->dockManager.Serialize(ar); });
    auto topLevelWindows = [] {
        int count = 0;
        ::EnumThreadWindows(::GetCurrentThreadId(), CountWindow, (LPARAM)&count);
        return count;
    };
    frame->DestroyWindow();
    PumpMessages();
    // Counted with no frame open, after the first one has gone. Windows the thread keeps for other
    // reasons are in both counts, so a difference can only come from the frame and the layout read
    // below.
    const int before = topLevelWindows();

    frame = new CTestDockFrame;
    ASSERT_TRUE(frame->Make(CRect(40, 40, 840, 640)));
    const DWORD sides[] = {CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT, CBRS_ALIGN_BOTTOM};
    UINT id = 0x3300;
    for (const char* caption : {"Folders", "Preview", "Basket"}) {
        ASSERT_TRUE(Pane(caption, id)->DockToFrameEdge(sides[id - 0x3300], nullptr));
        id++;
    }
    PumpMessages();
    // Reading alone already creates the tabbed pane stored in the layout. ApplyLoadedLayout is
    // left out on purpose, so that pane is never placed, and closing the frame is what has to
    // clean it up.
    ReadBack(saved, [&](CArchive& ar) { frame->dockManager.Serialize(ar); });
    frame->DestroyWindow();
    PumpMessages();
    EXPECT_EQ(topLevelWindows(), before);

    // TearDown works on the frame pointer, so it gets a live frame again in place of the one
    // destroyed above.
    frame = new CTestDockFrame;
    ASSERT_TRUE(frame->Make(CRect(40, 40, 840, 640)));
}

// ---- Auto-hide ----

TEST_F(TabbedPaneTest, AnAutoHiddenTabGroupComesBackAsOneTabbedPaneWithTheActiveTabOnTop)
{
    ASSERT_TRUE(frame->dockManager.EnableAutoHideSides(0x1000));
    CUITabbedControlBar* tabbed = Tabbed({"Folders", "Preview", "Basket"});
    std::vector<CUIDockingControlBar*> tabs;
    for (int i = 0; i < 3; i++)
        tabs.push_back(static_cast<CUIDockingControlBar*>(tabbed->GetTabBar(i)));
    tabbed->GetTabWnd()->ActivateTab(1);
    PumpMessages();
    tabbed->SwitchAutoHide(TRUE, CBRS_ALIGN_LEFT, nullptr, FALSE);
    PumpMessages();
    ASSERT_TRUE(tabs[2]->IsAutoHidden());
    // The dock bar of the strips is fetched while the panes are hidden, because a pane that has
    // come back has no strip to ask any more.
    CUIAutoHideDockBar* strips = tabs[2]->GetAutoHideStrip()->GetAutoHideDockBar();
    ASSERT_NE(strips, nullptr);

    // Any pane of the group brings the whole group back.
    tabs[2]->SwitchAutoHide(FALSE, CBRS_ALIGN_ANY, nullptr, TRUE);
    PumpMessages();
    for (CUIDockingControlBar* tab : tabs) {
        SCOPED_TRACE(Caption(tab));
        EXPECT_FALSE(tab->IsAutoHidden());
        EXPECT_EQ(tab->GetAutoHideStrip(), nullptr);
    }
    EXPECT_TRUE(strips->GetBars().empty()) << "strips stayed on the edge";
    CUIBaseTabbedBar* back = tabs[0]->GetParentTabbedBar();
    ASSERT_NE(back, nullptr) << "the first pane came back on its own";
    EXPECT_EQ(tabs[1]->GetParentTabbedBar(), back);
    EXPECT_EQ(tabs[2]->GetParentTabbedBar(), back);
    EXPECT_EQ(Labels(back), "Folders|Preview|Basket");
    // The request came from Basket, tab 2, but the active tab must be Preview, tab 1: the strip
    // marked active in the group decides, not the pane that brought the group back.
    EXPECT_EQ(back->GetTabWnd()->GetActiveTab(), 1) << "the active strip's pane is not the active tab";
    EXPECT_TRUE(back->IsWindowVisible());
    EXPECT_NE(back->GetHostSlider(), nullptr) << "the group did not dock";
    EXPECT_EQ(back->GetCurrentAlignment() & CBRS_ALIGN_ANY, (DWORD)CBRS_ALIGN_LEFT);
}

// ---- With the mouse ----

class TabbedPaneMouseTest : public TabbedPaneTest
{
protected:
    // Real input goes to what is on top of the screen, so the frame is brought to the front, and
    // the short pump lets the activation settle before the first click.
    void SetUp() override
    {
        TabbedPaneTest::SetUp();
        ::SetForegroundWindow(frame->GetSafeHwnd());
        Pump(50);
    }
    void TearDown() override
    {
        // A failed ASSERT can leave a test in the middle of a drag, and a button left down would
        // spoil the next test, so it is released here in any case. The docking mode is static and
        // outlives the fixture, so it is put back too, before the base class destroys the windows.
        Send(ButtonInput(FALSE));
        CUIFrameDockManager::SetGlobalDockingMode(UIDOCK_MODE_OUTLINE);
        Pump(30);
        TabbedPaneTest::TearDown();
    }
    // Press at from, move in steps, release at to.
    void Drag(CPoint from, CPoint to)
    {
        MoveTo(from);
        Button(TRUE);
        // Three moves, because a drag has to be recognised from movement before the release. The
        // product is formed before the division, so the last step lands exactly on the target: for
        // an offset of (300, -150) the steps are (100, -50), (200, -100) and (300, -150).
        for (int step = 1; step <= 3; step++)
            MoveTo(CPoint(from.x + (to.x - from.x) * step / 3, from.y + (to.y - from.y) * step / 3));
        Button(FALSE);
        Pump(100);
    }
    // A point on a pane's caption clear of its buttons, 60 pixels in.
    CPoint PaneCaption(CUIDockingControlBar* pane)
    {
        // The result is in screen coordinates, as the mouse helpers need, and lies halfway down
        // the caption.
        CRect window;
        pane->GetWindowRect(&window);
        return CPoint(window.left + 60, window.top + pane->GetCaptionHeight() / 2);
    }
};

TEST_F(TabbedPaneMouseTest, APaneDroppedOnATabbedPanesCaptionJoinsItsTabs)
{
    struct Case
    {
        const char* what;
        BOOL floating;
    } cases[] = {{"a docked pane dragged by its caption", FALSE},
                 {"a floating pane dragged by its frame's caption", TRUE}};
    UINT id = 0x3400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CUIFrameDockManager::SetGlobalDockingMode(UIDOCK_MODE_OUTLINE);
        CUITabbedControlBar* tabbed = Tabbed({"Folders", "Preview"}, 0x3200 + id, id);
        CUIDockingControlBar* info = Pane("Info", id + 0x10);
        ASSERT_TRUE(info->DockToFrameEdge(CBRS_ALIGN_RIGHT, nullptr));
        PumpMessages();
        // The place to grab a docked pane. The floating case replaces it below, since there the
        // pane is dragged by the caption of its frame.
        CPoint from = PaneCaption(info);
        HWND floatingFrame = nullptr;
        if (c.floating) {
            ASSERT_TRUE(info->FloatBar(CRect(420, 380, 620, 520), UIDM_RECT, true));
            PumpMessages();
            CUIMiniFrameWnd* mini = info->GetParentMiniFrame();
            ASSERT_NE(mini, nullptr);
            floatingFrame = mini->GetSafeHwnd();
            CRect caption, window;
            mini->GetCaptionRect(caption);
            mini->GetWindowRect(&window);
            // The caption rectangle is relative to the frame's window, so it is moved by the
            // window's top-left corner to get screen coordinates.
            caption.OffsetRect(window.TopLeft());
            from = CPoint(caption.left + 30, caption.CenterPoint().y);
        }
        // Remembers where the tabbed pane is before the drop. A drop on the caption adds a tab and
        // must not dock the pane beside it, which would move or shrink the rectangle.
        CRect slot;
        tabbed->GetWindowRect(&slot);

        Drag(from, PaneCaption(tabbed));
        PumpMessages();
        ASSERT_EQ(info->GetParentTabbedBar(), tabbed) << "the drop on the caption did not add a tab";
        EXPECT_EQ(Labels(tabbed), "Folders|Preview|Info");
        EXPECT_EQ(tabbed->GetTabWnd()->GetActiveTab(), 2) << "the dropped pane is not the active tab";
        EXPECT_EQ(Caption(tabbed), "Info");
        CRect now;
        tabbed->GetWindowRect(&now);
        EXPECT_EQ(now, slot) << "the tabbed pane moved";
        if (floatingFrame != nullptr)
            EXPECT_FALSE(::IsWindow(floatingFrame) && ::IsWindowVisible(floatingFrame))
                << "the emptied floating frame stayed up";
        // Undocked first, then destroyed, so that the pane gives up its place at the left and the
        // next case starts with a free edge. Its tabs, the dropped one included, go with its
        // window.
        tabbed->Undock(FALSE);
        tabbed->DestroyWindow();
        PumpMessages();
        id += 0x20;
    }
}

TEST_F(TabbedPaneMouseTest, ATabDraggedOutOfTheStripFloatsWhereItIsDropped)
{
    struct Case
    {
        const char* what;
        DWORD mode;
    } cases[] = {{"outline", UIDOCK_MODE_OUTLINE}, {"immediate", UIDOCK_MODE_IMMEDIATE}};
    UINT id = 0x3400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CUIFrameDockManager::SetGlobalDockingMode(c.mode);
        CUITabbedControlBar* tabbed = Tabbed({"Folders", "Preview", "Basket"}, 0x3200 + id, id);
        CUIBaseTabWnd* tabs = tabbed->GetTabWnd();
        tabs->ActivateTab(1);
        PumpMessages();
        // Taken before the drag, because afterwards Preview is no longer in the tab window and
        // could not be found by index.
        CUIDockingControlBar* preview = static_cast<CUIDockingControlBar*>(tabs->GetTabWindow(1));
        CRect tab;
        ASSERT_TRUE(tabs->GetTabRect(1, tab));
        tabs->ClientToScreen(&tab);
        // Grabs the tab two pixels above its bottom edge and drops it 300 pixels to the right and
        // 150 up, well away from the strip, so the drop cannot be taken for a move within the
        // tabs.
        const CPoint from(tab.CenterPoint().x, tab.bottom - 2);
        const CPoint to(from.x + 300, from.y - 150);

        Drag(from, to);
        PumpMessages();
        CUIMiniFrameWnd* mini = preview->GetParentMiniFrame();
        ASSERT_NE(mini, nullptr) << "the torn-off tab does not float";
        EXPECT_TRUE(mini->IsWindowVisible());
        CRect window;
        mini->GetWindowRect(&window);
        // Only asks that the drop point lies inside the new frame, not for an exact position, so
        // the check holds in both docking modes.
        EXPECT_TRUE(window.PtInRect(to)) << "the floating frame is not where the tab was dropped";
        EXPECT_EQ(::GetCapture(), nullptr) << "the drag kept the mouse";
        EXPECT_EQ(Labels(tabbed), "Folders|Basket");
        EXPECT_TRUE(tabbed->IsWindowVisible());
        EXPECT_NE(tabbed->GetHostSlider(), nullptr) << "the pane that kept two tabs left its place";
        // The active tab left, so the caption has to move on to one of the two that stayed. Which
        // of them becomes active is left open; only the old name is ruled out.
        CString caption;
        tabbed->GetWindowText(caption);
        EXPECT_NE(std::string((LPCSTR)caption), "Preview") << "the caption still names the tab that left";
        tabbed->Undock(FALSE);
        tabbed->DestroyWindow();
        PumpMessages();
        id += 0x20;
    }
}

} // namespace
