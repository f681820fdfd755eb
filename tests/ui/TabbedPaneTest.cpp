// Tabbed panes: the tab-shaped drop outline (headless), and what a tabbed
// pane does with its tabs when they are detached, closed, shown, merged and
// removed, with the caption following the active tab and the tab-id record
// of the layout.
#include "UiTestSupport.h"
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
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/docking/TabbedPanesOutline.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/BaseTabWnd.h"

using namespace uitest;

namespace {

// ---- Headless: the outline over a pane that a drop would make a tab ----

TEST(TabOutlineTest, TheTabSitsBelowTheBodyAndStaysInsideNarrowPanes)
{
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UITabOutline outline = ComputeTabOutline(c.window, c.textHeight, c.width);
        EXPECT_EQ(outline.body, c.body);
        EXPECT_EQ(outline.tab, c.tab);
        EXPECT_EQ(outline.gap, c.gap);
    }
}

// ---- Windows ----

Bytes WholeFile(CMemFile& file)
{
    Bytes bytes((size_t)file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

void PutDword(Bytes& bytes, DWORD value)
{
    for (int i = 0; i < 4; i++)
        bytes.push_back((BYTE)(value >> (8 * i)));
}

class TabbedPaneTest : public ::testing::Test
{
protected:
    CWinApp app{"OrvaneTabbedPane"};
    CTestDockFrame* frame = nullptr;
    std::vector<std::unique_ptr<CUIDockingControlBar>> panes;

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        RegisterTabMessages();
        CUIVisualManager::SelectLook(nullptr);
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 840, 640)));
        PumpMessages();
    }
    void TearDown() override
    {
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        PumpMessages();
        panes.clear();
        AfxDeleteTempMaps();
    }

    CUIDockingControlBar* Pane(const char* caption, UINT id)
    {
        panes.emplace_back(new CUIDockingControlBar);
        CUIDockingControlBar* pane = panes.back().get();
        EXPECT_TRUE(pane->CreatePane(caption, frame, CRect(0, 0, 160, 140), TRUE, id,
                                     WS_CHILD | WS_VISIBLE | CBRS_LEFT));
        pane->SetEnabledAlignment(CBRS_ALIGN_ANY);
        return pane;
    }
    // A tabbed pane docked at the left with a docking pane per caption, the
    // first tab active.
    CUITabbedControlBar* Tabbed(std::vector<const char*> captions, UINT id = 0x3200, UINT firstTabId = 0x3300)
    {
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
    std::string Caption(CWnd* wnd)
    {
        CString text;
        wnd->GetWindowText(text);
        return (LPCSTR)text;
    }
};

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

    tabbed->SetCaptionFromTab(FALSE);
    tabs->ActivateTab(0);
    PumpMessages();
    EXPECT_EQ(Caption(tabbed), "Preview") << "the caption changed with the setting off";

    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    Pump(200);
    if (const char* shots = getenv("ORVANE_SCREENSHOTS"))
        EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), std::string(shots) + "/tabbed-pane-three-tabs.bmp"));
}

TEST_F(TabbedPaneTest, MergingATabbedPaneMovesAllItsTabsAndDestroysIt)
{
    CUITabbedControlBar* target = Tabbed({"Folders"}, 0x3200, 0x3300);
    CUITabbedControlBar* source = Tabbed({"Preview", "Basket", "Info"}, 0x3201, 0x3310);
    source->GetTabWnd()->ShowTab(1, FALSE);
    PumpMessages();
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
    EXPECT_FALSE(tabbed->RemoveTabBar(preview)) << "the last tab's removal must tell that the pane goes";
    PumpMessages();
    EXPECT_FALSE(::IsWindow(window)) << "the empty pane stayed";
    EXPECT_TRUE(::IsWindow(preview->GetSafeHwnd()));
}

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
    int index = -2;
    EXPECT_EQ(tabbed->GetFirstVisibleTab(index), preview);
    EXPECT_EQ(index, 1);
}

