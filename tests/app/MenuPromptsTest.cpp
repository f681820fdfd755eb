// Every item of the editor's and the browser's menus (the menu bar's and
// the context menus), pointed at with the mouse in the real program,
// sub-menus opened as the pointer rests on them: the status bar's message
// pane shows the item's prompt (the first line of its string), whether the
// item is enabled or greyed. The items are read from the menus on the
// screen, so items the program adds or changes while it runs are walked
// too.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/app/ProgramSession.h"

using namespace apptest;

namespace {

const int kStatusBarId = 0xE801;
const int kBrowserMenuBarId = 0xE806;
const int kEditorMenuBarId = 116;
const int kEditorViewId = 0xE900;
const int kThumbnailListId = 108;
// A status text changes within a message or two of the pointer's move;
// only a fault waits this long.
const DWORD kPromptTimeoutMs = 10000;

const UINT kSubmenuId = (UINT)-1;
const BYTE kSeparatorStyle = 0x01;  // the toolkit's separator bit
const BYTE kDisabledState = 0x04;   // its disabled bit, as TB_GETBUTTON gives it

// The message pane's text: the status bar answers WM_GETTEXT with it.
std::string MessagePane(HWND statusBar)
{
    char text[512] = "";
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(statusBar, WM_GETTEXT, sizeof(text), (LPARAM)text, SMTO_NORMAL, kWindowTimeoutMs, &result);
    return text;
}

// The prompt the program's string table gives the command: its string's
// first line. Empty when there is no string.
std::string PromptOf(UINT id)
{
    char text[512] = "";
    const int length = ::LoadStringA(::GetModuleHandleA(nullptr), id, text, sizeof(text));
    const std::string s(text, length > 0 ? length : 0);
    return s.substr(0, s.find('\n'));
}

// The program's popup menus on the screen, in no particular order.
std::vector<HWND> PopupMenus(const ProgramProcess& program)
{
    // The toolkit's popup windows, as PopupMenuOf knows them, all of them.
    std::vector<HWND> popups;
    for (HWND window : program.Windows()) {
        char cls[64] = "";
        ::GetClassNameA(window, cls, sizeof cls);
        const LONG style = ::GetWindowLongA(window, GWL_STYLE);
        if (strncmp(cls, "Afx:", 4) == 0 && ::GetClassLongA(window, GCL_STYLE) == CS_SAVEBITS &&
            (style & WS_POPUP) != 0 && (style & WS_CAPTION) != WS_CAPTION)
            popups.push_back(window);
    }
    return popups;
}

BOOL CALLBACK FindItemsBar(HWND child, LPARAM param)
{
    if (::SendMessageA(child, TB_BUTTONCOUNT, 0, 0) > 0) {
        *reinterpret_cast<HWND*>(param) = child;
        return FALSE;
    }
    return TRUE;
}

// The bar inside a popup menu that holds its items.
HWND ItemsBarOf(HWND popup)
{
    HWND bar = nullptr;
    ::EnumChildWindows(popup, FindItemsBar, (LPARAM)&bar);
    return bar;
}

struct MenuItem
{
    UINT id;
    bool separator;
    bool disabled;
    std::string name;  // its text; a title or a sub-menu's item by its place
    RECT screen;
};

// A command's text on the bar: TB_GETBUTTONTEXTA finds the item by its
// command, so titles and sub-menu items (which have none) are named by
// their place instead.
std::string CommandText(RemoteBlock& block, HWND bar, UINT id)
{
    struct Text
    {
        char chars[256];
    } in = {}, out = {};
    const LRESULT length = ::SendMessageA(bar, TB_GETBUTTONTEXTA, id, 0);
    if (length <= 0 || length >= (LRESULT)sizeof(out.chars) || block.Send(bar, TB_GETBUTTONTEXTA, id, in, &out) < 0)
        return "";
    out.chars[sizeof(out.chars) - 1] = '\0';
    std::string text = out.chars;
    const size_t tab = text.find('\t');
    return text.substr(0, tab);
}

// The items of a toolkit bar as it holds them now, read through memory lent
// in the program.
std::vector<MenuItem> ItemsOf(const ProgramProcess& program, HWND bar)
{
    std::vector<MenuItem> items;
    RemoteBlock block(program.Id());
    const int count = (int)::SendMessageA(bar, TB_BUTTONCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        TBBUTTON button = {};
        RECT r = {};
        if (!block.Send(bar, TB_GETBUTTON, i, button, &button))
            continue;
        block.Send(bar, TB_GETITEMRECT, i, r, &r);
        ::MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&r), 2);
        const UINT id = (UINT)button.idCommand;
        const bool command = id != 0 && id != kSubmenuId;
        items.push_back({id, (button.fsStyle & kSeparatorStyle) != 0, (button.fsState & kDisabledState) != 0,
                         command ? CommandText(block, bar, id) : "#" + std::to_string(i + 1), r});
    }
    return items;
}

