// The Keyboard page of Customize in the customise test application, driven
// by real clicks and keys: the key-capture field, assigning and removing a
// shortcut that the frame then runs at once, Reset All, a frame whose last
// shortcut is gone, a keyboard manager that refuses a table, a customised
// frame that is not the main window, and the number-pad key names.
#include "CustomizeTestApp.h"

#include <string>
#include <vector>

#include "res/customize_keyboard_ids.h"
#include "ui/customize/KeyCaptureEdit.h"
#include "ui/customize/KeyboardManager.h"
#include "ui/customize/KeyboardPage.h"

using namespace uitest;

namespace {

std::string KeyText(BYTE flags, WORD key)
{
    const ACCEL entry = {flags, key, 0};
    CString text;
    CUIAccelKeyFormatter(&entry).ToText(text);
    return (LPCSTR)text;
}

std::vector<ACCEL> Entries(HACCEL table) { return CUIAccelManager::CopyEntries(table); }

bool HasEntry(HACCEL table, BYTE flags, WORD key, WORD cmd)
{
    for (const ACCEL& e : Entries(table))
        if ((e.fVirt & ~FNOINVERT) == flags && e.key == key && e.cmd == cmd)
            return true;
    return false;
}

std::string WindowText(HWND window)
{
    char text[256] = {};
    ::GetWindowTextA(window, text, (int)sizeof(text));
    return text;
}

// A keyboard manager that refuses every table, as when the frame cannot
// take one; it stands in for the application's while it lives.
class CRefusingAccelManager : public CUIAccelManager
{
public:
    CRefusingAccelManager() : m_previous(g_keyboardManager) {}
    ~CRefusingAccelManager() override { g_keyboardManager = m_previous; }
    BOOL SetAccelerators(CDocTemplate*, const ACCEL*, int, CFrameWnd*) override
    {
        refused++;
        return FALSE;
    }
    int refused = 0;

private:
    CUIAccelManager* m_previous;
};

class KeyboardPageTest : public CustomizeTestApp
{
protected:
    KeyboardPageTest() : CustomizeTestApp("KeyboardPage") {}

    void TearDown() override
    {
        CustomizeTestApp::TearDown();
        CUIAccelManager::FreeAcceleratorCopies();
    }

    // Opens Customize on the Keyboard page; null when it is not there.
    CUIKeyboardPage* OpenPage()
    {
        sheet = OpenCustomize();
        if (sheet == nullptr || sheet->GetKeyboardPage() == nullptr ||
            sheet->GetPageIndex(sheet->GetKeyboardPage()) < 0)
            return nullptr;
        page = sheet->GetKeyboardPage();
        sheet->SetActivePage(page);
        Pump(100);
        // Every command is in "All Commands".
        if (!ChooseInCombo(IDC_UI_KEY_CATEGORY, sheet->GetAllCommandsName()))
            return nullptr;
        return page;
    }

    HWND Item(int id) const { return ::GetDlgItem(page->GetSafeHwnd(), id); }

    CPoint Centre(HWND window, const RECT& rect) const
    {
        POINT p = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ::ClientToScreen(window, &p);
        return CPoint(p.x, p.y);
    }

    void ClickItem(int id)
    {
        RECT rect;
        ::GetClientRect(Item(id), &rect);
        Click(Centre(Item(id), rect));
    }

    // Clicks the row of a list box whose item is that command (the rows'
    // data are the sheet's buttons).
    bool ClickCommand(UINT command)
    {
        HWND list = Item(IDC_UI_KEY_COMMANDS);
        const int count = (int)::SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (int row = 0; row < count; row++) {
            auto* button = reinterpret_cast<CUIToolbarButton*>(::SendMessageA(list, LB_GETITEMDATA, row, 0));
            if (button == nullptr || button->m_nID != command)
                continue;
            ::SendMessageA(list, LB_SETTOPINDEX, row, 0);
            RECT rect;
            ::SendMessageA(list, LB_GETITEMRECT, row, (LPARAM)&rect);
            Click(Centre(list, rect));
            return (int)::SendMessageA(list, LB_GETCURSEL, 0, 0) == row;
        }
        return false;
    }

