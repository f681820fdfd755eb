// The commands of the browser frame and the editor frame, used as a person
// uses them: the real program in a process of its own, its menus opened with
// the keyboard, its toolbar and dialog buttons clicked with the mouse, all
// through its own message loop. What the commands leave is read from here:
// the windows they show, the caption, the settings the program stores at
// exit, the desktop's wallpaper value, what the help handler was given.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "app/FileClipboard.h"
#include "res/shell_ids.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tests/app/ShellRecorderSupport.h"
#include "tests/ui/UiTestSupport.h"

using namespace apptest;

namespace {

const char kProgramKey[] = "Software\\Orvane";
const char kDesktopKey[] = "Control Panel\\Desktop";
const DWORD kTimeoutMs = 30000;

// Ids of the program's windows and of the options sheet's controls.
const int kToolBarId = 0xE800;
const int kThumbnailListId = 108;
const int kEditorToolBarId = 115;
const int kFullPathCheck = 1211;
const int kThumbnailDecorations[] = {1188, 1189, 1190};  // shadow, image border, border
const int kEscapeClosesCheck = 1217;
const int kPlayButton = 1183;
const int kPropertiesName = 1129;
const int kPropertiesDetails = 1207;
const UINT kSlideShow = 32910;
const UINT kAutoPlay = 32878;

// Offsets of the stored settings record: a version, then 32-bit fields.
const size_t kStoredFullPath = 4;
const size_t kStoredEscapeCloses = 28;

// ---- Input as the hardware gives it ----

// Pressed at `from`, moved in steps, released at `to`; what the drag did is
// waited for by the caller.
void Drag(POINT from, POINT to)
{
    MoveTo(from);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    SendOne(in);
    for (int step = 1; step <= 5; ++step)
        MoveTo(POINT{from.x + (to.x - from.x) * step / 5, from.y + (to.y - from.y) * step / 5});
    in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendOne(in);
}

// ---- The program's windows ----

class Program : public apptest::ProgramProcess
{
public:
    using ProgramProcess::ProgramProcess;

    // A visible top-level window of the process whose caption is exactly
    // the text, or null.
    HWND Titled(const std::string& caption) const
    {
        for (HWND window : Windows())
            if (Title(window) == caption)
                return window;
        return nullptr;
    }

    HWND WaitForTitled(const std::string& caption, DWORD timeoutMs = kTimeoutMs) const
    {
        HWND window = nullptr;
        WaitUntil([&] { return HasEnded() || (window = Titled(caption)) != nullptr; }, timeoutMs);
        return window;
    }

    // A visible top-level window of the process that covers the whole
    // screen (the slide show), or null.
    HWND FullScreenWindow() const
    {
        for (HWND window : Windows()) {
            const RECT r = ScreenRect(window);
            if (r.left <= 0 && r.top <= 0 && r.right >= ::GetSystemMetrics(SM_CXSCREEN) &&
                r.bottom >= ::GetSystemMetrics(SM_CYSCREEN))
                return window;
        }
        return nullptr;
    }
};

// A thumbnail of the browser's list, in screen coordinates, once the list
// shows it (empty when it does not).
RECT ThumbnailRect(const Program& program, HWND frame, int row = 0)
{
    HWND list = FindDescendant(frame, kThumbnailListId);
    RECT r = {};
    if (list == nullptr || !WaitUntil([&] { return ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) > row; }))
        return r;
    RemoteBlock block(program.Id());
    r.left = LVIR_BOUNDS;
    block.Send(list, LVM_GETITEMRECT, row, r, &r);
    ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The tab of a property sheet's page, in screen coordinates.
RECT TabRect(const Program& program, HWND tabs, int page)
{
    RemoteBlock block(program.Id());
    RECT r = {};
    block.Send(tabs, TCM_GETITEMRECT, page, r, &r);
    ::MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

HWND SheetTabs(HWND sheet)
{
    return ::FindWindowExA(sheet, nullptr, WC_TABCONTROLA, nullptr);
}

int ActivePage(HWND sheet)
{
    HWND tabs = SheetTabs(sheet);
    return tabs != nullptr ? (int)::SendMessageA(tabs, TCM_GETCURSEL, 0, 0) : -1;
}

void ClickControl(HWND parent, int id)
{
    HWND control = FindDescendant(parent, id);
    if (control != nullptr)
        Click(CentreOf(ScreenRect(control)));
}

// ---- Files and stored values ----

// The settings record the program stored at exit (empty when there is none).
std::vector<BYTE> StoredSettings()
{
    std::vector<BYTE> bytes(4096);
    DWORD size = (DWORD)bytes.size();
    const std::string key = std::string(kProgramKey) + "\\App Settings";
    if (::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), "Settings", RRF_RT_REG_BINARY, nullptr, bytes.data(), &size) !=
        ERROR_SUCCESS)
        size = 0;
    bytes.resize(size);
    return bytes;
}

