// The toolbar's mouse and keyboard with real input (SendInput through the
// message loop): hover, press and release; the mouse-leave tracking; the
// tooltip on a resting cursor; keyboard mode; menu items opened by a press
// and stepped through with DropNextMenu; context-help ids; and the
// customise press that drags an item out (OLE drag fed from a helper thread,
// since the drag loop holds the test's own thread).
#include "InputSupport.h"
#include "UiTestSupport.h"
#include "DockTestFrame.h"

#include <stdlib.h>
#include <functional>
#include <new>
#include <memory>
#include <string>
#include <vector>
#include "framework/CmdTarget.h"
#include "framework/Controls.h"
#include "framework/Ole.h"
#include "framework/Wnd.h"
#include "ui/customize/CustomizeServices.h"
#include "ui/customize/UserTool.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuBarButtons.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/ToolbarDragSource.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

namespace {

// The text before the newline is the prompt and the text after it the tooltip, which is why the
// tooltip tests expect "Exit" and "About" although the items are inserted with the label "Item".
const UINT kExit = 57665;      // "Quit the application\nExit"
const UINT kAbout = 57664;     // "Display program information\nAbout"
const UINT kDisabled = 40001;  // disabled by the frame's update handler
const UINT kCheck = 40002;     // a check-box item the frame only enables
// The user tools' range: the frame has no handler for these.
const UINT kFirstTool = 41001, kLastTool = 41003;

// A tool that records its runs instead of starting a program.
int g_toolRuns = 0;
class CRecordingTool : public CUIUserTool
{
    DECLARE_DYNCREATE(CRecordingTool)
public:
    BOOL RunTool() override
    {
        g_toolRuns++;
        return TRUE;
    }
};
IMPLEMENT_DYNCREATE(CRecordingTool, CUIUserTool)

class CInputFrame : public CTestDockFrame
{
public:
    // Ids in order of arrival, kept for the whole test; a test that loops over cases clears the
    // list itself when a case expects commands.
    std::vector<UINT> commands;
    std::vector<WPARAM> prompts;
    // Called after the id is recorded, so the command is already in the list even when the
    // callback rebuilds the bar that sent it.
    std::function<void(UINT)> onCommand;

    // Answers update requests itself, so items need no real handlers: every id outside the tools'
    // range is enabled except kDisabled. Tool ids go to the base class, because answering for them
    // here would hide how the bar treats an item without a handler.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        const BOOL tool = nID >= kFirstTool && nID <= kLastTool;
        if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra && !tool) {
            static_cast<CCmdUI*>(pExtra)->Enable(nID != kDisabled);
            return TRUE;
        }
        return CTestDockFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A zero high word and a null lParam mark a command rather than a notification from a
        // child control, which carries its window handle. Such commands stop here, so kExit is
        // recorded and never closes the frame in the middle of a test.
        if (message == WM_COMMAND && HIWORD(wParam) == 0 && lParam == 0) {
            commands.push_back(LOWORD(wParam));
            if (onCommand)
                onCommand(LOWORD(wParam));
            return 0;
        }
        // Recorded and still passed on to the base class, unlike a command.
        if (message == WM_SETMESSAGESTRING)
            prompts.push_back(wParam);
        return CTestDockFrame::WindowProc(message, wParam, lParam);
    }
};

// Accepts toolbar items: copy with Ctrl held, move otherwise, as another
// bar would; remembers the command of each item dropped on it.
class CAcceptingTarget : public COleDropTarget
{
public:
    std::vector<UINT> dropped;

    // The effect returned here is what the drag reports back to its source: a move takes the item
    // out of the source bar, a copy leaves it there.
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD keys, CPoint) override
    {
        if (!data->IsDataAvailable((CLIPFORMAT)CUIToolbarButton::GetClipboardFormat()))
            return DROPEFFECT_NONE;
        return (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint) override
    {
        // The data object yields a newly built item, which this target owns; it keeps only the id
        // and lets the item go on return.
        std::unique_ptr<CUIToolbarButton> item(CUIToolbarButton::CreateFromDataObject(*data));
        if (!item)
            return FALSE;
        dropped.push_back(item->m_nID);
        return TRUE;
    }
};


