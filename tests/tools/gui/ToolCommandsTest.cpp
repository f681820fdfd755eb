// The tool commands of the browser and the editor, used as a person uses
// them: the real program in a process of its own, its thumbnails clicked,
// its context menu and menus walked with the keyboard and its toolbar
// buttons clicked, all through its own message loop. The flips and
// rotations are checked against ImageMagick's, pixel for pixel; the other
// commands by the window they open, or by nothing opening when the command
// has nothing to work on.
#include <gtest/gtest.h>

#include "tests/tools/gui/ToolProgramSupport.h"

using namespace tooltest;

namespace {

const UINT kEmailCommand = 32978;
const UINT kPrintCommand = 57607;

class ToolCommandsTest : public ToolProgramTest
{
};

// Whether the browser's list shows that row selected.
bool RowSelected(HWND frame, int row)
{
    HWND list = FindDescendant(frame, kThumbnailListId);
    return list != nullptr && (::SendMessageA(list, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

// Keys in the thumbnail's context menu: Up reaches the last item first, so
// five Ups reach "Rotate && Flip" (Property, Set Wallpaper, Print...,
// &Extract Frames..., Rotate && Flip); Right opens it on its first item.
const std::vector<WORD> kRotateAndFlip = {VK_UP, VK_UP, VK_UP, VK_UP, VK_UP, VK_RIGHT};

TEST_F(ToolCommandsTest, FlipsAndRotationsFromTheThumbnailMenuMatchImageMagick)
{
    const struct
    {
        const char* file;
        std::vector<WORD> keys;  // in the "Rotate && Flip" sub-menu
        const char* oracle;      // ImageMagick's operation
    } cases[] = {
        {"1.png", {VK_RETURN}, "-flop"},
        {"2.png", {VK_DOWN, VK_RETURN}, "-flip"},
        {"3.png", {VK_DOWN, VK_DOWN, VK_RETURN}, "-rotate 90"},
        {"4.png", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, "-rotate 180"},
        {"5.png", {VK_UP, VK_RETURN}, "-rotate 270"},
    };
    for (const auto& c : cases) {
        const std::string source = unixFolder + "/" + c.file;
        ASSERT_TRUE(MakeQuadrants(source));
        ASSERT_TRUE(RunQuiet("/usr/bin/convert '" + source + "' " + c.oracle + " PNG24:'" + expected + "/" + c.file +
                             "'"));
    }
    // A sixth file that no command selects stays as it was.
    ASSERT_TRUE(MakeQuadrants(unixFolder + "/6.png"));
    ASSERT_TRUE(MakeQuadrants(expected + "/6.png"));

    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = OpenBrowser(program);
    ASSERT_NE(frame, nullptr);
    for (const auto& c : cases) {
        ThumbnailMenu(program, frame, c.file);
        Keys(kRotateAndFlip);
        Keys(c.keys);
        const std::string result = unixFolder + "/" + c.file;
        std::string verdict;
        WaitUntil([&] { return (verdict = ComparePixels(result, expected + "/" + c.file)) == "identical"; }, 60000,
                  300);
        EXPECT_EQ("identical", verdict) << c.file << " against convert " << c.oracle;
        // The progress dialog has closed itself and given the frame back.
        EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(frame) != FALSE; })) << c.file;
        EXPECT_TRUE(program.OtherWindows(frame).empty()) << c.file;
    }
    EXPECT_EQ("identical", ComparePixels(unixFolder + "/6.png", expected + "/6.png"));
    SaveShot(frame, "browser-after-flips");
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

TEST_F(ToolCommandsTest, AFlipOfManyFilesRunsUnderTheProgressDialogNamedAfterTheCommand)
{
    const int kFiles = 12;
    ASSERT_TRUE(RunQuiet("/usr/bin/convert -size 1600x1200 gradient:red-blue PNG24:'" + expected + "/big.png'"));
    for (int i = 0; i < kFiles; ++i)
        ASSERT_TRUE(RunQuiet("cp '" + expected + "/big.png' '" + unixFolder + "/big" + std::to_string(10 + i) + ".png'"));
    ASSERT_TRUE(RunQuiet("/usr/bin/convert '" + expected + "/big.png' -flip PNG24:'" + expected + "/flipped.png'"));

    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = OpenBrowser(program);
    ASSERT_NE(frame, nullptr);
    MenuOnEveryThumbnail(program, frame);
    Keys(kRotateAndFlip);
    Keys({VK_DOWN, VK_RETURN});  // "Flip Vertically"

    // The progress dialog shows the task's name while the job runs.
    const int kTaskNameText = 1132;
    HWND progress = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (HWND window : program.Windows())
            if (window != frame && FindDescendant(window, kTaskNameText))
                progress = window;
        return progress != nullptr;
    })) << "no progress dialog";
    HWND name = FindDescendant(progress, kTaskNameText);
    char text[128] = "";
    ::SendMessageA(name, WM_GETTEXT, sizeof text, (LPARAM)text);
    EXPECT_STREQ("Flip Vertically", text);
    EXPECT_FALSE(::IsWindowEnabled(frame)) << "the frame must wait for the job";
    SaveShot(progress, "flip-progress");
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(progress) || !::IsWindowVisible(progress); }, 60000));
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(frame) != FALSE; }));
    for (int i = 0; i < kFiles; ++i) {
        const std::string file = unixFolder + "/big" + std::to_string(10 + i) + ".png";
        EXPECT_EQ("identical", ComparePixels(file, expected + "/flipped.png")) << file;
    }
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