// A 32-bit field of the stored record, or -1 when there is none.
long long StoredSetting(size_t offset)
{
    const std::vector<BYTE> bytes = StoredSettings();
    if (bytes.size() < offset + 4)
        return -1;
    int32_t value = 0;
    memcpy(&value, &bytes[offset], 4);
    return value;
}

// The record's last three fields: thumbnail shadow, image border, border,
// each 0 or 1; empty when there is no record.
std::vector<int32_t> StoredThumbnailDecorations()
{
    const std::vector<BYTE> bytes = StoredSettings();
    std::vector<int32_t> fields;
    for (size_t i = 3; i >= 1 && bytes.size() >= 12; --i) {
        int32_t value = 0;
        memcpy(&value, &bytes[bytes.size() - 4 * i], 4);
        fields.push_back(value);
    }
    return fields;
}

std::string DesktopWallpaper()
{
    char value[MAX_PATH * 2] = "";
    DWORD size = sizeof(value);
    ::RegGetValueA(HKEY_CURRENT_USER, kDesktopKey, "Wallpaper", RRF_RT_REG_SZ, nullptr, value, &size);
    return value;
}

// The window as shown, into the folder ORVANE_SCREENSHOT_DIR names (a Unix
// path), for the eye; nothing without it.
void SaveScreenshot(HWND window, std::string name)
{
    const char* dir = getenv("ORVANE_SCREENSHOT_DIR");
    if (dir == nullptr)
        return;
    for (char& c : name)
        if (c == ' ')
            c = '-';
    // What the window shows once it has come to rest (a page just chosen
    // paints after its tab does).
    uitest::PumpUntilStill(ScreenRect(window));
    uitest::SaveScreenArea(window, std::string(dir) + "/" + name + ".bmp");
}

// ---- The fixture: a folder of pictures, the program's key cleared ----

class FrameCommandsInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        folder = apptest::MakeTempFolder("orvane-frame");
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(WriteBmp(folder + "\\a.bmp", 64, 48, RGB(200, 40, 40)));
        ASSERT_TRUE(WriteBmp(folder + "\\b.bmp", 48, 64, RGB(40, 40, 200)));
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        apptest::RemoveTree(folder);
    }

    std::string Picture() const { return folder + "\\a.bmp"; }

    // The browser on the folder, or the editor on a.bmp; the frame once its
    // caption shows what it opened.
    HWND OpenFrame(Program& program, bool editor)
    {
        HWND frame = WaitForCaption(program, editor ? Picture() : "Orvane - " + folder);
        if (frame != nullptr) {
            ::SetForegroundWindow(frame);
            WaitUntil([&] { return ::GetForegroundWindow() == frame; });
        }
        return frame;
    }

    static bool CloseWithAltF4(Program& program, HWND frame)
    {
        ::SetForegroundWindow(frame);
        WaitUntil([&] { return ::GetForegroundWindow() == frame; }, kTimeoutMs);
        Chord(VK_MENU, VK_F4);
        return program.WaitForEnd();
    }

    std::string folder;
};

// ---- Menu paths ----

// Menus that are not on the menu bar.
const WORD kThumbnailMenu = 0;     // the first thumbnail's context menu
const WORD kAutoPlayDropDown = 1;  // the editor toolbar's Auto Play drop-down