struct Shown
{
    std::string item;
    UINT id;
    bool disabled;
    std::string prompt;  // what the resources give
    std::string pane;    // what the status bar showed
};

// Points at every item of the frame's menus, one menu after another.
class MenuWalk
{
public:
    MenuWalk(Program& program, HWND frame, int menuBarId)
        : m_program(program), m_frame(frame), m_menuBar(FindChild(frame, menuBarId)),
          m_statusBar(FindChild(frame, kStatusBarId))
    {
    }

    bool Usable() const { return m_menuBar != nullptr && m_statusBar != nullptr; }

    // Opens each menu of the menu bar with a click on its title and walks it.
    void WalkMenuBar()
    {
        const std::vector<MenuItem> titles = ItemsOf(m_program, m_menuBar);
        ASSERT_FALSE(titles.empty()) << "the menu bar shows no menus";
        for (const MenuItem& title : titles) {
            if (title.separator || ::IsRectEmpty(&title.screen))
                continue;
            WalkOpened("menu " + title.name, [&] { Click(CentreOf(title.screen)); });
            if (::testing::Test::HasFatalFailure())
                return;
        }
        ASSERT_TRUE(CloseMenus());
    }

    // Opens the context menu of what is at that point with a right click
    // and walks it.
    void WalkContextMenu(const std::string& name, POINT at)
    {
        WalkOpened(name, [&] { Click(at, true); });
        ASSERT_TRUE(CloseMenus());
    }

    const std::vector<Shown>& Results() const { return m_results; }

private:
    // A visible popup menu that is none of `known`, or null.
    HWND NewPopup(const std::vector<HWND>& known) const
    {
        for (HWND popup : PopupMenus(m_program))
            if (std::find(known.begin(), known.end(), popup) == known.end() && ItemsBarOf(popup) != nullptr)
                return popup;
        return nullptr;
    }

    void WalkOpened(const std::string& name, const std::function<void()>& open)
    {
        ASSERT_TRUE(CloseMenus());
        // The frame comes to the front before the press: raised after it,
        // it would cover the menu that opened.
        if (::GetForegroundWindow() != m_frame) {
            ::SetForegroundWindow(m_frame);
            ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == m_frame; }, kWindowTimeoutMs));
            ASSERT_TRUE(Answers(m_frame));
        }
        open();
        HWND popup = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (popup = NewPopup({})) != nullptr; }, kWindowTimeoutMs))
            << "no menu opened: " << name;
        Walk(popup, name, {popup});
    }

    // Closes the open menus as the user does, with Escape, one at a time.
    bool CloseMenus()
    {
        for (int i = 0; i < 8 && !PopupMenus(m_program).empty(); ++i) {
            const size_t open = PopupMenus(m_program).size();
            Key(VK_ESCAPE);
            if (!WaitUntil([&] { return PopupMenus(m_program).size() < open; }, kWindowTimeoutMs))
                return false;
        }
        return PopupMenus(m_program).empty();
    }

    // Points at each item of the popup in turn; a sub-menu opens as the
    // pointer rests on its item and is walked before the next item.
    void Walk(HWND popup, const std::string& path, std::vector<HWND> chain)
    {
        HWND bar = ItemsBarOf(popup);
        ASSERT_NE(bar, nullptr) << path;
        const std::vector<MenuItem> items = ItemsOf(m_program, bar);
        ASSERT_FALSE(items.empty()) << path << " shows no items";
        HWND lastSubmenu = nullptr;
        for (const MenuItem& item : items) {
            if (item.separator || ::IsRectEmpty(&item.screen))
                continue;
            const std::string where = path + " > " + item.name;
            MoveTo(CentreOf(item.screen));
            if (item.id == kSubmenuId) {
                // The sub-menu opens once the pointer rests; one opened
                // from the item before goes.
                HWND submenu = nullptr;
                ASSERT_TRUE(WaitUntil(
                    [&] {
                        return (lastSubmenu == nullptr || !::IsWindowVisible(lastSubmenu)) &&
                               (submenu = NewPopup(chain)) != nullptr;
                    },
                    kWindowTimeoutMs))
                    << where << " opened no sub-menu";
                std::vector<HWND> inner = chain;
                inner.push_back(submenu);
                Walk(submenu, where, inner);
                if (::testing::Test::HasFatalFailure())
                    return;
                lastSubmenu = submenu;
                continue;
            }
            const std::string prompt = PromptOf(item.id);
            std::string pane;
            WaitUntil([&] { return (pane = MessagePane(m_statusBar)) == prompt; }, kPromptTimeoutMs);
            m_results.push_back({where, item.id, item.disabled, prompt, pane});
        }
    }

    Program& m_program;
    HWND m_frame;
    HWND m_menuBar;
    HWND m_statusBar;
    std::vector<Shown> m_results;
};

