// Names in letters outside the Western code page typed into the real
// program's fields, each UTF-16 unit a key as an input method sends it (the
// emoji's surrogates one after the other): into the address bar, where Enter
// shows the folder of that name; into the label edit F2 opens, where Enter
// renames the file on disk; into a modal dialog's edit. Each field is read
// back as the program holds it (UTF-8, its code page), the file by its name
// on disk.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <stdlib.h>
#include <algorithm>
#include <string>
#include <vector>

#include "res/options_ids.h"
#include "tests/SampleNames.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramSession.h"

using namespace apptest;


namespace {

const int kBrowserWndId = 0xE900;
const int kThumbnailListId = 108;
const int kAddressBarId = 125;

std::wstring Wide(const std::string& utf8)
{
    std::vector<WCHAR> units(utf8.size() + 1);
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), units.data(), (int)units.size());
    return std::wstring(units.begin(), units.begin() + (n > 0 ? n : 0));
}

// Whether a file of that name is on disk, asked in UTF-16 so that the
// answer does not hang on this process's code page.
bool ExistsOnDisk(const std::string& utf8Path)
{
    const std::wstring wide = Wide(utf8Path);
    std::vector<WCHAR> path(wide.begin(), wide.end());
    path.push_back(0);
    return ::GetFileAttributesW(path.data()) != INVALID_FILE_ATTRIBUTES;
}

// A control's text as the program holds it: its ANSI form, UTF-8.
std::string ControlText(HWND control)
{
    char text[2048] = "";
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG, 5000, &copied);
    return text;
}

// The text over whatever the field holds, the field holding the keyboard.
void TypeOver(const std::string& text)
{
    Key(VK_END);
    KeyEvent(VK_SHIFT, true);
    Key(VK_HOME);
    KeyEvent(VK_SHIFT, false);
    Type(text);
}

// F2 on the list's first row, which shows `label`: the label edit, once it
// holds the keyboard and the label; null when it did not open.
HWND EditLabelWithF2(HWND listWnd, const RemoteList& list, const std::string& label)
{
    if (!ClickForKeyboard(listWnd, [&] { return CentreOf(list.ScreenRectOf(0)); }) ||
        !WaitUntil([&] { return list.Selected() == std::vector<std::string>{label}; }))
        return nullptr;
    Key(VK_F2);
    HWND edit = nullptr;
    const bool open = WaitUntil([&] {
        edit = (HWND)::SendMessageA(listWnd, LVM_GETEDITCONTROL, 0, 0);
        return edit != nullptr && HasKeyboard(edit) && ControlText(edit) == label;
    });
    return open ? edit : nullptr;
}

class TypedNamesProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(65001u, ::GetACP()) << "the test reads UTF-8 through the A functions";
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        folder = MakeTempFolder("orvane-typed");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        RemoveTree(folder);
    }

    std::string folder;
};

