// The menu bar's keyboard mode in the real program, driven with real input:
// however the user gets there (a title clicked and its menu closed with
// Escape, Alt with a letter and Escape, Alt or F10 alone), the bar shows the
// title it holds the keyboard on, lit even once the pointer has gone, and
// the arrows move it; a press elsewhere (a toolbar button, the picture, the
// toolbar's row) or a second Escape ends the mode and the keys reach the
// window the user works in again: the editor's crop rectangle, drawn with
// the mouse, is dropped by Escape and applied by Enter; the browser's
// selection moves with Right. A menu closed by a second click on its title
// leaves no mode behind. A bar that holds the keyboard with no title lit
// takes the keys while the user sees nothing take them.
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
const int kEditorToolBarId = 115;
const int kEditorViewId = 0xE900;
const UINT kCropTool = 32951;
const int kBrowserMenuBarId = 0xE806;
const int kBrowserToolBarId = 0xE800;
const int kThumbnailListId = 108;
const int kPictureWidth = 400, kPictureHeight = 300;
const COLORREF kPictureColour = RGB(30, 90, 160);
// The rectangle drawn on the picture, from its top-left corner, in screen
// pixels: the picture shows at its full size.
const POINT kCropFrom = {40, 30};
const SIZE kCropSize = {150, 120};
const int kEdit = 1;

// How the menu bar comes to hold the keyboard.
enum class WayIn
{
    editClicked,       // Edit's title clicked, its menu closed with Escape
    altE,              // Alt+E, the menu closed with Escape
    altAlone,          // Alt pressed and released alone
    f10,               // F10
    editClickedTwice,  // Edit's title clicked twice: opened, then closed
};

// How the user ends it.
enum class WayOut
{
    cropToolClicked,    // the editor's crop tool button
    pressOnPicture,     // the press that starts the crop rectangle
    toolbarRowPressed,  // the browser's toolbar row, beside the toolbar
    secondEscape,
};

