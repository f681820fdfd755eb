// The icon button: its grey and darker copies and image placement as
// arithmetic; then a button driven by the real mouse and keyboard: the flat
// frame appears with a hover and goes on leaving, check mode toggles and
// answers BM_SETCHECK, a double click is two presses, a disabled button
// passes the focus on and draws its icon disabled, the grey idle copy, and
// the drop-down menu whose Escape posts nothing and whose mnemonic runs its
// item.
#include "../ui/InputSupport.h"
#include "../ui/UiTestSupport.h"

#include <string>
#include <vector>

#include "OwnerMenuTestIds.h"
#include "app/IconButton.h"
#include "framework/App.h"
#include "res/resource.h"

using namespace uitest;

namespace {

// ---- Computations ----

TEST(IconButtonCopies, GreyAndDarkerPixels)
{
    // The expected greys follow the usual luminance weights 0.299, 0.587 and 0.114, cut down
    // rather than rounded: pure green gives 0.587 x 255 = 149.7, so 149, and (1, 2, 3) gives 1.8,
    // so 1. The dark copy keeps three quarters of a channel, cut down too: 255 becomes 191, and 1,
    // 2, 3 become 0, 1, 2.
    const struct
    {
        COLORREF color, grey, dark;
    } cases[] = {
        {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)},
        {RGB(255, 0, 0), RGB(76, 76, 76), RGB(191, 0, 0)},
        {RGB(0, 255, 0), RGB(149, 149, 149), RGB(0, 191, 0)},
        {RGB(0, 0, 255), RGB(29, 29, 29), RGB(0, 0, 191)},
        {RGB(255, 255, 255), RGB(255, 255, 255), RGB(191, 191, 191)},
        {RGB(1, 2, 3), RGB(1, 1, 1), RGB(0, 1, 2)},
    };
    // A COLORREF holds red in its lowest byte, so in the hex of a failure pure red reads as ff and
    // pure blue as ff0000.
    for (const auto& c : cases) {
        EXPECT_EQ(c.grey, IconGreyPixel(c.color)) << std::hex << c.color;
        EXPECT_EQ(c.dark, IconDarkPixel(c.color)) << std::hex << c.color;
    }
}

TEST(IconButtonCopies, ImageOrigin)
{
    // In the 40 x 30 rectangle a 16 x 16 icon is centred at (40 - 16) / 2 = 12 and (30 - 16) / 2 =
    // 7. With text it starts at the left margin, 3, but stays centred vertically. The pressed
    // offset of (1, 1) is added when movePressed is set, which turns (12, 7) into (13, 8).
    const CSize margin(3, 3), pressed(1, 1), icon(16, 16);
    const struct
    {
        BOOL text, movePressed;
        CPoint at;
    } cases[] = {
        {FALSE, FALSE, CPoint(12, 7)},
        {FALSE, TRUE, CPoint(13, 8)},
        {TRUE, FALSE, CPoint(3, 7)},
        {TRUE, TRUE, CPoint(4, 8)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.at, IconButtonImageOrigin(CRect(0, 0, 40, 30), icon, c.text, margin, pressed, c.movePressed))
            << c.text << c.movePressed;
}

// ---- With the real mouse ----

std::vector<std::pair<WPARAM, LPARAM>> g_commands;

// Records the command messages that reach the parent and still hands them to the default
// procedure. The tests read g_commands to tell button clicks from menu commands, so it has to be
// cleared before a count starts.
LRESULT CALLBACK ParentProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        g_commands.push_back({wParam, lParam});
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

// A 16 x 16 icon of one colour with a transparent border of 2 pixels.
HICON SolidIcon(COLORREF color)
{
    HDC screen = ::GetDC(nullptr);
    // The bitmap is made compatible with the screen, not with the memory DC: a new memory DC holds
    // a monochrome bitmap, and one made to match it would lose the colour.
    HBITMAP image = ::CreateCompatibleBitmap(screen, 16, 16);
    HDC dc = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, image);
    // Right and bottom edges are exclusive, so the inner square covers pixels 2..13 both ways: 12
    // x 12 = 144 coloured pixels, the count StatesSideBySide expects. The border is black because
    // a masked-out pixel leaves the background unchanged only where its colour is black.
    RECT all = {0, 0, 16, 16}, inner = {2, 2, 14, 14};
    ::FillRect(dc, &all, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc, &inner, brush);
    ::DeleteObject(brush);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // One bit per pixel gives 2 bytes a row. A set bit is transparent, so the mask starts out
    // fully transparent and the loop opens the middle of rows 2..13: 0xC0 keeps pixels 0 and 1
    // masked, 0x03 pixels 14 and 15.
    std::vector<BYTE> maskBits(16 * 2, 0xFF);
    for (int y = 2; y < 14; ++y) {
        maskBits[y * 2] = 0xC0; // pixels 2..13 opaque
        maskBits[y * 2 + 1] = 0x03;
    }
    HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, maskBits.data());
    // TRUE asks for an icon, not a cursor, and the hot spot is then ignored. CreateIconIndirect
    // copies both bitmaps, so they are deleted here while the icon goes to the caller.
    ICONINFO info = {TRUE, 8, 8, mask, image};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(mask);
    ::DeleteObject(image);
    return icon;
}

