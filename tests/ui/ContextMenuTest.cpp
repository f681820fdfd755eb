// Context menus and user tools: registering menus, showing one at a point
// or inside a window, tracking one modally with real clicks (and a WM_QUIT
// arriving meanwhile), the customised layout through the registry, the
// bars' own context menu, and the user-tools list.
#include "InputSupport.h"
#include "UiTestSupport.h"
#include "DamagedValues.h"
#include "DockTestFrame.h"

#include <stdlib.h>
#include <string>
#include <vector>
#include "framework/Archive.h"
#include "framework/CmdTarget.h"
#include "framework/Wnd.h"
#include "res/frame_ids.h"
#include "res/resource.h"
#include "ui/customize/MenuBarFileCache.h"
#include "ui/customize/UserTool.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/ControlBar.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/Registry.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/UserToolsManager.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/UIDialog.h"

using namespace uitest;

namespace {

// The application object: the framework's application with the toolkit's
// workspace as its second base, as the program has it.
class CContextApp : public CWinApp, public CUIWorkspace
{
public:
    // The title goes to CWinApp and is also the part of the registry path that the fixture deletes
    // before and after a test, so it has to differ from that of other applications on the machine.
    explicit CContextApp(LPCSTR title) : CWinApp(title), CUIWorkspace(TRUE) {}
};

// The frame helper's part a popup needs: keys go to the open popup.
class CContextFrame : public CTestDockFrame
{
public:
    // Ids of the menu commands that reached this frame, in order of arrival. Tests read it both
    // ways: one entry proves that a command was sent, and an empty list proves that a choice was
    // returned or run elsewhere.
    std::vector<UINT> commands;

    // Returning TRUE for a key means the message loop does not dispatch it as well, so the focused
    // window never sees a key that the popup has had. Only WM_KEYDOWN is diverted; the matching
    // WM_KEYUP takes the normal route.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // The pointer is read afresh for each message because the previous key may have closed the
        // popup.
        CUIPopupMenu* popup = ActivePopupMenu;
        if (popup && ::IsWindow(popup->GetSafeHwnd()) && pMsg->message == WM_KEYDOWN) {
            popup->SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
            return TRUE;
        }
        return CTestDockFrame::PreTranslateMessage(pMsg);
    }
    // The commands of the test menus have handlers here.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // MFC greys a menu item that has no handler, and a greyed item cannot be clicked, so the
        // update request is answered here on behalf of handlers that do not exist. With these
        // bounds kOpen (1001) is enabled, while ids from 0xF000 up, where the system commands lie,
        // go to the base class.
        if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra && nID >= 1000 && nID < 0xF000) {
            static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
            return TRUE;
        }
        return CTestDockFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A zero lParam and a zero high word mark a menu choice: a control notification carries
        // the control's window in lParam, and an accelerator has 1 in the high word. The command
        // is recorded and goes no further, so the base class cannot act on it.
        if (message == WM_COMMAND && lParam == 0 && HIWORD(wParam) == 0 && LOWORD(wParam) >= 1000) {
            commands.push_back(LOWORD(wParam));
            return 0;
        }
        return CTestDockFrame::WindowProc(message, wParam, lParam);
    }
};

// A docked bar of fixed size that records the auto-hide switch the docking
// subsystem would perform.
class CMenuTestBar : public CUIControlBar
{
public:
    int autoHideToggles = 0;
    // Fixed sizes keep the click points of the tests valid: 160 by 24 when horizontal, so a point
    // 40 pixels from the left edge at half height is on the bar.
    CSize CalcLayoutSize(BOOL, BOOL horizontal) override { return horizontal ? CSize(160, 24) : CSize(24, 160); }
    // Replaces the real switch with a count, so a test can tell that the menu command arrived
    // without the bar being moved or hidden.
    void FlipAutoHide() override { autoHideToggles++; }
};

// Gives the centre of a command's row in screen coordinates, which is what the simulated mouse
// needs. The row's rectangle is relative to the items bar, so the popup must be laid out first. A
// command that is not in the menu gives (-1, -1). A sub-menu entry is looked up as (UINT)-1.
CPoint ItemScreenPoint(CUIPopupMenu* popup, UINT command)
{
    CUIPopupMenuBar* items = popup->GetItemsBar();
    const int index = items->FindCommandIndex(command);
    if (index < 0)
        return CPoint(-1, -1);
    CPoint p = items->GetButton(index)->m_rect.CenterPoint();
    items->ClientToScreen(&p);
    return p;
}

// Flattens a bar into one comparable string, with "|" standing for a separator. The menu from
// MakeTrackedMenu gives "1001,1002,|,1003", and a bar without buttons gives an empty string.
std::string ItemIds(CUIToolBar* bar)
{
    std::string s;
    for (int i = 0; i < bar->GetButtonCount(); i++) {
        if (!s.empty())
            s += ",";
        s += bar->GetButton(i)->IsSeparator() ? "|" : std::to_string(bar->GetItemId(i));
    }
    return s;
}

// What the user does while a menu is tracked: the tracking loop is modal,
// so the hand is played by a thread timer that the loop itself dispatches.
// It waits for the popup, records what it shows, then acts.
struct Hand
{
    enum Action
    {
        clickItem,
        pressEscape,
        postQuit,
    };
    Action action = clickItem;
    UINT command = 0;
    // Position in the script that HandTick plays: 0 waits for the popup, 1 moves onto the item, 2
    // presses, 3 releases, and 9 means finished, which lands in the default branch.
    int step = 0;
    CPoint target;
    // Ticks counted since the script finished; they measure how long the popup has stayed open
    // after the last input.
    int idleTicks = 0;
    // When set, the hand also checks that this dialog reports the tracked popup as its open one.
    // Null leaves registeredWithDialog FALSE.
    CUIDialog* dialog = nullptr;
    // What the open popup showed.
    BOOL registeredWithDialog = FALSE;
    // Stays FALSE if no popup became visible. Check it first, because the other recorded fields
    // then still hold their defaults and say nothing about the menu.
    BOOL sawPopup = FALSE;
    BOOL tracking = FALSE;
    std::string items;
    // One style per row, separators included, in the order the rows appear.
    std::vector<UINT> styles;
    UINT itemStyle = 0;
};
// A global, because a timer without a window passes its callback no pointer of the caller's. It
// also outlives HandScope, so a test can read what was recorded after tracking has ended.
Hand g_hand;