    // Opens a drop-down list and clicks the row with that text.
    bool ChooseInCombo(int id, LPCSTR text)
    {
        HWND combo = Item(id);
        const int row = (int)::SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
        if (row < 0)
            return false;
        ClickItem(id);
        COMBOBOXINFO info = {};
        info.cbSize = sizeof(info);
        ::GetComboBoxInfo(combo, &info);
        if (!PumpUntil([&] { return ::IsWindowVisible(info.hwndList) != FALSE; }))
            return false;
        RECT rect;
        ::SendMessageA(info.hwndList, LB_GETITEMRECT, row, (LPARAM)&rect);
        Click(Centre(info.hwndList, rect));
        return (int)::SendMessageA(combo, CB_GETCURSEL, 0, 0) == row;
    }

    // Clicks into the key field and presses the modifiers and the key.
    void TypeShortcut(std::vector<WORD> modifiers, WORD key, BOOL clickFirst = TRUE)
    {
        if (clickFirst)
            ClickItem(IDC_UI_KEY_NEW_KEY);
        ChordWith(modifiers, key);
    }

    std::string FieldText() const { return WindowText(Item(IDC_UI_KEY_NEW_KEY)); }
    std::string AssignedTo() const { return WindowText(Item(IDC_UI_KEY_ASSIGNED_TO)); }
    BOOL Enabled(int id) const { return ::IsWindowEnabled(Item(id)); }

    std::vector<std::string> CurrentKeys() const
    {
        std::vector<std::string> keys;
        HWND list = Item(IDC_UI_KEY_CURRENT_KEYS);
        const int count = (int)::SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (int row = 0; row < count; row++) {
            char text[128] = {};
            ::SendMessageA(list, LB_GETTEXT, row, (LPARAM)text);
            keys.push_back(text);
        }
        return keys;
    }

    bool ClickCurrentKey(const std::string& text)
    {
        HWND list = Item(IDC_UI_KEY_CURRENT_KEYS);
        const int row = (int)::SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text.c_str());
        if (row < 0)
            return false;
        RECT rect;
        ::SendMessageA(list, LB_GETITEMRECT, row, (LPARAM)&rect);
        Click(Centre(list, rect));
        return (int)::SendMessageA(list, LB_GETCURSEL, 0, 0) == row;
    }

    // Clicks Reset All and answers the question with the key (Y or N)
    // from another thread while the message box holds this one.
    void ResetAll(WORD answer)
    {
        RECT rect;
        ::GetClientRect(Item(IDC_UI_KEY_RESET_ALL), &rect);
        ClickAndPlay(Centre(Item(IDC_UI_KEY_RESET_ALL), rect), {KeyInput(answer, TRUE), KeyInput(answer, FALSE)});
        PumpUntilInputHandled();
    }

    // Typed in the frame with Ctrl held.
    void PressInFrame(WORD key, BOOL shift)
    {
        ::SetForegroundWindow(frame->GetSafeHwnd());
        frame->SetFocus();
        PumpUntil([&] {
            const HWND focus = ::GetFocus();
            return focus == frame->GetSafeHwnd() || ::IsChild(frame->GetSafeHwnd(), focus);
        });
        if (shift)
            ChordWith({VK_CONTROL, VK_SHIFT}, key);
        else
            Chord(VK_CONTROL, key);
        // The chord taken, and the command it posted handled.
        ASSERT_TRUE(InputTaken::Wait(frame->GetSafeHwnd()));
        ASSERT_TRUE(PumpUntilPostedHandled(frame->GetSafeHwnd()));
    }

    CUIToolbarCustomize* sheet = nullptr;
    CUIKeyboardPage* page = nullptr;
};

