// Popup menus in a test frame with real input (SendInput through the
// message loop): opening from a toolbar menu button, sub-menus after the
// menu show delay, choosing, closing by a click outside and by Escape; the
// bar's building rules; the end of the opening animation; and a screenshot.
#include "UiTestSupport.h"
#include "DockTestFrame.h"

#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "framework/CmdTarget.h"
#include "framework/Gdi.h"
#include "framework/Wnd.h"
#include "ui/frame/CommandImageMap.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolBar.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

namespace {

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
    std::vector<UINT> commands;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        CUIPopupMenu* popup = ActivePopupMenu;
        if (popup && ::IsWindow(popup->GetSafeHwnd())) {
            if (pMsg->message == WM_KEYDOWN) {
                popup->SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
                return TRUE;
            }
            if (pMsg->message == WM_LBUTTONDOWN) {
                CPoint screen(pMsg->pt);
                BOOL inside = FALSE;
                for (CUIPopupMenu* p = popup; p; p = p->GetParentPopupMenu())
                    inside = inside || p->HitTestArea(screen) != 4;
                if (!inside && !popup->IsCommandInProgress())
                    popup->SendMessage(WM_CLOSE);
            }
        }
        return CTestDockFrame::PreTranslateMessage(pMsg);
    }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nCode == (int)CN_UPDATE_COMMAND_UI && pExtra) {
            CCmdUI* state = static_cast<CCmdUI*>(pExtra);
            switch (nID) {
            case kDisabled: state->Enable(FALSE); return TRUE;
            case kChecked: state->SetCheck(1); return TRUE;
            case kRadio: state->SetRadio(TRUE); return TRUE;
            default: state->Enable(TRUE); return TRUE;
            }
        }
        return CTestDockFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && lParam == 0 && LOWORD(wParam) > 300) {
            commands.push_back(LOWORD(wParam));
            return 0;
        }
        return CTestDockFrame::WindowProc(message, wParam, lParam);
    }
};

// The toolbar's press reaches a menu item's click, as the toolbar's mouse
// handling does for every item.
class CMenuToolBar : public CUIToolBar
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN) {
            CUIToolbarButton* item = GetButton(HitTestButton(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam))));
            if (item && item->IsKindOf(RUNTIME_CLASS(CUIToolbarMenuButton)) && item->HandleClick(this, FALSE))
                return 0;
        }
        return CUIToolBar::WindowProc(message, wParam, lParam);
    }
};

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

void Pump(DWORD ms = 0)
{
    const DWORD end = ::GetTickCount() + ms;
    do {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!AfxPreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageA(&msg);
            }
        }
        ::Sleep(5);
    } while ((int)(::GetTickCount() - end) < 0);
}

void MoveTo(CPoint screen)
{
    // Two steps, as a hand moves: a popup ignores the first move it sees.
    for (int dx : {-3, 0}) {
        INPUT in = {};
        in.type = INPUT_MOUSE;
        in.mi.dx = (LONG)((screen.x + dx) * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1));
        in.mi.dy = (LONG)(screen.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1));
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        ::SendInput(1, &in, sizeof(in));
        Pump(20);
    }
}

void Button(BOOL down)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in, sizeof(in));
    Pump(40);
}

void Click(CPoint screen)
{
    MoveTo(screen);
    Button(TRUE);
    Button(FALSE);
}

void Key(WORD vk)
{
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
    Pump(40);
}

BOOL Alive(CUIPopupMenu* popup) { return popup && ::IsWindow(popup->GetSafeHwnd()); }

// The pixels of a window's rectangle (window coordinates), 32 bits each.
// Wine's screen DC does not read back what the windows show; a window's own
// DC does.
std::vector<DWORD> Grab(HWND hwnd, const CRect& rect)
{
    std::vector<DWORD> pixels((size_t)rect.Width() * (size_t)rect.Height());
    HDC screen = ::GetWindowDC(hwnd);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = rect.Width();
    bi.bmiHeader.biHeight = -rect.Height();
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, rect.Width(), rect.Height(), screen, rect.left, rect.top, SRCCOPY);
    ::GdiFlush();
    memcpy(pixels.data(), bits, pixels.size() * 4);
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(hwnd, screen);
    return pixels;
}

class PopupMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetCommandImageMap()->Clear();
        CUIPopupMenu::s_animationType = PopupAnimationNone;
        frame = new CMenuFrame;
        ASSERT_TRUE(frame->Make(CRect(40, 40, 640, 440)));
        ASSERT_TRUE(bar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE800));
        bar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        ASSERT_TRUE(frame->dockManager.DockBarToEdge(&bar, 0, nullptr));
        HMENU menu = MakeMenu();
        ASSERT_GE(bar.InsertButton(new CUIToolbarMenuButton(0, menu, -1, "&File")), 0);
        ::DestroyMenu(menu);
        bar.AdjustLayout();
        frame->RecalcLayout();
        ::SetForegroundWindow(frame->GetSafeHwnd());
        Pump(100);
        delay = CUIPopupMenuBar::GetMenuShowDelay();
    }
    void TearDown() override
    {
        if (ActivePopupMenu && ::IsWindow(ActivePopupMenu->GetSafeHwnd()))
            ActivePopupMenu->SendMessage(WM_CLOSE);
        Pump(50);
        bar.DestroyWindow();
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->DestroyWindow();
        Pump(20);
        AfxDeleteTempMaps();
    }
    CUIToolbarMenuButton* MenuButton() { return static_cast<CUIToolbarMenuButton*>(bar.GetButton(0)); }
    CPoint ScreenCentre(CWnd& wnd, const CRect& rect)
    {
        CPoint p = rect.CenterPoint();
        wnd.ClientToScreen(&p);
        return p;
    }
    CUIPopupMenu* OpenByClick()
    {
        Click(ScreenCentre(bar, MenuButton()->m_rect));
        return MenuButton()->GetPopup();
    }
    // The item of a popup with that command (-1: the sub-menu entry).
    CPoint ItemPoint(CUIPopupMenu* popup, UINT id)
    {
        CUIPopupMenuBar* items = popup->GetItemsBar();
        const int index = items->FindCommandIndex(id);
        return ScreenCentre(*items, items->GetButton(index)->m_rect);
    }
    CUIPopupMenu* SubPopup(CUIPopupMenu* popup)
    {
        CUIPopupMenuBar* items = popup->GetItemsBar();
        CUIToolbarMenuButton* entry =
            static_cast<CUIToolbarMenuButton*>(items->GetButton(items->FindCommandIndex((UINT)-1)));
        return entry ? entry->GetPopup() : nullptr;
    }

    CMenuFrame* frame = nullptr;
    CMenuToolBar bar;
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
    EXPECT_EQ(window.top, item.bottom - 1);
    EXPECT_EQ(popup->GetPlacementCode(), PopupPlaceBelow);
    EXPECT_TRUE(frame->commands.empty()) << "the release of the opening press chose nothing";
    EXPECT_GT(popup->GetShadowDepth(), 0);
}

TEST_F(PopupMenuTest, PressAtTheCursorOpensAPopupWhoseFirstReleaseChoosesNothing)
{
    CPoint at = ScreenCentre(*frame, CRect(200, 200, 200, 200));
    MoveTo(at);
    Button(TRUE);
    CUIPopupMenu* popup = new CUIPopupMenu;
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
    EXPECT_EQ(SubPopup(popup), nullptr) << "not before the delay of " << delay << " ms";
    Pump((DWORD)delay + 150);
    CUIPopupMenu* sub = SubPopup(popup);
    ASSERT_TRUE(Alive(sub)) << "open after the delay";
    EXPECT_EQ(sub->GetPlacementCode(), PopupPlaceRight);

    MoveTo(ItemPoint(popup, kOpen));
    MoveTo(ItemPoint(popup, (UINT)-1));
    Pump((DWORD)delay + 150);
    EXPECT_TRUE(Alive(sub)) << "to a neighbour and back within the delay keeps it";
    EXPECT_EQ(SubPopup(popup), sub);

    MoveTo(ItemPoint(popup, kOpen));
    Pump((DWORD)delay + 150);
    EXPECT_FALSE(Alive(sub)) << "resting on the neighbour closes it";
    EXPECT_TRUE(Alive(popup));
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
    const CPoint large = ItemPoint(sub, kLarge);
    MoveTo(CPoint(large.x, ItemPoint(sub, kSmall).y));
    Click(large);
    Pump(100);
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
    Key(VK_HOME);
    EXPECT_EQ(items->GetItemId(items->GetHotIndex()), (UINT)kNew);
    Key(VK_UP);
    EXPECT_EQ(items->GetItemId(items->GetHotIndex()), (UINT)kSave) << "up from the first wraps to the last";
    Key(VK_DOWN);
    EXPECT_EQ(items->GetItemId(items->GetHotIndex()), (UINT)kNew) << "and down wraps back";
    Key(VK_RETURN);
    Pump(50);
    ASSERT_EQ(frame->commands.size(), 1u);
    EXPECT_EQ(frame->commands[0], (UINT)kNew);
    EXPECT_FALSE(Alive(popup));
}

// ---- Building ----