// Keys after the menu (the menu bar's item with Alt+barKey) is open. In
// both frames the Help menu is Help, Technical Support, Website, Donate...,
// About...; the browser's Tools menu has no mnemonic and is reached from
// Help with Left.
struct MenuPath
{
    WORD barKey;
    bool leftOnce;
    std::vector<WORD> keys;
};

void OpenMenuItem(const Program& program, HWND frame, const MenuPath& path)
{
    // A menu still closing would be taken for the one this opens.
    WaitUntil([&] { return PopupMenuOf(program) == nullptr; }, kTimeoutMs);
    ::SetForegroundWindow(frame);
    if (!WaitUntil([&] { return ::GetForegroundWindow() == frame; }, kTimeoutMs)) {
        ADD_FAILURE() << "the frame did not come to the front for the menu's keys";
        return;
    }
    if (path.barKey == kThumbnailMenu) {
        const RECT thumbnail = ThumbnailRect(program, frame);
        Click(CentreOf(thumbnail));
        Click(CentreOf(thumbnail), true);
    } else if (path.barKey == kAutoPlayDropDown) {
        // The arrow at the button's right end.
        const RECT button = ToolbarButtonRect(program, FindDescendant(frame, kEditorToolBarId), kAutoPlay);
        Click(POINT{button.right - 4, (button.top + button.bottom) / 2});
    } else {
        Chord(VK_MENU, path.barKey);
    }
    HWND popup = WaitForPopupMenu(program);
    if (popup == nullptr) {
        ADD_FAILURE() << "the menu did not open (bar key " << path.barKey << ")";
        return;
    }
    if (path.leftOnce) {
        Key(VK_LEFT);
        if (WaitForPopupMenu(program, popup) == nullptr) {
            ADD_FAILURE() << "Left did not open the menu on the left";
            return;
        }
    }
    Keys(path.keys);
}

const MenuPath kBrowserAbout{'H', false, {'A'}};
const MenuPath kBrowserDonate{'H', false, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}};
const MenuPath kBrowserOptions{'H', true, {VK_DOWN, VK_RETURN}};
const MenuPath kBrowserAssociation{'H', true, {'A'}};
const MenuPath kBrowserWallpaperCentered{'H', true, {VK_RIGHT, VK_RETURN}};
const MenuPath kBrowserWallpaperRestore{'H', true, {VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}};
const MenuPath kBrowserProperty{kThumbnailMenu, false, {VK_UP, VK_RETURN}};
const MenuPath kEditorAbout{'H', false, {'A'}};
const MenuPath kEditorDonate{'H', false, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}};
const MenuPath kEditorOptions{'T', false, {VK_DOWN, VK_RETURN}};
const MenuPath kEditorAssociation{'T', false, {'A'}};
const MenuPath kEditorAutoPlayConfigure{kAutoPlayDropDown, false, {VK_DOWN, VK_DOWN, VK_RETURN}};
const MenuPath kEditorProperty{'F', false, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}};
const MenuPath kEditorWallpaperCentered{'T', false, {VK_RIGHT, VK_RETURN}};
const MenuPath kEditorWallpaperRestore{'T', false, {VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}};

// ---- Dialogs of both frames that open, show and close ----