class ToolBarInputTest : public ::testing::Test
{
protected:
    // The order matters: OLE must be up before a derived fixture registers a drop target, and the
    // frame must exist before the bar is created in it and docked. The image map and the tooltip
    // switch are shared by the whole process, so they are set afresh for each test.
    void SetUp() override
    {
        ASSERT_TRUE(AfxOleInit());
        GetCommandImageMap()->Clear();
        CUIToolBar::s_showTooltips = TRUE;
        frame = new CInputFrame;
        ASSERT_TRUE(frame->Make(CRect(20, 20, 620, 420)));
        ASSERT_TRUE(bar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE800));
        bar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        ASSERT_TRUE(frame->dockManager.DockBarToEdge(&bar, 0, nullptr));
        ::SetForegroundWindow(frame->GetSafeHwnd());
        // SendInput delivers keys to the focused window of the foreground thread, so the frame
        // needs both before a test types anything.
        frame->SetFocus();
        Pump(100);
    }
    void TearDown() override
    {
        // Customise mode and the help hook are static state of the bar class. They are switched
        // off while the bar still has its window, and so cannot carry over into the next test.
        CUIToolBar::SetCustomizeMode(FALSE);
        CUIToolBar::SetHelpModeHook(FALSE);
        // A test that failed halfway may have left a popup open; it is closed and its messages
        // pumped before the bar beneath it goes.
        if (ActivePopupMenu && ::IsWindow(ActivePopupMenu->GetSafeHwnd()))
            ActivePopupMenu->SendMessage(WM_CLOSE);
        Pump(30);
        bar.DestroyWindow();
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        Pump(20);
        // Temporary wrapper objects for window handles are normally dropped in idle processing,
        // which these tests do not wait for; dropping them here keeps a reused handle from finding
        // an old wrapper.
        AfxDeleteTempMaps();
    }
    // Items from ids (0 a separator), each with its command string's text.
    void Fill(std::initializer_list<UINT> ids)
    {
        // Items take indices in list order, so Fill({kExit, kAbout}) puts Exit at 0 and About at 1
        // in an empty bar. A failed ASSERT returns from this helper only, not from the test that
        // called it.
        for (UINT id : ids) {
            if (id == 0) {
                ASSERT_GE(bar.InsertSeparator(), 0);
                continue;
            }
            CUIToolbarButton* item = new CUIToolbarButton(id, -1, "Item");
            ASSERT_GE(bar.InsertButton(item), 0);
        }
        Relayout();
    }
    // Needed after any change to the items and before ItemPoint, which reads the rectangles that
    // the layout computes.
    void Relayout()
    {
        bar.AdjustLayout();
        frame->RecalcLayout();
        Pump(50);
    }
    // Centre of the item in screen coordinates, as mouse input needs. It is worked out from the
    // current layout, so a point taken before a relayout may miss the item.
    CPoint ItemPoint(int index)
    {
        CRect rect;
        bar.GetButtonRect(index, &rect);
        CPoint p = rect.CenterPoint();
        bar.ClientToScreen(&p);
        return p;
    }
    CPoint FramePoint(int x, int y)
    {
        CPoint p(x, y);
        frame->ClientToScreen(&p);
        return p;
    }
    // The bar's contents as one comparable string: Exit, a separator and About give
    // "57665,|,57664".
    std::string Ids()
    {
        std::string s;
        for (int i = 0; i < bar.GetButtonCount(); i++)
            s += (s.empty() ? "" : ",") +
                 (bar.GetButton(i)->IsSeparator() ? std::string("|") : std::to_string(bar.GetItemId(i)));
        return s;
    }

    CInputFrame* frame = nullptr;
    CUIToolBar bar;
};

TEST_F(ToolBarInputTest, HoverPressAndReleaseSendTheCommandOnce)
{
    Fill({kExit, kAbout});
    MoveTo(ItemPoint(1));
    EXPECT_EQ(bar.GetHotIndex(), 1) << "the hovered item is hot";
    // ASSERT rather than EXPECT, since back() on an empty vector is undefined.
    ASSERT_FALSE(frame->prompts.empty());
    EXPECT_EQ(frame->prompts.back(), (WPARAM)kAbout) << "the hovered item's prompt shows";
    Button(TRUE);
    EXPECT_EQ(bar.GetPressedIndex(), 1);
    EXPECT_NE(bar.GetButtonStyle(1) & UITB_PRESSED, 0u) << "held item is pressed";
    EXPECT_TRUE(frame->commands.empty()) << "nothing before the release";
    Button(FALSE);
    ASSERT_EQ(frame->commands.size(), 1u);
    EXPECT_EQ(frame->commands[0], kAbout);
    EXPECT_EQ(bar.GetButtonStyle(1) & UITB_PRESSED, 0u);
    EXPECT_EQ(bar.GetPressedIndex(), -1);
    // The release ends the press but not the hover, because the cursor has not moved.
    EXPECT_EQ(bar.GetHotIndex(), 1) << "still hovered after the release";
}

TEST_F(ToolBarInputTest, ReleaseOutsideThePressedItemSendsNothingAndClearsThePressedBit)
{
    Fill({kExit, kAbout});
    // Both endings matter: over the frame the bar learns of the release only through its mouse
    // capture, while over another item a bar that looked only at the release point would send that
    // item's command.
    struct Case
    {
        const char* what;
        bool toOtherItem;
    } cases[] = {{"released over the frame", false}, {"released over another item", true}};
    for (const Case& c : cases) {
        // Moving back to item 0 starts the second case from a fresh hover after the first one
        // ended elsewhere.
        MoveTo(ItemPoint(0));
        Button(TRUE);
        ASSERT_NE(bar.GetButtonStyle(0) & UITB_PRESSED, 0u) << c.what;
        MoveTo(c.toOtherItem ? ItemPoint(1) : FramePoint(300, 250));
        EXPECT_EQ(bar.GetButtonStyle(0) & UITB_PRESSED, 0u) << c.what << ": the bit follows the mouse off the item";
        Button(FALSE);
        EXPECT_TRUE(frame->commands.empty()) << c.what;
        EXPECT_EQ(bar.GetButtonStyle(0) & UITB_PRESSED, 0u) << c.what;
        EXPECT_EQ(bar.GetPressedIndex(), -1) << c.what;
        EXPECT_NE(::GetCapture(), bar.GetSafeHwnd()) << c.what << ": the capture is given back";
    }
}