TEST_F(KeyboardPageTest, KeyFieldRecordsWhatTheUserPresses)
{
    Load();
    ASSERT_NE(OpenPage(), nullptr);
    ASSERT_TRUE(ClickCommand(ID_T_ZOOM_IN));
    EXPECT_TRUE(Enabled(IDC_UI_KEY_NEW_KEY)) << "a command is selected";
    EXPECT_FALSE(::IsWindowVisible(Item(IDC_UI_KEY_ASSIGNED_LABEL)));

    // A click arms the field: the very next key counts.
    TypeShortcut({VK_CONTROL, VK_SHIFT}, VK_F5);
    EXPECT_EQ(FieldText(), KeyText(FVIRTKEY | FCONTROL | FSHIFT, VK_F5));
    CString unassigned;
    unassigned.LoadString(IDS_UI_UNASSIGNED);
    EXPECT_EQ(AssignedTo(), std::string(unassigned));
    EXPECT_TRUE(::IsWindowVisible(Item(IDC_UI_KEY_ASSIGNED_LABEL)));
    EXPECT_TRUE(Enabled(IDC_UI_KEY_ASSIGN));

    // Escape without a modifier clears it and stays.
    Key(VK_ESCAPE);
    EXPECT_EQ(FieldText(), "");
    EXPECT_FALSE(Enabled(IDC_UI_KEY_ASSIGN));
    EXPECT_EQ(::GetFocus(), Item(IDC_UI_KEY_NEW_KEY));

    // A modifier alone shows its name and "+", and the next key completes.
    KeyEvent(VK_CONTROL, TRUE);
    EXPECT_EQ(FieldText(), KeyText(FCONTROL, 27) );
    Key('Q');
    KeyEvent(VK_CONTROL, FALSE);
    EXPECT_EQ(FieldText(), KeyText(FVIRTKEY | FCONTROL, 'Q'));

    // Escape after a complete key clears it too.
    Key(VK_ESCAPE);
    EXPECT_EQ(FieldText(), "");

    // Reached by Tab, the field lets the Tab pass unrecorded; the next key
    // is the user's.
    ::SetFocus(Item(IDC_UI_KEY_CURRENT_KEYS));
    Pump(50);
    Key(VK_TAB);
    ASSERT_EQ(::GetFocus(), Item(IDC_UI_KEY_NEW_KEY)) << "Tab moves into the field";
    EXPECT_EQ(FieldText(), "") << "the Tab that brought the focus";
    Key(VK_F7);
    EXPECT_EQ(FieldText(), KeyText(FVIRTKEY, VK_F7));
    // Tab without a modifier leaves the field empty and moves on.
    Key(VK_TAB);
    EXPECT_EQ(FieldText(), "");
    EXPECT_NE(::GetFocus(), Item(IDC_UI_KEY_NEW_KEY));

    // Focus given without a click or Tab: the first key only arms.
    ::SetFocus(Item(IDC_UI_KEY_NEW_KEY));
    Pump(50);
    Key(VK_F8);
    EXPECT_NE(FieldText(), KeyText(FVIRTKEY, VK_F8)) << "the first key arms the field";
    EXPECT_FALSE(Enabled(IDC_UI_KEY_ASSIGN));
    Key(VK_F9);
    EXPECT_EQ(FieldText(), KeyText(FVIRTKEY, VK_F9));
}

// A key bound in the selected table shows its command and cannot be
// assigned; the same key is free in another owner's table.
TEST_F(KeyboardPageTest, BoundKeyShowsItsCommandAndCannotBeAssigned)
{
    Load();
    std::vector<ACCEL> keys = Entries(frame->m_hAccelTable);
    keys.push_back({FVIRTKEY | FCONTROL | FNOINVERT, 'K', ID_T_OPEN});
    ASSERT_TRUE(g_keyboardManager->SetAccelerators(nullptr, keys.data(), (int)keys.size(), frame));
    ASSERT_NE(OpenPage(), nullptr);
    ASSERT_TRUE(ClickCommand(ID_T_ZOOM_IN));
    TypeShortcut({VK_CONTROL}, 'N');
    EXPECT_EQ(FieldText(), KeyText(FVIRTKEY | FCONTROL, 'N'));
    LPCSTR newName = sheet->GetCommandName(ID_T_NEW);
    ASSERT_NE(newName, nullptr);
    EXPECT_EQ(AssignedTo(), std::string(newName));
    EXPECT_FALSE(Enabled(IDC_UI_KEY_ASSIGN));
    ClickItem(IDC_UI_KEY_ASSIGN);
    EXPECT_FALSE(HasEntry(frame->m_hAccelTable, FVIRTKEY | FCONTROL, 'N', ID_T_ZOOM_IN));

    // An entry that differs only by FNOINVERT is the same key.
    TypeShortcut({VK_CONTROL}, 'K');
    LPCSTR openName = sheet->GetCommandName(ID_T_OPEN);
    ASSERT_NE(openName, nullptr);
    EXPECT_EQ(AssignedTo(), std::string(openName));
    EXPECT_FALSE(Enabled(IDC_UI_KEY_ASSIGN));

    // The template's table has no Ctrl+N.
    HWND owners = Item(IDC_UI_KEY_OWNER);
    int templateRow = -1;
    for (int row = 0; row < (int)::SendMessageA(owners, CB_GETCOUNT, 0, 0); row++)
        if (::SendMessageA(owners, CB_GETITEMDATA, row, 0) == (LRESULT)docTemplate)
            templateRow = row;
    ASSERT_GE(templateRow, 0) << "the multi-document template is an owner";
    char name[128] = {};
    ::SendMessageA(owners, CB_GETLBTEXT, templateRow, (LPARAM)name);
    ASSERT_TRUE(ChooseInCombo(IDC_UI_KEY_OWNER, name));
    ASSERT_TRUE(ClickCommand(ID_T_ZOOM_IN));
    TypeShortcut({VK_CONTROL}, 'N');
    CString unassigned;
    unassigned.LoadString(IDS_UI_UNASSIGNED);
    EXPECT_EQ(AssignedTo(), std::string(unassigned));
    EXPECT_TRUE(Enabled(IDC_UI_KEY_ASSIGN));
    ClickItem(IDC_UI_KEY_ASSIGN);
    EXPECT_TRUE(HasEntry(docTemplate->m_hAccelTable, FVIRTKEY | FCONTROL, 'N', ID_T_ZOOM_IN));
    EXPECT_TRUE(HasEntry(frame->m_hAccelTable, FVIRTKEY | FCONTROL, 'N', ID_T_NEW)) << "the frame's stays";
}