// Does one thing per tick and returns, so the modal loop can process each piece of input before
// the next one is sent. Sending move, press and release together would leave no time for the popup
// to react to the move.
void CALLBACK HandTick(HWND, UINT, UINT_PTR, DWORD)
{
    // Looked up on each tick, since the popup may have closed since the last one.
    CUIPopupMenu* popup = ActivePopupMenu;
    switch (g_hand.step) {
    case 0:
        // Leaves step at 0, so the same test is made again 60 ms later. The timer may well fire
        // before the popup is on the screen, and an item's position is of no use until then.
        if (!Alive(popup) || !popup->IsWindowVisible())
            return;
        g_hand.sawPopup = TRUE;
        g_hand.tracking = popup->IsTrackingMode();
        g_hand.registeredWithDialog = g_hand.dialog && g_hand.dialog->GetOpenPopup() == popup;
        g_hand.items = ItemIds(popup->GetItemsBar());
        for (int i = 0; i < popup->GetItemsBar()->GetButtonCount(); i++)
            g_hand.styles.push_back(popup->GetItemsBar()->GetButtonStyle(i));
        if (g_hand.action == Hand::postQuit) {
            ::PostQuitMessage(7);
            // Set before returning so that the next tick does not post a second quit.
            g_hand.step = 9;
            return;
        }
        // Escape needs no item, so this leaves before the command lookups below, which would find
        // nothing for command 0.
        if (g_hand.action == Hand::pressEscape) {
            Send(KeyInput(VK_ESCAPE, TRUE));
            Send(KeyInput(VK_ESCAPE, FALSE));
            g_hand.step = 9;
            return;
        }
        {
            CUIPopupMenuBar* items = popup->GetItemsBar();
            g_hand.itemStyle = items->GetButtonStyle(items->FindCommandIndex(g_hand.command));
        }
        g_hand.target = ItemScreenPoint(popup, g_hand.command);
        // The pointer first stops 3 pixels to the left of the target. The move in the next tick is
        // then a real change of position, even if the pointer happened to rest on the item
        // already.
        Send(MouseMoveInput(CPoint(g_hand.target.x - 3, g_hand.target.y)));
        g_hand.step = 1;
        return;
    case 1:
        Send(MouseMoveInput(g_hand.target));
        g_hand.step = 2;
        return;
    case 2:
        Send(MouseButtonInput(MOUSEEVENTF_LEFTDOWN));
        g_hand.step = 3;
        return;
    case 3:
        Send(MouseButtonInput(MOUSEEVENTF_LEFTUP));
        g_hand.step = 9;
        return;
    // Dividing kHangMs by the 60 ms period turns the time limit into ticks: a limit of 6000 ms
    // would be the 100th tick. The test is for equality, so WM_CLOSE is sent at most once rather
    // than on each later tick.
    default:
        // A popup the hand could not close fails the test instead of
        // hanging it.
        if (++g_hand.idleTicks == (int)(kHangMs / 60) && Alive(popup))
            popup->SendMessage(WM_CLOSE);
        return;
    }
}

// Must be constructed before the call that opens the menu, since that call does not return until
// the menu is closed. Its block should end straight after that call, so that the timer does not
// act on a later popup.
class HandScope
{
public:
    HandScope(Hand::Action action, UINT command = 0, CUIDialog* dialog = nullptr)
    {
        // Clears the step and the records of the previous run; otherwise a second scope in the
        // same test would start at step 9 and do nothing.
        g_hand = Hand();
        g_hand.action = action;
        g_hand.command = command;
        g_hand.dialog = dialog;
        // With no window the system picks the timer id and returns it, so it has to be kept for
        // KillTimer. The callback runs when some loop on this thread dispatches WM_TIMER, which
        // the menu's tracking loop does.
        m_timer = ::SetTimer(nullptr, 0, 60, HandTick);
    }
    ~HandScope() { ::KillTimer(nullptr, m_timer); }

private:
    UINT_PTR m_timer;
};

enum : UINT
{
    kOpen = 1001,
    kPrint = 1002,
    kDelete = 1003,
};

// The caller owns the handle and destroys it after use; showing the menu does not take it over.
HMENU MakeTrackedMenu()
{
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_STRING, kOpen, "&Open");
    ::AppendMenuA(menu, MF_STRING, kPrint, "&Print");
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_STRING, kDelete, "&Delete");
    return menu;
}

// Popups ask the menu-layout cache for a customised layout through this.
class CCacheLayouts : public CUIMenuLayoutSource
{
public:
    // Passes the request on to the global cache. The object must stay alive while it is installed
    // with SetMenuLayoutSource.
    BOOL RestoreMenuBar(HMENU menu, CUIToolBar* bar) override { return g_menuBarFileCache.RestoreMenuBar(menu, bar); }
};

class ContextMenuTest : public ::testing::Test
{
protected:
    ContextMenuTest() : m_title(UniqueTitle("OrvaneContext")), app(m_title.c_str()) {}

    void SetUp() override
    {
        app.SetRegistryKey("");
        // An earlier run that was aborted may have left saved layouts, which would change what
        // "nothing saved yet" means.
        DeleteTree("Software\\" + m_title);
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        GetCommandImageMap()->Clear();
        // Without animation a popup has its full size and position at once, so rectangles can be
        // read straight after it is shown.
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        // Not deleted anywhere in the fixture: TearDown only destroys its window, as is usual for
        // MFC frames, which delete themselves at that point.
        frame = new CContextFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 640, 440)));
        app.m_pMainWnd = frame;
        ::SetForegroundWindow(frame->GetSafeHwnd());
        // Simulated keys and clicks go to whatever is in front on the desktop, so the frame needs
        // time to become the foreground window before a test sends them.
        Pump(100);
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion can leave a popup open, and it has to go
        // before the frame that owns it.
        if (Alive(ActivePopupMenu))
            ActivePopupMenu->SendMessage(WM_CLOSE);
        Pump(30);
        // The source that a test installs is a local object and is gone by now, so the pointer
        // must not survive into the next test.
        SetMenuLayoutSource(nullptr);
        // The cache is global; a layout left in it would count as a cached file in the next test.
        g_menuBarFileCache.CloseAll();
        // Cleared before the window is destroyed because MFC posts WM_QUIT when the application's
        // main window goes, and that message would stay in the queue for later tests.
        app.m_pMainWnd = nullptr;
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        Pump(20);
        AfxDeleteTempMaps();
        DeleteTree("Software\\" + m_title);
    }
    // The manager's key as the raw registry helpers address it.
    std::string StateKey() const
    {
        // The section path ends in a backslash. It is cut off here because callers append a
        // section that begins with its own, as in "\\ORToolBar-0...".
        std::string path = (LPCSTR)app.GetSectionPath("");
        return path.substr(0, path.size() - 1);
    }

    // Must stay declared before app: members are initialised in order of declaration, and the
    // constructor of app takes its characters from this string.
    std::string m_title;
    CContextApp app;
    CContextFrame* frame = nullptr;
};