const int kButtonId = 51;
const int kNextId = 52;
const CPoint kParentOrigin(100, 100);
// In the parent's client coordinates, 40 x 30 pixels: the tests read the frame at its corner
// pixels (0, 0) and (39, 29).
const CRect kButtonRect(20, 20, 60, 50);
const CRect kNextRect(80, 20, 160, 50);

class IconButtonWindow : public ::testing::Test
{
protected:
    // Declared first, so the application object exists before the window members are built and
    // outlives them.
    CWinApp app{"OrvaneIconButton"};

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        parent = CreateTopmostParent("OrvaneIconParent", ParentProc, kParentOrigin.x, kParentOrigin.y, 300, 120);
        ASSERT_TRUE(parent != nullptr);
        // A framework window, so owner drawing and clicks reflect to the button.
        ASSERT_TRUE(parentWnd.SubclassWindow(parent));
        next = ::CreateWindowExA(0, "BUTTON", "Next", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                 kNextRect.left, kNextRect.top, kNextRect.Width(), kNextRect.Height(), parent,
                                 (HMENU)(INT_PTR)kNextId, nullptr, nullptr);
        ::SetForegroundWindow(parent);
        // Parks the mouse at a spot of the parent outside both buttons, so that a test starts
        // without a hover.
        MoveTo(kParentOrigin + CPoint(250, 100));
        Pump(60);
    }

    // Creates the button under test, with the style deciding between a push button and check mode.
    // Tab order follows the z-order and Next was created earlier, so the button is raised to the
    // top to make Next the stop after it.
    void Make(DWORD style)
    {
        ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, kButtonRect,
                                  CWnd::FromHandle(parent), kButtonId));
        ::SetWindowPos(button.GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        button.SetIcons(SolidIcon(RGB(255, 0, 0)), nullptr);
        ::UpdateWindow(parent);
        Pump(60);
        // Drops what creation and the first painting may have sent, so that Clicks() starts from
        // zero.
        g_commands.clear();
    }

    void TearDown() override
    {
        button.DestroyWindow();
        // The framework object lets go of the handle before the parent is destroyed. Next needs no
        // call of its own, because a child window goes with its parent.
        parentWnd.UnsubclassWindow();
        ::DestroyWindow(parent);
        Pump(20);
    }

    CPoint OnButton() const { return kParentOrigin + kButtonRect.CenterPoint(); }
    int Clicks() const
    {
        int n = 0;
        // The low word of wParam is the control or menu id and the high word the notification. A
        // menu command has a high word of 0, the same as BN_CLICKED, so the id has to be compared
        // as well.
        for (const auto& c : g_commands)
            n += LOWORD(c.first) == kButtonId && HIWORD(c.first) == BN_CLICKED;
        return n;
    }
    COLORREF Pixel(int x, int y)
    {
        // Pending invalidation is painted before the picture is taken; otherwise a state that has
        // just changed could be read in its old look.
        button.UpdateWindow();
        Pump(20);
        ClientShot shot(button);
        return shot.At(x, y);
    }

    HWND parent = nullptr;
    CWnd parentWnd;
    HWND next = nullptr;
    CIconButton button;
};

