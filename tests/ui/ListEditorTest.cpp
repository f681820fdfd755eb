// The edit list box on its own, in a top-level window of the test, driven
// by real keys and clicks: the caption buttons and their tooltips, the
// button shortcuts (Insert, Delete, Alt+Up, Alt+Down, the last two arriving
// as system keys that the list view reports to nobody), in-place editing
// started by Space, F2, a double click or a second click, and what the
// derived class is told.
#include "UiTestSupport.h"
#include "InputSupport.h"

#include <stdlib.h>
#include <memory>
#include <string>
#include <vector>

#include "res/customize_tools_ids.h"
#include "ui/customize/KeyboardManager.h"
#include "ui/customize/ListEditor.h"
#include "ui/looks/Button.h"

using namespace uitest;

namespace {

// An editor that writes down what it is told.
class CRecordingListEditor : public CUIListEditor
{
public:
    // One entry per callback, as "what:index", in the order the calls arrive. Make builds a new
    // editor, so each run starts with an empty log, and the expected logs show that rows put in by
    // AddItem from code leave no entry.
    std::vector<std::string> log;

    void OnAfterAddItem(int index) override { Note("add", index); }
    void OnAfterRenameItem(int index) override { Note("rename", index); }
    void OnAfterMoveItemUp(int index) override { Note("up", index); }
    void OnAfterMoveItemDown(int index) override { Note("down", index); }
    // TRUE lets the removal go ahead. The note is taken while the row is still there, so its index
    // is the row's place before the removal.
    BOOL OnBeforeRemoveItem(int index) override
    {
        Note("remove", index);
        return TRUE;
    }

private:
    // Note("add", 3) stores "add:3", the form that the expected logs are written in.
    void Note(const char* what, int index) { log.push_back(std::string(what) + ":" + std::to_string(index)); }
};

class ListEditorTest : public ::testing::Test
{
protected:
    void SetUp() override { Make(); }
    void TearDown() override { Destroy(); }

    // A fresh window and editor with the rows A, B, C.
    void Make()
    {
        host.reset(new CWnd);
        editor.reset(new CRecordingListEditor);
        ASSERT_TRUE(host->CreateEx(0, nullptr, "List editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 360, 300,
                                  nullptr, nullptr));
        ASSERT_TRUE(editor->Create("&Items:", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 330, 250), host.get(), 100));
        editor->SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), FALSE);
        ASSERT_TRUE(editor->SetStandardButtons());
        // Each row carries its letter's character code as item data, so "A" gets 65 and the three
        // rows have different values.
        for (const char* text : {"A", "B", "C"})
            editor->AddItem(text, (DWORD_PTR)text[0]);
        host->UpdateWindow();
        ::SetForegroundWindow(host->GetSafeHwnd());
        editor->SetFocus();
        // Parks the pointer outside the host, which covers 60..420 by 60..360 on the screen, so no
        // button starts out hot and no tooltip is pending when a test begins.
        MoveTo(CPoint(1000, 900));
        Pump(100);
    }
    // Takes down what Make built and leaves both pointers null, so Make can run again within one
    // test. The null and handle checks let it run after a Make that stopped at one of its
    // assertions.
    void Destroy()
    {
        if (host != nullptr && host->GetSafeHwnd() != nullptr)
            host->DestroyWindow();
        // Destroying the host destroys its child windows too. Messages still queued are then
        // handled while both C++ objects exist, and the objects are deleted after that, the child
        // before its parent.
        Pump(20);
        editor.reset();
        host.reset();
        AfxDeleteTempMaps();
    }

    CListCtrl& List() { return *editor->GetListCtrl(); }
    // Joins the row texts with commas: three rows give "A,B,C", an empty list gives "". Order,
    // count and texts are thus compared in one step.
    std::string Rows()
    {
        std::string rows;
        for (int i = 0; i < editor->GetCount(); i++)
            rows += (i ? "," : "") + std::string((LPCSTR)editor->GetItemText(i));
        return rows;
    }
    std::string Log()
    {
        std::string text;
        for (const std::string& entry : editor->log)
            text += (text.empty() ? "" : " ") + entry;
        return text;
    }
    // The list view answers null while no label is being edited, so the tests use this handle as
    // their "is a row being edited" check.
    HWND LabelEdit() { return (HWND)List().SendMessage(LVM_GETEDITCONTROL); }
    // Reads the enabled state of each button window. The tests expect either 0 or 4, so a button
    // left out when the editor switches them shows up as a number in between.
    int EnabledButtons()
    {
        int enabled = 0;
        for (int i = 0; i < editor->GetButtonCount(); i++)
            enabled += editor->GetButton(i)->IsWindowEnabled() ? 1 : 0;
        return enabled;
    }
    // The centre of a row's label, on the screen.
    CPoint RowPoint(int row)
    {
        CRect label;
        // The label rectangle, not the whole row, because clicks meant to start editing have to
        // land on the text. It is in the list's client coordinates, and ScreenCentre turns it into
        // a screen point for the mouse.
        List().GetItemRect(row, &label, LVIR_LABEL);
        return ScreenCentre(List(), label);
    }
    // Types the text into the open in-place edit and ends the editing.
    void Finish(const char* text)
    {
        // Needs an open in-place edit with the focus, since the keys go to whatever has it. An
        // empty text types nothing and leaves just the Enter.
        TypeText(text);
        Key(VK_RETURN);
        Pump(60);
    }
    // A negative row leaves the selection alone and only moves the focus. The focus has to be in
    // the list either way, or the keys sent next would go elsewhere.
    void Select(int row)
    {
        if (row >= 0)
            editor->SelectItem(row);
        List().SetFocus();
        Pump(30);
    }

    std::unique_ptr<CWnd> host;
    std::unique_ptr<CRecordingListEditor> editor;
};