// ---- The workspace ----

TEST_F(ContextMenuTest, WorkspaceCreatesOneManagerAndDeletesItWithItself)
{
    // Showing a menu does not create a manager on demand, unlike GetContextMenuManager further
    // down.
    EXPECT_FALSE(app.ShowPopupMenu(IDR_UI_BUTTON_MENU, CPoint(100, 100), frame)) << "no manager yet";
    {
        // The inner block ends the life of this workspace, so that its destructor's effect on the
        // global pointer can be checked while app lives on.
        CUIWorkspace workspace;
        EXPECT_TRUE(workspace.CreateContextMenuManager());
        CContextMenuManager* manager = g_contextMenuManager;
        ASSERT_NE(manager, nullptr);
        EXPECT_FALSE(workspace.CreateContextMenuManager()) << "a second one is refused";
        EXPECT_EQ(workspace.GetContextMenuManager(), manager);
    }
    EXPECT_EQ(g_contextMenuManager, nullptr) << "the workspace deleted what it made";

    CContextMenuManager* made = app.GetContextMenuManager();
    ASSERT_NE(made, nullptr) << "asking creates it";
    EXPECT_TRUE(app.ownsContextMenuManager);
    ASSERT_TRUE(made->AddMenu("Button", IDR_UI_BUTTON_MENU));
    EXPECT_TRUE(app.ShowPopupMenu(IDR_UI_BUTTON_MENU, CPoint(200, 150), frame));
    ASSERT_TRUE(Alive(ActivePopupMenu));
    CRect window;
    ActivePopupMenu->GetWindowRect(&window);
    EXPECT_EQ(window.TopLeft(), CPoint(200, 150));
    ActivePopupMenu->SendMessage(WM_CLOSE);
    Pump(20);
    // Deleting the manager directly also clears the global pointer, as the next check shows.
    delete g_contextMenuManager;
    EXPECT_EQ(g_contextMenuManager, nullptr);
}

// ---- Registering ----

TEST_F(ContextMenuTest, AddingAMenuTwiceFailsAndKeepsTheFirst)
{
    CContextMenuManager manager;
    ASSERT_TRUE(manager.AddMenu("Button", IDR_UI_BUTTON_MENU));
    UINT id = 0;
    HMENU first = manager.GetMenuByName("Button", &id);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(id, (UINT)IDR_UI_BUTTON_MENU);

    EXPECT_FALSE(manager.AddMenu("Again", IDR_UI_BUTTON_MENU)) << "the same resource id twice";
    EXPECT_EQ(manager.GetMenuById(IDR_UI_BUTTON_MENU), first) << "the first menu stays";
    EXPECT_EQ(manager.GetMenuByName("Again", &id), nullptr);
    // A failed lookup writes 0 to the id instead of leaving the value of the call before, which
    // here was the id of the button menu.
    EXPECT_EQ(id, 0u);
    EXPECT_FALSE(manager.AddMenu("Missing", 0x7777)) << "no such resource";

    // A name used again points to the newer menu.
    ASSERT_TRUE(manager.AddMenu("Button", IDR_MAINFRAME));
    EXPECT_EQ(manager.GetMenuByName("Button", &id), manager.GetMenuById(IDR_MAINFRAME));
    EXPECT_EQ(id, (UINT)IDR_MAINFRAME);
    EXPECT_TRUE(::IsMenu(first)) << "still registered under its id";
    CStringList names;
    // Put in beforehand to show that GetMenuNames empties the list. The count of 1 also shows that
    // the two menus registered as "Button" share one name.
    names.AddTail("stale");
    manager.GetMenuNames(names);
    ASSERT_EQ(names.GetCount(), 1);
    EXPECT_STREQ((LPCSTR)names.GetHead(), "Button");
}

// ---- Showing ----

TEST_F(ContextMenuTest, MenuForAWindowAtMinusOneOpensInsideItsClientAreaAndSendsToTheFrame)
{
    CContextMenuManager manager;
    ASSERT_TRUE(manager.AddMenu("Button", IDR_UI_BUTTON_MENU));
    EXPECT_FALSE(manager.ShowMenuById(0x7777, 100, 100, frame)) << "not registered";

    CWnd view;
    // The sunken edge shifts the client area away from the window's corner, so the check below can
    // tell an offset from the client area from one measured from the window. SS_NOTIFY makes a
    // static control accept mouse hits, which it otherwise passes through to its parent.
    ASSERT_TRUE(view.CreateEx(WS_EX_CLIENTEDGE, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY,
                              CRect(50, 60, 450, 300), frame, 0xE900));
    view.SetFocus();
    // The pair (-1, -1) is not a screen position here; it asks the manager to choose a place in
    // the window itself.
    ASSERT_TRUE(manager.ShowMenuById(IDR_UI_BUTTON_MENU, -1, -1, &view));
    CUIPopupMenu* popup = ActivePopupMenu;
    ASSERT_TRUE(Alive(popup));
    CPoint origin(0, 0);
    view.ClientToScreen(&origin);
    CRect window;
    popup->GetWindowRect(&window);
    EXPECT_EQ(window.TopLeft(), CPoint(origin.x + 5, origin.y + 5)) << "5 pixels inside the client area";
    // This kind of call returns while the menu is still open, so the choice has to arrive later as
    // a posted command.
    EXPECT_FALSE(popup->IsTrackingMode());
    EXPECT_EQ(ItemIds(popup->GetItemsBar()), "16910,16911,16912,|,16913,16914,16915,16916,|,16917")
        << "the first sub-menu of the resource";

    // A screenshot can be taken from outside (import -window root) while the
    // test waits ORVANE_SHOT_WAIT milliseconds.
    Pump(50);
    if (const char* wait = getenv("ORVANE_SHOT_WAIT"))
        Pump((DWORD)atoi(wait));
    Click(ItemScreenPoint(popup, ID_UI_DELETE_BUTTON));
    // The click taken, and the command it posted handled.
    ASSERT_TRUE(InputTaken::Wait(frame->GetSafeHwnd()));
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    EXPECT_FALSE(Alive(popup));
    ASSERT_EQ(frame->commands.size(), 1u) << "the child's first top-level ancestor gets the command";
    EXPECT_EQ(frame->commands[0], (UINT)ID_UI_DELETE_BUTTON);
    EXPECT_TRUE(::IsMenu(manager.GetMenuById(IDR_UI_BUTTON_MENU))) << "the popup left the registered menu alone";
    EXPECT_TRUE(::IsMenu(::GetSubMenu(manager.GetMenuById(IDR_UI_BUTTON_MENU), 0)));
    view.DestroyWindow();
}

