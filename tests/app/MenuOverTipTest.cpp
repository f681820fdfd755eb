// Menus opened while a tooltip is on screen, in the real program driven
// through its own message loop: a click on a thumbnail, the pointer resting
// until the list's tip shows, then straight onto a menu title and a press
// at once. What the user sees is read back from the screen: the menu's own
// pixels, as they show when the menu is opened with no tip about.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <string>
#include <vector>

#include "tests/app/ProgramSession.h"

using namespace apptest;

namespace {

const int kThumbnailListId = 108;
const int kMenuBarId = 0xE806;
const DWORD kTimeoutMs = 30000;

// The program's visible top-level windows that are neither the frame nor a
// tooltip: its open popup menus.
std::vector<HWND> OpenMenus(const Program& program, HWND frame)
{
    std::vector<HWND> menus;
    for (HWND window : program.Windows()) {
        char cls[64] = "";
        ::GetClassNameA(window, cls, sizeof(cls));
        if (window != frame && ::lstrcmpiA(cls, TOOLTIPS_CLASSA) != 0)
            menus.push_back(window);
    }
    return menus;
}

// The inside of a menu, without the shadow along its right and bottom
// edges (which shows what lies behind it).
RECT MenuFace(HWND menu)
{
    RECT r = ScreenRect(menu);
    r.left += 2;
    r.top += 2;
    r.right -= 10;
    r.bottom -= 10;
    return r;
}

// The program's visible tips, with where they are on screen.
std::vector<RECT> ShownTips(Program& program)
{
    std::vector<RECT> tips;
    for (HWND window : program.Windows()) {
        char cls[64] = "";
        ::GetClassNameA(window, cls, sizeof(cls));
        if (::lstrcmpiA(cls, TOOLTIPS_CLASSA) == 0)
            tips.push_back(ScreenRect(window));
    }
    return tips;
}

bool AnyOverlaps(const std::vector<RECT>& tips, const RECT& area)
{
    for (const RECT& tip : tips) {
        RECT both = {};
        if (::IntersectRect(&both, &tip, &area))
            return true;
    }
    return false;
}

struct TextChildSearch
{
    const char* text;
    HWND found;
};

BOOL CALLBACK MatchChildText(HWND window, LPARAM param)
{
    TextChildSearch* s = reinterpret_cast<TextChildSearch*>(param);
    if (Title(window) == s->text) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindChildTitled(HWND parent, const char* text)
{
    TextChildSearch search{text, nullptr};
    ::EnumChildWindows(parent, MatchChildText, (LPARAM)&search);
    return search.found;
}

// How the pointer reaches the title from the thumbnail, and how the button
// goes down and up there.
struct Approach
{
    const char* what;
    bool restOnThumbnail;  // until the list's tip shows; else past the frame's corner first
    DWORD holdMs;          // between press and release: 0 in the same instant
};

class MenuOverTipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        folder = MakeTempFolder("orvane-menutip");
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(WriteBmp(folder + "\\harbour.bmp", 160, 120, RGB(30, 90, 160)));
        ASSERT_TRUE(WriteBmp(folder + "\\meadow.bmp", 160, 120, RGB(60, 150, 50)));
        ASSERT_TRUE(WriteBmp(folder + "\\sunset.bmp", 120, 160, RGB(220, 120, 40)));
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        RemoveTree(folder);
    }

    std::string folder;
};

