// The input half of the toolkit frame with real input (SendInput through
// the message loop) on a frame with a menu bar and a toolbar: popups open
// under their titles and announce themselves to the frame, clicks outside
// close them, Alt and F10 move the focus to the menu bar and back, Alt with
// a letter opens a menu (by the press's own word on Alt, whatever the key
// state says by then), keys reach the open popup, a command that comes
// from an accelerator while a popup is open only closes it, and Escape
// leaves full-screen mode unless an open popup takes it. A menu closed with
// Escape leaves the bar holding the keyboard on its lit title until a press
// elsewhere, and Shift+F10 is not the bar's F10.
#include "UiTestSupport.h"
#include "MenuTestFrame.h"

#include "ui/customize/KeyboardServices.h"
#include "ui/extras/FullScreen.h"
#include "ui/frame/FrameHelper.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/looks/DialogMenuSupport.h"

#include <functional>
#include <string>
#include <vector>

using namespace uitest;

namespace {

class FrameInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        frame = new CMenuTestFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW));
        ShowForInput(frame);
        delay = CUIPopupMenuBar::GetMenuShowDelay();
    }
    void TearDown() override
    {
        CloseAfterInput(frame);
        AfxDeleteTempMaps();
    }

    CUIMenuBar& Bar() { return frame->menuBar; }
    CUIToolbarMenuButton* Title(int index) { return dynamic_cast<CUIToolbarMenuButton*>(Bar().GetButton(index)); }
    CUIPopupMenu* OpenByClick(int index) { return OpenTitleByClick(Bar(), index, lastClick); }
    CPoint ItemPoint(CUIPopupMenu* popup, UINT id)
    {
        CUIPopupMenuBar* items = popup->GetItemsBar();
        return ScreenCentre(*items, items->GetButton(items->FindCommandIndex(id))->m_rect);
    }
    BOOL AnyPopupOpen() const { return Alive(ActivePopupMenu); }

    CMenuTestFrame* frame = nullptr;
    int delay = 0;
    DWORD lastClick = 0;
};

TEST_F(FrameInputTest, MenuBarTakesTheFramesMenuAndTheFrameShowsNone)
{
    EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), nullptr);
    EXPECT_EQ(frame->Helper().menuBar, &Bar());
    EXPECT_EQ(frame->Helper().frameResourceId, (UINT)IDR_MENU_TEST_FRAME);
    EXPECT_EQ(Bar().GetDefaultMenuResourceId(), (UINT)IDR_MENU_TEST_FRAME);
    EXPECT_EQ(Bar().GetDefaultMenu(), frame->Helper().defaultMenu);
    ASSERT_EQ(Bar().GetButtonCount(), 4);
    const char* titles[] = {"&File", "&Edit", "&View", "&Help"};
    for (int i = 0; i < 4; i++) {
        ASSERT_NE(Title(i), nullptr) << "title " << i << " is a menu item";
        EXPECT_STREQ(Title(i)->m_strText, titles[i]);
        EXPECT_FALSE(Title(i)->m_rect.IsRectEmpty()) << titles[i] << " is laid out";
    }
}

TEST_F(FrameInputTest, ClickOnATitleOpensItsPopupBelowItAndAnnouncesItToTheFrame)
{
    CUIPopupMenu* popup = OpenByClick(1);
    ASSERT_TRUE(Alive(popup)) << "the click opened Edit";
    EXPECT_EQ(ActivePopupMenu, popup) << "the frame's helper recorded the popup";
    CRect title = Title(1)->m_rect;
    Bar().ClientToScreen(&title);
    CRect window;
    popup->GetWindowRect(&window);
    EXPECT_EQ(window.left, title.left);
    EXPECT_EQ(window.top, title.bottom - 1);
    EXPECT_EQ(::GetFocus(), Bar().GetSafeHwnd()) << "the docked menu bar takes the focus";
    EXPECT_TRUE(frame->commands.empty()) << "the release of the opening press chose nothing";
}