TEST_F(ContextMenuTest, ANewMenuClosesTheWholeChainThatIsOpen)
{
    CContextMenuManager manager;
    // Once attached to withSub this menu belongs to it, and destroying withSub at the end destroys
    // both. A separate DestroyMenu for it would be one too many.
    HMENU sub = ::CreatePopupMenu();
    ::AppendMenuA(sub, MF_STRING, 1010, "&Small");
    HMENU withSub = ::CreatePopupMenu();
    ::AppendMenuA(withSub, MF_STRING, kOpen, "&Open");
    ::AppendMenuA(withSub, MF_POPUP, (UINT_PTR)sub, "&View");
    CUIPopupMenu* first = manager.ShowMenu(withSub, 100, 100, frame);
    ASSERT_TRUE(Alive(first));
    CUIPopupMenuBar* items = first->GetItemsBar();
    // An entry that opens a sub-menu has no command of its own and is found under (UINT)-1. It is
    // the button object that holds the popup it opened.
    CUIToolbarMenuButton* entry =
        static_cast<CUIToolbarMenuButton*>(items->GetButton(items->FindCommandIndex((UINT)-1)));
    MoveTo(ItemScreenPoint(first, (UINT)-1));
    ASSERT_TRUE(PumpUntil([&] { return Alive(entry->GetPopup()); })) << "the hovered sub-menu opened";
    CUIPopupMenu* opened = entry->GetPopup();
    // The active popup is now the inner one, not the first. A new menu that closed only the active
    // popup would leave first on the screen.
    ASSERT_EQ(ActivePopupMenu, opened);

    HMENU menu = MakeTrackedMenu();
    CUIPopupMenu* second = manager.ShowMenu(menu, 300, 200, frame);
    ASSERT_TRUE(Alive(second));
    EXPECT_FALSE(Alive(opened));
    EXPECT_FALSE(Alive(first)) << "the sub-menu's parent went with it";
    EXPECT_EQ(ActivePopupMenu, second);
    second->SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsMenu(menu)) << "the caller's menus survive their popups";
    EXPECT_TRUE(::IsMenu(withSub));
    EXPECT_TRUE(::IsMenu(sub));
    ::DestroyMenu(menu);
    ::DestroyMenu(withSub);
}

// ---- Tracking ----

TEST_F(ContextMenuTest, TrackingReturnsTheClickedItemWithoutSendingIt)
{
    CContextMenuManager manager;
    HMENU menu = MakeTrackedMenu();
    UINT chosen = 0;
    {
        HandScope hand(Hand::clickItem, kPrint);
        chosen = manager.TrackMenu(menu, 200, 150, frame);
    }
    EXPECT_TRUE(g_hand.sawPopup);
    EXPECT_TRUE(g_hand.tracking);
    EXPECT_EQ(chosen, (UINT)kPrint);
    EXPECT_EQ(manager.GetChosenCommand(), (UINT)kPrint);
    EXPECT_FALSE(manager.IsTracking());
    EXPECT_EQ(ActivePopupMenu, nullptr) << "the popup closed";
    // A command the choice posted would come before this.
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    EXPECT_TRUE(frame->commands.empty()) << "a tracked choice is handed back, not sent";
    EXPECT_TRUE(::IsMenu(menu));

    {
        HandScope hand(Hand::pressEscape);
        // chosen still holds kPrint from the first run, so the 0 checked below must come from this
        // call.
        chosen = manager.TrackMenu(menu, 200, 150, frame);
    }
    EXPECT_TRUE(g_hand.sawPopup);
    EXPECT_EQ(chosen, 0u) << "closed without a choice";
    EXPECT_EQ(ActivePopupMenu, nullptr);
    ::DestroyMenu(menu);
}

TEST_F(ContextMenuTest, QuitDuringTrackingEndsItWithZeroAndReachesTheMainLoop)
{
    CContextMenuManager manager;
    HMENU menu = MakeTrackedMenu();
    // Starts at a value that is no command, so that the 0 checked later can only be what TrackMenu
    // returned.
    UINT chosen = 99;
    {
        HandScope hand(Hand::postQuit);
        chosen = manager.TrackMenu(menu, 200, 150, frame);
    }
    EXPECT_TRUE(g_hand.sawPopup);
    EXPECT_EQ(chosen, 0u);
    // The thread's own loop, as CWinThread::Run reads it.
    BOOL quit = FALSE;
    WPARAM code = 0;
    MSG msg;
    // The signed difference keeps the deadline right when the tick count wraps. With end at 10
    // just after a wrap and the clock at 0xFFFFFFFB, the difference is -15, so the loop goes on;
    // comparing the two values directly would stop it at once.
    for (const DWORD end = ::GetTickCount() + kHangMs; !quit && (int)(::GetTickCount() - end) < 0;) {
        if (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // PeekMessage hands out WM_QUIT like any other message, so it has to be recognised
            // here. Removing it also keeps it away from the pumping in TearDown.
            if (msg.message == WM_QUIT) {
                quit = TRUE;
                code = msg.wParam;
            } else {
                ::DispatchMessageA(&msg);
            }
        } else {
            ::Sleep(5);
        }
    }
    EXPECT_TRUE(quit) << "the WM_QUIT was left for the main loop";
    // 7 is the value the hand gave to PostQuitMessage, so the exit code came through the tracking
    // loop unchanged.
    EXPECT_EQ(code, 7u);
    if (Alive(ActivePopupMenu))
        ActivePopupMenu->SendMessage(WM_CLOSE);
    ::DestroyMenu(menu);
}