TEST_F(FrameCommandsInputTest, DialogsOpenFromTheMenusOfBothFramesAndClose)
{
    const struct
    {
        const char* what;
        bool editor;
        MenuPath path;
        const char* caption;
        int startPage;  // of the options sheet; -1 for other dialogs
    } cases[] = {
        {"browser About", false, kBrowserAbout, "About Orvane", -1},
        {"browser Donate", false, kBrowserDonate, "Donate & Support  us", -1},
        {"browser File Association", false, kBrowserAssociation, "Application Options", 3},
        {"browser Property", false, kBrowserProperty, "Properties", -1},
        {"editor About", true, kEditorAbout, "About Orvane", -1},
        {"editor Donate", true, kEditorDonate, "Donate & Support  us", -1},
        {"editor File Association", true, kEditorAssociation, "Application Options", 3},
        {"editor Options", true, kEditorOptions, "Application Options", 2},
        {"editor Auto-play Configure", true, kEditorAutoPlayConfigure, "Application Options", 2},
        {"editor Property", true, kEditorProperty, "Properties", -1},
    };
    for (bool editor : {false, true}) {
        Program program(editor ? "\"" + Picture() + "\"" : "\"" + folder + "\"");
        ASSERT_TRUE(program.Started()) << apptest::ProgramPath();
        HWND frame = OpenFrame(program, editor);
        ASSERT_NE(frame, nullptr) << (editor ? "editor" : "browser");
        for (const auto& c : cases) {
            if (c.editor != editor)
                continue;
            OpenMenuItem(program, frame, c.path);
            HWND dialog = program.WaitForTitled(c.caption);
            ASSERT_NE(dialog, nullptr) << c.what << ": no window \"" << c.caption << "\"";
            if (c.startPage >= 0)
                EXPECT_EQ(c.startPage, ActivePage(dialog)) << c.what;
            if (std::string(c.caption) == "Properties") {
                // The picture's name and its rows (dimensions, colour depth).
                HWND name = FindDescendant(dialog, kPropertiesName);
                HWND details = FindDescendant(dialog, kPropertiesDetails);
                ASSERT_TRUE(name != nullptr && details != nullptr) << c.what;
                char text[256] = "";
                ::SendMessageA(name, WM_GETTEXT, sizeof text, (LPARAM)text);
                EXPECT_STREQ("a.bmp", text) << c.what;
                EXPECT_GT(::SendMessageA(details, LVM_GETITEMCOUNT, 0, 0), 0) << c.what;
            }
            SaveScreenshot(dialog, std::string("frame-") + c.what);
            // The frame waits behind its modal dialog.
            EXPECT_FALSE(::IsWindowEnabled(frame)) << c.what;
            ::SetForegroundWindow(dialog);
            EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == dialog; })) << c.what;
            Key(VK_ESCAPE);
            EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); }))
                << c.what << ": Escape left the dialog open";
            EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(frame) != FALSE; })) << c.what;
        }
        EXPECT_TRUE(CloseWithAltF4(program, frame));
    }
}

// ---- Options: one setting changed and kept ----

TEST_F(FrameCommandsInputTest, BrowserOptionsChangeTheCaptionAndTheThumbnailsAndAreStored)
{
    {
        Program program("\"" + folder + "\"");
        ASSERT_TRUE(program.Started());
        HWND frame = OpenFrame(program, false);
        ASSERT_NE(frame, nullptr);
        OpenMenuItem(program, frame, kBrowserOptions);
        HWND sheet = program.WaitForTitled("Application Options");
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(0, ActivePage(sheet)) << "Options opens on the General page";

        // Each page looked at once, as a user clicks through the tabs.
        HWND tabs = SheetTabs(sheet);
        ASSERT_NE(tabs, nullptr);
        const char* names[] = {"general", "thumbnail", "viewer", "association"};
        for (int page = 3; page >= 0; --page) {
            Click(CentreOf(TabRect(program, tabs, page)));
            EXPECT_TRUE(WaitUntil([&] { return ActivePage(sheet) == page; })) << names[page];
            SaveScreenshot(sheet, std::string("options-") + names[page]);
        }

        HWND check = FindDescendant(sheet, kFullPathCheck);
        ASSERT_NE(check, nullptr);
        ASSERT_EQ(BST_CHECKED, ::SendMessageA(check, BM_GETCHECK, 0, 0)) << "full paths are the default";
        Click(CentreOf(ScreenRect(check)));
        EXPECT_TRUE(WaitUntil([&] { return ::SendMessageA(check, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }));

        // And the thumbnails' shadow and borders off. The sheet is dragged
        // clear of the thumbnail looked at, so that only the frame's repaint
        // can change it.
        const RECT thumbnail = ThumbnailRect(program, frame, 1);
        ASSERT_FALSE(::IsRectEmpty(&thumbnail));
        RECT sheetRect = ScreenRect(sheet);
        const int sheetWidth = sheetRect.right - sheetRect.left;
        POINT grip{sheetRect.left + 60, sheetRect.top + 8};
        POINT target = grip;
        if (thumbnail.right + 20 + sheetWidth <= ::GetSystemMetrics(SM_CXSCREEN))
            target.x += thumbnail.right + 20 - sheetRect.left;
        else
            target.y += thumbnail.bottom + 20 - sheetRect.top;
        Drag(grip, target);
        RECT overlap = {};
        ASSERT_TRUE(WaitUntil([&] {
            sheetRect = ScreenRect(sheet);
            return !::IntersectRect(&overlap, &thumbnail, &sheetRect);
        })) << "the sheet still covers the thumbnail";
        // What the sheet uncovered is painted anew before it is looked at.
        ASSERT_TRUE(uitest::PumpUntilStill(thumbnail));
        const std::vector<DWORD> before = uitest::ReadPixels(nullptr, thumbnail.left, thumbnail.top,
                                                             thumbnail.right - thumbnail.left,
                                                             thumbnail.bottom - thumbnail.top);
        Click(CentreOf(TabRect(program, tabs, 1)));
        ASSERT_TRUE(WaitUntil([&] { return ActivePage(sheet) == 1; }));
        for (int id : kThumbnailDecorations) {
            HWND decoration = FindDescendant(sheet, id);
            ASSERT_NE(decoration, nullptr) << id;
            Click(CentreOf(ScreenRect(decoration)));
            EXPECT_TRUE(WaitUntil([&] { return ::SendMessageA(decoration, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }))
                << id;
        }
        ClickControl(sheet, IDOK);
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(sheet); }));
        EXPECT_TRUE(WaitUntil(
            [&] {
                return uitest::ReadPixels(nullptr, thumbnail.left, thumbnail.top, thumbnail.right - thumbnail.left,
                                          thumbnail.bottom - thumbnail.top) != before;
            }))
            << "the thumbnail still has its shadow and borders";

        // The folder by its name alone.
        const std::string name = folder.substr(folder.rfind('\\') + 1);
        EXPECT_TRUE(WaitUntil([&] { return Title(frame) == "Orvane - " + name; })) << Title(frame);
        ASSERT_TRUE(CloseWithAltF4(program, frame));
    }
    EXPECT_EQ(0, StoredSetting(kStoredFullPath));
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0}), StoredThumbnailDecorations());
}