TEST_F(FrameInputTest, ChosenCommandReachesTheFrameOnceAndClosesTheChain)
{
    struct Case
    {
        const char* what;
        int title;
        UINT command;
        BOOL throughSubMenu;
    } cases[] = {
        {"a File command", 0, ID_T_OPEN, FALSE},
        {"a command of View's sub-menu", 2, ID_T_ZOOM_IN, TRUE},
    };
    for (const Case& c : cases) {
        frame->commands.clear();
        CUIPopupMenu* popup = OpenByClick(c.title);
        ASSERT_TRUE(Alive(popup)) << c.what;
        CUIPopupMenu* target = popup;
        if (c.throughSubMenu) {
            MoveTo(ItemPoint(popup, (UINT)-1));
            CUIToolbarMenuButton* entry = nullptr;
            ASSERT_TRUE(PumpUntil(
                [&] { return (entry = popup->GetHighlightedMenuItem()) != nullptr && Alive(entry->GetPopup()); },
                (DWORD)delay + 30000))
                << c.what << ": the sub-menu opened";
            target = entry->GetPopup();
        }
        Click(ItemPoint(target, c.command));
        // The click taken, and what the chosen entry posted handled: no
        // second command comes after.
        ASSERT_TRUE(InputTaken::Wait(frame->GetSafeHwnd())) << c.what;
        ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd())) << c.what;
        EXPECT_EQ(frame->commands, std::vector<UINT>{c.command}) << c.what;
        EXPECT_FALSE(AnyPopupOpen()) << c.what << ": the chain closed";
        EXPECT_FALSE(Alive(popup)) << c.what;
    }
}

TEST_F(FrameInputTest, ClickOutsideClosesThePopupAndChoosesNothing)
{
    CUIPopupMenu* popup = OpenByClick(0);
    ASSERT_TRUE(Alive(popup));
    CRect client;
    frame->GetClientRect(&client);
    CPoint outside(client.right - 30, client.bottom - 30);
    frame->ClientToScreen(&outside);
    Click(outside);
    EXPECT_FALSE(Alive(popup));
    EXPECT_EQ(ActivePopupMenu, nullptr);
    EXPECT_TRUE(frame->commands.empty());
}

TEST_F(FrameInputTest, MovingToAnotherTitleSwitchesMenusAndASecondClickOnTheOpenTitleClosesIt)
{
    CUIPopupMenu* file = OpenByClick(0);
    ASSERT_TRUE(Alive(file));
    // The popup objects delete themselves: compare windows, not pointers.
    const HWND fileWindow = file->GetSafeHwnd();
    MoveTo(ScreenCentre(Bar(), Title(3)->m_rect));
    CUIPopupMenu* help = Title(3)->GetPopup();
    EXPECT_FALSE(::IsWindow(fileWindow)) << "File closed when the mouse went on to Help";
    EXPECT_EQ(Title(0)->GetPopup(), nullptr);
    ASSERT_TRUE(Alive(help)) << "Help opened without a click";
    EXPECT_EQ(ActivePopupMenu, help);

    // The menu opened under the passing pointer: the first click on its
    // title is the one that meant to open it and leaves it open, the next
    // one closes it.
    Pump(::GetDoubleClickTime() + 50);
    Click(ScreenCentre(Bar(), Title(3)->m_rect));
    lastClick = ::GetTickCount();
    EXPECT_TRUE(Alive(help)) << "the click that meant to open Help closed it";
    EXPECT_EQ(ActivePopupMenu, help);
    Pump(::GetDoubleClickTime() + 50);
    Click(ScreenCentre(Bar(), Title(3)->m_rect));
    lastClick = ::GetTickCount();
    EXPECT_FALSE(Alive(help)) << "a second click on the open title closes its menu";
    EXPECT_FALSE(AnyPopupOpen()) << "and opens nothing";
    EXPECT_TRUE(frame->commands.empty());
}