// The text a button's tooltip should end with: the keyboard manager's own
// spelling of the shortcut.
std::string ShortcutText(UINT vk, BYTE modifiers)
{
    ACCEL entry = {};
    // FVIRTKEY marks the key field as a virtual-key code. Without it the value would be read as a
    // character, and VK_UP (0x26) would be "&".
    entry.fVirt = (BYTE)(FVIRTKEY | modifiers);
    entry.key = (WORD)vk;
    CString text;
    CUIAccelKeyFormatter(&entry).ToText(text);
    return (LPCSTR)text;
}

TEST(ListEditorShortcuts, AButtonAnswersOnlyItsKeyWithExactlyItsModifiers)
{
    // A button's index is its place in this table. The fifth entry is a button without a shortcut,
    // and the {0, 0, -1} case shows that a key code of 0 does not match it.
    const std::vector<DWORD> table = {MakeListEditorShortcut(VK_INSERT, 0), MakeListEditorShortcut(VK_DELETE, 0),
                                      MakeListEditorShortcut(VK_UP, FALT), MakeListEditorShortcut(VK_DOWN, FALT),
                                      MakeListEditorShortcut(0, 0)};
    struct Case
    {
        UINT vk;
        BYTE modifiers;
        int button;
    } cases[] = {
        {VK_INSERT, 0, 0},   {VK_DELETE, 0, 1},          {VK_UP, FALT, 2},          {VK_DOWN, FALT, 3},
        {VK_UP, 0, -1},      {VK_UP, FALT | FSHIFT, -1}, {VK_INSERT, FCONTROL, -1}, {0, 0, -1},
        {VK_DOWN, FALT, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindListEditorShortcut(table, c.vk, c.modifiers), c.button)
            << "key " << c.vk << " with modifiers " << (int)c.modifiers;
    // VK_DOWN is 0x28 and FALT is 0x10, so the packed value is 0x10 shifted left by 16 plus 0x28.
    EXPECT_EQ(MakeListEditorShortcut(VK_DOWN, FALT), 0x00100028u) << "key in the low word, flags in bits 16-23";
}

TEST_F(ListEditorTest, StandardButtonsSitInTheCaptionWithTheirShortcutsInTheTooltips)
{
    ASSERT_EQ(editor->GetButtonCount(), 4);
    EXPECT_EQ(editor->GetStandardButtons(), 15u);
    // Listed in button order: New is 0, Delete 1, Move Up 2, Move Down 3. The loop below uses the
    // same index for this table and for the editor's buttons.
    struct Expected
    {
        UINT textId;
        UINT vk;
        BYTE modifiers;
    } expected[] = {{IDS_UI_LIST_NEW, VK_INSERT, 0},
                    {IDS_UI_LIST_DELETE, VK_DELETE, 0},
                    {IDS_UI_LIST_MOVE_UP, VK_UP, FALT},
                    {IDS_UI_LIST_MOVE_DOWN, VK_DOWN, FALT}};
    const CRect caption = editor->GetCaptionRect();
    CRect listRect;
    List().GetWindowRect(&listRect);
    // GetWindowRect answers in screen coordinates. Both the list and the buttons are brought into
    // the editor's client area before they are compared with the caption.
    editor->ScreenToClient(&listRect);
    EXPECT_EQ(listRect.top, caption.bottom) << "the list starts under the caption";
    int previousLeft = caption.right;
    for (int i = 0; i < 4; i++) {
        CString text;
        text.LoadString(expected[i].textId);
        const std::string hint = std::string((LPCSTR)text) + " (" + ShortcutText(expected[i].vk, expected[i].modifiers) + ")";
        EXPECT_EQ(std::string((LPCSTR)editor->GetButton(i)->GetHintText()), hint) << "button " << i;
        EXPECT_EQ(editor->GetButtonShortcut(i), MakeListEditorShortcut(expected[i].vk, expected[i].modifiers));
        CRect r;
        editor->GetButton(i)->GetWindowRect(&r);
        editor->ScreenToClient(&r);
        EXPECT_LT(r.left, previousLeft) << "buttons run from the right edge leftwards";
        EXPECT_GE(r.top, caption.top);
        EXPECT_LE(r.bottom, caption.bottom);
        previousLeft = r.left;
    }
    EXPECT_EQ(ShortcutText(VK_UP, FALT).find("+") != std::string::npos, true) << "Alt is spelled with its key";

    // Hovering Move Item Up shows its tooltip with the shortcut.
    CRect upRect;
    editor->GetButton(2)->GetClientRect(&upRect);
    MoveTo(ScreenCentre(*editor->GetButton(2), upRect));
    std::string shown;
    // The tooltip comes up after a delay, so messages are pumped until one is visible. If none is
    // found, shown stays empty and the comparison after the loop fails.
    PumpUntil(
        [&shown] {
            HWND tip = nullptr;
            // Passing the previous hit back in walks through the top-level tooltip windows one
            // after another. Hidden ones are skipped, since a tooltip window can exist without
            // being shown.
            while ((tip = ::FindWindowExA(nullptr, tip, TOOLTIPS_CLASSA, nullptr)) != nullptr) {
                if (!::IsWindowVisible(tip))
                    continue;
                char text[200] = {};
                TTTOOLINFOA info = {};
                info.cbSize = sizeof(info);
                if (::SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, (LPARAM)&info)) {
                    // The buffer is handed over only after TTM_GETCURRENTTOOL has filled in which
                    // tool is showing, because TTM_GETTEXT looks the text up by that window and
                    // id.
                    info.lpszText = text;
                    ::SendMessageA(tip, TTM_GETTEXTA, sizeof(text), (LPARAM)&info);
                    shown = text;
                    return true;
                }
            }
            return false;
        });
    EXPECT_EQ(shown, std::string((LPCSTR)editor->GetButton(2)->GetHintText())) << "the tooltip on the screen";

    if (const char* dir = getenv("ORVANE_SCREENSHOT_DIR")) {
        const std::string path = std::string(dir) + "/list-editor.bmp";
        EXPECT_TRUE(SaveScreenArea(host->GetSafeHwnd(), path)) << path;
    }
}

