// The framework's check list box with real input: a click on a row's box
// chooses the row, toggles its mark and only then tells the parent
// (CLBN_CHKCHANGE); a click on the text only chooses; Space toggles the
// caret row; a second click of a double click on the box toggles again.
#include "CommandDragSupport.h"
#include "UiTestSupport.h"

#include <vector>
#include "framework/CheckListBox.h"

using namespace uitest;

namespace {

// The parent: notes each check change with the row chosen and its mark at
// that moment.
class CRecordingParent : public CWnd
{
public:
    struct Change
    {
        int selected;
        int check;
    };
    CCheckListBox* list = nullptr;
    std::vector<Change> changes;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == CLBN_CHKCHANGE && list != nullptr) {
            const int row = list->GetCurSel();
            changes.push_back({row, list->GetCheck(row)});
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }
};

class CheckListBoxTest : public ::testing::Test
{
protected:
    CheckListBoxTest() : app("CheckListBoxTest") {}

    void SetUp() override
    {
        LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
        ASSERT_TRUE(parent.CreateEx(0, cls, "Check list", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    CRect(60, 60, 360, 300), nullptr, 0));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LBS_OWNERDRAWFIXED |
                                    LBS_HASSTRINGS | LBS_NOTIFY,
                                CRect(10, 10, 250, 180), &parent, 100));
        parent.list = &list;
        for (const char* text : {"First", "Second", "Third"})
            list.AddString(text);
        ::SetForegroundWindow(parent.GetSafeHwnd());
        list.SetFocus();
        Pump(100);
    }
    void TearDown() override
    {
        parent.DestroyWindow();
        Pump(20);
    }

    std::vector<int> Marks() const
    {
        std::vector<int> marks;
        for (int i = 0; i < list.GetCount(); ++i)
            marks.push_back(list.GetCheck(i));
        return marks;
    }

    CWinApp app;
    CRecordingParent parent;
    CCheckListBox list;
};

TEST_F(CheckListBoxTest, ClicksOnTheBoxSpaceAndDoubleClicksToggleAndNotify)
{
    Click(RowPoint(list, 1, 8));
    EXPECT_EQ(list.GetCurSel(), 1) << "a click on the box chooses the row";
    EXPECT_EQ(Marks(), (std::vector<int>{0, 1, 0}));
    ASSERT_EQ(parent.changes.size(), 1u);
    EXPECT_EQ(parent.changes[0].selected, 1) << "the parent hears of it after the row is chosen";
    EXPECT_EQ(parent.changes[0].check, 1) << "and after the mark changed";
    SaveScreenArea(parent.GetSafeHwnd(), "/tmp/hb-checklist.bmp");

    Pump(::GetDoubleClickTime() + 50);
    Click(RowPoint(list, 2, 80));
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(Marks(), (std::vector<int>{0, 1, 0})) << "a click on the text changes no mark";
    EXPECT_EQ(parent.changes.size(), 1u);

    Key(VK_SPACE);
    EXPECT_EQ(Marks(), (std::vector<int>{0, 1, 1})) << "Space toggles the caret row";
    ASSERT_EQ(parent.changes.size(), 2u);
    EXPECT_EQ(parent.changes[1].selected, 2);

    // Two quick clicks on a box: each one toggles.
    Pump(::GetDoubleClickTime() + 50);
    DoubleClick(RowPoint(list, 0, 8));
    EXPECT_EQ(Marks(), (std::vector<int>{0, 1, 1})) << "the double click's second click toggles back";
    EXPECT_EQ(parent.changes.size(), 4u);

    // Marks move with their rows.
    list.InsertString(0, "Zero");
    EXPECT_EQ(Marks(), (std::vector<int>{0, 0, 1, 1}));
    list.DeleteString(2);
    EXPECT_EQ(Marks(), (std::vector<int>{0, 0, 1}));
}

} // namespace
