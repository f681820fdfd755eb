// Popups with real input on a frame with a menu bar: tearing a marked menu
// off into a floating bar by its caption (with a tear-off id pool), the
// user tools in the place of their menu entry, a resource column break,
// and what a menu row answers for tooltips and item texts.
#include "UiTestSupport.h"
#include "MenuTestFrame.h"
#include "TearOffTestIds.h"

#include <string>
#include <vector>
#include "ui/customize/TearOffIdPool.h"
#include "ui/customize/UserTool.h"
#include "ui/docking/DockManager.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/docking/MiniFrameWnd.h"

using namespace uitest;

namespace {

// A frame that records the torn-off bars offered to it and may refuse them.
class CTearOffFrame : public CMenuTestFrame
{
public:
    // Pointers are noted here, not owned. After a refusal the bar's window is gone, so the tests
    // only count the entries or compare them with a bar that was kept.
    std::vector<CUIControlBar*> offered;
    BOOL refuseTearOff = FALSE;

    BOOL OnTearOffMenu(CUIPopupMenu* popup, CUIControlBar* bar) override
    {
        // The bar is recorded before the refusal is looked at, so a refused bar counts as offered
        // too.
        offered.push_back(bar);
        // With refuseTearOff set, the base class is never called and the hook answers FALSE.
        return !refuseTearOff && CMenuTestFrame::OnTearOffMenu(popup, bar);
    }

    // The application enables its user tools' commands.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // Only the update query is answered here. The tool's command itself would go on to the
        // base class like any other message. pExtra is tested because the next line uses it as a
        // CCmdUI.
        if (nID >= ID_T_FIRST_TOOL && nID <= ID_T_LAST_TOOL && nCode == (int)CN_UPDATE_COMMAND_UI && pExtra) {
            static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
            return TRUE;
        }
        return CMenuTestFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// A tool that counts its runs instead of starting a program.
class CCountingTool : public CUIUserTool
{
    DECLARE_DYNCREATE(CCountingTool)
public:
    // The command id is noted and success returned, so a test can tell which tool ran and how
    // often without a process being started.
    BOOL RunTool() override
    {
        runs.push_back(GetCommandId());
        return TRUE;
    }
    // Static because the manager creates the tools from the runtime class and the tests need one
    // place to look. It outlives a test, so UserToolsTest::TearDown empties it.
    static std::vector<UINT> runs;
};
IMPLEMENT_DYNCREATE(CCountingTool, CUIUserTool)
std::vector<UINT> CCountingTool::runs;

// Lists the ids in row order so that a whole menu compares in one step. A separator shows up as 0,
// which the expected lists below rely on.
std::vector<UINT> ItemIds(CUIPopupMenuBar* bar)
{
    std::vector<UINT> ids;
    for (int i = 0; i < bar->GetButtonCount(); i++)
        ids.push_back(bar->GetButton(i)->m_nID);
    return ids;
}

// The resource compiler drops the options of a POPUP statement: the marks
// are set on the loaded menu.
void MarkTearOff(HMENU menu, int position)
{
    // The type is read first and the break flag is added to it, so the item keeps the type bits it
    // had. MIIM_FTYPE limits both calls to the type, and TRUE makes them address the item by
    // position, which also works for an entry that opens a sub-menu.
    MENUITEMINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    ::GetMenuItemInfoA(menu, (UINT)position, TRUE, &info);
    info.fType |= MFT_MENUBARBREAK;
    ::SetMenuItemInfoA(menu, (UINT)position, TRUE, &info);
}

class TearOffTest : public ::testing::Test
{
protected:
    // The order matters: the pool has to be in place and the marks set before CreateFromMenu
    // builds the bar, because the buttons get their tear-off ids from both. The input helpers need
    // the frame shown, so that comes last.
    void SetUp() override
    {
        // Without animation a popup stands at its final place at once, so points worked out from
        // its window rectangle hold.
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        g_tearOffIdPool = &pool;
        frame = new CTearOffFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_TEAR_OFF_FRAME, WS_OVERLAPPEDWINDOW));
        HMENU menu = frame->Helper().defaultMenu;
        // Position 1 of the menu bar is View; position 3 inside it is Zoom. They end up with the
        // ids 100 and 101.
        MarkTearOff(menu, 1);
        MarkTearOff(::GetSubMenu(menu, 1), 3);
        Bar().CreateFromMenu(menu, TRUE, TRUE);
        ShowForInput(frame);
    }
    // The global pool pointer is cleared last, so it is still valid while the frame and its bars
    // are being closed.
    void TearDown() override
    {
        CloseAfterInput(frame);
        AfxDeleteTempMaps();
        g_tearOffIdPool = nullptr;
    }