TEST_F(KeyboardPageTest, AssignedShortcutRunsAtOnceAndRemovedOneStops)
{
    Load();
    ASSERT_NE(OpenPage(), nullptr);
    ASSERT_TRUE(ClickCommand(ID_T_ZOOM_IN));
    TypeShortcut({VK_CONTROL, VK_SHIFT}, 'B');
    ASSERT_TRUE(Enabled(IDC_UI_KEY_ASSIGN));
    ClickItem(IDC_UI_KEY_ASSIGN);
    const std::string shown = KeyText(FVIRTKEY | FCONTROL | FSHIFT, 'B');
    EXPECT_EQ(CurrentKeys(), std::vector<std::string>{shown});
    EXPECT_EQ(FieldText(), "") << "the field is cleared after Assign";
    EXPECT_TRUE(HasEntry(frame->m_hAccelTable, FVIRTKEY | FCONTROL | FSHIFT, 'B', ID_T_ZOOM_IN));

    // Customize closed, the frame runs the new shortcut.
    sheet->DestroyWindow();
    Pump(100);
    frame->commands.clear();
    PressInFrame('B', TRUE);
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_T_ZOOM_IN}) << "the new shortcut runs in the frame";

    // Saved by the workspace: the resource's entries, then the new one.
    ASSERT_TRUE(workspace.SaveState("Browser"));
    RawValue raw = ReadRaw(Base() + "\\Browser\\ORKeyboardManager\\ORKeyboard-0", "Accelerators");
    if (!raw.found)
        raw = ReadRaw(Base() + "\\Browser\\ORKeyboard-0", "Accelerators");
    ASSERT_TRUE(raw.found);
    ASSERT_EQ(raw.bytes.size(), 24u);
    EXPECT_EQ(Hex(Bytes(raw.bytes.end() - 6, raw.bytes.end())),
              Hex(Bytes{0x0D, 0, 'B', 0, ID_T_ZOOM_IN & 0xFF, ID_T_ZOOM_IN >> 8}));

    ASSERT_NE(OpenPage(), nullptr);
    ASSERT_TRUE(ClickCommand(ID_T_ZOOM_IN));
    ASSERT_TRUE(ClickCurrentKey(shown));
    ASSERT_TRUE(Enabled(IDC_UI_KEY_REMOVE));
    ClickItem(IDC_UI_KEY_REMOVE);
    EXPECT_TRUE(CurrentKeys().empty());
    EXPECT_FALSE(HasEntry(frame->m_hAccelTable, FVIRTKEY | FCONTROL | FSHIFT, 'B', ID_T_ZOOM_IN));
    sheet->DestroyWindow();
    Pump(100);
    frame->commands.clear();
    PressInFrame('B', TRUE);
    EXPECT_TRUE(frame->commands.empty()) << "the removed shortcut runs nothing";
}

