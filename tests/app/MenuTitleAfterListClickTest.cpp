// A menu title pressed straight after a click in the thumbnail list: the
// user clicks a file, rests on it until its tip shows, moves the pointer
// in one go onto "Edit" and presses at once. The Edit menu opens, and the
// title is not left drawn pressed.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <string>
#include <vector>

#include "tests/app/CustomizeSheetSupport.h"

using namespace apptest;

namespace {

const int kBrowserWndId = 0xE900;
const int kThumbnailListId = 108;
const int kMenuBarId = 0xE806;

class MenuTitleAfterListClickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        folder = MakeTempFolder("orvane-menutitle");
        ASSERT_FALSE(folder.empty());
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
            ASSERT_TRUE(WriteBmp(folder + "\\" + name, 48, 32, RGB(40, 120, 200)));
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        RemoveTree(folder);
    }

    std::string folder;
};

// The program's visible windows that are neither the frame nor a tip.
std::vector<HWND> OtherWindows(const Program& program, HWND frame)
{
    std::vector<HWND> others;
    for (HWND w : program.Windows()) {
        char cls[64] = "";
        ::GetClassNameA(w, cls, sizeof(cls));
        if (w != frame && ::lstrcmpiA(cls, TOOLTIPS_CLASSA) != 0)
            others.push_back(w);
    }
    return others;
}

TEST_F(MenuTitleAfterListClickTest, EditOpensWhenPressedStraightAfterRestingOnAFile)
{
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = program.WaitForFrame(folder);
    ASSERT_NE(frame, nullptr);
    HWND menuBar = FindChild(frame, kMenuBarId);
    HWND list = FindChild(FindChild(frame, kBrowserWndId), kThumbnailListId);
    ASSERT_TRUE(menuBar && list);
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 3; }, 10000));

    RemoteBlock block(program.Id());
    RECT edit = {};
    block.Send(menuBar, TB_GETITEMRECT, 1, edit, &edit);
    ::MapWindowPoints(menuBar, nullptr, reinterpret_cast<POINT*>(&edit), 2);
    ASSERT_FALSE(::IsRectEmpty(&edit));

    for (int attempt = 0; attempt < 4; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt + 1));
        RECT item = {};
        item.left = LVIR_ICON;
        block.Send(list, LVM_GETITEMRECT, attempt % 3, item, &item);
        ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&item), 2);
        Click(CentreOf(item));
        // The rest on the file: until its tip shows.
        EXPECT_TRUE(WaitUntil([&] { return !ShownTips(program).empty(); }, 5000)) << "no tip over the file";
        // Straight onto Edit in one move, and pressed at once.
        const POINT title = CentreOf(edit);
        INPUT press[3] = {uitest::MouseMoveInput(CPoint(title.x, title.y)), uitest::ButtonInput(TRUE),
                          uitest::ButtonInput(FALSE)};
        ::SendInput(3, press, sizeof(INPUT));
        std::vector<HWND> popups;
        const bool opened = WaitUntil([&] { return !(popups = OtherWindows(program, frame)).empty(); }, 5000);
        if (!opened)
            SaveScreen(ScreenRect(frame), "MenuTitleAfterListClickTest_pressed.bmp");
        ASSERT_TRUE(opened) << "Edit did not open";
        Key(VK_ESCAPE);
        Key(VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([&] { return OtherWindows(program, frame).empty(); }, 5000)) << "the menu stays open";
    }
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

} // namespace
