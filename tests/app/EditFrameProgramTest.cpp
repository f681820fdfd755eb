// The real program started on a file, in processes of its own, driven with
// real keys: the editor opens on the file (a path with blanks), steps
// through its folder and ends the process when closed; Browse from that
// editor leaves the editor's bars and placement under "Editor"; a second
// start on another file hands the file to the running editor, which comes
// back from the taskbar showing it in its folder's list. The program's
// default settings show full paths in captions.
#include <gtest/gtest.h>

#include <windows.h>
#include <string>
#include <vector>

#include "tests/app/AppTestSupport.h"
#include "tests/app/EditorTestSupport.h"
#include "tests/app/ProgramSession.h"
#include "tests/app/UnopenableFiles.h"
#include "tests/ui/InputSupport.h"

using namespace uitest;
using apptest::WaitUntil;
using edittest::WindowCaption;
using edittest::WritePicture;

namespace {

const char kProgramKey[] = "Software\\Orvane";
const DWORD kTimeoutMs = 30000;

struct TitleSearch
{
    DWORD pid;
    const std::string* caption;
    HWND found;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM param)
{
    TitleSearch* s = reinterpret_cast<TitleSearch*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    if (pid == s->pid && ::IsWindowVisible(window) && WindowCaption(window) == *s->caption) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible top-level window of the process whose caption is exactly the
// text, or null.
HWND WindowTitled(const apptest::ProgramProcess& program, const std::string& caption)
{
    TitleSearch search{program.Id(), &caption, nullptr};
    ::EnumWindows(MatchTitle, (LPARAM)&search);
    return search.found;
}

HWND WaitForWindow(const apptest::ProgramProcess& program, const std::string& caption)
{
    HWND window = nullptr;
    WaitUntil([&] { return program.HasEnded() || (window = WindowTitled(program, caption)) != nullptr; });
    return window;
}

void FocusAndKey(HWND window, WORD vk, WORD modifier = 0)
{
    ::SetForegroundWindow(window);
    // A key goes to the window that has the keyboard when it is sent.
    WaitUntil([&] { return ::GetForegroundWindow() == window; }, kTimeoutMs);
    if (modifier != 0)
        Chord(modifier, vk);
    else
        Key(vk);
}

// A stored rectangle of the toolkit (four 32-bit integers) under a key
// below the program's, found by its value name; false when there is none.
bool FindStoredRect(const std::string& path, const char* name, RECT* rect)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    BYTE bytes[64];
    DWORD size = sizeof bytes;
    bool found = ::RegQueryValueExA(key, name, nullptr, nullptr, bytes, &size) == ERROR_SUCCESS && size >= 16;
    if (found)
        memcpy(rect, bytes + size - 16, 16);
    char sub[256];
    for (DWORD i = 0; !found; ++i) {
        DWORD length = sizeof sub;
        if (::RegEnumKeyExA(key, i, sub, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        found = FindStoredRect(path + "\\" + sub, name, rect);
    }
    ::RegCloseKey(key);
    return found;
}

class EditFrameProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        folder = apptest::MakeTempFolder("editor program");
        ASSERT_NE(std::string::npos, folder.find(' '));
        for (const char* name : {"a.bmp", "b b.bmp", "c.png"})
            ASSERT_TRUE(WritePicture(folder + "\\" + name, 200, 150, RGB(120, 60, 30),
                                     name[0] == 'c' ? IMAGE_TYPE_PNG : IMAGE_TYPE_BMP));
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        apptest::RemoveTree(folder);
    }
    std::string folder;
};

} // namespace

