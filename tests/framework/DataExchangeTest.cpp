// Data exchange: values to controls and back for each kind of control, the
// checks that refuse bad input (telling the user and putting the focus back
// on the control), and the silence of control notifications meanwhile.
#include <gtest/gtest.h>

#include "framework/App.h"
#include "framework/Dialog.h"
#include "res/framework_dialogs.h"
#include "RecordingApp.h"

#include <string>
#include <vector>

namespace {

// Runs a real dialog through UpdateData in both directions. CExchangeDialog holds one member per
// control, and its DoDataExchange serves for filling (FALSE) as well as saving (TRUE). The
// DataExchangeTest fixture creates it modeless, so a test can set members or control texts, call
// UpdateData and look at the other side. Refusals are read from m_prompts of the recording
// application, and m_nTextChanges shows whether edit notifications got through.
class CExchangeDialog : public CDialog
{
public:
    CExchangeDialog() : CDialog(IDD_FWTEST_EXCHANGE) {}

    int m_nInt = 0;
    // Starts below the lower limit of 10, which is harmless when filling but refused when saving;
    // hence the tests that save first put valid text in the edit.
    UINT m_nUInt = 0;
    float m_fFloat = 1.0f;
    CString m_strText;
    // 0 is unchecked, 1 checked and 2 indeterminate.
    int m_nCheck = 0;
    // Position within the radio group counted from 0, or -1 when no button is checked.
    int m_nRadio = 0;
    int m_nSlider = 0;
    // -1 stands for no selection, here and in m_nList.
    int m_nCombo = -1;
    int m_nList = -1;
    CWnd m_wndText;
    int m_nTextChanges = 0;

    BOOL OnInitDialog() override
    {
        // The strings go in before the base class call, so that an exchange made from there on
        // finds entries to select by index.
        for (LPCSTR psz : {"red", "green", "blue"})
        {
            SendDlgItemMessage(IDC_FWTEST_COMBO, CB_ADDSTRING, 0, (LPARAM)psz);
            SendDlgItemMessage(IDC_FWTEST_LIST, LB_ADDSTRING, 0, (LPARAM)psz);
        }
        return CDialog::OnInitDialog();
    }

    // The order matters. A DDV check receives no control ID, so it has to follow directly after
    // the DDX call for its value: that call tells pDX which control gets the focus on a refusal.
    // The first refusal ends the exchange, and members further down keep their old values.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_FWTEST_INT, m_nInt);
        DDV_MinMaxInt(pDX, m_nInt, 0, 100);
        DDX_Text(pDX, IDC_FWTEST_UINT, m_nUInt);
        // The upper limit is above 2147483647, so the value has to be read and compared as
        // unsigned.
        DDV_MinMaxUInt(pDX, m_nUInt, 10, 4000000000u);
        DDX_Text(pDX, IDC_FWTEST_FLOAT, m_fFloat);
        DDV_MinMaxFloat(pDX, m_fFloat, 0.5f, 2.5f);
        DDX_Text(pDX, IDC_FWTEST_TEXT, m_strText);
        DDV_MaxChars(pDX, m_strText, 8);
        // Runs again on later exchanges, when m_wndText is already attached to the control, and
        // has to cope with that.
        DDX_Control(pDX, IDC_FWTEST_TEXT, m_wndText);
        DDX_Check(pDX, IDC_FWTEST_CHECK, m_nCheck);
        // Names the first button of the group; the value counts on from there.
        DDX_Radio(pDX, IDC_FWTEST_RADIO1, m_nRadio);
        DDX_Slider(pDX, IDC_FWTEST_SLIDER, m_nSlider);
        DDX_CBIndex(pDX, IDC_FWTEST_COMBO, m_nCombo);
        DDX_LBIndex(pDX, IDC_FWTEST_LIST, m_nList);
    }