TEST_F(IconButtonWindow, FlatFrameOnlyWhileHovered)
{
    Make(BS_PUSHBUTTON);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(face, Pixel(0, 0));
    EXPECT_EQ(face, Pixel(39, 29));
    MoveTo(OnButton());
    ASSERT_TRUE(PumpUntil([&] { return button.IsHovering(); }, 30000));
    // A raised frame: light at the top left, shadow at the bottom right. The pressed state swaps
    // the two.
    EXPECT_EQ(light, Pixel(0, 0));
    EXPECT_EQ(shadow, Pixel(39, 29));
    EXPECT_EQ(RGB(255, 0, 0), Pixel(20, 15)) << "the icon centred";
    SaveScreenArea(parent, "icon_button_hover.bmp");
    MoveTo(kParentOrigin + CPoint(250, 100));
    ASSERT_TRUE(PumpUntil([&] { return !button.IsHovering(); }, 30000));
    EXPECT_EQ(face, Pixel(0, 0));
}

// Five buttons side by side, one per state, with the mouse over the second:
// each keeps its own face while another is hovered.
TEST_F(IconButtonWindow, StatesSideBySide)
{
    Make(BS_PUSHBUTTON);
    CIconButton others[4];
    const char* names[4] = {"hot", "pressed", "checked", "disabled"};
    for (int i = 0; i < 4; ++i) {
        // Columns 50 pixels apart: the four buttons start at x = 70, 120, 170 and 220, and the
        // fixture's own button is moved to x = 20 in the same row below.
        const CRect r(20 + (i + 1) * 50, 60, 60 + (i + 1) * 50, 90);
        ASSERT_TRUE(others[i].Create("", WS_CHILD | WS_VISIBLE | (i == 2 ? BS_CHECKBOX : BS_PUSHBUTTON), r,
                                     CWnd::FromHandle(parent), 70 + i));
        others[i].SetIcons(SolidIcon(RGB(255, 0, 0)), nullptr);
    }
    // BM_SETSTATE shows the button pressed without the mouse, which is needed elsewhere: it hovers
    // over the first of the others meanwhile.
    others[1].SendMessage(BM_SETSTATE, TRUE);
    others[2].SetChecked(TRUE);
    others[3].EnableWindow(FALSE);
    button.SetWindowPos(nullptr, 20, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::UpdateWindow(parent);
    CRect hot;
    others[0].GetWindowRect(&hot);
    MoveTo(hot.CenterPoint());
    ASSERT_TRUE(PumpUntil([&] { return others[0].IsHovering(); }, 30000));
    Pump(60);
    SaveScreenArea(parent, "icon_button_states.bmp");
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const struct
    {
        CIconButton* wnd;
        const char* what;
        COLORREF topLeft;
        // 144 is the whole 12 x 12 square, so an exact match shows that the icon is neither
        // clipped nor blended, even where pressing shifts it. The disabled drawing must leave none
        // of the plain colour.
        int red; // pixels of the plain icon colour
    } states[] = {
        {&button, "normal", face, 144},
        {&others[0], names[0], light, 144},
        {&others[1], names[1], shadow, 144},
        {&others[2], names[2], shadow, 144},
        {&others[3], names[3], face, 0},
    };
    for (const auto& state : states) {
        ClientShot shot(*state.wnd);
        EXPECT_EQ(state.topLeft, shot.At(0, 0)) << state.what;
        EXPECT_EQ(state.red, shot.Count(RGB(255, 0, 0))) << state.what;
    }
    for (CIconButton& other : others)
        other.DestroyWindow();
}

TEST_F(IconButtonWindow, PressedShowsSunkenAndMovesTheIcon)
{
    Make(BS_PUSHBUTTON);
    MoveTo(OnButton());
    // The button is held down while the pixels are read; the release further down, still over the
    // button, completes the click.
    Button(TRUE);
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), Pixel(0, 0));
    EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), Pixel(39, 29));
    // The 12-pixel red square, centred at 12..23 by 7..18, moves to 13..24.
    EXPECT_EQ(RGB(255, 0, 0), Pixel(24, 19));
    Button(FALSE);
    EXPECT_EQ(1, Clicks());
}

