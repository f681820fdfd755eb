// A context menu opened after a menu of the menu bar was closed with Escape,
// or from the keyboard with Shift+F10 or the menu key, in the real program:
// it shows in front of the frame, closes with Escape, and the program goes
// on answering (Alt+F opens File); the picture's menu, opened the same way
// again, carries out the item chosen by its mnemonic. A menu that stays open
// behind the frame keeps the keyboard while the user sees none: the program
// looks dead. The browser's list shows its menu from the keyboard on the
// selected thumbnail, and the keyboard goes back to the list.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <ostream>
#include <string>
#include <vector>

#include "tests/app/ProgramSession.h"

using namespace apptest;

namespace {

const int kEditorMenuBarId = 116;
const int kEditorViewId = 0xE900;
const int kBrowserMenuBarId = 0xE806;
const int kBrowserToolBarId = 0xE800;
const int kThumbnailListId = 108;
const int kPreviewId = 119;
// Taller than the view: the editor shows it whole, narrowed, until Fit Width.
const int kPictureWidth = 400, kPictureHeight = 1600;
const COLORREF kPictureColour = RGB(30, 90, 160);

// What the user does with the menu bar first.
enum class BarFirst
{
    nothing,
    clickFirstTitle,  // the first menu's title clicked, the menu closed with Escape
    altF,             // Alt+F, the menu closed with Escape
};

// How the context menu is asked for.
enum class Ask
{
    rightClick,
    shiftF10,
    menuKey,  // the context-menu key (VK_APPS)
};

// Where, in the editor or the browser.
enum class Place
{
    picture,    // the editor's view, near its corner
    thumbnail,  // the browser's second thumbnail
    toolbarRow, // the browser's toolbar row, beside the toolbar
    preview,    // the browser's preview pane
};

struct Case
{
    const char* name;
    BarFirst bar;
    Ask ask;
    Place place;
    bool picturesMenu;  // the menu asked for is the picture's, with Fit &Width
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Whether `upper` comes before `lower` among the top-level windows, from the
// top of the z-order down.
bool Above(HWND upper, HWND lower)
{
    for (HWND w = ::GetTopWindow(nullptr); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT)) {
        if (w == upper)
            return true;
        if (w == lower)
            return false;
    }
    return false;
}

BOOL CALLBACK FindItemsBar(HWND child, LPARAM param)
{
    if (::SendMessageA(child, TB_BUTTONCOUNT, 0, 0) > 0) {
        *reinterpret_cast<HWND*>(param) = child;
        return FALSE;
    }
    return TRUE;
}

// The body of a popup menu, its items, on the screen: the bar inside it
// (its shadow shows what is behind it).
RECT MenuBody(HWND popup)
{
    HWND bar = nullptr;
    ::EnumChildWindows(popup, FindItemsBar, (LPARAM)&bar);
    return ScreenRect(bar != nullptr ? bar : popup);
}

class ContextMenuEscapeTest : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        folder = MakePictureFolder("orvane-ctxescape", {{"a.bmp", kPictureWidth, kPictureHeight, kPictureColour},
                                                        {"b.bmp", 320, 240, RGB(60, 150, 50)}});
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        RemoveTree(folder);
    }

    // Brings the frame to the front, as a user's click on it would, before
    // input meant for it.
    static void Front(HWND frame)
    {
        if (::GetForegroundWindow() == frame)
            return;
        ::SetForegroundWindow(frame);
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == frame; }, kWindowTimeoutMs));
        ASSERT_TRUE(Answers(frame));
    }

    // Opens a menu of the menu bar and closes it with Escape.
    static void OpenAndEscapeBarMenu(Program& program, HWND frame, HWND menuBar, BarFirst how)
    {
        if (how == BarFirst::nothing)
            return;
        if (how == BarFirst::clickFirstTitle) {
            const RECT title = BarItemRect(program, menuBar, 0);
            ASSERT_FALSE(::IsRectEmpty(&title)) << "the menu bar shows no first title";
            Click(CentreOf(title));
        } else {
            ASSERT_TRUE(HasKeyboard(FocusOf(frame)));
            Chord(VK_MENU, 'F');
        }
        ASSERT_NE(WaitForPopupMenu(program), nullptr) << "no menu of the menu bar opened";
        Key(VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([&] { return PopupMenuOf(program) == nullptr; }, kWindowTimeoutMs))
            << "Escape did not close the menu bar's menu";
    }

    // Asks for the context menu at the point (the keys go to the window with
    // the keyboard focus).
    static void AskForMenu(const Case& c, POINT at)
    {
        if (c.ask == Ask::rightClick)
            Click(at, true);
        else if (c.ask == Ask::shiftF10)
            Chord(VK_SHIFT, VK_F10);
        else
            Key(VK_APPS);
    }

    // Asks for the context menu and checks that the user sees it: in front
    // of the frame, drawn on the screen, and that Escape closes it; asked
    // for from the keyboard, it shows on `item` when that is not empty, and
    // `keyboard` has the keyboard again once it closed. A picture of the
    // frame with the menu open goes to `shot`.
    void OpenCheckAndEscape(Program& program, HWND frame, const Case& c, POINT at, const RECT& item, HWND keyboard,
                            const std::string& shot)
    {
        AskForMenu(c, at);
        HWND popup = WaitForPopupMenu(program);
        ASSERT_NE(popup, nullptr) << "no context menu opened";
        if (!::IsRectEmpty(&item)) {
            const RECT shown = ScreenRect(popup);
            EXPECT_TRUE(::PtInRect(&item, POINT{shown.left, shown.top}))
                << "the menu shows at " << shown.left << "," << shown.top << ", not on the selected thumbnail";
        }
        // Still: the menu shown and painted, and the frame done with the
        // input that opened it (the release of the keys and the button).
        RECT body = MenuBody(popup);
        ASSERT_TRUE(WaitUntilStill(frame, [&] {
            body = MenuBody(popup);
            return std::make_pair(std::vector<LONG>{body.left, body.top, body.right, body.bottom, Above(popup, frame)},
                                  ScreenPixels(body));
        }));
        ASSERT_FALSE(::IsRectEmpty(&body));
        SaveScreen(ScreenRect(frame), shot.c_str());
        EXPECT_TRUE(::IsWindowVisible(popup));
        EXPECT_TRUE(Above(popup, frame)) << "the frame covers the context menu";
        const std::vector<DWORD> open = ScreenPixels(body);

        Key(VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(popup) || !::IsWindowVisible(popup); }, kWindowTimeoutMs))
            << "Escape did not close the context menu";
        EXPECT_EQ(PopupMenuOf(program), nullptr) << "a menu is still open";
        if (keyboard != nullptr)
            EXPECT_TRUE(WaitUntil([&] { return HasKeyboard(keyboard); }, kWindowTimeoutMs))
                << "the keyboard did not go back where the menu was asked for";

        // What the screen shows there without the menu: the menu was drawn
        // over it, not left blank or behind.
        ASSERT_TRUE(WaitForStillScreen(frame));
        const std::vector<DWORD> closed = ScreenPixels(body);
        EXPECT_GT(DifferingPixels(open, closed), (int)open.size() / 2)
            << "the open menu showed what is behind it";
    }

    // Alt+F opens File in front of the frame, and Escape closes it: the
    // program still answers the keyboard.
    static void ExpectFileMenuOpens(Program& program, HWND frame)
    {
        Chord(VK_MENU, 'F');
        HWND file = WaitForPopupMenu(program);
        ASSERT_NE(file, nullptr) << "Alt+F opened no menu";
        EXPECT_TRUE(Above(file, frame)) << "the frame covers the File menu";
        Key(VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return PopupMenuOf(program) == nullptr; }, kWindowTimeoutMs))
            << "Escape did not close the File menu";
    }

    // The picture's menu asked for again, after the menu bar's the same way,
    // and Fit Width chosen by its mnemonic: the picture, shown whole and
    // narrowed before, widens in the view.
    static void ChooseFitWidth(Program& program, HWND frame, HWND menuBar, HWND view, const Case& c, POINT at)
    {
        ASSERT_TRUE(WaitForStillScreen(frame));
        const RECT shown = ScreenRect(view);
        const int before = CountColour(ScreenPixels(shown), kPictureColour);
        ASSERT_GT(before, 0) << "the view shows no picture";
        OpenAndEscapeBarMenu(program, frame, menuBar, c.bar);
        if (::testing::Test::HasFatalFailure())
            return;
        AskForMenu(c, at);
        HWND popup = WaitForPopupMenu(program);
        ASSERT_NE(popup, nullptr) << "no context menu opened the second time";
        Key('W');
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(popup) || !::IsWindowVisible(popup); }, kWindowTimeoutMs))
            << "the chosen item did not close the context menu";
        EXPECT_TRUE(
            WaitUntil([&] { return CountColour(ScreenPixels(shown), kPictureColour) > before * 3 / 2; }, kWindowTimeoutMs))
            << "Fit Width was not carried out: the picture keeps its size";
    }

    void Run(const Case& c)
    {
        const bool editor = c.place == Place::picture;
        Program program("\"" + folder + (editor ? "\\a.bmp\"" : "\""));
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = editor ? WaitForCaption(program, "Orvane Editor - " + folder + "\\a.bmp")
                            : program.WaitForFrame(folder);
        ASSERT_NE(frame, nullptr);
        HWND menuBar = FindChild(frame, editor ? kEditorMenuBarId : kBrowserMenuBarId);
        ASSERT_NE(menuBar, nullptr);

        // The place, and, for the keys, the window there with the keyboard;
        // the selected thumbnail a menu asked for there shows on.
        POINT at = {};
        HWND target = nullptr;
        RECT item = {};
        // A click there gives it the keyboard, as it gives it the user.
        const auto giveKeyboard = [&] {
            if (c.ask == Ask::rightClick || c.bar != BarFirst::nothing)
                return;
            ASSERT_NE(target, nullptr);
            ASSERT_TRUE(HasKeyboard(target) || ClickForKeyboard(target, [&] { return at; }))
                << "the place did not take the keyboard";
        };
        switch (c.place) {
        case Place::picture: {
            target = FindChild(frame, kEditorViewId);
            ASSERT_NE(target, nullptr);
            const RECT view = ScreenRect(target);
            at = POINT{view.left + 40, view.top + 40};
            break;
        }
        case Place::thumbnail: {
            target = FindChild(frame, kThumbnailListId, WC_LISTVIEWA);
            ASSERT_NE(target, nullptr);
            RemoteList list(target, program.Id());
            ASSERT_TRUE(list.Usable());
            ASSERT_TRUE(WaitUntil([&] { return list.Count() == 2; }, kWindowTimeoutMs)) << "no thumbnails";
            const int row = list.RowOf("b.bmp");
            ASSERT_GE(row, 0);
            item = list.ScreenRectOf(row);
            at = CentreOf(item);
            break;
        }
        case Place::toolbarRow: {
            HWND toolbar = FindChild(frame, kBrowserToolBarId);
            ASSERT_NE(toolbar, nullptr);
            const RECT r = ScreenRect(toolbar);
            at = POINT{r.right + 60, (r.top + r.bottom) / 2};
            break;
        }
        case Place::preview: {
            target = FindChild(frame, kPreviewId);
            ASSERT_NE(target, nullptr);
            at = CentreOf(ScreenRect(target));
            break;
        }
        }
        ASSERT_TRUE(WaitForStillScreen(frame));
        Front(frame);
        giveKeyboard();
        if (HasFatalFailure())
            return;
        OpenAndEscapeBarMenu(program, frame, menuBar, c.bar);
        if (HasFatalFailure())
            return;

        const char* dir = getenv("ORVANE_BINARY_DIR");
        const std::string shot = std::string(dir != nullptr ? dir : ".") + "/ContextMenuEscape-" + c.name + ".bmp";
        const bool fromKeys = c.ask != Ask::rightClick && c.bar == BarFirst::nothing;
        OpenCheckAndEscape(program, frame, c, at, fromKeys && c.place == Place::thumbnail ? item : RECT{},
                           fromKeys ? target : nullptr, shot);
        if (HasFatalFailure())
            return;
        ExpectFileMenuOpens(program, frame);
        if (HasFatalFailure())
            return;
        if (c.picturesMenu) {
            // Escape left the menu bar holding the keyboard; a second one
            // gives it back.
            Key(VK_ESCAPE);
            ASSERT_TRUE(WaitUntil([&] { return !HasKeyboard(menuBar); }, kWindowTimeoutMs))
                << "a second Escape left the keyboard with the menu bar";
            giveKeyboard();
            if (HasFatalFailure())
                return;
            ChooseFitWidth(program, frame, menuBar, target, c, at);
            if (HasFatalFailure())
                return;
        }
        EXPECT_TRUE(CloseWithAltF4(program, frame));
    }

    std::string folder;
};