TEST_F(ToolBarInputTest, DisabledItemCannotBePressed)
{
    Fill({kExit, kDisabled});
    // Enabled on the bar until the frame is asked: the press asks it.
    MoveTo(ItemPoint(1));
    Button(TRUE);
    EXPECT_EQ(bar.GetPressedIndex(), -1);
    EXPECT_EQ(bar.GetButtonStyle(1) & UITB_PRESSED, 0u);
    EXPECT_NE(bar.GetButtonStyle(1) & UITB_DISABLED, 0u) << "the press asked the frame and it disabled the item";
    Button(FALSE);
    EXPECT_TRUE(frame->commands.empty());
    // Leaving and coming back makes the bar judge the hover anew, now that the press has set the
    // disabled bit.
    MoveTo(FramePoint(300, 250));
    MoveTo(ItemPoint(1));
    EXPECT_EQ(bar.GetHotIndex(), -1) << "a disabled item is not hot";
    Click(ItemPoint(1));
    EXPECT_TRUE(frame->commands.empty());
}

TEST_F(ToolBarInputTest, UserToolItemRunsItsToolThoughTheFrameHasNoHandlerForIt)
{
    // Hands out ids from 41001 to 41003 and builds its tools from the runtime class given, which
    // is why CRecordingTool needs dynamic creation.
    CUserToolsManager tools(kFirstTool, kLastTool, RUNTIME_CLASS(CRecordingTool));
    CUIUserTool* tool = tools.CreateNewTool();
    ASSERT_NE(tool, nullptr);
    g_toolRuns = 0;
    Fill({kExit, tool->GetCommandId()});
    Click(ItemPoint(1));
    EXPECT_EQ(g_toolRuns, 1) << "the click ran the tool";
    EXPECT_EQ(bar.GetButtonStyle(1) & UITB_DISABLED, 0u) << "no handler, yet the tool's item stays enabled";
    EXPECT_TRUE(frame->commands.empty()) << "the tool runs instead of a command to the frame";
}

TEST_F(ToolBarInputTest, CheckItemTogglesOnEachClick)
{
    Fill({kExit, kCheck});
    bar.SetButtonStyle(1, UITB_CHECKBOX);
    Click(ItemPoint(1));
    EXPECT_NE(bar.GetButtonStyle(1) & UITB_CHECKED, 0u) << "first click checks";
    Click(ItemPoint(1));
    EXPECT_EQ(bar.GetButtonStyle(1) & UITB_CHECKED, 0u) << "second click unchecks";
    // Sets the indeterminate bit with the checked bit clear, so the checked state tested below can
    // only come from the click.
    bar.SetButtonStyle(1, UITB_CHECKBOX | UITB_INDETERMINATE);
    Click(ItemPoint(1));
    // Masking with both bits and comparing with one proves two things at once: checked is set and
    // indeterminate is gone.
    EXPECT_EQ(bar.GetButtonStyle(1) & (UITB_CHECKED | UITB_INDETERMINATE), (UINT)UITB_CHECKED)
        << "an indeterminate item loses that state and is checked";
    // Toggling is done besides sending the command, so three clicks leave three entries.
    EXPECT_EQ(frame->commands, std::vector<UINT>({kCheck, kCheck, kCheck}));
}

TEST_F(ToolBarInputTest, LeavingTheBarOrMovingOntoAChildEndsHotTracking)
{
    Fill({kExit, kAbout});
    CRect client;
    bar.GetClientRect(&client);
    CRect last;
    bar.GetButtonRect(1, &last);
    // A child control to the right of the items.
    HWND child = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, last.right + 30, 1, 40,
                                   client.Height() - 2, bar.GetSafeHwnd(), nullptr, ::GetModuleHandleA(nullptr),
                                   nullptr);
    ASSERT_NE(child, nullptr);
    Pump(30);
    // The child starts 30 pixels right of the last item and is 40 wide, so an offset of 50 is its
    // middle.
    CPoint onChild(last.right + 50, client.Height() / 2);
    bar.ClientToScreen(&onChild);
    struct Case
    {
        const char* what;
        CPoint to;
    } cases[] = {{"out of the bar", FramePoint(300, 250)}, {"onto a child of the bar", onChild}};
    for (const Case& c : cases) {
        MoveTo(ItemPoint(0));
        ASSERT_EQ(bar.GetHotIndex(), 0) << c.what;
        EXPECT_TRUE(bar.IsTrackingLeave()) << c.what << ": the first move arms leave tracking";
        // Emptied after the hover, so that the last prompt seen below must come from leaving the
        // item.
        frame->prompts.clear();
        MoveTo(c.to);
        // The leave message is posted by the system some time after the move, so the checks wait
        // until the bar has noticed where the pointer is.
        ASSERT_TRUE(PumpUntilPointerNoticed(bar.GetSafeHwnd())) << c.what;
        EXPECT_EQ(bar.GetHotIndex(), -1) << c.what << ": WM_MOUSELEAVE cleared the hot item";
        EXPECT_FALSE(bar.IsTrackingLeave()) << c.what;
        ASSERT_FALSE(frame->prompts.empty()) << c.what;
        EXPECT_EQ(frame->prompts.back(), (WPARAM)0xE001) << c.what << ": idle prompt";
    }
    ::DestroyWindow(child);
}