TEST_F(TypedNamesProgramTest, AFolderNameTypedIntoTheAddressBarIsShownWithEnter)
{
    for (const auto& sample : kSampleNames)
        ASSERT_TRUE(::CreateDirectoryA((folder + "\\" + sample.text).c_str(), nullptr)) << sample.language;
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = program.WaitForFrame(folder);
    ASSERT_NE(nullptr, frame);
    HWND address = FindChild(frame, kAddressBarId);
    HWND field = address ? FindChild(address, 0, "Edit") : nullptr;
    ASSERT_NE(nullptr, field);

    for (const auto& sample : kSampleNames) {
        SCOPED_TRACE(sample.language);
        const std::string target = folder + "\\" + sample.text;
        ASSERT_TRUE(ClickForKeyboard(field, [&] { return CentreOf(ScreenRect(field)); }))
            << "the address field did not take the keyboard";
        TypeOver(target);
        EXPECT_TRUE(WaitUntil([&] { return ControlText(field) == target; })) << ControlText(field);
        Key(VK_RETURN);
        EXPECT_TRUE(WaitUntil([&] { return Title(frame) == "Orvane - " + target; })) << Title(frame);
    }
    // Each folder entered is an item of the drop-down list, its name whole.
    const std::vector<std::string> items = AddressItems(address, program.Id());
    for (const auto& sample : kSampleNames)
        EXPECT_NE(std::find(items.begin(), items.end(), folder + "\\" + sample.text), items.end())
            << sample.language << " is not whole among " << ::testing::PrintToString(items);
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

TEST_F(TypedNamesProgramTest, ANameTypedIntoTheLabelEditOfF2RenamesTheFile)
{
    ASSERT_TRUE(WriteBmp(folder + "\\picture.bmp", 64, 48, RGB(40, 90, 200)));
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = program.WaitForFrame(folder);
    ASSERT_NE(nullptr, frame);
    HWND browser = FindChild(frame, kBrowserWndId);
    HWND listWnd = browser ? FindChild(browser, kThumbnailListId, WC_LISTVIEWA) : nullptr;
    ASSERT_NE(nullptr, listWnd);
    RemoteList list(listWnd, program.Id());
    ASSERT_TRUE(list.Usable());

    // The one file, renamed from each name to the next. The label edit
    // offers the name without its extension selected: typing replaces it.
    std::string current = "picture.bmp";
    for (const auto& sample : kSampleNames) {
        SCOPED_TRACE(sample.language);
        ASSERT_TRUE(WaitUntil([&] { return list.Count() == 1 && list.RowOf(current) == 0; }))
            << "the list does not show " << current;
        HWND edit = EditLabelWithF2(listWnd, list, current);
        ASSERT_NE(nullptr, edit) << "no label edit";
        Type(sample.text);
        const std::string renamed = std::string(sample.text) + ".bmp";
        EXPECT_TRUE(WaitUntil([&] { return ControlText(edit) == renamed; })) << ControlText(edit);
        Key(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return ExistsOnDisk(folder + "\\" + renamed); })) << "no file " << renamed;
        EXPECT_FALSE(ExistsOnDisk(folder + "\\" + current));
        current = renamed;
    }
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

// The message box the program shows with that caption, or null.
HWND MessageBoxOf(const Program& program, const char* caption)
{
    for (HWND window : program.Windows()) {
        char cls[32] = "";
        ::GetClassNameA(window, cls, sizeof cls);
        if (strcmp(cls, "#32770") == 0 && Title(window) == caption && ::GetDlgItem(window, 0xFFFF) != nullptr)
            return window;
    }
    return nullptr;
}

