// Customize in the real program, driven from another process with real
// mouse and keys: the frame's customise command opens the sheet with its
// pages while the browser and its panes are disabled and the bars stay
// live; the user drags "Select All" onto the standard toolbar and "Copy"
// into the open File menu, resets the menu, gives "Status Bar" Ctrl+Shift+B,
// turns on large icons and text labels, picks Slide and no shadows and
// closes. The new button and the shortcut work at once; after Alt+F4 the
// registry export of "Browser" holds each choice, and a second start finds
// everything as it was left.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <stdio.h>
#include <string.h>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "res/customize_commands_ids.h"
#include "res/customize_keyboard_ids.h"
#include "res/customize_menu_ids.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/CustomizeSheetSupport.h"
#include "tests/app/ProgramInputSupport.h"
#include "tests/app/ProgramSession.h"

using namespace apptest;

namespace {

const int kBrowserWndId = 0xE900;
const int kThumbnailListId = 108;
const int kToolBarId = 0xE800;
const int kStatusBarId = 0xE801;
const int kMenuBarId = 0xE806;
const int kPaneIds[] = {120, 32803, 32804};  // preview, browse, basket
const UINT kCustomize = 32770;
const UINT kGoUp = 32907;
const UINT kSelectAll = 32993;
const UINT kAbout = 57664;
const UINT kCopy = 32925;
const UINT kStatusBarCommand = 59393;

// ---- The sheet, read and driven from outside ----

// Picks an entry of a drop-down list as a user does: a click opens it, a
// click on the entry picks it.
bool PickComboEntry(Program& program, HWND combo, const std::string& entry)
{
    const int index = IndexOfText(ComboBoxTexts(combo), entry);
    if (index < 0)
        return false;
    Click(CentreOf(ScreenRect(combo)));
    HWND dropped = nullptr;
    if (!WaitUntil([&] { return (dropped = program.WindowOfClass("ComboLBox")) != nullptr; }))
        return false;
    RECT row = ListBoxRowRect(dropped, index);
    Click(CentreOf(row));
    return WaitUntil([&] { return (int)::SendMessageA(combo, CB_GETCURSEL, 0, 0) == index; });
}

// The text of the program's tooltip on show, empty when none shows.
std::string ShownTipOf(const Program& program)
{
    for (HWND w : program.Windows()) {
        char cls[64] = "";
        ::GetClassNameA(w, cls, sizeof(cls));
        if (::lstrcmpiA(cls, TOOLTIPS_CLASSA) != 0)
            continue;
        // WM_GETTEXT itself: GetWindowText does not ask a window of another
        // process, and a tooltip keeps its text apart from its caption.
        char text[256] = "";
        ::SendMessageA(w, WM_GETTEXT, sizeof(text), (LPARAM)text);
        return text;
    }
    return "";
}

// The pointer goes from About, whose tip shows, to a dropped button:
// About's tip does not stay, nor come back, over it.
void ExpectNoTipOfAboutOver(const Program& program, HWND toolbar, const RECT& dropped, const char* when)
{
    MoveTo(CentreOf(ToolbarButtonRect(program, toolbar, kAbout)));
    std::string tip;
    EXPECT_TRUE(WaitUntil([&] { return (tip = ShownTipOf(program)) == "About (F1)"; })) << when << ": " << tip;
    DWORD delay = 500; // the tooltip's own, as it answers
    for (HWND w : program.Windows()) {
        char cls[64] = "";
        ::GetClassNameA(w, cls, sizeof(cls));
        if (::lstrcmpiA(cls, TOOLTIPS_CLASSA) == 0)
            delay = (DWORD)::SendMessageA(w, TTM_GETDELAYTIME, TTDT_INITIAL, 0);
    }
    MoveTo(CentreOf(dropped));
    // Once the program has taken the move, what its tip shows stays as it
    // is for several times the tooltip's delay: About's would have come back.
    EXPECT_TRUE(WaitUntilStill(toolbar, [&] { return ShownTipOf(program); }, 4 * delay + 500)) << when;
    EXPECT_EQ(ShownTipOf(program).find("About"), std::string::npos) << "over the dropped button " << when;
}

// ---- The registry export ----

typedef std::vector<BYTE> Bytes;
// Key path below the exported key ("" for the key itself) -> value -> bytes.
typedef std::map<std::string, std::map<std::string, Bytes>> Export;

// The full path of the first key named `name` below `path`.
bool FindKey(const std::string& path, const std::string& name, std::string* found)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char sub[256];
    bool done = false;
    for (DWORD i = 0; !done; ++i) {
        DWORD length = sizeof(sub);
        if (::RegEnumKeyExA(key, i, sub, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (::lstrcmpiA(sub, name.c_str()) == 0) {
            *found = path + "\\" + sub;
            done = true;
        } else {
            done = FindKey(path + "\\" + sub, name, found);
        }
    }
    ::RegCloseKey(key);
    return done;
}

// Runs the prefix's reg.exe and waits for it.
bool RunReg(const std::string& arguments)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    std::string line = "reg.exe " + arguments;
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    if (!::CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &startup, &info))
        return false;
    ::WaitForSingleObject(info.hProcess, 30000);
    DWORD code = 1;
    ::GetExitCodeProcess(info.hProcess, &code);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return code == 0;
}

