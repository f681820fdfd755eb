// The browser's toolbars as the user sees them: each button of the
// standard toolbar shows its own picture, normal and under the pointer, and
// the same picture stands beside its menu item; the browser window's own
// toolbar shows the pictures of its own bitmap; a hover shows the button's
// tip and its status prompt; and a button clicked to change folder is not
// left lit once the pointer has gone.
#include "../ui/InputSupport.h"
#include "../ui/UiTestSupport.h"
#include "AppTestSupport.h"
#include "BrowserFrameSupport.h"

#include <string>
#include <vector>

#include "app/BrowserWnd.h"
#include "app/BrowserToolBar.h"
#include "app/MainFrame.h"
#include "app/ViewerApp.h"
#include "framework/App.h"
#include "res/app_ids.h"
#include "ui/frame/MenuBar.h"
#include "ui/frame/PopupMenu.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/Workspace.h"

using namespace uitest;

namespace {

// The standard toolbar's commands in bar order, one picture each in bitmap
// 221: Back, Forward, Up, Refresh, Email, Slide Show, Print, About, Help.
const UINT kStandardCommands[] = {32905, 32906, 32907, 32908, 32978, 32910, 57607, 57664, 33030};
// The browser window's own toolbar: View Style and Sort, 28 x 20 each.
const char* const kBrowserButtons[] = {"View &Style", "&Sort"};

// One picture of a toolbar bitmap as the toolbar loads it (the standard
// greys mapped to the system's 3-D colours): 0x00RRGGBB pixels, top row
// first, with the transparent ones (the button face) marked kClear.
struct Picture
{
    static constexpr DWORD kClear = 0xFF000000;
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;
    int Opaque() const
    {
        int n = 0;
        for (DWORD p : pixels)
            n += p != kClear;
        return n;
    }
};

DWORD ScreenPixelOf(COLORREF c)
{
    return (DWORD)GetRValue(c) << 16 | (DWORD)GetGValue(c) << 8 | GetBValue(c);
}

Picture LoadPicture(UINT bitmapId, CSize size, int index)
{
    Picture picture;
    HBITMAP bitmap = (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0,
                                           LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS);
    if (bitmap == nullptr)
        return picture;
    BITMAP bm = {};
    ::GetObjectA(bitmap, sizeof(bm), &bm);
    std::vector<DWORD> all((size_t)bm.bmWidth * (size_t)bm.bmHeight);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = bm.bmWidth;
    bi.bmiHeader.biHeight = -bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    HDC screen = ::GetDC(nullptr);
    const int rows = ::GetDIBits(screen, bitmap, 0, bm.bmHeight, all.data(), &bi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(bitmap);
    if (rows != bm.bmHeight || (index + 1) * size.cx > bm.bmWidth)
        return picture;
    const DWORD face = ScreenPixelOf(::GetSysColor(COLOR_BTNFACE));
    picture.width = size.cx;
    picture.height = size.cy;
    for (int y = 0; y < size.cy; y++)
        for (int x = 0; x < size.cx; x++) {
            const DWORD p = all[(size_t)y * bm.bmWidth + index * size.cx + x] & 0xFFFFFF;
            picture.pixels.push_back(p == face ? DWORD(Picture::kClear) : p);
        }
    return picture;
}

// Whether every opaque pixel of the picture is on the screen, at some one
// place inside the rectangle (screen coordinates).
bool ShownWithin(const CRect& rect, const Picture& picture)
{
    const std::vector<DWORD> shown = ReadPixels(nullptr, rect.left, rect.top, rect.Width(), rect.Height());
    for (int dy = 0; dy + picture.height <= rect.Height(); dy++)
        for (int dx = 0; dx + picture.width <= rect.Width(); dx++) {
            bool all = true;
            for (int y = 0; y < picture.height && all; y++)
                for (int x = 0; x < picture.width && all; x++) {
                    const DWORD want = picture.pixels[(size_t)y * picture.width + x];
                    all = want == Picture::kClear ||
                          (shown[(size_t)(dy + y) * rect.Width() + dx + x] & 0xFFFFFF) == want;
                }
            if (all)
                return true;
        }
    return false;
}

CRect ScreenRect(const CWnd& wnd, CRect rect)
{
    wnd.ClientToScreen(&rect);
    return rect;
}

int IndexOf(CUIToolBar& bar, UINT id)
{
    for (int i = 0; i < bar.GetButtonCount(); i++)
        if (bar.GetButton(i)->m_nID == id)
            return i;
    return -1;
}

// The command's status prompt and tip: the halves of its string.
std::string PromptOf(UINT id)
{
    CString text;
    text.LoadString(id);
    const int nl = text.Find('\n');
    return (LPCSTR)(nl < 0 ? text : text.Left(nl));
}

std::string TipOf(UINT id)
{
    CString text;
    text.LoadString(id);
    const int nl = text.Find('\n');
    return nl < 0 ? "" : (LPCSTR)text.Mid(nl + 1);
}

// The text of the visible tooltip window of this thread, empty when none
// shows.
BOOL CALLBACK FindShownTip(HWND window, LPARAM param)
{
    char cls[64] = "";
    ::GetClassNameA(window, cls, sizeof(cls));
    if (::lstrcmpiA(cls, TOOLTIPS_CLASSA) != 0 || !::IsWindowVisible(window))
        return TRUE;
    char text[256] = "";
    ::GetWindowTextA(window, text, sizeof(text));
    *reinterpret_cast<std::string*>(param) = text;
    return FALSE;
}

std::string ShownTip()
{
    std::string text;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindShownTip, (LPARAM)&text);
    return text;
}

// The window as shown, into the folder ORVANE_SCREENSHOT_DIR names (a Unix
// path), for the eye; nothing without it.
void Shoot(HWND window, const std::string& name)
{
    const char* dir = getenv("ORVANE_SCREENSHOT_DIR");
    if (dir != nullptr)
        SaveScreenArea(window, std::string(dir) + "/toolbar-pictures-" + name + ".bmp");
}

class ToolbarPicturesTest : public RegistryFixture
{
protected:
    ToolbarPicturesTest() : RegistryFixture("OrvaneToolbarPicturesTest"), workspace(TRUE) {}

