// Save of a page of a multi-page file in the real program, driven with real
// keys: the editor started on a 3-page TIFF or a 3-frame GIF steps to a
// later page, Modify > Sepia changes it and File > Save, or File > Save As
// with the file's own name, asks, before anything is written, how many
// pages the file would keep. Yes writes the page alone, No saves it under
// another name through Save As and leaves the file whole, Cancel writes
// nothing. What each answer left is read back from the files with
// ImageMagick: the page count and the pixels. And a saved picture is the
// file's: opening another asks nothing until Undo changes it again.
#include <gtest/gtest.h>

#include <windows.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "editor/EffectCommand.h"
#include "image/AppImage.h"
#include "image/Levels.h"
#include "res/editor_ids.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramSession.h"
#include "tests/ui/UiTestSupport.h"

using namespace apptest;

namespace {

const DWORD kTimeoutMs = 30000;
const int kViewId = 0xE900;
const char kThreePages[] =
    "This file has 3 pages. Saving writes only this page: the saved file will have 1 page and the other 2 pages "
    "will be lost.\n\nSave anyway? Choose No to save under another name.";

// The pages of the fixtures, in order: one flat colour each, so that a
// page read back tells which one it was.
const char* const kPageColours[] = {"rgb(200,30,30)", "rgb(30,200,30)", "rgb(30,30,200)"};

std::string Quote(const std::string& text)
{
    return "'" + text + "'";
}

// Every file of these tests lies on Z:, the Unix root.
std::string UnixPathOf(const std::string& windowsPath)
{
    std::string path = windowsPath.substr(2);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// A picture of `pages` pages of 48 x 36 made by ImageMagick, which writes
// every page (the program's library writes one).
bool MakePages(const std::string& windowsPath, int pages)
{
    std::string command = "/usr/bin/convert -size 48x36";
    for (int i = 0; i < pages; ++i)
        command += std::string(" xc:") + Quote(kPageColours[i]);
    std::string out;
    return RunTool(command + " " + Quote(UnixPathOf(windowsPath)), &out) == 0;
}

// The number of pages (frames) ImageMagick finds in the file; -1 when it
// cannot read it.
int PageCount(const std::string& windowsPath)
{
    std::string out;
    if (RunTool("/usr/bin/identify -format '%n\\n' " + Quote(UnixPathOf(windowsPath)), &out) != 0)
        return -1;
    return atoi(out.c_str());
}

// A page's pixels as 8-bit RGB, top row first, as ImageMagick decodes it.
std::vector<uint8_t> PageBytes(const std::string& windowsPath, int page)
{
    std::string out;
    if (RunTool("/usr/bin/convert " + Quote(UnixPathOf(windowsPath) + "[" + std::to_string(page) + "]") +
                    " -depth 8 rgb:-",
                &out) != 0)
        return {};
    return std::vector<uint8_t>(out.begin(), out.end());
}

// The page of the file with Sepia applied by the library, as RGB bytes top
// row first: what the editor shows after Modify > Sepia on that page.
std::vector<uint8_t> SepiaOfPage(const std::string& windowsPath, int page)
{
    CAppImage image;
    image.SelectFrame(page);
    LevelsTable table;
    BuildSepiaTable(table);
    if (!image.LoadByExtension(windowsPath.c_str()) || !image.Sepia(&table))
        return {};
    std::vector<uint8_t> bytes;
    for (int32_t y = image.Height() - 1; y >= 0; --y)
        for (int32_t x = 0; x < image.Width(); ++x) {
            const PxRGBQuad c = image.ReadPixelColor(x, y, false);
            bytes.insert(bytes.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
        }
    return bytes;
}

std::string FileBytes(const std::string& windowsPath)
{
    std::string out;
    RunTool("/bin/cat " + Quote(UnixPathOf(windowsPath)), &out);
    return out;
}

// A message box or file dialog of the program (the standard dialog
// class), or null.
HWND DialogOf(const ProgramProcess& program)
{
    return program.WindowOfClass("#32770");
}

std::string MessageText(HWND box)
{
    char text[1024] = "";
    ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    return text;
}

// Keys for `window` once it is in front: a key goes to the window that has
// the keyboard when it is sent.
void KeyTo(HWND window, WORD vk, WORD modifier = 0)
{
    ::SetForegroundWindow(window);
    WaitUntil([&] { return ::GetForegroundWindow() == window; }, kTimeoutMs);
    if (modifier != 0)
        Chord(modifier, vk);
    else
        Key(vk);
}

// Opens a menu of the editor's menu bar with Alt and its key, then presses
// the keys in it.
bool MenuItem(const ProgramProcess& program, HWND editor, WORD barKey, const std::vector<WORD>& keys)
{
    WaitUntil([&] { return PopupMenuOf(program) == nullptr; }, kTimeoutMs);
    KeyTo(editor, barKey, VK_MENU);
    if (WaitForPopupMenu(program) == nullptr)
        return false;
    Keys(keys);
    return true;
}

// The colour on the screen at the middle of the editor's view, where the
// small picture lies.
DWORD ShownColour(HWND editor)
{
    HWND view = FindDescendant(editor, kViewId);
    if (view == nullptr)
        return 0;
    const POINT centre = CentreOf(ScreenRect(view));
    return ScreenPixels(RECT{centre.x, centre.y, centre.x + 1, centre.y + 1})[0] & 0xFFFFFF;
}

// The program's standard dialog (a message box or the file dialog) whose
// text holds `part` or whose caption is `part`, or null.
HWND DialogSaying(const ProgramProcess& program, const std::string& part)
{
    for (HWND window : program.Windows()) {
        char cls[32] = "";
        ::GetClassNameA(window, cls, sizeof cls);
        if (strcmp(cls, "#32770") == 0 &&
            (MessageText(window).find(part) != std::string::npos || Title(window) == part))
            return window;
    }
    return nullptr;
}

// The editor the program opened on the file, once its picture is drawn;
// null when none came.
HWND EditorOn(const ProgramProcess& program, const std::string& path)
{
    HWND editor = WaitForCaption(program, "Orvane Editor - " + path);
    return editor != nullptr && WaitForStillScreen(editor) ? editor : nullptr;
}

// Modify > Sepia (Modify: Black & White, Grayscale, 256 Colors, True
// Colors, Flip, Rotate, Transform Effects, Skew..., Sepia); true once the
// picture shown changed and is still.
bool ApplySepia(const ProgramProcess& program, HWND editor)
{
    std::vector<WORD> keys(8, VK_DOWN);
    keys.push_back(VK_RETURN);
    const DWORD plain = ShownColour(editor);
    return MenuItem(program, editor, 'M', keys) &&
           WaitUntil([&] { return ShownColour(editor) != plain; }, kTimeoutMs) && WaitForStillScreen(editor);
}

// The name the Save As dialog offers replaced by `path`, typed, then Enter.
bool SaveAsTyped(HWND dialog, const std::string& path)
{
    ::SetForegroundWindow(dialog);
    if (!WaitUntil([&] { return ::GetForegroundWindow() == dialog; }))
        return false;
    Key(VK_END);
    Chord(VK_SHIFT, VK_HOME);
    Type(path);
    Key(VK_RETURN);
    return true;
}

class EditMultiPageSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Orvane");
        // On the Unix side, reached through Z:, so that ImageMagick reads
        // the very files the program wrote.
        char pattern[] = "/tmp/orvane-multipage-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = std::string("Z:") + pattern;
        for (char& c : folder)
            if (c == '/')
                c = '\\';
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Orvane");
        apptest::RemoveTree(folder);
    }
    std::string File(const std::string& name) const { return folder + "\\" + name; }

    std::string folder;
};

}  // namespace

