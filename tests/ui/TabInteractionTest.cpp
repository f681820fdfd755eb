// What a user does with a tab window's tabs, through real mouse and key
// input: clicking a tab, dragging it along the strip, dragging a docking
// pane's tab out into a floating frame (and a short or refused drag that
// does not), switching tabs from the keyboard, and renaming a tab in place.
#include "UiTestSupport.h"
#include "DockTestFrame.h"
#include "InputSupport.h"

#include <stdlib.h>
#include <string>
#include <vector>

#include "framework/Archive.h"
#include "framework/File.h"
#include "framework/Frame.h"
#include "ui/docking/DockingControlBar.h"
#include "ui/docking/MiniFrameWnd.h"
#include "ui/docking/TabbedPanes.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/looks/BaseTabWnd.h"
#include "ui/looks/TabWnd.h"

using namespace uitest;

namespace {

// The tab window's parent: records what the tab window tells it.
class CTabHost : public CWnd
{
public:
    // Tab indices from the activation messages, in the order of arrival. MakeStrip empties the
    // list when its setup is done, so a test compares it only with what its own input caused.
    std::vector<int> activated;
    std::vector<std::pair<int, int>> moves;
    std::vector<std::pair<int, std::string>> renames;
    // Handed back to the tab window as the answer to a rename message. The rename cases use 0 to
    // let the new name through and 1 to refuse it, which keeps the edit open.
    LRESULT renameAnswer = 0;

    BOOL Make(CWnd* parent, const CRect& rect)
    {
        return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, (LPCSTR)IDC_ARROW),
                                               (HBRUSH)(COLOR_BTNFACE + 1)),
                        "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, 0x3001);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message ids are variables that RegisterTabMessages must fill in. An id still at 0
        // would match WM_NULL, so 0 is ruled out before each comparison.
        if (message != 0 && message == UIM_ONCHANGE_ACTIVE_TAB) {
            activated.push_back((int)wParam);
            return 0;
        }
        if (message != 0 && message == UIM_ON_MOVE_TAB) {
            moves.push_back({(int)wParam, (int)lParam});
            return 0;
        }
        if (message != 0 && message == UIM_ON_RENAME_TAB) {
            // The name arrives as a pointer in lParam and is copied at once, so the record does
            // not depend on the sender's buffer after the call returns.
            renames.push_back({(int)wParam, std::string((LPCSTR)lParam)});
            return renameAnswer;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Builds the window chain the tests act on: a frame, in it the recording host, in that the strip
// with its pages. The objects are members while their windows come and go, so a test with several
// cases can destroy the host window and call MakeStrip again. The application object is declared
// first and so outlives the window objects.
class TabInteractionTest : public ::testing::Test
{
protected:
    CWinApp app{"OrvaneTabInteraction"};
    CTestDockFrame* frame = nullptr;
    CTabHost host;
    CUITabWnd tabs;
    // The page objects made by MakePage, owned by the fixture. Pages of earlier rounds stay here
    // until TearDown, which also keeps the control ids derived from the list's size distinct.
    std::vector<CWnd*> pages;

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        // Must come before any tab window or host exists, as both sides compare messages with the
        // ids set here.
        RegisterTabMessages();
        CUIVisualManager::SelectLook(nullptr);
        frame = new CTestDockFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 840, 640)));
        // Injected key presses go to the foreground window, so the frame has to be in front before
        // a test types anything.
        frame->SetForegroundWindow();
        PumpMessages();
    }
    void TearDown() override
    {
        // An assertion that fails during a drag leaves the test with the mouse button down.
        // Releasing it here keeps that state out of the next test.
        Button(FALSE);
        // Destroying the frame takes its child windows along: host, strip and pages. The page
        // objects are deleted after that, when their windows are gone.
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        PumpMessages();
        for (CWnd* page : pages)
            delete page;
        AfxDeleteTempMaps();
    }

    // A strip of the style at the top of a host window in the frame, with a
    // page per label.
    void MakeStrip(int style, std::vector<const char*> labels)
    {
        ASSERT_TRUE(host.Make(frame, CRect(20, 20, 520, 320)));
        ASSERT_TRUE(tabs.CreateTabWindow(style, CRect(0, 0, 500, 300), &host, 0x3002, 1));
        for (const char* label : labels)
            ASSERT_GE(tabs.AppendTab(MakePage(&tabs, label), label, -1, FALSE), 0);
        // Tab 0 is the known starting point of the tests. The activation messages from building
        // the strip are pumped through and then dropped from the host's record.
        tabs.ActivateTab(0);
        PumpMessages();
        host.activated.clear();
    }
    // The parent depends on who takes the page: a plain strip gets pages that are already its
    // children, a tabbed pane gets children of the frame, which it wraps. The control id counts up
    // with the list, the first page having 0x3101.
    CWnd* MakePage(CWnd* parent, const char* text, LPCSTR cls = "EDIT")
    {
        CWnd* page = new CWnd;
        pages.push_back(page);
        EXPECT_TRUE(page->CreateEx(WS_EX_CLIENTEDGE, cls, text, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), parent,
                                   0x3100 + (UINT)pages.size()));
        return page;
    }
    CRect ScreenTab(CUIBaseTabWnd& strip, int index)
    {
        CRect rect;
        EXPECT_TRUE(strip.GetTabRect(index, rect));
        // GetTabRect answers in the strip's client coordinates, while the mouse helpers take
        // screen points.
        strip.ClientToScreen(&rect);
        return rect;
    }
    std::string Label(CUIBaseTabWnd& strip, int index)
    {
        CString label;
        strip.GetTabLabel(index, label);
        return (LPCSTR)label;
    }
    // One move event, no intermediate steps: a drag reacts to each.
    void MoveOnce(CPoint screen)
    {
        Send(MouseMoveInput(screen));
        // Lets the strip handle this move before the caller looks at the result or sends the next
        // one.
        Pump(60);
    }
};