// The pointer goes onto a title and presses at once, the move and the click
// in one batch as a quick hand or a driver gives them: the title's menu
// opens, with no menu open before and with another title's menu open, and
// the next click on the title closes it instead of falling through.
TEST_F(FrameInputTest, APressArrivingWithItsMoveOpensTheTitlesMenuWhateverWasOpen)
{
    struct Case
    {
        const char* what;
        int openBefore; // -1: none
        int title;
    } cases[] = {
        {"nothing open", -1, 1},
        {"File open", 0, 2},
        {"Help open", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.openBefore >= 0)
            ASSERT_TRUE(Alive(OpenByClick(c.openBefore)));
        Pump(::GetDoubleClickTime() + 50);
        const CPoint target = ScreenCentre(Bar(), Title(c.title)->m_rect);
        INPUT batch[] = {MouseMoveInput(target), ButtonInput(TRUE), ButtonInput(FALSE)};
        ::SendInput(3, batch, sizeof(INPUT));
        ASSERT_TRUE(InputTaken::Wait(frame->GetSafeHwnd()));
        lastClick = ::GetTickCount();
        CUIPopupMenu* popup = Title(c.title)->GetPopup();
        ASSERT_TRUE(Alive(popup)) << "the press opened nothing";
        EXPECT_EQ(ActivePopupMenu, popup);
        if (c.openBefore >= 0)
            EXPECT_EQ(Title(c.openBefore)->GetPopup(), nullptr) << "the menu open before stayed";

        Pump(::GetDoubleClickTime() + 50);
        Click(target);
        lastClick = ::GetTickCount();
        EXPECT_FALSE(Alive(popup)) << "the next click on the title did not close its menu";
        EXPECT_FALSE(AnyPopupOpen());
        EXPECT_TRUE(frame->commands.empty());
    }
}

TEST_F(FrameInputTest, AltAloneAndF10GiveTheMenuBarTheFocusAndTakeItBack)
{
    for (WORD key : {(WORD)VK_MENU, (WORD)VK_F10}) {
        frame->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == frame->GetSafeHwnd(); }));
        Key(key);
        // The key taken and what it posted handled before looking: the
        // focus moves then, and a popup opened by it would be open by then.
        ASSERT_TRUE(InputTaken::Wait(frame->GetSafeHwnd())) << "key " << key;
        ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd())) << "key " << key;
        EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() == Bar().GetSafeHwnd(); }))
            << "key " << key << " gives the menu bar the focus";
        EXPECT_EQ(Bar().GetKeyboardIndex(), 0) << "on the first title";
        EXPECT_FALSE(AnyPopupOpen());
        Key(key);
        ASSERT_TRUE(InputTaken::Wait(frame->GetSafeHwnd())) << "key " << key;
        EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() == frame->GetSafeHwnd(); }))
            << "key " << key << " again gives it back";
    }
}

TEST_F(FrameInputTest, AltWithALetterOpensThatMenuWithItsFirstItemHighlighted)
{
    struct Case
    {
        WORD letter;
        int title;
    } cases[] = {{'F', 0}, {'E', 1}, {'V', 2}};
    for (const Case& c : cases) {
        Chord(VK_MENU, c.letter);
        CUIPopupMenu* popup = Title(c.title)->GetPopup();
        ASSERT_TRUE(Alive(popup)) << "Alt+" << (char)c.letter;
        EXPECT_EQ(ActivePopupMenu, popup);
        EXPECT_EQ(popup->GetItemsBar()->GetHotIndex(), 0) << "Alt+" << (char)c.letter << ": first item highlighted";
        Key(VK_ESCAPE);
        EXPECT_FALSE(Alive(popup)) << "Escape closes it";
    }
}

TEST_F(FrameInputTest, ArrowsOnTheMenuBarWrapAtBothEnds)
{
    Key(VK_MENU);
    ASSERT_EQ(::GetFocus(), Bar().GetSafeHwnd());
    ASSERT_EQ(Bar().GetKeyboardIndex(), 0);
    Key(VK_LEFT);
    EXPECT_EQ(Bar().GetKeyboardIndex(), 3) << "Left on the first title wraps to the last";
    EXPECT_EQ(Bar().GetHotIndex(), 3) << "and highlights it";
    Key(VK_RIGHT);
    EXPECT_EQ(Bar().GetKeyboardIndex(), 0) << "Right on the last wraps to the first";
    Key(VK_RIGHT);
    EXPECT_EQ(Bar().GetKeyboardIndex(), 1);
    Key(VK_DOWN);
    CUIPopupMenu* popup = Title(1)->GetPopup();
    ASSERT_TRUE(Alive(popup)) << "Down opens the selected menu";
    EXPECT_EQ(popup->GetItemsBar()->GetHotIndex(), 0);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    EXPECT_FALSE(AnyPopupOpen());
}