// One user action on a fresh list "A,B,C" and what it leaves.
struct KeyCase
{
    const char* name;
    int selected;      // row selected before, -1 none
    WORD modifier;     // 0, VK_MENU, VK_CONTROL
    WORD key;
    const char* typed;  // typed into the in-place edit, then Enter; null: nothing typed
    const char* rows;
    // -1 means that no row is selected, -2 that the selection is not checked.
    int selectedAfter;
    const char* log;
};

// In the log, a move carries the row's new index and a removal the old one. Alt+Up on B at row 1
// gives "B,A,C", the selection follows B to row 0, and the entry is "up:0".
const KeyCase kKeyCases[] = {
    {"Alt+Up moves the middle row up", 1, VK_MENU, VK_UP, nullptr, "B,A,C", 0, "up:0"},
    {"Alt+Down moves the middle row down", 1, VK_MENU, VK_DOWN, nullptr, "A,C,B", 2, "down:2"},
    {"Alt+Up on the first row does nothing", 0, VK_MENU, VK_UP, nullptr, "A,B,C", 0, ""},
    {"Alt+Down on the last row does nothing", 2, VK_MENU, VK_DOWN, nullptr, "A,B,C", 2, ""},
    {"Delete on the middle row selects the row moved into its place", 1, 0, VK_DELETE, nullptr, "A,C", 1,
     "remove:1"},
    {"Delete on the last row selects the new last row", 2, 0, VK_DELETE, nullptr, "A,B", 1, "remove:2"},
    {"Insert and a name adds a row", 0, 0, VK_INSERT, "Dee", "A,B,C,Dee", 3, "add:3"},
    {"Insert left empty takes the new row away", 0, 0, VK_INSERT, "", "A,B,C", -2, ""},
    {"F2 renames the selected row", 1, 0, VK_F2, "Bee", "A,Bee,C", 1, "rename:1"},
    {"Space renames the selected row", 2, 0, VK_SPACE, "Sea", "A,B,Sea", 2, "rename:2"},
    {"Emptying an existing row keeps its text", 1, 0, VK_F2, "", "A,B,C", 1, ""},
    {"Ctrl+Space edits nothing", 1, VK_CONTROL, VK_SPACE, "Zed", "A,B,C", 1, ""},
    {"Alt+Up without a selected row does nothing", -1, VK_MENU, VK_UP, nullptr, "A,B,C", -1, ""},
};