TEST_F(FrameCommandsInputTest, EditorOptionsLetEscapeCloseTheEditorDropTheFullPathAndStoreBoth)
{
    Program program("\"" + Picture() + "\"");
    ASSERT_TRUE(program.Started());
    HWND frame = OpenFrame(program, true);
    ASSERT_NE(frame, nullptr);
    const std::string browserCaption = "Orvane - " + folder;

    // Before: Escape leaves the editor showing the picture. The keys that
    // open the options come after it: once they have, Escape has been
    // handled, and whatever it posted too.
    Key(VK_ESCAPE);
    OpenMenuItem(program, frame, kEditorOptions);
    HWND sheet = program.WaitForTitled("Application Options");
    ASSERT_TRUE(::IsWindowVisible(frame));
    ASSERT_EQ(nullptr, program.Titled(browserCaption));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(2, ActivePage(sheet)) << "the editor's Options opens on the Viewer page";
    HWND check = FindDescendant(sheet, kEscapeClosesCheck);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(BST_UNCHECKED, ::SendMessageA(check, BM_GETCHECK, 0, 0));
    Click(CentreOf(ScreenRect(check)));
    EXPECT_TRUE(WaitUntil([&] { return ::SendMessageA(check, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
    // And on the General page, the caption's full path off.
    Click(CentreOf(TabRect(program, SheetTabs(sheet), 0)));
    ASSERT_TRUE(WaitUntil([&] { return ActivePage(sheet) == 0; }));
    HWND fullPath = FindDescendant(sheet, kFullPathCheck);
    ASSERT_NE(fullPath, nullptr);
    Click(CentreOf(ScreenRect(fullPath)));
    EXPECT_TRUE(WaitUntil([&] { return ::SendMessageA(fullPath, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }));
    ClickControl(sheet, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(sheet); }));
    EXPECT_TRUE(WaitUntil([&] { return Title(frame) == "Orvane Editor - a.bmp"; })) << Title(frame);

    // Now Escape closes the editor for the browser on the picture's folder,
    // which shows the folder by its name alone.
    ::SetForegroundWindow(frame);
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == frame; }, kTimeoutMs));
    Key(VK_ESCAPE);
    HWND browser = program.WaitForTitled("Orvane - " + folder.substr(folder.rfind('\\') + 1));
    ASSERT_NE(browser, nullptr) << "Escape did not close the editor";
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(frame) || !::IsWindowVisible(frame); }));
    // The new browser takes Alt+F4 once it has settled.
    DWORD_PTR answer = 0;
    ASSERT_NE(0, ::SendMessageTimeoutA(browser, WM_NULL, 0, 0, SMTO_NORMAL, kTimeoutMs, &answer));
    ASSERT_TRUE(CloseWithAltF4(program, browser)) << "Alt+F4 left the browser open";
    EXPECT_EQ(1, StoredSetting(kStoredEscapeCloses));
    EXPECT_EQ(0, StoredSetting(kStoredFullPath));
}

