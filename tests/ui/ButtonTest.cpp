// The toolkit's push, menu and link buttons: the content layout as pure
// arithmetic, then a dialog (ButtonTest.rc) whose buttons the toolkit
// classes take over, driven with real mouse and keyboard input: clicks
// released inside and outside, radio arrows over disabled and hidden
// buttons, Space on a check box, auto-repeat, hover frames, disabled images,
// tooltips, the menu button's drop (system and toolkit menus) and the link's
// opening.
#include "InputSupport.h"
#include "UiTestSupport.h"
#include "ButtonTestIds.h"

#include <stdlib.h>
#include <string.h>
#include <string>
#include <utility>
#include <vector>

#include "framework/Dialog.h"
#include "framework/Gdi.h"
#include "res/frame_ids.h"
#include "ui/frame/ContextMenuManager.h"
#include "ui/frame/GlobalUIData.h"
#include "ui/frame/MenuGlyphs.h"
#include "ui/looks/Button.h"
#include "ui/looks/LinkButton.h"
#include "ui/looks/UIDialog.h"
#include "ui/looks/UIMenuButton.h"

using namespace uitest;

namespace {

// ---- Content layout, without windows ----

TEST(ButtonLayout, ImageAndCaptionRectangles)
{
    const CSize icon(16, 16);
    struct Case
    {
        const char* what;
        CRect content;
        CSize image;
        BOOL caption, top, right;
        // image_ and text are the expected rectangles, image the size given. With a horizontal
        // margin of 10 and a vertical one of 5, an image left of the caption starts half a margin
        // in, at 5, and the caption follows straight after it, at 21. An image on its own is
        // centred: (100 - 16) / 2 = 42.
        CRect image_, text;
    } cases[] = {
        {"no image", CRect(0, 0, 100, 40), CSize(0, 0), TRUE, FALSE, FALSE, CRect(0, 0, 0, 0), CRect(0, 0, 100, 40)},
        {"image alone is centred", CRect(0, 0, 100, 40), icon, FALSE, FALSE, FALSE, CRect(42, 12, 58, 28),
         CRect(0, 0, 100, 40)},
        {"image left of the caption", CRect(0, 0, 100, 40), icon, TRUE, FALSE, FALSE, CRect(5, 12, 21, 28),
         CRect(21, 0, 100, 40)},
        {"image right of the caption", CRect(0, 0, 100, 40), icon, TRUE, FALSE, TRUE, CRect(79, 12, 95, 28),
         CRect(0, 0, 79, 40)},
        {"image above the caption", CRect(0, 0, 100, 40), icon, TRUE, TRUE, FALSE, CRect(42, 2, 58, 19),
         CRect(0, 21, 100, 35)},
        {"too low: never grown vertically", CRect(0, 0, 100, 10), icon, FALSE, FALSE, FALSE, CRect(42, 0, 58, 10),
         CRect(0, 0, 100, 10)},
        {"too narrow: grown horizontally", CRect(0, 0, 10, 40), icon, FALSE, FALSE, FALSE, CRect(-3, 12, 13, 28),
         CRect(0, 0, 10, 40)},
        {"offset content", CRect(20, 30, 120, 70), icon, TRUE, FALSE, FALSE, CRect(25, 42, 41, 58),
         CRect(41, 30, 120, 70)},
    };
    for (const Case& c : cases) {
        // An image wider than the content keeps its width and sticks out evenly, from (10 - 16) /
        // 2 = -3 to 13, while one too high is cut to the content's height.
        const ButtonContentRects r = ComputeButtonContentRects(c.content, c.image, c.caption, c.top, c.right, 10, 5);
        // No image is reported as an empty rectangle, and its exact coordinates are left open.
        if (c.image_.IsRectNull())
            EXPECT_TRUE(r.image.IsRectEmpty()) << c.what;
        else
            EXPECT_EQ(c.image_, r.image) << c.what;
        EXPECT_EQ(c.text, r.text) << c.what;
    }
}

TEST(ButtonLayout, CaptionAlignment)
{
    struct Case
    {
        int alignment;
        CRect text;
        // The three values share 0x8024; right alignment adds 2 and centring adds 1.
        UINT flags;
    } cases[] = {
        {CUIButton::AlignLeft, CRect(15, 0, 100, 20), 0x8024},
        {CUIButton::AlignRight, CRect(10, 0, 95, 20), 0x8026},
        {CUIButton::AlignCenter, CRect(10, 0, 100, 20), 0x8025},
    };
    for (const Case& c : cases) {
        // AlignButtonText changes the rectangle it is given, so each case needs a new one. Left
        // alignment moves the left edge in by half the margin, 10 to 15, right alignment the right
        // edge, 100 to 95, and centring leaves both.
        CRect text(10, 0, 100, 20);
        EXPECT_EQ(c.flags, AlignButtonText(text, c.alignment, 10)) << c.alignment;
        EXPECT_EQ(c.text, text) << c.alignment;
    }
}

TEST(ButtonLayout, ContentSize)
{
    struct Case
    {
        const char* what;
        CSize text, image;
        BOOL top;
        // A caption has the margins of 10 and 5 on both sides: 40 + 20 = 60 by 13 + 10 = 23. An
        // image beside it adds its width, 76, and the higher of the two sets the height, 16 + 10 =
        // 26. With the image above, the heights add up with a further 5: 32 + 13 + 15 = 60.
        CSize size;
    } cases[] = {
        {"caption only", CSize(40, 13), CSize(0, 0), FALSE, CSize(60, 23)},
        {"image only", CSize(0, 0), CSize(16, 16), FALSE, CSize(26, 26)},
        {"image beside caption", CSize(40, 13), CSize(16, 16), FALSE, CSize(76, 26)},
        {"image above caption", CSize(40, 13), CSize(32, 32), TRUE, CSize(60, 60)},
        {"image above, no caption", CSize(0, 0), CSize(32, 32), TRUE, CSize(52, 37)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.size, ComputeButtonContentSize(c.text, c.image, c.top, 10, 5)) << c.what;
}

// ---- The dialog ----

const UINT kFirstItem = 40001;
const UINT kSecondItem = 40002;

struct Opened
{
    std::string file;
    // Kept apart from the strings because a null operation, the default verb, and an empty one
    // would look the same once copied.
    bool operationNull = false;
    INT show = -1;
};
// Global because the opener is a plain function with no object to write to.
std::vector<Opened> g_opened;

HINSTANCE WINAPI RecordOpen(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR, INT show)
{
    Opened o;
    o.file = file != nullptr ? file : "";
    o.operationNull = operation == nullptr;
    o.show = show;
    g_opened.push_back(o);
    // ShellExecute reports success by a value above 32, so 33 tells the link that the address was
    // opened although nothing was.
    return (HINSTANCE)(INT_PTR)33;
}

// A toolkit dialog: the toolkit's popup menus take their keys through it.
class CButtonDialog : public CUIDialog
{
public:
    CButtonDialog() : CUIDialog(IDD_BUTTON_TEST) {}

    CUIButton push, check, image, glyph, flat, semiFlat, disabled, repeat;
    CUIButton radio[4];
    CUIMenuButton menuButton;
    CUIURLLinkButton link;
    std::vector<std::pair<UINT, UINT>> commands;
    // Whether the menu button still looked pressed when its command came.
    BOOL menuDrawnPressed = FALSE;

    BOOL OnInitDialog() override
    {
        CUIDialog::OnInitDialog();
        const std::pair<CUIButton*, UINT> controls[] = {
            {&push, IDC_BT_PUSH},         {&check, IDC_BT_CHECK},       {&radio[0], IDC_BT_RADIO1},
            {&radio[1], IDC_BT_RADIO2},   {&radio[2], IDC_BT_RADIO3},   {&radio[3], IDC_BT_RADIO4},
            {&image, IDC_BT_IMAGE},       {&glyph, IDC_BT_GLYPH},       {&flat, IDC_BT_FLAT},
            {&semiFlat, IDC_BT_SEMIFLAT}, {&disabled, IDC_BT_DISABLED}, {&repeat, IDC_BT_REPEAT},
            {&menuButton, IDC_BT_MENU},   {&link, IDC_BT_LINK},
        };
        for (const auto& c : controls)
            c.first->SubclassDlgItem(c.second, this);
        flat.SetBorderStyle(CUIButton::BorderFlat);
        semiFlat.SetBorderStyle(CUIButton::BorderSemiFlat);
        return TRUE;
    }

    // Commands from the controls, as (id, notification).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // lParam is the control's window; it is zero for commands from menus and accelerators,
        // which are not recorded.
        if (lParam != 0)
            commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        // Looked at while the command is being delivered, since the button is up again and its
        // menu closed by the time the test could ask.
        if (LOWORD(wParam) == IDC_BT_MENU)
            menuDrawnPressed = menuButton.pushed && menuButton.menuOpen;
        return CUIDialog::OnCommand(wParam, lParam);
    }

    size_t CommandsFrom(UINT id) const
    {
        size_t n = 0;
        // The comparison counts as 0 or 1. Codes other than BN_CLICKED, such as focus notices, are
        // recorded but not counted.
        for (const auto& c : commands)
            n += c.first == id && c.second == BN_CLICKED;
        return n;
    }
};

CPoint Centre(const CWnd& wnd)
{
    CRect r;
    wnd.GetWindowRect(&r);
    return r.CenterPoint();
}

COLORREF PixelOf(const CWnd& wnd, CPoint client)
{
    return ClientShot(wnd).At(client.x, client.y);
}

HBITMAP SolidBitmap(COLORREF color, int size = 16)
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, size, size);
    HDC memory = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    HBRUSH brush = ::CreateSolidBrush(color);
    RECT r = {0, 0, size, size};
    ::FillRect(memory, &r, brush);
    ::DeleteObject(brush);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

