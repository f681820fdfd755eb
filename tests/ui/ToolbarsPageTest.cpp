// The Toolbars page of the customise sheet, with real input: the user
// toolbar buttons follow the frame's id range; a bar that cannot close is
// a locked row whose mark clicks, double clicks and Space do not change;
// the lock flags follow the list's messages; a user toolbar made with New,
// given a command and renamed comes back after a restart, and
// Delete removes it for good.
#include "CustomizeTestApp.h"
#include "CommandDragSupport.h"

#include <string>
#include <vector>
#include "framework/Ole.h"
#include "res/customize_commands_ids.h"
#include "ui/customize/CommandsPage.h"
#include "ui/customize/LockableCheckListBox.h"
#include "ui/customize/ToolbarsPage.h"
#include "ui/docking/MiniFrameWnd.h"

using namespace uitest;

namespace {

// A bar the user may not close.
class CFixedToolBar : public CUIToolBar
{
public:
    // Set in the constructor, so the flag already holds when the bar is docked and the page lists
    // it.
    CFixedToolBar() { m_cannotClose = TRUE; }
};

// Open() loads the frame, docks the extra bar and shows the page. Anything that reads page or
// sheet is valid only between OpenPage() and CloseSheet(), and input goes to screen points of real
// windows.
class ToolbarsPageTest : public CustomizeTestApp
{
protected:
    ToolbarsPageTest() : CustomizeTestApp("ToolbarsPageTest") {}

    void TearDown() override
    {
        CloseSheet();
        // The first test and Restart() destroy this window themselves, so the handle is checked
        // before it is destroyed here.
        if (fixedBar.GetSafeHwnd() != nullptr)
            fixedBar.DestroyWindow();
        CustomizeTestApp::TearDown();
    }