    CUIMenuBar& Bar() { return frame->menuBar; }
    // Gives null when the button at that index is not a menu button.
    CUIToolbarMenuButton* Title(int index) { return dynamic_cast<CUIToolbarMenuButton*>(Bar().GetButton(index)); }
    CUIPopupMenu* OpenByClick(int index) { return OpenTitleByClick(Bar(), index, lastClick); }
    // The tear-off caption's centre on the screen.
    CPoint CaptionPoint(CUIPopupMenu* popup)
    {
        CRect window;
        popup->GetWindowRect(&window);
        const int border = GetVisualManager()->GetPopupMenuBorderSize();
        // A fixed offset from the inner corner: a window at (200, 100) with a border of 2 gives
        // (222, 107). The first test checks with HitTestArea that this point lies on the caption.
        return CPoint(window.left + border + 20, window.top + border + 5);
    }
    // Press on the caption, move off it onto the menu (a hand does not
    // jump: moves outside an open popup never reach it), release there.
    // The tear-off happens at the first move off the caption.
    CPoint DragCaption(CUIPopupMenu* popup, CSize step)
    {
        // The start is taken before the press, while the popup is certainly still there to be
        // measured.
        const CPoint start = CaptionPoint(popup);
        MoveTo(start);
        Button(TRUE);
        const CPoint off = start + step;
        INPUT in = {};
        in.type = INPUT_MOUSE;
        // Absolute mouse input runs from 0 to 65535 across the screen, whatever its size. On a
        // screen 1024 pixels wide, x = 512 becomes 512 * 65535 / 1023 = 32799.
        in.mi.dx = (LONG)(off.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1));
        in.mi.dy = (LONG)(off.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1));
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        // A new bar is placed by a modal loop that ends on the release:
        // the release comes from another thread.
        ::SendInput(1, &in, sizeof(in));
        PlayWhilePumping({ButtonInput(FALSE)});
        PumpUntilInputHandled();
        // The release point is returned so that a caller can compare it with where the floating
        // bar ended up.
        return off;
    }

    // googletest builds a new fixture for each test, so the pool starts afresh and View gets 100
    // each time.
    CUITearOffIdPool pool{100, 102};
    CTearOffFrame* frame = nullptr;
    DWORD lastClick = 0;
};

TEST_F(TearOffTest, DraggingTheCaptionFloatsABarOfTheItemsWhoseCommandsReachTheFrame)
{
    ASSERT_EQ(Title(1)->GetTearOffId(), 100u) << "the pool gave View the first id";
    CUIPopupMenu* popup = OpenByClick(1);
    ASSERT_TRUE(Alive(popup));
    EXPECT_EQ(popup->HitTestArea(CaptionPoint(popup)), 5) << "a marked menu shows the tear-off caption";

    // Twenty pixels down is enough to leave the caption and still be over the menu, as the drag
    // needs.
    DragCaption(popup, CSize(10, 20));
    CFrameHelper& helper = frame->Helper();
    // This has to be an ASSERT, because the next line takes element 0.
    ASSERT_EQ(helper.tearOffBars.size(), 1u) << "the frame helper keeps the torn-off bar";
    CUIToolBar* bar = helper.tearOffBars[0];
    ASSERT_EQ(frame->offered.size(), 1u);
    EXPECT_EQ(frame->offered[0], bar) << "the frame's hook was offered that bar";
    EXPECT_EQ(bar->GetDlgCtrlID(), 100) << "its id is the menu's tear-off id";
    CString title;
    bar->GetWindowText(title);
    EXPECT_STREQ(title, "View") << "named after the item, without '&'";
    CUIMiniFrameWnd* floating = bar->GetParentMiniFrame();
    ASSERT_NE(floating, nullptr) << "the bar floats";
    EXPECT_TRUE(floating->IsWindowVisible());

    // Ruler, Fit, separator, Zoom (a sub-menu that keeps its own mark).
    ASSERT_EQ(bar->GetButtonCount(), 4);
    // The separator and the sub-menu entry carry no command, so both have the id 0; the texts tell
    // them apart.
    const UINT ids[] = {ID_T_RULER, ID_T_FIT, 0, 0};
    const char* texts[] = {"&Ruler", "&Fit", "", "&Zoom"};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(bar->GetButton(i)->m_nID, ids[i]) << "item " << i;
        EXPECT_STREQ(bar->GetButton(i)->m_strText, texts[i]) << "item " << i;
    }
    EXPECT_TRUE(bar->GetButton(2)->IsSeparator());
    CUIToolbarMenuButton* zoom = dynamic_cast<CUIToolbarMenuButton*>(bar->GetButton(3));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->GetTearOffId(), 101u) << "the sub-menu keeps its tear-off id";
    EXPECT_TRUE(bar->GetButton(0)->m_showText) << "an item without image shows its text";

    // Forgets what opening and dragging may have sent. The wait that follows keeps the click on
    // Fit from joining the earlier press into a double click.
    frame->commands.clear();
    Pump(::GetDoubleClickTime());
    // Without a window manager Wine lets the owner frame, activated again
    // when the placement ends, cover the frames it owns.
    ::SetWindowPos(floating->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Click(ScreenCentre(*bar, bar->GetButton(1)->m_rect));
    Pump(100);
    EXPECT_EQ(frame->commands, std::vector<UINT>{(UINT)ID_T_FIT}) << "a click on the floating bar's Fit";
}