TEST_F(ToolBarInputTest, TooltipShowsOnARestingCursorWithTheShortcut)
{
    Fill({kExit, kAbout});
    ACCEL accel = {FVIRTKEY | FCONTROL, 'Q', (WORD)kExit};
    frame->m_hAccelTable = ::CreateAcceleratorTableA(&accel, 1);
    CUIAccelManager keyboard;
    HWND tip = bar.GetToolTipWindow();
    ASSERT_NE(tip, nullptr);
    MoveTo(ItemPoint(0));
    // The tooltip appears only after its delay, so the test polls for it instead of sleeping for a
    // fixed time.
    ASSERT_TRUE(PumpUntil([tip] { return ::IsWindowVisible(tip) != FALSE; }))
        << "the tooltip never appeared over a resting cursor";
    char text[128] = {};
    ::GetWindowTextA(tip, text, sizeof(text));
    CString keys; // the keyboard driver's names: "Ctrl" or "Control"
    CUIAccelKeyFormatter(&accel).ToText(keys);
    EXPECT_EQ(std::string(text), "Exit (" + std::string((LPCSTR)keys) + ")");
    MoveTo(FramePoint(300, 250));
    ASSERT_TRUE(PumpUntilPointerNoticed(bar.GetSafeHwnd()));
    EXPECT_FALSE(::IsWindowVisible(tip)) << "the tooltip goes when the cursor leaves";
    ::DestroyAcceleratorTable(frame->m_hAccelTable);
    // Leaves the frame without a handle to the table just destroyed.
    frame->m_hAccelTable = nullptr;
}

// The text of the bar's tooltip on show, empty when none shows.
std::string TipShown(HWND tip)
{
    char text[128] = {};
    if (::IsWindowVisible(tip) && ::GetWindowTextA(tip, text, sizeof(text)) > 0)
        return text;
    return std::string();
}

// Waits for the bar's tooltip to show; its text, or empty when it never
// showed.
std::string TipShownOnceUp(HWND tip)
{
    // The result of the wait is ignored: on a timeout the read below simply gives an empty string,
    // and the caller's comparison fails with that.
    PumpUntil([tip] { return !TipShown(tip).empty(); });
    return TipShown(tip);
}

TEST_F(ToolBarInputTest, ChildWindowOverAnItemKeepsTheItemsTooltipAway)
{
    Fill({kExit, kAbout});
    CRect first;
    bar.GetButtonRect(0, &first);
    // A static picture over the first item: it lets the mouse through to
    // the bar, but the point belongs to it, not to the item beneath.
    HWND child = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, first.left, first.top,
                                   first.Width(), first.Height(), bar.GetSafeHwnd(), (HMENU)(INT_PTR)0x4321,
                                   ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(child, nullptr);
    Pump(30);
    HWND tip = bar.GetToolTipWindow();
    ASSERT_NE(tip, nullptr);
    // Item 1 acts as the control: its tooltip showing proves that tooltips work here, so silence
    // over item 0 means something.
    MoveTo(ItemPoint(1));
    ASSERT_EQ(TipShownOnceUp(tip), "About") << "an item without a child shows its tooltip";
    // Once the bar has seen the pointer over the child and the timers the
    // tooltip sets for several times its own delays have fired, the item's
    // tip would have shown had it been asked.
    const DWORD delay = (DWORD)::SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0);
    // Going straight from an item whose tip is up also covers the quicker switch between
    // neighbouring tips.
    MoveTo(ItemPoint(0));
    // With an initial delay of 500 ms this waits until timers 2000 ms ahead are due. The pointer
    // check comes first, since waiting is pointless until the bar knows of the move.
    ASSERT_TRUE(PumpUntilPointerNoticed(bar.GetSafeHwnd()) && PumpUntilTimersDue(4 * delay));
    EXPECT_EQ(TipShown(tip), "") << "the first item's tooltip showed over the child";
    ::DestroyWindow(child);
}

TEST_F(ToolBarInputTest, EscapeInKeyboardModeGivesTheFocusBack)
{
    Fill({kExit, kAbout});
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(20, 200, 200, 230), frame, 1001));
    // The edit must hold the focus before the bar takes it, or the bar would have some other
    // window to give it back to.
    edit.SetFocus();
    Pump(20);
    bar.SetFocus();
    Pump(20);
    ASSERT_EQ(::GetFocus(), bar.GetSafeHwnd());
    EXPECT_EQ(bar.GetSavedFocus(), edit.GetSafeHwnd()) << "the bar keeps the window it took the focus from";
    bar.SetSelectedButton(1);
    EXPECT_EQ(bar.GetKeyboardIndex(), 1);
    Key(VK_ESCAPE);
    EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd()) << "Escape gives the focus back";
    EXPECT_EQ(bar.GetSavedFocus(), nullptr);
    // The control is a local object, so its window is destroyed before the object goes out of
    // scope.
    edit.DestroyWindow();
}

// A popup with two commands, first and first + 1. The caller owns the handle and destroys it.
HMENU MakeMenu(UINT first)
{
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_STRING, first, "&One");
    ::AppendMenuA(menu, MF_STRING, first + 1, "&Two");
    return menu;
}