struct Case
{
    const char* name;
    WayIn in;
    WayOut out;
    int lit;  // the title lit once the bar holds the keyboard; -1: none
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A drag with the left button, as a hand makes it.
void Drag(POINT from, POINT to)
{
    MoveTo(from);
    ::Sleep(uitest::PressSpacing::Remaining(CPoint(from), MOUSEEVENTF_LEFTDOWN));
    uitest::PressSpacing::Pressed(CPoint(from), MOUSEEVENTF_LEFTDOWN);
    SendOne(uitest::MouseButtonInput(MOUSEEVENTF_LEFTDOWN));
    for (int step = 1; step <= 4; ++step)
        SendOne(uitest::MouseMoveInput(
            CPoint(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4)));
    SendOne(uitest::MouseButtonInput(MOUSEEVENTF_LEFTUP));
}

class MenuBarKeyboardTest : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        folder = MakePictureFolder("orvane-barkeys", {{"a.bmp", kPictureWidth, kPictureHeight, kPictureColour},
                                                      {"b.bmp", 320, 240, RGB(60, 150, 50)}});
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        RemoveTree(folder);
    }

    // The frame in front, as a user's click on it would bring it, and the
    // pointer parked over its status bar, away from anything it would light.
    void Front()
    {
        if (::GetForegroundWindow() != frame) {
            ::SetForegroundWindow(frame);
            ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == frame; }, kWindowTimeoutMs));
        }
        Park();
        ASSERT_TRUE(WaitForStillScreen(frame));
    }
    void Park()
    {
        const RECT r = ScreenRect(frame);
        MoveTo(POINT{(r.left + r.right) / 2, r.bottom - 12});
    }

    // What each title looks like unlit, the pointer away and no key on the
    // bar.
    void RecordTitles(int count)
    {
        for (int i = 0; i < count; ++i) {
            titles.push_back(BarItemRect(*program, menuBar, i));
            ASSERT_FALSE(::IsRectEmpty(&titles.back())) << "the menu bar shows no title " << i;
            unlit.push_back(ScreenPixels(titles.back()));
        }
    }
    bool Lit(int index) const
    {
        const RECT& r = titles[index];
        return DifferingPixels(ScreenPixels(r), unlit[index]) > (r.right - r.left) * (r.bottom - r.top) / 8;
    }
    // The titles lit once the screen is still; {-2} when it never settles.
    std::vector<int> LitTitles() const
    {
        std::vector<int> lit;
        if (!WaitForStillScreen(frame))
            return {-2};
        for (int i = 0; i < (int)titles.size(); ++i)
            if (Lit(i))
                lit.push_back(i);
        return lit;
    }

    // Opens Edit's menu as the case says and closes it with Escape, or
    // gives the bar the keyboard.
    void WayIntoTheBar(WayIn in)
    {
        switch (in) {
        case WayIn::editClicked:
        case WayIn::editClickedTwice:
            Click(CentreOf(titles[kEdit]));
            break;
        case WayIn::altE:
            Chord(VK_MENU, 'E');
            break;
        case WayIn::altAlone:
            Key(VK_MENU);
            return;
        case WayIn::f10:
            Key(VK_F10);
            return;
        }
        HWND popup = WaitForPopupMenu(*program);
        ASSERT_NE(popup, nullptr) << "Edit's menu did not open";
        if (in == WayIn::editClickedTwice)
            Click(CentreOf(titles[kEdit]));
        else
            Key(VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([&] { return PopupMenuOf(*program) == nullptr; }, kWindowTimeoutMs))
            << "Edit's menu did not close";
    }

    // The bar holds the keyboard on the case's title, lit with the pointer
    // gone, and Right moves it on.
    void ExpectTitleHeldAndMoved(const Case& c)
    {
        Park();
        if (c.lit < 0) {
            EXPECT_EQ(LitTitles(), std::vector<int>{}) << "a title is lit with no menu open";
            return;
        }
        EXPECT_EQ(LitTitles(), std::vector<int>{c.lit}) << "the bar holds the keyboard on no lit title";
        Key(VK_RIGHT);
        EXPECT_EQ(LitTitles(), std::vector<int>{c.lit + 1}) << "Right did not move the lit title on";
    }

    std::string folder;
    Program* program = nullptr;
    HWND frame = nullptr;
    HWND menuBar = nullptr;
    std::vector<RECT> titles;
    std::vector<std::vector<DWORD>> unlit;
};

// ---- The editor: the crop rectangle after the bar held the keyboard ----

class EditorMenuBarKeyboardTest : public MenuBarKeyboardTest
{
protected:
    // The picture-coloured pixels in the view, and the pixels that are
    // neither the picture nor the view's background: the crop rectangle's
    // shade, frame and size label.
    struct Seen
    {
        int picture;
        int marks;
    };
    Seen Look() const
    {
        const std::vector<DWORD> pixels = ScreenPixels(ScreenRect(view));
        const int picture = CountColour(pixels, kPictureColour);
        const int paper = CountColour(pixels, background);
        return Seen{picture, (int)pixels.size() - picture - paper};
    }
    bool RectangleShown() const { return Look().marks > plain.marks + kCropSize.cx * kCropSize.cy; }
    bool NoRectangle(int picture) const
    {
        const Seen seen = Look();
        return seen.marks <= plain.marks + 200 && seen.picture >= picture * 9 / 10 && seen.picture <= picture * 11 / 10;
    }

    // The picture's top-left pixel on the screen: the first of its colour.
    static POINT PictureCorner(const RECT& shown)
    {
        const std::vector<DWORD> pixels = ScreenPixels(shown);
        const DWORD rgb = ((DWORD)GetRValue(kPictureColour) << 16) | ((DWORD)GetGValue(kPictureColour) << 8) |
                          GetBValue(kPictureColour);
        const int width = shown.right - shown.left;
        for (size_t i = 0; i < pixels.size(); ++i)
            if ((pixels[i] & 0xFFFFFF) == rgb)
                return POINT{shown.left + (int)(i % width), shown.top + (int)(i / width)};
        return POINT{shown.right, shown.bottom};
    }