TEST_F(TearOffTest, RefusedTearOffLeavesNoBarAndASecondTearOffReusesTheBar)
{
    // The same menu is refused once and then torn off twice, so one test covers the discarded bar,
    // the new bar and the reused one.
    frame->refuseTearOff = TRUE;
    CUIPopupMenu* popup = OpenByClick(1);
    ASSERT_TRUE(Alive(popup));
    DragCaption(popup, CSize(10, 20));
    EXPECT_EQ(frame->offered.size(), 1u);
    EXPECT_TRUE(frame->Helper().tearOffBars.empty()) << "a refused bar is not kept";
    EXPECT_EQ(frame->GetDlgItem(100), nullptr) << "and its window is gone";
    // The popup may or may not have survived the drag. If it is still open it is closed, so that
    // the next click on the title opens it instead of acting on an open menu.
    if (Alive(ActivePopupMenu))
        Key(VK_ESCAPE);

    frame->refuseTearOff = FALSE;
    for (int round = 0; round < 2; round++) {
        Pump(::GetDoubleClickTime());
        popup = OpenByClick(1);
        ASSERT_TRUE(Alive(popup)) << "round " << round;
        // Round 0 moves by (10, 20) and round 1 by (25, 20). The drop points differ by 15 pixels,
        // so a bar that merely stayed where it was would fail the position check.
        const CPoint drop = DragCaption(popup, CSize(10 + 15 * round, 20));
        ASSERT_EQ(frame->Helper().tearOffBars.size(), 1u) << "round " << round << ": one bar for the menu";
        CUIMiniFrameWnd* floating = frame->Helper().tearOffBars[0]->GetParentMiniFrame();
        ASSERT_NE(floating, nullptr);
        CRect where;
        floating->GetWindowRect(&where);
        // Only the second round is checked: there the existing bar is moved, while in the first a
        // new one is placed by the modal loop.
        if (round == 1)
            EXPECT_EQ(where.TopLeft(), drop) << "the floating bar moved to where its menu was torn off again";
        if (Alive(ActivePopupMenu))
            Key(VK_ESCAPE);
    }
    // One offer comes from the refused drag and one from round 0; round 1 adds none.
    EXPECT_EQ(frame->offered.size(), 2u) << "the reused bar is not offered again";
}

TEST_F(TearOffTest, ResourceColumnBreakStartsASecondColumn)
{
    CUIPopupMenu* popup = OpenByClick(0);
    ASSERT_TRUE(Alive(popup));
    CUIPopupMenuBar* items = popup->GetItemsBar();
    ASSERT_EQ(items->GetButtonCount(), 4);
    const CRect first = items->GetButton(0)->m_rect;
    const CRect exit = items->GetButton(3)->m_rect;
    EXPECT_EQ(items->GetButton(3)->m_nID, (UINT)ID_T_EXIT);
    // One edge is kept for each column, so a menu without a break would have a single one.
    EXPECT_EQ(items->GetColumnEdges().size(), 2u) << "two columns";
    EXPECT_GT(exit.left, first.right) << "Exit lies right of the first column";
    EXPECT_EQ(exit.top, first.top) << "at the top of its column";

    frame->commands.clear();
    Click(ScreenCentre(*items, exit));
    Pump(50);
    EXPECT_EQ(frame->commands, std::vector<UINT>{(UINT)ID_T_EXIT}) << "the second column's item is chosen by a click";
}