const Case kCases[] = {
    {"EditorPictureRightClicked", BarFirst::nothing, Ask::rightClick, Place::picture, true},
    {"EditorFirstTitleClickedThenPictureRightClicked", BarFirst::clickFirstTitle, Ask::rightClick, Place::picture, true},
    {"EditorAltFThenPictureRightClicked", BarFirst::altF, Ask::rightClick, Place::picture, true},
    {"EditorShiftF10OnThePicture", BarFirst::nothing, Ask::shiftF10, Place::picture, true},
    // Shift+F10 goes to the menu bar, which kept the keyboard: the bars' menu.
    {"EditorAltFThenShiftF10OnTheMenuBar", BarFirst::altF, Ask::shiftF10, Place::picture, false},
    {"BrowserAltFThenThumbnailRightClicked", BarFirst::altF, Ask::rightClick, Place::thumbnail, false},
    {"BrowserAltFThenToolbarRowRightClicked", BarFirst::altF, Ask::rightClick, Place::toolbarRow, false},
    {"BrowserFirstTitleClickedThenPreviewRightClicked", BarFirst::clickFirstTitle, Ask::rightClick, Place::preview, false},
    {"EditorMenuKeyOnThePicture", BarFirst::nothing, Ask::menuKey, Place::picture, true},
    {"BrowserShiftF10OnAThumbnail", BarFirst::nothing, Ask::shiftF10, Place::thumbnail, false},
    {"BrowserMenuKeyOnAThumbnail", BarFirst::nothing, Ask::menuKey, Place::thumbnail, false},
};

TEST_P(ContextMenuEscapeTest, ShowsInFrontClosesWithEscapeAndTheProgramAnswers)
{
    Run(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, ContextMenuEscapeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