    // Counts the EN_CHANGE notifications that reach the dialog.
    afx_msg void OnTextChange() { ++m_nTextChanges; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CExchangeDialog, CDialog)
    ON_EN_CHANGE(IDC_FWTEST_TEXT, OnTextChange)
END_MESSAGE_MAP()

std::string ItemText(CWnd* pDlg, int nID)
{
    CString str;
    pDlg->GetDlgItemText(nID, str);
    return (LPCSTR)str;
}

class DataExchangeTest : public ::testing::Test
{
protected:
    // Constructed before the dialog and destroyed after it, because members are built in order of
    // declaration.
    CRecordingApp m_app{"OrvaneDataExchangeTest"};
    CExchangeDialog m_dlg;

    void SetUp() override
    {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW));
        // Create returns at once and runs no modal loop, so the test keeps control.
        ASSERT_TRUE(m_dlg.Create(IDD_FWTEST_EXCHANGE, nullptr));
        m_dlg.ShowWindow(SW_SHOW);
    }

    void TearDown() override
    {
        m_dlg.DestroyWindow();
        AfxDeleteTempMaps();
    }

    // Valid values in every edit, so that one test can spoil one of them.
    void FillValid()
    {
        m_dlg.SetDlgItemText(IDC_FWTEST_INT, "5");
        // The lowest value the check accepts.
        m_dlg.SetDlgItemText(IDC_FWTEST_UINT, "10");
        m_dlg.SetDlgItemText(IDC_FWTEST_FLOAT, "1");
        m_dlg.SetDlgItemText(IDC_FWTEST_TEXT, "ok");
    }
};

TEST_F(DataExchangeTest, MembersReachTheControls)
{
    // Outside 0 to 100 on purpose: filling must show the value as it is.
    m_dlg.m_nInt = -7;
    m_dlg.m_nUInt = 4000000000u;
    // 0.1f widened to double is about 0.10000000149, so printing with double precision would show
    // stray digits.
    m_dlg.m_fFloat = 0.1f;
    m_dlg.m_strText = "hello";
    m_dlg.m_nCheck = 2;
    m_dlg.m_nRadio = 2;
    m_dlg.m_nSlider = 30;
    m_dlg.m_nCombo = 1;
    m_dlg.m_nList = 2;
    ASSERT_TRUE(m_dlg.UpdateData(FALSE));

    EXPECT_EQ(ItemText(&m_dlg, IDC_FWTEST_INT), "-7");
    EXPECT_EQ(ItemText(&m_dlg, IDC_FWTEST_UINT), "4000000000");
    EXPECT_EQ(ItemText(&m_dlg, IDC_FWTEST_FLOAT), "0.1") << "float shown with float precision";
    EXPECT_EQ(ItemText(&m_dlg, IDC_FWTEST_TEXT), "hello");
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(IDC_FWTEST_CHECK), (UINT)BST_INDETERMINATE);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(IDC_FWTEST_RADIO1), (UINT)BST_UNCHECKED);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(IDC_FWTEST_RADIO2), (UINT)BST_UNCHECKED);
    EXPECT_EQ(m_dlg.IsDlgButtonChecked(IDC_FWTEST_RADIO3), (UINT)BST_CHECKED);
    EXPECT_EQ(m_dlg.SendDlgItemMessage(IDC_FWTEST_SLIDER, TBM_GETPOS), 30);
    EXPECT_EQ(m_dlg.SendDlgItemMessage(IDC_FWTEST_COMBO, CB_GETCURSEL), 1);
    EXPECT_EQ(m_dlg.SendDlgItemMessage(IDC_FWTEST_LIST, LB_GETCURSEL), 2);
    // Looks up the object permanently attached to the window handle; it has to be the member
    // itself and not a temporary wrapper.
    EXPECT_EQ(CWnd::FromHandlePermanent(m_dlg.GetDlgItem(IDC_FWTEST_TEXT)->m_hWnd), &m_dlg.m_wndText)
        << "DDX_Control did not subclass the control into the member";
}

