// The Commands page of the customise sheet, with real input: categories
// and their rows (menu order, "All Commands" in byte order, second texts
// for twins), the description of the chosen row, and commands dragged from
// the list onto a toolbar, the menu bar and an open popup menu.
#include "CustomizeTestApp.h"
#include "CommandDragSupport.h"

#include <string.h>
#include <algorithm>
#include <string>
#include <vector>
#include "framework/Ole.h"
#include "res/customize_commands_ids.h"
#include "ui/customize/CommandsPage.h"
#include "ui/frame/MenuButton.h"
#include "ui/frame/PopupMenuBar.h"
#include "ui/frame/ToolbarDragSource.h"

using namespace uitest;

namespace {

// Drives the Commands page of an open customise sheet with played mouse and keyboard input, and
// checks the rows, the description and where dragged commands land. SetUp loads the frame, opens
// the sheet and keeps the sheet and page pointers that the tests use. A test chooses a category
// first, because the command list shows the rows of that category, then finds a row by its text
// and clicks or drags from its screen point. Presses on command rows go through ClickHeld or
// DragTo, since such a press may hold this thread in a drag loop until a helper thread releases
// the button.
class CommandsPageTest : public CustomizeTestApp
{
protected:
    CommandsPageTest() : CustomizeTestApp("CommandsPageTest") {}

    void SetUp() override
    {
        CustomizeTestApp::SetUp();
        ASSERT_TRUE(AfxOleInit()) << "drags need OLE, as in the program";
        Load(FALSE);
        sheet = OpenCustomize();
        ASSERT_NE(sheet, nullptr);
        // The frame reaches from x 40 to 680 and the sheet goes to 700; a sheet lying over the
        // bars would take the drops meant for them.
        MoveBesideFrame(sheet);
        page = sheet->GetCommandsPage();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(sheet->GetActivePage(), page) << "Commands is the first page";
    }

    // Chooses a category with a click on its row.
    void ChooseCategory(const char* name)
    {
        CListBox& categories = page->GetCategoryList();
        const int row = FindRow(categories, name);
        ASSERT_GE(row, 0) << name << " is not listed";
        categories.SetTopIndex(row);
        Click(RowPoint(categories, row));
        ASSERT_EQ(categories.GetCurSel(), row) << "the click did not choose " << name;
    }

    // Gives the ids in button order, so back() is the id of the last button on the bar.
    std::vector<UINT> Ids(CUIToolBar& bar)
    {
        std::vector<UINT> ids;
        for (int i = 0; i < bar.GetButtonCount(); ++i)
            ids.push_back(bar.GetButton(i)->m_nID);
        return ids;
    }

    CPoint CommandRow(const char* text)
    {
        CUICommandDragList& list = page->GetCommandList();
        const int row = FindRow(list, text);
        // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. The
        // row is scrolled to the top before its point is taken, as the point follows the current
        // scroll position and a hidden row could not be pressed.
        EXPECT_GE(row, 0) << text << " is not listed";
        list.SetTopIndex(row);
        return RowPoint(list, row);
    }