TEST_F(ToolBarInputTest, PressOpensAMenuItemAndDropNextMenuWraps)
{
    const char* titles[] = {"&File", "&Edit", "&View", "&Help"};
    for (int i = 0; i < 4; i++) {
        // The ids are 300 and 301 for File, 310 and 311 for Edit, and so on, so no two menus share
        // a command. The handle is destroyed right after the insertion, so the item must not rely
        // on it when it opens later.
        HMENU menu = MakeMenu(300 + 10 * (UINT)i);
        ASSERT_GE(bar.InsertButton(new CUIToolbarMenuButton(0, menu, -1, titles[i])), 0);
        ::DestroyMenu(menu);
    }
    bar.InsertButton(new CUIToolbarButton(kExit, -1, "Exit"));
    bar.GetButton(2)->m_nStyle |= UITB_DISABLED;   // View: skipped when stepping
    Relayout();
    // The cast holds for indices 0 to 3 only; item 4 is the plain Exit button.
    auto menuItem = [&](int i) { return static_cast<CUIToolbarMenuButton*>(bar.GetButton(i)); };

    EXPECT_FALSE(bar.DropNextMenu()) << "no menu open";
    Click(ItemPoint(3));
    ASSERT_NE(menuItem(3)->GetPopup(), nullptr) << "a press on a menu item opens its popup";
    EXPECT_EQ(bar.GetPressedIndex(), -1);
    EXPECT_TRUE(frame->commands.empty()) << "the release of the opening press chooses nothing";

    // Each case starts where the one before ended: 3, 0, 1, 3, 1, 0, 3. Forward from Help the step
    // passes the plain Exit item and wraps to File; from Edit it skips the disabled View to reach
    // Help; back from File it wraps to Help. Reordering the rows breaks the chain.
    struct Case
    {
        BOOL next;
        int from;
        int to;
    } cases[] = {{TRUE, 3, 0}, {TRUE, 0, 1}, {TRUE, 1, 3}, {FALSE, 3, 1}, {FALSE, 1, 0}, {FALSE, 0, 3}};
    for (const Case& c : cases) {
        ASSERT_NE(menuItem(c.from)->GetPopup(), nullptr) << "open before the step from " << c.from;
        EXPECT_TRUE(c.next ? bar.DropNextMenu() : bar.DropPreviousMenu());
        Pump(20);
        EXPECT_EQ(menuItem(c.from)->GetPopup(), nullptr) << (c.next ? "next" : "previous") << " from " << c.from;
        EXPECT_NE(menuItem(c.to)->GetPopup(), nullptr) << (c.next ? "next" : "previous") << " from " << c.from;
        // Starts at -1 so that an index left unset cannot pass for item 0.
        int open = -1;
        EXPECT_EQ(bar.GetDroppedMenuButton(&open), bar.GetButton(c.to));
        EXPECT_EQ(open, c.to);
    }
    // The last case ended with Help open; its popup is let go before the other menus are disabled.
    menuItem(3)->OnPopupDestroyed();
    Pump(20);

    // A single menu item: nothing to step to.
    for (int i : {0, 1, 2})
        bar.GetButton(i)->m_nStyle |= UITB_DISABLED;
    bar.GetButton(3)->m_nStyle &= ~(UINT)UITB_DISABLED;
    // Opens the menu by calling the item directly, without the mouse; FALSE asks for no delay.
    ASSERT_TRUE(menuItem(3)->HandleClick(&bar, FALSE));
    // TRUE although nothing moves: the result tells that a menu is open, not that another one was
    // opened. With no menu open the same call gave FALSE above.
    EXPECT_TRUE(bar.DropNextMenu());
    EXPECT_NE(menuItem(3)->GetPopup(), nullptr) << "the only menu item stays open";
    menuItem(3)->OnPopupDestroyed();
    Pump(20);
}

TEST_F(ToolBarInputTest, MnemonicOpensTheMenuOrPostsTheCommand)
{
    HMENU menu = MakeMenu(300);
    ASSERT_GE(bar.InsertButton(new CUIToolbarMenuButton(0, menu, -1, "&File")), 0);
    ::DestroyMenu(menu);
    struct Item
    {
        UINT id;
        const char* text;
    } items[] = {{kAbout, "&About"}, {0, "&Zero"}};
    for (const Item& it : items) {
        CUIToolbarButton* item = new CUIToolbarButton(it.id, -1, it.text);
        item->m_showText = TRUE;
        ASSERT_GE(bar.InsertButton(item), 0);
    }
    Relayout();
    // Run after the items and their labels are in place, since the mnemonics come from the letters
    // marked with & in the labels.
    bar.RebuildMnemonics();

    EXPECT_TRUE(bar.ProcessMnemonic('A'));
    // The command is posted rather than sent, so it reaches the frame only once messages are
    // pumped.
    Pump(20);
    EXPECT_EQ(frame->commands, std::vector<UINT>({kAbout})) << "a plain item's command is posted";
    EXPECT_FALSE(bar.ProcessMnemonic('Z')) << "command 0 posts nothing";
    EXPECT_FALSE(bar.ProcessMnemonic('Q')) << "no item with that mnemonic";
    EXPECT_TRUE(bar.ProcessMnemonic('F'));
    CUIToolbarMenuButton* file = static_cast<CUIToolbarMenuButton*>(bar.GetButton(0));
    EXPECT_NE(file->GetPopup(), nullptr) << "a menu item's mnemonic opens its popup";
    EXPECT_EQ(bar.GetKeyboardIndex(), 0);
    Pump(20);
    // Still only About's command: neither the refused keys nor opening the File menu added one.
    EXPECT_EQ(frame->commands.size(), 1u);
    file->OnPopupDestroyed();
    Pump(20);
}