// ---- Slide show from the browser's toolbar ----

TEST_F(FrameCommandsInputTest, SlideShowStartsFromTheToolbarButtonAndItsConfigureItemAndEscapeStopsIt)
{
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started());
    HWND frame = OpenFrame(program, false);
    ASSERT_NE(frame, nullptr);
    HWND toolbar = FindDescendant(frame, kToolBarId);
    ASSERT_NE(toolbar, nullptr);
    RECT button = {};
    ASSERT_TRUE(WaitUntil([&] { return !::IsRectEmpty(&(button = ToolbarButtonRect(program, toolbar, kSlideShow))); },
                          kTimeoutMs));
    // The thumbnails are listed before a show has anything to play.
    HWND list = FindDescendant(frame, kThumbnailListId);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 2; }));

    // The button itself, then its drop-down's "Configure..." and Play.
    for (bool throughOptions : {false, true}) {
        if (!throughOptions) {
            Click(POINT{button.left + 8, (button.top + button.bottom) / 2});
        } else {
            Click(POINT{button.right - 4, (button.top + button.bottom) / 2});
            ASSERT_NE(WaitForPopupMenu(program), nullptr) << "the drop-down did not open";
            Keys({VK_DOWN, VK_DOWN, VK_RETURN});
            HWND options = program.WaitForTitled("Slide Show Options");
            ASSERT_NE(options, nullptr) << "the drop-down's Configure... showed no options";
            SaveScreenshot(options, "slide-show-options");
            ClickControl(options, kPlayButton);
        }
        HWND show = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (show = program.FullScreenWindow()) != nullptr; }))
            << (throughOptions ? "Play" : "the button") << " started no show";
        SaveScreenshot(show, throughOptions ? "slide-show-played" : "slide-show");
        ::SetForegroundWindow(show);
        Key(VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return program.FullScreenWindow() == nullptr; })) << "Escape left the show";
        EXPECT_FALSE(program.HasEnded());
    }
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

// ---- Wallpaper set and restored from both frames ----

TEST_F(FrameCommandsInputTest, WallpaperIsSetAndRestoredFromTheMenusOfBothFrames)
{
    // The prefix's own wallpaper comes back whatever happens here.
    struct KeepWallpaper
    {
        std::string value = DesktopWallpaper();
        ~KeepWallpaper() { ::SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, (void*)value.c_str(), SPIF_UPDATEINIFILE); }
    } kept;
    const std::string earlier = folder + "\\earlier.bmp";
    ASSERT_TRUE(WriteBmp(earlier, 8, 8, RGB(0, 128, 0)));
    const struct
    {
        const char* what;
        bool editor;
        MenuPath set;
        MenuPath restore;
    } cases[] = {
        {"browser", false, kBrowserWallpaperCentered, kBrowserWallpaperRestore},
        {"editor", true, kEditorWallpaperCentered, kEditorWallpaperRestore},
    };
    for (const auto& c : cases) {
        ::SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, (void*)earlier.c_str(), SPIF_UPDATEINIFILE);
        ASSERT_EQ(earlier, DesktopWallpaper());
        Program program(c.editor ? "\"" + Picture() + "\"" : "\"" + folder + "\"");
        ASSERT_TRUE(program.Started());
        HWND frame = OpenFrame(program, c.editor);
        ASSERT_NE(frame, nullptr) << c.what;
        if (!c.editor) {
            // The browser sets the selected picture: the first one clicked.
            const RECT thumbnail = ThumbnailRect(program, frame);
            ASSERT_FALSE(::IsRectEmpty(&thumbnail));
            Click(CentreOf(thumbnail));
        }
        OpenMenuItem(program, frame, c.set);
        EXPECT_TRUE(WaitUntil([&] { return DesktopWallpaper() != earlier; })) << c.what << ": not set";
        const std::string set = DesktopWallpaper();
        EXPECT_NE(std::string::npos, set.find("ov_paper.bmp")) << c.what << ": " << set;
        EXPECT_EQ(set, shelltest::WallpaperSeenByAnotherProcess()) << c.what;
        OpenMenuItem(program, frame, c.restore);
        EXPECT_TRUE(WaitUntil([&] { return DesktopWallpaper() == earlier; }))
            << c.what << ": not restored: " << DesktopWallpaper();
        EXPECT_TRUE(CloseWithAltF4(program, frame)) << c.what;
    }
}