class ButtonTest : public RegistryFixture
{
protected:
    ButtonTest() : RegistryFixture("ButtonTest") {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        g_opened.clear();
        // Set for all the tests here, not just the link's, so no click starts a browser. The
        // opener is shared by the links, hence the old one is put back in TearDown.
        previousOpener = CUIURLLinkButton::SetLinkOpener(&RecordOpen);
        ASSERT_TRUE(dialog.Create(IDD_BUTTON_TEST));
        dialog.SetWindowPos(nullptr, 60, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dialog.ShowWindow(SW_SHOW);
        dialog.UpdateWindow();
        ::SetForegroundWindow(dialog.GetSafeHwnd());
        // The pointer is parked before the tests start so that no button begins hovered.
        MoveTo(Away());
        Pump(150);
        dialog.commands.clear();
    }
    void TearDown() override
    {
        if (dialog.GetSafeHwnd() != nullptr)
            dialog.DestroyWindow();
        Pump(20);
        CUIURLLinkButton::SetLinkOpener(previousOpener);
        RegistryFixture::TearDown();
    }

    // A point of the dialog away from every control.
    CPoint Away() const
    {
        CRect r;
        dialog.GetWindowRect(&r);
        return CPoint(r.right - 12, r.bottom - 12);
    }

    // Two presses on one spot within the double-click time would be a
    // double click.
    void WaitPastDoubleClick() { Pump(::GetDoubleClickTime() + 60); }

    // Keys for a modal menu loop that holds this thread, sent from another
    // once the input sent before (that opens the loop) has been taken.
    HANDLE PlayLater(const std::vector<WORD>& keys, WORD releaseFirst = 0)
    {
        // steps is a member because the thread goes on reading it after this function has
        // returned. It must not be refilled until Join has seen that thread end.
        steps.clear();
        // The opening key is still down when the menu appears, so its release comes before the
        // keys of the reply.
        if (releaseFirst != 0)
            steps.push_back(KeyInput(releaseFirst, FALSE));
        for (WORD key : keys) {
            steps.push_back(KeyInput(key, TRUE));
            steps.push_back(KeyInput(key, FALSE));
        }
        return ::CreateThread(nullptr, 0, PlayInput, &steps, 0, nullptr);
    }
    // Pumps (the menu's loop opening meanwhile from the input sent before)
    // until the player has ended and the dialog has taken its last key.
    void Join(HANDLE thread)
    {
        // The wait of 0 ms just asks whether the thread has ended; the pumping in between lets the
        // menu's loop run on this thread. Join also closes the handle that PlayLater gave out.
        PumpUntil([thread] { return ::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; });
        ::CloseHandle(thread);
        InputTaken::Wait(dialog.GetSafeHwnd());
    }

    CButtonDialog dialog;
    std::vector<INPUT> steps;
    CUIURLLinkButton::LinkOpener previousOpener = nullptr;
};

TEST_F(ButtonTest, AClickCountsOnlyWhenReleasedOverTheButton)
{
    struct Case
    {
        const char* what;
        CUIButton CButtonDialog::*button;
        bool releaseInside;
        size_t commands;
        BOOL checkedAfter;
    } cases[] = {
        {"push released inside", &CButtonDialog::push, true, 1, FALSE},
        {"push released outside", &CButtonDialog::push, false, 0, FALSE},
        {"check box released inside", &CButtonDialog::check, true, 1, TRUE},
        {"check box released outside", &CButtonDialog::check, false, 0, FALSE},
    };
    for (const Case& c : cases) {
        CUIButton& button = dialog.*c.button;
        // An earlier case leaves the check box checked; starting from unchecked makes checkedAfter
        // the result of this click.
        button.SetCheck(0);
        dialog.commands.clear();
        WaitPastDoubleClick();
        MoveTo(Centre(button));
        Button(TRUE);
        EXPECT_TRUE(button.pushed) << c.what;
        if (!c.releaseInside) {
            MoveTo(Away());
            EXPECT_FALSE(button.pushed) << c.what << ": drawn up once the mouse left";
        }
        Button(FALSE);
        Pump(30);
        EXPECT_EQ(c.commands, dialog.CommandsFrom(button.GetDlgCtrlID())) << c.what;
        EXPECT_EQ(c.checkedAfter, button.IsChecked()) << c.what;
        // The window message has to agree with the object's own state, as code that knows just the
        // handle asks this way.
        EXPECT_EQ(c.checkedAfter ? BST_CHECKED : BST_UNCHECKED, (int)button.SendMessage(BM_GETCHECK)) << c.what;
        // The capture is how a pressed button learns of a release outside it. Kept afterwards, it
        // would draw in the mouse input meant for other windows.
        EXPECT_NE(button.GetSafeHwnd(), ::GetCapture()) << c.what << ": capture released";
        MoveTo(Away());
    }
}

TEST_F(ButtonTest, RadioArrowsSkipDisabledAndHiddenButtons)
{
    CUIButton* radio = dialog.radio;
    MoveTo(Centre(radio[0]));
    Button(TRUE);
    Button(FALSE);
    MoveTo(Away());
    // The steps below start from the first radio button checked and focused, and the click gives
    // both.
    ASSERT_TRUE(radio[0].IsChecked());
    ASSERT_EQ(radio[0].GetSafeHwnd(), ::GetFocus());

    struct Step
    {
        WORD key;
        // Each step goes on from the one before: 0, 3, 0, 3, 0. With 1 disabled and 2 hidden, the
        // group behaves as if it had just 0 and 3.
        int checked;  // index into radio[]
    } steps[] = {
        {VK_RIGHT, 3},  // over the disabled second and the hidden third
        {VK_LEFT, 0},   // back over them
        {VK_UP, 3},     // wrapping to the end of the group
        {VK_DOWN, 0},   // and to its start
    };
    for (const Step& s : steps) {
        dialog.commands.clear();
        Key(s.key);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(i == s.checked, !!radio[i].IsChecked()) << "key " << s.key << ", radio " << i;
        EXPECT_EQ(radio[s.checked].GetSafeHwnd(), ::GetFocus()) << "key " << s.key;
        // The newly checked button sends one command, and neither the one losing the check nor the
        // skipped ones send any.
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(i == s.checked ? 1u : 0u, dialog.CommandsFrom(radio[i].GetDlgCtrlID()))
                << "key " << s.key << ": the command of radio " << i;
    }
}

TEST_F(ButtonTest, SpaceTogglesACheckBoxAndTellsTheParent)
{
    dialog.GotoDlgCtrl(&dialog.check);
    Pump(30);
    ASSERT_EQ(dialog.check.GetSafeHwnd(), ::GetFocus());
    // Starts from unchecked, so three presses show on, off and on again.
    for (BOOL expected : {TRUE, FALSE, TRUE}) {
        dialog.commands.clear();
        Key(VK_SPACE);
        EXPECT_EQ(expected, dialog.check.IsChecked());
        EXPECT_EQ(1u, dialog.CommandsFrom(IDC_BT_CHECK)) << "one command per press";
    }
    // Space on the focused radio button of a group with none checked checks it.
    dialog.GotoDlgCtrl(&dialog.radio[0]);
    Pump(30);
    // Cleared after the focus has moved, so whatever moving it sends is not taken for the result
    // of Space.
    dialog.commands.clear();
    Key(VK_SPACE);
    EXPECT_TRUE(dialog.radio[0].IsChecked());
    EXPECT_EQ(1u, dialog.CommandsFrom(IDC_BT_RADIO1));
    // Enter on a push button sends its command too.
    dialog.GotoDlgCtrl(&dialog.push);
    Pump(30);
    dialog.commands.clear();
    Key(VK_RETURN);
    EXPECT_EQ(1u, dialog.CommandsFrom(IDC_BT_PUSH));
}

TEST_F(ButtonTest, AutoRepeatSendsCommandsWhileHeldOverTheButton)
{
    dialog.repeat.SetRepeatDelay(40);
    MoveTo(Centre(dialog.repeat));
    Button(TRUE);
    // Waits for a number of commands instead of a fixed time, so a slow machine does not fail it.
    // One press gives one command at most without repeating, so five show the timer at work.
    EXPECT_TRUE(PumpUntil([&] { return dialog.CommandsFrom(IDC_BT_REPEAT) >= 5u; })) << "no repeat while held";
    // Dragged off the button, it stops repeating: its timer, due several
    // times over meanwhile, sends nothing more.
    MoveTo(Away());
    // The count is read once the button has seen the pointer leave; a repeat sent just before that
    // is legitimate and must be part of it.
    ASSERT_TRUE(PumpUntilPointerNoticed(dialog.repeat.GetSafeHwnd()));
    const size_t outside = dialog.CommandsFrom(IDC_BT_REPEAT);
    // 200 ms, time for five repeats at the delay of 40 ms set above.
    ASSERT_TRUE(PumpUntilTimersDue(5 * 40));
    EXPECT_EQ(outside, dialog.CommandsFrom(IDC_BT_REPEAT)) << "no repeat while the mouse is outside";
    MoveTo(Centre(dialog.repeat));
    EXPECT_TRUE(PumpUntil([&] { return dialog.CommandsFrom(IDC_BT_REPEAT) > outside; })) << "repeating again once back";
    Button(FALSE);
    ASSERT_TRUE(PumpUntilPointerNoticed(dialog.repeat.GetSafeHwnd()));
    // Read after the release has been noticed, since the release may send a last command of its
    // own.
    const size_t released = dialog.CommandsFrom(IDC_BT_REPEAT);
    ASSERT_TRUE(PumpUntilTimersDue(5 * 40));
    EXPECT_EQ(released, dialog.CommandsFrom(IDC_BT_REPEAT)) << "nothing after the release";
}

TEST_F(ButtonTest, FlatFramesFollowTheMouse)
{
    const CGlobalUIData& d = GetGlobalData();
    struct Case
    {
        const char* what;
        CUIButton CButtonDialog::*button;
        bool hovered;
        // Column 0 is the outer frame and column 1 the inner one; half height keeps clear of the
        // top and bottom edges. This tells the two frames apart: a cold semi-flat button shows the
        // highlight at 0 and plain face at 1, and hovering turns 1 to the light colour.
        int x;  // column of the frame, at half height
        COLORREF color;
    } cases[] = {
        {"flat, cold: no frame", &CButtonDialog::flat, false, 0, d.colorButtonFace},
        {"flat, hot: outer frame", &CButtonDialog::flat, true, 0, d.colorButtonHighlight},
        {"semi-flat, cold: outer frame", &CButtonDialog::semiFlat, false, 0, d.colorButtonHighlight},
        {"semi-flat, cold: no inner frame", &CButtonDialog::semiFlat, false, 1, d.colorButtonFace},
        {"semi-flat, hot: inner frame", &CButtonDialog::semiFlat, true, 1, d.colorButtonLight},
    };
    for (const Case& c : cases) {
        CUIButton& button = dialog.*c.button;
        MoveTo(c.hovered ? Centre(button) : Away());
        Pump(50);
        EXPECT_EQ(c.hovered, !!button.hot) << c.what;
        CRect client;
        button.GetClientRect(&client);
        EXPECT_EQ(c.color, PixelOf(button, CPoint(c.x, client.Height() / 2))) << c.what;
    }
    MoveTo(Away());
    Pump(30);
    EXPECT_NE(dialog.flat.GetSafeHwnd(), ::GetCapture()) << "the hover capture goes with the mouse";
}

TEST_F(ButtonTest, DisabledButtonsDrawTheirDisabledImageOrGreyTheNormalOne)
{
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 160, 0);
    for (bool withDisabledImage : {false, true}) {
        // No hot image: the disabled one still counts.
        dialog.disabled.SetImageFromBitmaps(SolidBitmap(red), TRUE, nullptr, FALSE, FALSE,
                                            withDisabledImage ? SolidBitmap(green) : nullptr);
        dialog.disabled.RedrawWindow();
        Pump(30);
        CRect content;
        dialog.disabled.GetClientRect(&content);
        // Leaves out a frame of 2 pixels, so the rectangle handed to ComputeButtonContentRects is
        // the one the button lays out when drawing. The margins 10 and 5 have to match the
        // button's own, or the pixel read could miss the image.
        content.DeflateRect(2, 2);
        const ButtonContentRects parts =
            ComputeButtonContentRects(content, CSize(16, 16), TRUE, FALSE, FALSE, 10, 5);
        const COLORREF pixel = PixelOf(dialog.disabled, parts.image.TopLeft() + CSize(8, 8));
        if (withDisabledImage)
            EXPECT_EQ(green, pixel) << "the disabled image, unchanged";
        else
            EXPECT_NE(red, pixel) << "the normal image, greyed";
    }
}