TEST_F(DataExchangeTest, ControlsReachTheMembers)
{
    FillValid();
    // Blanks around the number are accepted.
    m_dlg.SetDlgItemText(IDC_FWTEST_INT, " 42 ");
    m_dlg.SetDlgItemText(IDC_FWTEST_UINT, "4000000000");
    m_dlg.SetDlgItemText(IDC_FWTEST_FLOAT, "2.25");
    // Exactly 8 characters, the longest text the check lets through.
    m_dlg.SetDlgItemText(IDC_FWTEST_TEXT, "abcdefgh");
    m_dlg.CheckDlgButton(IDC_FWTEST_CHECK, BST_CHECKED);
    // CheckDlgButton changes just the button it names, so the old choice has to be cleared by
    // hand.
    m_dlg.CheckDlgButton(IDC_FWTEST_RADIO1, BST_UNCHECKED);
    m_dlg.CheckDlgButton(IDC_FWTEST_RADIO2, BST_CHECKED);
    m_dlg.SendDlgItemMessage(IDC_FWTEST_SLIDER, TBM_SETPOS, TRUE, 77);
    m_dlg.SendDlgItemMessage(IDC_FWTEST_COMBO, CB_SETCURSEL, 2);
    m_dlg.SendDlgItemMessage(IDC_FWTEST_LIST, LB_SETCURSEL, 0);

    // Fatal, since the members are not up to date after a refused exchange; the first prompt is
    // shown as the reason.
    ASSERT_TRUE(m_dlg.UpdateData(TRUE)) << (m_app.m_prompts.empty() ? "" : m_app.m_prompts[0]);
    EXPECT_EQ(m_dlg.m_nInt, 42);
    EXPECT_EQ(m_dlg.m_nUInt, 4000000000u);
    EXPECT_FLOAT_EQ(m_dlg.m_fFloat, 2.25f);
    EXPECT_EQ((LPCSTR)m_dlg.m_strText, std::string("abcdefgh"));
    EXPECT_EQ(m_dlg.m_nCheck, 1);
    EXPECT_EQ(m_dlg.m_nRadio, 1);
    EXPECT_EQ(m_dlg.m_nSlider, 77);
    EXPECT_EQ(m_dlg.m_nCombo, 2);
    EXPECT_EQ(m_dlg.m_nList, 0);
    EXPECT_TRUE(m_app.m_prompts.empty());
}

TEST_F(DataExchangeTest, RadioGroupWithNothingCheckedSavesMinusOne)
{
    m_dlg.m_nRadio = -1;
    ASSERT_TRUE(m_dlg.UpdateData(FALSE));
    for (int nID : {IDC_FWTEST_RADIO1, IDC_FWTEST_RADIO2, IDC_FWTEST_RADIO3})
        EXPECT_EQ(m_dlg.IsDlgButtonChecked(nID), (UINT)BST_UNCHECKED) << "radio " << nID;
    // The unsigned edit shows 0 after the exchange above, which saving would refuse before it came
    // to the radio buttons.
    FillValid();
    // Set to a value that cannot come from three buttons, so the -1 below must have been written
    // by the exchange.
    m_dlg.m_nRadio = 5;
    ASSERT_TRUE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(m_dlg.m_nRadio, -1);
}

// One text that must be refused, the control it is typed into and the exact prompt expected.
struct BadInput
{
    int nID;
    const char* pszText;
    const char* pszPrompt;
};