TEST_F(ListEditorTest, KeysRunTheButtonsAndEditTheRows)
{
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        // SetUp has already built a window and each case leaves one behind, so the old one goes
        // first. Selection, log and row texts thus do not carry over between cases.
        Destroy();
        Make();
        if (c.selected < 0)
            List().SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
        Select(c.selected);
        // Item -1 stands for every row. The selection is cleared again after the focus change, so
        // that a row the list might mark on taking the focus does not count as selected.
        if (c.selected < 0)
            List().SetItemState(-1, 0, LVIS_SELECTED);
        if (c.modifier != 0)
            Chord(c.modifier, c.key);
        else
            Key(c.key);
        Pump(60);
        if (c.typed != nullptr) {
            const bool editing = LabelEdit() != nullptr;
            // The Ctrl+Space case has a text just to enter this block and show that no edit
            // opened. The text itself is not typed.
            if (c.modifier == VK_CONTROL) {
                EXPECT_FALSE(editing) << "no in-place edit";
            } else {
                ASSERT_TRUE(editing) << "the in-place edit is open";
                EXPECT_EQ(EnabledButtons(), 0) << "the buttons wait while a row is edited";
                Key(VK_DELETE);  // the edit starts with its whole text selected
                // With an empty text, the Delete key above is what empties the field before Enter.
                // It has to reach the edit and not the Delete button, or the row would be gone and
                // "remove" logged.
                Finish(c.typed);
                EXPECT_EQ(LabelEdit(), nullptr) << "Enter ends the editing";
            }
        }
        // Four buttons are expected even with the first or last row selected, or none at all. A
        // move at the end of the list therefore does nothing by its own check, not because its
        // button is disabled.
        EXPECT_EQ(EnabledButtons(), 4);
        EXPECT_EQ(Rows(), c.rows);
        if (c.selectedAfter != -2)
            EXPECT_EQ(editor->GetSelItem(), c.selectedAfter);
        EXPECT_EQ(Log(), c.log);
    }
}