TEST_F(ButtonTest, MenuButtonSendsOnlyAChosenCommand)
{
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenuA(popup, MF_STRING, kFirstItem, "First");
    ::AppendMenuA(popup, MF_STRING, kSecondItem, "Second");
    struct Case
    {
        const char* what;
        bool withMenu;
        WORD openKey;  // on the focused button; 0: a click
        // Down picks the first item of a menu with nothing picked yet, and Up goes round to the
        // last.
        std::vector<WORD> reply;
        UINT chosen;
    } cases[] = {
        {"click, Escape", true, 0, {VK_ESCAPE}, 0},
        {"click, first item", true, 0, {VK_DOWN, VK_RETURN}, kFirstItem},
        {"Space, last item", true, VK_SPACE, {VK_UP, VK_RETURN}, kSecondItem},
        {"Space, Escape", true, VK_SPACE, {VK_ESCAPE}, 0},
        {"Down, last item", true, VK_DOWN, {VK_UP, VK_RETURN}, kSecondItem},
        {"Enter drops it too, Escape", true, VK_RETURN, {VK_ESCAPE}, 0},
        {"no menu: a click drops nothing", false, 0, {}, 0},
        {"no menu: Space drops nothing", false, VK_SPACE, {}, 0},
        {"no menu: Enter sends nothing", false, VK_RETURN, {}, 0},
    };
    CUIMenuButton& button = dialog.menuButton;
    for (const Case& c : cases) {
        button.menu = c.withMenu ? popup : nullptr;
        // A value no item has, so a menu left with Escape has to set chosenCommand back to 0 to
        // pass. Without a menu it starts as 0 and must stay so.
        button.chosenCommand = c.withMenu ? 0xBAD : 0;
        dialog.commands.clear();
        WaitPastDoubleClick();
        if (c.openKey != 0) {
            dialog.GotoDlgCtrl(&button);
            Pump(20);
        }
        // The menu's loop holds this thread: the rest of the input, the
        // opening key's release included, comes from another, after the
        // opening input sent here.
        if (c.openKey != 0) {
            Send(KeyInput(c.openKey, TRUE));
            if (!c.withMenu)
                Send(KeyInput(c.openKey, FALSE));
        } else {
            MoveTo(Centre(button));
            Send(ButtonInput(TRUE));
            Send(ButtonInput(FALSE));
        }
        if (c.withMenu)
            Join(PlayLater(c.reply, c.openKey));
        else
            InputTaken::Wait(dialog.GetSafeHwnd());
        EXPECT_FALSE(button.menuOpen) << c.what;
        EXPECT_EQ(c.chosen, button.chosenCommand) << c.what;
        // After Escape the parent hears nothing, so a command from this button means that an item
        // was picked.
        EXPECT_EQ(c.chosen != 0 ? 1u : 0u, dialog.CommandsFrom(IDC_BT_MENU)) << c.what;
        MoveTo(Away());
    }
    button.menu = nullptr;
    ::DestroyMenu(popup);
}