TEST_F(EditFrameProgramTest, StartedOnAFileTheEditorShowsItStepsThroughItsFolderAndEndsTheProgram)
{
    apptest::ProgramProcess program("\"" + folder + "\\b b.bmp\"");
    ASSERT_TRUE(program.Started());
    HWND editor = WaitForWindow(program, "Orvane Editor - " + folder + "\\b b.bmp");
    ASSERT_NE(nullptr, editor) << "no editor on the file";
    ASSERT_TRUE(apptest::WaitForStillScreen(editor));

    FocusAndKey(editor, VK_RIGHT);
    EXPECT_TRUE(WaitUntil([&] { return WindowCaption(editor) == "Orvane Editor - " + folder + "\\c.png"; }))
        << WindowCaption(editor);
    FocusAndKey(editor, VK_HOME);
    EXPECT_TRUE(WaitUntil([&] { return WindowCaption(editor) == "Orvane Editor - " + folder + "\\a.bmp"; }))
        << WindowCaption(editor);

    FocusAndKey(editor, VK_F4, VK_MENU);
    EXPECT_TRUE(::WaitForSingleObject(program.Handle(), kTimeoutMs) == WAIT_OBJECT_0)
        << "closing the editor that started the program ends it";
    RECT stored;
    EXPECT_TRUE(FindStoredRect(std::string(kProgramKey) + "\\Editor", "MainWindowRect", &stored))
        << "the editor's placement is kept under Editor";
}

// A message box of the process (a dialog of the standard class), or null.
HWND MessageBoxOf(const apptest::ProgramProcess& program)
{
    return program.WindowOfClass("#32770");
}

TEST_F(EditFrameProgramTest, StartedOnAFileThatDoesNotOpenTheEditorSaysWhyAndNamesNoFile)
{
    ASSERT_TRUE(unopenable::WriteAll(folder));
    for (const unopenable::File& kind : unopenable::Kinds()) {
        // A name with no file behind it starts the browser, not the editor.
        if (std::string(kind.name) == "gone.png")
            continue;
        SCOPED_TRACE(kind.what);
        apptest::ProgramProcess program("\"" + folder + "\\" + kind.name + "\"");
        ASSERT_TRUE(program.Started());
        HWND box = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return program.HasEnded() || (box = MessageBoxOf(program)) != nullptr; }))
            << "no message";
        ASSERT_NE(nullptr, box);
        char text[1024] = "";
        ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        EXPECT_NE(nullptr, strstr(text, kind.reason)) << text;
        EXPECT_NE(nullptr, strstr(text, kind.name)) << text;
        // The editor is there behind the box, naming no file.
        EXPECT_NE(nullptr, WindowTitled(program, "Orvane Editor")) << "the editor shows with the product's name alone";
        FocusAndKey(box, VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return MessageBoxOf(program) == nullptr; }));
        HWND editor = WindowTitled(program, "Orvane Editor");
        ASSERT_NE(nullptr, editor);
        // Home (or End, when the file is the folder's first) goes on to a
        // picture of the folder that opens, passing over those that do not.
        const auto showsPicture = [&] {
            const std::string caption = WindowCaption(editor);
            for (const char* name : {"a.bmp", "b b.bmp", "c.png"})
                if (caption == "Orvane Editor - " + folder + "\\" + name)
                    return true;
            return false;
        };
        FocusAndKey(editor, VK_HOME);
        if (!WaitUntil(showsPicture, 3000))
            FocusAndKey(editor, VK_END);
        EXPECT_TRUE(WaitUntil(showsPicture)) << WindowCaption(editor);
        FocusAndKey(editor, VK_F4, VK_MENU);
        EXPECT_TRUE(program.WaitForEnd());
    }
}