TEST_F(ToolBarInputTest, HelpHitTestGivesTheCommandsHelpId)
{
    Fill({kAbout});
    ASSERT_GE(bar.InsertButton(new CUIToolbarButton(SC_CLOSE, -1, "Close")), 0);
    // A maximised document window's minimise button, as the menu bar has.
    ASSERT_GE(bar.InsertButton(new CUIToolbarMenuButtonsButton(SC_MINIMIZE)), 0);
    Relayout();
    CRect client;
    bar.GetClientRect(&client);
    CRect about, close, minimise;
    bar.GetButtonRect(0, &about);
    bar.GetButtonRect(1, &close);
    bar.GetButtonRect(2, &minimise);
    // A plain command's help id is 0x10000 plus the command: About is 57664, or 0xE100, giving
    // 0x1E100. System commands are first folded into the 0xEF00 range by their offset from 0xF000
    // divided by 16: SC_CLOSE, 0xF060, becomes 0xEF06 and so 0x1EF06, and SC_MINIMIZE, 0xF020,
    // becomes 0x1EF02.
    struct Case
    {
        const char* what;
        CPoint point;
        LRESULT id;
    } cases[] = {
        {"system command", close.CenterPoint(), 0x1EF06},
        {"document window's button: its system command", minimise.CenterPoint(), 0x1EF02},
        {"plain command", about.CenterPoint(), 0x10000 + (LRESULT)kAbout},
        {"no item", CPoint(client.left, client.bottom / 2), -1},
    };
    for (const Case& c : cases) {
        // Switched on again for each case, because every hit that finds an id switches it off.
        CUIToolBar::SetHelpModeHook(TRUE);
        const LRESULT id = bar.SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(c.point.x, c.point.y));
        EXPECT_EQ(id, c.id) << c.what;
        // A miss returns -1, so help mode goes on and the user can point again.
        EXPECT_EQ(CUIToolBar::IsHelpModeHookInstalled(), id <= 0) << c.what << ": a found id ends help mode";
    }
}

TEST_F(ToolBarInputTest, HelpModeHookHotTracksTheBarUnderTheCursor)
{
    Fill({kExit, kAbout});
    MoveTo(FramePoint(300, 250));
    CUIToolBar::SetHelpModeHook(TRUE);
    ASSERT_TRUE(CUIToolBar::IsHelpModeHookInstalled());
    MoveTo(ItemPoint(1));
    EXPECT_EQ(bar.GetHotIndex(), 1) << "the hook tracks the item under the cursor";
    MoveTo(FramePoint(300, 250));
    EXPECT_EQ(bar.GetHotIndex(), -1) << "leaving the bar clears its hot item";
    MoveTo(ItemPoint(0));
    EXPECT_EQ(bar.GetHotIndex(), 0);
    // The cursor still rests on item 0 here, so the cleared hot item must come from ending the
    // mode and not from a move.
    CUIToolBar::SetHelpModeHook(FALSE);
    EXPECT_EQ(bar.GetHotIndex(), -1) << "the end of help mode cancels every bar";
}

// ---- Items whose own click takes them out of the bar ----

// A deleted leaving item's storage is kept and holds a tombstone, a plain
// item that counts the class queries made of it: a bar that asks a deleted
// item anything is caught every time, not only when the freed memory
// happens to have been reused.
int g_tombstoneQueries = 0;
class CTombstone : public CUIToolbarButton
{
public:
    // Counts the query and then answers as a plain item would, so a bar that wrongly asks carries
    // on and the test reports a count instead of crashing.
    CRuntimeClass* GetRuntimeClass() const override
    {
        g_tombstoneQueries++;
        return CUIToolbarButton::GetRuntimeClass();
    }
};
// Storage of deleted leaving items, each block holding a live CTombstone until EmptyGraves runs.
std::vector<void*> g_graves;

void EmptyGraves()
{
    for (void* grave : g_graves) {
        // The tombstone was built by placement new, so its destructor is called by hand and the
        // raw storage is released separately.
        static_cast<CTombstone*>(grave)->~CTombstone();
        ::operator delete(grave);
    }
    g_graves.clear();
    // Zeroed last, so nothing counted while the tombstones are destroyed reaches the next case.
    g_tombstoneQueries = 0;
}

const UINT kLeaving = 40003;

// When the item's own handler rebuilds its bar without it: at the press
// (the show-all row of a personalised menu), through its command (a
// window's button whose command takes the window's items away), or at its
// double click (the document icon that closes its window).
enum class Leaves
{
    OnPress,
    OnCommand,
    OnDoubleClick
};

// Called while the leaving item's own click is still being handled, so the bar must get through
// the rest of that click without the item. Exit and About take its place, with Exit at the index
// the item had.
void RebuildWithoutLeaving(CUIToolBar& bar)
{
    bar.RemoveAllButtons();
    for (UINT id : {kExit, kAbout})
        bar.InsertButton(new CUIToolbarButton(id, -1, "Item"));
    bar.AdjustLayout();
}