TEST_F(IconButtonWindow, CheckModeTogglesAndAnswersSetCheck)
{
    Make(BS_CHECKBOX);
    ASSERT_TRUE(button.IsCheckMode());
    EXPECT_NE(0u, (UINT)(button.GetStyle() & BS_OWNERDRAW));
    Click(OnButton());
    EXPECT_TRUE(button.GetChecked());
    EXPECT_EQ(BST_CHECKED, button.SendMessage(BM_GETCHECK));
    // With the mouse away, the sunken frame can come from the check alone and not from a hover or
    // a press.
    MoveTo(kParentOrigin + CPoint(250, 100));
    Pump(100);
    EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), Pixel(0, 0)) << "stays pressed while checked";
    Click(OnButton());
    EXPECT_FALSE(button.GetChecked());
    // The second click left the button unchecked, and the cases alternate from there, so each one
    // has to change the state to pass. Indeterminate counts as checked, while a value outside the
    // three known ones, such as 7, counts as unchecked.
    const struct
    {
        WPARAM value;
        BOOL checked;
    } cases[] = {{BST_CHECKED, TRUE}, {BST_UNCHECKED, FALSE}, {BST_INDETERMINATE, TRUE}, {7, FALSE}};
    for (const auto& c : cases) {
        button.SendMessage(BM_SETCHECK, c.value);
        EXPECT_EQ(c.checked, button.GetChecked()) << c.value;
    }
    // Two real clicks were made; the four BM_SETCHECK messages must not add a notification.
    EXPECT_EQ(2, Clicks()) << "the parent still hears every click";
}

TEST_F(IconButtonWindow, DoubleClickIsTwoPresses)
{
    Make(BS_PUSHBUTTON);
    DoubleClick(OnButton());
    // Clicks() counts BN_CLICKED alone, so a second press reported as a double-click notification
    // would leave this at 1.
    EXPECT_EQ(2, Clicks());
}

TEST_F(IconButtonWindow, DisabledPassesTheFocusAndDrawsTheIconDisabled)
{
    Make(BS_PUSHBUTTON);
    Click(OnButton());
    // The focus must really be on the button first, or finding it on Next afterwards would prove
    // nothing.
    ASSERT_EQ(button.GetSafeHwnd(), ::GetFocus());
    button.EnableWindow(FALSE);
    Pump(60);
    EXPECT_EQ(next, ::GetFocus());
    // The mouse has not moved off the button yet, so disabling it has to end the hover by itself.
    EXPECT_FALSE(button.IsHovering());
    MoveTo(kParentOrigin + CPoint(250, 100));
    Pump(60);
    ClientShot shot(button);
    EXPECT_EQ(0, shot.Count(RGB(255, 0, 0))) << "no plain red with the disabled effect";
    EXPECT_GT(shot.Count(::GetSysColor(COLOR_BTNSHADOW)) + shot.Count(::GetSysColor(COLOR_BTNHIGHLIGHT)), 20);
}

TEST_F(IconButtonWindow, GreyIdleCopyUntilHovered)
{
    Make(BS_PUSHBUTTON);
    // The second argument is a small request code in the place of an icon handle: it asks the
    // button to make its own grey copy of the first icon. Red then shows as 76, the value in the
    // table of grey pixels.
    ASSERT_EQ(0u, button.SetIcons(SolidIcon(RGB(255, 0, 0)), (HICON)(INT_PTR)ICONBUTTON_GREY_COPY));
    ASSERT_TRUE(button.GetIdleIcon() != nullptr);
    EXPECT_EQ(RGB(76, 76, 76), Pixel(20, 15));
    MoveTo(OnButton());
    ASSERT_TRUE(PumpUntil([&] { return button.IsHovering(); }, 30000));
    EXPECT_EQ(RGB(255, 0, 0), Pixel(20, 15));
    // Without an idle icon the hover icon shows in every state.
    ASSERT_EQ(0u, button.SetIcons(SolidIcon(RGB(0, 0, 255)), nullptr));
    MoveTo(kParentOrigin + CPoint(250, 100));
    ASSERT_TRUE(PumpUntil([&] { return !button.IsHovering(); }, 30000));
    EXPECT_EQ(RGB(0, 0, 255), Pixel(20, 15));
}

TEST_F(IconButtonWindow, IconsFromResources)
{
    Make(BS_PUSHBUTTON);
    EXPECT_EQ(0u, button.SetIconIds(IDR_MAINFRAME, 0));
    EXPECT_TRUE(button.GetHoverIcon() != nullptr);
    EXPECT_TRUE(button.GetIdleIcon() == nullptr);
    EXPECT_EQ(0u, button.SetIconIds(IDR_MAINFRAME, ICONBUTTON_DARK_COPY));
    EXPECT_TRUE(button.GetIdleIcon() != nullptr);
    // A missing resource leaves the button without an image.
    EXPECT_EQ(0u, button.SetIconIds(9999, 0));
    // The call reports 0 for a missing resource too, so the result cannot tell the two apart. The
    // icon loaded before must be gone.
    EXPECT_TRUE(button.GetHoverIcon() == nullptr);
}