TEST_F(KeyboardPageTest, ResetAllAsksThenReloadsTheResourceTable)
{
    Load();
    const std::vector<ACCEL> resource = Entries(frame->m_hAccelTable);
    ASSERT_EQ(resource.size(), 3u);
    ASSERT_NE(OpenPage(), nullptr);
    ASSERT_TRUE(ClickCommand(ID_T_ZOOM_IN));
    TypeShortcut({VK_CONTROL, VK_SHIFT}, 'B');
    ClickItem(IDC_UI_KEY_ASSIGN);
    ASSERT_EQ(Entries(frame->m_hAccelTable).size(), 4u);

    ResetAll('N');
    EXPECT_EQ(Entries(frame->m_hAccelTable).size(), 4u) << "No keeps the change";
    EXPECT_EQ(CurrentKeys().size(), 1u);

    ResetAll('Y');
    EXPECT_EQ(Entries(frame->m_hAccelTable).size(), 3u) << "Yes reloads the resource";
    EXPECT_FALSE(HasEntry(frame->m_hAccelTable, FVIRTKEY | FCONTROL | FSHIFT, 'B', ID_T_ZOOM_IN));
    EXPECT_TRUE(CurrentKeys().empty()) << "the lists follow the reloaded table";
    EXPECT_EQ(page->GetWorkingEntries().size(), 3u);
}

// Once every shortcut of the frame is removed, in this run or stored so in
// an earlier one, the page and its "Default" row stay, and Reset All
// brings the resource's shortcuts back.
TEST_F(KeyboardPageTest, FrameWithoutShortcutsKeepsTheDefaultRow)
{
    Load();
    ASSERT_NE(OpenPage(), nullptr);
    // The user removes the three shortcuts one by one.
    for (UINT command : {(UINT)ID_T_NEW, (UINT)ID_T_SAVE, (UINT)ID_T_UNDO}) {
        ASSERT_TRUE(ClickCommand(command)) << command;
        std::vector<std::string> keys = CurrentKeys();
        ASSERT_EQ(keys.size(), 1u) << command;
        ASSERT_TRUE(ClickCurrentKey(keys[0]));
        ClickItem(IDC_UI_KEY_REMOVE);
    }
    EXPECT_EQ(frame->m_hAccelTable, nullptr);
    ASSERT_TRUE(workspace.SaveState("Browser"));
    sheet->DestroyWindow();
    Pump(100);

    CString defaultName;
    defaultName.LoadString(IDS_UI_DEFAULT_ACCELERATORS);
    struct Case
    {
        const char* what;
        bool restart;
    } cases[] = {{"reopened in the same run", false}, {"after a restart", true}};
    for (const Case& c : cases) {
        if (c.restart) {
            CloseAfterInput(frame);
            Load();
            // The frame may have loaded the state as it was made.
            if (frame->m_hAccelTable != nullptr)
                ASSERT_TRUE(workspace.LoadState("Browser"));
            ASSERT_EQ(frame->m_hAccelTable, nullptr) << "the stored empty table";
        }
        ASSERT_NE(OpenPage(), nullptr) << c.what << ": the Keyboard page is there";
        HWND owners = Item(IDC_UI_KEY_OWNER);
        const int row = (int)::SendMessageA(owners, CB_GETCURSEL, 0, 0);
        char name[64] = {};
        ::SendMessageA(owners, CB_GETLBTEXT, row, (LPARAM)name);
        EXPECT_STREQ(name, defaultName) << c.what;
        EXPECT_TRUE(page->GetWorkingEntries().empty()) << c.what;
        ResetAll('Y');
        EXPECT_EQ(Entries(frame->m_hAccelTable).size(), 3u) << c.what;
        EXPECT_EQ(page->GetWorkingEntries().size(), 3u) << c.what;
        ASSERT_TRUE(ClickCommand(ID_T_NEW));
        EXPECT_EQ(CurrentKeys(), std::vector<std::string>{KeyText(FVIRTKEY | FCONTROL, 'N')}) << c.what;
        if (!c.restart) {
            // Empty again for the restart.
            ASSERT_TRUE(g_keyboardManager->SetAccelerators(nullptr, nullptr, 0, frame));
            ASSERT_TRUE(workspace.SaveState("Browser"));
        }
        sheet->DestroyWindow();
        Pump(100);
    }
}