    void DrawCropRectangle()
    {
        const POINT from = {pictureCorner.x + kCropFrom.x, pictureCorner.y + kCropFrom.y};
        Drag(from, POINT{from.x + kCropSize.cx, from.y + kCropSize.cy});
    }

    void Run(const Case& c)
    {
        Program started("\"" + folder + "\\a.bmp\"");
        program = &started;
        ASSERT_TRUE(started.Started()) << ProgramPath();
        frame = WaitForCaption(started, "Orvane Editor - " + folder + "\\a.bmp");
        ASSERT_NE(frame, nullptr);
        menuBar = FindChild(frame, kEditorMenuBarId);
        view = FindChild(frame, kEditorViewId);
        HWND toolbar = FindDescendant(frame, kEditorToolBarId);
        ASSERT_NE(menuBar, nullptr);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(toolbar, nullptr);
        Front();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitUntil([&] { return HasKeyboard(view); }, kWindowTimeoutMs)) << "the picture has no keyboard";
        RecordTitles(3);
        if (HasFatalFailure())
            return;
        const RECT shown = ScreenRect(view);
        // The view's background, at its corner.
        const std::vector<DWORD> corner =
            ScreenPixels(RECT{shown.left + 4, shown.top + 4, shown.left + 5, shown.top + 5});
        ASSERT_EQ(corner.size(), 1u);
        background = RGB((corner[0] >> 16) & 0xFF, (corner[0] >> 8) & 0xFF, corner[0] & 0xFF);
        plain = Look();
        ASSERT_EQ(plain.picture, kPictureWidth * kPictureHeight) << "the picture does not show whole";
        pictureCorner = PictureCorner(shown);
        const RECT cropTool = ToolbarButtonRect(started, toolbar, kCropTool);
        ASSERT_FALSE(::IsRectEmpty(&cropTool)) << "the toolbar shows no crop tool";

        if (c.out != WayOut::cropToolClicked)
            Click(CentreOf(cropTool));
        WayIntoTheBar(c.in);
        if (HasFatalFailure())
            return;
        ExpectTitleHeldAndMoved(c);

        switch (c.out) {
        case WayOut::cropToolClicked:
            Click(CentreOf(cropTool));
            break;
        case WayOut::secondEscape:
            Key(VK_ESCAPE);
            break;
        default:
            break;
        }
        DrawCropRectangle();
        ASSERT_TRUE(WaitUntil([&] { return RectangleShown(); }, kWindowTimeoutMs))
            << "the drag drew no crop rectangle";
        EXPECT_EQ(LitTitles(), std::vector<int>{}) << "a title is still lit: the bar kept the keyboard";
        const char* dir = getenv("ORVANE_BINARY_DIR");
        SaveScreen(ScreenRect(frame),
                   (std::string(dir != nullptr ? dir : ".") + "/MenuBarKeyboard-" + c.name + ".bmp").c_str());

        Key(VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([&] { return NoRectangle(plain.picture); }, kWindowTimeoutMs))
            << "Escape did not drop the crop rectangle";
        DrawCropRectangle();
        ASSERT_TRUE(WaitUntil([&] { return RectangleShown(); }, kWindowTimeoutMs))
            << "the second drag drew no crop rectangle";
        Key(VK_RETURN);
        EXPECT_TRUE(WaitUntil([&] { return NoRectangle(kCropSize.cx * kCropSize.cy); }, kWindowTimeoutMs))
            << "Enter did not crop the picture to the rectangle: " << Look().picture << " of its pixels show";
        // The cropped picture is left unsaved: the process ends with the test.
    }

    HWND view = nullptr;
    COLORREF background = 0;
    Seen plain = {};
    POINT pictureCorner = {};
};

