// Popup menus in a test frame with real input (SendInput through the
// message loop): opening from a toolbar menu button, sub-menus after the
// menu show delay, choosing, closing by a click outside and by Escape; the
// bar's building rules; the end of the opening animation; and a screenshot.
#include "InputSupport.h"
#include "UiTestSupport.h"
#include "DockTestFrame.h"

#include <stdio.h>
#include <stdlib.h>
#include <set>
#include <string>
#include <vector>
#include "framework/CmdTarget.h"
#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ShowAllButton.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/VisualManager.h"
#include "ui/frame/Workspace.h"
#include "ui/looks/UIDialog.h"

using namespace uitest;

namespace {

// All values lie above 300, because CMenuFrame::WindowProc records only commands beyond that
// number. A new id of 300 or less would never show up in the commands list.
enum : UINT
{
    kNew = 301,
    kOpen = 302,
    kSave = 303,
    kDisabled = 304,
    kChecked = 305,
    kRadio = 306,
    kSmall = 311,
    kLarge = 312,
};

// The part of the frame helper a popup needs from a test frame: keys go
// to the open popup, a press outside the chain closes it.
class CMenuFrame : public CTestDockFrame
{
public:
    // Commands in order of arrival. Tests check the length as well as the content, so a command
    // delivered twice is noticed.
    std::vector<UINT> commands;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // With a sub-menu open this is the innermost popup, so keys reach the sub-menu and not its
        // parent.
        CUIPopupMenu* popup = ActivePopupMenu;
        if (popup && ::IsWindow(popup->GetSafeHwnd())) {
            if (pMsg->message == WM_KEYDOWN) {
                // Sent and not posted, so the popup has handled the key on return. It may have
                // closed itself by then, so popup is not touched again.
                popup->SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
                // Swallows the key; otherwise the focused window would receive it as well.
                return TRUE;
            }
            if (pMsg->message == WM_LBUTTONDOWN) {
                CPoint screen(pMsg->pt);
                BOOL inside = FALSE;
                CUIPopupMenu* outermost = popup;
                // Walks from the innermost popup out through its parents. A press within any of
                // them counts as inside, with 4 as the hit code for a point outside a popup. The
                // last popup visited is the outermost, the one that knows the opening toolbar.
                for (CUIPopupMenu* p = popup; p; p = p->GetParentPopupMenu()) {
                    inside = inside || p->HitTestArea(screen) != 4;
                    outermost = p;
                }
                // A press on the bar that opened the chain is that bar's.
                if (CUIToolBar* opening = outermost->GetOpeningToolBar()) {
                    // If such a press closed the chain here, the bar's own handling of the same
                    // press would find the menu already closed.
                    CRect rect;
                    opening->GetWindowRect(&rect);
                    inside = inside || rect.PtInRect(screen);
                }
                // The press itself is not swallowed: after the close it goes on to the base class
                // and so to the window under the cursor.
                if (!inside && !popup->IsCommandInProgress())
                    popup->SendMessage(WM_CLOSE);
            }
        }
        return CTestDockFrame::PreTranslateMessage(pMsg);
    }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // Answers state requests for every command id, so items in the popups get their enabled,
        // checked and radio state from here. Everything else takes the base class's route.
        if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra) {
            CCmdUI* state = static_cast<CCmdUI*>(pExtra);
            // The frame runs its commands from WindowProc, where the
            // framework's search for a command handler finds none: every
            // handler states the enabled state, or the item is disabled.
            state->Enable(nID != kDisabled);
            if (nID == kChecked)
                state->SetCheck(1);
            if (nID == kRadio)
                state->SetRadio(TRUE);
            // Marks the request as handled, so the routing stops and nothing later changes the
            // state.
            return TRUE;
        }
        return CTestDockFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // An lParam of zero marks a command from a menu or accelerator; a control's notification
        // carries its window handle there. Matching commands are recorded and go no further.
        if (message == WM_COMMAND && lParam == 0 && LOWORD(wParam) > 300) {
            commands.push_back(LOWORD(wParam));
            return 0;
        }
        return CTestDockFrame::WindowProc(message, wParam, lParam);
    }
};

// Builds New, Open, View (with Small and Large), a separator, Ruler, Fit, Print and Save. The
// keyboard test depends on New being first and Save last. Appending with MF_POPUP ties the
// sub-menu to the menu, so destroying the returned handle destroys both.
HMENU MakeMenu()
{
    HMENU sub = ::CreatePopupMenu();
    ::AppendMenuA(sub, MF_STRING, kSmall, "&Small");
    ::AppendMenuA(sub, MF_STRING, kLarge, "&Large");
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_STRING, kNew, "&New\tCtrl+N");
    ::AppendMenuA(menu, MF_STRING, kOpen, "&Open...");
    ::AppendMenuA(menu, MF_POPUP, (UINT_PTR)sub, "&View");
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_STRING, kChecked, "&Ruler");
    ::AppendMenuA(menu, MF_STRING, kRadio, "&Fit");
    ::AppendMenuA(menu, MF_STRING, kDisabled, "&Print");
    ::AppendMenuA(menu, MF_STRING, kSave, "Sa&ve\tCtrl+S");
    ::SetMenuDefaultItem(menu, kOpen, FALSE);
    return menu;
}

// The pixels of a window's rectangle (window coordinates), 32 bits each.
// Wine's screen DC does not read back what the windows show; a window's own
// DC does.
std::vector<DWORD> Grab(HWND hwnd, const CRect& rect)
{
    // One value per pixel, row by row from the top left: pixel (x, y) is at index y * width + x.
    std::vector<DWORD> pixels((size_t)rect.Width() * (size_t)rect.Height());
    // The window DC covers the borders too, so its origin is the window's corner and not the
    // client area's.
    HDC screen = ::GetWindowDC(hwnd);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = rect.Width();
    // A negative height makes the bitmap top-down; with a positive one the rows would come out
    // bottom first.
    bi.bmiHeader.biHeight = -rect.Height();
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, rect.Width(), rect.Height(), screen, rect.left, rect.top, SRCCOPY);
    ::GdiFlush();
    // The bits belong to the bitmap, so they are copied before it is deleted, and only after
    // GdiFlush, since GDI may still hold the BitBlt in its batch. Rows of 32-bit pixels have no
    // padding, so a single copy is enough.
    memcpy(pixels.data(), bits, pixels.size() * 4);
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(hwnd, screen);
    return pixels;
}