TEST_F(ButtonTest, MenuButtonThroughTheToolkitMenusStaysPressedWhileOpen)
{
    CContextMenuManager manager;
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenuA(popup, MF_STRING, kFirstItem, "First");
    ::AppendMenuA(popup, MF_STRING, kSecondItem, "Second");
    CUIMenuButton& button = dialog.menuButton;
    button.menu = popup;
    // This is what sends the drop through the toolkit's own menus; the test before leaves it alone
    // and gets the system's.
    button.plainTracking = FALSE;
    button.stayPressed = TRUE;
    struct Case
    {
        const char* what;
        std::vector<WORD> reply;
        UINT chosen;
    } cases[] = {
        {"Escape", {VK_ESCAPE}, 0},
        {"first item", {VK_DOWN, VK_RETURN}, kFirstItem},
    };
    for (const Case& c : cases) {
        button.chosenCommand = 0xBAD;
        dialog.commands.clear();
        dialog.menuDrawnPressed = FALSE;
        WaitPastDoubleClick();
        MoveTo(Centre(button));
        Send(ButtonInput(TRUE));
        Send(ButtonInput(FALSE));
        // No key release to play first: the click that opens the menu has been sent whole.
        Join(PlayLater(c.reply));
        EXPECT_EQ(c.chosen, button.chosenCommand) << c.what;
        EXPECT_EQ(c.chosen != 0 ? 1u : 0u, dialog.CommandsFrom(IDC_BT_MENU)) << c.what;
        // menuDrawnPressed is set when a command arrives, so after Escape there is nothing to
        // check.
        if (c.chosen != 0)
            EXPECT_TRUE(dialog.menuDrawnPressed) << c.what << ": pressed while its menu was open";
        EXPECT_FALSE(button.pushed || button.menuOpen) << c.what << ": up again afterwards";
        EXPECT_EQ(button.GetSafeHwnd(), ::GetFocus()) << c.what << ": the focus back on the button";
        MoveTo(Away());
    }
    button.menu = nullptr;
    ::DestroyMenu(popup);
}