    CUIToolbarCustomize* sheet = nullptr;
    CUICustomizePage* page = nullptr;
};

TEST_F(CommandsPageTest, CategoriesListTheirCommandsInMenuOrderAndAllCommandsInByteOrder)
{
    const std::vector<std::string> categories = RowTexts(page->GetCategoryList());
    ASSERT_FALSE(categories.empty());
    EXPECT_EQ(categories.back(), "All Commands");
    EXPECT_EQ(std::count(categories.begin(), categories.end(), "New Menu"), 0)
        << "a category with no real command is left out";
    EXPECT_EQ(page->GetCategoryList().GetCurSel(), 0) << "the first category starts chosen";

    ChooseCategory("Edit");
    EXPECT_EQ(RowTexts(page->GetCommandList()), (std::vector<std::string>{"Undo", "Cut", "Copy", "Paste"}));

    ChooseCategory("All Commands");
    const std::vector<std::string> all = RowTexts(page->GetCommandList());
    // strcmp puts every capital before the small letters, so "Zoom" comes before "apple". A list
    // sorted by locale or without regard to case could fail here.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                               [](const std::string& a, const std::string& b) { return strcmp(a.c_str(), b.c_str()) < 0; }));
    // Only serves the failure message, which then shows the whole list.
    std::string joined;
    for (const std::string& t : all)
        joined += t + "|";
    // Rows of menu commands read as their path, the menu's own and the
    // sheet's items as their text.
    for (const char* name : {"New Menu", "ViewZoomZoomIn", "EditPaste", "FileExit", "Extra!"})
        EXPECT_EQ(std::count(all.begin(), all.end(), name), 1) << name << " in " << joined;
    CUICommandDragList& list = page->GetCommandList();
    for (int i = 0; i < list.GetCount(); ++i)
        EXPECT_NE(list.GetButton(i), nullptr) << "row " << i << " carries no button";
}

TEST_F(CommandsPageTest, TwinsShowTheirSecondTexts)
{
    // Both buttons have the text "Open" and differ only in id and second text, which is what makes
    // them twins.
    struct Twin
    {
        UINT id;
        const char* aux;
    } twins[] = {{ID_T_ZOOM_IN, "Open A"}, {ID_T_ZOOM_OUT, "Open B"}};
    for (const Twin& t : twins) {
        CUIToolbarButton button(t.id, -1, "Open");
        button.m_auxText = t.aux;
        sheet->AddButton("Twins", button);
    }
    const UINT kUnlisted = 31650;   // in no menu of the frame
    CUIToolbarButton single(kUnlisted, -1, "Single");
    single.m_auxText = "Alone";
    sheet->AddButton("Twins", single);
    // The list was filled before the category "Twins" existed, so it is emptied and filled again
    // before a click can find that row.
    page->GetCategoryList().ResetContent();
    sheet->FillCategoryListBox(page->GetCategoryList(), FALSE);

    // "Single" has a second text too, but no other button in the category shares its main text, so
    // it keeps that one here. "Alone" shows up only under All Commands.
    ChooseCategory("Twins");
    EXPECT_EQ(RowTexts(page->GetCommandList()), (std::vector<std::string>{"Open A", "Open B", "Single"}))
        << "only buttons sharing a text use their second text in a category";
    ChooseCategory("All Commands");
    const std::vector<std::string> all = RowTexts(page->GetCommandList());
    EXPECT_EQ(std::count(all.begin(), all.end(), "Alone"), 1) << "All Commands uses every second text";
}

TEST_F(CommandsPageTest, DescriptionFollowsTheChosenRow)
{
    CUICommandDragList& list = page->GetCommandList();
    HWND description = ::GetDlgItem(page->GetSafeHwnd(), IDC_UI_COMMAND_DESCRIPTION);
    struct Case
    {
        const char* category;
        const char* row;
        const char* description;
    } cases[] = {
        {"Edit", "Cut", "Cut the selection"},           // the frame's prompt for the command
        {"All Commands", "New Menu", "New Menu"},       // a sub-menu item shows its own text
    };
    for (const Case& c : cases) {
        ChooseCategory(c.category);
        ClickHeld(CommandRow(c.row));
        ASSERT_NE(page->GetSelectedButton(), nullptr) << c.row;
        char text[128] = {};
        ::GetWindowTextA(description, text, sizeof text);
        EXPECT_STREQ(text, c.description) << c.row;
    }
    // Keys move the choice too.
    list.SetFocus();
    Key(VK_HOME);
    EXPECT_EQ(page->GetSelectedButton(), list.GetButton(0));

    // A press below the last row starts no drag and chooses nothing new.
    CRect client, last;
    list.GetClientRect(&client);
    list.GetItemRect(list.GetCount() - 1, &last);
    // Needs more than 6 free pixels under the last row. The press 3 pixels above the bottom edge
    // then surely misses that row; a list filled to the end has no such place and skips the check.
    if (last.bottom + 6 < client.bottom) {
        CPoint below(client.CenterPoint().x, client.bottom - 3);
        list.ClientToScreen(&below);
        // The flag belongs to the drag source that the toolbars share, and the earlier presses on
        // rows may have left it set.
        CUIToolBar::GetDragSource().m_dragStarted = FALSE;
        ClickHeld(below);
        EXPECT_FALSE(CUIToolBar::GetDragSource().m_dragStarted);
    }
}

TEST_F(CommandsPageTest, DraggedCommandsLandOnToolbarsMenuBarAndOpenPopup)
{
    ChooseCategory("View");
    SaveScreenArea(sheet->GetSafeHwnd(), "/tmp/hb-commands.bmp");

    // A toolbar and the menu bar: the command lands after their last item.
    struct Case
    {
        const char* what;
        CUIToolBar* bar;
        const char* command;
        UINT id;
    } cases[] = {
        {"toolbar", &frame->secondBar, "Zoom In", ID_T_ZOOM_IN},
        {"menu bar", &frame->menuBar, "Zoom Out", ID_T_ZOOM_OUT},
    };
    for (const Case& c : cases) {
        const int before = c.bar->GetButtonCount();
        CRect lastItem;
        c.bar->GetButtonRect(before - 1, &lastItem);
        // Two pixels inside the right edge of the last item, so the drop counts as after it. The
        // bar must already have a button, since the point is taken from item before - 1.
        CPoint target(lastItem.right - 2, lastItem.CenterPoint().y);
        c.bar->ClientToScreen(&target);
        DragTo(CommandRow(c.command), target);
        ASSERT_EQ(c.bar->GetButtonCount(), before + 1) << c.what << " did not take the drop";
        EXPECT_EQ(Ids(*c.bar).back(), c.id) << c.what;
    }

    // Into the File menu, opened for editing by a click on its title.
    CUIToolbarMenuButton* file = dynamic_cast<CUIToolbarMenuButton*>(frame->menuBar.GetButton(0));
    ASSERT_NE(file, nullptr);
    // Held like a press on a list row, because in customise mode a press on a menu title may start
    // a drag of the title itself.
    ClickHeld(ScreenCentre(frame->menuBar, file->m_rect));
    CUIPopupMenu* popup = file->GetPopup();
    ASSERT_NE(popup, nullptr) << "a click in customise mode opens the menu";
    CUIPopupMenuBar* items = popup->GetItemsBar();
    ASSERT_NE(items, nullptr);
    const int before = items->GetButtonCount();
    CRect first;
    items->GetButtonRect(0, &first);
    // Close to the top edge of the first row, so the command goes in before it and becomes button
    // 0, moving the others down by one.
    CPoint target(first.left + 10, first.top + 2);
    items->ClientToScreen(&target);
    DragTo(CommandRow("Fit"), target);
    // Checked before items is used again, because that bar belongs to the popup and is of no use
    // once the popup has closed.
    ASSERT_TRUE(Alive(popup)) << "the popup closed under the drag";
    ASSERT_EQ(items->GetButtonCount(), before + 1);
    EXPECT_EQ(items->GetButton(0)->m_nID, (UINT)ID_T_FIT) << "dropped above the first row";
    SaveScreenArea(::GetDesktopWindow(), "/tmp/hb-popup-drop.bmp");
    // Closes the popup here and pumps messages, so that it is not left open when the fixture takes
    // the frame down.
    popup->SendMessage(WM_CLOSE);
    Pump(50);
}

} // namespace