TEST_F(EditFrameProgramTest, BrowseFromTheStartingEditorKeepsItsPlacementUnderEditor)
{
    apptest::ProgramProcess program("\"" + folder + "\\a.bmp\"");
    ASSERT_TRUE(program.Started());
    HWND editor = WaitForWindow(program, "Orvane Editor - " + folder + "\\a.bmp");
    ASSERT_NE(nullptr, editor);
    // A place no browser takes by itself.
    const RECT place = {37, 41, 37 + 703, 41 + 509};
    ::SetWindowPos(editor, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOZORDER);
    ASSERT_TRUE(apptest::WaitForStillScreen(editor));

    // File > Browse... from the keyboard, once the menu is open.
    const size_t shown = program.Windows().size();
    FocusAndKey(editor, 'F', VK_MENU);
    ASSERT_TRUE(WaitUntil([&] { return program.Windows().size() > shown; }, kTimeoutMs)) << "no File menu";
    Key('B');
    HWND browser = WaitForWindow(program, "Orvane - " + folder);
    ASSERT_NE(nullptr, browser) << "no browser on the editor's folder";
    EXPECT_FALSE(::IsWindowVisible(editor) && ::IsWindow(editor)) << "the editor is gone";
    ASSERT_TRUE(apptest::WaitForStillScreen(browser));
    FocusAndKey(browser, VK_F4, VK_MENU);
    ASSERT_TRUE(::WaitForSingleObject(program.Handle(), kTimeoutMs) == WAIT_OBJECT_0);

    RECT editorRect = {}, browserRect = {};
    ASSERT_TRUE(FindStoredRect(std::string(kProgramKey) + "\\Editor", "MainWindowRect", &editorRect));
    EXPECT_EQ(place.left, editorRect.left);
    EXPECT_EQ(place.top, editorRect.top);
    EXPECT_EQ(place.right, editorRect.right);
    EXPECT_EQ(place.bottom, editorRect.bottom);
    ASSERT_TRUE(FindStoredRect(std::string(kProgramKey) + "\\Browser", "MainWindowRect", &browserRect));
    EXPECT_FALSE(browserRect.left == place.left && browserRect.top == place.top &&
                 browserRect.right == place.right && browserRect.bottom == place.bottom)
        << "the editor's placement landed under Browser";
}

TEST_F(EditFrameProgramTest, ASecondStartHandsItsFileToTheMinimisedEditor)
{
    const std::string other = apptest::MakeTempFolder("handed");
    for (const char* name : {"p.bmp", "q.bmp", "r.bmp"})
        ASSERT_TRUE(WritePicture(other + "\\" + name, 90, 60, RGB(20, 90, 160)));

    apptest::ProgramProcess first("\"" + folder + "\\a.bmp\"");
    ASSERT_TRUE(first.Started());
    HWND editor = WaitForWindow(first, "Orvane Editor - " + folder + "\\a.bmp");
    ASSERT_NE(nullptr, editor);
    ::ShowWindow(editor, SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(editor) != FALSE; }));

    {
        apptest::ProgramProcess second("\"" + other + "\\q.bmp\"");
        ASSERT_TRUE(second.Started());
        EXPECT_TRUE(::WaitForSingleObject(second.Handle(), kTimeoutMs) == WAIT_OBJECT_0)
            << "the second start hands over and ends";
        EXPECT_TRUE(second.Windows().empty());
    }
    EXPECT_TRUE(WaitUntil([&] { return WindowCaption(editor) == "Orvane Editor - " + other + "\\q.bmp"; }))
        << WindowCaption(editor);
    EXPECT_FALSE(::IsIconic(editor)) << "the editor comes back from the taskbar";
    EXPECT_TRUE(::IsWindowVisible(editor));

    // Its place in the new list: one step either way reaches the
    // neighbours in the handed file's folder.
    FocusAndKey(editor, VK_RIGHT);
    EXPECT_TRUE(WaitUntil([&] { return WindowCaption(editor) == "Orvane Editor - " + other + "\\r.bmp"; }))
        << WindowCaption(editor);
    FocusAndKey(editor, VK_HOME);
    EXPECT_TRUE(WaitUntil([&] { return WindowCaption(editor) == "Orvane Editor - " + other + "\\p.bmp"; }))
        << WindowCaption(editor);

    FocusAndKey(editor, VK_F4, VK_MENU);
    EXPECT_TRUE(::WaitForSingleObject(first.Handle(), kTimeoutMs) == WAIT_OBJECT_0);
    apptest::RemoveTree(other);
}