// A modeless toolkit dialog from a template in memory, with one child.
struct DialogTemplate
{
    DLGTEMPLATE head;
    // These three words must follow the header directly, as the dialog template format demands.
    // Left at zero they mean no menu, the standard dialog class and an empty title.
    WORD menu, windowClass, title;
};

TEST_F(ContextMenuTest, ToolkitDialogTakesItsOwnCommandsAndKnowsTheTrackedPopup)
{
    CContextMenuManager manager;
    // Zeroing also sets the control count in the header to 0, so no control descriptions need to
    // follow.
    DialogTemplate tpl = {};
    tpl.head.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    tpl.head.x = 150;
    tpl.head.y = 100;
    tpl.head.cx = 200;
    tpl.head.cy = 120;
    CUIDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(&tpl.head, frame));
    CWnd field;
    ASSERT_TRUE(field.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 100, 40), &dialog, 100));
    Pump(50);
    HMENU menu = MakeTrackedMenu();

    EXPECT_EQ(manager.ShowMenu(menu, 200, 150, &dialog), nullptr) << "a dialog must take the commands itself";
    CUIPopupMenu* own = manager.ShowMenu(menu, 200, 150, &dialog, TRUE);
    ASSERT_TRUE(Alive(own)) << "with its own messages it may";
    EXPECT_EQ(own->GetMessageWindow(), &dialog);
    own->SendMessage(WM_CLOSE);

    CRect rect;
    field.GetWindowRect(&rect);
    UINT chosen = 0;
    {
        HandScope hand(Hand::clickItem, kOpen, &dialog);
        // The menu is given the control, not the dialog. The manager therefore has to find the
        // dialog above it, and the hand checks this while the popup is open.
        chosen = manager.TrackMenu(menu, rect.left, rect.bottom, &field);
    }
    EXPECT_TRUE(g_hand.registeredWithDialog) << "the dialog knew the popup while it was tracked";
    EXPECT_EQ(dialog.GetOpenPopup(), nullptr) << "and forgot it afterwards";
    EXPECT_EQ(chosen, (UINT)kOpen);
    ::DestroyMenu(menu);
    field.DestroyWindow();
    dialog.DestroyWindow();
}

// ---- Saved layouts ----

TEST_F(ContextMenuTest, CustomisedLayoutGoesThroughTheRegistryIntoTheNextRunsMenus)
{
    const std::string path = (LPCSTR)app.GetSectionPath("");
    // On the heap, so that the test can end the first run halfway through by deleting it.
    CContextMenuManager* manager = new CContextMenuManager;
    ASSERT_TRUE(manager->AddMenu("Button", IDR_UI_BUTTON_MENU));
    ASSERT_TRUE(manager->AddMenu("Main", IDR_MAINFRAME));
    // Having nothing to load counts as success, not as an error.
    EXPECT_TRUE(manager->LoadMenusState(path.c_str())) << "nothing saved yet";
    EXPECT_EQ(g_menuBarFileCache.GetFileCount(), 0);

    // The user customises the button menu: "Copy Button Image" and "Delete"
    // leave it.
    HMENU sub = ::GetSubMenu(manager->GetMenuById(IDR_UI_BUTTON_MENU), 0);
    {
        CUIPopupMenuBar bar;
        ASSERT_TRUE(bar.CreateBar(frame, 0x50402808, 0xE800));
        ASSERT_TRUE(bar.BuildFromMenu(sub, TRUE));
        // The position is looked up again for each command because removing one button shifts
        // those behind it. The separator after them is a row of its own and stays, which gives
        // "16910,|,16913,...".
        for (UINT command : {(UINT)ID_UI_COPY_BUTTON_IMAGE, (UINT)ID_UI_DELETE_BUTTON})
            ASSERT_TRUE(bar.RemoveButton(bar.FindCommandIndex(command)));
        // The layout is stored under the handle of the sub-menu that is shown, not under the menu
        // registered with the manager.
        ASSERT_TRUE(g_menuBarFileCache.StoreMenuBar(sub, &bar));
        bar.DestroyWindow();
    }
    const std::string customised = "16910,|,16913,16914,16915,16916,|,16917";

    EXPECT_TRUE(manager->SaveMenusState(path.c_str()));
    char section[64];
    // The menu's id is written in hexadecimal straight after the 0, so an id of 0x1234 would give
    // "\ORToolBar-01234".
    snprintf(section, sizeof(section), "\\ORToolBar-0%x", (unsigned)IDR_UI_BUTTON_MENU);
    const RawValue buttons = ReadRaw(StateKey() + section, "Buttons");
    EXPECT_TRUE(buttons.found) << "the customised menu is saved as the toolbar state of id 0, sub-id the menu";
    EXPECT_EQ(buttons.type, (DWORD)REG_BINARY);
    snprintf(section, sizeof(section), "\\ORToolBar-0%x", (unsigned)IDR_MAINFRAME);
    EXPECT_FALSE(KeyExists(StateKey() + section)) << "an uncustomised menu saves nothing";

    // The next run: new menu handles, an empty cache.
    delete manager;
    g_menuBarFileCache.CloseAll();
    manager = new CContextMenuManager;
    ASSERT_TRUE(manager->AddMenu("Button", IDR_UI_BUTTON_MENU));
    ASSERT_TRUE(manager->AddMenu("Main", IDR_MAINFRAME));
    EXPECT_TRUE(manager->LoadMenusState(path.c_str()));
    EXPECT_EQ(g_menuBarFileCache.GetFileCount(), 1) << "only the customised menu is cached";

    CCacheLayouts layouts;
    // Installed only after loading; a popup then asks it for a layout before showing its items.
    SetMenuLayoutSource(&layouts);
    ASSERT_TRUE(manager->ShowMenuById(IDR_UI_BUTTON_MENU, 150, 120, frame));
    ASSERT_TRUE(Alive(ActivePopupMenu));
    EXPECT_EQ(ItemIds(ActivePopupMenu->GetItemsBar()), customised) << "the menu shows as customised";
    ActivePopupMenu->SendMessage(WM_CLOSE);

    EXPECT_TRUE(manager->DiscardCachedMenus());
    EXPECT_EQ(g_menuBarFileCache.GetFileCount(), 0);
    ASSERT_TRUE(manager->ShowMenuById(IDR_UI_BUTTON_MENU, 150, 120, frame));
    ASSERT_TRUE(Alive(ActivePopupMenu));
    EXPECT_EQ(ItemIds(ActivePopupMenu->GetItemsBar()), "16910,16911,16912,|,16913,16914,16915,16916,|,16917")
        << "as loaded from the resources again";
    ActivePopupMenu->SendMessage(WM_CLOSE);
    delete manager;
}