class UserToolsTest : public TearOffTest
{
protected:
    // The frame goes first, so no menu can still ask the manager for its tools when it is deleted.
    // A test that has already deleted its manager leaves null here, which delete accepts.
    void TearDown() override
    {
        TearOffTest::TearDown();
        delete manager;
        CCountingTool::runs.clear();
    }
    // Call this before opening the menu, since the popup takes its tool rows from the manager that
    // exists then. A failing ASSERT in here only leaves this helper, not the calling test.
    void MakeManager(int tools, BOOL alwaysRemove)
    {
        manager = new CUserToolsManager(ID_T_FIRST_TOOL, ID_T_LAST_TOOL, RUNTIME_CLASS(CCountingTool));
        manager->SetPlaceholderCommand(ID_T_TOOLS_SLOT, alwaysRemove);
        for (int i = 0; i < tools; i++) {
            CUIUserTool* tool = manager->CreateNewTool();
            ASSERT_NE(tool, nullptr);
            // Gives "Tool &A", "Tool &B" and so on; the letter after '&' is the mnemonic.
            tool->m_label.Format("Tool &%c", 'A' + i);
        }
    }
    CUserToolsManager* manager = nullptr;
};

TEST_F(UserToolsTest, ToolsTakeThePlaceOfTheirEntry)
{
    struct Case
    {
        const char* what;
        int tools;
        BOOL alwaysRemove;
        std::vector<UINT> items;
    } cases[] = {
        {"two tools after a separator", 2, FALSE, {ID_T_ABOUT, 0, ID_T_FIRST_TOOL, ID_T_FIRST_TOOL + 1}},
        {"no tools keep the entry", 0, FALSE, {ID_T_ABOUT, ID_T_TOOLS_SLOT}},
        {"no tools, entry always removed", 0, TRUE, {ID_T_ABOUT}},
    };
    for (const Case& c : cases) {
        // The frame and its menu stay the same through the loop; only the manager changes, so
        // differing rows can come from nothing else.
        MakeManager(c.tools, c.alwaysRemove);
        Pump(::GetDoubleClickTime());
        CUIPopupMenu* popup = OpenByClick(2);
        ASSERT_TRUE(Alive(popup)) << c.what;
        EXPECT_EQ(ItemIds(popup->GetItemsBar()), c.items) << c.what;
        // The popup is closed before the manager whose tools it lists is deleted.
        Key(VK_ESCAPE);
        delete manager;
        // Reset so that TearDown does not delete the same manager again.
        manager = nullptr;
    }
}

TEST_F(UserToolsTest, ChoosingAToolRunsItAndSendsTheFrameNothing)
{
    MakeManager(2, FALSE);
    CUIPopupMenu* popup = OpenByClick(2);
    ASSERT_TRUE(Alive(popup));
    CUIPopupMenuBar* items = popup->GetItemsBar();
    // Found by id rather than by a fixed row, because the separator shifts the tools: with two of
    // them the second is at index 3.
    const int index = items->FindCommandIndex(ID_T_FIRST_TOOL + 1);
    ASSERT_GE(index, 0);
    CUIToolbarButton* tool = items->GetButton(index);
    EXPECT_STREQ(tool->m_strText, "Tool &B");
    frame->commands.clear();
    Click(ScreenCentre(*items, tool->m_rect));
    Pump(50);
    // The list holds exactly one id, so this also shows that the tool ran once and the first tool
    // did not run.
    EXPECT_EQ(CCountingTool::runs, std::vector<UINT>{ID_T_FIRST_TOOL + 1});
    EXPECT_TRUE(frame->commands.empty());
    EXPECT_FALSE(Alive(ActivePopupMenu)) << "the menu closed";
}

class PopupRowTest : public TearOffTest
{
};