// Screenshots are taken from outside (import -window root) while the test
// waits ORVANE_SHOT_WAIT milliseconds.
void WaitForScreenshot()
{
    // Without the variable the function returns at once, so normal runs lose no time.
    if (const char* wait = getenv("ORVANE_SHOT_WAIT"))
        Pump((DWORD)atoi(wait));
}

// A DIB pixel (0x00RRGGBB) of a colour.
DWORD PixelOf(COLORREF c) { return ((DWORD)GetRValue(c) << 16) | ((DWORD)GetGValue(c) << 8) | GetBValue(c); }

// The top byte of a 32-bit pixel carries no colour and is masked off. RGB(255, 0, 0) becomes
// 0xFF0000 in PixelOf and matches both 0x00FF0000 and 0xFFFF0000.
int CountColour(const std::vector<DWORD>& pixels, COLORREF c)
{
    int n = 0;
    for (DWORD p : pixels)
        n += (p & 0xFFFFFF) == PixelOf(c);
    return n;
}

// An empty or failed grab yields a single colour, which lets a test tell a drawn menu from a blank
// one.
size_t DistinctColours(const std::vector<DWORD>& pixels)
{
    std::set<DWORD> seen;
    for (DWORD p : pixels)
        seen.insert(p & 0xFFFFFF);
    return seen.size();
}

// A frame with one toolbar whose only button, File, opens the menu from MakeMenu. Tests drive it
// with real input and read the outcome from the frame's commands and from ActivePopupMenu.
class PopupMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The image map and the animation type are shared by the whole program, so each test sets
        // them before it builds a window.
        GetCommandImageMap()->Clear();
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        frame = new CMenuFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 640, 440)));
        ASSERT_TRUE(bar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE800));
        bar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        ASSERT_TRUE(frame->dockManager.DockBarToEdge(&bar, 0, nullptr));
        HMENU menu = MakeMenu();
        // The menu handle is destroyed right after this, so the button has to work from what it
        // took over from the menu in its constructor.
        ASSERT_GE(bar.InsertButton(new CUIToolbarMenuButton(0, menu, -1, "&File")), 0);
        ::DestroyMenu(menu);
        // The bar is laid out first, so that the frame's layout works with its size including the
        // new button.
        bar.AdjustLayout();
        frame->RecalcLayout();
        ::SetForegroundWindow(frame->GetSafeHwnd());
        Pump(100);
        // Read from the menu code, so the waits in the tests follow the delay in force on the
        // machine.
        delay = CUIPopupMenuBar::GetMenuShowDelay();
    }
    void TearDown() override
    {
        // Several tests end with a menu still open. It is closed while the bar and the frame it
        // refers to still exist.
        if (ActivePopupMenu && ::IsWindow(ActivePopupMenu->GetSafeHwnd()))
            ActivePopupMenu->SendMessage(WM_CLOSE);
        Pump(50);
        bar.DestroyWindow();
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        Pump(20);
        AfxDeleteTempMaps();
    }
    // The cast holds because SetUp inserts a menu button as the first button.
    CUIToolbarMenuButton* MenuButton() { return static_cast<CUIToolbarMenuButton*>(bar.GetButton(0)); }
    // Takes a rectangle in the window's client coordinates. Tests also pass an empty rectangle to
    // convert a single point: (200, 200, 200, 200) has its centre at (200, 200).
    CPoint ScreenCentre(CWnd& wnd, const CRect& rect)
    {
        CPoint p = rect.CenterPoint();
        wnd.ClientToScreen(&p);
        return p;
    }
    CUIPopupMenu* OpenByClick()
    {
        Click(ScreenCentre(bar, MenuButton()->m_rect));
        // Null if the click opened nothing, which is why callers check the result with Alive
        // before using it.
        return MenuButton()->GetPopup();
    }
    // The item of a popup with that command (-1: the sub-menu entry).
    CPoint ItemPoint(CUIPopupMenu* popup, UINT id)
    {
        CUIPopupMenuBar* items = popup->GetItemsBar();
        // The command has to be in this popup: the index is used unchecked to fetch the button.
        // Tests with personalised menus therefore ask Holds first.
        const int index = items->FindCommandIndex(id);
        return ScreenCentre(*items, items->GetButton(index)->m_rect);
    }
    // Looks up the entry by the id -1 that sub-menu items carry; MakeMenu has one such entry. The
    // result is null as long as the sub-menu has not been opened.
    CUIPopupMenu* SubPopup(CUIPopupMenu* popup)
    {
        CUIPopupMenuBar* items = popup->GetItemsBar();
        CUIToolbarMenuButton* entry =
            static_cast<CUIToolbarMenuButton*>(items->GetButton(items->FindCommandIndex((UINT)-1)));
        return entry ? entry->GetPopup() : nullptr;
    }

    CMenuFrame* frame = nullptr;
    CUIToolBar bar;
    int delay = 0;
};

TEST_F(PopupMenuTest, ClickOnMenuButtonOpensItsPopupBelowAndTheReleaseChoosesNothing)
{
    CUIPopupMenu* popup = OpenByClick();
    ASSERT_TRUE(Alive(popup)) << "the click opened the popup";
    EXPECT_EQ(ActivePopupMenu, popup);
    CRect item = MenuButton()->m_rect;
    bar.ClientToScreen(&item);
    CRect window;
    popup->GetWindowRect(&window);
    EXPECT_EQ(window.left, item.left);
    // The popup overlaps the button by one pixel row: a button ending at 62 has its popup start at
    // 61.
    EXPECT_EQ(window.top, item.bottom - 1);
    EXPECT_EQ(popup->GetPlacementCode(), PopupPlaceBelow);
    EXPECT_TRUE(frame->commands.empty()) << "the release of the opening press chose nothing";
    EXPECT_GT(popup->GetShadowDepth(), 0);
}

