// Every command of the program's menus has a status prompt and a tip
// ("prompt\ntip" in the string table): Customize shows the prompt as the
// command's description, and a button made of the command shows the tip.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "res/customize_commands_ids.h"
#include "res/frame_ids.h"
#include "res/print_ids.h"
#include "tests/app/CustomizeSheetSupport.h"

using namespace apptest;

namespace {

// Menus whose commands never reach a bar, the message bar or Customize,
// so they carry no prompt:
// - the toolbar's own button menu, shown only while customising, whose
//   commands the toolbar handles before any frame sees them;
// - the print dialog's tag menus, which insert a tag into the caption or
//   header field they drop down from.
const std::map<UINT, const char*> kMenusWithoutPrompts = {
    {IDR_UI_BUTTON_MENU, "the toolbar's customise-time button menu"},
    {IDR_PRINT_CAPTION_TAGS, "the print dialog's caption tags"},
    {IDR_PRINT_PAGE_TAGS, "the print dialog's page tags"},
};

BOOL CALLBACK CollectMenu(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param)
{
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<UINT>*>(param)->push_back((UINT)(ULONG_PTR)name);
    return TRUE;
}

struct MenuCommand
{
    UINT menu;
    UINT id;
    std::string text;
};

void CollectCommands(HMENU menu, UINT resource, std::vector<MenuCommand>* out)
{
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        char text[128] = "";
        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof(text);
        if (!::GetMenuItemInfoA(menu, i, TRUE, &info))
            continue;
        if (info.hSubMenu != nullptr)
            CollectCommands(info.hSubMenu, resource, out);
        else if ((info.fType & MFT_SEPARATOR) == 0)
            out->push_back({resource, info.wID, text});
    }
}

TEST(CommandPromptsTest, EveryCommandOfEveryMenuHasAPromptAndATip)
{
    HMODULE module = ::GetModuleHandleA(nullptr);
    std::vector<UINT> menus;
    ::EnumResourceNamesW(module, (LPCWSTR)RT_MENU, CollectMenu, (LONG_PTR)&menus);
    ASSERT_FALSE(menus.empty()) << "no menu resource linked";
    for (const auto& exception : kMenusWithoutPrompts)
        EXPECT_NE(std::find(menus.begin(), menus.end(), exception.first), menus.end())
            << "an exception names a menu that is gone: " << exception.second;

    std::set<UINT> checked;
    for (UINT resource : menus) {
        if (kMenusWithoutPrompts.count(resource) != 0)
            continue;
        HMENU menu = ::LoadMenuA(module, MAKEINTRESOURCEA(resource));
        ASSERT_NE(menu, nullptr) << resource;
        std::vector<MenuCommand> commands;
        CollectCommands(menu, resource, &commands);
        ::DestroyMenu(menu);
        for (const MenuCommand& command : commands) {
            if (!checked.insert(command.id).second)
                continue;
            char prompt[512] = "";
            const int length = ::LoadStringA(module, command.id, prompt, sizeof(prompt));
            const std::string s(prompt, length > 0 ? length : 0);
            const size_t newline = s.find('\n');
            const std::string where =
                "\"" + command.text + "\" (" + std::to_string(command.id) + ") of menu " + std::to_string(resource);
            ASSERT_NE(newline, std::string::npos) << where << " has no prompt with a tip: \"" << s << "\"";
            EXPECT_GT(newline, 0u) << where << ": empty prompt";
            EXPECT_LT(newline + 1, s.size()) << where << ": empty tip";
            EXPECT_EQ(s.find('&'), std::string::npos) << where << ": an ampersand shows as such in a tip: " << s;
        }
    }
    EXPECT_GT(checked.size(), 0u);
}

const int kToolBarId = 0xE800;
const UINT kCustomize = 32770;
const UINT kGoUp = 32907;
const UINT kCopy = 32925;

class CommandPromptsProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        folder = MakeTempFolder("orvane-prompts");
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(WriteBmp(folder + "\\a.bmp", 48, 32, RGB(40, 120, 200)));
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        RemoveTree(folder);
    }

    std::string folder;
};

// Customize: the description of Edit > Copy, then Copy dragged onto the
// standard toolbar; once the sheet is closed, the pointer resting on the new
// button shows its tip.
TEST_F(CommandPromptsProgramTest, ACopyButtonAddedToTheToolbarShowsItsTip)
{
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = program.WaitForFrame(folder);
    ASSERT_NE(frame, nullptr);
    HWND toolbar = FindChild(frame, kToolBarId);
    ASSERT_NE(toolbar, nullptr);

    ::PostMessageA(frame, WM_COMMAND, kCustomize, 0);
    HWND sheet = WaitForTitledWindow(program, "Customize");
    ASSERT_NE(sheet, nullptr) << "Customize did not open";
    HWND page = ShowSheetPage(program, sheet, "Commands");
    ASSERT_NE(page, nullptr);
    HWND categories = FindChild(page, IDC_UI_COMMAND_CATEGORIES);
    HWND commands = FindChild(page, IDC_UI_COMMAND_LIST);
    HWND description = FindChild(page, IDC_UI_COMMAND_DESCRIPTION);
    ASSERT_TRUE(categories && commands && description);
    const int edit = IndexOfText(ListBoxTexts(categories), "Edit");
    ASSERT_GE(edit, 0) << ::testing::PrintToString(ListBoxTexts(categories));
    Click(CentreOf(ListBoxRowRect(categories, edit)));
    int copy = -1;
    ASSERT_TRUE(WaitUntil([&] { return (copy = IndexOfText(ListBoxTexts(commands), "Copy")) >= 0; }));
    ::SendMessageA(commands, LB_SETTOPINDEX, copy, 0);
    Click(CentreOf(ListBoxRowRect(commands, copy)));
    EXPECT_TRUE(WaitUntil([&] { return Title(description) == "Copy the selected files to the clipboard"; }))
        << "description: \"" << Title(description) << "\"";

    // The sheet opens over the bars: it is moved clear of them first.
    const RECT placed = ScreenRect(sheet);
    const RECT frameRect = ScreenRect(frame);
    ::SetWindowPos(sheet, HWND_TOP, placed.left, frameRect.bottom - (placed.bottom - placed.top), 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitUntil([&] { return ScreenRect(sheet).top > placed.top; }));
    const RECT up = ToolbarButtonRect(program, toolbar, kGoUp);
    ASSERT_FALSE(::IsRectEmpty(&up));
    ASSERT_TRUE(HandDrag(CentreOf(ListBoxRowRect(commands, copy)), POINT{up.right - 3, (up.top + up.bottom) / 2}));
    RECT added = {};
    ASSERT_TRUE(WaitUntil([&] { return !::IsRectEmpty(&(added = ToolbarButtonRect(program, toolbar, kCopy))); }))
        << "Copy is not on the toolbar";
    Click(CentreOf(ScreenRect(FindChild(sheet, IDCANCEL))));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(sheet); })) << "Close left the sheet open";

    MoveTo(CentreOf(added));
    std::string tip;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto tips = ShownTips(program);
            tip = tips.empty() ? "" : tips.front().second;
            return tip.compare(0, 4, "Copy") == 0;
        },
        5000))
        << "tip over the Copy button: \"" << tip << "\"";
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

} // namespace