// "reg export" of the key, parsed: hex and dword values as bytes, strings
// as their characters.
Export ExportKey(const std::string& keyPath, const std::string& file)
{
    Export result;
    if (!RunReg("export \"HKCU\\" + keyPath + "\" \"" + file + "\" /y"))
        return result;
    HANDLE h = ::CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return result;
    std::vector<BYTE> raw(::GetFileSize(h, nullptr));
    DWORD read = 0;
    ::ReadFile(h, raw.data(), (DWORD)raw.size(), &read, nullptr);
    ::CloseHandle(h);
    // UTF-16 with a byte-order mark; the names here are ASCII.
    std::string text;
    for (size_t i = 2; i + 1 < raw.size(); i += 2)
        text += raw[i + 1] == 0 ? (char)raw[i] : '?';
    // Continued lines ("\\" at the end) joined.
    std::vector<std::string> lines;
    std::string current;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        size_t first = line.find_first_not_of(' ');
        line = first == std::string::npos ? "" : line.substr(first);
        current += line;
        if (!current.empty() && current.back() == '\\' && current[0] != '[') {
            current.pop_back();
            continue;
        }
        lines.push_back(current);
        current.clear();
    }
    const std::string root = "[HKEY_CURRENT_USER\\" + keyPath;
    std::string section;
    for (const std::string& line : lines) {
        if (line.size() > 1 && line[0] == '[') {
            section = line.compare(0, root.size(), root) == 0 ? line.substr(root.size(), line.size() - root.size() - 1)
                                                              : line;
            if (!section.empty() && section[0] == '\\')
                section.erase(0, 1);
            continue;
        }
        if (line.size() < 3 || line[0] != '"')
            continue;
        const size_t close = line.find("\"=");
        if (close == std::string::npos)
            continue;
        const std::string name = line.substr(1, close - 1);
        const std::string data = line.substr(close + 2);
        Bytes bytes;
        if (data.compare(0, 6, "dword:") == 0) {
            const DWORD value = strtoul(data.c_str() + 6, nullptr, 16);
            bytes.assign(reinterpret_cast<const BYTE*>(&value), reinterpret_cast<const BYTE*>(&value) + 4);
        } else if (data.compare(0, 3, "hex") == 0) {
            for (size_t at = data.find(':') + 1; at + 1 < data.size() + 1; at += 3)
                bytes.push_back((BYTE)strtoul(data.substr(at, 2).c_str(), nullptr, 16));
        } else if (data.size() >= 2 && data[0] == '"') {
            bytes.assign(data.begin() + 1, data.end() - 1);
        }
        result[section][name] = bytes;
    }
    return result;
}

// The section of the export whose path ends with `suffix`.
const std::map<std::string, Bytes>* SectionEndingWith(const Export& exported, const std::string& suffix)
{
    for (const auto& entry : exported)
        if (entry.first.size() >= suffix.size() &&
            entry.first.compare(entry.first.size() - suffix.size(), suffix.size(), suffix) == 0)
            return &entry.second;
    return nullptr;
}

DWORD DwordOf(const std::map<std::string, Bytes>* values, const char* name)
{
    if (values == nullptr || values->count(name) == 0 || values->at(name).size() != 4)
        return 0xFFFFFFFF;
    DWORD value = 0;
    memcpy(&value, values->at(name).data(), 4);
    return value;
}

bool Contains(const Bytes& bytes, const Bytes& part)
{
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

int Occurrences(const Bytes& bytes, const Bytes& part)
{
    int count = 0;
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), part.begin(), part.end())) != bytes.end(); ++at)
        count++;
    return count;
}