TEST_F(PopupMenuTest, PressAtTheCursorOpensAPopupWhoseFirstReleaseChoosesNothing)
{
    CPoint at = ScreenCentre(*frame, CRect(200, 200, 200, 200));
    MoveTo(at);
    // The button goes down before the popup exists, so the popup never saw the press that belongs
    // to the coming release.
    Button(TRUE);
    CUIPopupMenu* popup = new CUIPopupMenu;
    // Placed 10 pixels up and left of the cursor, so the cursor is inside the popup and the
    // release reaches it.
    ASSERT_TRUE(popup->CreateAndShow(frame, at.x - 10, at.y - 10, MakeMenu()));
    Pump(50);
    Button(FALSE);
    EXPECT_TRUE(frame->commands.empty()) << "the popup opened under the pressed button";
    EXPECT_TRUE(Alive(popup));
}

TEST_F(PopupMenuTest, SubMenuOpensAfterTheDelayAndStaysOpenWhenTheMouseComesBackInTime)
{
    CUIPopupMenu* popup = OpenByClick();
    ASSERT_TRUE(Alive(popup));
    MoveTo(ItemPoint(popup, (UINT)-1));
    // Checked without a Pump in between, so the delay cannot have run out yet.
    EXPECT_EQ(SubPopup(popup), nullptr) << "not before the delay of " << delay << " ms";
    // The extra 150 ms leave room for the timer message to arrive and the window to open.
    Pump((DWORD)delay + 150);
    CUIPopupMenu* sub = SubPopup(popup);
    ASSERT_TRUE(Alive(sub)) << "open after the delay";
    EXPECT_EQ(sub->GetPlacementCode(), PopupPlaceRight);

    // The neighbour and the way back follow each other without a wait, so the pointer is back on
    // View before the delay has passed.
    MoveTo(ItemPoint(popup, kOpen));
    MoveTo(ItemPoint(popup, (UINT)-1));
    Pump((DWORD)delay + 150);
    EXPECT_TRUE(Alive(sub)) << "to a neighbour and back within the delay keeps it";
    // The same object as before: a sub-menu that had closed and opened again would not satisfy the
    // test.
    EXPECT_EQ(SubPopup(popup), sub);

    MoveTo(ItemPoint(popup, kOpen));
    Pump((DWORD)delay + 150);
    EXPECT_FALSE(Alive(sub)) << "resting on the neighbour closes it";
    EXPECT_TRUE(Alive(popup));
    // Closing the sub-menu has to make its parent the active popup again, or keys would go to a
    // window that no longer exists.
    EXPECT_EQ(ActivePopupMenu, popup);
}

TEST_F(PopupMenuTest, ChosenCommandReachesTheFrameOnceAndClosesTheChain)
{
    CUIPopupMenu* popup = OpenByClick();
    ASSERT_TRUE(Alive(popup));
    MoveTo(ItemPoint(popup, (UINT)-1));
    Pump((DWORD)delay + 150);
    CUIPopupMenu* sub = SubPopup(popup);
    ASSERT_TRUE(Alive(sub));
    // Taken while the sub-menu is open, because the click closes the chain.
    const CPoint large = ItemPoint(sub, kLarge);
    // The pointer enters the sub-menu at the height of Small and then goes down to Large, instead
    // of heading there diagonally from View.
    MoveTo(CPoint(large.x, ItemPoint(sub, kSmall).y));
    Click(large);
    Pump(100);
    // Asserted, because the next line reads the first element.
    ASSERT_EQ(frame->commands.size(), 1u);
    EXPECT_EQ(frame->commands[0], (UINT)kLarge);
    EXPECT_FALSE(Alive(sub));
    EXPECT_FALSE(Alive(popup)) << "the whole chain closed";
    EXPECT_EQ(ActivePopupMenu, nullptr);
    EXPECT_FALSE(MenuButton()->IsDroppedDown());
}

TEST_F(PopupMenuTest, DisabledItemChoosesNothing)
{
    CUIPopupMenu* popup = OpenByClick();
    ASSERT_TRUE(Alive(popup));
    // The flag comes from CMenuFrame::OnCmdMsg, which disables this id, so the state must have
    // been asked for by the time the popup is open.
    EXPECT_NE(popup->GetItemsBar()->GetButtonStyle(popup->GetItemsBar()->FindCommandIndex(kDisabled)) & UITB_DISABLED,
              0u);
    Click(ItemPoint(popup, kDisabled));
    Pump(50);
    EXPECT_TRUE(frame->commands.empty());
    EXPECT_TRUE(Alive(popup));
}

TEST_F(PopupMenuTest, ClickOutsideClosesTheMenu)
{
    CUIPopupMenu* popup = OpenByClick();
    ASSERT_TRUE(Alive(popup));
    CRect client;
    frame->GetClientRect(&client);
    // A point 20 pixels in from the frame's lower right corner, clear of the toolbar and the
    // popup. The press is recognised as outside in CMenuFrame::PreTranslateMessage.
    Click(ScreenCentre(*frame, CRect(client.right - 20, client.bottom - 20, client.right - 20, client.bottom - 20)));
    Pump(50);
    EXPECT_FALSE(Alive(popup));
    EXPECT_EQ(ActivePopupMenu, nullptr);
    EXPECT_TRUE(frame->commands.empty());
}

TEST_F(PopupMenuTest, EscapeInASubMenuClosesOnlyIt)
{
    CUIPopupMenu* popup = OpenByClick();
    ASSERT_TRUE(Alive(popup));
    MoveTo(ItemPoint(popup, (UINT)-1));
    Pump((DWORD)delay + 150);
    CUIPopupMenu* sub = SubPopup(popup);
    ASSERT_TRUE(Alive(sub));
    // Esc goes to whatever ActivePopupMenu holds, so this has to be the sub-menu for the test to
    // mean anything.
    ASSERT_EQ(ActivePopupMenu, sub);
    Key(VK_ESCAPE);
    EXPECT_FALSE(Alive(sub));
    EXPECT_TRUE(Alive(popup)) << "the parent stays";
    EXPECT_EQ(ActivePopupMenu, popup);
    Key(VK_ESCAPE);
    EXPECT_FALSE(Alive(popup));
}