// ---- Help, Technical Support and Website reach the page's handler ----

TEST_F(FrameCommandsInputTest, HelpSupportAndWebsiteReachTheRecordingBrowserFromBothFrames)
{
    shelltest::RecordingBrowser recorder;
    const struct
    {
        const char* what;
        std::vector<WORD> keys;  // in the open Help menu
        const char* target;      // what the handler is given
    } items[] = {
        {"Help", {'H'}, "\\help\\en\\index.html"},
        {"Technical Support", {VK_DOWN, VK_RETURN}, ORVANE_SUPPORT_URL},
        {"Website", {VK_DOWN, VK_DOWN, VK_RETURN}, ORVANE_SITE_URL},
    };
    size_t recorded = 0;
    for (bool editor : {false, true}) {
        Program program(editor ? "\"" + Picture() + "\"" : "\"" + folder + "\"");
        ASSERT_TRUE(program.Started());
        HWND frame = OpenFrame(program, editor);
        ASSERT_NE(frame, nullptr);
        for (const auto& item : items) {
            const std::string what = std::string(editor ? "editor " : "browser ") + item.what;
            OpenMenuItem(program, frame, MenuPath{'H', false, item.keys});
            const std::vector<std::string> lines = recorder.WaitForLines(recorded + 1);
            ASSERT_EQ(recorded + 1, lines.size()) << what << ": the handler was not started";
            ++recorded;
            const std::string& line = lines.back();
            EXPECT_NE(std::string::npos, line.find(item.target)) << what << ": " << line;
        }
        EXPECT_TRUE(CloseWithAltF4(program, frame));
    }
}

// ---- Paste from the Edit menu ----

// Files another program put on the clipboard: Alt+E, P in the browser
// copies them into the folder it shows; they stay where they were.
TEST_F(FrameCommandsInputTest, EditPasteCopiesFilesAnotherProgramPutOnTheClipboard)
{
    const std::string other = apptest::MakeTempFolder("orvane-other");
    ASSERT_FALSE(other.empty());
    ASSERT_TRUE(WriteBmp(other + "\\c.bmp", 32, 32, RGB(40, 200, 40)));
    const std::string list = other + "\\c.bmp" + std::string(2, '\0');
    ASSERT_TRUE(PutFilesOnClipboard(list.data(), (UINT)list.size(), TRUE));

    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << apptest::ProgramPath();
    HWND frame = OpenFrame(program, false);
    ASSERT_NE(frame, nullptr);
    Chord(VK_MENU, 'E');
    ASSERT_NE(WaitForPopupMenu(program), nullptr) << "Alt+E opened no menu";
    SaveScreenshot(frame, "browser-edit-menu");
    Key('P');
    const std::string pasted = folder + "\\c.bmp";
    EXPECT_TRUE(WaitUntil([&] { return ::GetFileAttributesA(pasted.c_str()) != INVALID_FILE_ATTRIBUTES; }))
        << "Edit > Paste copied nothing";
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((other + "\\c.bmp").c_str()));
    EXPECT_TRUE(CloseWithAltF4(program, frame));
    apptest::RemoveTree(other);
}

} // namespace