// A damaged saved layout is dropped: the menu shows its resource items,
// nothing is cached for it, and its key is gone, so that only a layout the
// user customises again is saved.
TEST_F(ContextMenuTest, DamagedLayoutShowsTheResourceMenuAndIsDropped)
{
    const std::string path = (LPCSTR)app.GetSectionPath("");
    char section[64];
    snprintf(section, sizeof(section), "\\ORToolBar-0%x", (unsigned)IDR_UI_BUTTON_MENU);
    const std::string key = StateKey() + section;
    Bytes good;
    {
        CContextMenuManager manager;
        ASSERT_TRUE(manager.AddMenu("Button", IDR_UI_BUTTON_MENU));
        HMENU sub = ::GetSubMenu(manager.GetMenuById(IDR_UI_BUTTON_MENU), 0);
        CUIPopupMenuBar bar;
        ASSERT_TRUE(bar.CreateBar(frame, 0x50402808, 0xE800));
        ASSERT_TRUE(bar.BuildFromMenu(sub, TRUE));
        ASSERT_TRUE(bar.RemoveButton(bar.FindCommandIndex(ID_UI_DELETE_BUTTON)));
        ASSERT_TRUE(g_menuBarFileCache.StoreMenuBar(sub, &bar));
        bar.DestroyWindow();
        EXPECT_TRUE(manager.SaveMenusState(path.c_str()));
        // The undamaged bytes are the raw material for the damaged forms below, so an empty value
        // would make the rest of the test meaningless.
        good = ReadRaw(key, "Buttons").bytes;
        ASSERT_FALSE(good.empty());
        // Without this the layout would still be in memory, and the count of 0 expected after
        // loading could not be reached.
        g_menuBarFileCache.CloseAll();
    }
    std::vector<DamagedForm> forms = DamagedForms(good);
    forms.push_back({"an absurd count", REG_BINARY, WithAbsurdCount(good, 8)});
    CCacheLayouts layouts;
    SetMenuLayoutSource(&layouts);
    for (const DamagedForm& form : forms) {
        // Writing comes first in each round, because the load of the round before has removed the
        // whole key.
        ASSERT_TRUE(WriteRaw(key, "Buttons", form.type, form.bytes)) << form.what;
        CContextMenuManager manager;
        ASSERT_TRUE(manager.AddMenu("Button", IDR_UI_BUTTON_MENU));
        EXPECT_TRUE(manager.LoadMenusState(path.c_str())) << form.what;
        EXPECT_EQ(g_menuBarFileCache.GetFileCount(), 0) << form.what << ": a damaged layout was cached";
        EXPECT_FALSE(KeyExists(key)) << form.what << ": the damaged layout was kept";
        ASSERT_TRUE(manager.ShowMenuById(IDR_UI_BUTTON_MENU, 150, 120, frame)) << form.what;
        ASSERT_TRUE(Alive(ActivePopupMenu)) << form.what;
        EXPECT_EQ(ItemIds(ActivePopupMenu->GetItemsBar()), "16910,16911,16912,|,16913,16914,16915,16916,|,16917")
            << form.what;
        ActivePopupMenu->SendMessage(WM_CLOSE);
        Pump(20);
        g_menuBarFileCache.CloseAll();
    }
}

// ---- The bars' own context menu ----

class BarMenuTest : public ContextMenuTest
{
protected:
    void SetUp() override
    {
        // The base part comes first, since the bar is created as a child of its frame.
        ContextMenuTest::SetUp();
        // The result is not kept because the constructor enters the object in
        // g_contextMenuManager, and TearDown deletes it through that pointer.
        new CContextMenuManager;
        ASSERT_TRUE(bar.CreateBar(nullptr, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 160, 24), frame, 0xE880,
                                  UIBAR_CAN_FLOAT | UIBAR_CAN_AUTOHIDE | UIBAR_CAN_CLOSE));
        // Must come before docking, as it says which sides of the frame accept the bar.
        bar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        ASSERT_TRUE(frame->dockManager.DockBarToEdge(&bar, 0, nullptr));
        frame->RecalcLayout();
        Pump(50);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of creation: the bar, then the manager, then the frame
        // in the base class.
        bar.DestroyWindow();
        delete g_contextMenuManager;
        ContextMenuTest::TearDown();
    }
    // A right click on the bar, then a click on the item with the command.
    void ChooseFromBarMenu(int command)
    {
        CRect rect;
        bar.GetWindowRect(&rect);
        // The hand has to be ready before the right click, since the bar's menu is modal and keeps
        // control until it closes. The pumping below gives the click a chance to be handled and
        // comes back only after the choice.
        HandScope hand(Hand::clickItem, (UINT)command);
        Click(CPoint(rect.left + 40, rect.CenterPoint().y), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        Pump(50);
    }

    CMenuTestBar bar;
};