TEST_F(ButtonTest, LinkOpensPrefixAndAddressOrItsCaptionShownNormally)
{
    struct Case
    {
        const char* what;
        const char* prefix;
        const char* url;
        bool byEnter;
        const char* opened;
    } cases[] = {
        {"address, clicked", "", "https://orvane.example/help", false, "https://orvane.example/help"},
        {"prefix and address", "mailto:", "help@orvane.example", false, "mailto:help@orvane.example"},
        {"no address: the caption", "https://", "", false, "https://www.orvane.example"},
        {"Enter released", "", "https://orvane.example/", true, "https://orvane.example/"},
    };
    CUIURLLinkButton& link = dialog.link;
    for (const Case& c : cases) {
        link.urlPrefix = c.prefix;
        link.url = c.url;
        g_opened.clear();
        WaitPastDoubleClick();
        if (c.byEnter) {
            dialog.GotoDlgCtrl(&link);
            Pump(20);
            Key(VK_RETURN);
        } else {
            MoveTo(Centre(link));
            // LoadCursor gives back the same shared handle for a resource already loaded, so
            // comparing handles is enough.
            EXPECT_EQ(::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_UI_HAND)), ::GetCursor())
                << c.what << ": the hand over the link";
            Button(TRUE);
            Button(FALSE);
        }
        // Exactly one opening per click or Enter; the test stops otherwise, as the checks below
        // need the first record.
        ASSERT_EQ(1u, g_opened.size()) << c.what;
        EXPECT_EQ(c.opened, g_opened[0].file) << c.what;
        EXPECT_EQ(SW_SHOWNORMAL, g_opened[0].show) << c.what;
        EXPECT_TRUE(g_opened[0].operationNull) << c.what << ": the default verb";
        MoveTo(Away());
    }
    // Space neither clicks nor opens.
    g_opened.clear();
    dialog.GotoDlgCtrl(&link);
    Pump(20);
    Key(VK_SPACE);
    EXPECT_TRUE(g_opened.empty());
}