    // The frame (with or without user toolbars and with a bar that cannot
    // close) and its sheet on the Toolbars page.
    void Open(BOOL userBars)
    {
        ASSERT_TRUE(AfxOleInit()) << "drags need OLE, as in the program";
        Load(userBars);
        // The bar is a child of the frame, so Load() must have set frame before this.
        ASSERT_TRUE(fixedBar.CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE810));
        fixedBar.SetWindowText("Fixed bar");
        fixedBar.InsertButton(new CUIToolbarButton(ID_T_ABOUT, -1, "About"));
        fixedBar.SetEnabledAlignment(CBRS_ALIGN_ANY);
        frame->DockBar(&fixedBar);
        frame->RecalcLayout();
        OpenPage();
    }
    void OpenPage()
    {
        sheet = OpenCustomize();
        ASSERT_NE(sheet, nullptr);
        // Clicks and drops go to screen positions, so a sheet lying over the frame would take
        // input meant for its bars.
        MoveBesideFrame(sheet);
        page = sheet->GetToolbarsPage();
        ASSERT_NE(page, nullptr);
        // The page has to be the active one for its buttons to count as visible and to receive
        // clicks.
        sheet->SetActivePage(page);
        Pump(100);
    }
    void CloseSheet()
    {
        // Goes by the global pointer instead of the member, so a second call, as from TearDown()
        // after a test has closed the sheet, finds nothing to destroy.
        if (ActiveCustomizeSheet != nullptr && ActiveCustomizeSheet->GetSafeHwnd() != nullptr)
            ActiveCustomizeSheet->DestroyWindow();
        Pump(50);
        sheet = nullptr;
        page = nullptr;
    }
    // The frame closes as the user closes it (saving its state), and comes
    // back as at the next start.
    void Restart()
    {
        CloseSheet();
        // fixedBar is a member of the fixture and outlives the frame, so its window goes first. It
        // is not made again, so the reloaded frame has no "Fixed bar" row.
        if (fixedBar.GetSafeHwnd() != nullptr)
            fixedBar.DestroyWindow();
        frame->SendMessage(WM_CLOSE);
        Pump(50);
        frame = nullptr;
        // User toolbars are switched on again, but no sheet is opened: a test that needs the page
        // calls OpenPage() itself.
        Load(TRUE);
    }
    HWND Control(int id) const { return ::GetDlgItem(page->GetSafeHwnd(), id); }
    CPoint ControlCentre(int id) const
    {
        RECT rect;
        ::GetWindowRect(Control(id), &rect);
        // Screen coordinates, as the mouse input needs: edges at 100 and 175 give x = 137.
        return CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    // A negative result means no row has that name, which the tests use to show that a row is
    // gone.
    int Row(const char* name) { return FindRow(page->GetToolbarList(), name); }

    CFixedToolBar fixedBar;
    CUIToolbarCustomize* sheet = nullptr;
    CUIToolbarsPage* page = nullptr;
};

TEST_F(ToolbarsPageTest, UserToolbarButtonsFollowTheFramesRange)
{
    // Both runs share one fixedBar object, so each pass must end with the sheet, the bar and the
    // frame closed before Open() can create them again.
    for (BOOL userBars : {FALSE, TRUE}) {
        Open(userBars);
        // Both sides are compared with FALSE to turn them into bool, since a BOOL that means true
        // need not equal TRUE.
        for (int id : {IDC_UI_TOOLBAR_NEW, IDC_UI_TOOLBAR_RENAME, IDC_UI_TOOLBAR_DELETE})
            EXPECT_EQ(::IsWindowVisible(Control(id)) != FALSE, userBars != FALSE)
                << "button " << id << " with user toolbars " << userBars;
        EXPECT_EQ(::IsWindowEnabled(Control(IDC_UI_TOOLBAR_NEW)) != FALSE, userBars != FALSE);
        // Every bar of the frame is a row, its mark telling whether it shows.
        for (const char* name : {"Standard", "Edit bar", "Fixed bar"}) {
            const int row = Row(name);
            ASSERT_GE(row, 0) << name;
            EXPECT_EQ(page->GetToolbarList().GetCheck(row), 1) << name;
        }
        if (!userBars)
            SaveScreenArea(sheet->GetSafeHwnd(), "/tmp/hb-toolbars.bmp");
        CloseSheet();
        fixedBar.DestroyWindow();
        CloseAfterInput(frame);
        frame = nullptr;
    }
}

TEST_F(ToolbarsPageTest, LockedRowKeepsItsMarkAndOthersShowAndHideTheirBar)
{
    Open(FALSE);
    CUILockableCheckListBox& list = page->GetToolbarList();
    const int fixed = Row("Fixed bar");
    ASSERT_GE(fixed, 0);
    EXPECT_FALSE(list.IsCheckEnabled(fixed));
    // The last argument is the distance into the row: 8 lands on the check box, 60 on the text.
    const CPoint box = RowPoint(list, fixed, 8);
    const CPoint text = RowPoint(list, fixed, 60);

    Click(box);
    EXPECT_EQ(list.GetCheck(fixed), 1) << "a click on the locked box";
    Click(text);
    // Space acts on the selected row, so without this the next check could pass with the key going
    // elsewhere.
    ASSERT_EQ(list.GetCurSel(), fixed);
    Key(VK_SPACE);
    EXPECT_EQ(list.GetCheck(fixed), 1) << "Space on the locked row";
    // Waits out the double click time, so that the earlier click on the same point does not pair
    // with the first press of the next one. With a setting of 500 ms the wait is 550 ms.
    Pump(::GetDoubleClickTime() + 50);
    DoubleClick(text);
    EXPECT_EQ(list.GetCheck(fixed), 1) << "a double click on the locked row";
    EXPECT_TRUE(fixedBar.IsWindowVisible());

    // An unlocked row: its box hides and shows the bar; Space too.
    Pump(::GetDoubleClickTime() + 50);
    const int edit = Row("Edit bar");
    ASSERT_GE(edit, 0);
    Click(RowPoint(list, edit, 8));
    EXPECT_EQ(list.GetCurSel(), edit) << "a click on the box chooses the row";
    EXPECT_EQ(list.GetCheck(edit), 0);
    EXPECT_FALSE(frame->secondBar.IsWindowVisible()) << "unticked, the bar hides";
    // Relies on the click on the box having selected this row; the key then turns the mark from 0
    // back to 1.
    Key(VK_SPACE);
    EXPECT_EQ(list.GetCheck(edit), 1);
    EXPECT_TRUE(frame->secondBar.IsWindowVisible()) << "ticked again, the bar shows";

    // A bar hidden some other way unticks its row.
    frame->secondBar.ShowBar(FALSE, FALSE, FALSE);
    Pump(50);
    // The row is looked up by name again, so the check does not depend on its index having stayed
    // the same.
    EXPECT_EQ(list.GetCheck(Row("Edit bar")), 0);
}

TEST_F(ToolbarsPageTest, UserToolbarMadeGivenACommandAndRenamedSurvivesARestartUntilDeleted)
{
    Open(TRUE);
    // The script is filled in before the click: title picks the dialog and typed is the text to
    // enter. found, okBefore and okAfter are read once ClickIntoModal() returns, the last two
    // telling whether OK was enabled before and after typing.
    ModalScript create;
    create.title = "Toolbar Name";
    create.typed = "Mine";
    create.shot = "/tmp/hb-toolbar-name.bmp";
    ClickIntoModal(ControlCentre(IDC_UI_TOOLBAR_NEW), create);
    ASSERT_TRUE(create.found) << "New... opened no Toolbar Name dialog";
    EXPECT_FALSE(create.okBefore) << "an empty name cannot be confirmed";
    EXPECT_TRUE(create.okAfter);
    // This reference and mine belong to the present frame; after Restart() both must be fetched
    // again from the new one.
    CFrameHelper& helper = *frame->GetFrameHelper();
    ASSERT_EQ(helper.userToolbars.size(), 1u);
    CUIToolBar* mine = helper.userToolbars[0];
    const int row = Row("Mine");
    ASSERT_GE(row, 0);
    EXPECT_EQ(page->GetToolbarList().GetCurSel(), row) << "the new row is chosen";
    EXPECT_EQ(page->GetToolbarList().GetCheck(row), 1);
    EXPECT_TRUE(::IsWindowEnabled(Control(IDC_UI_TOOLBAR_RENAME)));
    EXPECT_TRUE(::IsWindowEnabled(Control(IDC_UI_TOOLBAR_DELETE)));

    // The new bar floats, empty, inside a frame of its own, and takes a
    // command dragged from the Commands page.
    EXPECT_TRUE(mine->IsFloating()) << "a new user toolbar floats";
    CUIMiniFrameWnd* floating = mine->GetParentMiniFrame();
    ASSERT_NE(floating, nullptr);
    CRect barRect, floatingRect;
    mine->GetWindowRect(&barRect);
    floating->GetWindowRect(&floatingRect);
    CRect covered;
    covered.IntersectRect(&barRect, &floatingRect);
    // The intersection equals the bar's own rectangle only if the bar lies wholly inside. A bar
    // spanning 110 to 180 in a frame spanning 100 to 170 is cut to 110 to 170 and fails. The drop
    // below aims at the centre of barRect.
    ASSERT_EQ(covered, barRect) << "the new bar lies outside its floating frame";
    CUICustomizePage* commands = sheet->GetCommandsPage();
    ASSERT_NE(commands, nullptr);
    sheet->SetActivePage(commands);
    Pump(100);
    const int edit = FindRow(commands->GetCategoryList(), "Edit");
    ASSERT_GE(edit, 0);
    // The command list depends on the chosen category, so the click and the pump come before the
    // search for "Cut".
    Click(RowPoint(commands->GetCategoryList(), edit));
    Pump(100);
    const int cut = FindRow(commands->GetCommandList(), "Cut");
    ASSERT_GE(cut, 0) << "Cut is not listed";
    // Scrolls the row into view, since the mouse can only grab a visible one. RowPoint() is called
    // after this because scrolling moves the row.
    commands->GetCommandList().SetTopIndex(cut);
    Pump(50);
    DragTo(RowPoint(commands->GetCommandList(), cut), barRect.CenterPoint());
    Pump(200);
    ASSERT_EQ(mine->GetButtonCount(), 1) << "the drop did not reach the new bar";
    EXPECT_EQ(mine->GetButton(0)->m_nID, (UINT)ID_T_CUT);

    // Renamed.
    sheet->SetActivePage(page);
    Pump(100);
    // Rename works on the selected row, so "Mine" is selected again after the visit to the other
    // page.
    Click(RowPoint(page->GetToolbarList(), Row("Mine")));
    ModalScript rename;
    rename.title = "Toolbar Name";
    rename.typed = "Renamed";
    ClickIntoModal(ControlCentre(IDC_UI_TOOLBAR_RENAME), rename);
    ASSERT_TRUE(rename.found);
    EXPECT_TRUE(rename.okBefore) << "the current name is offered";
    CString title;
    mine->GetWindowText(title);
    EXPECT_STREQ((LPCSTR)title, "Renamed");
    // The caption is checked only if the bar still floats; a docked bar has no mini frame.
    if (CUIMiniFrameWnd* floating = mine->GetParentMiniFrame()) {
        floating->GetWindowText(title);
        EXPECT_STREQ((LPCSTR)title, "Renamed") << "the floating frame's caption follows";
    }
    // The old name must be gone as well as the new one present, which tells a rename from an added
    // row.
    EXPECT_LT(Row("Mine"), 0);
    EXPECT_GE(Row("Renamed"), 0);

    Restart();
    ASSERT_EQ(frame->GetFrameHelper()->userToolbars.size(), 1u) << "the user toolbar after a restart";
    mine = frame->GetFrameHelper()->userToolbars[0];
    mine->GetWindowText(title);
    EXPECT_STREQ((LPCSTR)title, "Renamed");
    ASSERT_EQ(mine->GetButtonCount(), 1);
    EXPECT_EQ(mine->GetButton(0)->m_nID, (UINT)ID_T_CUT);

    // Deleted (Yes to the question).
    OpenPage();
    const int renamed = Row("Renamed");
    ASSERT_GE(renamed, 0);
    Click(RowPoint(page->GetToolbarList(), renamed));
    ModalScript confirm;
    confirm.title = "Customize";
    // The question is looked for by the title "Customize", so the sheet's own window is left out
    // of the search.
    confirm.exclude = sheet->GetSafeHwnd();
    confirm.okId = IDYES;
    ClickIntoModal(ControlCentre(IDC_UI_TOOLBAR_DELETE), confirm);
    ASSERT_TRUE(confirm.found) << "Delete asked nothing";
    EXPECT_TRUE(frame->GetFrameHelper()->userToolbars.empty());
    EXPECT_LT(Row("Renamed"), 0);

    // The second restart shows that the deletion reached the saved state, and not just the list in
    // memory.
    Restart();
    EXPECT_TRUE(frame->GetFrameHelper()->userToolbars.empty()) << "a deleted toolbar came back";
}

// The lock flags and check marks follow the rows through the list's own
// messages, in unsorted and sorted lists.
TEST(LockableCheckListBox, FlagsFollowTheListMessages)
{
    CWinApp app("LockableCheckListBoxTest");
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "", WS_OVERLAPPED, CRect(0, 0, 200, 200), nullptr, 0));
    // Each step works on the list the one before it left, so their order matters. Inserting "a"
    // before the locked "b" turns "0" into "10": the lock moves with its row. Deleting "b" from
    // "abcd" turns "1011" into "111", and deleting index 7 of two rows changes nothing.
    struct Step
    {
        const char* what;
        UINT message;   // 0: lock the row in `index`
        // Sent as wParam. LB_ADDSTRING ignores it, and -1 makes LB_INSERTSTRING append.
        int index;
        const char* text;
        BOOL sorted;
        const char* rows;    // the texts, one letter a row
        const char* flags;   // '1' may change, '0' locked
    } steps[] = {
        {"add b", LB_ADDSTRING, 0, "b", FALSE, "b", "1"},
        {"lock b", 0, 0, nullptr, FALSE, "b", "0"},
        {"insert a first", LB_INSERTSTRING, 0, "a", FALSE, "ab", "10"},
        {"add c", LB_ADDSTRING, 0, "c", FALSE, "abc", "101"},
        {"insert d at the end", LB_INSERTSTRING, -1, "d", FALSE, "abcd", "1011"},
        {"delete b", LB_DELETESTRING, 1, nullptr, FALSE, "acd", "111"},
        {"lock d", 0, 2, nullptr, FALSE, "acd", "110"},
        {"delete a", LB_DELETESTRING, 0, nullptr, FALSE, "cd", "10"},
        {"delete past the end", LB_DELETESTRING, 7, nullptr, FALSE, "cd", "10"},
        {"reset", LB_RESETCONTENT, 0, nullptr, FALSE, "", ""},
        {"sorted: add m", LB_ADDSTRING, 0, "m", TRUE, "m", "1"},
        {"sorted: lock m", 0, 0, nullptr, TRUE, "m", "0"},
        {"sorted: add a before it", LB_ADDSTRING, 0, "a", TRUE, "am", "10"},
        {"sorted: add z after it", LB_ADDSTRING, 0, "z", TRUE, "amz", "101"},
    };
    CUILockableCheckListBox* list = nullptr;
    // Neither TRUE nor FALSE, so the first step differs from it and creates the first list.
    BOOL sorted = -1;
    for (const Step& s : steps) {
        if (s.sorted != sorted) {
            delete list;
            list = new CUILockableCheckListBox;
            // LBS_SORT takes effect only at creation, hence a new list when the order changes.
            // LBS_HASSTRINGS makes an owner-drawn list keep its texts, which GetText() below reads
            // back.
            const DWORD style = WS_CHILD | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | (s.sorted ? LBS_SORT : 0);
            ASSERT_TRUE(list->Create(style, CRect(0, 0, 100, 100), &parent, 100));
            sorted = s.sorted;
        }
        if (s.message == 0)
            list->EnableCheck(s.index, FALSE);
        else
            list->SendMessage(s.message, (WPARAM)s.index, (LPARAM)s.text);
        // Both strings are built row by row, so the character at a given position in each
        // describes the same row.
        std::string rows, flags;
        for (int i = 0; i < list->GetCount(); ++i) {
            CString text;
            list->GetText(i, text);
            rows += (LPCSTR)text;
            flags += list->IsCheckEnabled(i) ? '1' : '0';
        }
        EXPECT_EQ(rows, s.rows) << s.what;
        EXPECT_EQ(flags, s.flags) << s.what;
    }
    // The list is a child of parent, so it goes before the parent window is destroyed.
    delete list;
    parent.DestroyWindow();
}

} // namespace