TEST_F(DataExchangeTest, BadInputIsRefusedWithItsMessageAndFocusOnTheControl)
{
    // Two kinds of refusal: text that does not convert, and a number outside the limits.
    // "99999999999" and "5000000000" do not fit 32 bits and count as not converting, as does
    // "1e39", which is beyond the largest float of about 3.4e38. An empty edit is not read as 0.
    // "9" converts but is below 10.
    const BadInput cases[] = {
        {IDC_FWTEST_INT, "12a", "Please enter an integer."},
        {IDC_FWTEST_INT, "", "Please enter an integer."},
        {IDC_FWTEST_INT, "99999999999", "Please enter an integer."},
        {IDC_FWTEST_INT, "150", "Please enter an integer between 0 and 100."},
        {IDC_FWTEST_INT, "-1", "Please enter an integer between 0 and 100."},
        {IDC_FWTEST_UINT, "-1", "Please enter a positive integer."},
        {IDC_FWTEST_UINT, "5000000000", "Please enter a positive integer."},
        {IDC_FWTEST_UINT, "9", "Please enter an integer between 10 and 4000000000."},
        {IDC_FWTEST_FLOAT, "1.2.3", "Please enter a number."},
        {IDC_FWTEST_FLOAT, "1e39", "Please enter a number."},
        {IDC_FWTEST_FLOAT, "3", "Please enter a number between 0.5 and 2.5."},
        {IDC_FWTEST_TEXT, "123456789", "Please enter no more than 8 characters."},
    };
    for (const BadInput& c : cases)
    {
        SCOPED_TRACE(std::string("text \"") + c.pszText + "\" in control " + std::to_string(c.nID));
        // Repairs the edit spoiled by the previous case, which could otherwise be refused first.
        FillValid();
        m_dlg.SetDlgItemText(c.nID, c.pszText);
        // Moves the focus away, so that finding it on the edit afterwards proves the refusal put
        // it there.
        m_dlg.GetDlgItem(IDOK)->SetFocus();
        m_app.m_prompts.clear();

        EXPECT_FALSE(m_dlg.UpdateData(TRUE));
        // Exactly one prompt shows that the exchange stopped at the first refusal; it also guards
        // the index below.
        ASSERT_EQ(m_app.m_prompts.size(), 1u);
        EXPECT_EQ(m_app.m_prompts[0], c.pszPrompt);
        EXPECT_EQ(::GetFocus(), m_dlg.GetDlgItem(c.nID)->m_hWnd) << "focus not back on the refused control";
    }
}

TEST_F(DataExchangeTest, ChecksDoNotRunWhenFillingControls)
{
    // Both values break their limits, 500 against 100 and 22 characters against 8, yet the checks
    // apply when saving.
    m_dlg.m_nInt = 500;
    m_dlg.m_strText = "far too long for eight";
    EXPECT_TRUE(m_dlg.UpdateData(FALSE));
    EXPECT_TRUE(m_app.m_prompts.empty());
    EXPECT_EQ(ItemText(&m_dlg, IDC_FWTEST_INT), "500");
}

TEST_F(DataExchangeTest, ControlNotificationsAreIgnoredOnlyWhileExchanging)
{
    // Clears what was counted while the dialog was being created.
    m_dlg.m_nTextChanges = 0;
    m_dlg.m_strText = "changed";
    ASSERT_TRUE(m_dlg.UpdateData(FALSE));
    EXPECT_EQ(m_dlg.m_nTextChanges, 0) << "EN_CHANGE from the exchange reached the dialog";
    // The thread state names the window whose notifications are held back; null means that they
    // flow again.
    EXPECT_EQ(AfxGetThreadState()->m_hLockoutNotifyWindow, (HWND) nullptr) << "lock-out left in place";

    m_dlg.SetDlgItemText(IDC_FWTEST_TEXT, "typed");
    EXPECT_EQ(m_dlg.m_nTextChanges, 1) << "EN_CHANGE after the exchange was lost";

    // A failed exchange must release the lock-out too.
    m_dlg.SetDlgItemText(IDC_FWTEST_INT, "x");
    // The integer edit is the first one exchanged, so this fails at the very first step.
    EXPECT_FALSE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(AfxGetThreadState()->m_hLockoutNotifyWindow, (HWND) nullptr);
}

} // namespace