TEST_F(FrameInputTest, KeysReachTheOpenPopupAndAMnemonicThereRunsItsCommand)
{
    Chord(VK_MENU, 'F');
    CUIPopupMenu* popup = Title(0)->GetPopup();
    ASSERT_TRUE(Alive(popup));
    Key(VK_DOWN);
    EXPECT_EQ(popup->GetItemsBar()->GetHotIndex(), 1) << "Down moved the highlight in the popup";
    Key('V');
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_T_SAVE}) << "Sa&ve's mnemonic chose it once";
    EXPECT_FALSE(Alive(popup));
    EXPECT_FALSE(AnyPopupOpen());
}

TEST_F(FrameInputTest, DeactivationWithAPopupOpenTakesTheMenuBarOutOfKeyboardMode)
{
    Key(VK_MENU);
    ASSERT_EQ(Bar().GetKeyboardIndex(), 0);
    Key(VK_DOWN);
    ASSERT_TRUE(AnyPopupOpen());
    ASSERT_EQ(Bar().GetHotIndex(), 0);
    frame->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(Bar().GetHotIndex(), -1);
    EXPECT_EQ(Bar().GetKeyboardIndex(), -1);
}

TEST_F(FrameInputTest, AcceleratorRunsItsCommandButOnlyClosesAnOpenPopup)
{
    Chord(VK_CONTROL, 'S');
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_T_SAVE}) << "with no popup the accelerator runs";

    frame->commands.clear();
    CUIPopupMenu* popup = OpenByClick(1);
    ASSERT_TRUE(Alive(popup));
    Chord(VK_CONTROL, 'S');
    ASSERT_TRUE(InputTaken::Wait(frame->GetSafeHwnd()));
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    EXPECT_TRUE(frame->commands.empty()) << "keys go to the open popup, not to the accelerator table";
    ASSERT_TRUE(Alive(popup));

    // The frame's accelerator table turns the same chord into a command from
    // an accelerator (notification code 1), as it does for the frame.
    KeyEvent(VK_CONTROL, TRUE);
    MSG msg = {frame->GetSafeHwnd(), WM_KEYDOWN, 'S', 0x001F0001, ::GetTickCount(), {0, 0}};
    EXPECT_TRUE(::TranslateAcceleratorA(frame->GetSafeHwnd(), frame->m_hAccelTable, &msg));
    KeyEvent(VK_CONTROL, FALSE);
    ASSERT_TRUE(InputTaken::Wait(frame->GetSafeHwnd()));
    ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    EXPECT_TRUE(frame->commands.empty()) << "the accelerator's command did not run";
    EXPECT_FALSE(Alive(popup)) << "it closed the popup";
}