TEST_F(PopupMenuTest, KeysMoveTheHighlightWithWrapAndEnterChooses)
{
    CUIPopupMenu* popup = OpenByClick();
    ASSERT_TRUE(Alive(popup));
    CUIPopupMenuBar* items = popup->GetItemsBar();
    // Home gives a known starting point, wherever the highlight was after the click that opened
    // the menu.
    Key(VK_HOME);
    EXPECT_EQ(items->GetItemId(items->GetHotIndex()), (UINT)kNew);
    Key(VK_UP);
    EXPECT_EQ(items->GetItemId(items->GetHotIndex()), (UINT)kSave) << "up from the first wraps to the last";
    Key(VK_DOWN);
    EXPECT_EQ(items->GetItemId(items->GetHotIndex()), (UINT)kNew) << "and down wraps back";
    // Runs the highlighted item, which after the wrap is New again.
    Key(VK_RETURN);
    Pump(50);
    ASSERT_EQ(frame->commands.size(), 1u);
    EXPECT_EQ(frame->commands[0], (UINT)kNew);
    EXPECT_FALSE(Alive(popup));
}

// A hand that jumps: the X server reports a quick move as one single motion,
// and the user clicks the moment the pointer is there.
TEST_F(PopupMenuTest, ItemUnderAPointerThatJustArrivedIsTheOneChosen)
{
    const CPoint button = ScreenCentre(bar, MenuButton()->m_rect);
    struct Case
    {
        const char* gesture;
        // Selects a press on the menu button that is held until the release on the item; otherwise
        // a full click opens the menu first.
        bool pressOnTheButton;   // press on the menu button, release on the item
        bool click;              // else the pointer only rests there
    } cases[] = {
        {"one jump onto the item, then a click at once", false, true},
        {"a press on the button, one jump onto the item, the release", true, true},
        {"one jump onto the item, resting", false, false},
    };
    for (const Case& c : cases) {
        frame->commands.clear();
        Pump(::GetDoubleClickTime() + 50);   // no double click with the last case's click
        CUIPopupMenu* popup = nullptr;
        if (c.pressOnTheButton) {
            MoveTo(button);
            Button(TRUE);
            // The popup is already open on the press, before any release.
            popup = MenuButton()->GetPopup();
        } else {
            popup = OpenByClick();
        }
        ASSERT_TRUE(Alive(popup)) << c.gesture;
        CUIPopupMenuBar* items = popup->GetItemsBar();
        const CPoint save = ItemPoint(popup, kSave);
        // A single raw move with no Pump before the press or release that follows. The popup must
        // find the item from where the pointer is now, not from a highlight set by earlier moves.
        Send(MouseMoveInput(save));
        if (c.pressOnTheButton) {
            Button(FALSE);
        } else if (c.click) {
            Button(TRUE);
            Button(FALSE);
        } else {
            Pump(100);
            // A pointer that only rests must highlight the item but not run it.
            EXPECT_EQ(items->GetItemId(items->GetHotIndex()), (UINT)kSave) << c.gesture << ": highlighted";
            Key(VK_ESCAPE);
            EXPECT_TRUE(frame->commands.empty()) << c.gesture;
            // The resting case is done; the checks below expect a chosen command.
            continue;
        }
        Pump(50);
        // Compares the whole list, so a second delivery or a wrong command both fail.
        EXPECT_EQ(frame->commands, std::vector<UINT>{kSave}) << c.gesture;
        EXPECT_FALSE(Alive(popup)) << c.gesture << ": the choice closed the menu";
    }
}

// The tooltip control delays its show; a press that comes before the delay
// ran out must not let the tip appear later over the menu.
TEST_F(PopupMenuTest, MenuButtonTooltipStaysAwayWhileItsMenuIsOpen)
{
    // Tooltips have to be on, or the checks that the tip stays away would pass without testing
    // anything.
    CUIToolBar::s_showTooltips = TRUE;
    HWND tip = bar.GetToolTipWindow();
    ASSERT_NE(tip, nullptr);
    const CPoint button = ScreenCentre(bar, MenuButton()->m_rect);
    const CPoint away = ScreenCentre(*frame, CRect(500, 300, 500, 300));
    // Returns true as soon as the tip is visible and false once the time is up. Where false is
    // expected, the full time therefore has to pass.
    auto tipShows = [&](DWORD ms) { return PumpUntil([&] { return ::IsWindowVisible(tip) != FALSE; }, ms); };
    struct Case
    {
        const char* when;
        bool waitForTheTip;
    } cases[] = {{"pressed before the tip appeared", false}, {"pressed while the tip shows", true}};
    for (const Case& c : cases) {
        MoveTo(away);
        // Keeps this case's press from joining the last one as a double click.
        Pump(::GetDoubleClickTime() + 50);
        MoveTo(button);
        if (c.waitForTheTip)
            ASSERT_TRUE(tipShows(3000)) << c.when << ": the tip appears over a resting cursor";
        Button(TRUE);
        Button(FALSE);
        CUIPopupMenu* popup = MenuButton()->GetPopup();
        ASSERT_TRUE(Alive(popup)) << c.when;
        EXPECT_FALSE(::IsWindowVisible(tip)) << c.when << ": the press hides the tip";
        // A move of (2, 1) stays on the button but is a fresh mouse message, the kind that could
        // start the tip's delay again.
        MoveTo(CPoint(button.x + 2, button.y + 1));   // the hand still moves over the button
        EXPECT_FALSE(tipShows(1500)) << c.when << ": the tip came back over the open menu";
        EXPECT_TRUE(Alive(popup)) << c.when;
        Key(VK_ESCAPE);
        ASSERT_FALSE(Alive(popup)) << c.when;
        // The pointer leaves the button and comes back, so the tip starts from a new entry and not
        // from the earlier hover.
        MoveTo(away);
        MoveTo(button);
        EXPECT_TRUE(tipShows(3000)) << c.when << ": with the menu closed the tip works again";
    }
}

// ---- Building ----