TEST_F(TabbedPaneTest, TabIdsAreWrittenOnlyWithTabsAndReadBack)
{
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
    std::vector<DWORD> ids{7};
    {
        CArchive ar(&in, CArchive::load);
        CUIBaseTabbedBar::LoadTabbedBarIds(ar, ids);
    }
    EXPECT_EQ(ids, (std::vector<DWORD>{7, 0x3302, 0x3300, 0x3301})) << "ids are appended in tab order";
}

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
    frame->DestroyWindow();
    PumpMessages();
    delete edit;
}

TEST_F(TabbedPaneTest, AutoHidingThreeTabsMakesOneGroupOfStripsWithTheActiveTabsStripActive)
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
    EXPECT_EQ(dockBar->CollectGroup(strips[1]), strips) << "the strips do not form one group in tab order";
}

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
    EXPECT_EQ((HICON)floating->SendMessage(WM_GETICON, ICON_SMALL, 0), previewIcon)
        << "the floating frame does not show the active tab's icon";

    const HICON ownIcon = ::LoadIconA(nullptr, (LPCSTR)IDI_QUESTION);
    tabbed->SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)ownIcon);
    EXPECT_EQ(tabbed->GetBarIcon(FALSE), ownIcon) << "the pane's own icon comes first";
}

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

    EXPECT_FALSE(tabbed->DockToDockBar(nullptr, nullptr, UIDM_RECENT)) << "nothing was kept: the pane must go";
    PumpMessages();
    EXPECT_FALSE(::IsWindow(window));
    for (size_t i = 0; i < tabs.size(); i++) {
        SCOPED_TRACE(docked[i].caption);
        EXPECT_NE(tabs[i]->GetHostSlider(), nullptr) << "the pane did not dock";
        EXPECT_EQ(tabs[i]->GetParent(), frame);
        EXPECT_EQ(tabs[i]->GetCurrentAlignment() & CBRS_ALIGN_ANY, docked[i].side) << "not back at its own side";
        EXPECT_TRUE(tabs[i]->IsWindowVisible());
    }
}

TEST_F(TabbedPaneTest, TheArchiveRecordIsThePanesRecordThenTheAutoDestroyFlag)
{
    CUITabbedControlBar* tabbed = Tabbed({"Folders", "Preview"});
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
            tabbed->CUIDockingControlBar::ArchiveState(ar);
        }
        Bytes expected = WholeFile(paneFile);
        ASSERT_EQ(expected.size(), 44u);
        EXPECT_EQ(Bytes(expected.begin(), expected.begin() + 24),
                  (Bytes{0x00, 0x10, 0, 0, 1, 0, 0, 0, 0x70, 0xFE, 0xFF, 0xFF, 20, 0, 0, 0, 0x6A, 0xFF, 0xFF, 0xFF,
                         0x40, 0x01, 0, 0}))
            << "alignment, visible and the recent floating rectangle";
        PutDword(expected, c.autoDestroy ? 1 : 0);
        const Bytes stored = WholeFile(file);
        EXPECT_EQ(stored, expected) << Hex(stored);

        // Read back into the pane with the flag flipped first.
        tabbed->SetAutoDestroy(!c.autoDestroy);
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
    CUITabbedControlBar::s_autoTabColors = TRUE;
    CUITabbedControlBar::s_autoColorList = colors;
    CUITabbedControlBar::ApplyTabLookToAll();
    for (CUITabbedControlBar* pane : {first, second}) {
        EXPECT_TRUE(pane->GetTabWnd()->AreAutoTabColorsOn());
        EXPECT_EQ(pane->GetTabWnd()->GetAutoColors(), colors);
    }
    CUITabbedControlBar* later = Tabbed({"Basket"}, 0x3202, 0x3320);
    EXPECT_TRUE(later->GetTabWnd()->AreAutoTabColorsOn()) << "a pane made afterwards missed the setting";

    CUITabbedControlBar::s_autoTabColors = FALSE;
    CUITabbedControlBar::s_autoColorList.clear();
    CUITabbedControlBar::ApplyTabLookToAll();
    for (CUITabbedControlBar* pane : {first, second, later})
        EXPECT_FALSE(pane->GetTabWnd()->AreAutoTabColorsOn());
}

} // namespace