// Waits for the open menu, keeps its picture, then presses the key.
struct MenuPlay
{
    // The test sets the key; the thread fills in the other two fields, which the test reads only
    // after the thread has ended.
    WORD key;
    HWND menuSeen = nullptr;
    int menuWidth = 0;
};
// Runs on a thread of its own because an open menu keeps the test's thread inside the menu's
// message loop, where it could not press a key itself.
DWORD WINAPI PlayMenu(LPVOID param)
{
    MenuPlay* play = static_cast<MenuPlay*>(param);
    // Looks for the menu up to 100 times, 50 ms apart, so for about 5 seconds. "#32768" is the
    // system's window class for popup menus.
    for (int i = 0; i < 100 && !play->menuSeen; ++i) {
        ::Sleep(50);
        HWND menu = ::FindWindowA("#32768", nullptr);
        if (menu && ::IsWindowVisible(menu))
            play->menuSeen = menu;
    }
    ::Sleep(300);
    if (play->menuSeen) {
        RECT r = {};
        ::GetClientRect(play->menuSeen, &r);
        play->menuWidth = r.right;
        SaveScreenArea(play->menuSeen, "owner_menu.bmp");
    }
    // Sent even when no menu was found; the test then fails on the empty menuSeen.
    INPUT keys[2] = {KeyInput(play->key, TRUE), KeyInput(play->key, FALSE)};
    ::SendInput(2, keys, sizeof(INPUT));
    return 0;
}

TEST_F(IconButtonWindow, DropDownPostsOnlyAChosenCommand)
{
    Make(BS_PUSHBUTTON);
    ASSERT_TRUE(button.GetMenu().LoadFromResource(IDR_OWNERMENU_TEST));
    button.SetMenuOwner(parent);
    const struct
    {
        WORD key;
        int commands; // WM_COMMAND with a menu id reaching the owner
        // Escape must leave no menu command, so the id keeps its starting value of 0. S is the
        // mnemonic that picks the save item.
        UINT id;
    } cases[] = {{VK_ESCAPE, 0, 0}, {'S', 1, ID_TEST_SAVE}};
    for (const auto& c : cases) {
        g_commands.clear();
        MenuPlay play = {c.key};
        // The thread starts before the click, since the click may not return until the menu
        // closes. It works on a local of this round, so the round waits for its end.
        HANDLE player = ::CreateThread(nullptr, 0, PlayMenu, &play, 0, nullptr);
        Click(OnButton());
        ASSERT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(player, 0) == WAIT_OBJECT_0; }, 30000));
        ::CloseHandle(player);
        // A chosen command is posted, so it may arrive after the menu has closed; the queue is
        // emptied before counting.
        Pump(200);
        EXPECT_TRUE(play.menuSeen != nullptr) << c.key;
        // As wide as its widest item measures.
        int position = -1;
        // Yields the menu that holds the command and sets the item's position in it. The item is
        // then measured by hand, as a WM_MEASUREITEM would ask, to give a lower bound for the
        // width seen on the screen.
        COwnerMenu* file = button.GetMenu().FindCommand(ID_TEST_SAVE, position);
        ASSERT_TRUE(file != nullptr);
        MEASUREITEMSTRUCT measure = {};
        measure.CtlType = ODT_MENU;
        measure.itemData = (ULONG_PTR)file->GetItem(position);
        file->MeasureItem(&measure);
        EXPECT_GE(play.menuWidth, (int)measure.itemWidth) << c.key;
        EXPECT_FALSE(button.IsMenuOpen());
        int commands = 0;
        UINT id = 0;
        // The button's own click lands in the same list, so its id is left out and what remains
        // came from the menu.
        for (const auto& command : g_commands)
            if (LOWORD(command.first) != kButtonId) {
                ++commands;
                id = LOWORD(command.first);
            }
        EXPECT_EQ(c.commands, commands) << "key " << c.key;
        EXPECT_EQ(c.id, id) << "key " << c.key;
        EXPECT_EQ(1, Clicks()) << "the parent hears the click as well";
    }
}

} // namespace