const Case kEditorCases[] = {
    {"EditClickedThenCropToolClicked", WayIn::editClicked, WayOut::cropToolClicked, kEdit},
    {"EditClickedThenPressOnThePicture", WayIn::editClicked, WayOut::pressOnPicture, kEdit},
    {"AltEThenSecondEscape", WayIn::altE, WayOut::secondEscape, kEdit},
    {"AltAloneThenCropToolClicked", WayIn::altAlone, WayOut::cropToolClicked, 0},
    {"EditClickedTwiceThenPressOnThePicture", WayIn::editClickedTwice, WayOut::pressOnPicture, -1},
};

TEST_P(EditorMenuBarKeyboardTest, TheBarShowsItsTitleAndGivesTheKeysBackToTheCrop)
{
    Run(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorMenuBarKeyboardTest, ::testing::ValuesIn(kEditorCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// ---- The browser: the list's selection after the bar held the keyboard ----

class BrowserMenuBarKeyboardTest : public MenuBarKeyboardTest
{
protected:
    void Run(const Case& c)
    {
        Program started("\"" + folder + "\"");
        program = &started;
        ASSERT_TRUE(started.Started()) << ProgramPath();
        frame = started.WaitForFrame(folder);
        ASSERT_NE(frame, nullptr);
        menuBar = FindChild(frame, kBrowserMenuBarId);
        HWND list = FindChild(frame, kThumbnailListId, WC_LISTVIEWA);
        HWND toolbar = FindChild(frame, kBrowserToolBarId);
        ASSERT_NE(menuBar, nullptr);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(toolbar, nullptr);
        RemoteList rows(list, started.Id());
        ASSERT_TRUE(rows.Usable());
        ASSERT_TRUE(WaitUntil([&] { return rows.Count() == 2; }, kWindowTimeoutMs)) << "no thumbnails";
        const int first = rows.RowOf("a.bmp");
        ASSERT_GE(first, 0);
        Front();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ClickForKeyboard(list, [&] { return CentreOf(rows.ScreenRectOf(first)); }))
            << "the list did not take the keyboard";
        ASSERT_EQ(rows.Selected(), std::vector<std::string>{"a.bmp"});
        Front();
        if (HasFatalFailure())
            return;
        RecordTitles(4);
        if (HasFatalFailure())
            return;

        WayIntoTheBar(c.in);
        if (HasFatalFailure())
            return;
        ExpectTitleHeldAndMoved(c);
        EXPECT_EQ(rows.Selected(), std::vector<std::string>{"a.bmp"}) << "the arrow reached the list";

        if (c.out == WayOut::toolbarRowPressed) {
            const RECT r = ScreenRect(toolbar);
            Click(POINT{r.right + 60, (r.top + r.bottom) / 2});
        } else {
            Key(VK_ESCAPE);
        }
        Park();
        EXPECT_EQ(LitTitles(), std::vector<int>{}) << "a title is still lit";
        EXPECT_TRUE(WaitUntil([&] { return HasKeyboard(list); }, kWindowTimeoutMs))
            << "the list did not get the keyboard back";
        Key(VK_RIGHT);
        EXPECT_TRUE(WaitUntil([&] { return rows.Selected() == std::vector<std::string>{"b.bmp"}; }, kWindowTimeoutMs))
            << "Right did not move the list's selection";
        EXPECT_TRUE(CloseWithAltF4(started, frame));
    }
};

const Case kBrowserCases[] = {
    {"EditClickedThenToolbarRowPressed", WayIn::editClicked, WayOut::toolbarRowPressed, kEdit},
    {"AltEThenSecondEscape", WayIn::altE, WayOut::secondEscape, kEdit},
    {"F10ThenToolbarRowPressed", WayIn::f10, WayOut::toolbarRowPressed, 0},
};

TEST_P(BrowserMenuBarKeyboardTest, TheBarShowsItsTitleAndGivesTheKeysBackToTheList)
{
    Run(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowserMenuBarKeyboardTest, ::testing::ValuesIn(kBrowserCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