class CLeavingItem : public CUIToolbarButton
{
public:
    explicit CLeavingItem(Leaves when) : CUIToolbarButton(kLeaving, -1, "Leave"), m_when(when) {}
    // Runs after the destructors, when the object is gone but its memory is not. Instead of
    // freeing the memory it builds the tombstone there, so stale pointers to the item now reach
    // the tombstone.
    static void operator delete(void* storage)
    {
        static_assert(sizeof(CLeavingItem) >= sizeof(CTombstone), "a tombstone fits in the storage");
        ::new (storage) CTombstone;
        g_graves.push_back(storage);
    }
    BOOL HandleClick(CWnd* bar, BOOL delay) override
    {
        // FALSE leaves the press to the bar, which then treats the item as an ordinary button and
        // sends its command on release; TRUE says the item has dealt with the press itself.
        if (m_when != Leaves::OnPress || delay)
            return FALSE;
        RebuildWithoutLeaving(*static_cast<CUIToolBar*>(bar));
        return TRUE;
    }
    void HandleDoubleClick(CWnd* bar) override
    {
        if (m_when == Leaves::OnDoubleClick)
            RebuildWithoutLeaving(*static_cast<CUIToolBar*>(bar));
    }

private:
    Leaves m_when;
};

TEST_F(ToolBarInputTest, ItemWhoseClickRebuildsItsBarIsNotUsedAfterItGoes)
{
    // The press case expects no command, because the item is gone before the release. The
    // double-click case expects one, sent by the first of its two clicks before the second reaches
    // HandleDoubleClick.
    struct Case
    {
        const char* what;
        Leaves when;
        std::vector<UINT> commands;
    } cases[] = {
        {"the press rebuilds the bar", Leaves::OnPress, {}},
        {"the command rebuilds the bar", Leaves::OnCommand, {kLeaving}},
        {"the double click rebuilds the bar", Leaves::OnDoubleClick, {kLeaving}},
    };
    for (const Case& c : cases) {
        EmptyGraves();
        bar.RemoveAllButtons();
        frame->commands.clear();
        // Captures the bar and the current case by reference, so it is replaced for each case and
        // cleared after the loop, before those references end.
        frame->onCommand = [&](UINT id) {
            if (c.when == Leaves::OnCommand && id == kLeaving)
                RebuildWithoutLeaving(bar);
        };
        ASSERT_GE(bar.InsertButton(new CLeavingItem(c.when)), 0);
        Relayout();
        Pump(::GetDoubleClickTime() + 50);   // no double click with the last case's clicks
        if (c.when == Leaves::OnDoubleClick)
            DoubleClick(ItemPoint(0));
        else
            Click(ItemPoint(0));
        Pump(50);
        EXPECT_EQ(g_tombstoneQueries, 0) << c.what << ": the bar asked the deleted item";
        // Exactly one grave: none would mean the item was never deleted, two that it was deleted
        // twice.
        EXPECT_EQ(g_graves.size(), 1u) << c.what << ": the item is deleted once the click is over";
        EXPECT_EQ(Ids(), std::to_string(kExit) + "," + std::to_string(kAbout)) << c.what;
        EXPECT_EQ(frame->commands, c.commands) << c.what;
        EXPECT_EQ(bar.GetPressedIndex(), -1) << c.what;
        // The new items sit under the cursor where the pressed one was, so a press state kept by
        // index would show on them.
        for (int i = 0; i < bar.GetButtonCount(); i++)
            EXPECT_EQ(bar.GetButtonStyle(i) & UITB_PRESSED, 0u) << c.what << ": item " << i << " looks pressed";
        EXPECT_NE(::GetCapture(), bar.GetSafeHwnd()) << c.what;
    }
    frame->onCommand = nullptr;
    bar.RemoveAllButtons();
    EmptyGraves();
}

// ---- Customise press: the drag ----

class ToolBarDragTest : public ToolBarInputTest
{
protected:
    // The base fixture comes first, since the landing window needs the frame and the registration
    // needs OLE. Items are inserted before customise mode starts.
    void SetUp() override
    {
        ToolBarInputTest::SetUp();
            // Not a static control: those are transparent to the hit test that
        // finds the window under a drag.
        ASSERT_TRUE(landing.CreateEx(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VISIBLE,
                                     CRect(320, 180, 560, 320), frame, 1002));
        ASSERT_TRUE(target.Register(&landing));
        Fill({kExit, kAbout, kCheck});
        CUIToolBar::SetCustomizeMode(TRUE);
    }
    void TearDown() override
    {
        // The registration is tied to the window handle, so it is revoked while the window still
        // exists; the base class then destroys the frame, which is the landing window's parent.
        target.Revoke();
        landing.DestroyWindow();
        ToolBarInputTest::TearDown();
    }
    // Presses item 1 with the real mouse and lets a helper thread play the
    // rest of the drag while the drag loop holds this thread.
    void DragAboutItem(const std::vector<INPUT>& rest)
    {
        MoveTo(ItemPoint(1));
        // Only queues the press. The drag loop starts when the press is dispatched during the next
        // call, by which time the rest of the input must be ready to be played from the other
        // thread.
        Send(ButtonInput(TRUE));
        ASSERT_TRUE(PlayWhilePumping(rest));
        PumpUntilInputHandled();
    }
    // Moves in steps instead of one jump: first off the item's centre by 12 and then 40 pixels
    // down, so that the drag begins, then to the goal. The extra pixel at the end gives the drag
    // loop one more move there before the release.
    std::vector<INPUT> MoveAway(CPoint to)
    {
        const CPoint from = ItemPoint(1);
        return {MouseMoveInput(CPoint(from.x + 2, from.y + 12)), MouseMoveInput(CPoint(from.x + 10, from.y + 40)),
                MouseMoveInput(to), MouseMoveInput(CPoint(to.x + 1, to.y + 1))};
    }