TEST_F(TabInteractionTest, AClickActivatesTheTabUnderTheCursorAndTellsTheParentOnce)
{
    struct Case
    {
        const char* what;
        BOOL right;
        BOOL rightClickActivates;
        int active;  // afterwards
    } cases[] = {
        {"left click", FALSE, FALSE, 2},
        {"right click, activating", TRUE, TRUE, 2},
        {"right click, not activating", TRUE, FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second and third case reuse the same host and strip objects. The old host window
        // goes first, with its child windows, so that MakeStrip can create new ones with tab 0
        // active again.
        if (::IsWindow(host.GetSafeHwnd()))
            host.DestroyWindow();
        MakeStrip(UITAB_STYLE_FLAT, {"Folders", "Preview", "Basket"});
        tabs.EnableRightClickActivate(c.rightClickActivates);
        const CPoint tab = ScreenTab(tabs, 2).CenterPoint();
        if (c.right)
            Click(tab, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        else
            Click(tab);
        EXPECT_EQ(tabs.GetActiveTab(), c.active);
        // Comparing the whole list catches a missing notification as well as a doubled one. An
        // expected active tab of 0 means the click changed nothing, so the list must be empty.
        if (c.active != 0)
            EXPECT_EQ(host.activated, std::vector<int>({c.active})) << "the parent heard the activation not exactly once";
        else
            EXPECT_TRUE(host.activated.empty());
        // Exactly the active tab's page may be visible. This also catches a page left showing
        // after the switch.
        for (int i = 0; i < tabs.TabCount(); i++)
            EXPECT_EQ(tabs.GetTabWindow(i)->IsWindowVisible(), i == c.active) << "page " << i;
        EXPECT_FALSE(tabs.IsDragging()) << "the click left a tab drag running";
    }

    // The last case left tab 0 active, so the first click switches to tab 1 and the second finds
    // it active already. One entry, {1}, is expected for the two.
    host.activated.clear();
    Click(ScreenTab(tabs, 1).CenterPoint());
    Click(ScreenTab(tabs, 1).CenterPoint());
    EXPECT_EQ(host.activated, std::vector<int>({1})) << "a click on the active tab activated it again";
    // Nothing in this test clears the moves, so this covers the clicks of the three cases too.
    EXPECT_TRUE(host.moves.empty()) << "a click without moving reported a moved tab";
}

TEST_F(TabInteractionTest, DraggingTheActiveTabOverItsNeighbourSwapsThemAndKeepsTheCursorOnIt)
{
    struct Case
    {
        BOOL movingAllowed;
        const char* order;  // labels after the drag
    } cases[] = {{TRUE, "Wide neighbour label|B"}, {FALSE, "B|Wide neighbour label"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movingAllowed ? "moving allowed" : "moving off");
        if (::IsWindow(host.GetSafeHwnd()))
            host.DestroyWindow();
        // MakeStrip clears only the activations, so the moves of the previous case are dropped
        // here.
        host.moves.clear();
        MakeStrip(UITAB_STYLE_FLAT, {"B", "Wide neighbour label"});
        tabs.EnableTabMoving(c.movingAllowed);

        const CRect narrow = ScreenTab(tabs, 0);
        const CRect wide = ScreenTab(tabs, 1);
        // The tabs must differ clearly in width for the swap to be a real trial. With widths of 30
        // and 150 from x = 0, the cursor goes to 36; after the swap the wide tab covers 0 to 150,
        // so 36 lies on the neighbour, and the next move would swap back if the cursor stayed
        // there.
        ASSERT_GT(wide.Width(), narrow.Width() + 20);
        MoveTo(CPoint(narrow.left + 4, narrow.CenterPoint().y));
        Button(TRUE);
        // Into the wide tab's left part: after the swap the wide tab lies
        // there and the narrow one further right.
        MoveOnce(CPoint(wide.left + 6, wide.CenterPoint().y));

        EXPECT_EQ(Label(tabs, 0) + "|" + Label(tabs, 1), c.order);
        // The dragged tab stays the active one, at index 1 after a swap and at index 0 when moving
        // is off.
        EXPECT_EQ(Label(tabs, tabs.GetActiveTab()), "B");
        if (c.movingAllowed) {
            // The position is read from the system instead of being taken from the move sent
            // above, because the check is about where the cursor stands after the swap.
            CPoint cursor;
            ::GetCursorPos(&cursor);
            tabs.ScreenToClient(&cursor);
            EXPECT_EQ(Label(tabs, tabs.TabFromPoint(cursor)), "B") << "the cursor left the dragged tab";
        }
        // A further step must not swap them back.
        CPoint screen;
        ::GetCursorPos(&screen);
        MoveOnce(CPoint(screen.x + 1, screen.y));
        EXPECT_EQ(Label(tabs, 0) + "|" + Label(tabs, 1), c.order) << "the next move swapped back";
        Button(FALSE);
        PumpMessages();
        // A single entry for the whole drag, although two moves were sent: B went from index 0 to
        // index 1.
        if (c.movingAllowed)
            EXPECT_EQ(host.moves, (std::vector<std::pair<int, int>>{{0, 1}})) << "the move was not reported";
        else
            EXPECT_TRUE(host.moves.empty());
        EXPECT_FALSE(tabs.IsDragging());
        EXPECT_NE(::GetCapture(), tabs.GetSafeHwnd()) << "the drag kept the capture";
    }
}

// Each key press starts from the tab the previous one reached: from 2, PgDn wraps to 0, PgUp wraps
// back to 2, PgUp goes to 1 and PgDn to 2. Reordering the cases changes their expected results.
TEST_F(TabInteractionTest, CtrlPageDownAndUpSwitchTabsAndWrapAround)
{
    MakeStrip(UITAB_STYLE_FLAT, {"Folders", "Preview", "Basket"});
    Click(ScreenTab(tabs, 2).CenterPoint());
    // The focus is put in the page, not on the strip, so the key combination has to work while the
    // user is inside a tab's content.
    tabs.GetTabWindow(2)->SetFocus();
    PumpMessages();
    struct Case
    {
        WORD key;
        int active;
    } cases[] = {{VK_NEXT, 0}, {VK_PRIOR, 2}, {VK_PRIOR, 1}, {VK_NEXT, 2}};
    for (const Case& c : cases) {
        Chord(VK_CONTROL, c.key);
        EXPECT_EQ(tabs.GetActiveTab(), c.active) << (c.key == VK_NEXT ? "Ctrl+PgDn" : "Ctrl+PgUp");
        EXPECT_EQ(::GetFocus(), tabs.GetTabWindow(c.active)->GetSafeHwnd()) << "the new page has no focus";
    }
}

// Each case opens the edit by a double click, types, ends the edit in its own way and then checks
// three things: whether the edit is still open, the label, and whether the parent was asked.
TEST_F(TabInteractionTest, RenamingInPlace)
{
    struct Case
    {
        const char* what;
        std::vector<WORD> keys;  // typed into the edit
        int ending;              // 0 Enter, 1 Esc, 2 a click outside the edit
        LRESULT parentAnswer;
        BOOL editStays;
        const char* label;  // afterwards
    } cases[] = {
        {"Enter on a new name", {'Z', 'E', 'D'}, 0, 0, FALSE, "zed"},
        {"Enter on an empty name beeps and stays", {VK_DELETE}, 0, 0, TRUE, "Folders"},
        {"the parent refuses the name", {'Z', 'E', 'D'}, 0, 1, TRUE, "Folders"},
        {"Esc cancels", {'Z', 'E', 'D'}, 1, 0, FALSE, "Folders"},
        {"a click outside cancels", {'Z', 'E', 'D'}, 2, 0, FALSE, "Folders"},
    };
    MakeStrip(UITAB_STYLE_3D, {"Folders", "Preview"});
    tabs.EnableInPlaceRename(TRUE);
    ASSERT_TRUE(tabs.IsInPlaceRenameEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case really renames the tab to "zed", so the label is set back before each
        // round.
        tabs.SetTabLabel(0, "Folders");
        host.renames.clear();
        host.renameAnswer = c.parentAnswer;
        const CPoint tab = ScreenTab(tabs, 0).CenterPoint();
        // Tab 0 has been active since MakeStrip, and no case activates another one, so the double
        // click lands on the active tab.
        DoubleClick(tab);
        ASSERT_TRUE(tabs.IsRenaming()) << "a double click on the active tab opened no edit";
        CEdit* edit = tabs.GetRenameEdit();
        EXPECT_EQ(::GetFocus(), edit->GetSafeHwnd());
        // These are key codes sent without Shift, so Z, E, D give lower case. The result "zed"
        // with nothing of "Folders" left depends on the typed text replacing the old label;
        // likewise one Delete empties the edit.
        for (WORD key : c.keys)
            Key(key);
        const char* dir = getenv("ORVANE_SCREENSHOT_DIR");
        // A picture is saved only when the environment variable names a directory, and only for
        // the first case, recognised by its address in the table.
        if (dir != nullptr && &c == &cases[0])
            EXPECT_TRUE(SaveScreenArea(host.GetSafeHwnd(), std::string(dir) + "/tab-rename.bmp"));
        if (c.ending == 0) {
            Key(VK_RETURN);
        } else if (c.ending == 1) {
            Key(VK_ESCAPE);
        } else {
            CRect page;
            tabs.GetTabWindow(0)->GetWindowRect(&page);
            // The centre of the active page is well away from the edit on the strip, and clicking
            // there leaves the active tab as it is.
            Click(page.CenterPoint());
        }
        EXPECT_EQ(tabs.IsRenaming(), c.editStays);
        EXPECT_EQ(Label(tabs, 0), c.label);
        // The parent is asked when Enter confirms a name that is not empty, and a refusal still
        // counts as having been asked. A first key of Delete marks the case with the empty name.
        if (c.ending == 0 && c.keys[0] != VK_DELETE)
            EXPECT_EQ(host.renames, (std::vector<std::pair<int, std::string>>{{0, "zed"}}));
        else if (c.ending != 0 || c.keys[0] == VK_DELETE)
            EXPECT_TRUE(host.renames.empty()) << "the parent was asked about a cancelled or empty name";
        // Two cases leave the edit open on purpose. Esc closes it so the next round can begin with
        // its own double click.
        if (tabs.IsRenaming())
            Key(VK_ESCAPE);
        EXPECT_FALSE(tabs.IsRenaming());
    }
}

// ---- A tabbed pane's tabs: tearing off, and a stored state ----

// Counts the "UIM_ON_MOVE_TAB" messages sent to any window of this thread
// while it lives (the tabbed pane and its frame both hear of a moved tab).
class CMoveTabListener
{
public:
    // The count is shared by the class and starts at 0 with each new listener, so two must not
    // live at the same time. The hook is limited to the current thread and sees messages that are
    // sent, not those that are posted.
    CMoveTabListener()
    {
        s_count = 0;
        hook = ::SetWindowsHookExA(WH_CALLWNDPROC, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~CMoveTabListener()
    {
        if (hook != nullptr)
            ::UnhookWindowsHookEx(hook);
    }
    BOOL Active() const { return hook != nullptr; }
    int Count() const { return s_count; }

private:
    // Windows calls this without any object pointer, which is why the function and the counter are
    // static. It runs before the receiving window procedure and counts once per window that is
    // sent the message.
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        // The pointer is read only when the code is HC_ACTION; the test below checks that first.
        const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && UIM_ON_MOVE_TAB != 0 && sent->message == UIM_ON_MOVE_TAB)
            s_count++;
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static int s_count;
    HHOOK hook = nullptr;
};
int CMoveTabListener::s_count = 0;

// Adds a tabbed pane docked at the frame's left edge. The fixture owns the pane object, while the
// tab window inside it belongs to the pane and is only borrowed here.
class TabbedPaneTabsTest : public TabInteractionTest
{
protected:
    CUITabbedControlBar* pane = nullptr;
    CUIBaseTabWnd* paneTabs = nullptr;

    void MakePane()
    {
        pane = new CUITabbedControlBar;
        ASSERT_TRUE(pane->CreateTabbed(CRect(0, 0, 300, 400), frame, 0x3200));
        // The pane has to be allowed at the frame's edges before it is asked to dock there.
        pane->SetEnabledAlignment(CBRS_ALIGN_ANY);
        ASSERT_TRUE(pane->DockToFrameEdge(CBRS_ALIGN_LEFT, nullptr));
        paneTabs = pane->GetUnderlyingWindow();
        ASSERT_NE(paneTabs, nullptr);
        ASSERT_TRUE(paneTabs->IsWrapWindows()) << "a tabbed pane's tab window wraps plain windows";
    }
    void TearDown() override
    {
        // The base class destroys the frame first, and the docked pane's window with it; the
        // object follows. The pointer is null when MakePane never ran, and deleting null does
        // nothing.
        TabInteractionTest::TearDown();
        delete pane;
    }
    // Presses the active tab near its lower edge (the strip is at the
    // bottom) and moves straight down by dy.
    void DragActiveTabDown(int dy, BOOL release)
    {
        const CRect tab = ScreenTab(*paneTabs, paneTabs->GetActiveTab());
        // The bottom of a rectangle is exclusive, so bottom - 1 is the last row that still belongs
        // to the tab.
        const CPoint start(tab.CenterPoint().x, tab.bottom - 1);
        MoveTo(start);
        Button(TRUE);
        MoveOnce(CPoint(start.x, start.y + dy));
        // Without the release the button stays down, and the caller can carry on the same drag
        // with further moves.
        if (release)
            Button(FALSE);
        PumpMessages();
    }
};

TEST_F(TabbedPaneTabsTest, AWrappedWindowsTabTornOffFloatsInAFrameButNotBeforeTheDragDistance)
{
    MakePane();
    for (const char* label : {"Folders", "Preview", "Basket"})
        ASSERT_GE(paneTabs->AppendTab(MakePage(frame, label), label, -1, TRUE), 0);
    paneTabs->ActivateTab(1);
    PumpMessages();
    // Kept from before the drag, because index 1 means another tab once this one has left.
    CWnd* wrapper = paneTabs->GetTabWindow(1);
    ASSERT_TRUE(wrapper->IsKindOf(RUNTIME_CLASS(CUIDockingCBWrapper))) << "the window was not wrapped";
    ASSERT_TRUE(paneTabs->CanTearOffTab(1));
    // The tab's window is the wrapper, yet a search for the plain window inside it must find tab
    // 2.
    EXPECT_EQ(paneTabs->TabIndexOfWindow(pages.back()->GetSafeHwnd()), 2) << "a wrapped window is not found";

    // Just out of the strip, less than the system drag distance.
    CRect area;
    paneTabs->TabStripRect(area);
    const CRect tab = ScreenTab(*paneTabs, 1);
    CRect screenArea = area;
    paneTabs->ClientToScreen(&screenArea);
    // Moves from the tab's last row to the first row below the strip. With the tab ending at 600
    // and the strip at 602 that is 602 - 599 = 3, short of a drag distance of 4. A step that
    // reaches the distance could not show the refusal, so the test is skipped then.
    const int shortStep = screenArea.bottom - (tab.bottom - 1);
    if (shortStep >= ::GetSystemMetrics(SM_CYDRAG))
        GTEST_SKIP() << "the strip's lower margin is as wide as the drag distance";
    DragActiveTabDown(shortStep, FALSE);
    EXPECT_EQ(paneTabs->TabCount(), 3) << "a drag shorter than the drag distance tore the tab off";
    EXPECT_EQ(paneTabs->GetTabWindow(1), wrapper);

    // Further on, the tab leaves as a floating frame that follows the mouse.
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // The button is still down from the short drag, so this continues it, now far beyond the drag
    // distance.
    MoveOnce(CPoint(cursor.x + 40, cursor.y + 60));
    MoveOnce(CPoint(cursor.x + 60, cursor.y + 80));
    Button(FALSE);
    PumpMessages();
    EXPECT_EQ(paneTabs->TabCount(), 2);
    CUIDockingControlBar* floating = static_cast<CUIDockingControlBar*>(wrapper);
    CUIMiniFrameWnd* mini = floating->GetParentMiniFrame();
    ASSERT_NE(mini, nullptr) << "the torn-off tab is not in a floating frame";
    EXPECT_TRUE(mini->IsWindowVisible());
    // The caption may be drawn by the pane itself or by the floating frame; either will do.
    EXPECT_TRUE(floating->HasCaption() || mini->GetCaptionHeight() > 0);
    EXPECT_TRUE(paneTabs->IsWindowVisible());
    EXPECT_FALSE(paneTabs->IsDragging());
}

TEST_F(TabbedPaneTabsTest, TearingOffOneOfTwoTabsLeavesTheOtherInThePanesPlace)
{
    MakePane();
    for (const char* label : {"Folders", "Preview"})
        ASSERT_GE(paneTabs->AppendTab(MakePage(frame, label), label, -1, TRUE), 0);
    paneTabs->ActivateTab(1);
    PumpMessages();
    // Both panes are fetched before the drag, since afterwards the tabbed pane no longer holds
    // them as tabs.
    CUIDockingControlBar* torn = static_cast<CUIDockingControlBar*>(paneTabs->GetTabWindow(1));
    CUIDockingControlBar* stays = static_cast<CUIDockingControlBar*>(paneTabs->GetTabWindow(0));
    CRect place;
    pane->GetWindowRect(&place);

    // Created after the setup, so it counts nothing but the messages sent during the drag.
    CMoveTabListener listener;
    ASSERT_TRUE(listener.Active());
    DragActiveTabDown(120, TRUE);
    EXPECT_NE(torn->GetParentMiniFrame(), nullptr) << "the tab did not float";
    EXPECT_EQ(listener.Count(), 0) << "tearing the last tab off was reported as a moved tab";
    EXPECT_EQ(stays->GetParent(), frame) << "the remaining tab did not take the pane's place";
    EXPECT_EQ(stays->GetParentTabbedBar(), nullptr);
    EXPECT_TRUE(stays->IsWindowVisible());
    CRect now;
    stays->GetWindowRect(&now);
    // The remaining pane must fill exactly the rectangle the tabbed pane had, as measured before
    // the drag.
    EXPECT_EQ(now, place);
    EXPECT_TRUE(stays->HasCaption() || stays->GetCaptionHeight() > 0) << "the remaining pane has no caption";
    // The emptied pane may be destroyed or merely hidden; both pass.
    EXPECT_FALSE(::IsWindow(pane->GetSafeHwnd()) && pane->IsWindowVisible()) << "the emptied pane still shows";
}

TEST_F(TabbedPaneTabsTest, APlainToolbarsTabStaysAndADoubleClickTearsOffOnlyADockingPane)
{
    MakePane();
    CUIToolBar toolbar;
    ASSERT_TRUE(toolbar.CreateBar(paneTabs, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0x3300));
    for (const char* label : {"Folders", "Preview"})
        ASSERT_GE(paneTabs->AppendTab(MakePage(frame, label), label, -1, TRUE), 0);
    // Inserted at index 0, which pushes the two wrapped windows to 1 and 2. The last argument asks
    // for a detachable tab, but CanTearOffTab must still refuse because of what the window is.
    const int toolbarTab = paneTabs->InsertTabEntry(&toolbar, "Tools", 0, -1, TRUE);
    ASSERT_EQ(toolbarTab, 0);
    EXPECT_FALSE(paneTabs->CanTearOffTab(toolbarTab)) << "a toolbar that is no docking pane became detachable";
    paneTabs->ActivateTab(toolbarTab);
    PumpMessages();

    // The same distance tears a docking pane's tab off in the test above, so here the refusal is
    // not a matter of too short a drag.
    DragActiveTabDown(120, TRUE);
    EXPECT_EQ(paneTabs->TabCount(), 3) << "the toolbar's tab was torn off";
    EXPECT_EQ(toolbar.GetParent(), paneTabs);

    // Renaming is off: a double click tears off the active tab, when it
    // may leave.
    const CPoint toolbarCentre = ScreenTab(*paneTabs, 0).CenterPoint();
    DoubleClick(toolbarCentre);
    EXPECT_EQ(paneTabs->TabCount(), 3) << "a double click tore off a tab that may not leave";

    paneTabs->ActivateTab(2);
    PumpMessages();
    CWnd* wrapper = paneTabs->GetTabWindow(2);
    DoubleClick(ScreenTab(*paneTabs, 2).CenterPoint());
    PumpMessages();
    EXPECT_EQ(paneTabs->TabCount(), 2) << "a double click did not tear off the docking pane's tab";
    EXPECT_NE(static_cast<CUIDockingControlBar*>(wrapper)->GetParentMiniFrame(), nullptr);
}

TEST_F(TabbedPaneTabsTest, AStoredStateBringsItsPanesBackAsTabsInItsOrder)
{
    MakePane();
    for (const char* label : {"Folders", "Preview"})
        ASSERT_GE(paneTabs->AppendTab(MakePage(frame, label), label, -1, TRUE), 0);
    CUIDockingControlBar basket;
    ASSERT_TRUE(basket.CreatePane("Basket", frame, CRect(0, 0, 200, 150), TRUE, 0x3400,
                                  WS_CHILD | WS_VISIBLE | CBRS_RIGHT));
    basket.SetEnabledAlignment(CBRS_ALIGN_ANY);
    ASSERT_TRUE(basket.DockToFrameEdge(CBRS_ALIGN_RIGHT, nullptr));
    PumpMessages();

    TabStateBlock state;
    // The ids are those of the wrappers, not of the pages inside them, because the wrappers are
    // the tabs' windows.
    const int folders = paneTabs->GetTabWindow(0)->GetDlgCtrlID();
    const int preview = paneTabs->GetTabWindow(1)->GetDlgCtrlID();
    // A record holds label, visibility, control id, detachability, text colour and background. The
    // basket is found by its id 0x3400, since its stored label "Image Basket" differs from the
    // pane's own title, and the stored label must win.
    state.records = {{"Image Basket", TRUE, 0x3400, TRUE, (COLORREF)-1, RGB(200, 0, 0)},
                     {"Preview", TRUE, preview, TRUE, (COLORREF)-1, (COLORREF)-1},
                     {"Folders", FALSE, folders, TRUE, (COLORREF)-1, (COLORREF)-1}};
    state.activeTab = 0;
    CMemFile file;
    {
        // The archive lives in a block of its own so that it is closed, and its buffer written to
        // the file, before the file is rewound.
        CArchive ar(&file, CArchive::store);
        WriteTabStateBlock(ar, state);
    }
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        paneTabs->Serialize(ar);
    }
    // Serialize only keeps what it read; this call changes the tabs. TRUE asks for the stored
    // order as well.
    paneTabs->ApplyRestoredTabState(TRUE);
    PumpMessages();

    ASSERT_EQ(paneTabs->TabCount(), 3);
    EXPECT_EQ(Label(*paneTabs, 0) + "|" + Label(*paneTabs, 1) + "|" + Label(*paneTabs, 2),
              "Image Basket|Preview|Folders");
    // The basket was docked on its own at the right edge, so applying the state has to move it
    // into the tabbed pane.
    EXPECT_EQ(basket.GetParentTabbedBar(), pane) << "the docked pane did not come back as a tab";
    EXPECT_EQ(paneTabs->GetActiveTab(), 0);
    for (int i = 0; i < paneTabs->TabCount(); i++)
        EXPECT_EQ(paneTabs->GetTabWindow(i)->IsWindowVisible(), i == 0) << "tab " << i << "'s window";
    EXPECT_EQ(paneTabs->GetTabBkColor(0), RGB(200, 0, 0));
    EXPECT_FALSE(paneTabs->IsTabVisible(2));
    EXPECT_TRUE(pane->IsWindowVisible());
    if (const char* dir = getenv("ORVANE_SCREENSHOT_DIR"))
        EXPECT_TRUE(SaveScreenArea(frame->GetSafeHwnd(), std::string(dir) + "/tabbed-pane-restored.bmp"));
}

} // namespace
