// The customise sheet's Mouse page in the test application, driven with
// real input: the views listed in byte order of their names with their
// icons (none when the icon resource is missing); a command picked for a
// view goes into the mouse manager, shows again when the view is selected
// again, is saved as the "Mouse" value and runs on the view's double
// click; "Associate" without a pick and "No double-click event" leave the
// view without a command; a stored value shows on the page; and a
// screenshot of the page.
#include "CustomizeTestApp.h"
#include "CustomizePageInput.h"

#include <stdlib.h>
#include <string>
#include <vector>
#include "res/app_ids.h"
#include "res/customize_menu_ids.h"
#include "ui/customize/MousePage.h"

using namespace uitest;

namespace {

// The three ids cover the icon cases: Album is registered with an icon resource that does not
// exist, Zoom with the program's own, and aside with none given.
const UINT kAlbumView = 31711;
const UINT kZoomView = 31712;
const UINT kAsideView = 31713;

class MousePageTest : public CustomizeTestApp
{
protected:
    MousePageTest() : CustomizeTestApp("MousePageTest") {}

    // The base SetUp has to run first, because mouse and frame are used here but not declared in
    // this class.
    void SetUp() override
    {
        CustomizeTestApp::SetUp();
        // Registered after the fixture's three and out of order; "aside"
        // sorts after every capital.
        mouse->AddView(kZoomView, "Zoom", IDR_MAINFRAME);
        mouse->AddView(kAsideView, "aside");
        mouse->AddView(kAlbumView, "Album", 9999);
        Load();
        // The frame covers x from 20 to 620, and OpenMousePage puts the sheet at x 640, so real
        // clicks on the sheet do not land on the frame.
        frame->SetWindowPos(nullptr, 20, 20, 600, 400, SWP_NOZORDER);
        Pump(50);
    }