class PopupBuildTest : public ::testing::Test
{
protected:
    // No toolbar here: tests create popups directly with CreateAndShow, to look at how a menu is
    // turned into items.
    void SetUp() override
    {
        GetCommandImageMap()->Clear();
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        frame = new CMenuFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 640, 440)));
    }
    void TearDown() override
    {
        if (ActivePopupMenu && ::IsWindow(ActivePopupMenu->GetSafeHwnd()))
            ActivePopupMenu->SendMessage(WM_CLOSE);
        Pump(20);
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        Pump(20);
        AfxDeleteTempMaps();
    }
    // Writes the items as one string, "|" for a separator and the id for anything else, so an
    // order can be compared in one step. The cast to int shows a sub-menu entry as -1.
    static std::string Items(CUIPopupMenuBar* bar)
    {
        std::string s;
        for (int i = 0; i < bar->GetButtonCount(); i++) {
            if (!s.empty())
                s += ",";
            s += bar->GetButton(i)->IsSeparator() ? "|" : std::to_string((int)bar->GetItemId(i));
        }
        return s;
    }
    CMenuFrame* frame = nullptr;
};

// The menu holds separator, 401, two separators, 402, separator. The first and the last are
// dropped and the pair becomes one, which leaves 401, one separator and 402.
TEST_F(PopupBuildTest, SeparatorsAtTheEndsAndDoubledOnesAreLeftOut)
{
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_STRING, 401, "a");
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_STRING, 402, "b");
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    CUIPopupMenu* popup = new CUIPopupMenu;
    ASSERT_TRUE(popup->CreateAndShow(frame, 100, 100, menu));
    EXPECT_EQ(Items(popup->GetItemsBar()), "401,|,402");
    popup->SendMessage(WM_CLOSE);
}

TEST_F(PopupBuildTest, ColumnBreakStartsAColumnAtTheLastEdge)
{
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_STRING, 401, "first column item");
    ::AppendMenuA(menu, MF_STRING, 402, "b");
    ::AppendMenuA(menu, MF_STRING | MF_MENUBREAK, 403, "second");
    ::AppendMenuA(menu, MF_STRING, 404, "d");
    CUIPopupMenu* popup = new CUIPopupMenu;
    ASSERT_TRUE(popup->CreateAndShow(frame, 100, 100, menu));
    CUIPopupMenuBar* bar = popup->GetItemsBar();
    // A reference into the bar, valid only until the popup is closed at the end of the test.
    const std::vector<int>& edges = bar->GetColumnEdges();
    ASSERT_EQ(edges.size(), 2u) << "one edge after the first column, the last the full width";
    const CRect a = bar->GetButton(0)->m_rect, b = bar->GetButton(1)->m_rect, c = bar->GetButton(2)->m_rect,
                d = bar->GetButton(3)->m_rect;
    EXPECT_EQ(a.right, edges[0]);
    EXPECT_EQ(b.top, a.bottom);
    // One pixel is kept for the edge itself: with the first edge at 120 the second column starts
    // at 121.
    EXPECT_EQ(c.left, edges[0] + 1) << "the second column starts after the first edge";
    EXPECT_EQ(c.top, a.top) << "at the column top";
    EXPECT_EQ(d.top, c.bottom);
    EXPECT_EQ(c.right, edges[1]);
    popup->SendMessage(WM_CLOSE);
}

// A palette with m_paletteRows set spreads its items over rows. Integer division gives 10 / 3 = 3
// items a row, so the items at index 2, 5 and 8 end a row and the tenth stands alone in a fourth.
TEST_F(PopupBuildTest, PaletteOfTenItemsInThreeRowsWrapsEveryThirdItem)
{
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuA(menu, MF_STRING, 900, "palette");
    HMENU palette = ::CreatePopupMenu();
    for (UINT i = 0; i < 10; i++)
        ::AppendMenuA(palette, MF_STRING, 500 + i, "c");
    ::ModifyMenuA(menu, 0, MF_BYPOSITION | MF_POPUP, (UINT_PTR)palette, "palette");
    CUIToolbarMenuButton owner(0, menu, -1, "colours");
    ::DestroyMenu(menu);
    // The menu has a single item, so the head of the list is the palette entry.
    CUIToolbarMenuButton* entry = static_cast<CUIToolbarMenuButton*>(owner.GetSubItems().GetHead());
    entry->m_paletteMode = TRUE;
    entry->m_paletteRows = 3;
    CUIPopupMenu* popup = new CUIPopupMenu;
    // Set before the popup is created, because the palette settings are on the entry and the items
    // are laid out while it is being shown.
    popup->SetParentButton(entry);
    ASSERT_TRUE(popup->CreateAndShow(frame, 100, 100, entry->BuildMenuHandle()));
    CUIPopupMenuBar* bar = popup->GetItemsBar();
    ASSERT_EQ(bar->GetButtonCount(), 10);
    std::string marks;
    for (int i = 0; i < 10; i++)
        marks += bar->GetButton(i)->IsWrapped() ? 'W' : '.';
    EXPECT_EQ(marks, "..W..W..W.") << "rows of 10 / 3 = 3 items";
    // The link is cut before closing, so the popup no longer refers to the entry, which goes away
    // with the local owner.
    popup->SetParentButton(nullptr);
    popup->SendMessage(WM_CLOSE);
}

// ---- Animation ----

DWORD g_fakeClock = 0;
// Stands in for the real clock during the animation test. Time moves only when the test adds to
// g_fakeClock, so the steps do not depend on how fast the machine runs.
DWORD FakeClock() { return g_fakeClock; }

