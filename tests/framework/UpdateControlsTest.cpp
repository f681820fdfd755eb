// Child controls updated through command routing, as a dialog or a bar
// updates its controls at idle time.
#include <gtest/gtest.h>

#include "framework/App.h"
#include "framework/CmdTarget.h"
#include "framework/Wnd.h"

#include <string>

namespace {

enum : UINT
{
    IDC_UPDATED_OFF = 100,   // update handler disables it
    IDC_COMMAND_ONLY = 101,  // command handler, no update handler
    IDC_NO_HANDLER = 102,    // nobody handles it
    IDC_TEXT = 103,          // update handler sets its text
    IDC_CHECK = 104,         // update handler checks it
    IDC_UPDATED_ON = 105,    // update handler enables it (starts disabled)
    IDC_PLAIN_CHECK = 106,   // a check box that is not automatic, no handler
    IDC_AUTO_CHECK = 107,    // an automatic check box, no handler
    IDC_EDIT = 108,          // an edit, no handler
};

// The command target the controls are updated through.
class CUpdateTarget : public CCmdTarget
{
public:
    int m_nUpdates = 0;
    afx_msg void OnUpdateOff(CCmdUI* pCmdUI)
    {
        ++m_nUpdates;
        pCmdUI->Enable(FALSE);
    }
    afx_msg void OnUpdateOn(CCmdUI* pCmdUI)
    {
        ++m_nUpdates;
        pCmdUI->Enable(TRUE);
    }
    afx_msg void OnCommandOnly() {}
    afx_msg void OnUpdateText(CCmdUI* pCmdUI)
    {
        ++m_nUpdates;
        pCmdUI->SetText("from handler");
    }
    afx_msg void OnUpdateCheck(CCmdUI* pCmdUI)
    {
        ++m_nUpdates;
        pCmdUI->SetCheck(1);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CUpdateTarget, CCmdTarget)
    ON_UPDATE_COMMAND_UI(IDC_UPDATED_OFF, OnUpdateOff)
    ON_UPDATE_COMMAND_UI(IDC_UPDATED_ON, OnUpdateOn)
    ON_COMMAND(IDC_COMMAND_ONLY, OnCommandOnly)
    ON_UPDATE_COMMAND_UI(IDC_TEXT, OnUpdateText)
    ON_UPDATE_COMMAND_UI(IDC_CHECK, OnUpdateCheck)
END_MESSAGE_MAP()

class UpdateControlsTest : public ::testing::TestWithParam<BOOL>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300,
                                      nullptr, nullptr));
        Add("BUTTON", "off", BS_PUSHBUTTON, IDC_UPDATED_OFF);
        Add("BUTTON", "command", BS_PUSHBUTTON, IDC_COMMAND_ONLY);
        Add("BUTTON", "none", BS_PUSHBUTTON, IDC_NO_HANDLER);
        Add("EDIT", "old text", ES_LEFT, IDC_TEXT);
        Add("BUTTON", "check", BS_AUTOCHECKBOX, IDC_CHECK);
        Add("BUTTON", "on", BS_PUSHBUTTON | WS_DISABLED, IDC_UPDATED_ON);
        Add("BUTTON", "plain check", BS_CHECKBOX, IDC_PLAIN_CHECK);
        Add("BUTTON", "auto check", BS_AUTOCHECKBOX, IDC_AUTO_CHECK);
        Add("EDIT", "", ES_LEFT, IDC_EDIT);
        // A label (id -1) and a child without an id stand for no command.
        Add("STATIC", "label", SS_LEFT, (UINT)-1);
        Add("STATIC", "plain", SS_LEFT, 0);
    }
    void TearDown() override
    {
        if (m_parent.m_hWnd != nullptr)
            m_parent.DestroyWindow();
    }
    HWND Add(LPCSTR cls, LPCSTR text, DWORD style, UINT id)
    {
        return ::CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 60, 20, m_parent.m_hWnd,
                                 (HMENU)(UINT_PTR)id, ::GetModuleHandleA(nullptr), nullptr);
    }
    HWND Child(UINT id) const { return ::GetDlgItem(m_parent.m_hWnd, (int)id); }
    HWND Label(LPCSTR text) const
    {
        for (HWND h = ::GetTopWindow(m_parent.m_hWnd); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        {
            char buf[32] = "";
            ::GetWindowTextA(h, buf, sizeof(buf));
            if (lstrcmpA(buf, text) == 0)
                return h;
        }
        return nullptr;
    }

    CWinApp m_app{"OrvaneUpdateControlsTest"};
    CWnd m_parent;
    CUpdateTarget m_target;
};

TEST_P(UpdateControlsTest, EachControlIsUpdatedThroughTheTarget)
{
    const BOOL bDisableIfNoHandler = GetParam();
    m_parent.UpdateDialogControls(&m_target, bDisableIfNoHandler);

    struct Case
    {
        UINT id;
        BOOL enabled;
    };
    const Case cases[] = {
        {IDC_UPDATED_OFF, FALSE},
        {IDC_UPDATED_ON, TRUE},
        // A command handler alone keeps the control usable.
        {IDC_COMMAND_ONLY, TRUE},
        // Only buttons that send commands are disabled for want of a handler.
        {IDC_NO_HANDLER, !bDisableIfNoHandler},
        {IDC_PLAIN_CHECK, !bDisableIfNoHandler},
        {IDC_AUTO_CHECK, TRUE},
        {IDC_EDIT, TRUE},
        {IDC_TEXT, TRUE},
        {IDC_CHECK, TRUE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        ASSERT_NE(Child(c.id), nullptr);
        EXPECT_EQ(::IsWindowEnabled(Child(c.id)) != FALSE, c.enabled != FALSE);
    }
    char text[32] = "";
    ::GetWindowTextA(Child(IDC_TEXT), text, sizeof(text));
    EXPECT_STREQ(text, "from handler");
    EXPECT_EQ(::SendMessageA(Child(IDC_CHECK), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(m_target.m_nUpdates, 4);
    // Children without a command keep their state.
    EXPECT_TRUE(::IsWindowEnabled(Label("label")));
    EXPECT_TRUE(::IsWindowEnabled(Label("plain")));
}

INSTANTIATE_TEST_SUITE_P(DisableIfNoHandler, UpdateControlsTest, ::testing::Values(FALSE, TRUE));

// A focused control that its handler disables hands the focus to its parent,
// so the keyboard still reaches the window.
TEST(UpdateControlsFocusTest, DisabledFocusedControlGivesUpTheFocus)
{
    CWinApp app("OrvaneUpdateControlsFocusTest");
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "focus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                nullptr));
    HWND hButton = ::CreateWindowExA(0, "BUTTON", "off", WS_CHILD | WS_VISIBLE, 0, 0, 60, 20, parent.m_hWnd,
                                     (HMENU)(UINT_PTR)IDC_UPDATED_OFF, ::GetModuleHandleA(nullptr), nullptr);
    parent.SetForegroundWindow();
    ::SetFocus(hButton);
    ASSERT_EQ(::GetFocus(), hButton);
    CUpdateTarget target;
    parent.UpdateDialogControls(&target, FALSE);
    EXPECT_FALSE(::IsWindowEnabled(hButton));
    EXPECT_EQ(::GetFocus(), parent.m_hWnd);
    parent.DestroyWindow();
}

}  // namespace