// The pointer goes from a thumbnail straight onto "Edit" and presses at
// once: the Edit menu shows, in front of the frame, as it does when the
// pointer passed elsewhere first. (It used to stay behind the frame while
// the list's tip was still up: "Edit" drew pressed and nothing opened.)
TEST_F(MenuOverTipTest, MenuTitlePressedStraightFromTheListWithItsTipShowingOpensItsMenu)
{
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = program.WaitForFrame(folder);
    ASSERT_NE(frame, nullptr);
    ::SetForegroundWindow(frame);
    HWND listWindow = FindChild(frame, kThumbnailListId, WC_LISTVIEWA);
    HWND menuBar = FindChild(frame, kMenuBarId);
    ASSERT_TRUE(listWindow && menuBar);
    RemoteList list(listWindow, program.Id());
    ASSERT_TRUE(list.Usable());
    ASSERT_TRUE(WaitUntil([&] { return list.Count() == 3; }, kTimeoutMs)) << "the thumbnails did not come";
    ASSERT_GE(::SendMessageA(menuBar, TB_BUTTONCOUNT, 0, 0), 2);
    // File, Edit, View, Tools, Help.
    RECT title = {};
    {
        RemoteBlock block(program.Id());
        block.Send(menuBar, TB_GETITEMRECT, 1, title, &title);
        ::MapWindowPoints(menuBar, nullptr, reinterpret_cast<POINT*>(&title), 2);
    }
    const POINT onTitle = CentreOf(title);
    const int row = list.RowOf("meadow.bmp");
    ASSERT_GE(row, 0);
    const POINT onThumbnail = CentreOf(list.ScreenRectOf(row));
    RECT frameRect = ScreenRect(frame);
    const POINT elsewhere{frameRect.right - 40, frameRect.bottom - 8};  // the status bar

    const Approach approaches[] = {
        {"past the status bar first (as a reference)", false, 0},
        {"straight from the tip, pressed and released at once", true, 0},
        {"straight from the tip, held a moment", true, 100},
    };
    std::vector<DWORD> reference;
    for (const Approach& a : approaches) {
        SCOPED_TRACE(a.what);
        Click(onThumbnail);
        ASSERT_TRUE(WaitUntil([&] { return list.Selected() == std::vector<std::string>{"meadow.bmp"}; }, kTimeoutMs));
        if (a.restOnThumbnail) {
            // The rest the user took: until the list's tip is up.
            ASSERT_TRUE(WaitUntil([&] { return program.WindowOfClass(TOOLTIPS_CLASSA) != nullptr; },
                                  kTimeoutMs))
                << "the list showed no tip";
        } else {
            MoveTo(elsewhere);
            ASSERT_TRUE(WaitUntil([&] { return program.WindowOfClass(TOOLTIPS_CLASSA) == nullptr; },
                                  kTimeoutMs));
        }
        // One move onto the title and the press, as one gesture.
        if (a.holdMs == 0) {
            INPUT gesture[] = {uitest::MouseMoveInput(CPoint(onTitle)), uitest::ButtonInput(TRUE),
                               uitest::ButtonInput(FALSE)};
            ::SendInput(3, gesture, sizeof(INPUT));
        } else {
            INPUT press[] = {uitest::MouseMoveInput(CPoint(onTitle)), uitest::ButtonInput(TRUE)};
            ::SendInput(2, press, sizeof(INPUT));
            ::Sleep(a.holdMs);
            INPUT release = uitest::ButtonInput(FALSE);
            ::SendInput(1, &release, sizeof(INPUT));
        }
        std::vector<HWND> menus;
        ASSERT_TRUE(WaitUntil([&] { return (menus = OpenMenus(program, frame)).size() == 1; }, kTimeoutMs))
            << "no menu opened";
        const RECT face = MenuFace(menus[0]);
        if (reference.empty()) {
            // The reference: the menu once it shows its items and the
            // screen has held still there for half a second.
            std::vector<DWORD> last;
            int same = 0;
            ASSERT_TRUE(WaitUntil(
                [&] {
                    std::vector<DWORD> now = ScreenPixels(face);
                    same = now == last ? same + 1 : 0;
                    last = std::move(now);
                    return same >= 5 &&
                           CountInk(last, ::GetSysColor(COLOR_MENUTEXT), ::GetSysColor(COLOR_MENU)) > 100;
                },
                kTimeoutMs, 100))
                << "the menu opened the ordinary way does not come to rest with its items";
            reference = last;
        } else {
            EXPECT_TRUE(WaitUntil([&] { return ScreenPixels(face) == reference; }, 30000))
                << "the Edit menu does not show on screen";
            SaveScreen(frameRect, (std::string("MenuOverTipTest_") + (a.holdMs ? "held" : "at-once") + ".bmp").c_str());
        }
        // The menu closes as the user closes it, before the next approach.
        Key(VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([&] { return OpenMenus(program, frame).empty(); }, kTimeoutMs));
        Key(VK_ESCAPE);
    }

    ::SetForegroundWindow(frame);
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == frame; }, kTimeoutMs));
    Chord(VK_MENU, VK_F4);
    EXPECT_TRUE(program.WaitForEnd());
}