// Takes a picture of the menu shown without animation, then runs each animation type at the same
// place and requires the last picture to be identical to it, pixel by pixel.
TEST_F(PopupBuildTest, UnfoldAnimationEndsOnThePictureOfNoAnimation)
{
    const CPoint at(300, 150);
    CUIPopupMenu* plain = new CUIPopupMenu;
    ASSERT_TRUE(plain->CreateAndShow(frame, at.x, at.y, MakeMenu()));
    Pump(100);
    CRect window;
    plain->GetWindowRect(&window);
    // Starts at (0, 0) because Grab expects window coordinates.
    const CRect whole(0, 0, window.Width(), window.Height());
    const std::vector<DWORD> expected = Grab(plain->GetSafeHwnd(), whole);
    // A read that returned nothing would make every comparison below pass.
    ASSERT_GT(DistinctColours(expected), 3u) << "the plain picture holds a drawn menu";
    // Button text colour in more than 20 pixels shows that the labels were drawn and not just the
    // background.
    ASSERT_GT(CountColour(expected, ::GetSysColor(COLOR_BTNTEXT)), 20) << "with its text";
    plain->SendMessage(WM_CLOSE);
    // Lets the plain popup disappear completely before an animated one opens in the same spot.
    Pump(100);

    // The previous clock is kept and put back at the end, since the setting is shared with the
    // other tests.
    PopupClockProc old = SetPopupClock(FakeClock);
    for (int type : {PopupAnimationUnfold, PopupAnimationSlide, PopupAnimationFade}) {
        CUIPopupMenu::s_animationType = type;
        CUIPopupMenu* animated = new CUIPopupMenu;
        ASSERT_TRUE(animated->CreateAndShow(frame, at.x, at.y, MakeMenu()));
        EXPECT_FALSE(animated->IsAnimationFinished());
        g_fakeClock += 30;
        // The step is triggered by hand after the clock has moved 30 ms, so the test need not wait
        // for a real timer.
        animated->SendMessage(WM_TIMER, 1);
        EXPECT_FALSE(Grab(animated->GetSafeHwnd(), whole) == expected)
            << "type " << type << ": the first step shows less than the whole menu";
        // Starts at 1 for the step already taken. The limit of 100 steps, 3000 ms of fake time,
        // ends the loop if an animation never finishes.
        int ticks = 1;
        while (!animated->IsAnimationFinished() && ticks < 100) {
            g_fakeClock += 30;
            animated->SendMessage(WM_TIMER, 1);
            ticks++;
        }
        EXPECT_TRUE(animated->IsAnimationFinished()) << "type " << type;
        EXPECT_GT(ticks, 1) << "type " << type << " took steps";
        Pump(100);
        CRect now;
        animated->GetWindowRect(&now);
        EXPECT_EQ(now, window);
        const std::vector<DWORD> end = Grab(animated->GetSafeHwnd(), whole);
        // Compared inside EXPECT_TRUE, so a failure does not print two lists of thousands of
        // pixels.
        EXPECT_TRUE(end == expected) << "type " << type << " ends on the plain picture";
        animated->SendMessage(WM_CLOSE);
        Pump(100);
    }
    CUIPopupMenu::s_animationType = PopupAnimationNone;
    SetPopupClock(old);
}


// ---- Row painting ----

// The check and radio rows are enabled commands: only the disabled row is
// painted in the grey text colour.
TEST_F(PopupBuildTest, OnlyTheDisabledRowIsPaintedGrey)
{
    CUIPopupMenu* popup = new CUIPopupMenu;
    ASSERT_TRUE(popup->CreateAndShow(frame, 100, 100, MakeMenu()));
    Pump(100);
    CUIPopupMenuBar* bar = popup->GetItemsBar();
    const struct
    {
        UINT id;
        BOOL disabled;
    } cases[] = {{kNew, FALSE}, {kChecked, FALSE}, {kRadio, FALSE}, {kDisabled, TRUE}};
    for (const auto& c : cases) {
        const int index = bar->FindCommandIndex(c.id);
        ASSERT_GE(index, 0) << c.id;
        // Confirms the state before the colours are looked at, so a wrong colour points to the
        // painting and not to the command state.
        EXPECT_EQ((bar->GetButtonStyle(index) & UITB_DISABLED) != 0, c.disabled) << c.id;
        // The text part of the row: the check square's frame shares the
        // grey of disabled text.
        CRect text = bar->GetButton(index)->m_rect;
        CRect image;
        static_cast<CUIToolbarMenuButton*>(bar->GetButton(index))->GetImageArea(image);
        // Begins right of the image area, its margin and 5 more pixels, so that only the label is
        // counted. An image area ending at 24 with a margin of 3 gives a start of 32.
        text.left = image.right + GetVisualManager()->GetMenuImageMargin() + 5;
        const std::vector<DWORD> row = Grab(bar->GetSafeHwnd(), text);
        const int grey = CountColour(row, ::GetSysColor(COLOR_GRAYTEXT));
        const int black = CountColour(row, ::GetSysColor(COLOR_BTNTEXT));
        // Each row needs more than 10 pixels of its own colour and none of the other. The first
        // condition rules out an empty grab, the second a row drawn in the wrong state.
        if (c.disabled) {
            EXPECT_GT(grey, 10) << c.id;
            EXPECT_EQ(black, 0) << c.id;
        } else {
            EXPECT_EQ(grey, 0) << c.id;
            EXPECT_GT(black, 10) << c.id;
        }
    }
    popup->SendMessage(WM_CLOSE);
}

// ---- Personalised menus ----

// Two basic commands registered and Save used often: Ruler, Fit and Print
// are rarely used, so a popup opened from an item leaves them out.
class PersonalisedMenuTest : public PopupMenuTest
{
protected:
    // The commands, the usage counts and both flags are set before the base SetUp, so they are in
    // force when the bar and its menu are built.
    void SetUp() override
    {
        CUIToolBar::AddBasicCommand(kNew);
        CUIToolBar::AddBasicCommand(kOpen);
        // Clears counts left by earlier tests before the four uses of Save are recorded; old
        // counts could make another command look often used.
        CUIToolBar::GetUsageStats().Reset();
        for (int i = 0; i < 4; i++)
            CUIToolBar::RecordCommandUse(kSave);
        CUIToolBar::s_recentlyUsedMenus = TRUE;
        CUIPopupMenu::s_showAllMode = FALSE;
        PopupMenuTest::SetUp();
    }
    void TearDown() override
    {
        // The base class closes any open popup first, while the personalised settings it was
        // opened with still apply.
        PopupMenuTest::TearDown();
        // The basic commands stay registered for the rest of the program:
        // the other tests run with personalised menus off.
        CUIToolBar::s_recentlyUsedMenus = FALSE;
        CUIPopupMenu::s_showAllMode = FALSE;
        CUIToolBar::GetUsageStats().Reset();
    }
    // FindCommandIndex gives a negative index for an absent command. The id -1 asks for the
    // sub-menu entry.
    static BOOL Holds(CUIPopupMenu* popup, UINT id) { return popup->GetItemsBar()->FindCommandIndex(id) >= 0; }
    // Tells the show-all item by its runtime class and not by an id, because it is not a command.
    static BOOL EndsWithShowAll(CUIPopupMenu* popup)
    {
        CUIPopupMenuBar* items = popup->GetItemsBar();
        CUIToolbarButton* last = items->GetButton(items->GetButtonCount() - 1);
        return last && last->IsKindOf(RUNTIME_CLASS(CUIShowAllButton));
    }
};