BOOL CALLBACK CountVisibleTooltip(HWND wnd, LPARAM param)
{
    // 64 characters hold the tooltip class name with room to spare; a longer class name is cut off
    // and simply does not match.
    char name[64] = {};
    ::GetClassNameA(wnd, name, sizeof(name));
    if (::IsWindowVisible(wnd) && std::string(name) == TOOLTIPS_CLASSA)
        ++*reinterpret_cast<int*>(param);
    // TRUE keeps the enumeration going, so the count covers more than the first match.
    return TRUE;
}

// Visible tooltip windows of this thread.
int VisibleTooltips()
{
    int count = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), CountVisibleTooltip, (LPARAM)&count);
    return count;
}

TEST_F(PopupRowTest, RowsAnswerTooltipHitsWithTheirCommandButShowNoTip)
{
    CUIPopupMenu* popup = OpenByClick(1);
    ASSERT_TRUE(Alive(popup));
    CUIPopupMenuBar* items = popup->GetItemsBar();
    const CRect fit = items->GetButton(1)->m_rect;
    const CRect zoom = items->GetButton(3)->m_rect;
    struct Case
    {
        const char* what;
        CPoint point;
        // -1 means that no command was hit. The sub-menu row gives it as well, since it has no
        // command of its own.
        INT_PTR result;
    } cases[] = {
        {"a command row", fit.CenterPoint(), ID_T_FIT},
        {"a sub-menu row", zoom.CenterPoint(), -1},
        {"below the rows", CPoint(fit.left + 2, zoom.bottom + 50), -1},
    };
    for (const Case& c : cases) {
        // Zeroed for each case, so a null lpszText afterwards shows that the hit test supplied no
        // text.
        TOOLINFOA ti = {};
        EXPECT_EQ(items->HitTestForTooltip(c.point, &ti), c.result) << c.what;
        if (c.result == ID_T_FIT) {
            EXPECT_EQ(ti.uId, (UINT_PTR)ID_T_FIT) << c.what;
            EXPECT_EQ(ti.hwnd, items->GetSafeHwnd()) << c.what;
            EXPECT_EQ(CRect(ti.rect), fit) << c.what;
            EXPECT_EQ(ti.lpszText, nullptr) << c.what << ": a menu row has no tip text";
        }
    }

    // The cursor resting on a row shows no tooltip: the timers a tooltip
    // would set on the rest fire well within the span.
    MoveTo(ScreenCentre(*items, fit));
    // The waits go in this order because the rest only begins once the popup has noticed the
    // pointer; counting earlier would pass without proving anything.
    ASSERT_TRUE(PumpUntilPointerNoticed(items->GetSafeHwnd()));
    ASSERT_TRUE(PumpUntilTimersDue(1500));
    EXPECT_EQ(VisibleTooltips(), 0);
}

TEST_F(PopupRowTest, ItemTextComesFromTheBarThatOpenedThePopup)
{
    // From the menu bar: the text of the frame's menu; from a plain
    // toolbar's menu button: the command's string.
    CUIPopupMenu* popup = OpenByClick(0);
    ASSERT_TRUE(Alive(popup));
    // Starts with an empty text and only the command id, so whatever text it has afterwards was
    // looked up by SetTextFromResource.
    CUIToolbarButton item(ID_T_SAVE, -1, "");
    EXPECT_TRUE(popup->GetItemsBar()->SetTextFromResource(&item));
    EXPECT_STREQ(item.m_strText, "Sa&ve\tCtrl+S");
    Key(VK_ESCAPE);

    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_STRING, ID_T_SAVE, "Sa&ve");
    frame->toolBar.InsertButton(new CUIToolbarMenuButton(0, menu, -1, "More"));
    ::DestroyMenu(menu);
    frame->toolBar.AdjustLayout();
    // The button is fetched back as the last one on the bar, which is where InsertButton put it.
    // The menu handle is already destroyed here, and the popup still opens.
    CUIToolbarMenuButton* button =
        dynamic_cast<CUIToolbarMenuButton*>(frame->toolBar.GetButton(frame->toolBar.GetButtonCount() - 1));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->OpenPopupMenu(nullptr));
    ASSERT_TRUE(Alive(button->GetPopup()));
    CUIToolbarButton second(ID_T_SAVE, -1, "");
    EXPECT_TRUE(button->GetPopup()->GetItemsBar()->SetTextFromResource(&second));
    // The text has no '&', unlike the "Sa&ve" in the button's own menu, so it must have come from
    // the command's string.
    EXPECT_STREQ(second.m_strText, "Save");
}

} // namespace