    CWnd landing;
    CAcceptingTarget target;
};

TEST_F(ToolBarDragTest, DragOutcomeDependsOnWhereAndHowItEnds)
{
    const std::string before = Ids();   // "57665,57664,40002"
    // The landing window spans 320 to 560 by 180 to 320 in the frame's client area, so (440, 250)
    // is its centre and (120, 250) lies well to its left.
    const CPoint nowhere = FramePoint(120, 250);
    const CPoint onTarget = FramePoint(440, 250);
    struct Case
    {
        const char* what;
        CPoint to;
        bool ctrl;
        bool escape;
        const char* after;
        size_t droppedOnTarget;
    } cases[] = {
        {"dropped where nothing accepts it", nowhere, false, false, "57665,40002", 0},
        {"moved to another bar", onTarget, false, false, "57665,40002", 1},
        {"copied to another bar with Ctrl", onTarget, true, false, "57665,57664,40002", 1},
        {"cancelled with Escape", nowhere, false, true, "57665,57664,40002", 0},
    };
    for (const Case& c : cases) {
        // An earlier case may have lost About, so each one starts from the full set of three.
        bar.RemoveAllButtons();
        Fill({kExit, kAbout, kCheck});
        ASSERT_EQ(Ids(), before);
        target.dropped.clear();
        std::vector<INPUT> rest = MoveAway(c.to);
        // Wine takes the modifier keys from the X pointer events of each
        // move: Ctrl goes down after the last move and stays until the drag
        // loop has seen the release.
        if (c.ctrl)
            rest.insert(rest.end(), {KeyInput(VK_CONTROL, TRUE), Pause(), Pause()});
        // Escape comes before the release, so the drag has already been cancelled when the button
        // goes up.
        if (c.escape)
            rest.insert(rest.end(), {KeyInput(VK_ESCAPE, TRUE), KeyInput(VK_ESCAPE, FALSE)});
        rest.push_back(ButtonInput(FALSE));
        if (c.ctrl)
            rest.insert(rest.end(), {Pause(), Pause(), KeyInput(VK_CONTROL, FALSE)});
        DragAboutItem(rest);
        // Dropping on nothing removes the item just as a move does; only a copy or a cancelled
        // drag leaves all three in place.
        EXPECT_EQ(Ids(), c.after) << c.what;
        EXPECT_EQ(target.dropped.size(), c.droppedOnTarget) << c.what;
        if (!target.dropped.empty())
            EXPECT_EQ(target.dropped[0], kAbout) << c.what << ": the dragged item travels in the data";
        // Holds for the cancelled case too, and so shows that its unchanged bar is not due to a
        // drag that never began.
        EXPECT_TRUE(CUIToolBar::GetDragSource().m_dragStarted) << c.what;
        EXPECT_TRUE(frame->commands.empty()) << c.what << ": customise mode sends no command";
    }
}

TEST_F(ToolBarDragTest, ReleaseInPlaceSelectsTheItemAndChangesNothing)
{
    const CPoint at = ItemPoint(1);
    // One pixel is too small a move to begin a drag, so the press and release count as a plain
    // selection.
    DragAboutItem({MouseMoveInput(CPoint(at.x + 1, at.y)), ButtonInput(FALSE)});
    EXPECT_EQ(Ids(), "57665,57664,40002");
    EXPECT_EQ(bar.GetSelectedIndex(), 1) << "the pressed item is selected";
    EXPECT_EQ(CUIToolBar::GetSelectedToolbar(), &bar);
    EXPECT_TRUE(target.dropped.empty());
    EXPECT_TRUE(frame->commands.empty());
}

// Needs neither the frame nor input, so it stands outside the fixture and gives the bar a bare
// popup as its parent.
TEST(ToolBarCursors, DragCursorsAreLoadedIntoTheGlobalData)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "STATIC", "", WS_POPUP, CRect(0, 0, 100, 50), nullptr, 0));
    CUIToolBar bar;
    ASSERT_TRUE(bar.CreateBar(&parent, WS_CHILD | CBRS_ALIGN_TOP, 0xE800));
    const CGlobalUIData& data = GetGlobalData();
    EXPECT_NE(data.cursorDragA, nullptr) << "resource 0x7904";
    EXPECT_NE(data.cursorDragB, nullptr) << "resource 0x7905";
    // System cursors are shared, so loading the same one again gives the same handle and the two
    // can be compared directly.
    EXPECT_EQ(data.cursorSizeAll, ::LoadCursorA(nullptr, (LPCSTR)IDC_SIZEALL));
    // The child window goes before its parent, while both local objects are still alive.
    bar.DestroyWindow();
    parent.DestroyWindow();
}

} // namespace