TEST_F(PersonalisedMenuTest, RarelyUsedCommandsAreLeftOutUntilTheShowAllItemIsClicked)
{
    CUIPopupMenu* popup = OpenByClick();
    ASSERT_TRUE(Alive(popup));
    // The View entry, asked for as -1, stays although it was neither registered nor used.
    for (UINT id : {(UINT)kNew, (UINT)kOpen, (UINT)-1, (UINT)kSave})
        EXPECT_TRUE(Holds(popup, id)) << id << " is shown";
    for (UINT id : {(UINT)kChecked, (UINT)kRadio, (UINT)kDisabled})
        EXPECT_FALSE(Holds(popup, id)) << id << " is left out";
    EXPECT_FALSE(popup->GetItemsBar()->AreAllItemsShown());
    ASSERT_TRUE(EndsWithShowAll(popup));

    CUIPopupMenuBar* items = popup->GetItemsBar();
    Click(ScreenCentre(*items, items->GetButton(items->GetButtonCount() - 1)->m_rect));
    Pump(100);
    // Fetched again from the button, because expanding may replace the popup. The earlier popup
    // and items pointers are not used after the click.
    CUIPopupMenu* all = MenuButton()->GetPopup();
    ASSERT_TRUE(Alive(all)) << "the menu stays open, expanded";
    // This mode is static and stays on after the click; TearDown switches it off for the next
    // test.
    EXPECT_TRUE(CUIPopupMenu::s_showAllMode);
    for (UINT id : {(UINT)kChecked, (UINT)kRadio, (UINT)kDisabled})
        EXPECT_TRUE(Holds(all, id)) << id << " is shown after the click";
    EXPECT_FALSE(EndsWithShowAll(all));
    EXPECT_TRUE(frame->commands.empty()) << "the show-all item is no command";
    WaitForScreenshot();
}

// The same settings as in the test before, but the popup is created directly and has no parent
// button. Every command must then be listed, and without a show-all item.
TEST_F(PersonalisedMenuTest, ContextMenuWithoutParentItemHidesNothing)
{
    CUIPopupMenu* popup = new CUIPopupMenu;
    ASSERT_TRUE(popup->CreateAndShow(frame, 300, 150, MakeMenu()));
    for (UINT id : {(UINT)kChecked, (UINT)kRadio, (UINT)kDisabled})
        EXPECT_TRUE(Holds(popup, id)) << id;
    EXPECT_FALSE(EndsWithShowAll(popup));
    popup->SendMessage(WM_CLOSE);
}

TEST_F(PersonalisedMenuTest, MnemonicOfALeftOutCommandRunsIt)
{
    CUIPopupMenu* popup = OpenByClick();
    ASSERT_TRUE(Alive(popup));
    // Makes sure the command really is hidden; otherwise the key would only prove that a visible
    // item works.
    ASSERT_FALSE(Holds(popup, kChecked));
    Key('R');
    Pump(50);
    ASSERT_EQ(frame->commands.size(), 1u);
    EXPECT_EQ(frame->commands[0], (UINT)kChecked) << "&Ruler ran without being shown";
    EXPECT_FALSE(Alive(popup));
}

// ---- Titles of a menu bar ----

class MenuBarTitleTest : public PersonalisedMenuTest
{
protected:
    // Adds a menu bar with two titles to the frame of the base fixture. Both titles carry the menu
    // from MakeMenu, each with a handle of its own, since a sub-menu can belong to one parent
    // only.
    void SetUp() override
    {
        PersonalisedMenuTest::SetUp();
        ASSERT_TRUE(menuBar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP));
        menuBar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        ASSERT_TRUE(frame->dockManager.DockBarToEdge(&menuBar, 0, nullptr));
        HMENU top = ::CreateMenu();
        ::AppendMenuA(top, MF_POPUP, (UINT_PTR)MakeMenu(), "&File");
        ::AppendMenuA(top, MF_POPUP, (UINT_PTR)MakeMenu(), "&Edit");
        menuBar.CreateFromMenu(top, TRUE);
        menuBar.AdjustLayout();
        frame->RecalcLayout();
        Pump(100);
        ASSERT_EQ(menuBar.GetButtonCount(), 2);
    }
    // The bar's open popup and then its window go first, because the base TearDown destroys the
    // frame they belong to.
    void TearDown() override
    {
        if (ActivePopupMenu && ::IsWindow(ActivePopupMenu->GetSafeHwnd()))
            ActivePopupMenu->SendMessage(WM_CLOSE);
        Pump(50);
        menuBar.DestroyWindow();
        PersonalisedMenuTest::TearDown();
    }
    // The index must be 0 (File) or 1 (Edit); the cast relies on both buttons being menu buttons.
    CUIToolbarMenuButton* Title(int i) { return static_cast<CUIToolbarMenuButton*>(menuBar.GetButton(i)); }
    CUIMenuBar menuBar;
};