// Names F2 cannot give a file: longer than the disk's 255 bytes in fewer
// UTF-16 units than the system's checks count (Wine cut them at 255 bytes
// with the extension, and the picture left the list), or a device's. Each
// is refused with the reason, and the label edit opens again with the name
// typed, for the user to mend; the file keeps its name on disk.
TEST_F(TypedNamesProgramTest, ANameF2CannotGiveIsRefusedAndTheEditOpensAgainWithIt)
{
    ASSERT_TRUE(WriteBmp(folder + "\\picture.bmp", 64, 48, RGB(40, 90, 200)));
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = program.WaitForFrame(folder);
    ASSERT_NE(nullptr, frame);
    HWND browser = FindChild(frame, kBrowserWndId);
    HWND listWnd = browser ? FindChild(browser, kThumbnailListId, WC_LISTVIEWA) : nullptr;
    ASSERT_NE(nullptr, listWnd);
    RemoteList list(listWnd, program.Id());
    ASSERT_TRUE(list.Usable());
    ASSERT_TRUE(WaitUntil([&] { return list.Count() == 1 && list.RowOf("picture.bmp") == 0; }));

    const struct
    {
        const char* what;
        std::string typed; // over the name, before the extension the edit keeps
        const char* says;
    } cases[] = {
        {"140 Greek letters", Repeated("Ελλάδα", 23) + "Ελ", "284 bytes"},
        {"90 Japanese letters", Repeated("東京の写真", 18), "274 bytes"},
        {"a device", "con", "name CON,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string label = c.typed + ".bmp";
        HWND edit = EditLabelWithF2(listWnd, list, "picture.bmp");
        ASSERT_NE(nullptr, edit) << "no label edit";
        Type(c.typed);
        ASSERT_TRUE(WaitUntil([&] { return ControlText(edit) == label; })) << ControlText(edit);
        Key(VK_RETURN);

        HWND box = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (box = MessageBoxOf(program, "Rename")) != nullptr; }))
            << "no reason given; on disk: " << ::testing::PrintToString(FolderEntries(folder));
        char text[2048] = "";
        ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        EXPECT_NE(std::string::npos, std::string(text).find(c.says)) << text;
        const char* dir = getenv("ORVANE_BINARY_DIR");
        const std::string shots = std::string(dir != nullptr ? dir : ".") + "/f2-refused-";
        uitest::SaveScreenArea(box, shots + "box-" + std::to_string(&c - cases) + ".bmp");
        ::SetForegroundWindow(box);
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == box; }));
        Key(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));

        // The edit again, holding the name typed, the keyboard in it.
        HWND again = nullptr;
        EXPECT_TRUE(WaitUntil([&] {
            again = (HWND)::SendMessageA(listWnd, LVM_GETEDITCONTROL, 0, 0);
            return again != nullptr && HasKeyboard(again) && ControlText(again) == label;
        })) << "the label edit did not open again with the name";
        if (again != nullptr) {
            uitest::SaveScreenArea(frame, shots + std::to_string(&c - cases) + ".bmp");
            Key(VK_ESCAPE);
            ASSERT_TRUE(WaitUntil([&] { return ::SendMessageA(listWnd, LVM_GETEDITCONTROL, 0, 0) == 0; }));
        }
        EXPECT_EQ(std::vector<std::string>{"picture.bmp"}, FolderEntries(folder));
        EXPECT_EQ(0, list.RowOf("picture.bmp"));
    }
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

TEST_F(TypedNamesProgramTest, ANameTypedIntoAModalDialogsEditArrivesWhole)
{
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started()) << ProgramPath();
    HWND frame = program.WaitForFrame(folder);
    ASSERT_NE(nullptr, frame);

    // Tools (left of Help) > Options (above the last item), its first
    // page's start folder.
    ::SetForegroundWindow(frame);
    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == frame; }));
    Chord(VK_MENU, 'H');
    HWND menu = WaitForPopupMenu(program);
    ASSERT_NE(nullptr, menu);
    Key(VK_LEFT);
    ASSERT_NE(nullptr, WaitForPopupMenu(program, menu));
    Keys({VK_END, VK_UP, VK_RETURN});
    HWND sheet = WaitForCaption(program, "Application Options");
    ASSERT_NE(nullptr, sheet) << "no options sheet";
    HWND field = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (field = FindDescendant(sheet, IDC_OPT_START_FOLDER)) != nullptr; }));
    // The edit takes a folder once "Special folder" is chosen.
    HWND special = FindDescendant(sheet, IDC_OPT_SPECIAL_FOLDER);
    ASSERT_NE(nullptr, special);
    if (!::IsWindowEnabled(field))
        Click(CentreOf(ScreenRect(special)));
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(field); })) << "the start folder cannot be typed";

    for (const auto& sample : kSampleNames) {
        SCOPED_TRACE(sample.language);
        ASSERT_TRUE(ClickForKeyboard(field, [&] { return CentreOf(ScreenRect(field)); }));
        const std::string typed = std::string("C:\\") + sample.text;
        TypeOver(typed);
        EXPECT_TRUE(WaitUntil([&] { return ControlText(field) == typed; })) << ControlText(field);
    }
    // Escape still closes the dialog: a key that is not a character.
    Key(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(sheet); })) << "Escape left the dialog";
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

} // namespace
