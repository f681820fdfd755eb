// Where the program's dialogs open: the real program in a process of its
// own, its frame placed away from the screen's middle, each dialog opened as
// a user opens it (its menu with the keyboard) and its place read from the
// screen. Every kind - a dialog of the program,
// a property sheet, a wizard, the system's Open and Save As dialogs, a
// message box - opens centred over the window it came from, not in the
// screen's corner nor in the screen's middle.
#include <gtest/gtest.h>

#include <windows.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tests/ui/UiTestSupport.h"

using namespace apptest;

namespace {

const char kProgramKey[] = "Software\\Orvane";
const LONG kTolerance = 3; // pixels: rounding of odd sizes

// ---- The program's windows ----

std::string ClassOf(HWND window)
{
    char name[64] = "";
    ::GetClassNameA(window, name, sizeof name);
    return name;
}

// The program's visible dialog-class top-level windows.
std::vector<HWND> DialogsOf(const ProgramProcess& program)
{
    std::vector<HWND> dialogs;
    for (HWND window : program.Windows())
        if (ClassOf(window) == "#32770" && (::GetWindowLongA(window, GWL_STYLE) & WS_CHILD) == 0)
            dialogs.push_back(window);
    return dialogs;
}

// A dialog of the program that `before` did not have, once it shows.
HWND WaitForNewDialog(const ProgramProcess& program, const std::vector<HWND>& before)
{
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND dialog : DialogsOf(program)) {
                bool known = false;
                for (HWND old : before)
                    known = known || old == dialog;
                if (!known)
                    found = dialog;
            }
            return program.HasEnded() || found != nullptr;
        },
        15000);
    return found;
}

POINT Middle(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool CentredOver(const RECT& window, const RECT& owner)
{
    const POINT a = Middle(window), b = Middle(owner);
    return labs(a.x - b.x) <= kTolerance && labs(a.y - b.y) <= kTolerance;
}

std::string Describe(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// ---- How each dialog is opened ----

enum class Opener
{
    kMenuBar,       // Alt+key on the frame, then keys
    kHelpThenLeft,  // the browser's Tools menu has no mnemonic: Help, then Left
    kKeysInDialog,  // keys in the dialog the previous case left open
};

struct Case
{
    const char* what;
    bool editor;
    Opener opener;
    WORD barKey;
    std::vector<WORD> keys;
    bool closeAfter; // Escape, back to the frame (else the next case starts here)
};

void Open(HWND frame, HWND from, const Case& c)
{
    if (c.opener == Opener::kKeysInDialog) {
        ::SetForegroundWindow(from);
        WaitUntil([&] { return ::GetForegroundWindow() == from; }, 30000);
        Keys(c.keys);
        return;
    }
    ::SetForegroundWindow(frame);
    WaitUntil([&] { return ::GetForegroundWindow() == frame; }, 30000);
    Chord(VK_MENU, c.barKey);
    if (c.opener == Opener::kHelpThenLeft)
        Key(VK_LEFT);
    Keys(c.keys);
}

class DialogPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        folder = MakeTempFolder("orvane-placement");
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(WriteBmp(folder + "\\a.bmp", 64, 48, RGB(200, 40, 40)));
        ASSERT_TRUE(WriteBmp(folder + "\\b.bmp", 48, 64, RGB(40, 40, 200)));
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        RemoveTree(folder);
    }

    // The browser on the folder or the editor on a.bmp, once its caption
    // shows what it opened.
    HWND OpenFrame(ProgramProcess& program, bool editor)
    {
        return WaitForCaption(program, editor ? folder + "\\a.bmp" : "Orvane - " + folder);
    }

    std::string folder;
};

TEST_F(DialogPlacementTest, EveryKindOfDialogOpensCentredOverTheWindowItCameFrom)
{
    const Case cases[] = {
        // A dialog of the program's own (it centred itself before).
        {"About", false, Opener::kMenuBar, 'H', {'A'}, true},
        // Property sheets.
        {"Application Options", false, Opener::kHelpThenLeft, 'H', {VK_DOWN, VK_RETURN}, true},
        {"Customize", false, Opener::kMenuBar, 'V', {VK_RIGHT, VK_UP, VK_RETURN}, true},
        // A wizard.
        {"the e-mail wizard", false, Opener::kMenuBar, 'F', {VK_RETURN}, false},
        // Next twice, nothing typed: the contents page refuses with a box
        // over the wizard.
        {"a message box over the e-mail wizard", false, Opener::kKeysInDialog, 0, {VK_RETURN, VK_RETURN}, true},
        // The system's file dialogs, from the editor.
        {"Open", true, Opener::kMenuBar, 'F', {'O'}, true},
        {"Save As", true, Opener::kMenuBar, 'F', {'A'}, true},
    };
    for (bool editor : {false, true}) {
        ProgramProcess program("\"" + (editor ? folder + "\\a.bmp" : folder) + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = OpenFrame(program, editor);
        ASSERT_NE(frame, nullptr) << (editor ? "editor" : "browser");
        // Away from the screen's middle, and larger than every dialog, so
        // that "over the frame" and "in the screen's middle" differ.
        ::ShowWindow(frame, SW_RESTORE);
        const RECT placed = {24, 24, 24 + 900, 24 + 760};
        ::SetWindowPos(frame, nullptr, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                       SWP_NOZORDER);
        ASSERT_TRUE(WaitUntil([&] {
            const RECT now = ScreenRect(frame);
            return ::EqualRect(&placed, &now) != FALSE;
        }, 30000))
            << Describe(ScreenRect(frame));

        HWND from = frame;
        for (const Case& c : cases) {
            if (c.editor != editor)
                continue;
            SCOPED_TRACE(c.what);
            const RECT owner = ScreenRect(from);
            const std::vector<HWND> before = DialogsOf(program);
            Open(frame, from, c);
            HWND dialog = WaitForNewDialog(program, before);
            ASSERT_NE(dialog, nullptr) << "it did not open";
            RECT shown = {};
            EXPECT_TRUE(WaitUntil([&] { return CentredOver(shown = ScreenRect(dialog), owner); }, 30000))
                << "opened at " << Describe(shown) << ", over " << Describe(owner);
            const RECT screen = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
            EXPECT_FALSE(CentredOver(shown, screen)) << "the test's frame is centred on the screen";
            if (const char* dir = getenv("ORVANE_SCREENSHOT_DIR")) {
                std::string name = std::string("placement-") + c.what;
                for (char& ch : name)
                    if (ch == ' ')
                        ch = '-';
                uitest::SaveScreenArea(::GetDesktopWindow(), std::string(dir) + "/" + name + ".bmp");
            }
            if (!c.closeAfter) {
                from = dialog;
                continue;
            }
            // Escape closes it and every dialog it came from, back to the frame.
            while (!DialogsOf(program).empty()) {
                // The one that takes input: a box before the wizard under it.
                HWND top = DialogsOf(program).front();
                for (HWND open : DialogsOf(program))
                    if (::IsWindowEnabled(open))
                        top = open;
                ::SetForegroundWindow(top);
                WaitUntil([&] { return ::GetForegroundWindow() == top; }, 30000);
                Key(VK_ESCAPE);
                ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(top) || !::IsWindowVisible(top); }, 30000))
                    << "Escape left a dialog open";
            }
            ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(frame) != FALSE; }, 30000));
            from = frame;
        }
        ::SetForegroundWindow(frame);
        WaitUntil([&] { return ::GetForegroundWindow() == frame; }, 30000);
        Chord(VK_MENU, VK_F4);
        EXPECT_TRUE(program.WaitForEnd());
    }
}

} // namespace