TEST_F(ButtonTest, AutoTooltipShowsACaptionThatDoesNotFit)
{
    struct Case
    {
        const char* caption;
        // An empty tip also means taking back the one of the case before, since both cases use one
        // button.
        const char* tip;
    } cases[] = {
        {"A caption far too long for this small button", "A caption far too long for this small button"},
        {"Fits", ""},
    };
    CUIButton& button = dialog.push;
    button.EnableAutoTooltip();
    for (const Case& c : cases) {
        button.SetWindowText(c.caption);
        // A resize asks the next paint to look again.
        button.SetWindowPos(nullptr, 0, 0, 90, 24, SWP_NOMOVE | SWP_NOZORDER);
        // Two sizes in a row guarantee a change in each case: the button ends at 100 wide, so
        // asking for 100 alone would be no resize the second time.
        button.SetWindowPos(nullptr, 0, 0, 100, 24, SWP_NOMOVE | SWP_NOZORDER);
        button.RedrawWindow();
        Pump(20);
        EXPECT_FALSE(button.autoTooltipPending) << c.caption;
        EXPECT_STREQ(c.tip, button.GetHintText()) << c.caption;
    }
}

TEST_F(ButtonTest, AHintGivenBeforeTheWindowExistsShowsOverIt)
{
    for (bool subclassed : {false, true}) {
        const char* what = subclassed ? "subclassed control" : "created button";
        CUIButton button;
        // With no window yet, the text has to be kept in the object and given to the tooltip when
        // a window arrives, whether Create makes it or SubclassWindow takes over an existing one.
        button.SetHintText("Made before its window");
        const CRect rect(300, 120, 380, 144);
        if (subclassed) {
            HWND control = ::CreateWindowExA(0, "Button", "Late", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect.left,
                                             rect.top, rect.Width(), rect.Height(), dialog.GetSafeHwnd(),
                                             (HMENU)(INT_PTR)1234, AfxGetInstanceHandle(), nullptr);
            ASSERT_TRUE(button.SubclassWindow(control)) << what;
        } else {
            ASSERT_TRUE(button.Create("Late", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect, &dialog, 1234)) << what;
        }
        ASSERT_NE(nullptr, button.tooltip.GetSafeHwnd()) << what;
        // The first stop is two pixels aside so that the second is a real movement over the
        // button.
        MoveTo(Centre(button) + CSize(-2, 0));
        MoveTo(Centre(button));
        const bool shown = PumpUntil([&] { return button.tooltip.IsWindowVisible() != FALSE; });
        EXPECT_TRUE(shown) << what << ": the tip shows while the mouse rests on the button";
        char text[64] = "";
        TOOLINFOA info = {};
        info.cbSize = sizeof(info);
        // The tooltip copies the text into this buffer without being told its size, so the buffer
        // has to be longer than the hint.
        info.lpszText = text;
        ASSERT_TRUE(button.tooltip.SendMessage(TTM_ENUMTOOLSA, 0, (LPARAM)&info)) << what;
        EXPECT_STREQ("Made before its window", text) << what;
        MoveTo(Away());
        // The button is a local: its window goes before the object does, and before the next pass
        // uses the id 1234 again.
        button.DestroyWindow();
        Pump(20);
    }
}