TEST_F(EditMultiPageSaveTest, SaveOfOnePageSaysHowManyPagesRemainAndWritesOnlyOnYes)
{
    enum Command { kSave, kSaveAsItself };
    enum Answer { kNoQuestion, kYes, kNo, kCancel };
    struct Case
    {
        const char* what;
        const char* name;
        int pages;
        int page;   // the page stepped to, 0-based (Ctrl+Right, or Ctrl+End for the last)
        bool sepia; // Modify > Sepia before the save
        // File > Save, or File > Save As with the name it offers, the
        // file's own, and Yes to the dialog's "replace?"
        Command command;
        Answer answer;
    } const cases[] = {
        {"TIFF page 2, Yes", "pages.tif", 3, 1, true, kSave, kYes},
        {"TIFF page 2, No", "pages.tif", 3, 1, true, kSave, kNo},
        {"TIFF page 2, Cancel", "pages.tif", 3, 1, true, kSave, kCancel},
        {"GIF frame 3, Yes", "frames.gif", 3, 2, true, kSave, kYes},
        {"GIF frame 3, Cancel", "frames.gif", 3, 2, true, kSave, kCancel},
        // Unedited, Save would still cut the file to the shown page.
        {"unedited TIFF page 2, Cancel", "pages.tif", 3, 1, false, kSave, kCancel},
        {"single-page TIFF", "one.tif", 1, 0, true, kSave, kNoQuestion},
        {"Save As over the TIFF, page 2, Yes", "pages.tif", 3, 1, true, kSaveAsItself, kYes},
        {"Save As over the TIFF, page 2, No", "pages.tif", 3, 1, true, kSaveAsItself, kNo},
        {"Save As over the GIF, frame 3, Cancel", "frames.gif", 3, 2, true, kSaveAsItself, kCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = File(c.name);
        ASSERT_TRUE(MakePages(path, c.pages));
        ASSERT_EQ(c.pages, PageCount(path));
        const std::string before = FileBytes(path);
        const std::vector<uint8_t> expected = SepiaOfPage(path, c.page);
        ASSERT_FALSE(expected.empty());

        ProgramProcess program("\"" + path + "\"");
        ASSERT_TRUE(program.Started());
        const std::string caption = "Orvane Editor - " + path;
        HWND editor = EditorOn(program, path);
        ASSERT_NE(nullptr, editor) << "no editor on the file";

        if (c.page > 0) {
            KeyTo(editor, c.page == c.pages - 1 ? VK_END : VK_RIGHT, VK_CONTROL);
            const std::string shown = caption + " : " + std::to_string(c.page + 1);
            ASSERT_TRUE(WaitUntil([&] { return Title(editor) == shown; }, kTimeoutMs)) << Title(editor);
        }
        if (c.sepia)
            ASSERT_TRUE(ApplySepia(program, editor)) << "Sepia showed nothing";

        if (c.command == kSave) {
            ASSERT_TRUE(MenuItem(program, editor, 'F', {'S'})) << "Alt+F opened no menu";
        } else {
            ASSERT_TRUE(MenuItem(program, editor, 'F', {'A'})) << "Alt+F opened no menu";
            HWND dialog = nullptr;
            ASSERT_TRUE(WaitUntil([&] { return (dialog = DialogSaying(program, "Save As")) != nullptr; }))
                << "no Save As";
            KeyTo(dialog, VK_RETURN);
            HWND replace = nullptr;
            ASSERT_TRUE(WaitUntil([&] { return (replace = DialogSaying(program, "replace")) != nullptr; }))
                << "the dialog did not ask to replace the file";
            KeyTo(replace, 'Y');
        }
        HWND box = nullptr;
        if (c.answer == kNoQuestion) {
            // The file is written without a word.
            ASSERT_TRUE(WaitUntil([&] { return FileBytes(path) != before || DialogOf(program) != nullptr; }));
            EXPECT_EQ(nullptr, DialogOf(program)) << MessageText(DialogOf(program));
        } else {
            ASSERT_TRUE(WaitUntil([&] {
                return program.HasEnded() || (box = DialogSaying(program, "pages")) != nullptr ||
                       FileBytes(path) != before;
            })) << "nothing was asked nor written";
            ASSERT_NE(nullptr, box) << "nothing was asked; the file has " << PageCount(path) << " page(s) now";
            EXPECT_EQ(kThreePages, MessageText(box));
            if (c.page == 2 && c.command == kSave) {
                const char* dir = getenv("ORVANE_BINARY_DIR");
                uitest::SaveScreenArea(box, std::string(dir != nullptr ? dir : ".") + "/editor_save_one_page.bmp");
            }
            EXPECT_EQ(before, FileBytes(path)) << "the file was written before the answer";
            KeyTo(box, c.answer == kYes ? 'Y' : c.answer == kNo ? 'N' : VK_ESCAPE);
            ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box) || !::IsWindowVisible(box); })) << "the box stayed";
        }

        if (c.answer == kNo) {
            // Save As opens on the file's name; the user types another.
            HWND dialog = nullptr;
            ASSERT_TRUE(WaitUntil([&] { return (dialog = DialogSaying(program, "Save As")) != nullptr; }))
                << "No opened no Save As";
            // A name of its own: a copy an earlier case saved would bring
            // the dialog's "replace?" first.
            const std::string copy = File("copy" + std::to_string(&c - cases) + strrchr(c.name, '.'));
            ASSERT_TRUE(SaveAsTyped(dialog, copy));
            ASSERT_TRUE(WaitUntil([&] { return Title(editor) == "Orvane Editor - " + copy; }))
                << "the copy is not shown: " << Title(editor);
            EXPECT_EQ(1, PageCount(copy));
            EXPECT_EQ(expected, PageBytes(copy, 0)) << "the copy holds the edited page";
            EXPECT_EQ(before, FileBytes(path)) << "the file keeps all its pages";
        } else if (c.answer == kCancel) {
            ASSERT_TRUE(Answers(editor));
            EXPECT_EQ(nullptr, DialogOf(program)) << "Cancel went on to another dialog";
            EXPECT_EQ(before, FileBytes(path)) << "Cancel wrote nothing";
            EXPECT_EQ(caption + " : " + std::to_string(c.page + 1), Title(editor));
        } else {
            ASSERT_TRUE(WaitUntil([&] { return FileBytes(path) != before; })) << "nothing was written";
            ASSERT_TRUE(Answers(editor));
            EXPECT_EQ(1, PageCount(path));
            EXPECT_EQ(expected, PageBytes(path, 0)) << "the file holds the edited page";
            // No other page is left to step to: the caption has no page.
            EXPECT_EQ(caption, Title(editor));
        }
    }
}