// The basket's Process button pressed before its tip has shown, and after:
// the tip never covers the menu that opens under the button.
TEST_F(MenuOverTipTest, ProcessTipDoesNotCoverItsOpenMenu)
{
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = program.WaitForFrame(folder);
    ASSERT_NE(frame, nullptr);
    ::SetForegroundWindow(frame);
    HWND listWindow = FindChild(frame, kThumbnailListId, WC_LISTVIEWA);
    ASSERT_NE(listWindow, nullptr);
    RemoteList list(listWindow, program.Id());
    ASSERT_TRUE(list.Usable());
    ASSERT_TRUE(WaitUntil([&] { return list.Count() == 3; }, kTimeoutMs)) << "the thumbnails did not come";
    // A picture in the basket, so that Process is enabled: the thumbnail's
    // context menu, its second item (View / Edit..., Add to Basket).
    const int row = list.RowOf("harbour.bmp");
    ASSERT_GE(row, 0);
    Click(CentreOf(list.ScreenRectOf(row)));
    ASSERT_TRUE(WaitUntil([&] { return list.Selected() == std::vector<std::string>{"harbour.bmp"}; }, kTimeoutMs));
    HWND process = FindChildTitled(frame, "&Process");
    ASSERT_NE(process, nullptr);
    // Keys that came before the menu took the keyboard are lost: the menu
    // is opened again until the picture is in.
    bool added = false;
    for (int attempt = 0; attempt < 3 && !added; ++attempt) {
        Click(CentreOf(list.ScreenRectOf(row)), true);
        ASSERT_TRUE(WaitUntil([&] { return OpenMenus(program, frame).size() == 1; }, kTimeoutMs));
        Keys({VK_DOWN, VK_DOWN, VK_RETURN});
        added = WaitUntil([&] { return ::IsWindowEnabled(process) != FALSE; }, 30000);
        if (!added) {
            Key(VK_ESCAPE);
            ASSERT_TRUE(WaitUntil([&] { return OpenMenus(program, frame).empty(); }, kTimeoutMs));
        }
    }
    ASSERT_TRUE(added) << "the picture did not go into the basket";
    const POINT onProcess = CentreOf(ScreenRect(process));
    const RECT frameRect = ScreenRect(frame);
    const POINT away{(frameRect.left + frameRect.right) / 2, frameRect.top + 8};  // the caption

    const struct
    {
        const char* what;
        bool waitForTip;
    } presses[] = {
        {"pressed as the pointer arrives, before the tip shows", false},
        {"pressed once the tip shows", true},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.what);
        MoveTo(away);
        ASSERT_TRUE(WaitUntil([&] { return ShownTips(program).empty(); }, kTimeoutMs));
        if (p.waitForTip) {
            MoveTo(onProcess);
            ASSERT_TRUE(WaitUntil([&] { return !ShownTips(program).empty(); }, kTimeoutMs)) << "Process shows no tip";
            INPUT click[] = {uitest::ButtonInput(TRUE), uitest::ButtonInput(FALSE)};
            ::SendInput(2, click, sizeof(INPUT));
        } else {
            INPUT gesture[] = {uitest::MouseMoveInput(CPoint(onProcess)), uitest::ButtonInput(TRUE),
                               uitest::ButtonInput(FALSE)};
            ::SendInput(3, gesture, sizeof(INPUT));
        }
        HWND menu = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (menu = program.WindowOfClass("#32768")) != nullptr; }, kTimeoutMs))
            << "Process opened no menu";
        const RECT menuRect = ScreenRect(menu);
        // The tip's own delay, as it answers; a tip on its way shows within
        // it. For several times that long none covers the menu.
        DWORD delay = 500;
        for (HWND w : program.Windows()) {
            char cls[64] = "";
            ::GetClassNameA(w, cls, sizeof(cls));
            if (::lstrcmpiA(cls, TOOLTIPS_CLASSA) == 0)
                delay = (DWORD)::SendMessageA(w, TTM_GETDELAYTIME, TTDT_INITIAL, 0);
        }
        EXPECT_FALSE(WaitUntil([&] { return AnyOverlaps(ShownTips(program), menuRect); }, 4 * delay + 500))
            << "a tip covers the open menu";
        SaveScreen(frameRect, (std::string("MenuOverTipTest_process-") + (p.waitForTip ? "after-tip" : "at-once") +
                               ".bmp")
                                  .c_str());
        EXPECT_NE(program.WindowOfClass("#32768"), nullptr) << "the menu closed by itself";
        Key(VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([&] { return program.WindowOfClass("#32768") == nullptr; }, kTimeoutMs));
    }

    ::SetForegroundWindow(frame);
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == frame; }, kTimeoutMs));
    Chord(VK_MENU, VK_F4);
    EXPECT_TRUE(program.WaitForEnd());
}

} // namespace