TEST_F(BarMenuTest, CommandsFloatDockAutoHideAndHideTheBar)
{
    struct Case
    {
        const char* what;
        BOOL floatingBefore;
        int command;
    } const cases[] = {
        {"Floating floats a docked bar", FALSE, UIBAR_CMD_FLOATING},
        {"Docking docks a floating bar back", TRUE, UIBAR_CMD_DOCKING},
        {"Auto Hide switches the docked bar", FALSE, UIBAR_CMD_AUTOHIDE},
        {"Hide closes the floating bar", TRUE, UIBAR_CMD_HIDE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.floatingBefore) {
            ASSERT_TRUE(bar.FloatBar(CRect(300, 300, 460, 324), UIDM_CONTEXT_MENU, true));
            Pump(50);
        }
        // Guards the start of the case; with the bar in the wrong state its command might do
        // nothing, and the test would blame the menu.
        ASSERT_EQ(bar.IsFloating(), c.floatingBefore);
        // Taken per case, so that the check is for one more switch and not for a total that
        // depends on the cases before.
        const int toggles = bar.autoHideToggles;
        ChooseFromBarMenu(c.command);
        ASSERT_TRUE(g_hand.sawPopup) << "the right click opened the bar's menu";
        EXPECT_TRUE(g_hand.tracking);
        std::string expected;
        // The bar commands are negative, but ids are printed unsigned, so -102 appears as
        // 4294967194. The expected text goes through the same conversion.
        for (int id : {-102, -103, -104, -105})
            expected += (expected.empty() ? "" : ",") + std::to_string((UINT)id);
        EXPECT_EQ(g_hand.items, expected);
        EXPECT_EQ(g_hand.itemStyle & UITB_DISABLED, 0u) << "the chosen item was enabled";
        EXPECT_EQ(ActivePopupMenu, nullptr);
        Pump(50);

        switch (c.command) {
        case UIBAR_CMD_FLOATING:
            EXPECT_TRUE(bar.IsFloating());
            break;
        case UIBAR_CMD_DOCKING:
            EXPECT_FALSE(bar.IsFloating());
            EXPECT_NE(bar.GetParentDockBar(), nullptr);
            break;
        case UIBAR_CMD_AUTOHIDE:
            EXPECT_EQ(bar.autoHideToggles, toggles + 1);
            break;
        case UIBAR_CMD_HIDE:
            EXPECT_FALSE(bar.IsWindowVisible());
            break;
        }
        EXPECT_TRUE(frame->commands.empty()) << "the bar ran the command itself";
        // Back to a visible docked bar for the next case.
        if (bar.IsFloating()) {
            // Needed after Hide, which leaves the bar invisible. The command is then run directly,
            // without going through the menu again.
            bar.ShowWindow(SW_SHOW);
            bar.ExecuteBarMenuCommand(UIBAR_CMD_DOCKING);
            Pump(50);
        }
        ASSERT_FALSE(bar.IsFloating());
    }
}

TEST_F(BarMenuTest, RowsAreGreyedAndCheckedByTheBarsStateAndEscapeChoosesNothing)
{
    // Styles of the rows -102 (Floating), -103 (Docking), -104 (Auto Hide),
    // -105 (Hide): C checked, D disabled.
    struct Case
    {
        const char* what;
        BOOL floating;
        const char* marks;
    } const cases[] = {
        {"docked", FALSE, ".,C,.,."},
        {"floating: no auto hide in a floating frame", TRUE, "C,.,D,."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case chooses nothing and so leaves the bar docked, which is the state that
        // floating starts from here.
        if (c.floating) {
            ASSERT_TRUE(bar.FloatBar(CRect(300, 300, 460, 324), UIDM_CONTEXT_MENU, true));
            Pump(50);
        }
        CRect rect;
        bar.GetWindowRect(&rect);
        {
            HandScope hand(Hand::pressEscape);
            Click(CPoint(rect.left + 40, rect.CenterPoint().y), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
            Pump(50);
        }
        ASSERT_TRUE(g_hand.sawPopup);
        std::string marks;
        for (UINT style : g_hand.styles) {
            if (!marks.empty())
                marks += ",";
            // Checked is tested first, so a row that is both checked and disabled reads as "C".
            // For a docked bar the four rows give ".,C,.,.".
            marks += (style & UITB_CHECKED) ? "C" : (style & UITB_DISABLED) ? "D" : ".";
        }
        EXPECT_EQ(marks, c.marks);
        EXPECT_EQ(ActivePopupMenu, nullptr) << "Escape closed it";
        EXPECT_EQ(bar.autoHideToggles, 0) << "nothing chosen, nothing done";
        EXPECT_EQ(bar.IsFloating(), c.floating);
    }
}

// ---- User tools ----

class CCountingTool : public CUIUserTool
{
    // Gives the class the runtime information from which the manager creates its tools.
    DECLARE_SERIAL(CCountingTool)
public:
    // Shared by all tools of the class, so a test resets it before it counts.
    static int s_runs;
    BOOL RunTool() override
    {
        s_runs++;
        return TRUE;
    }
};
IMPLEMENT_SERIAL(CCountingTool, CUIUserTool, 1)
int CCountingTool::s_runs = 0;

TEST(UserToolsManager, NewToolsTakeTheSmallestFreeIdUntilTheRangeIsFull)
{
    // Both ends belong to the range, so 500 to 502 holds exactly three tools.
    CUserToolsManager manager(500, 502, RUNTIME_CLASS(CCountingTool));
    EXPECT_EQ(g_userToolsManager, &manager);
    CUIUserTool* a = manager.CreateNewTool();
    CUIUserTool* b = manager.CreateNewTool();
    CUIUserTool* c = manager.CreateNewTool();
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->GetCommandId(), 500u);
    EXPECT_EQ(b->GetCommandId(), 501u);
    EXPECT_EQ(c->GetCommandId(), 502u);
    EXPECT_EQ(manager.CreateNewTool(), nullptr) << "the range is full";

    ASSERT_TRUE(manager.RemoveTool(a));
    EXPECT_FALSE(manager.RemoveTool(a)) << "no longer in the list";
    // The new tool gets the smallest id but goes to the end of the list: ids and list order are
    // independent.
    CUIUserTool* again = manager.CreateNewTool();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetCommandId(), 500u) << "the freed id is the smallest";

    EXPECT_EQ(manager.FindToolByCommand(501), b);
    EXPECT_EQ(manager.FindToolByCommand(499), nullptr) << "outside the range";
    CCountingTool::s_runs = 0;
    EXPECT_TRUE(manager.InvokeTool(502));
    EXPECT_EQ(CCountingTool::s_runs, 1);
    EXPECT_FALSE(manager.InvokeTool(503));

    // List order: b, c, again.
    EXPECT_FALSE(manager.MoveToolUp(b)) << "already first";
    EXPECT_FALSE(manager.MoveToolDown(again)) << "already last";
    // Two steps up take the list from b, c, again through b, again, c to again, b, c, which reads
    // "500 501 502".
    EXPECT_TRUE(manager.MoveToolUp(again));
    EXPECT_TRUE(manager.MoveToolUp(again));
    auto order = [&manager]() {
        std::string ids;
        for (POSITION pos = manager.GetTools().GetHeadPosition(); pos;)
            ids += std::to_string(static_cast<CUIUserTool*>(manager.GetTools().GetNext(pos))->GetCommandId()) + " ";
        return ids;
    };
    EXPECT_EQ(order(), "500 501 502 ");
    EXPECT_TRUE(manager.MoveToolDown(b));
    EXPECT_EQ(order(), "500 502 501 ");
}