    HWND Control(UINT id) const { return ::GetDlgItem(page->GetSafeHwnd(), (int)id); }
    BOOL Checked(UINT id) const { return ::SendMessageA(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    // The buffer is zeroed, so a control without text gives an empty string. Text longer than 127
    // characters would be cut.
    std::string Description() const
    {
        char text[128] = {};
        ::GetWindowTextA(Control(IDC_UI_MOUSE_DESCRIPTION), text, sizeof(text));
        return text;
    }

    // Sets sheet and page, which the control helpers depend on, so a test calls this before any of
    // them. It must stay void because gtest's ASSERT macros return without a value.
    void OpenMousePage()
    {
        sheet = OpenCustomize();
        ASSERT_NE(sheet, nullptr);
        sheet->SetWindowPos(nullptr, 640, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        Pump(50);
        ClickSheetTab(sheet, "Mouse");
        page = sheet->GetMousePage();
        ASSERT_NE(page, nullptr) << "the sheet has a Mouse page";
        ASSERT_EQ(sheet->GetActivePage(), page);
    }

    std::vector<std::string> ViewNames() const
    {
        std::vector<std::string> names;
        HWND list = Control(IDC_UI_MOUSE_VIEWS);
        for (int i = 0; i < ListView_GetItemCount(list); i++) {
            char text[64] = {};
            ListView_GetItemText(list, i, 0, text, sizeof(text));
            names.push_back(text);
        }
        return names;
    }
    // The mask requests only the icon index. The tests read a negative index as a row without an
    // icon.
    int ViewImage(int row) const
    {
        LVITEMA item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        ListView_GetItem(Control(IDC_UI_MOUSE_VIEWS), &item);
        return item.iImage;
    }
    // LVIR_LABEL gives the rectangle of the row's text in list coordinates. Its centre is turned
    // into screen coordinates because the click is real mouse input.
    void ClickView(int row)
    {
        HWND list = Control(IDC_UI_MOUSE_VIEWS);
        RECT rect;
        ListView_GetItemRect(list, row, &rect, LVIR_LABEL);
        CPoint centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        ::ClientToScreen(list, &centre);
        Click(centre);
        Pump(50);
    }
    // Finds the row by the command id kept as item data, so the result does not depend on captions
    // or sorting. It is -1 when the command is not listed.
    int CommandRow(UINT command) const
    {
        HWND list = Control(IDC_UI_MOUSE_COMMANDS);
        const int count = (int)::SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; i++)
            if ((UINT)::SendMessageA(list, LB_GETITEMDATA, i, 0) == command)
                return i;
        return -1;
    }
    // The user scrolls the command to the top of the list and clicks it.
    void ClickCommand(UINT command)
    {
        HWND list = Control(IDC_UI_MOUSE_COMMANDS);
        const int row = CommandRow(command);
        ASSERT_GE(row, 0) << "command " << command << " is listed";
        ::SendMessageA(list, LB_SETTOPINDEX, row, 0);
        // The rectangle is read only after the scroll, since scrolling changes it. Near the end of
        // the list a row may not reach the top, so its position cannot be assumed.
        RECT rect;
        ::SendMessageA(list, LB_GETITEMRECT, row, (LPARAM)&rect);
        CPoint centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        ::ClientToScreen(list, &centre);
        Click(centre);
        Pump(50);
    }
    // Closes through the Cancel button. The sheet and page members keep their old values
    // afterwards, so the control helpers must not be used until the page is opened again.
    void CloseSheet()
    {
        Click(ControlCentre(::GetDlgItem(sheet->GetSafeHwnd(), IDCANCEL)));
        Pump(100);
        ASSERT_EQ(ActiveCustomizeSheet, nullptr);
    }
    std::string MouseKey() const { return (LPCSTR)workspace.GetSectionPath(""); }

    CUIToolbarCustomize* sheet = nullptr;
    CUIMousePage* page = nullptr;
};

TEST_F(MousePageTest, ViewsAreListedInByteOrderWithTheirIcons)
{
    OpenMousePage();
    // Capital Z is 0x5A and small a is 0x61, which puts "aside" last. The other tests click by
    // these row numbers: Browser is 1, Editor 2 and Zoom 4.
    EXPECT_EQ(ViewNames(), (std::vector<std::string>{"Album", "Browser", "Editor", "Preview", "Zoom", "aside"}));
    EXPECT_LT(ViewImage(0), 0) << "Album's icon resource does not exist";
    EXPECT_GE(ViewImage(4), 0) << "Zoom shows the program's icon";
    EXPECT_EQ(page->GetSelectedView(), (int)kAlbumView) << "the first view is selected";
    EXPECT_TRUE(Checked(IDC_UI_MOUSE_NO_COMMAND));
    // The command list is enabled only while "Associate" is chosen, and a view without a command
    // starts on the other button.
    EXPECT_FALSE(::IsWindowEnabled(Control(IDC_UI_MOUSE_COMMANDS)));
}

TEST_F(MousePageTest, CommandPickedForAViewIsKeptSavedAndRunOnDoubleClick)
{
    OpenMousePage();
    ClickView(2);
    ASSERT_EQ(page->GetSelectedView(), (int)ID_CT_VIEW_EDITOR);
    EXPECT_TRUE(Checked(IDC_UI_MOUSE_NO_COMMAND));

    // Associate and leave without a pick: still no command.
    Click(ControlCentre(Control(IDC_UI_MOUSE_ASSOCIATE)));
    EXPECT_TRUE(::IsWindowEnabled(Control(IDC_UI_MOUSE_COMMANDS)));
    // Choosing "Associate" enables the list but stores nothing. The manager changes only when a
    // command is clicked.
    EXPECT_EQ(mouse->CommandForView(ID_CT_VIEW_EDITOR), 0u);
    // Leaving the row and coming back makes the page set its buttons for the view again, so the
    // check does not see the button state left by the click.
    ClickView(1);
    ClickView(2);
    EXPECT_TRUE(Checked(IDC_UI_MOUSE_NO_COMMAND));
    EXPECT_EQ(mouse->CommandForView(ID_CT_VIEW_EDITOR), 0u);

    Click(ControlCentre(Control(IDC_UI_MOUSE_ASSOCIATE)));
    ClickCommand(ID_T_COPY);
    // The pick reaches the manager at once, while the sheet is still open.
    EXPECT_EQ(mouse->CommandForView(ID_CT_VIEW_EDITOR), (UINT)ID_T_COPY);
    EXPECT_EQ(Description(), "Copy the selection");
    // A count of one shows that the earlier "Associate" without a pick left no entry behind.
    EXPECT_EQ(mouse->GetCommandCount(), 1);

    // Another view and back: the page shows the command again.
    ClickView(1);
    EXPECT_TRUE(Checked(IDC_UI_MOUSE_NO_COMMAND));
    EXPECT_EQ(Description(), "");
    ClickView(2);
    EXPECT_TRUE(Checked(IDC_UI_MOUSE_ASSOCIATE));
    EXPECT_FALSE(Checked(IDC_UI_MOUSE_NO_COMMAND));
    EXPECT_EQ((int)::SendMessageA(Control(IDC_UI_MOUSE_COMMANDS), LB_GETCURSEL, 0, 0), CommandRow(ID_T_COPY));
    EXPECT_EQ(Description(), "Copy the selection");

    CloseSheet();
    ASSERT_TRUE(workspace.SaveState(nullptr, &frame->Helper()));
    const RawValue raw = ReadRaw(MouseKey(), "Mouse");
    ASSERT_TRUE(raw.found) << MouseKey();
    EXPECT_EQ(raw.type, (DWORD)REG_BINARY);
    // The value is a count followed by pairs of view id and command id. One pair gives three
    // numbers: 1, the editor view, Copy.
    EXPECT_EQ(raw.bytes, Le32s({1, ID_CT_VIEW_EDITOR, ID_T_COPY})) << Hex(raw.bytes);

    // Cleared so that the comparison below sees only what the double click runs.
    frame->commands.clear();
    EXPECT_TRUE(workspace.RunViewDoubleClickCommand(&frame->view, ID_CT_VIEW_EDITOR));
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_T_COPY}) << "the double click ran Copy";
}

TEST_F(MousePageTest, StoredCommandsShowOnThePageAndNoCommandRemovesOne)
{
    ASSERT_TRUE(WriteRaw(MouseKey(), "Mouse", REG_BINARY,
                         Le32s({2, ID_CT_VIEW_BROWSER, ID_T_CUT, kZoomView, ID_T_PASTE})));
    // SetUp has already called Load, so the value written just now is read explicitly, and before
    // the page opens, so that the page finds the commands in the manager.
    ASSERT_TRUE(mouse->ReadFromRegistry(MouseKey().c_str()));
    OpenMousePage();
    ClickView(4);
    ASSERT_EQ(page->GetSelectedView(), (int)kZoomView);
    EXPECT_TRUE(Checked(IDC_UI_MOUSE_ASSOCIATE));
    EXPECT_EQ((int)::SendMessageA(Control(IDC_UI_MOUSE_COMMANDS), LB_GETCURSEL, 0, 0), CommandRow(ID_T_PASTE));
    EXPECT_EQ(Description(), "Paste the clipboard");

    Click(ControlCentre(Control(IDC_UI_MOUSE_NO_COMMAND)));
    EXPECT_EQ(mouse->CommandForView(kZoomView), 0u);
    EXPECT_FALSE(::IsWindowEnabled(Control(IDC_UI_MOUSE_COMMANDS)));
    // LB_GETCURSEL answers -1 when no row is selected.
    EXPECT_EQ((int)::SendMessageA(Control(IDC_UI_MOUSE_COMMANDS), LB_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(mouse->CommandForView(ID_CT_VIEW_BROWSER), (UINT)ID_T_CUT) << "the other view keeps its command";

    CloseSheet();
    ASSERT_TRUE(workspace.SaveState(nullptr, &frame->Helper()));
    // The count falls from 2 to 1 and Zoom's pair is gone altogether, rather than kept with a
    // command of 0.
    EXPECT_EQ(ReadRaw(MouseKey(), "Mouse").bytes, Le32s({1, ID_CT_VIEW_BROWSER, ID_T_CUT}));
}

TEST_F(MousePageTest, ScreenshotOfThePage)
{
    // Set in the manager before the sheet opens, so the picture shows a view with a command
    // without a click in the command list.
    mouse->SetCommandForView(ID_CT_VIEW_EDITOR, ID_T_COPY);
    OpenMousePage();
    ClickView(2);
    // Without ORVANE_SHOT no picture is written, and the test only opens the page and selects a
    // row.
    if (const char* path = getenv("ORVANE_SHOT"))
        SaveScreenArea(::GetDesktopWindow(), path);
}

} // namespace