TEST_F(FrameInputTest, AcceleratorsAreFoundInTheFramesTableByKeyAndModifiers)
{
    struct Case
    {
        UINT key;
        BYTE flags;
        BOOL found;
    } cases[] = {
        {'N', FVIRTKEY | FCONTROL, TRUE},
        {'S', FVIRTKEY | FCONTROL, TRUE},
        {'S', FVIRTKEY | FCONTROL | FSHIFT, FALSE},
        {'S', FVIRTKEY, FALSE},
        {'Q', FVIRTKEY | FCONTROL, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsKeyInFrameTable(c.key, c.flags, frame, TRUE), c.found) << (char)c.key << " flags " << (int)c.flags;
    EXPECT_FALSE(IsKeyInFrameTable('N', FVIRTKEY | FCONTROL, nullptr, TRUE));
}

TEST_F(FrameInputTest, MenuCharOffersTheCharacterToTheMnemonics)
{
    EXPECT_EQ((DWORD)frame->SendMessage(WM_MENUCHAR, MAKEWPARAM('H', MF_POPUP), 0), 0xFFFF0002u);
    EXPECT_TRUE(Alive(Title(3)->GetPopup())) << "H opened Help";
    Key(VK_ESCAPE);
    EXPECT_NE((DWORD)frame->SendMessage(WM_MENUCHAR, MAKEWPARAM('Q', MF_POPUP), 0), 0xFFFF0002u);
}

TEST_F(FrameInputTest, MouseMovesOutsideTheOpenPopupAndItsBarsAreSwallowed)
{
    CUIPopupMenu* popup = OpenByClick(0);
    ASSERT_TRUE(Alive(popup));
    CRect window;
    popup->GetWindowRect(&window);
    CRect client;
    frame->GetClientRect(&client);
    CPoint view(client.right - 20, client.bottom - 20);
    frame->ClientToScreen(&view);
    struct Case
    {
        const char* what;
        CPoint point;
        BOOL swallowed;
    } cases[] = {
        {"inside the popup", window.CenterPoint(), FALSE},
        {"over the menu bar that opened it", ScreenCentre(Bar(), Title(2)->m_rect), FALSE},
        {"over the view", view, TRUE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUIDialogMenuSupport::IsClickOutsideOpenPopup(c.point.x, c.point.y), c.swallowed) << c.what;
    popup->SendMessage(WM_CLOSE);
    EXPECT_FALSE(CUIDialogMenuSupport::IsClickOutsideOpenPopup(view.x, view.y)) << "no popup, nothing swallowed";
}

TEST_F(FrameInputTest, ClickOnThePopupsShadowClosesItAndGivesTheFrameTheFocus)
{
    CUIPopupMenu* popup = OpenByClick(0);
    ASSERT_TRUE(Alive(popup));
    if (popup->GetShadowDepth() == 0)
        GTEST_SKIP() << "no shadows at this colour depth";
    CRect window;
    popup->GetWindowRect(&window);
    const CPoint shadow(window.right - 2, window.CenterPoint().y);
    ASSERT_EQ(popup->HitTestArea(shadow), 1) << "the right shadow";
    Click(shadow);
    EXPECT_FALSE(Alive(popup));
    EXPECT_EQ(::GetFocus(), frame->GetSafeHwnd());
    EXPECT_TRUE(frame->commands.empty());
}

TEST_F(FrameInputTest, BarCommandsToggleTheirBarAndCheckWhileItShows)
{
    ASSERT_TRUE(frame->toolBar.IsWindowVisible());
    struct Step
    {
        BOOL visibleAfter;
    } steps[] = {{FALSE}, {TRUE}};
    for (const Step& s : steps) {
        frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
        Pump(20);
        EXPECT_EQ(frame->toolBar.IsWindowVisible() != 0, s.visibleAfter != 0);
        CTestCmdUI state;
        state.m_nID = ID_VIEW_TOOLBAR;
        frame->OnCmdMsg(ID_VIEW_TOOLBAR, (int)CN_UPDATE_COMMAND_UI, &state, nullptr);
        EXPECT_EQ(state.m_nCheck, s.visibleAfter ? 1 : 0);
    }
    // No status bar or rebar: the command is not the frame's to handle.
    EXPECT_FALSE(frame->OnBarCheck(ID_VIEW_REBAR));
}

TEST_F(FrameInputTest, PlainHelpKeyIsAFirstF1WithoutModifiers)
{
    struct Case
    {
        UINT message;
        WPARAM key;
        LPARAM data;
        BOOL plain;
    } cases[] = {
        {WM_KEYDOWN, VK_F1, 0x003B0001, TRUE},
        {WM_KEYDOWN, VK_F1, 0x403B0001, FALSE},
        {WM_KEYDOWN, VK_F2, 0x003C0001, FALSE},
        {WM_KEYUP, VK_F1, 0xC03B0001, FALSE},
    };
    for (const Case& c : cases) {
        MSG msg = {nullptr, c.message, c.key, c.data, 0, {0, 0}};
        EXPECT_EQ(CFrameHelper::IsPlainHelpKey(&msg), c.plain) << c.message << " " << c.key << " " << c.data;
    }
}

TEST_F(FrameInputTest, TornOffBarsJoinAndLeaveTheHelpersList)
{
    CUIToolBar* a = new CUIToolBar;
    CUIToolBar* b = new CUIToolBar;
    frame->Helper().AddTearOffBar(a);
    frame->Helper().AddTearOffBar(b);
    EXPECT_EQ(frame->Helper().tearOffBars, (std::vector<CUIToolBar*>{a, b}));
    frame->Helper().RemoveTearOffBar(a);
    EXPECT_EQ(frame->Helper().tearOffBars, std::vector<CUIToolBar*>{b});
    delete a; // b is the helper's to delete with the frame
}

TEST_F(FrameInputTest, PopupHooksOfTheFrameKeepTheirDefaults)
{
    CUIPopupMenuHost* host = GetPopupMenuHost(frame);
    ASSERT_EQ(host, static_cast<CUIPopupMenuHost*>(frame));
    EXPECT_FALSE(host->OnDrawMenuImage(nullptr, nullptr, CRect()));
    EXPECT_TRUE(host->OnTearOffMenu(nullptr, nullptr));
    EXPECT_TRUE(frame->OnShowPopupMenu(nullptr));
    EXPECT_TRUE(frame->OnPreparePopupMenu(nullptr, FALSE));
    EXPECT_FALSE(frame->MenuButtonToolHitTest(nullptr, nullptr));
    CString text;
    EXPECT_FALSE(frame->GetToolbarButtonTooltip(nullptr, text));
    EXPECT_TRUE(frame->OnCloseMiniFrame(nullptr));
    EXPECT_TRUE(frame->CanCloseMiniFrame(nullptr));
    EXPECT_TRUE(frame->OnCloseDockingBar(nullptr));
    EXPECT_EQ(FindFrameKind(frame), static_cast<CUIFrameKind*>(frame));
}

TEST_F(FrameInputTest, EscapeLeavesFullScreenModeUnlessAPopupTakesIt)
{
    struct Case
    {
        const char* name;
        BOOL active;
        bool popupOpen;
        bool left; // back at the saved rectangle, mode off
    } cases[] = {
        {"full screen, no popup", TRUE, false, true},
        {"not full screen", FALSE, false, false},
        {"full screen, popup open: Escape closes the popup only", TRUE, true, false},
    };
    const CRect saved(60, 70, 560, 470);
    const CRect full(0, 0, 900, 700);
    CUIFullScreenMode* mode = frame->Helper().fullScreen;
    ASSERT_NE(mode, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->SetWindowPos(nullptr, full.left, full.top, full.Width(), full.Height(), SWP_NOZORDER);
        mode->active = c.active;
        mode->commandId = c.active ? 0x8101 : -1;
        mode->savedWindowRect = saved;
        mode->fullScreenRect = full;
        ::SetForegroundWindow(frame->GetSafeHwnd());
        frame->SetFocus();
        Pump(50);
        CUIPopupMenu* popup = c.popupOpen ? OpenByClick(0) : nullptr;
        if (c.popupOpen)
            ASSERT_TRUE(Alive(popup));

        Key(VK_ESCAPE);
        Pump(100);

        CRect now;
        frame->GetWindowRect(&now);
        EXPECT_EQ(now, c.left ? saved : full);
        EXPECT_EQ(mode->IsActive(), c.active && !c.left);
        if (c.popupOpen)
            EXPECT_FALSE(Alive(popup)) << "the popup took the key";
        if (Alive(ActivePopupMenu))
            ActivePopupMenu->SendMessage(WM_CLOSE);
        mode->active = FALSE;
        mode->commandId = -1;
        Pump(30);
    }
}

// Below the bars, a window that holds the keyboard but does not take it on
// a press, as the editor's picture: what the menu bar takes the keyboard
// from and must give it back to; and beside it an edit box, which takes
// the keyboard on a press.
class KeyboardMenuModeTest : public FrameInputTest
{
protected:
    void SetUp() override
    {
        FrameInputTest::SetUp();
        CRect client;
        frame->GetClientRect(&client);
        view = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, client.left + 20,
                                 client.bottom - 140, client.Width() / 2, 120, frame->GetSafeHwnd(), nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(view, nullptr);
        edit = ::CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE, client.Width() / 2 + 40,
                                 client.bottom - 140, client.Width() / 2 - 60, 24, frame->GetSafeHwnd(), nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(edit, nullptr);
        ViewTakesKeyboard();
    }

    void ViewTakesKeyboard()
    {
        ::SetFocus(view);
        ASSERT_EQ(::GetFocus(), view);
    }
    static CPoint CentreOf(HWND window)
    {
        CRect r;
        ::GetWindowRect(window, &r);
        return r.CenterPoint();
    }
    CPoint ViewPoint() const { return CentreOf(view); }
    // The input sent so far taken and what it posted handled.
    void Settle()
    {
        ASSERT_TRUE(InputTaken::Wait(frame->GetSafeHwnd()));
        ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    }

    HWND view = nullptr;
    HWND edit = nullptr;
};

// However a menu of the bar was opened, Escape closes it and leaves the bar
// holding the keyboard on its title, lit even once the pointer has gone;
// the arrows go on from there. A press anywhere else, a toolbar's item, a
// second Escape or another window in front ends that and gives the
// keyboard back, or leaves it where the press put it.
TEST_F(KeyboardMenuModeTest, EscapeLeavesTheTitleLitUntilAPressElsewhere)
{
    const int editTitle = 1;
    struct WayIn
    {
        const char* what;
        std::function<void()> open;
    } waysIn[] = {
        {"Edit clicked", [&] { OpenByClick(editTitle); }},
        {"Alt+E", [&] { Chord(VK_MENU, 'E'); }},
        {"Alt, Right, Down", [&] {
             Key(VK_MENU);
             Key(VK_RIGHT);
             Key(VK_DOWN);
         }},
    };
    // Where the keyboard goes: back to the view, into the edit box pressed,
    // or where the frame's activation puts it (the bar has only to be done
    // with it).
    enum Keyboard { toView, toEdit, offTheBar };
    struct WayOut
    {
        const char* what;
        std::function<void()> leave;
        std::vector<UINT> commands;
        Keyboard keyboard = toView;
    } waysOut[] = {
        {"a press on the view", [&] { Click(ViewPoint()); }, {}},
        {"a press in the edit box", [&] { Click(CentreOf(edit)); }, {}, toEdit},
        {"a right press on the view", [&] { Click(ViewPoint(), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); }, {}},
        {"a toolbar item clicked",
         [&] { Click(ScreenCentre(frame->toolBar, frame->toolBar.GetButton(0)->m_rect)); },
         {ID_T_NEW}},
        {"a second Escape", [&] { Key(VK_ESCAPE); }, {}},
        {"another window in front and back", [&] {
             HWND other = ::CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 500, 200, 120,
                                            nullptr, nullptr, nullptr, nullptr);
             ASSERT_NE(other, nullptr);
             for (HWND front : {other, frame->GetSafeHwnd()}) {
                 ::SetForegroundWindow(front);
                 EXPECT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == front; }, 30000));
                 if (front == other)
                     EXPECT_EQ(Bar().GetHotIndex(), -1) << "a title stayed lit with another window in front";
             }
             ::DestroyWindow(other);
         }, {}, offTheBar},
    };
    for (const WayIn& in : waysIn) {
        for (const WayOut& out : waysOut) {
            SCOPED_TRACE(std::string(in.what) + ", then " + out.what);
            ViewTakesKeyboard();
            frame->commands.clear();
            in.open();
            Settle();
            CUIPopupMenu* popup = Title(editTitle)->GetPopup();
            ASSERT_TRUE(Alive(popup)) << "Edit did not open";
            Key(VK_ESCAPE);
            Settle();
            ASSERT_FALSE(Alive(popup)) << "Escape did not close Edit";
            EXPECT_EQ(::GetFocus(), Bar().GetSafeHwnd()) << "the bar let the keyboard go";
            EXPECT_EQ(Bar().GetKeyboardIndex(), editTitle) << "the keys are not on Edit";
            EXPECT_EQ(Bar().GetHotIndex(), editTitle) << "Edit is not lit";
            MoveTo(ViewPoint());
            Settle();
            // The pointer's leave is found a moment after it went.
            Pump(300);
            EXPECT_EQ(Bar().GetHotIndex(), editTitle) << "Edit went out with the pointer";
            Key(VK_RIGHT);
            Settle();
            EXPECT_EQ(Bar().GetKeyboardIndex(), editTitle + 1) << "Right did not move on to View";
            EXPECT_EQ(Bar().GetHotIndex(), editTitle + 1) << "View is not lit";

            out.leave();
            Settle();
            EXPECT_FALSE(AnyPopupOpen());
            if (out.keyboard == offTheBar)
                EXPECT_NE(::GetFocus(), Bar().GetSafeHwnd()) << "the menu bar kept the keyboard";
            else
                EXPECT_EQ(::GetFocus(), out.keyboard == toView ? view : edit) << "the keyboard went elsewhere";
            EXPECT_EQ(Bar().GetKeyboardIndex(), -1);
            EXPECT_EQ(Bar().GetHotIndex(), -1) << "a title is still lit";
            EXPECT_EQ(frame->commands, out.commands);
        }
    }
}