TEST_F(ListEditorTest, EscapeCancelsAnEditAndGivesTheButtonsBack)
{
    Select(1);
    Key(VK_F2);
    ASSERT_NE(LabelEdit(), nullptr);
    EXPECT_EQ(EnabledButtons(), 0);
    // The typed letter makes the edit differ from the row's text, so the unchanged rows below
    // prove that Escape dropped it.
    TypeText("Q");
    Key(VK_ESCAPE);
    Pump(60);
    EXPECT_EQ(LabelEdit(), nullptr);
    EXPECT_EQ(EnabledButtons(), 4) << "buttons come back after a cancel too";
    EXPECT_EQ(Rows(), "A,B,C");
    EXPECT_EQ(Log(), "");
}

TEST_F(ListEditorTest, ButtonsClickedWithTheMouseActOnTheSelectedRow)
{
    Select(0);
    // Each click works on the row that the one before left selected. A goes down to row 1 and back
    // up to 0, is removed there, and the new row is then added as row 2 behind B and C.
    auto clickButton = [this](int index) {
        CRect r;
        editor->GetButton(index)->GetClientRect(&r);
        Click(ScreenCentre(*editor->GetButton(index), r));
        Pump(60);
    };
    clickButton(3);  // Move Item Down
    EXPECT_EQ(Rows(), "B,A,C");
    EXPECT_EQ(editor->GetSelItem(), 1);
    EXPECT_EQ(::GetFocus(), List().GetSafeHwnd()) << "a button click gives the list the focus";
    clickButton(2);  // Move Item Up
    EXPECT_EQ(Rows(), "A,B,C");
    clickButton(1);  // Delete
    EXPECT_EQ(Rows(), "B,C");
    clickButton(0);  // New
    ASSERT_NE(LabelEdit(), nullptr);
    Finish("N");
    EXPECT_EQ(Rows(), "B,C,N");
    EXPECT_EQ(Log(), "down:1 up:0 remove:0 add:2");
}

TEST_F(ListEditorTest, MouseStartsEditingOnASecondClickOrADoubleClick)
{
    Select(1);
    // A press and release on the label of the selected row edits it.
    Click(RowPoint(1));
    Pump(80);
    ASSERT_NE(LabelEdit(), nullptr) << "a click on the selected row's label";
    // The edit is cancelled so that the next click meets a list with no row being edited. The
    // cancel leaves no entry in the log checked at the end.
    Key(VK_ESCAPE);
    Pump(40);

    // A click on another row only selects it.
    Click(RowPoint(2));
    Pump(80);
    EXPECT_EQ(LabelEdit(), nullptr);
    EXPECT_EQ(editor->GetSelItem(), 2);

    // A double click on a row edits it.
    DoubleClick(RowPoint(0));
    ASSERT_NE(LabelEdit(), nullptr) << "a double click edits";
    Finish("Ay");
    EXPECT_EQ(Rows(), "Ay,B,C");

    // A double click below the rows, nothing selected, makes a new row.
    List().SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    CRect client;
    List().GetClientRect(&client);
    // A point 10 pixels above the list's bottom edge. The test relies on the three rows ending
    // above it, so that it hits empty space.
    CPoint below(client.left + 30, client.bottom - 10);
    List().ClientToScreen(&below);
    DoubleClick(below);
    ASSERT_NE(LabelEdit(), nullptr) << "a new row in edit mode";
    Finish("Dee");
    EXPECT_EQ(Rows(), "Ay,B,C,Dee");
    EXPECT_EQ(Log(), "rename:0 add:3");
}

TEST_F(ListEditorTest, DisablingTheEditorDisablesAndGreysItsButtonsAndList)
{
    editor->EnableWindow(FALSE);
    Pump(20);
    // Disabling a window does not change the enabled flag of its children, so these checks prove
    // that the editor passes the state on to its buttons and its list.
    EXPECT_EQ(EnabledButtons(), 0);
    EXPECT_FALSE(List().IsWindowEnabled());
    EXPECT_TRUE(editor->GetButton(0)->grayDisabled);
    editor->EnableWindow(TRUE);
    Pump(20);
    EXPECT_EQ(EnabledButtons(), 4);
    EXPECT_TRUE(List().IsWindowEnabled());
    EXPECT_FALSE(editor->GetButton(0)->grayDisabled);
}

} // namespace