TEST(UserToolsManager, RemovingAToolTakesAllItsButtonsOffEveryToolbar)
{
    CTestDockFrame* frame = new CTestDockFrame;
    ASSERT_TRUE(frame->Make(CRect(40, 40, 640, 440)));
    CUIToolBar first, second;
    ASSERT_TRUE(first.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE801));
    ASSERT_TRUE(second.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE802));
    CUserToolsManager manager(600, 609);
    CUIUserTool* tool = manager.CreateNewTool();
    ASSERT_NE(tool, nullptr);
    // The tool's id appears twice, with another button in between. Stopping at the first match, or
    // skipping a button after a removal, would leave one behind.
    for (UINT id : {601u, 600u, 602u, 600u})
        first.InsertButtonCopy(CUIToolbarButton(id, -1, "t"));
    second.InsertButtonCopy(CUIToolbarButton(600, -1, "t"));
    ASSERT_TRUE(manager.RemoveTool(tool));
    EXPECT_EQ(ItemIds(&first), "601,602");
    EXPECT_EQ(ItemIds(&second), "");
    EXPECT_TRUE(manager.GetTools().IsEmpty());
    // The bars are local objects, so their windows are destroyed here while the frame that is
    // their parent still exists.
    first.DestroyWindow();
    second.DestroyWindow();
    frame->DestroyWindow();
    PumpMessages();
}

class UserToolsStateTest : public RegistryFixture
{
protected:
    UserToolsStateTest() : RegistryFixture("OrvaneTools") {}
};

TEST_F(UserToolsStateTest, ToolListIsTheArchivedObjectListValueTools)
{
    const std::string path = "Software\\" + m_title + "\\Tools\\";
    {
        // This manager ends with the block, so the one created later can know the tool only from
        // the registry.
        CUserToolsManager manager(0x8000, 0x8003);
        EXPECT_FALSE(manager.LoadTools(path.c_str())) << "no key yet";
        CUIUserTool* tool = manager.CreateNewTool();
        ASSERT_NE(tool, nullptr);
        tool->m_label = "View";
        tool->m_command = "v.exe";
        ASSERT_TRUE(manager.SaveTools(path.c_str()));
    }
    const RawValue tools = ReadRaw(path.substr(0, path.size() - 1), "Tools");
    ASSERT_TRUE(tools.found);
    EXPECT_EQ(tools.type, (DWORD)REG_BINARY);
    // Count 1; a new class (tag, schema 1, name); label, command, arguments,
    // initial directory; command id 0x8000.
    const Bytes expected = {0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00, 'C', 'U', 'I', 'U', 's', 'e',
                            'r',  'T',  'o',  'o',  'l',  0x04, 'V',  'i',  'e',  'w',  0x05, 'v', '.', 'e',
                            'x',  'e',  0x00, 0x00, 0x00, 0x80, 0x00, 0x00};
    // Both sides are turned into text so that a mismatch shows the bytes. Text is stored behind
    // its length, 4 for "View" and 5 for "v.exe"; the two empty fields take one zero byte each,
    // and the id 0x8000 ends the value with its low byte first.
    EXPECT_EQ(Hex(tools.bytes), Hex(expected));

    CUserToolsManager manager(0x8000, 0x8003);
    ASSERT_TRUE(manager.LoadTools(path.c_str()));
    ASSERT_EQ(manager.GetTools().GetCount(), 1);
    CUIUserTool* loaded = manager.FindToolByCommand(0x8000);
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ((LPCSTR)loaded->m_label, "View");
    EXPECT_STREQ((LPCSTR)loaded->m_command, "v.exe");

    // A value that is not a tool list leaves the list empty, and the next
    // save writes the list the program has.
    std::vector<DamagedForm> forms = DamagedForms(tools.bytes);
    // Announces one tool, but only a single byte follows, too little to describe an object.
    forms.push_back({"not a tool list", REG_BINARY, Bytes{0x01, 0x00, 0x07}});
    // The count is at the very start of the value, hence offset 0.
    forms.push_back({"an absurd count", REG_BINARY, WithAbsurdCount(tools.bytes, 0)});
    // The manager is deliberately the same in each round. In the first it still holds the "View"
    // tool, so a failed load must also empty the list, not just report the failure.
    for (const DamagedForm& form : forms) {
        ASSERT_TRUE(WriteRaw(path.substr(0, path.size() - 1), "Tools", form.type, form.bytes)) << form.what;
        EXPECT_FALSE(manager.LoadTools(path.c_str())) << form.what;
        EXPECT_TRUE(manager.GetTools().IsEmpty()) << form.what;
        ASSERT_TRUE(manager.SaveTools(path.c_str())) << form.what;
        // An empty list is only its two-byte count of 0, which replaces the damaged value.
        EXPECT_EQ(Hex(ReadRaw(path.substr(0, path.size() - 1), "Tools").bytes), Hex(Bytes{0x00, 0x00})) << form.what;
    }
}

} // namespace