Bytes WordBytes(UINT value)
{
    return {(BYTE)(value & 0xFF), (BYTE)((value >> 8) & 0xFF), (BYTE)((value >> 16) & 0xFF),
            (BYTE)((value >> 24) & 0xFF)};
}

// The text-labels flag of a toolbar's "Buttons" record: the 32-bit value
// just before its stored name.
DWORD TextLabelsOf(const Bytes& buttons, const std::string& name)
{
    Bytes stored;
    stored.push_back((BYTE)name.size());
    stored.insert(stored.end(), name.begin(), name.end());
    auto at = std::search(buttons.begin(), buttons.end(), stored.begin(), stored.end());
    if (at == buttons.end() || at - buttons.begin() < 4)
        return 0xFFFFFFFF;
    DWORD value = 0;
    memcpy(&value, &*(at - 4), 4);
    return value;
}

class CustomizeProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        folder = MakeTempFolder("orvane-customize");
        ASSERT_FALSE(folder.empty());
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
            ASSERT_TRUE(WriteBmp(folder + "\\" + name, 48, 32, RGB(40, 120, 200)));
    }
    void TearDown() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kProgramKey);
        RemoveTree(folder);
    }

    std::string folder;
};

TEST_F(CustomizeProgramTest, ChoicesMadeInCustomizeWorkAtOnceAndAfterARestart)
{
    {
        Program program("\"" + folder + "\"");
        ASSERT_TRUE(program.Started()) << ProgramPath();
        HWND frame = program.WaitForFrame(folder);
        ASSERT_NE(frame, nullptr);
        HWND toolbar = FindChild(frame, kToolBarId);
        HWND menuBar = FindChild(frame, kMenuBarId);
        HWND statusBar = FindChild(frame, kStatusBarId);
        HWND browser = FindChild(frame, kBrowserWndId);
        ASSERT_TRUE(toolbar && menuBar && statusBar && browser);

        // The command comes as View > Toolbars > Customize... sends it (the
        // menus themselves are driven in MainFrameTest).
        ::PostMessageA(frame, WM_COMMAND, kCustomize, 0);
        HWND sheet = WaitForTitledWindow(program, "Customize");
        ASSERT_NE(sheet, nullptr) << "Customize did not open";
        HWND tabs = FindChild(sheet, 0, "SysTabControl32");
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(SheetTabTexts(program, tabs),
                  (std::vector<std::string>{"Commands", "Toolbars", "Keyboard", "Menu", "Options"}));
        EXPECT_FALSE(::IsWindowEnabled(browser)) << "the browser window is disabled";
        for (int id : kPaneIds) {
            HWND pane = FindChild(frame, id);
            if (pane != nullptr)
                EXPECT_FALSE(::IsWindowEnabled(pane) && ::IsWindowEnabled(::GetParent(pane))) << "pane " << id;
        }
        EXPECT_TRUE(::IsWindowEnabled(toolbar));
        EXPECT_TRUE(::IsWindowEnabled(menuBar));
        WaitForStillScreen(frame);
        SaveScreen(ScreenRect(frame), "CustomizeProgramTest_sheet.bmp");

        // The sheet opens over the bars: the user moves it down by its caption.
        const RECT placed = ScreenRect(sheet);
        const RECT frameRect = ScreenRect(frame);
        ASSERT_TRUE(HandDrag(POINT{placed.left + 60, placed.top + 8},
                             POINT{placed.left + 60 + (frameRect.right - placed.right) / 2,
                                   frameRect.bottom - (placed.bottom - placed.top) + 8},
                             [&](HCURSOR) { return ScreenRect(sheet).top > placed.top + 100; }))
            << "the sheet did not move";

        // Commands: "Select All" of "Edit" dragged onto the standard toolbar, after Up.
        HWND commandsPage = ShowSheetPage(program, sheet, "Commands");
        ASSERT_NE(commandsPage, nullptr);
        HWND categories = FindChild(commandsPage, IDC_UI_COMMAND_CATEGORIES);
        HWND commands = FindChild(commandsPage, IDC_UI_COMMAND_LIST);
        ASSERT_TRUE(categories && commands);
        const std::vector<std::string> categoryNames = ListBoxTexts(categories);
        const int edit = IndexOfText(categoryNames, "Edit");
        ASSERT_GE(edit, 0) << ::testing::PrintToString(categoryNames);
        Click(CentreOf(ListBoxRowRect(categories, edit)));
        int selectAll = -1;
        ASSERT_TRUE(WaitUntil([&] { return (selectAll = IndexOfText(ListBoxTexts(commands), "Select All")) >= 0; }));
        ::SendMessageA(commands, LB_SETTOPINDEX, selectAll, 0);
        const RECT up = ToolbarButtonRect(program, toolbar, kGoUp);
        ASSERT_FALSE(::IsRectEmpty(&up));
        ASSERT_TRUE(HandDrag(CentreOf(ListBoxRowRect(commands, selectAll)), POINT{up.right - 3, (up.top + up.bottom) / 2}));
        RECT added = {};
        EXPECT_TRUE(WaitUntil([&] { return !::IsRectEmpty(&(added = ToolbarButtonRect(program, toolbar, kSelectAll))); }))
            << "Select All is not on the toolbar";
        EXPECT_EQ(added.left, up.right) << "right after Up";
        ExpectNoTipOfAboutOver(program, toolbar, added, "in Customize");

        // "Copy" of "Edit" dragged into the open File menu, then "Default
        // Menu" reset: the File menu is the resource's again.
        const int copy = IndexOfText(ListBoxTexts(commands), "Copy");
        ASSERT_GE(copy, 0);
        ::SendMessageA(commands, LB_SETTOPINDEX, copy, 0);
        RemoteBlock block(program.Id());
        RECT fileTitle = {};
        block.Send(menuBar, TB_GETITEMRECT, 0, fileTitle, &fileTitle);
        ::MapWindowPoints(menuBar, nullptr, reinterpret_cast<POINT*>(&fileTitle), 2);
        const std::vector<HWND> shown = program.Windows();
        Click(CentreOf(fileTitle));
        HWND fileMenu = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            for (HWND w : program.Windows()) {
                char cls[64] = "";
                ::GetClassNameA(w, cls, sizeof(cls));
                if (std::find(shown.begin(), shown.end(), w) == shown.end() && ::lstrcmpiA(cls, TOOLTIPS_CLASSA) != 0)
                    fileMenu = w;
            }
            return fileMenu != nullptr;
        })) << "the File menu did not open";
        // Without a window manager on the test display the click on the
        // frame raises it over the sheet it owns; a desktop keeps owned
        // windows above their owner, so the sheet is put back on top here.
        // (The system sends the move to the sheet's thread and waits.)
        ::SetWindowPos(sheet, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ASSERT_TRUE(HandDrag(CentreOf(ListBoxRowRect(commands, copy)),
                             POINT{(fileTitle.left + fileTitle.right) / 2 + 10, fileTitle.bottom + 14}));

        HWND menuPage = ShowSheetPage(program, sheet, "Menu");
        ASSERT_NE(menuPage, nullptr);
        Click(CentreOf(ScreenRect(FindChild(menuPage, IDC_UI_MENU_RESET))));
        HWND question = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            for (HWND w : program.Windows())
                if (w != frame && w != sheet && FindChild(w, IDYES) != nullptr)
                    question = w;
            return question != nullptr;
        })) << "no reset question";
        Click(CentreOf(ScreenRect(FindChild(question, IDYES))));
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(question); }));

        // Menu: Slide and no shadows.
        EXPECT_TRUE(PickComboEntry(program, FindChild(menuPage, IDC_UI_MENU_ANIMATIONS), "Slide"));
        HWND shadows = FindChild(menuPage, IDC_UI_MENU_SHADOWS);
        if (::SendMessageA(shadows, BM_GETCHECK, 0, 0) == BST_CHECKED)
            Click(CentreOf(ScreenRect(shadows)));
        EXPECT_TRUE(WaitUntil([&] { return ::SendMessageA(shadows, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }));

        // Keyboard: Ctrl+Shift+B for "Status Bar" of "View".
        HWND keyboardPage = ShowSheetPage(program, sheet, "Keyboard");
        ASSERT_NE(keyboardPage, nullptr);
        ASSERT_TRUE(PickComboEntry(program, FindChild(keyboardPage, IDC_UI_KEY_CATEGORY), "View"));
        HWND keyCommands = FindChild(keyboardPage, IDC_UI_KEY_COMMANDS);
        int statusRow = -1;
        ASSERT_TRUE(WaitUntil(
            [&] { return (statusRow = IndexOfText(ListBoxTexts(keyCommands), "Status Bar")) >= 0; }));
        Click(CentreOf(ListBoxRowRect(keyCommands, statusRow)));
        HWND newKey = FindChild(keyboardPage, IDC_UI_KEY_NEW_KEY);
        Click(CentreOf(ScreenRect(newKey)));
        // In one batch: Wine takes the modifier state from X again at the
        // next pointer event, which could come between modifiers sent apart
        // and the key.
        uitest::SendWithModifier(VK_CONTROL, {uitest::KeyInput(VK_SHIFT, TRUE), uitest::KeyInput('B', TRUE),
                                              uitest::KeyInput('B', FALSE), uitest::KeyInput(VK_SHIFT, FALSE)});
        HWND assign = FindChild(keyboardPage, IDC_UI_KEY_ASSIGN);
        ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(assign) != FALSE; })) << "Assign stays disabled";
        Click(CentreOf(ScreenRect(assign)));
        EXPECT_TRUE(WaitUntil(
            [&] { return ListBoxTexts(FindChild(keyboardPage, IDC_UI_KEY_CURRENT_KEYS)).size() == 1; }));

        // Toolbars: text labels for the standard toolbar.
        HWND toolbarsPage = ShowSheetPage(program, sheet, "Toolbars");
        ASSERT_NE(toolbarsPage, nullptr);
        HWND bars = FindChild(toolbarsPage, IDC_UI_TOOLBAR_LIST);
        const std::vector<std::string> barNames = ListBoxTexts(bars);
        const int standard = IndexOfText(barNames, "Standard");
        ASSERT_GE(standard, 0) << ::testing::PrintToString(barNames);
        // The browser window's own bar is listed by its name.
        EXPECT_GE(IndexOfText(barNames, "Folder View"), 0) << ::testing::PrintToString(barNames);
        EXPECT_LT(IndexOfText(barNames, "<Untitled>"), 0) << ::testing::PrintToString(barNames);
        RECT row = ListBoxRowRect(bars, standard);
        Click(POINT{row.left + 40, (row.top + row.bottom) / 2});
        HWND labels = FindChild(toolbarsPage, IDC_UI_TOOLBAR_TEXT_LABELS);
        ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(labels) != FALSE; }));
        Click(CentreOf(ScreenRect(labels)));
        EXPECT_TRUE(WaitUntil([&] { return ::SendMessageA(labels, BM_GETCHECK, 0, 0) == BST_CHECKED; }));

        // Options: large icons.
        HWND optionsPage = ShowSheetPage(program, sheet, "Options");
        ASSERT_NE(optionsPage, nullptr);
        HWND large = FindChild(optionsPage, IDC_UI_OPT_LARGE_ICONS);
        Click(CentreOf(ScreenRect(large)));
        EXPECT_TRUE(WaitUntil([&] { return ::SendMessageA(large, BM_GETCHECK, 0, 0) == BST_CHECKED; }));

        // Close.
        Click(CentreOf(ScreenRect(FindChild(sheet, IDCANCEL))));
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(sheet); })) << "Close left the sheet open";
        EXPECT_TRUE(::IsWindowEnabled(browser));

        // The new button selects every thumbnail.
        HWND list = FindChild(browser, kThumbnailListId);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 3; }));
        RECT selectButton = ToolbarButtonRect(program, toolbar, kSelectAll);
        ASSERT_FALSE(::IsRectEmpty(&selectButton));
        ExpectNoTipOfAboutOver(program, toolbar, selectButton, "after Customize");
        Click(CentreOf(selectButton));
        EXPECT_TRUE(WaitUntil([&] { return ::SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) == 3; }))
            << "the new button did not select every thumbnail";

        // Ctrl+Shift+B hides the status bar and shows it again.
        Click(CentreOf(ScreenRect(list)));
        for (BOOL shown : {FALSE, TRUE}) {
            KeyEvent(VK_CONTROL, true);
            KeyEvent(VK_SHIFT, true);
            Key('B');
            KeyEvent(VK_SHIFT, false);
            KeyEvent(VK_CONTROL, false);
            EXPECT_TRUE(WaitUntil([&] { return (::IsWindowVisible(statusBar) != FALSE) == (shown != FALSE); }))
                << (shown ? "not shown again" : "not hidden");
        }

        ASSERT_TRUE(CloseWithAltF4(program, frame)) << "Alt+F4 did not end the program";
    }

    // What "Browser" holds, value by value, as reg export writes it.
    std::string browserKey;
    ASSERT_TRUE(FindKey(kProgramKey, "Browser", &browserKey));
    const Export exported = ExportKey(browserKey, folder + "\\browser.reg");
    ASSERT_FALSE(exported.empty()) << "reg export gave nothing";

    const auto* keyboard = SectionEndingWith(exported, "ORKeyboard-0");
    ASSERT_NE(keyboard, nullptr);
    ASSERT_EQ(keyboard->count("Accelerators"), 1u);
    const Bytes accelerators = keyboard->at("Accelerators");
    const Bytes resourceEntry = {0x01, 0x00, 0x70, 0x00, 0x40, 0xE1};  // F1: About (the resource's entry)
    const Bytes newEntry = {0x0D, 0x00, 0x42, 0x00, 0x01, 0xE8};       // Ctrl+Shift+B: Status Bar
    ASSERT_GE(accelerators.size(), 12u);
    EXPECT_TRUE(Contains(Bytes(accelerators.begin(), accelerators.end() - 6), resourceEntry))
        << "the resource's entries first";
    EXPECT_EQ(Bytes(accelerators.end() - 6, accelerators.end()), newEntry);

    const auto* parameters = SectionEndingWith(exported, "ORToolbarParameters");
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(DwordOf(parameters, "LargeIcons"), 1u);
    EXPECT_EQ(DwordOf(parameters, "MenuAnimation"), 2u);
    EXPECT_EQ(DwordOf(parameters, "MenuShadows"), 0u);

    const std::map<std::string, Bytes>* standardBar = nullptr;
    const std::map<std::string, Bytes>* menuBarState = nullptr;
    for (const auto& entry : exported) {
        auto name = entry.second.find("Name");
        auto buttons = entry.second.find("Buttons");
        if (name == entry.second.end() || buttons == entry.second.end())
            continue;
        const std::string barName(name->second.begin(), name->second.end());
        if (barName == "Standard")
            standardBar = &entry.second;
        else if (Contains(buttons->second, WordBytes(57665)))  // Exit: only in the menu bar's File menu
            menuBarState = &entry.second;
    }
    ASSERT_NE(standardBar, nullptr);
    EXPECT_TRUE(Contains(standardBar->at("Buttons"), WordBytes(kSelectAll)));
    EXPECT_EQ(TextLabelsOf(standardBar->at("Buttons"), "Standard"), 1u);
    ASSERT_NE(menuBarState, nullptr);
    EXPECT_EQ(Occurrences(menuBarState->at("Buttons"), WordBytes(kCopy)), 1)
        << "Copy only in Edit: the one dropped into File went with the reset";

    // A second start: as left, and the shortcut works.
    Program program("\"" + folder + "\"");
    ASSERT_TRUE(program.Started());
    HWND frame = program.WaitForFrame(folder);
    ASSERT_NE(frame, nullptr);
    HWND toolbar = FindChild(frame, kToolBarId);
    HWND statusBar = FindChild(frame, kStatusBarId);
    HWND list = FindChild(FindChild(frame, kBrowserWndId), kThumbnailListId);
    ASSERT_TRUE(toolbar && statusBar && list);
    RECT up = ToolbarButtonRect(program, toolbar, kGoUp);
    RECT selectButton = {};
    ASSERT_TRUE(WaitUntil([&] { return !::IsRectEmpty(&(selectButton = ToolbarButtonRect(program, toolbar, kSelectAll))); }));
    EXPECT_EQ(selectButton.left, up.right) << "still right after Up";
    EXPECT_GE(selectButton.bottom - selectButton.top, 32) << "large icons with text labels";
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 3; }));
    Click(CentreOf(ScreenRect(list)));
    WaitForStillScreen(frame);
    SaveScreen(ScreenRect(frame), "CustomizeProgramTest_restart.bmp");
    ASSERT_TRUE(::IsWindowVisible(statusBar));
    KeyEvent(VK_CONTROL, true);
    KeyEvent(VK_SHIFT, true);
    Key('B');
    KeyEvent(VK_SHIFT, false);
    KeyEvent(VK_CONTROL, false);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(statusBar); })) << "the shortcut did not survive";
    EXPECT_TRUE(CloseWithAltF4(program, frame));
}

} // namespace