TEST_F(ToolCommandsTest, BrowserToolsOpenTheirWindowsOnlyWithSomethingToWorkOn)
{
    ASSERT_TRUE(MakeQuadrants(unixFolder + "/a.png"));
    // Six pages: frames can be extracted from it, not from a.png.
    ASSERT_TRUE(RunQuiet("/usr/bin/convert -size 40x30 xc:red xc:lime xc:blue xc:yellow xc:cyan xc:magenta '" +
                         unixFolder + "/b.tif'"));
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = OpenBrowser(program);
    ASSERT_NE(frame, nullptr);
    HWND toolbar = FindDescendant(frame, kStandardToolBarId);
    ASSERT_NE(toolbar, nullptr);

    enum Trigger { kEmailButton, kPrintButton, kMenuPrint, kMenuExtract };
    const struct
    {
        const char* what;
        Trigger trigger;
        const char* file;     // null: nothing selected
        const char* caption;  // null: nothing opens
    } cases[] = {
        {"e-mail button, nothing selected", kEmailButton, nullptr, nullptr},
        {"print button, nothing selected", kPrintButton, nullptr, nullptr},
        {"e-mail button", kEmailButton, "a.png", "E-Mail Image Wizard"},
        {"print button", kPrintButton, "a.png", "Print"},
        {"print from the thumbnail menu", kMenuPrint, "a.png", "Print"},
        {"extract frames of a one-frame picture", kMenuExtract, "a.png", nullptr},
        {"extract frames of six pages", kMenuExtract, "b.tif", "Extract Frames"},
    };
    for (const auto& c : cases) {
        if (c.file == nullptr) {
            ClearSelection(frame);
        } else if (c.trigger != kMenuPrint && c.trigger != kMenuExtract) {
            BringToFront(frame);
            Click(CentreOf(ThumbnailRect(program, frame, RowOfName(program, frame, c.file))));
        }
        switch (c.trigger) {
        case kEmailButton:
        case kPrintButton: {
            const RECT button = ToolbarButtonRect(program, toolbar, c.trigger == kEmailButton ? kEmailCommand
                                                                                             : kPrintCommand);
            ASSERT_GT(button.right, button.left) << c.what;
            Click(CentreOf(button));
            break;
        }
        case kMenuPrint:
            ThumbnailMenu(program, frame, c.file);
            Keys({VK_UP, VK_UP, VK_UP, VK_RETURN});
            break;
        case kMenuExtract:
            ThumbnailMenu(program, frame, c.file);
            Keys({VK_UP, VK_UP, VK_UP, VK_UP, VK_RETURN});
            break;
        }
        if (c.caption == nullptr) {
            // A click on another thumbnail comes after the command in the
            // program's input, so once the list shows that thumbnail
            // selected the command has been handled (a menu left open by a
            // disabled item is closed by the click, which goes on to the
            // list). A window the command opened by mistake stays: a modal
            // one even takes the click from the disabled frame.
            const int later = RowOfName(program, frame, "b.tif");
            ASSERT_GE(later, 0);
            ASSERT_FALSE(RowSelected(frame, later)) << c.what;
            Click(CentreOf(ThumbnailRect(program, frame, later)));
            EXPECT_TRUE(WaitUntil([&] { return RowSelected(frame, later); }, kTimeoutMs))
                << c.what << ": the click after the command never reached the list";
            EXPECT_TRUE(program.OtherWindows(frame).empty())
                << c.what << ": opened " << ::testing::PrintToString(program.OtherWindows(frame));
            continue;
        }
        HWND window = program.WaitForTitled(c.caption, frame);
        ASSERT_NE(window, nullptr) << c.what << ": no window \"" << c.caption << "\", only "
                                   << ::testing::PrintToString(program.OtherWindows(frame));
        EXPECT_FALSE(::IsWindowEnabled(frame)) << c.what << ": the frame must wait behind the tool";
        std::string shot = std::string("browser-") + c.what;
        for (char& ch : shot)
            if (ch == ' ' || ch == ',')
                ch = '-';
        SaveShot(window, shot);
        CloseWithEscape(window, frame, c.what);
    }
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

TEST_F(ToolCommandsTest, EditorMailsAndPrintsTheShownPicture)
{
    ASSERT_TRUE(MakeQuadrants(unixFolder + "/a.png"));
    const std::string picture = folder + "\\a.png";
    const struct
    {
        const char* what;
        WORD mnemonic;  // in the File menu
        const char* caption;
    } cases[] = {
        {"email image", 'E', "E-Mail Image Wizard"},
        {"print image", 'P', "Print"},
    };
    Program program("\"" + picture + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = OpenEditor(program, picture);
    ASSERT_NE(frame, nullptr);
    for (const auto& c : cases) {
        ASSERT_TRUE(BringToFront(frame)) << c.what;
        Chord(VK_MENU, 'F');
        ASSERT_NE(WaitForPopupMenu(program), nullptr) << c.what << ": Alt+F opened no menu";
        Key(c.mnemonic);
        HWND window = program.WaitForTitled(c.caption, frame);
        ASSERT_NE(window, nullptr) << c.what << ": no window \"" << c.caption << "\", only "
                                   << ::testing::PrintToString(program.OtherWindows(frame));
        EXPECT_FALSE(::IsWindowEnabled(frame)) << c.what;
        std::string shot = std::string("editor-") + c.what;
        for (char& ch : shot)
            if (ch == ' ')
                ch = '-';
        SaveShot(window, shot);
        CloseWithEscape(window, frame, c.what);
    }
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

} // namespace