TEST_F(MenuBarTitleTest, OpeningATitleKeepsItTheBarsSelectionAndClosingClearsIt)
{
    // Runs once with nothing selected and once with the title already selected, since opening must
    // end at index 1 either way.
    for (BOOL selectedBefore : {FALSE, TRUE}) {
        menuBar.SelectButton(selectedBefore ? Title(1) : nullptr);
        // Calls the click handling directly, without mouse input, so only the bar's selection is
        // tested.
        ASSERT_TRUE(Title(1)->HandleClick(&menuBar, FALSE));
        EXPECT_TRUE(Title(1)->IsDroppedDown());
        EXPECT_EQ(menuBar.GetKeyboardIndex(), 1) << "selected before: " << selectedBefore;
        ASSERT_TRUE(Title(1)->HandleClick(&menuBar, FALSE)) << "a second click closes";
        Pump(50);
        EXPECT_FALSE(Title(1)->IsDroppedDown());
        // -1 means no selection, which also gives the next round a clean start.
        EXPECT_EQ(menuBar.GetKeyboardIndex(), -1);
    }
}

TEST_F(MenuBarTitleTest, DoubleClickOnATitleOpensTheWholeMenu)
{
    const CPoint at = ScreenCentre(menuBar, Title(0)->m_rect);
    Click(at);
    CUIPopupMenu* popup = Title(0)->GetPopup();
    ASSERT_TRUE(Alive(popup));
    EXPECT_FALSE(Holds(popup, kChecked)) << "one click: the personalised menu";
    // 600 ms is longer than the default double-click time of 500 ms, so the next click counts as a
    // single one.
    Pump(600);
    Click(at);
    EXPECT_FALSE(Alive(Title(0)->GetPopup())) << "a later click closes it";

    Pump(600);
    DoubleClick(at);
    Pump(100);
    // Fetched again, because the popup from the first click was closed above.
    popup = Title(0)->GetPopup();
    ASSERT_TRUE(Alive(popup)) << "the double click leaves the menu open";
    EXPECT_TRUE(CUIPopupMenu::s_showAllMode);
    for (UINT id : {(UINT)kChecked, (UINT)kRadio, (UINT)kDisabled})
        EXPECT_TRUE(Holds(popup, id)) << id;
    EXPECT_FALSE(EndsWithShowAll(popup));
    EXPECT_TRUE(frame->commands.empty());
}


// ---- Dialogs ----

// A popup whose commands go to a toolkit dialog registers with it while it
// is open; a sub-menu hands the registration back to its parent.
TEST_F(PopupBuildTest, DialogKnowsTheOpenPopupOfItsChain)
{
    CUIDialog dialog;
    // A plain window of the STATIC class is enough here; the test needs the dialog object and its
    // registration, not a dialog template.
    ASSERT_TRUE(dialog.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, CRect(60, 60, 260, 160), frame, 0));
    CUIPopupMenu* popup = new CUIPopupMenu;
    ASSERT_TRUE(popup->CreateAndShow(&dialog, 300, 150, MakeMenu(), FALSE, TRUE));
    EXPECT_EQ(popup->GetMessageWindow(), &dialog);
    EXPECT_EQ(dialog.GetOpenPopup(), popup);

    CUIPopupMenuBar* items = popup->GetItemsBar();
    CUIToolbarMenuButton* entry =
        static_cast<CUIToolbarMenuButton*>(items->GetButton(items->FindCommandIndex((UINT)-1)));
    // Opened directly instead of by hovering, so no show delay has to be waited for.
    ASSERT_TRUE(entry->OpenPopupMenu(items));
    CUIPopupMenu* sub = entry->GetPopup();
    ASSERT_TRUE(Alive(sub));
    // The registration follows the innermost popup, so opening the sub-menu replaces the parent.
    EXPECT_EQ(dialog.GetOpenPopup(), sub);
    sub->CloseMenu(FALSE);
    Pump(20);
    EXPECT_EQ(dialog.GetOpenPopup(), popup) << "the parent is open again";

    popup->CloseMenu(FALSE);
    Pump(20);
    EXPECT_FALSE(Alive(popup));
    EXPECT_EQ(dialog.GetOpenPopup(), nullptr) << "no dead popup is left registered";
    // The window goes before the local dialog object does, and before TearDown destroys the frame
    // that owns it.
    dialog.DestroyWindow();
}

// ---- Screenshot ----

TEST_F(PopupMenuTest, ScreenshotOfAPopupWithItsSubMenu)
{
    CUIPopupMenu* popup = OpenByClick();
    ASSERT_TRUE(Alive(popup));
    MoveTo(ItemPoint(popup, (UINT)-1));
    Pump((DWORD)delay + 200);
    CUIPopupMenu* sub = SubPopup(popup);
    ASSERT_TRUE(Alive(sub));
    CUIPopupMenuBar* items = popup->GetItemsBar();
    // These two states come from CMenuFrame::OnCmdMsg, which checks Ruler and gives Fit its radio
    // mark.
    EXPECT_NE(items->GetButtonStyle(items->FindCommandIndex(kChecked)) & UITB_CHECKED, 0u);
    EXPECT_TRUE(static_cast<CUIToolbarMenuButton*>(items->GetButton(items->FindCommandIndex(kRadio)))->m_radio);
    MoveTo(ItemPoint(sub, kLarge));
    Pump(200);
    WaitForScreenshot();
    // The shadow: darker in the middle of the right strip than at its outer
    // edge, and darker than the menu's face.
    CRect window;
    popup->GetWindowRect(&window);
    const int depth = popup->GetShadowDepth();
    const int w = window.Width(), h = window.Height();
    // One pixel row at half height, from 4 pixels left of the shadow to the window's right edge.
    // For a window 150 wide with a shadow of 5 it covers x = 141 to 149: row[1] is on the menu at
    // 142 and row[4] is the first shadow pixel at 145.
    const std::vector<DWORD> row = Grab(popup->GetSafeHwnd(), CRect(w - depth - 4, h / 2, w, h / 2 + 1));
    // Sums the three colour bytes, from 0 for black to 765 for white, and ignores the unused top
    // byte.
    auto brightness = [](DWORD p) { return (int)(p & 0xFF) + (int)((p >> 8) & 0xFF) + (int)((p >> 16) & 0xFF); };
    EXPECT_LT(brightness(row[4]), brightness(row[1])) << "the shadow's inner edge is darker than the menu face";
}

} // namespace
