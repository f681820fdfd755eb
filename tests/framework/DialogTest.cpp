// Dialogs from templates: the result of the modal loop for each way of
// closing, pre-translation inside that loop, the owner disabled meanwhile,
// where a modal dialog opens, and modeless creation.
#include <gtest/gtest.h>

#include "framework/App.h"
#include "framework/Dialog.h"
#include "res/framework_dialogs.h"
#include "RecordingApp.h"

#include <cstdlib>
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

// Setting m_script before DoModal is enough: OnInitDialog posts the steps, they wait in the
// thread's queue, and the modal loop takes them out in order. A script run through DoModal has to
// end with a step that closes the dialog, or the call would never return.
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
    // Where OnInitDialog moves the dialog (nothing when null), and where it
    // was once the loop ran.
    const POINT* m_pPlaceAt = nullptr;
    CRect m_rcRunning;

    BOOL OnInitDialog() override
    {
        // The base class runs first because it fills the controls from the members through
        // DoDataExchange; the modeless test relies on this to read back its 3.
        CDialog::OnInitDialog();
        if (m_pPlaceAt != nullptr)
            SetWindowPos(nullptr, m_pPlaceAt->x, m_pPlaceAt->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Owner and enabled state are noted here because the window is gone once DoModal returns.
        // A missing owner also records FALSE, so a test must check m_hWndOwner before the flag
        // means anything.
        m_hWndOwner = ::GetWindow(m_hWnd, GW_OWNER);
        m_bOwnerEnabledInside = m_hWndOwner != nullptr && ::IsWindowEnabled(m_hWndOwner);
        if (m_bEndInInit)
            EndDialog(IDABORT);
        for (const Step& step : m_script)
        {
            // The id must exist in the template: with a null handle PostMessage queues a thread
            // message that reaches no window.
            HWND hWnd = step.nID == 0 ? m_hWnd : ::GetDlgItem(m_hWnd, step.nID);
            ::PostMessageA(hWnd, step.message, step.wParam, step.lParam);
        }
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_FWTEST_INT, m_nValue);
        // Both bounds are accepted, so 10 passes and 11 is refused. The exchange comes first so
        // that, on OK, the check sees the number just read from the edit.
        DDV_MinMaxInt(pDX, m_nValue, 0, 10);
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // The target window is not looked at, so messages for the dialog and for its controls both
        // count. Returning TRUE consumes the message before dispatch; WM_APP + 1 and WM_APP + 2
        // pass on to the message map.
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
    afx_msg LRESULT OnNotePlace(WPARAM, LPARAM)
    {
        // Runs from a posted message, hence after set-up and any centring, while the window still
        // exists to be measured.
        GetWindowRect(&m_rcRunning);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CScriptedDialog, CDialog)
    ON_MESSAGE(WM_APP + 1, OnTypeValue)
    ON_MESSAGE(WM_APP + 2, OnNotePlace)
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
    // The Escape key goes to the edit control, not to the dialog, so it gives IDCANCEL only if the
    // modal loop handles dialog keys for child windows too.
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
    // All four steps are queued up front. 11 is above the limit of 10, so the first OK is refused
    // and the loop carries on; 7 then replaces it and the second OK closes the dialog.
    dlg.m_script = {{0, WM_APP + 1, 11, 0},
                    {0, WM_COMMAND, IDOK, 0},
                    {0, WM_APP + 1, 7, 0},
                    {0, WM_COMMAND, IDOK, 0}};
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Asserted, not just expected, because the next line indexes the first prompt.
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
    // The script stays empty, so the result can come only from the EndDialog call in OnInitDialog.
    dlg.m_bEndInInit = true;
    EXPECT_EQ(dlg.DoModal(), IDABORT);
    EXPECT_TRUE(m_wndMain.IsWindowEnabled());
}

TEST_F(DialogTest, MissingTemplateFailsWithoutDisablingTheOwner)
{
    CDialog dlg(12345u);
    // No window is ever made here, so this checks that the failure path leaves the owner enabled.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_TRUE(m_wndMain.IsWindowEnabled());
    EXPECT_FALSE(dlg.Create(12345u));
}