// A press on the open menu's title closes it, and the bar is done with the
// keyboard: no title lit that the keys would reach.
TEST_F(KeyboardMenuModeTest, ClosingTheMenuByItsTitleGivesTheKeyboardBack)
{
    CUIPopupMenu* popup = OpenByClick(2);
    ASSERT_TRUE(Alive(popup));
    // The first press on the title of a menu that opened is the one that
    // meant to open it; the next closes it.
    for (int press = 0; press < 2 && Alive(popup); press++)
        OpenByClick(2);
    Settle();
    ASSERT_FALSE(Alive(popup)) << "the presses on View did not close it";
    EXPECT_EQ(::GetFocus(), view) << "the menu bar kept the keyboard";
    EXPECT_EQ(Bar().GetKeyboardIndex(), -1);
}

// F10 alone moves the keyboard to the menu bar; with Shift it asks for a
// context menu, and with Ctrl it is the window's: the keyboard stays.
TEST_F(KeyboardMenuModeTest, OnlyF10AloneIsTheMenuBarsKey)
{
    struct Case
    {
        const char* what;
        WORD modifier;
        bool toBar;
    } cases[] = {
        {"F10", 0, true},
        {"Shift+F10", VK_SHIFT, false},
        {"Ctrl+F10", VK_CONTROL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewTakesKeyboard();
        if (c.modifier != 0)
            Chord(c.modifier, VK_F10);
        else
            Key(VK_F10);
        Settle();
        EXPECT_EQ(::GetFocus(), c.toBar ? Bar().GetSafeHwnd() : view);
        EXPECT_EQ(Bar().GetKeyboardIndex(), c.toBar ? 0 : -1);
        EXPECT_FALSE(AnyPopupOpen());
        if (::GetFocus() == Bar().GetSafeHwnd()) {
            Key(VK_ESCAPE);
            Settle();
        }
    }
}

// Alt with a letter opens the menu when the thread's key state has let Alt
// go by the time the frame takes the letter's press, as Wine's does once it
// handles a pointer event and takes the display server's word on the
// modifiers (no Alt, for one typed past it): the press itself says Alt was
// held. The key state is let go here at the moment Wine may do it, as the
// press comes out of the queue.
class AltLetGoFromKeyState
{
public:
    explicit AltLetGoFromKeyState(WORD letter)
    {
        s_letter = letter;
        s_done = false;
        m_hook = ::SetWindowsHookExA(WH_GETMESSAGE, Watch, nullptr, ::GetCurrentThreadId());
    }
    ~AltLetGoFromKeyState()
    {
        if (m_hook != nullptr)
            ::UnhookWindowsHookEx(m_hook);
    }
    bool Hooked() const { return m_hook != nullptr; }
    static bool Done() { return s_done; }

private:
    static LRESULT CALLBACK Watch(int code, WPARAM removed, LPARAM param)
    {
        const MSG* msg = reinterpret_cast<const MSG*>(param);
        if (code == HC_ACTION && removed == PM_REMOVE && msg->message == WM_SYSKEYDOWN && msg->wParam == s_letter &&
            !s_done) {
            BYTE keys[256];
            if (::GetKeyboardState(keys)) {
                keys[VK_MENU] = keys[VK_LMENU] = keys[VK_RMENU] = 0;
                s_done = ::SetKeyboardState(keys) != FALSE;
            }
        }
        return ::CallNextHookEx(nullptr, code, removed, param);
    }
    static WORD s_letter;
    static bool s_done;
    HHOOK m_hook = nullptr;
};
WORD AltLetGoFromKeyState::s_letter = 0;
bool AltLetGoFromKeyState::s_done = false;

TEST_F(FrameInputTest, AltWithALetterOpensThatMenuThoughTheKeyStateLetAltGoBeforeTheLetterWasTaken)
{
    AltLetGoFromKeyState letGo('E');
    ASSERT_TRUE(letGo.Hooked());
    Chord(VK_MENU, 'E');
    ASSERT_TRUE(InputTaken::Wait(frame->GetSafeHwnd()));
    ASSERT_TRUE(AltLetGoFromKeyState::Done()) << "the letter's press never came with Alt";
    CUIPopupMenu* popup = Title(1)->GetPopup();
    ASSERT_TRUE(Alive(popup)) << "Alt+E opened no menu";
    EXPECT_EQ(ActivePopupMenu, popup);
    Key(VK_ESCAPE);
    EXPECT_FALSE(Alive(popup)) << "Escape closes it";
}

} // namespace