// What the walk found: every command item shows its prompt, and the walk
// passed over greyed items as well as enabled ones.
void ExpectPromptsShown(const std::vector<Shown>& results)
{
    ASSERT_FALSE(results.empty());
    int disabled = 0, enabled = 0;
    for (const Shown& s : results) {
        (s.disabled ? disabled : enabled)++;
        EXPECT_FALSE(s.prompt.empty()) << s.item << " (" << s.id << ") has no prompt in the resources";
        EXPECT_EQ(s.prompt, s.pane) << s.item << " (" << s.id << (s.disabled ? ", greyed" : ", enabled")
                                    << ") shows another text than its prompt";
    }
    EXPECT_GT(disabled, 0) << "the walk met no greyed item";
    EXPECT_GT(enabled, 0) << "the walk met no enabled item";
}

const Shown* Find(const std::vector<Shown>& results, UINT id)
{
    for (const Shown& s : results)
        if (s.id == id)
            return &s;
    return nullptr;
}

class MenuPromptsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        folder = MakeTempFolder("orvane-menuprompts");
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(WriteBmp(folder + "\\a.bmp", 160, 120, RGB(30, 90, 160)));
        ASSERT_TRUE(WriteBmp(folder + "\\b.bmp", 160, 120, RGB(60, 150, 50)));
        ASSERT_TRUE(WriteBmp(folder + "\\c.bmp", 120, 160, RGB(220, 120, 40)));
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        RemoveTree(folder);
    }

    std::string folder;
};

// The editor on the folder's first picture: Undo and Redo, First and
// Previous Image and the frame commands (a picture of one frame) are
// greyed; Next and Last Image are not.
TEST_F(MenuPromptsTest, EveryItemOfTheEditorsMenusShowsItsPrompt)
{
    Program program("\"" + folder + "\\a.bmp\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND editor = WaitForCaption(program, "Orvane Editor - " + folder + "\\a.bmp");
    ASSERT_NE(editor, nullptr) << "no editor on the picture";
    ASSERT_TRUE(WaitForStillScreen(editor));
    MenuWalk walk(program, editor, kEditorMenuBarId);
    ASSERT_TRUE(walk.Usable());
    // The context menu first: once Escape has closed a menu of the menu
    // bar, Escape no longer closes the picture's context menu, which stays
    // open behind the frame.
    HWND view = FindChild(editor, kEditorViewId);
    ASSERT_NE(view, nullptr);
    // Near the view's corner, so that the whole menu opens over the frame.
    const RECT viewRect = ScreenRect(view);
    walk.WalkContextMenu("the picture's context menu", POINT{viewRect.left + 40, viewRect.top + 40});
    walk.WalkMenuBar();
    ExpectPromptsShown(walk.Results());

    // The items named in the report, in the states the picture gives them.
    const struct
    {
        UINT id;
        bool disabled;
    } named[] = {
        {57643, true},  {57644, true},  {32876, true},  {32858, true},  {32859, false}, {32877, false},
        {33026, true},  {33022, true},  {33023, true},  {33024, true},
    };
    for (const auto& n : named) {
        const Shown* s = Find(walk.Results(), n.id);
        ASSERT_NE(s, nullptr) << n.id << " was not in the editor's menus";
        EXPECT_EQ(n.disabled, s->disabled) << s->item;
    }
    EXPECT_TRUE(CloseWithAltF4(program, editor));
}

TEST_F(MenuPromptsTest, EveryItemOfTheBrowsersMenusShowsItsPrompt)
{
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = program.WaitForFrame(folder);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitForStillScreen(frame));
    MenuWalk walk(program, frame, kBrowserMenuBarId);
    ASSERT_TRUE(walk.Usable());
    walk.WalkMenuBar();

    HWND listWindow = FindChild(frame, kThumbnailListId, WC_LISTVIEWA);
    ASSERT_NE(listWindow, nullptr);
    RemoteList list(listWindow, program.Id());
    ASSERT_TRUE(list.Usable());
    ASSERT_TRUE(WaitUntil([&] { return list.Count() == 3; }, kWindowTimeoutMs)) << "the thumbnails did not come";
    const int row = list.RowOf("b.bmp");
    ASSERT_GE(row, 0);
    walk.WalkContextMenu("a thumbnail's context menu", CentreOf(list.ScreenRectOf(row)));
    // Below the last row: the list's own menu.
    const RECT listRect = ScreenRect(listWindow);
    const RECT last = list.ScreenRectOf(list.Count() - 1);
    ASSERT_LT(last.bottom + 20, listRect.bottom - 20) << "no room below the thumbnails";
    walk.WalkContextMenu("the list's context menu", POINT{listRect.left + 20, listRect.bottom - 20});
    ExpectPromptsShown(walk.Results());
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

} // namespace