// A template's position is relative to the owner's client area; a modal
// dialog opens centred over its owner instead, whole on the owner's screen
// when the owner reaches past an edge, unless it placed itself while it
// was set up.
TEST_F(DialogTest, ModalDialogOpensCentredOverItsOwnerOnItsScreenUnlessItPlacedItself)
{
    RECT work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const POINT placed = {37, 41};
    struct PlaceCase
    {
        const char* pszName;
        CRect rcOwner;
        const POINT* pPlaceAt;
    } cases[] = {
        {"owner inside the screen", CRect(300, 250, 900, 750), nullptr},
        {"owner past the bottom-right corner", CRect(work.right - 100, work.bottom - 80, work.right + 500, work.bottom + 420),
         nullptr},
        {"owner past the top-left corner", CRect(work.left - 500, work.top - 420, work.left + 100, work.top + 80), nullptr},
        {"dialog placed itself", CRect(300, 250, 900, 750), &placed},
    };
    for (const PlaceCase& c : cases)
    {
        m_wndMain.SetWindowPos(nullptr, c.rcOwner.left, c.rcOwner.top, c.rcOwner.Width(), c.rcOwner.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
        CScriptedDialog dlg;
        dlg.m_pPlaceAt = c.pPlaceAt;
        // The place is recorded before the cancel destroys the window; the other order would leave
        // nothing to measure.
        dlg.m_script = {{0, WM_APP + 2, 0, 0}, {0, WM_COMMAND, IDCANCEL, 0}};
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.pszName;
        const CRect& r = dlg.m_rcRunning;
        // An empty rectangle means OnNotePlace never ran, and the comparisons below would say
        // nothing.
        ASSERT_FALSE(r.IsRectEmpty()) << c.pszName;
        if (c.pPlaceAt != nullptr)
        {
            EXPECT_EQ(CPoint(placed), r.TopLeft()) << c.pszName << ": moved after it placed itself";
            continue;
        }
        EXPECT_GE(r.left, work.left) << c.pszName;
        EXPECT_GE(r.top, work.top) << c.pszName;
        EXPECT_LE(r.right, work.right) << c.pszName;
        EXPECT_LE(r.bottom, work.bottom) << c.pszName;
        CRect shown(work);
        // The intersection equals the owner only when the owner lies wholly in the work area. With
        // a work area of 1024 by 768, the bottom-right owner starts at (924, 688) and is cut to
        // 100 by 80, so the edge checks apply.
        shown &= c.rcOwner;
        if (shown == c.rcOwner)
        {
            // One pixel is allowed for halving odd sizes: a dialog 301 wide over the owner from
            // 300 to 900 starts at 449 and ends at 750, giving centre 599 against 600.
            EXPECT_LE(std::abs(r.CenterPoint().x - c.rcOwner.CenterPoint().x), 1) << c.pszName;
            EXPECT_LE(std::abs(r.CenterPoint().y - c.rcOwner.CenterPoint().y), 1) << c.pszName;
        }
        else
        {
            // Pushed in only as far as the screen's edge.
            EXPECT_TRUE(r.left == work.left || r.right == work.right) << c.pszName;
            // Both axes must touch an edge because each overhanging owner has its centre outside
            // the work area horizontally and vertically.
            EXPECT_TRUE(r.top == work.top || r.bottom == work.bottom) << c.pszName;
        }
    }
}

TEST_F(DialogTest, ModelessDialogIsSetUpAndRoutedThroughItsObject)
{
    CScriptedDialog dlg;
    dlg.m_nValue = 3;
    // Create returns without running a loop, so the checks below look at the live window directly.
    ASSERT_TRUE(dlg.Create(IDD_FWTEST_EXCHANGE, &m_wndMain));
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_hWnd), &dlg);
    CString str;
    dlg.GetDlgItemText(IDC_FWTEST_INT, str);
    EXPECT_EQ(std::string(str), "3") << "OnInitDialog did not fill the controls";
    EXPECT_TRUE(m_wndMain.IsWindowEnabled()) << "a modeless dialog must not disable its owner";
    // The dialog object is on the stack, so its window is destroyed explicitly while the object
    // still exists to have its handle cleared.
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.m_hWnd, (HWND) nullptr);
}

} // namespace
