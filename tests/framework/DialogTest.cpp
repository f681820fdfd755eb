// Dialogs from templates: the result of the modal loop for each way of
// closing, pre-translation inside that loop, the owner disabled meanwhile,
// and modeless creation.
#include <gtest/gtest.h>

#include "framework/App.h"
#include "framework/Dialog.h"
#include "res/framework_dialogs.h"
#include "RecordingApp.h"

#include <string>
#include <vector>

namespace {

// A message the dialog posts to itself (nID 0) or to one of its controls
// once it is set up, so that the modal loop has something to run.
struct Step
{
    int nID;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class CScriptedDialog : public CDialog
{
public:
    CScriptedDialog() : CDialog(IDD_FWTEST_EXCHANGE) {}
    std::vector<Step> m_script;
    int m_nValue = 0;
    bool m_bEndInInit = false;
    BOOL m_bOwnerEnabledInside = TRUE;
    HWND m_hWndOwner = nullptr;
    int m_nPreTranslatedApp = 0;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_hWndOwner = ::GetWindow(m_hWnd, GW_OWNER);
        m_bOwnerEnabledInside = m_hWndOwner != nullptr && ::IsWindowEnabled(m_hWndOwner);
        if (m_bEndInInit)
            EndDialog(IDABORT);
        for (const Step& step : m_script)
        {
            HWND hWnd = step.nID == 0 ? m_hWnd : ::GetDlgItem(m_hWnd, step.nID);
            ::PostMessageA(hWnd, step.message, step.wParam, step.lParam);
        }
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_FWTEST_INT, m_nValue);
        DDV_MinMaxInt(pDX, m_nValue, 0, 10);
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_APP)
        {
            ++m_nPreTranslatedApp;
            return TRUE;
        }
        return CDialog::PreTranslateMessage(pMsg);
    }
    // Types wParam into the number's edit; WM_SETTEXT itself cannot be posted.
    afx_msg LRESULT OnTypeValue(WPARAM wParam, LPARAM)
    {
        SetDlgItemInt(IDC_FWTEST_INT, (UINT)wParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CScriptedDialog, CDialog)
    ON_MESSAGE(WM_APP + 1, OnTypeValue)
END_MESSAGE_MAP()

class DialogTest : public ::testing::Test, public CMainWindowFixture
{
protected:
    CRecordingApp m_app{"OrvaneDialogTest"};
    void SetUp() override { ASSERT_TRUE(Create(m_app)); }
    void TearDown() override { Destroy(m_app); }
};

struct CloseCase
{
    const char* pszName;
    std::vector<Step> script;
    INT_PTR nExpected;
};

TEST_F(DialogTest, DoModalReturnsHowTheDialogWasClosed)
{
    const CloseCase cases[] = {
        {"IDOK command", {{0, WM_COMMAND, IDOK, 0}}, IDOK},
        {"IDCANCEL command", {{0, WM_COMMAND, IDCANCEL, 0}}, IDCANCEL},
        {"WM_CLOSE", {{0, WM_CLOSE, 0, 0}}, IDCANCEL},
        {"OK button clicked", {{IDOK, BM_CLICK, 0, 0}}, IDOK},
        {"Escape key", {{IDC_FWTEST_INT, WM_KEYDOWN, VK_ESCAPE, 0x00010001}}, IDCANCEL},
    };
    for (const CloseCase& c : cases)
    {
        CScriptedDialog dlg;
        dlg.m_script = c.script;
        EXPECT_EQ(dlg.DoModal(), c.nExpected) << c.pszName;
        EXPECT_EQ(dlg.m_hWnd, (HWND) nullptr) << c.pszName << ": the dialog window outlived DoModal";
    }
}

TEST_F(DialogTest, OkWithInvalidDataKeepsTheDialogOpen)
{
    CScriptedDialog dlg;
    dlg.m_script = {{0, WM_APP + 1, 11, 0},
                    {0, WM_COMMAND, IDOK, 0},
                    {0, WM_APP + 1, 7, 0},
                    {0, WM_COMMAND, IDOK, 0}};
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(m_app.m_prompts.size(), 1u) << "the first OK should have been refused once";
    EXPECT_EQ(m_app.m_prompts[0], "Please enter an integer between 0 and 10.");
    EXPECT_EQ(dlg.m_nValue, 7);
}

TEST_F(DialogTest, ModalLoopPreTranslatesMessagesOfTheDialogAndItsControls)
{
    CScriptedDialog dlg;
    dlg.m_script = {{0, WM_APP, 0, 0}, {IDC_FWTEST_TEXT, WM_APP, 0, 0}, {0, WM_COMMAND, IDCANCEL, 0}};
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nPreTranslatedApp, 2);
}

TEST_F(DialogTest, OwnerIsDisabledOnlyWhileTheDialogRuns)
{
    CScriptedDialog dlg;
    dlg.m_script = {{0, WM_COMMAND, IDCANCEL, 0}};
    dlg.DoModal();
    EXPECT_EQ(dlg.m_hWndOwner, m_wndMain.m_hWnd) << "a dialog without parent belongs to the main window";
    EXPECT_FALSE(dlg.m_bOwnerEnabledInside);
    EXPECT_TRUE(m_wndMain.IsWindowEnabled());
}

TEST_F(DialogTest, EndDialogDuringSetUpSkipsTheLoop)
{
    CScriptedDialog dlg;
    dlg.m_bEndInInit = true;
    EXPECT_EQ(dlg.DoModal(), IDABORT);
    EXPECT_TRUE(m_wndMain.IsWindowEnabled());
}

TEST_F(DialogTest, MissingTemplateFailsWithoutDisablingTheOwner)
{
    CDialog dlg(12345u);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_TRUE(m_wndMain.IsWindowEnabled());
    EXPECT_FALSE(dlg.Create(12345u));
}

TEST_F(DialogTest, ModelessDialogIsSetUpAndRoutedThroughItsObject)
{
    CScriptedDialog dlg;
    dlg.m_nValue = 3;
    ASSERT_TRUE(dlg.Create(IDD_FWTEST_EXCHANGE, &m_wndMain));
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_hWnd), &dlg);
    CString str;
    dlg.GetDlgItemText(IDC_FWTEST_INT, str);
    EXPECT_EQ(std::string(str), "3") << "OnInitDialog did not fill the controls";
    EXPECT_TRUE(m_wndMain.IsWindowEnabled()) << "a modeless dialog must not disable its owner";
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.m_hWnd, (HWND) nullptr);
}

} // namespace