// When the manager refuses a table the lists show the installed one.
TEST_F(KeyboardPageTest, RefusedTableLeavesTheListsAsInstalled)
{
    Load();
    ASSERT_NE(OpenPage(), nullptr);
    CRefusingAccelManager refusing;
    ASSERT_TRUE(ClickCommand(ID_T_ZOOM_IN));
    TypeShortcut({VK_CONTROL, VK_SHIFT}, 'B');
    ClickItem(IDC_UI_KEY_ASSIGN);
    EXPECT_EQ(refusing.refused, 1);
    EXPECT_TRUE(CurrentKeys().empty()) << "no shortcut shown that is not installed";
    EXPECT_EQ(page->GetWorkingEntries().size(), 3u);
    EXPECT_FALSE(HasEntry(frame->m_hAccelTable, FVIRTKEY | FCONTROL | FSHIFT, 'B', ID_T_ZOOM_IN));

    ASSERT_TRUE(ClickCommand(ID_T_NEW));
    ASSERT_TRUE(ClickCurrentKey(KeyText(FVIRTKEY | FCONTROL, 'N')));
    ClickItem(IDC_UI_KEY_REMOVE);
    EXPECT_EQ(refusing.refused, 2);
    EXPECT_EQ(CurrentKeys(), std::vector<std::string>{KeyText(FVIRTKEY | FCONTROL, 'N')}) << "still installed";
    EXPECT_EQ(page->GetWorkingEntries().size(), 3u);
}

// The customised frame is not the main window: its table changes and is
// reset, the main window's stays.
TEST_F(KeyboardPageTest, ChangesGoToTheCustomisedFrameNotTheMainWindow)
{
    CMenuTestFrame* mainWindow = new CMenuTestFrame;
    ASSERT_TRUE(mainWindow->LoadFrame(IDR_MENU_TEST_FRAME, WS_OVERLAPPEDWINDOW));
    const std::vector<ACCEL> mainKeys = {{FVIRTKEY | FALT, 'M', ID_T_ABOUT}};
    ASSERT_TRUE(g_keyboardManager->SetAccelerators(nullptr, mainKeys.data(), 1, mainWindow));
    Load();
    m_app.m_pMainWnd = mainWindow;

    ASSERT_NE(OpenPage(), nullptr);
    ASSERT_TRUE(ClickCommand(ID_T_ZOOM_IN));
    TypeShortcut({VK_CONTROL, VK_SHIFT}, 'B');
    ClickItem(IDC_UI_KEY_ASSIGN);
    EXPECT_TRUE(HasEntry(frame->m_hAccelTable, FVIRTKEY | FCONTROL | FSHIFT, 'B', ID_T_ZOOM_IN));
    EXPECT_EQ(Entries(mainWindow->m_hAccelTable).size(), 1u) << "the main window's table after Assign";

    ResetAll('Y');
    EXPECT_EQ(Entries(frame->m_hAccelTable).size(), 3u);
    EXPECT_FALSE(HasEntry(frame->m_hAccelTable, FVIRTKEY | FCONTROL | FSHIFT, 'B', ID_T_ZOOM_IN));
    EXPECT_EQ(Entries(mainWindow->m_hAccelTable).size(), 1u) << "the main window's table after Reset All";

    m_app.m_pMainWnd = frame;
    CloseAfterInput(mainWindow);
}

// Under X11 the number-pad digits have no driver name: the field and the
// list name them, with the modifier in front.
TEST_F(KeyboardPageTest, NumberPadDigitsAreNamedInTheFieldAndList)
{
    Load();
    ASSERT_NE(OpenPage(), nullptr);
    ASSERT_TRUE(ClickCommand(ID_T_ZOOM_IN));
    TypeShortcut({VK_CONTROL}, VK_NUMPAD1);
    const std::string expected = KeyText(FVIRTKEY | FCONTROL, VK_NUMPAD1);
    EXPECT_EQ(FieldText(), expected);
    EXPECT_NE(FieldText().back(), '+') << FieldText();
    ClickItem(IDC_UI_KEY_ASSIGN);
    EXPECT_EQ(CurrentKeys(), std::vector<std::string>{expected});

    // For the eyes: the page with its lists filled.
    ::system("import -window root /tmp/c-keyboard-page.png 2>/dev/null");
}

} // namespace