class PopupBuildTest : public ::testing::Test
{
protected:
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
    const std::vector<int>& edges = bar->GetColumnEdges();
    ASSERT_EQ(edges.size(), 2u) << "one edge after the first column, the last the full width";
    const CRect a = bar->GetButton(0)->m_rect, b = bar->GetButton(1)->m_rect, c = bar->GetButton(2)->m_rect,
                d = bar->GetButton(3)->m_rect;
    EXPECT_EQ(a.right, edges[0]);
    EXPECT_EQ(b.top, a.bottom);
    EXPECT_EQ(c.left, edges[0] + 1) << "the second column starts after the first edge";
    EXPECT_EQ(c.top, a.top) << "at the column top";
    EXPECT_EQ(d.top, c.bottom);
    EXPECT_EQ(c.right, edges[1]);
    popup->SendMessage(WM_CLOSE);
}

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
    CUIToolbarMenuButton* entry = static_cast<CUIToolbarMenuButton*>(owner.GetSubItems().GetHead());
    entry->m_paletteMode = TRUE;
    entry->m_paletteRows = 3;
    CUIPopupMenu* popup = new CUIPopupMenu;
    popup->SetParentButton(entry);
    ASSERT_TRUE(popup->CreateAndShow(frame, 100, 100, entry->BuildMenuHandle()));
    CUIPopupMenuBar* bar = popup->GetItemsBar();
    ASSERT_EQ(bar->GetButtonCount(), 10);
    std::string marks;
    for (int i = 0; i < 10; i++)
        marks += bar->GetButton(i)->IsWrapped() ? 'W' : '.';
    EXPECT_EQ(marks, "..W..W..W.") << "rows of 10 / 3 = 3 items";
    popup->SetParentButton(nullptr);
    popup->SendMessage(WM_CLOSE);
}

// ---- Animation ----

DWORD g_fakeClock = 0;
DWORD FakeClock() { return g_fakeClock; }

TEST_F(PopupBuildTest, UnfoldAnimationEndsOnThePictureOfNoAnimation)
{
    const CPoint at(300, 150);
    CUIPopupMenu* plain = new CUIPopupMenu;
    ASSERT_TRUE(plain->CreateAndShow(frame, at.x, at.y, MakeMenu()));
    Pump(100);
    CRect window;
    plain->GetWindowRect(&window);
    const CRect whole(0, 0, window.Width(), window.Height());
    const std::vector<DWORD> expected = Grab(plain->GetSafeHwnd(), whole);
    plain->SendMessage(WM_CLOSE);
    Pump(100);

    PopupClockProc old = SetPopupClock(FakeClock);
    for (int type : {PopupAnimationUnfold, PopupAnimationSlide, PopupAnimationFade}) {
        CUIPopupMenu::s_animationType = type;
        CUIPopupMenu* animated = new CUIPopupMenu;
        ASSERT_TRUE(animated->CreateAndShow(frame, at.x, at.y, MakeMenu()));
        EXPECT_FALSE(animated->IsAnimationFinished());
        int ticks = 0;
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
        EXPECT_TRUE(end == expected) << "type " << type << " ends on the plain picture";
        animated->SendMessage(WM_CLOSE);
        Pump(100);
    }
    CUIPopupMenu::s_animationType = PopupAnimationNone;
    SetPopupClock(old);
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
    EXPECT_NE(items->GetButtonStyle(items->FindCommandIndex(kChecked)) & UITB_CHECKED, 0u);
    EXPECT_TRUE(static_cast<CUIToolbarMenuButton*>(items->GetButton(items->FindCommandIndex(kRadio)))->m_radio);
    MoveTo(ItemPoint(sub, kLarge));
    Pump(200);
    // The screenshot is taken from outside (import -window root) while the
    // test waits ORVANE_SHOT_WAIT milliseconds.
    if (const char* wait = getenv("ORVANE_SHOT_WAIT"))
        Pump((DWORD)atoi(wait));
    // The shadow: darker in the middle of the right strip than at its outer
    // edge, and darker than the menu's face.
    CRect window;
    popup->GetWindowRect(&window);
    const int depth = popup->GetShadowDepth();
    const int w = window.Width(), h = window.Height();
    const std::vector<DWORD> row = Grab(popup->GetSafeHwnd(), CRect(w - depth - 4, h / 2, w, h / 2 + 1));
    auto brightness = [](DWORD p) { return (int)(p & 0xFF) + (int)((p >> 8) & 0xFF) + (int)((p >> 16) & 0xFF); };
    EXPECT_LT(brightness(row[4]), brightness(row[1])) << "the shadow's inner edge is darker than the menu face";
}

} // namespace