// After File > Save the picture is the file's: opening another file asks
// nothing. Undo makes it differ from the file again, and then the question
// comes.
TEST_F(EditMultiPageSaveTest, ASavedPictureIsNoLongerChanged)
{
    const char kChanged[] = "This image has been changed.";
    for (const char* name : {"one.tif", "one.gif", "one.jpg"}) {
        SCOPED_TRACE(name);
        const std::string path = File(name);
        ASSERT_TRUE(MakePages(path, 1));
        const std::string before = FileBytes(path);
        ProgramProcess program("\"" + path + "\"");
        ASSERT_TRUE(program.Started());
        HWND editor = EditorOn(program, path);
        ASSERT_NE(nullptr, editor) << "no editor on the file";
        const DWORD plain = ShownColour(editor);
        ASSERT_TRUE(ApplySepia(program, editor)) << "Sepia showed nothing";
        ASSERT_TRUE(MenuItem(program, editor, 'F', {'S'})) << "Alt+F opened no menu";
        ASSERT_TRUE(WaitUntil([&] { return FileBytes(path) != before || DialogOf(program) != nullptr; }))
            << "Save wrote nothing";
        ASSERT_EQ(nullptr, DialogOf(program)) << MessageText(DialogOf(program));
        ASSERT_TRUE(Answers(editor));

        // File > Open: the Open dialog itself, no question first; then the
        // same once Undo has made the picture differ from the file.
        for (const bool undone : {false, true}) {
            SCOPED_TRACE(undone ? "after Undo" : "after Save");
            if (undone) {
                KeyTo(editor, 'Z', VK_CONTROL);
                ASSERT_TRUE(WaitUntil([&] { return ShownColour(editor) == plain; }, kTimeoutMs))
                    << "Undo showed nothing";
            }
            ASSERT_TRUE(MenuItem(program, editor, 'F', {'O'}));
            HWND dialog = nullptr;
            ASSERT_TRUE(WaitUntil([&] { return (dialog = DialogOf(program)) != nullptr; })) << "Open did nothing";
            EXPECT_EQ(undone, MessageText(dialog).find(kChanged) != std::string::npos)
                << (undone ? "Undo left the picture as the file's" : "the saved picture counts as changed");
            KeyTo(dialog, VK_ESCAPE);
            ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }));
            ASSERT_TRUE(Answers(editor));
            EXPECT_EQ(nullptr, DialogOf(program)) << "Escape went on to another dialog";
        }
    }
}