TEST_F(ButtonTest, EachKindPaintsItsOwnFace)
{
    const CGlobalUIData& d = GetGlobalData();
    // A system icon is shared and must not be destroyed, so nothing here frees it.
    HICON info = ::LoadIconA(nullptr, (LPCSTR)IDI_INFORMATION);
    dialog.image.SetImageFromIcons(info, FALSE);
    dialog.image.imageOnTop = FALSE;
    dialog.glyph.UseStandardGlyph(CMenuGlyphs::Close);
    dialog.check.SetCheck(1);
    dialog.radio[0].SetCheck(1);
    dialog.disabled.SetImageFromIcons(info, FALSE);
    // Empty and never opened; it is there so that the menu button draws with a menu attached.
    HMENU popup = ::CreatePopupMenu();
    dialog.menuButton.menu = popup;
    const CSize measured = dialog.push.MeasureContent();
    CRect pushRect;
    dialog.push.GetWindowRect(&pushRect);
    // MeasureContent returns the size and applies it, so the window's rectangle read after it must
    // be the same.
    EXPECT_EQ(measured, pushRect.Size()) << "measuring resizes the button";
    dialog.link.SizeToContent();
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    dialog.GotoDlgCtrl(&dialog.push);
    MoveTo(Away());
    Pump(100);

    // A checked button's face is highlighted, not plain face.
    EXPECT_NE(d.colorButtonFace, PixelOf(dialog.check, CPoint(6, 6)));
    // The glyph is black in its centred 9 x 9 cell.
    EXPECT_GT(ClientShot(dialog.glyph).Count(RGB(0, 0, 0)), 5) << "the glyph's pixels";
    // The link is drawn in the highlight colour, on the dialog's own face.
    EXPECT_GT(ClientShot(dialog.link).Count(::GetSysColor(COLOR_HIGHLIGHT)), 10) << "the link's text";

    // The screenshot is made just when the variable names a folder, so an ordinary run writes no
    // file.
    if (const char* dir = getenv("ORVANE_SCREENSHOT_DIR")) {
        const std::string path = std::string(dir) + "/buttons.bmp";
        EXPECT_TRUE(SaveScreenArea(dialog.GetSafeHwnd(), path)) << path;
    }
    dialog.menuButton.menu = nullptr;
    ::DestroyMenu(popup);
}

} // namespace