    void SetUp() override
    {
        RegistryFixture::SetUp();
        apptest::SetUpAsTheProgram(workspace);
        char temp[MAX_PATH] = "";
        ::GetTempPathA(sizeof temp, temp);
        root = std::string(temp) + m_title;
        ::CreateDirectoryA(root.c_str(), nullptr);
        for (const char* name : {"P", "Q"})
            ::CreateDirectoryA((root + "\\" + name).c_str(), nullptr);
        ::CopyFileA(apptest::FixturePath("photo320x240.jpg").c_str(), (root + "\\a.jpg").c_str(), FALSE);
        BackHistory.RemoveAll();
        ForwardHistory.RemoveAll();
        MoveTo(CPoint(1200, 1000));
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        frame->SetWindowPos(nullptr, 20, 20, 900, 640, SWP_NOZORDER);
        frame->ShowWindow(SW_SHOW);
        frame->SelectStartFolder(root.c_str());
        frame->UpdateWindow();
        ::SetForegroundWindow(frame->GetSafeHwnd());
        Pump(200);
    }
    void TearDown() override
    {
        if (frame != nullptr && Alive(frame)) {
            if (Alive(ActivePopupMenu))
                ActivePopupMenu->SendMessage(WM_CLOSE);
            frame->SendMessage(WM_CLOSE);
            Pump(50);
        }
        apptest::RemoveTree(root);
        AfxDeleteTempMaps();
        RegistryFixture::TearDown();
    }

    // Back and Forward enabled too, Back for two more clicks: the frame has
    // gone between P and Q and come back once.
    void GiveHistory()
    {
        for (const char* name : {"P", "Q", "P", "Q"})
            frame->SelectFolder((root + "\\" + name).c_str(), TRUE);
        frame->SendMessage(WM_COMMAND, ID_GO_BACK);
        Pump(100);
    }

    // Hovers the button with the real pointer until the bar lights it.
    bool Hover(CUIToolBar& bar, int index)
    {
        MoveTo(ScreenCentre(bar, bar.GetButton(index)->m_rect) + CPoint(1, 0));
        MoveTo(ScreenCentre(bar, bar.GetButton(index)->m_rect));
        return PumpUntil([&] { return bar.GetHotIndex() == index; }, 30000);
    }

    // Opens a menu of the menu bar by a click on its title.
    CUIPopupMenu* OpenMenu(LPCSTR title)
    {
        CUIMenuBar& menus = frame->GetMenuBar();
        for (int i = 0; i < menus.GetButtonCount(); i++) {
            CString text = menus.GetButton(i)->m_strText;
            text.Remove('&');
            if (text != title)
                continue;
            Click(ScreenCentre(menus, menus.GetButton(i)->m_rect));
            PumpUntil([] { return Alive(ActivePopupMenu) && ActivePopupMenu->IsWindowVisible(); }, 30000);
            Pump(200);
            if (Alive(ActivePopupMenu))
                Shoot(ActivePopupMenu->GetSafeHwnd(), std::string("menu-") + title);
            return Alive(ActivePopupMenu) ? ActivePopupMenu : nullptr;
        }
        return nullptr;
    }

    CUIWorkspace workspace;
    std::string root;
    CMainFrame* frame = nullptr;
};

TEST_F(ToolbarPicturesTest, StandardButtonsShowTheirOwnPictureNormalAndHot)
{
    GiveHistory();
    CUIToolBar& bar = frame->GetToolBar();
    for (int cell = 0; cell < 9; cell++) {
        const UINT id = kStandardCommands[cell];
        const Picture picture = LoadPicture(IDB_STANDARD_TOOLBAR, CSize(16, 15), cell);
        ASSERT_GT(picture.Opaque(), 20) << "bitmap 221 has no picture " << cell;
        const int index = IndexOf(bar, id);
        ASSERT_GE(index, 0) << id;
        MoveTo(CPoint(1200, 1000));
        PumpUntil([&] { return bar.GetHotIndex() < 0; }, 30000);
        bar.RedrawWindow();
        Pump(50);
        EXPECT_TRUE(ShownWithin(ScreenRect(bar, bar.GetButton(index)->m_rect), picture))
            << "command " << id << " does not show picture " << cell << " of bitmap 221";
        Shoot(bar.GetSafeHwnd(), "standard-normal");
        ASSERT_TRUE(Hover(bar, index)) << id;
        Pump(100);
        EXPECT_TRUE(ShownWithin(ScreenRect(bar, bar.GetButton(index)->m_rect), picture))
            << "command " << id << " under the pointer does not show picture " << cell << " of bitmap 221";
        Shoot(bar.GetSafeHwnd(), "standard-hot-" + std::to_string(cell));
    }
}

// The File menu's two toolbar commands (the Help menu's are handled by the
// program's application object, which this test has not: they are greyed).
TEST_F(ToolbarPicturesTest, MenuItemsShowTheToolbarPictureOfTheirCommand)
{
    // Email and Print are enabled (drawn in colour) with a picture selected.
    CBrowserListCtrl& list = frame->GetBrowserWindow().GetList();
    ASSERT_TRUE(PumpUntil([&] { return list.GetItemCount() == 3; }, 30000));
    frame->SendMessage(WM_COMMAND, 32993);
    Pump(100);
    struct Case
    {
        const char* menu;
        UINT id;
        int cell;
    } cases[] = {
        {"File", 32978, 4},
        {"File", 57607, 6},
    };
    for (const Case& c : cases) {
        CUIPopupMenu* popup = OpenMenu(c.menu);
        ASSERT_NE(popup, nullptr) << c.menu;
        CUIPopupMenuBar* items = popup->GetItemsBar();
        const int index = IndexOf(*items, c.id);
        ASSERT_GE(index, 0) << c.id;
        const Picture picture = LoadPicture(IDB_STANDARD_TOOLBAR, CSize(16, 15), c.cell);
        EXPECT_TRUE(ShownWithin(ScreenRect(*items, items->GetButton(index)->m_rect), picture))
            << c.menu << " menu item " << c.id << " does not show picture " << c.cell << " of bitmap 221";
        Key(VK_ESCAPE);
        Key(VK_ESCAPE);
        PumpUntil([] { return !Alive(ActivePopupMenu); }, 30000);
    }
}

TEST_F(ToolbarPicturesTest, BrowserToolbarShowsItsOwnPicturesNormalAndHot)
{
    CBrowserToolBar& bar = frame->GetBrowserWindow().GetToolBar();
    for (int cell = 0; cell < 2; cell++) {
        const Picture picture = LoadPicture(IDR_BROWSER_TOOLBAR, CSize(28, 20), cell);
        ASSERT_GT(picture.Opaque(), 20) << "bitmap 195 has no picture " << cell;
        // The bar's menu buttons stand in for its two commands, in order.
        const int index = cell;
        ASSERT_TRUE(bar.GetButton(index) && bar.GetButton(index)->m_strText == kBrowserButtons[cell]) << cell;
        MoveTo(CPoint(1200, 1000));
        PumpUntil([&] { return bar.GetHotIndex() < 0; }, 30000);
        bar.RedrawWindow();
        Pump(50);
        EXPECT_TRUE(ShownWithin(ScreenRect(bar, bar.GetButton(index)->m_rect), picture))
            << "browser button " << cell << " does not show its picture";
        ASSERT_TRUE(Hover(bar, index)) << cell;
        Pump(100);
        EXPECT_TRUE(ShownWithin(ScreenRect(bar, bar.GetButton(index)->m_rect), picture))
            << "browser button " << cell << " under the pointer does not show its picture";
    }
}

TEST_F(ToolbarPicturesTest, HoverShowsTheButtonsTipAndStatusPrompt)
{
    GiveHistory();
    CUIToolBar& bar = frame->GetToolBar();
    CUIStatusBar& status = frame->GetStatusBar();
    for (UINT id : kStandardCommands) {
        const int index = IndexOf(bar, id);
        ASSERT_GE(index, 0) << id;
        ASSERT_FALSE(TipOf(id).empty()) << "command " << id << " has no tip in its string";
        MoveTo(CPoint(1200, 1000));
        PumpUntil([&] { return bar.GetHotIndex() < 0 && ShownTip().empty(); }, 30000);
        ASSERT_TRUE(Hover(bar, index)) << id;
        std::string tip;
        PumpUntil(
            [&] {
                tip = ShownTip();
                return !tip.empty();
            },
            5000);
        EXPECT_EQ(tip.substr(0, TipOf(id).size()), TipOf(id)) << "tip over command " << id;
        EXPECT_EQ(std::string((LPCSTR)status.GetPaneText(0)), PromptOf(id)) << "prompt over command " << id;
    }
}

// The user clicks Back and moves the pointer off the bar at once, while the
// folder changes: the button goes back to how it looked before the click,
// also when the bar holds the keyboard focus and has no window to give it
// back to (the focus it takes while its menus are used).
TEST_F(ToolbarPicturesTest, ButtonClickedToChangeFolderIsNotLeftLit)
{
    GiveHistory();
    CUIToolBar& bar = frame->GetToolBar();
    const int back = IndexOf(bar, ID_GO_BACK);
    ASSERT_GE(back, 0);
    const CRect rect = ScreenRect(bar, bar.GetButton(back)->m_rect);
    const CPoint away(rect.left + 300, rect.bottom + 300);
    for (bool barHasFocus : {false, true}) {
        MoveTo(away);
        PumpUntil([&] { return bar.GetHotIndex() < 0; }, 30000);
        bar.RedrawWindow();
        ASSERT_TRUE(PumpUntilStill(rect));
        const std::vector<DWORD> before = ReadPixels(nullptr, rect.left, rect.top, rect.Width(), rect.Height());
        if (barHasFocus) {
            ::SetFocus(nullptr);
            bar.SetFocus();
            ASSERT_EQ(::GetFocus(), bar.GetSafeHwnd());
        }
        MoveTo(rect.CenterPoint());
        Pump(200);
        CString title;
        frame->GetWindowText(title);
        INPUT steps[] = {ButtonInput(TRUE), ButtonInput(FALSE), MouseMoveInput(away)};
        ::SendInput(3, steps, sizeof(INPUT));
        ASSERT_TRUE(InputTaken::Wait(frame->GetSafeHwnd()));
        // The folder changes, then the bar notices the pointer gone and
        // paints what that asks.
        PumpUntil(
            [&] {
                CString changed;
                frame->GetWindowText(changed);
                return changed != title;
            },
            30000);
        ASSERT_TRUE(PumpUntilPointerNoticed(frame->GetSafeHwnd()) && PumpUntilStill(rect));
        CString now;
        frame->GetWindowText(now);
        ASSERT_NE(now, title) << "Back did not change the folder";
        EXPECT_LT(bar.GetHotIndex(), 0) << "the bar still takes Back for hot, focus " << barHasFocus;
        EXPECT_TRUE(ReadPixels(nullptr, rect.left, rect.top, rect.Width(), rect.Height()) == before)
            << "Back still looks hot with the pointer away, focus " << barHasFocus;
    }
}

} // namespace
